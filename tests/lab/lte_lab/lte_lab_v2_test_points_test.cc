// The older LTE lab items' test points: carrier placement of the two-carrier cases, the power
// split, the allocation edge, the duplex bytes and the instrument set-up, against the figures
// of the RB case table and the contiguous-aggregation spacing.

#include <gtest/gtest.h>

#include "lab/lte_lab/lte_lab_v2_test_points.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_lab_v2;

TestPoint At(int rbCase, uint16_t centre, int dbm) {
    TestPoint p;
    p.band = 1;
    p.route = 7;
    p.path = IsTwoCarrierCase(rbCase) ? 2 : 0;
    p.rbCase = rbCase;
    p.centre = centre;
    p.powerDbm = dbm;
    return p;
}

TEST(LteLabV2TestPoints, TwoCarriersSitAtTheAggregationSpacingAroundTheCentre) {
    struct Case {
        int rbCase;
        uint16_t pcc, scc;
    };
    for (const Case& c : {Case{16, 17979, 18096}, Case{22, 17925, 18075}, Case{29, 17901, 18099}}) {
        SCOPED_TRACE(c.rbCase);
        const ErfTxPusch2UlRequest r = PuschRequest(At(c.rbCase, 18000, 17));
        EXPECT_EQ(r.ulCCNum, 2);
        EXPECT_EQ(r.carriers[0].ulFrequency, c.pcc);
        EXPECT_EQ(r.carriers[1].ulFrequency, c.scc);
        EXPECT_EQ(r.carriers[0].cellId, 0);
        EXPECT_EQ(r.carriers[1].cellId, 1);

        const S_LTE_ET_LAB_MEASURE m = MeasureSetup(At(c.rbCase, 18000, 17), 19900);
        EXPECT_EQ(m.carriers, 2);
        EXPECT_EQ(m.ulFrequency100Khz[0], c.pcc);
        EXPECT_EQ(m.ulFrequency100Khz[1], c.scc);
        EXPECT_EQ(m.rbEdgeIsLeft, 0) << "two carriers start at RB 0";
    }
    // With the edge not kept left, a carrier of two with fewer RBs than its channel (case 23:
    // 50 of 75 on the SCC, case 18: 75 of 100 on the PCC) still starts at RB 0.
    for (const int rbCase : {23, 18}) {
        const ErfTxPusch2UlRequest r = PuschRequest(At(rbCase, 18000, 17));
        EXPECT_EQ(r.carriers[0].vrbStart, 0) << rbCase;
        EXPECT_EQ(r.carriers[1].vrbStart, 0) << rbCase;
    }
}

TEST(LteLabV2TestPoints, OneCarrierSitsOnTheCentreAtTheUpperEdgeUnlessKeptLeft) {
    const ErfTxPusch2UlRequest full = PuschRequest(At(5, 18000, 17));
    EXPECT_EQ(full.ulCCNum, 1);
    EXPECT_EQ(full.afcdac, 4096);
    EXPECT_EQ(full.carriers[0].ulFrequency, 18000);
    EXPECT_EQ(full.carriers[0].bandwidth, 5);
    EXPECT_EQ(full.carriers[0].vrbStart, 0);
    EXPECT_EQ(full.carriers[0].vrbLength, 100);
    EXPECT_EQ(full.carriers[0].txPowerValue, 17 * 256);
    EXPECT_EQ(full.carriers[0].bypassMpr, 1);
    EXPECT_EQ(full.carriers[0].txRoute, 7);
    EXPECT_EQ(full.carriers[1].band, 0) << "no second block for one carrier";

    TestPoint partial = At(8, 18000, 17);
    EXPECT_EQ(PuschRequest(partial).carriers[0].vrbStart, 75);
    partial.rbEdgeIsLeft = true;
    EXPECT_EQ(PuschRequest(partial).carriers[0].vrbStart, 0);
    EXPECT_EQ(MeasureSetup(partial, 0).rbEdgeIsLeft, 1);
}

TEST(LteLabV2TestPoints, PowerIsSplitByTheCarriersRbsAndAnEmptyCarrierIsOff) {
    const ErfTxPusch2UlRequest both = PuschRequest(At(29, 18000, 23));
    EXPECT_EQ(both.carriers[0].txPowerValue, 5117);  // (23 - 3.0103) x 256
    EXPECT_EQ(both.carriers[1].txPowerValue, 5117);
    // The instrument expects carrier 0's share in full, not cut to whole dBm.
    EXPECT_FLOAT_EQ(MeasureSetup(At(29, 18000, 23), 0).expectedPowerDbm, 5117 / 256.0f);

    const CarrierPowers uneven = SplitCaTxPower(100, 25, 23);
    EXPECT_EQ(uneven.pccQ8, 5639);  // (23 - 0.9691) x 256
    EXPECT_EQ(uneven.sccQ8, 4098);  // (23 - 6.9897) x 256
    // The lowest level a row allows, -128 dBm, less either share lies below the 16-bit field
    // (-33016 and -34557): both carriers take its end; -121 dBm less 6.9897 dB still fits.
    const CarrierPowers lowest = SplitCaTxPower(100, 25, -128);
    EXPECT_EQ(lowest.pccQ8, -32768);
    EXPECT_EQ(lowest.sccQ8, -32768);
    EXPECT_EQ(SplitCaTxPower(100, 25, -121).sccQ8, -32765);  // (-121 - 6.9897) x 256

    const ErfTxPusch2UlRequest alone = PuschRequest(At(17, 18000, 20));
    EXPECT_EQ(alone.carriers[0].txPowerValue, 20 * 256);
    EXPECT_EQ(alone.carriers[1].vrbLength, 0);
    EXPECT_EQ(alone.carriers[1].txPowerValue, -126 * 256);
}

