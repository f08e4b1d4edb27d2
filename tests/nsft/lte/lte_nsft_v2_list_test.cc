// The results of one executed LTE NSFT V2 plan without a bench: which test case and blocks each
// record gets, the RSSI over the whole bandwidth, and the counts the phone or the instrument
// cannot have filled, refused before anything is read by them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "nsft/lte/lte_nsft_v2_list.h"

namespace QUORCalibrationLibrary {
namespace {

// Cases 7 (band 3, two Tx and two Rx routes) and 9 (band 40, one and one), one Tx step and one
// Rx step each, at the bandwidth code given.
std::unique_ptr<LteNsftV2Plan> TwoBandPlan(uint8_t bandwidth) {
    LteNsftV2PlanSettings s;
    s.bandwidth = bandwidth;
    auto plan = std::make_unique<LteNsftV2Plan>(s);
    LteNsftBaseTestCase c;
    c.number = 7;
    c.bandNumber = 3;
    c.fdd = true;
    c.uplinkFrequency = 17475;
    c.downlinkFrequency = 18425;
    c.tx.stepCount = 1;
    c.tx.uplinkPower[0] = 10.0f;
    c.rx.stepCount = 1;
    LteNsftV2BandInfo band3;
    band3.txRoutes = {{11, false}, {12, false}};
    band3.rxRoutes = {31, 32};
    EXPECT_EQ(plan->Add(c, band3).outcome, LteNsftV2Placement::kPlaced);
    c.number = 9;
    c.bandNumber = 40;
    c.fdd = false;
    c.uplinkFrequency = c.downlinkFrequency = 23500;
    LteNsftV2BandInfo band40;
    band40.txRoutes = {{21, false}};
    band40.rxRoutes = {41};
    EXPECT_EQ(plan->Add(c, band40).outcome, LteNsftV2Placement::kPlaced);
    return plan;
}

// A confirmation as the phone fills it for the plan: one step per route with the counts given.
std::unique_ptr<LteNsftPlanConfirm> ConfirmOf(const LteNsftV2Plan& plan, int16_t rssiPerRb,
                                              uint16_t ok = 240, uint16_t ng = 10) {
    auto confirm = std::make_unique<LteNsftPlanConfirm>();
    for (size_t k = 0; k < plan.Request().bandSlotCount; ++k) {
        confirm->bands[k].band = static_cast<uint8_t>(plan.Request().slots[k].band);
        LteNsftTrxFrequencyBlock& f = confirm->bands[k].frequencies[0];
        f.rxRouteCount = static_cast<uint8_t>(plan.Request().slots[k].frequencies[0].rxRouteCount);
        for (size_t r = 0; r < f.rxRouteCount; ++r) {
            f.routes[r].route =
                static_cast<uint8_t>(plan.Request().slots[k].frequencies[0].rxRoutes[r]);
            f.routes[r].stepCount = 1;
            LteNsftRxStepResult& step = f.routes[r].steps[0];
            step.rssi[0] = step.rssi[1] = rssiPerRb;
            step.rsrp[0] = -100 * 128;
            step.rsrq[0] = -10 * 128;
            step.crcOk = ok;
            step.crcNg = ng;
        }
    }
    return confirm;
}

TEST(LteNsftV2ListTest, RecordsFollowThePlanMap) {
    const auto plan = TwoBandPlan(3);
    auto fetch = std::make_unique<LteNsftPlanTxResults>();
    LteNsftV2TxBlock(*fetch, 0, 0, 1).stepCount = 1;
    LteNsftV2TxBlock(*fetch, 0, 0, 1).powerDbm[0] = 9.5;
    LteNsftV2TxBlock(*fetch, 1, 0, 0).powerDbm[0] = 11.25;
    std::vector<LteNsftTxResult> tx;
    ASSERT_FALSE(FillLteNsftV2TxResults(*plan, *fetch, tx));
    ASSERT_EQ(tx.size(), 2u);
    EXPECT_EQ(tx[0].testCaseIndex, 7);
    EXPECT_EQ(tx[0].band, 3);
    EXPECT_EQ(tx[0].txBandwidth, 3);
    ASSERT_EQ(tx[0].routeCount, 2u);
    EXPECT_EQ(tx[0].routes[1].route, 12);
    EXPECT_DOUBLE_EQ(tx[0].blocks[1].powerDbm[0], 9.5);
    EXPECT_EQ(tx[1].testCaseIndex, 9);
    ASSERT_EQ(tx[1].routeCount, 1u);
    EXPECT_DOUBLE_EQ(tx[1].blocks[0].powerDbm[0], 11.25);

    std::vector<LteNsftRxResult> rx;
    ASSERT_FALSE(FillLteNsftV2RxResults(*plan, *ConfirmOf(*plan, -80 * 128), rx));
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[1].testCaseIndex, 9);
    EXPECT_EQ(rx[1].band, 40);
    EXPECT_EQ(rx[0].frequency.rxRouteCount, 2);
    EXPECT_EQ(rx[0].frequency.routes[1].route, 32);
}

// A full plan as it is sent (its common part set up): eight band slots, bands 1 to 8, case n in
// band n with one Tx and one Rx route. The records are the eight entries in slot order and
// nothing else: what follows the eighth slot (the instrument's plan, whose route gaps are not
// 0) is no ninth.
TEST(LteNsftV2ListTest, AFullPlanOfEightBandSlotsGivesOneRecordPerEntry) {
    LteNsftV2PlanSettings s;
    s.bandwidth = 3;
    auto plan = std::make_unique<LteNsftV2Plan>(s);
    for (uint16_t n = 1; n <= 8; ++n) {
        LteNsftBaseTestCase c;
        c.number = n;
        c.bandNumber = n;
        c.fdd = true;
        c.uplinkFrequency = 19500;
        c.downlinkFrequency = 21400;
        c.tx.stepCount = 1;
        c.tx.uplinkPower[0] = 10.0f;
        c.rx.stepCount = 1;
        LteNsftV2BandInfo band;
        band.txRoutes = {{static_cast<uint16_t>(100 + n), false}};
        band.rxRoutes = {static_cast<uint16_t>(200 + n)};
        ASSERT_EQ(plan->Add(c, band).outcome, LteNsftV2Placement::kPlaced) << n;
    }
    plan->SetupCommon();
    ASSERT_EQ(plan->Request().bandSlotCount, 8);
    auto fetch = std::make_unique<LteNsftPlanTxResults>();
    std::vector<LteNsftTxResult> tx;
    ASSERT_FALSE(FillLteNsftV2TxResults(*plan, *fetch, tx));
    std::vector<LteNsftRxResult> rx;
    ASSERT_FALSE(FillLteNsftV2RxResults(*plan, *ConfirmOf(*plan, -80 * 128), rx));
    ASSERT_EQ(tx.size(), 8u);
    ASSERT_EQ(rx.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(tx[i].testCaseIndex, i + 1);
        EXPECT_EQ(tx[i].band, i + 1);
        ASSERT_EQ(tx[i].routeCount, 1u);
        EXPECT_EQ(tx[i].routes[0].route, 101 + i);
        EXPECT_EQ(rx[i].testCaseIndex, i + 1);
        EXPECT_EQ(rx[i].frequency.rxRouteCount, 1);
    }
}

// RSSI per RB plus 10 log10 of the bandwidth's RBs (to two decimals), cut to 1/128; RSRP and
// RSRQ as reported.
TEST(LteNsftV2ListTest, RssiCoversTheEntrysWholeBandwidth) {
    const struct {
        uint8_t bandwidth;
        double addedDb;
    } cases[] = {{0, 7.78}, {3, 16.99}, {5, 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bandwidth));
        const auto plan = TwoBandPlan(c.bandwidth);
        std::vector<LteNsftRxResult> rx;
        ASSERT_FALSE(FillLteNsftV2RxResults(*plan, *ConfirmOf(*plan, -90 * 128 + 64), rx));
        const LteNsftRxStepResult& step = rx[0].frequency.routes[0].steps[0];
        const int16_t expected = static_cast<int16_t>(std::trunc((-89.5 + c.addedDb) * 128));
        EXPECT_EQ(step.rssi[0], expected);
        EXPECT_EQ(step.rssi[1], expected);
        EXPECT_EQ(step.rsrp[0], -100 * 128);
        EXPECT_EQ(step.rsrq[0], -10 * 128);
    }
}

