// The LTE NSFT base's rules without a bench: bandwidth conversions, sweep counts and levels,
// per-step margins, case order, port groups and the RX paths of a two-port test.

#include <gtest/gtest.h>

#include <vector>

#include "nsft/lte/lte_nsft_base_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_base;

// Pure functions are checked here against tables of inputs and expected results: bandwidth and
// power conversions, sweep counts and levels, margin expansion, case order, port grouping and the
// RX path split. No test needs a phone, a CFG or shared state, so they can run in any order. The
// loops use EXPECT together with a trace or a streamed input, so one wrong row is named and does
// not hide the rows after it.
TEST(LteBandwidthConversions, EveryIndexAndAnUnknownOneMapAsTheTablesSay) {
    struct Case {
        uint8_t index;
        uint8_t rb;
        double mhz;
        double rsrpOfMinus60;     // cell power -60 dBm
        double channelOfMinus80;  // RB power -80 dBm
    };
    // For index 3, 50 RBs hold 600 subcarriers: -60 - 10 log10(600) = -87.78, and the channel
    // holds 50 times one RB: -80 + 10 log10(50) = -63.01. Indexes 6, 9 and 255 lie outside the
    // table and act as index 2.
    const Case cases[] = {
        {0, 6, 1.4, -78.57, -72.22},    {1, 15, 3.0, -82.55, -68.24},
        {2, 25, 5.0, -84.77, -66.02},   {3, 50, 10.0, -87.78, -63.01},
        {4, 75, 15.0, -89.54, -61.25},  {5, 100, 20.0, -90.79, -60.0},
        {6, 25, 5.0, -84.77, -66.02},   {9, 25, 5.0, -84.77, -66.02},
        {255, 25, 5.0, -84.77, -66.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.index));
        EXPECT_EQ(LteBandwidthIndexToRbCount(c.index), static_cast<uint32_t>(c.rb));
        EXPECT_DOUBLE_EQ(LteBandwidthIndexToMhz(c.index), c.mhz);
        // The expected values have two decimals but the tolerance is 1e-9, so the conversions
        // themselves must round to hundredths.
        EXPECT_NEAR(LteCellPowerToRsrp(-60.0, c.index), c.rsrpOfMinus60, 1e-9);
        EXPECT_NEAR(LteRbPowerToChannelPower(-80.0, c.index), c.channelOfMinus80, 1e-9);
    }
}

TEST(LteBandwidthConversions, RbCountsOutsideTheTableAreFiveMhz) {
    // Only the six exact counts are known. 30 gives index 2 because it is unknown, not because 25
    // is nearest, and 0 gives 2 rather than the smallest bandwidth.
    const std::pair<uint16_t, uint8_t> cases[] = {{6, 0},   {15, 1}, {25, 2}, {50, 3},   {75, 4},
                                                  {100, 5}, {30, 2}, {0, 2},  {65535, 2}};
    for (const auto& [rb, index] : cases) {
        EXPECT_EQ(LteRbCountToBandwidthIndex(rb), index) << rb;
    }
}

TEST(LteNsftBaseRules, McsModeNamesTheModulationAndAnythingElseIsQpsk) {
    // Only an exact 16, 64 or 256 counts: -16 is not taken by its magnitude, and 32 is not rounded
    // to a neighbour.
    const std::pair<int32_t, uint8_t> cases[] = {{16, 1}, {64, 2},  {256, 3}, {4, 0},
                                                 {0, 0},  {-16, 0}, {32, 0}};
    for (const auto& [mode, modulation] : cases) {
        EXPECT_EQ(ConvertMcsModeToModulation(mode), modulation) << mode;
    }
}

TEST(LteNsftBaseRules, SweepCountsAndConvergence) {
    struct Case {
        double start, step, end;
        uint32_t tx, rx;
        bool converges;
    };
    // The TX count includes the end point and the RX count stops one step short of it: 23 down to
    // -40 spans 63 dB, so 64 and 63. With start equal to end that leaves one TX point and no RX
    // point, while a zero step gives one of each. Convergence asks whether the step's sign leads
    // toward the end.
    const Case cases[] = {
        {23.0, -1.0, -40.0, 64, 63, true},    // the TX defaults
        {-100.0, 1.0, -10.0, 91, 90, true},   // the RX defaults
        {0.0, -1.0, 10.0, 11, 10, false},     // steps away from the end: still counted
        {5.0, 1.0, 5.0, 1, 0, false},         // start equal to end
        {5.0, 0.0, -5.0, 1, 1, false},        // no step: one point, never a division by zero
        {23.0, -0.1, -40.0, 631, 630, true},  // too many for a byte: the caller refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.step << " " << c.end);
        EXPECT_EQ(TxSweepStepCount(c.start, c.step, c.end), c.tx);
        EXPECT_EQ(RxSweepStepCount(c.start, c.step, c.end), c.rx);
        EXPECT_EQ(SweepConverges(c.start, c.step, c.end), c.converges);
    }
}

