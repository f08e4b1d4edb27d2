// The V2 LTE NSFT Tx step mode's records without a bench: the downlink a step synchronises to,
// each step of a plan's frequency entry as the phone sends it, the instrument's set-up and the
// phone's PUSCH request. Expected bytes are worked out by hand from the cases below and the
// bands' duplex distances.

#include <gtest/gtest.h>

#include <cstring>

#include "nsft/lte/lte_nsft_v2_plan.h"
#include "nsft/lte/lte_nsft_v2_tx_step_rules.h"

namespace QUORCalibrationLibrary {
namespace {

LteNsftBaseTestCase Case(uint16_t band, bool fdd, uint16_t ul) {
    LteNsftBaseTestCase c;
    c.number = 7;
    c.bandNumber = band;
    c.fdd = fdd;
    c.uplinkFrequency = ul;
    return c;
}

TEST(LteNsftV2TxStepRulesTest, TheDownlinkOfAStepFollowsTheBandsDuplexDistance) {
    struct Row {
        uint16_t band;
        bool fdd;
        uint16_t ul;
        std::optional<uint16_t> dl;
    };
    const Row rows[] = {
        {1, true, 19500, 21400},
        {20, true, 8320, 7910},
        // 3410-3490 MHz up, 3510-3590 MHz down: 100 MHz apart, not 95.
        {22, true, 34500, 35500},
        // FDD bands beyond the short table keep their own distance, never the uplink.
        {65, true, 19500, 21400},
        {66, true, 17450, 21450},
        {71, true, 6800, 6340},
        {40, false, 23500, 23500},
        // An FDD band whose distance is not known has no downlink at all.
        {85, true, 7000, std::nullopt},
        // A downlink at or below 0, or past the 16-bit field, is no channel.
        {13, true, 311, 1},
        {13, true, 310, std::nullopt},
        {13, true, 300, std::nullopt},
        {4, true, 61535, 65535},
        {4, true, 61536, std::nullopt},
        // A downlink at or below 0, or past the 16-bit field, is no downlink (band 20 lies
        // 41 MHz below its uplink, band 22 100 MHz above).
        {20, true, 411, 1},
        {20, true, 410, std::nullopt},
        {22, true, 64535, 65535},
        {22, true, 64536, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(lte_nsft_v2::TxStepDownlink(Case(r.band, r.fdd, r.ul)), r.dl)
            << "band " << r.band;
    }
}

LteNsftV2PlanSettings Settings(uint8_t bandwidth) {
    LteNsftV2PlanSettings s;
    s.limits.maxTotalSteps = s.limits.maxTxSteps = s.limits.maxRxSteps = 100000;
    s.limits.maxTotalTime = 1000000;
    s.timing.fddTxStepWidth = {1, 2, 2, 3, 4, 4};
    s.timing.tddTxStepWidth = {5, 6, 6, 7, 8, 8};
    s.rxStepWidth = {100, 90, 80, 70, 60};
    s.bandwidth = bandwidth;
    return s;
}

LteNsftV2BandInfo Routes() {
    LteNsftV2BandInfo band;
    band.txRoutes = {{31, false}, {32, true}};
    band.rxRoutes = {41};
    band.centreUlFrequency = 19500;
    return band;
}

// The case placed alone in a plan of `bandwidth`; its one frequency entry.
LteNsftTrxFrequency Entry(const LteNsftBaseTestCase& c, uint8_t bandwidth) {
    LteNsftV2Plan plan(Settings(bandwidth));
    EXPECT_EQ(plan.Add(c, Routes()).outcome, LteNsftV2Placement::kPlaced);
    return plan.Request().slots[0].frequencies[0];
}

LteNsftBaseTestCase ListCase() {
    LteNsftBaseTestCase c = Case(1, true, 19500);
    c.mcs = 2;
    c.tx.stepCount = 2;
    c.tx.uplinkPower = {23.5f, -10.25f};
    c.tx.rbOffset = {6, 0};
    c.tx.rbLength = {12, 255};
    c.tx.maps[0] = {1, 1};  // power
    c.tx.maps[1] = {0, 1};  // EVM
    c.tx.maps[6] = {1, 0};  // phase error
    c.rx.stepCount = 1;
    c.rx.downlinkPower[0] = -60.0f;
    return c;
}

TEST(LteNsftV2TxStepRulesTest, AListStepGoesOutAtItsOwnPowerAndTheEntrysBandwidth) {
    const LteNsftBaseTestCase c = ListCase();
    // Measured at 20 MHz (code 5, 100 RBs), the second of the item's bandwidths.
    const LteNsftTrxFrequency entry = Entry(c, 5);
    const auto first = lte_nsft_v2::TxStepOf(entry, 0);
    const auto second = lte_nsft_v2::TxStepOf(entry, 1);
    ASSERT_TRUE(first && second);
    // 23.5 dBm is 6016/256, never the whole 23 dBm (5888).
    EXPECT_EQ(first->powerQ8, 6016);
    EXPECT_EQ(second->powerQ8, -2624);
    EXPECT_EQ(second->rbLength, 100);
    // An entry holds eight steps: the last is a step, the ninth none.
    EXPECT_TRUE(lte_nsft_v2::TxStepOf(entry, 7));
    EXPECT_FALSE(lte_nsft_v2::TxStepOf(entry, 8));

    const LteNsftTrxTxRoute route{32, 1};
    const ErfTxPuschV2Req req = lte_nsft_v2::TxPuschRequest(c, entry, route, *first, 4100, 21400);
    uint8_t bytes[sizeof req];
    std::memcpy(bytes, &req, sizeof req);
    const auto u16 = [&bytes](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(u16(2), 4100);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(u16(8), 19500);
    EXPECT_EQ(u16(10), 3);
    EXPECT_EQ(bytes[12], 5) << "the entry's bandwidth, not the first one measured";
    EXPECT_EQ(bytes[13], 6);
    EXPECT_EQ(bytes[14], 12);
    EXPECT_EQ(bytes[15], 2);
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(u16(18), 6016);
    EXPECT_EQ(u16(32), 32);
    EXPECT_EQ(bytes[36], 25);
    EXPECT_EQ(bytes[37], 1);
    EXPECT_EQ(u16(38), 21400);
    EXPECT_EQ(u16(40), 1);
    size_t set = 0;
    for (size_t i = 0; i < sizeof req; ++i) {
        set += bytes[i] != 0 ? 1 : 0;
    }
    // Bytes 0, 2-5, 8-10, 12-15, 18-19, 32, 36-40.
    EXPECT_EQ(set, 20u) << "every other byte is zero";

    const LteNsftTxMeasureConfig step =
        lte_nsft_v2::TxStepParam(c, entry, 1, *second, 21400, -55.0);
    EXPECT_EQ(step.powerMap, 1);
    EXPECT_EQ(step.evmMap, 1);
    EXPECT_EQ(step.phaseErrorMap, 0);
    EXPECT_EQ(step.rbOffset, 0);
    EXPECT_EQ(step.rbLength, 100);
    EXPECT_FLOAT_EQ(step.ulPowerDbm, -10.25f);
    EXPECT_EQ(step.band, 1);
    EXPECT_EQ(step.ulFrequency, 19500);
    EXPECT_EQ(step.dlFrequency, 21400);
    EXPECT_EQ(step.duplexMode, 1);
    EXPECT_FLOAT_EQ(step.dlSyncPowerDbm, -55.0f);
}

TEST(LteNsftV2TxStepRulesTest, ASweepStepsFromItsStartOnEveryBlock) {
    LteNsftBaseTestCase c = Case(40, false, 23500);
    c.requestOption = 1;
    c.operation = 1;
    c.tx.stepCount = 3;
    c.tx.start = 20.0f;
    c.tx.step = -7.5f;
    c.tx.end = 5.0f;
    c.tx.maps[0][0] = 1;
    c.tx.maps[2][0] = 1;
    const LteNsftTrxFrequency entry = Entry(c, 3);
    ASSERT_NE(entry.sweep, 0);
    const double powers[] = {20.0, 12.5, 5.0};
    for (uint32_t s = 0; s < 3; ++s) {
        const auto onAir = lte_nsft_v2::TxStepOf(entry, s);
        ASSERT_TRUE(onAir);
        EXPECT_EQ(onAir->powerQ8, static_cast<int16_t>(powers[s] * 256)) << s;
        EXPECT_EQ(onAir->rbOffset, 0);
        EXPECT_EQ(onAir->rbLength, 50);
        const LteNsftTxMeasureConfig step =
            lte_nsft_v2::TxStepParam(c, entry, s, *onAir, 23500, -50.0);
        // The sweep's flags hold for every step.
        EXPECT_EQ(step.powerMap, 1) << s;
        EXPECT_EQ(step.aclrMap, 1) << s;
        EXPECT_EQ(step.evmMap, 0) << s;
        EXPECT_EQ(step.duplexMode, 0);
    }
    const ErfTxPuschV2Req req =
        lte_nsft_v2::TxPuschRequest(c, entry, {31, 0}, *lte_nsft_v2::TxStepOf(entry, 1), 0, 23500);
    EXPECT_EQ(req.duplexMode, 0);
    EXPECT_EQ(req.tddConfig, 2);
    EXPECT_EQ(req.tddSfConfig, 7);
    EXPECT_EQ(req.txPowerMode, 1);
    EXPECT_EQ(req.powerX256, 3200);
    EXPECT_EQ(req.dlFrequency, 23500);
    // A point of the sweep beyond the 16-bit field is no step, never a wrapped one.
    LteNsftTrxFrequency far = entry;
    far.sweepSteps.startQ8 = 32000;
    far.sweepSteps.stepQ8 = 1000;
    EXPECT_TRUE(lte_nsft_v2::TxStepOf(far, 0));
    EXPECT_FALSE(lte_nsft_v2::TxStepOf(far, 1));
    // The field's own ends are steps.
    far.sweepSteps.stepQ8 = 767;
    ASSERT_TRUE(lte_nsft_v2::TxStepOf(far, 1));
    EXPECT_EQ(lte_nsft_v2::TxStepOf(far, 1)->powerQ8, 32767);
    far.sweepSteps.startQ8 = -32000;
    far.sweepSteps.stepQ8 = -768;
    ASSERT_TRUE(lte_nsft_v2::TxStepOf(far, 1));
    EXPECT_EQ(lte_nsft_v2::TxStepOf(far, 1)->powerQ8, -32768);
    EXPECT_FALSE(lte_nsft_v2::TxStepOf(far, 2));
    const struct {
        int16_t start, step;
        bool sent;
    } ends[] = {
        {32000, 767, true}, {32000, 768, false}, {-32000, -768, true}, {-32000, -769, false}};
    for (const auto& e : ends) {
        LteNsftTrxFrequency edge = entry;
        edge.sweepSteps.startQ8 = e.start;
        edge.sweepSteps.stepQ8 = e.step;
        const auto onAir = lte_nsft_v2::TxStepOf(edge, 1);
        EXPECT_EQ(onAir.has_value(), e.sent) << e.start << " + " << e.step;
        if (onAir && e.sent) {
            EXPECT_EQ(onAir->powerQ8, e.start + e.step);
        }
    }
    // A frequency entry holds eight Tx steps: the ninth is none.
    LteNsftTrxFrequency list = entry;
    list.sweep = 0;
    EXPECT_TRUE(lte_nsft_v2::TxStepOf(list, 7));
    EXPECT_FALSE(lte_nsft_v2::TxStepOf(list, 8));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