TEST(LteNsftV2ListTest, CountsBeyondTheRecordsRoomAndUncountedStepsFail) {
    const auto plan = TwoBandPlan(3);
    struct Case {
        const char* what;
        void (*spoil)(LteNsftPlanConfirm&);
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"nine Rx routes",
         [](LteNsftPlanConfirm& c) { c.bands[1].frequencies[0].rxRouteCount = 9; }, 4006,
         "9 routes"},
        {"six Rx steps",
         [](LteNsftPlanConfirm& c) { c.bands[0].frequencies[0].routes[1].stepCount = 6; }, 4006,
         "6 steps"},
        {"no block counted",
         [](LteNsftPlanConfirm& c) {
             LteNsftRxStepResult& s = c.bands[1].frequencies[0].routes[0].steps[0];
             s.crcOk = s.crcNg = 0;
         },
         3000, "total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto confirm = ConfirmOf(*plan, -80 * 128);
        c.spoil(*confirm);
        std::vector<LteNsftRxResult> rx;
        const auto failed = FillLteNsftV2RxResults(*plan, *confirm, rx);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, c.code);
        EXPECT_NE(failed->detail.find(c.detail), std::string::npos) << failed->detail;
    }
    auto fetch = std::make_unique<LteNsftPlanTxResults>();
    LteNsftV2TxBlock(*fetch, 1, 0, 0).stepCount = 9;
    std::vector<LteNsftTxResult> tx;
    const auto failed = FillLteNsftV2TxResults(*plan, *fetch, tx);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, 3000);
}

TEST(LteNsftV2ListTest, StatusTexts) {
    EXPECT_STREQ(LteNsftL1cStatusText(15), "Nrml_MIB_decode_error");
    EXPECT_STREQ(LteNsftL1cStatusText(17), "No match cell in cs rlt");
    EXPECT_STREQ(LteNsftL1cStatusText(18), "No error") << "beyond the table";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