TEST(LteNsftBaseRules, RxSweepLevelsWalkFromStartTowardEnd) {
    // The RX defaults: -100 dBm rising in 1 dB steps, whichever sign the step carries.
    EXPECT_DOUBLE_EQ(RxSweepStepPower(-100.0, 1.0, -10.0, 0), -100.0);
    // Step 89 is the last of the 90 RX steps and gives -100 + 89 = -11, one step before the end at
    // -10.
    EXPECT_DOUBLE_EQ(RxSweepStepPower(-100.0, 1.0, -10.0, 89), -11.0);
    EXPECT_DOUBLE_EQ(RxSweepStepPower(-100.0, -1.0, -10.0, 5), -95.0);
    // The end lies below the start, so the step of 2 is taken downward: -20 - 3 * 2 = -26.
    EXPECT_DOUBLE_EQ(RxSweepStepPower(-20.0, 2.0, -60.0, 3), -26.0);
}

TEST(LteNsftBaseRules, StepMarginsRepeatTheLastGivenNumber) {
    struct Case {
        std::vector<double> given;
        std::array<double, kMaxTxSteps> margins;
    };
    // An empty list has no last number to repeat and gives zeros; a full list of eight is taken
    // unchanged.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3, 3, 3, 3, 3, 3}},
        {{1.5}, {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandStepMargins(c.given), c.margins) << c.given.size();
    }
}

TEST(LteNsftBaseRules, SortingPutsFddFirstByBandKeepingSectionOrderWithinABand) {
    // Sections: band 3, band 40 (TDD), band 1, band 3, band 38 (TDD), band 1.
    const std::vector<CaseOrderKey> cases = {{3, true}, {40, false}, {1, true},
                                             {3, true}, {38, false}, {1, true}};
    // The result holds positions in the input, not bands: band 1 sits at 2 and 5, band 3 at 0 and
    // 3, then TDD band 38 at 4 and band 40 at 1. Equal bands must keep their input order, so the
    // sort has to be stable.
    EXPECT_EQ(SortedCaseOrder(cases), (std::vector<size_t>{2, 5, 0, 3, 4, 1}));
    EXPECT_TRUE(SortedCaseOrder({}).empty());
}

TEST(LteNsftBaseRules, BandsGatherByPortInFirstSeenOrderAndSortWithinAPort) {
    // Each entry is a port and a band index.
    const std::vector<CasePort> cases = {{2, 30}, {1, 2}, {2, 0}, {1, 0}, {2, 30}, {7, 4}};
    const std::vector<RfPortBandGroup> groups = GroupBandsByPort(cases);
    // ASSERT stops the test here, because the lines below index three groups.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].port, 2u);
    // Band index 30 came twice on port 2 and stays twice: bands are sorted within a port but not
    // made unique.
    EXPECT_EQ(groups[0].bandIndexes, (std::vector<uint8_t>{0, 30, 30}));
    EXPECT_EQ(groups[1].port, 1u);
    EXPECT_EQ(groups[1].bandIndexes, (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(groups[2].port, 7u);
    EXPECT_EQ(groups[2].bandIndexes, (std::vector<uint8_t>{4}));
}

TEST(LteNsftBaseRules, TwoPortTestsReplaceTheBothPathTestBySinglePaths) {
    struct Case {
        RxPathEnables configured;
        bool twoPort;
        RxPathEnables expected;
    };
    // The first flag of each set is the both-path test. With two ports it always ends up false,
    // and the two single paths are switched on only where it was set and neither of them was.
    const Case cases[] = {
        {{true, false, false}, true, {false, true, true}},  // the defaults
        {{true, true, false}, true, {false, true, false}},  // a single path asked for stays
        {{true, false, true}, true, {false, false, true}},
        {{false, false, false}, true, {false, false, false}},  // no both-path test: unchanged
        {{true, false, false}, false, {true, false, false}},
    };
    for (const Case& c : cases) {
        const RxPathEnables paths = RxPathsForPorts(c.configured, c.twoPort);
        EXPECT_EQ(paths.both, c.expected.both);
        EXPECT_EQ(paths.main, c.expected.main);
        EXPECT_EQ(paths.diversity, c.expected.diversity);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