TEST(LteLabV2TestPoints, BandwidthsAndTheirAggregatedIndex) {
    EXPECT_EQ(AggregatedBandwidthIndex(0), 0) << "1.4 MHz matches in single precision";
    EXPECT_EQ(AggregatedBandwidthIndex(5), 5);
    EXPECT_EQ(AggregatedBandwidthIndex(16), 6);
    EXPECT_EQ(AggregatedBandwidthIndex(22), 7);
    EXPECT_EQ(AggregatedBandwidthIndex(29), 8);
    EXPECT_EQ(BandwidthIndex(33), 2) << "an unknown RB count reads as 5 MHz";
    EXPECT_DOUBLE_EQ(BandwidthMhz(33), 5.0);
    EXPECT_DOUBLE_EQ(BandwidthMhz(0), 0.0);
}

// Every row of the RB case table and the aggregated bandwidth of its two channels (a single
// carrier aggregates its own bandwidth alone).
TEST(LteLabV2TestPoints, EveryRbCaseRowAndItsAggregatedIndex) {
    struct Row {
        uint16_t pccBw, sccBw, pccRbs, sccRbs;
        bool full;
        uint8_t aggregated;
    };
    const Row rows[kRbCases] = {
        {6, 0, 6, 0, true, 0},        {15, 0, 15, 0, true, 1},      {25, 0, 25, 0, true, 2},
        {50, 0, 50, 0, true, 3},      {75, 0, 75, 0, true, 4},      {100, 0, 100, 0, true, 5},
        {100, 0, 75, 0, false, 5},    {100, 0, 50, 0, false, 5},    {100, 0, 25, 0, false, 5},
        {100, 0, 15, 0, false, 5},    {75, 0, 50, 0, false, 4},     {75, 0, 25, 0, false, 4},
        {75, 0, 15, 0, false, 4},     {50, 0, 25, 0, false, 3},     {50, 0, 15, 0, false, 3},
        {25, 0, 15, 0, false, 2},     {100, 25, 100, 25, true, 6},  {100, 25, 100, 0, true, 6},
        {100, 25, 75, 0, true, 6},    {100, 25, 50, 0, true, 6},    {100, 25, 25, 0, false, 6},
        {100, 25, 15, 0, false, 6},   {75, 75, 75, 75, true, 7},    {75, 75, 75, 50, true, 7},
        {75, 75, 75, 25, true, 7},    {75, 75, 75, 0, false, 7},    {75, 75, 50, 0, false, 7},
        {75, 75, 25, 0, false, 7},    {75, 75, 15, 0, false, 7},    {100, 100, 100, 100, true, 8},
        {100, 100, 100, 50, true, 8}, {100, 100, 100, 25, true, 8}, {100, 100, 100, 0, false, 8},
        {100, 100, 75, 0, false, 8},  {100, 100, 50, 0, false, 8},  {100, 100, 25, 0, false, 8},
    };
    for (int c = 0; c < kRbCases; ++c) {
        SCOPED_TRACE(c);
        const RbCase& got = RbCaseOf(c);
        EXPECT_EQ(got.pccBandwidthRbs, rows[c].pccBw);
        EXPECT_EQ(got.sccBandwidthRbs, rows[c].sccBw);
        EXPECT_EQ(got.pccRbs, rows[c].pccRbs);
        EXPECT_EQ(got.sccRbs, rows[c].sccRbs);
        EXPECT_EQ(got.fullRb, rows[c].full);
        EXPECT_EQ(AggregatedBandwidthIndex(c), rows[c].aggregated);
        EXPECT_EQ(CarrierCount(c), c >= 16 ? 2 : 1);
    }
}

TEST(LteLabV2TestPoints, DuplexBytesFollowTheBandAndTheDownlinkItsOffset) {
    TestPoint tdd = At(5, 25950, 17);
    tdd.band = 38;
    tdd.fdd = false;
    const ErfTxPuschCarrierEntry& block = PuschRequest(tdd).carriers[0];
    EXPECT_EQ(block.duplexMode, 0);
    EXPECT_EQ(block.tddConfig, 3);
    EXPECT_EQ(block.tddSfConfig, 7);
    const ErfTxPuschCarrierEntry& fdd = PuschRequest(At(5, 19500, 17)).carriers[0];
    EXPECT_EQ(fdd.duplexMode, 1);
    EXPECT_EQ(fdd.tddConfig, 0);
    EXPECT_EQ(fdd.tddSfConfig, 0);

    EXPECT_EQ(DownlinkFrequency(13, 7820, -310), 7510);
    EXPECT_EQ(DownlinkFrequency(38, 25950, 0), 25950);
    // The TDD bands 33 to 48, both ends included, send the uplink itself.
    EXPECT_EQ(DownlinkFrequency(33, 19100, 0), 19100);
    EXPECT_EQ(DownlinkFrequency(48, 35600, 0), 35600);
    EXPECT_EQ(DownlinkFrequency(32, 14520, 0), 0);
    EXPECT_EQ(DownlinkFrequency(200, 7820, 0), 0) << "a band without a definition";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
