// The traditional V5 rules worked by hand: the commands each waveform type selects, the eight
// measured Tx routes, the phone's command at every Tx step of a test case, the fetch that
// counts as a measurement and the Rx route segments.

#include <gtest/gtest.h>

#include <vector>

#include "items/base/config_row_table_test_support.h"
#include "nsft/lte/lte_trad_nsft_v5_config_rows.h"
#include "nsft/lte/lte_trad_nsft_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v5 {
namespace {

TEST(LteTradNsftV5Rules, WaveformSelectsTddConfigurationAndCellId) {
    struct Case {
        uint8_t waveform, duplex, tdd, cell;
    };
    // Duplex mode 0 is TDD.
    const Case cases[] = {{1, 0, 3, 0}, {1, 1, 3, 3}, {0, 0, 2, 3}, {0, 1, 2, 3}, {2, 0, 3, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(TddConfig(c.waveform), c.tdd) << int(c.waveform);
        EXPECT_EQ(CellId(c.waveform, c.duplex), c.cell) << int(c.waveform) << "/" << int(c.duplex);
    }
    EXPECT_EQ(WaveformOfPreference(1), 1);
    EXPECT_EQ(WaveformOfPreference(0), 0);
    EXPECT_EQ(WaveformOfPreference(2), 0);
}

TEST(LteTradNsftV5Rules, OnlyTheFirstEightTxRoutesAreMeasured) {
    EXPECT_EQ(MeasuredTxRouteCount(10), 8u);
    EXPECT_EQ(MeasuredTxRouteCount(8), 8u);
    EXPECT_EQ(MeasuredTxRouteCount(3), 3u);
    EXPECT_EQ(MeasuredTxRouteCount(0), 0u);
}

// Two routes of two steps each: what the phone gets at each step.
std::vector<TxStepCommand> TwoRoutesTwoSteps(TxStepSequencer& s) {
    std::vector<TxStepCommand> sent;
    for (int route = 0; route < 2; ++route) {
        for (int step = 0; step < 2; ++step) {
            sent.push_back(s.Next(step == 0));
        }
    }
    return sent;
}

TEST(LteTradNsftV5Rules, UpdateModeStartsOncePerTestCaseThenMasksSevenAndSix) {
    TxStepSequencer update(true);
    const std::vector<TxStepCommand> sent = TwoRoutesTwoSteps(update);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[0].startPusch);
    EXPECT_FALSE(sent[1].startPusch);
    EXPECT_EQ(sent[1].mask, 6);  // power and allocation
    EXPECT_FALSE(sent[2].startPusch);
    EXPECT_EQ(sent[2].mask, 7);  // the new route as well
    EXPECT_FALSE(sent[3].startPusch);
    EXPECT_EQ(sent[3].mask, 6);
    // The test case's end stops the phone: the next one starts again.
    update.Stopped();
    EXPECT_TRUE(update.Next(true).startPusch);

    TxStepSequencer restart(false);
    for (const TxStepCommand& c : TwoRoutesTwoSteps(restart)) {
        EXPECT_TRUE(c.startPusch);
    }
}

TEST(LteTradNsftV5Rules, ASkippedFirstRouteLeavesTheFirstMeasuredStepToStartThePusch) {
    // The first route is outside its partial band and never asks; the second route's first
    // step is the first the phone sends, so it must start the transmission, not update it.
    TxStepSequencer update(true);
    const TxStepCommand first = update.Next(true);
    EXPECT_TRUE(first.startPusch);
    EXPECT_EQ(update.Next(false).mask, 6);
}

TEST(LteTradNsftV5Rules, AFetchOfOnlyZerosOrOnlyUnmeasuredValuesIsNoMeasurement) {
    TxFetchFigures zero;
    EXPECT_FALSE(IsMeasuredTxFetch(zero));
    TxFetchFigures unmeasured{999.0, 999.0, {999.0, 999.0, 999.0, 999.0, 999.0, 999.0}};
    EXPECT_FALSE(IsMeasuredTxFetch(unmeasured));
    // Any single judged figure makes it a measurement, each on its own, among zeros or among
    // unmeasured 999s.
    for (const TxFetchFigures& blank : {zero, unmeasured}) {
        for (int k = 0; k < 8; ++k) {
            TxFetchFigures one = blank;
            double* fields[] = {&one.powerDbm,  &one.firstModulation, &one.aclrDb[0],
                                &one.aclrDb[1], &one.aclrDb[2],       &one.aclrDb[3],
                                &one.aclrDb[4], &one.aclrDb[5]};
            *fields[k] = -32.5;
            EXPECT_TRUE(IsMeasuredTxFetch(one)) << blank.powerDbm << " " << k;
        }
    }
    // 999 and 0 mixed: some figure is not 0 and some is not 999.
    TxFetchFigures mixed{999.0, 0.0, {}};
    EXPECT_TRUE(IsMeasuredTxFetch(mixed));
}

TEST(LteTradNsftV5Rules, RxSegmentsOfEightUpToPositionTwenty) {
    struct Case {
        size_t routes;
        uint16_t dl;
        uint8_t extra;
        std::vector<std::pair<size_t, size_t>> spans;
    };
    const Case cases[] = {
        {12, 21400, 1, {{0, 8}, {8, 12}}},
        {8, 21400, 0, {{0, 8}}},
        {9, 21400, 1, {{0, 8}, {8, 9}}},
        {12, 0, 0, {{0, 8}}},  // no downlink: no Rx segments to add
        // The table may hold 40 routes; nothing from position 20 on is tested, so no segment
        // is made that would hold none and pass on nothing.
        {40, 21400, 2, {{0, 8}, {8, 16}, {16, 20}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtraRxSegments(c.dl, c.routes), c.extra) << c.routes;
        for (size_t s = 0; s < c.spans.size(); ++s) {
            const RouteSpan span = RxSegmentRoutes(c.routes, static_cast<uint8_t>(s));
            EXPECT_EQ(span.begin, c.spans[s].first) << c.routes << " segment " << s;
            EXPECT_EQ(span.end, c.spans[s].second) << c.routes << " segment " << s;
        }
    }
    const RouteSpan beyond = RxSegmentRoutes(12, 2);
    EXPECT_EQ(beyond.begin, beyond.end);
}

// A TDD band-38 test case of two listed steps, the second on every resource block.
LteNsftBaseTestCase Band38Case() {
    LteNsftBaseTestCase c;
    c.number = 4;
    c.fdd = false;
    c.bandNumber = 38;
    c.mcs = 2;
    c.uplinkFrequency = 25950;
    c.downlinkFrequency = 25950;
    c.tx.stepCount = 2;
    c.tx.uplinkPower = {22.5f, -10.25f};
    c.tx.rbLength = {12, 255};
    c.tx.rbOffset = {3, 0};
    c.tx.maps[0] = {1, 1};
    c.tx.maps[2] = {0, 1};
    return c;
}

TEST(LteTradNsftV5Rules, TxStepsTakeTheListOrTheSweepWithFullAllocationsResolved) {
    const LteNsftBaseTestCase c = Band38Case();
    const TxStepPlan first = TxStepOfCase(c, 0, 3);  // 10 MHz: 50 RBs
    EXPECT_FLOAT_EQ(first.targetDbm, 22.5f);
    EXPECT_EQ(first.rbCount, 12);
    EXPECT_EQ(first.rbStart, 3);
    const TxStepPlan full = TxStepOfCase(c, 1, 3);
    EXPECT_EQ(full.rbCount, 50);
    EXPECT_EQ(full.rbStart, 0);
    EXPECT_EQ(TxStepOfCase(c, 1, 5).rbCount, 100);  // 20 MHz

    LteNsftBaseTestCase sweep = c;
    sweep.operation = 1;
    sweep.tx.start = 20.0f;
    sweep.tx.step = -5.0f;
    sweep.tx.rbLength1 = 6;
    sweep.tx.rbOffset1 = 1;
    sweep.tx.rbLength2 = 255;
    sweep.tx.rbOffset2 = 0;
    sweep.tx.rbChangeStep = 2;
    const TxStepPlan points[] = {TxStepOfCase(sweep, 0, 3), TxStepOfCase(sweep, 1, 3),
                                 TxStepOfCase(sweep, 2, 3)};
    EXPECT_FLOAT_EQ(points[0].targetDbm, 20.0f);
    EXPECT_FLOAT_EQ(points[2].targetDbm, 10.0f);
    EXPECT_EQ(points[1].rbCount, 6);
    EXPECT_EQ(points[1].rbStart, 1);
    EXPECT_EQ(points[2].rbCount, 50);
}

TEST(LteTradNsftV5Rules, TheMeasureRequestCarriesCountAtByteEightAndStartAtNine) {
    const LteNsftBaseTestCase c = Band38Case();
    const LteNsftTxMeasureConfig r = TxMeasureRequest(c, 1, TxStepOfCase(c, 1, 3), 25950, -52.0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(bytes[0], 1);  // power check of step 1
    EXPECT_EQ(bytes[2], 1);  // ACLR check of step 1
    EXPECT_EQ(bytes[8], 50);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_FLOAT_EQ(r.ulPowerDbm, -10.25f);
    EXPECT_EQ(r.band, 38);
    EXPECT_EQ(r.ulFrequency, 25950);
    EXPECT_EQ(r.dlFrequency, 25950);
    EXPECT_EQ(r.duplexMode, 0);
    EXPECT_FLOAT_EQ(r.dlSyncPowerDbm, -52.0f);
}

TEST(LteTradNsftV5Rules, ThePuschAndTheUpdateCarryTheStepAtTheirOffsets) {
    const LteNsftBaseTestCase c = Band38Case();
    TxPuschFields f;
    f.bandwidth = 3;
    f.route = 0x0132;
    f.powerDbm = -10.25;
    f.rbCount = 50;
    f.rbStart = 0;
    f.tddConfig = 3;
    f.cellId = 0;
    f.closeLoopDisable = 1;
    f.downlink = 25950;
    const std::optional<LteTxPuschV5Form> form = TxPuschRequest(c, f);
    ASSERT_TRUE(form.has_value());
    const auto* b = reinterpret_cast<const uint8_t*>(&*form);
    const auto u16 = [b](size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(u16(2), 4096u);
    EXPECT_EQ(b[4], 1);
    // The carrier block from byte 6.
    EXPECT_EQ(b[6], 38);
    EXPECT_EQ(b[7], 0);  // TDD
    EXPECT_EQ(b[8], 3);  // TDD configuration
    EXPECT_EQ(b[9], 7);  // special subframe
    EXPECT_EQ(u16(10), 25950u);
    EXPECT_EQ(u16(12), 0u);  // cell
    EXPECT_EQ(b[14], 3);
    EXPECT_EQ(b[15], 50);
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(b[17], 2);                              // MCS
    EXPECT_EQ(static_cast<int16_t>(u16(18)), -2624);  // -10.25 x 256
    EXPECT_EQ(b[21], 1);                              // close loop disabled
    EXPECT_EQ(u16(24), 0x0132u);
    EXPECT_EQ(b[29], 1);
    EXPECT_EQ(u16(30), 25950u);
    for (size_t i = 32; i < 84; ++i) {
        EXPECT_EQ(b[i], 0) << i;  // no second carrier
    }
    LteNsftBaseTestCase fdd = c;
    fdd.fdd = true;
    const std::optional<LteTxPuschV5Form> fddForm = TxPuschRequest(fdd, f);
    ASSERT_TRUE(fddForm.has_value());
    const auto* g = reinterpret_cast<const uint8_t*>(&*fddForm);
    EXPECT_EQ(g[7], 1);
    EXPECT_EQ(g[8], 0);
    EXPECT_EQ(g[9], 0);
    // A power the field cannot hold is refused, never wrapped.
    f.powerDbm = 200.0;
    EXPECT_FALSE(TxPuschRequest(c, f).has_value());

    const std::optional<ErfTxCfgUpdateReq> update = TxCfgUpdateRequest(7, 102, 23.2, 12, 3);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->changeMask, 7);
    EXPECT_EQ(update->route, 102);
    EXPECT_EQ(update->powerX256, 5939);  // 23.2 x 256 = 5939.2
    EXPECT_EQ(update->rbCount, 12);
    EXPECT_EQ(update->rbStart, 3);
    EXPECT_FALSE(TxCfgUpdateRequest(6, 102, -200.0, 12, 3).has_value());
    // The 16-bit field's own ends (1/256 dB) are powers; one step past them is none.
    const struct {
        double dbm;
        std::optional<int16_t> q8;
    } ends[] = {{32767 / 256.0, 32767},
                {32768 / 256.0, std::nullopt},
                {-32768 / 256.0, -32768},
                {-32769 / 256.0, std::nullopt}};
    for (const auto& e : ends) {
        EXPECT_EQ(PowerX256(e.dbm), e.q8) << e.dbm;
    }
}

TEST(LteTradNsftV5Rules, TheRxRequestsCarryTheCaseAndTheWaveformsTddConfiguration) {
    const LteNsftBaseTestCase c = Band38Case();
    const LteNsftInitiateBerRequest ber = BerRequest(c, 3);
    EXPECT_EQ(ber.bandwidth, 3);
    EXPECT_EQ(ber.duplexMode, 0);
    EXPECT_EQ(ber.band, 38);
    EXPECT_EQ(ber.mcs, 2);
    EXPECT_EQ(ber.dlFrequency, 25950);
    EXPECT_EQ(ber.toneOffset | ber.snr, 0);
    const LteMixRxCaV5Request tdd = MixRxRequest(c, 300, 3, 3, 205);
    EXPECT_EQ(tdd.enable, 1);
    EXPECT_EQ(tdd.mode, 0);
    EXPECT_EQ(tdd.measCount, 255);  // a byte
    EXPECT_EQ(tdd.tddConfig, 3);
    EXPECT_EQ(tdd.specialSubframe, 7);
    EXPECT_EQ(tdd.rxRoute, 205);
    EXPECT_EQ(tdd.dlFrequency, 25950);
    EXPECT_EQ(tdd.band, 38);
    EXPECT_EQ(tdd.bandwidthIndex, 3);
    EXPECT_EQ(tdd.ulFrequency | tdd.ulPowerX256 | tdd.compRoute, 0);
    LteNsftBaseTestCase fdd = c;
    fdd.fdd = true;
    const LteMixRxCaV5Request f = MixRxRequest(fdd, 10, 3, 3, 205);
    EXPECT_EQ(f.fdd, 1);
    EXPECT_EQ(f.tddConfig, 0);
    EXPECT_EQ(f.specialSubframe, 0);
    EXPECT_EQ(f.measCount, 10);
}

TEST(LteTradNsftV5Rows, WaveformRowReadsItsDefaultAndRangeEndsAndRefusesBeyond) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_trad_nsft_v5_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_trad_nsft_v5_rows::kRows);
}

}  // namespace
}  // namespace lte_trad_nsft_v5
}  // namespace QUORCalibrationLibrary
