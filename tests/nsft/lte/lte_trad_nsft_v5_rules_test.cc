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
    // Any single judged figure makes it a measurement: each on its own.
    for (int k = 0; k < 8; ++k) {
        TxFetchFigures one;
        double* fields[] = {&one.powerDbm,  &one.firstModulation, &one.aclrDb[0], &one.aclrDb[1],
                            &one.aclrDb[2], &one.aclrDb[3],       &one.aclrDb[4], &one.aclrDb[5]};
        *fields[k] = -32.5;
        EXPECT_TRUE(IsMeasuredTxFetch(one)) << k;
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

TEST(LteTradNsftV5Rows, WaveformRowReadsItsDefaultAndRangeEndsAndRefusesBeyond) {
    config_row_testing::RowTableChecker("", "3", 1002)
        .ReadsDefaultsAndRangeEnds(lte_trad_nsft_v5_rows::kRows);
    config_row_testing::RowTableChecker("", "3", 1002)
        .RefusesOutsideAndOtherKinds(lte_trad_nsft_v5_rows::kRows);
}

}  // namespace
}  // namespace lte_trad_nsft_v5
}  // namespace QUORCalibrationLibrary
