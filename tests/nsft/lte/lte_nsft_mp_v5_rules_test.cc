// The multi-port V5 rules worked by hand: which car kits run, how the partial Tx results of
// the car-kit runs merge, and how two Rx passes fill one step together.

#include <gtest/gtest.h>

#include <vector>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_nsft_mp_v5_config_rows.h"
#include "nsft/lte/lte_nsft_mp_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNsftMpV5Rules, ARouteEntersACarkitListOnce) {
    std::vector<uint16_t> list;
    EXPECT_TRUE(LteNsftMpAddRoute(list, 101));
    EXPECT_TRUE(LteNsftMpAddRoute(list, 103));
    EXPECT_FALSE(LteNsftMpAddRoute(list, 101));
    EXPECT_EQ(list, (std::vector<uint16_t>{101, 103}));
}

TEST(LteNsftMpV5Rules, OnlyCarkitsServingATxRouteRunInAscendingOrder) {
    LteNsftMpCarkitRoutes routes;
    EXPECT_TRUE(LteNsftMpCombinations(routes).empty());
    routes.tx[3] = {7};
    // Rx lists alone start no run.
    routes.rxm[1] = {9};
    routes.rxd[5] = {9};
    std::vector<LteNsftMpCarkitCombination> runs = LteNsftMpCombinations(routes);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tx, 3);
    EXPECT_EQ(runs[0].rx, 0);
    EXPECT_EQ(runs[0].rxd, 0);
    routes.tx[13] = {8};
    routes.tx[0] = {6};
    runs = LteNsftMpCombinations(routes);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].tx, 0);
    EXPECT_EQ(runs[1].tx, 3);
    EXPECT_EQ(runs[2].tx, 13);
}

LteNsftTxResult Partial(uint16_t testCase, uint8_t bandwidth, std::vector<uint16_t> routes) {
    LteNsftTxResult r;
    r.testCaseIndex = testCase;
    r.band = 1;
    r.txBandwidth = bandwidth;
    for (uint16_t route : routes) {
        r.routes[r.routeCount] = {route, 0};
        r.blocks[r.routeCount].stepCount = 1;
        // The block carries its route in its power, so that a mix-up shows.
        r.blocks[r.routeCount].powerDbm[0] = route / 10.0;
        ++r.routeCount;
    }
    return r;
}

TEST(LteNsftMpV5Rules, MergeTakesEveryRouteOfTheCaseAndBandwidthInPendingOrder) {
    const std::vector<LteNsftTxResult> pending = {Partial(1, 2, {11, 12, 13, 14, 15}),
                                                  Partial(2, 2, {21}), Partial(1, 3, {31}),
                                                  Partial(1, 2, {16, 17, 18})};
    const std::optional<LteNsftTxResult> merged = LteNsftMpMergeTxResults(pending, 1, 1, 2);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->testCaseIndex, 1);
    EXPECT_EQ(merged->txBandwidth, 2);
    ASSERT_EQ(merged->routeCount, 8);
    const uint16_t expected[] = {11, 12, 13, 14, 15, 16, 17, 18};
    for (size_t r = 0; r < 8; ++r) {
        EXPECT_EQ(merged->routes[r].route, expected[r]);
        EXPECT_DOUBLE_EQ(merged->blocks[r].powerDbm[0], expected[r] / 10.0);
    }
    // A case no car kit measured merges into an empty record.
    const std::optional<LteNsftTxResult> none = LteNsftMpMergeTxResults(pending, 9, 1, 2);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->routeCount, 0);
}

TEST(LteNsftMpV5Rules, AMergeBeyondEightRoutesIsRefusedNotCut) {
    const std::vector<LteNsftTxResult> pending = {Partial(1, 2, {11, 12, 13, 14, 15}),
                                                  Partial(1, 2, {16, 17, 18, 19})};
    EXPECT_FALSE(LteNsftMpMergeTxResults(pending, 1, 1, 2).has_value());
}

TEST(LteNsftMpV5Rules, TwoPassesFillOneStepAndOnePassFillsBoth) {
    LteNsftRxStepResult main{};
    main.rssi[0] = -7680;  // -60 dBm
    main.rssi[1] = 111;    // a path the pass does not measure: never taken
    main.rsrp[0] = -11000;
    main.rsrq[0] = -1382;
    main.crcOk = 300;
    main.crcNg = 2;
    LteNsftRxStepResult diversity{};
    diversity.rssi[0] = 222;
    diversity.rssi[1] = -7808;
    diversity.rsrp[1] = -11100;
    diversity.rsrq[1] = -1400;
    diversity.crcOk = 250;
    diversity.crcNg = 5;

    LteNsftV5RxStepReport step;
    LteNsftMpStoreRxStep(step, 1, main, kLteNsftMpMaskRxm);
    EXPECT_EQ(step.checkAntennaMask, 1);
    // The main pass leaves the diversity half as it was.
    EXPECT_DOUBLE_EQ(step.rssiDiv, 0);
    EXPECT_EQ(step.berOkDiv, 0u);
    LteNsftMpStoreRxStep(step, 1, diversity, kLteNsftMpMaskRxd);
    EXPECT_EQ(step.powerStep, 1u);
    EXPECT_EQ(step.rxTestType, kLteRxBerAndRssi);
    EXPECT_EQ(step.powerListKind, 3);
    EXPECT_EQ(step.checkAntennaMask, 3);
    EXPECT_DOUBLE_EQ(step.rssiMain, -7680);
    EXPECT_DOUBLE_EQ(step.rsrpMain, -11000);
    EXPECT_DOUBLE_EQ(step.rsrqMain, -1382);
    EXPECT_DOUBLE_EQ(step.rssiDiv, -7808);
    EXPECT_DOUBLE_EQ(step.rsrpDiv, -11100);
    EXPECT_DOUBLE_EQ(step.rsrqDiv, -1400);
    EXPECT_EQ(step.berOkMain, 300u);
    EXPECT_EQ(step.berNgMain, 2u);
    EXPECT_EQ(step.berOkDiv, 250u);
    EXPECT_EQ(step.berNgDiv, 5u);

    LteNsftV5RxStepReport both;
    LteNsftMpStoreRxStep(both, 0, main, kLteNsftMpMaskRxm | kLteNsftMpMaskRxd);
    EXPECT_EQ(both.checkAntennaMask, 3);
    EXPECT_DOUBLE_EQ(both.rssiDiv, 111);
    EXPECT_EQ(both.berOkDiv, 300u);
}

TEST(LteNsftMpV5Rows, BroadcastRowReadsItsDefaultAndRangeEnds) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_nsft_mp_v5_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_nsft_mp_v5_rows::kRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
