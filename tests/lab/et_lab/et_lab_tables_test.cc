// The lab search's fixed rules with no bench: the two-carrier layout and power split of the
// aggregated LTE bandwidths, the power word of the PUSCH requests, the downlink offsets, the
// bandwidth index and the delay search range.

#include <gtest/gtest.h>

#include <cmath>

#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_lab;

TEST(EtLabTablesTest, AThirtyFiveMegahertzCaseSplitsIntoCarriersBelowAndAboveTheCentre) {
    // 35 MHz = 20 + 15 MHz: the carriers sit 7.3 MHz below and 9.8 MHz above the centre.
    const auto carriers = CaComponentFreqs(19000, 29);
    ASSERT_TRUE(carriers.has_value());
    EXPECT_EQ(carriers->pcc100Khz, 19000 - 73);
    EXPECT_EQ(carriers->scc100Khz, 19000 + 98);
    // 40 MHz: both 9.9 MHz from the centre.
    const auto forty = CaComponentFreqs(19000, 34);
    ASSERT_TRUE(forty.has_value());
    EXPECT_EQ(forty->pcc100Khz, 19000 - 99);
    EXPECT_EQ(forty->scc100Khz, 19000 + 99);
    // A single-carrier case and a 50 MHz case have no two-carrier layout.
    EXPECT_FALSE(CaComponentFreqs(19000, 3).has_value());
    EXPECT_FALSE(CaComponentFreqs(19000, 40).has_value());
}

TEST(EtLabTablesTest, EachCarrierLosesItsShareOfTheSummedBandwidth) {
    struct Case {
        int pcc, scc;
        double pccShare, sccShare;  // MHz of each carrier
    };
    const Case cases[] = {{5, 5, 20, 20}, {5, 4, 20, 15}, {5, 3, 20, 10}, {5, 2, 20, 5},
                          {4, 4, 15, 15}, {4, 3, 15, 10}, {4, 2, 15, 5}};
    for (const Case& c : cases) {
        double pcc = 23.0;
        double scc = 23.0;
        SplitCaTxPower(c.pcc, c.scc, &pcc, &scc);
        const double sum = c.pccShare + c.sccShare;
        EXPECT_NEAR(pcc, 23.0 + 10.0 * std::log10(c.pccShare / sum), 1e-4) << c.pcc << c.scc;
        EXPECT_NEAR(scc, 23.0 + 10.0 * std::log10(c.sccShare / sum), 1e-4) << c.pcc << c.scc;
    }
    double pcc = 23.0;
    double scc = 21.0;
    SplitCaTxPower(3, 3, &pcc, &scc);
    EXPECT_EQ(pcc, 23.0);
    EXPECT_EQ(scc, 21.0);
}

TEST(EtLabTablesTest, APowerWordKeepsItsSignAndEndsAtTheSixteenBitRange) {
    EXPECT_EQ(PowerX256(-10.7), -2739);
    EXPECT_EQ(PowerX256(23.0), 5888);
    EXPECT_EQ(PowerX256(0.001), 0);
    EXPECT_EQ(PowerX256(-0.001), 0);
    EXPECT_EQ(PowerX256(200.0), 32767);
    EXPECT_EQ(PowerX256(-200.0), -32768);
    EXPECT_EQ(PowerX256(std::nan("")), -32768);
}

TEST(EtLabTablesTest, DownlinkOffsetsDuplexAndBandwidthIndices) {
    EXPECT_EQ(LteDuplexOffset100Khz(1), 1900);
    EXPECT_EQ(LteDuplexOffset100Khz(13), -310);
    EXPECT_EQ(LteDuplexOffset100Khz(71), -460);
    EXPECT_FALSE(LteDuplexOffset100Khz(29).has_value());
    EXPECT_TRUE(IsLteTddBand(41));
    EXPECT_FALSE(IsLteTddBand(1));
    EXPECT_TRUE(IsNrTddBand(78));
    EXPECT_FALSE(IsNrTddBand(1));
    EXPECT_EQ(BandwidthIndexOfMhz(1.4f), 0u);
    EXPECT_EQ(BandwidthIndexOfMhz(100.0f), 14u);
    EXPECT_FALSE(BandwidthIndexOfMhz(45.0f).has_value());
    EXPECT_EQ(RealGrpIdxByFeBw(1, 20), 3u);
    EXPECT_EQ(RealGrpIdxByFeBw(2, 60), 9u);
}

TEST(EtLabTablesTest, RowsWithoutAnyAllocationAreKnown) {
    EXPECT_FALSE(HasAllocation(LabRat::kLte, 39));
    EXPECT_FALSE(HasAllocation(LabRat::kLte, 50));
    EXPECT_FALSE(HasAllocation(LabRat::kNr, 0));
    EXPECT_FALSE(HasAllocation(LabRat::kNr, 33));
    EXPECT_TRUE(HasAllocation(LabRat::kLte, 3));
    EXPECT_TRUE(HasAllocation(LabRat::kNr, 25));
}

TEST(EtLabTablesTest, TheSearchRangeOfEachKindOfSearch) {
    const DelaySearchSettings fast{-20, 20, true, 10, -5, 5};
    struct Case {
        DelaySearchSettings settings;
        bool pre;
        int32_t optimal, subOptimal;
        int32_t start, end, step;
    };
    const Case cases[] = {
        {fast, true, 0, 0, -20, 20, 10},
        {fast, false, 0, 10, 0, 10, 1},
        {fast, false, -3, 0, -6, 4, 1},  // midpoint -1: cut toward zero
        {fast, false, -10, 0, -10, 0, 1},
        {{-20, 20, false, 10, -5, 5}, true, 0, 0, -20, 20, 1},
        {{-20, 20, true, 0, -5, 5}, true, 0, 0, -20, 20, 1},  // a step below 1 is 1
        // An end at the top of the delay word stays there.
        {{32000, 40000, false, 1, 0, 0}, false, 0, 0, 32000, 32767, 1},
        {{0, 0, true, 1, -5, 127}, false, 32767, 32767, 32762, 32767, 1},
    };
    for (const Case& c : cases) {
        const auto range = DelaySearchRange(c.settings, c.pre, c.optimal, c.subOptimal);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->start, c.start);
        EXPECT_EQ(range->end, c.end);
        EXPECT_EQ(range->step, c.step);
    }
    EXPECT_FALSE(DelaySearchRange({5, 4, false, 1, 0, 0}, false, 0, 0).has_value());
    EXPECT_FALSE(DelaySearchRange({0, 0, true, 1, 5, -5}, false, 0, 0).has_value());
}

TEST(EtLabTablesTest, EqualAclrsKeepTheirMeasuringOrder) {
    std::vector<DelayCandidate> candidates;
    for (int d = -2; d <= 2; ++d) {
        DelayCandidate c{};
        c.delay = d;
        c.aclrResult = d == 1 ? -50.0f : -40.0f;
        candidates.push_back(c);
    }
    SortDelayCandidates(&candidates);
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[0].delay, 1);
    EXPECT_EQ(candidates[1].delay, -2);
    EXPECT_EQ(candidates[2].delay, -1);
}

TEST(EtLabTablesTest, VoltageTexts) {
    EXPECT_DOUBLE_EQ(ParseVoltageValue("1.0V"), 1.0);
    EXPECT_DOUBLE_EQ(ParseVoltageValue("3.4"), 3.4);
    EXPECT_DOUBLE_EQ(ParseVoltageValue("V3"), 0.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
