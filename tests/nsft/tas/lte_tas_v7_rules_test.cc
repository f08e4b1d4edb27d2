// The generation-5 LTE TAS rules without the bench: which verify entries a case measures,
// the bandwidth tables, the byte places of the PUSCH and mixed-Rx requests, the report's
// levels and the check row.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/lte_tas_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_tas_v7 {
namespace {

using tas_testing::U16;
using tas_testing::U8;

MMTST_TAS_VERIFY_INFO_T Entry(uint16_t band, uint16_t txRoute, uint8_t txKit, uint8_t rxState,
                              uint8_t rxmLogic = 0, uint8_t rxdLogic = 0) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.band = band;
    e.txVerifyIndex = txRoute;
    e.rxVerifyIndex = static_cast<uint16_t>(txRoute + 10);
    e.tasState[1] = rxState;
    e.txGroup[2] = txKit;
    e.rxGroup1[0] = rxmLogic;
    e.rxGroup2[0] = rxdLogic;
    return e;
}

TEST(LteTasV7Rules, TxEntriesAreDedupedAndFilteredRxEntriesAreNot) {
    const std::vector<MMTST_TAS_VERIFY_INFO_T> list = {
        Entry(1, 10, 0, 0),        // 0
        Entry(1, 11, 1, 0),        // 1
        Entry(1, 11, 1, 1),        // 2: same band, route and car kit as 1, another Rx state
        Entry(1, 11, 2, 0),        // 3: another car kit
        Entry(1, 12, 3, 0, 2),     // 4: Rx main carries no Tx
        Entry(1, 13, 3, 0, 0, 3),  // 5: Rx diversity carries no Tx
        Entry(3, 10, 0, 0),        // 6: another band with route and car kit of entry 0
        Entry(1, 12, 3, 0),        // 7: the Tx path of 4, which was never measured
    };
    EXPECT_EQ(TxEntriesOfCase(list, 1), (std::vector<size_t>{0, 1, 3, 7}));
    EXPECT_EQ(TxEntriesOfCase(list, 3), (std::vector<size_t>{6}));
    EXPECT_EQ(RxEntriesOfCase(list, 1), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(TxEntriesOfCase(list, 7).empty());
    // Without the path-logic filter (the NR test) only the dedupe remains.
    EXPECT_EQ(TxEntriesOfCase(list, 1, false), (std::vector<size_t>{0, 1, 3, 4, 5}));
    EXPECT_TRUE(RxEntriesOfCase(list, 7).empty());
}

TEST(LteTasV7Rules, BandwidthTables) {
    const struct {
        uint8_t index, rb;
    } rows[] = {{0, 6}, {1, 15}, {2, 25}, {3, 50}, {4, 75}, {5, 100}};
    for (const auto& r : rows) {
        EXPECT_EQ(RbOfBandwidthIndex(r.index), r.rb);
        EXPECT_EQ(BandwidthIndexOfRb(r.rb), r.index);
    }
    EXPECT_EQ(RbOfBandwidthIndex(9), 25u);
    EXPECT_EQ(BandwidthIndexOfRb(7), 2u);
}

TEST(LteTasV7Rules, RequestBytes) {
    CaseChannel tdd;
    tdd.band = 40;
    tdd.fdd = false;
    tdd.uplink100Khz = 23500;
    tdd.downlink100Khz = 23500;
    tdd.uplinkPowerDbm = 21.0f;
    RequestSettings s;
    s.afcDac = 300;
    s.phyCellId = 7;
    s.testMprMode = 2;
    s.enableSync = true;
    const auto pusch = PuschRequest(tdd, s, 50, 301);
    ASSERT_TRUE(pusch);
    const struct {
        size_t at;
        unsigned value;
    } bytes[] = {{0, 1},  {4, 1},  {6, 40},  {7, 0},  {8, 2},  {9, 7},
                 {14, 3}, {15, 0}, {16, 25}, {17, 0}, {22, 2}, {29, 1}};
    for (const auto& b : bytes) {
        EXPECT_EQ(U8(*pusch, b.at), b.value) << "byte " << b.at;
    }
    EXPECT_EQ(U16(*pusch, 2), 300u);
    EXPECT_EQ(U16(*pusch, 10), 23500u);
    EXPECT_EQ(U16(*pusch, 12), 7u);
    EXPECT_EQ(U16(*pusch, 18), 21u * 256u);
    EXPECT_EQ(U16(*pusch, 24), 301u);
    EXPECT_EQ(U16(*pusch, 30), 23500u);
    // Six resource blocks cannot hold the 25 the allocation asks: it is cut to the channel.
    EXPECT_EQ(U8(*PuschRequest(tdd, s, 6, 1), 16), 6u);
    s.enableSync = false;
    EXPECT_EQ(U8(*PuschRequest(tdd, s, 50, 1), 29), 0u);

    const LteMixRxCaV5Request rx = MixRxRequest(tdd, s, 100, 302);
    EXPECT_EQ(U8(rx, 0), 1u);
    EXPECT_EQ(U8(rx, 2), 2u);  // no sync: mode 2
    EXPECT_EQ(U8(rx, 3), 10u);
    EXPECT_EQ(U16(rx, 4), 23500u);
    EXPECT_EQ(U8(rx, 6), 40u);
    EXPECT_EQ(U8(rx, 8), 2u);
    EXPECT_EQ(U8(rx, 9), 7u);
    EXPECT_EQ(U8(rx, 10), 5u);
    EXPECT_EQ(U16(rx, 12), 302u);
    s.enableSync = true;
    EXPECT_EQ(U8(MixRxRequest(tdd, s, 100, 302), 2), 0u);
    EXPECT_EQ(U8(rx, 7), 0u);  // TDD

    // FDD: duplex 1, no TDD configuration, in both requests.
    CaseChannel fdd = tdd;
    fdd.band = 3;
    fdd.fdd = true;
    const auto fddPusch = PuschRequest(fdd, s, 50, 1);
    ASSERT_TRUE(fddPusch);
    const LteMixRxCaV5Request fddRx = MixRxRequest(fdd, s, 50, 1);
    for (const size_t at : {7, 8, 9}) {
        EXPECT_EQ(U8(*fddPusch, at), at == 7 ? 1u : 0u) << "PUSCH byte " << at;
        EXPECT_EQ(U8(fddRx, at), at == 7 ? 1u : 0u) << "mixed Rx byte " << at;
    }
}

TEST(LteTasV7Rules, ReportLevelsAndCheckRow) {
    LteMixRxCaV5Report report{};
    EXPECT_FALSE(ReportLevels(report));  // no samples
    auto* bytes = reinterpret_cast<uint8_t*>(&report);
    report.measRptCnt = 12;  // more than the ten held: ten are averaged
    for (size_t i = 0; i < 10; ++i) {
        const int16_t main = static_cast<int16_t>((-60 - static_cast<int>(i % 2)) * 128);
        const int16_t div = static_cast<int16_t>(-72 * 128);
        std::memcpy(bytes + 2 + 2 * i, &main, 2);
        std::memcpy(bytes + 22 + 2 * i, &div, 2);
    }
    const auto levels = ReportLevels(report);
    ASSERT_TRUE(levels);
    EXPECT_NEAR(levels->main, -60.5, 1e-9);
    EXPECT_NEAR(levels->diversity, -72.0, 1e-9);

    const CheckRow pass = CheckResultInRange("TX Power", 18.0, 22.0, 18.0);
    EXPECT_TRUE(pass.passed);
    EXPECT_EQ(pass.line, "TX Power, 18.000, MAX, 22.000, MIN, 18.000, PASS");
    const CheckRow fail = CheckResultInRange("Main RSSI(dBm/CBW)", -59.9994, -60.0, -110.0);
    EXPECT_FALSE(fail.passed);
    EXPECT_EQ(fail.line, "Main RSSI(dBm/CBW), -59.999, MAX, -60.000, MIN, -110.000, FAIL");
}

}  // namespace
}  // namespace lte_tas_v7
}  // namespace QUORCalibrationLibrary
