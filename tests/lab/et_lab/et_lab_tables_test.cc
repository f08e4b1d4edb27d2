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

// Frequencies are in units of 100 kHz, so 19000 is 1900.0 MHz and an offset of 73 is 7.3 MHz. The
// second argument is a group-delay case, the same row number that the table test at the end of the
// tests walks through: cases 29 and 34 are the first rows of bandwidth indices 8 and 9.
TEST(EtLabTablesTest, AThirtyFiveMegahertzCaseSplitsIntoCarriersBelowAndAboveTheCentre) {
    // 35 MHz = 20 + 15 MHz: the carriers sit 7.3 MHz below and 9.8 MHz above the centre.
    const auto carriers = CaComponentFreqs(19000, 29);
    // A fatal check, because reading through an empty optional on the next lines would be
    // undefined.
    ASSERT_TRUE(carriers.has_value());
    // The offsets differ because the carriers do. The 20 MHz PCC centred at -7.3 MHz spans -17.3
    // to 2.7, and the 15 MHz SCC at +9.8 spans 2.3 to 17.3, so the outer edges lie equally far
    // from the centre. The carriers end up at 18927 and 19098, 17.1 MHz apart.
    EXPECT_EQ(carriers->pcc100Khz, 19000 - 73);
    EXPECT_EQ(carriers->scc100Khz, 19000 + 98);
    // 40 MHz: both 9.9 MHz from the centre.
    const auto forty = CaComponentFreqs(19000, 34);
    ASSERT_TRUE(forty.has_value());
    // With two equal 20 MHz carriers the layout is symmetric: 18901 and 19099, 19.8 MHz apart.
    EXPECT_EQ(forty->pcc100Khz, 19000 - 99);
    EXPECT_EQ(forty->scc100Khz, 19000 + 99);
    // A single-carrier case and a 50 MHz case have no two-carrier layout.
    EXPECT_FALSE(CaComponentFreqs(19000, 3).has_value());
    // Case 40 belongs to bandwidth index 10, which has no LTE allocation in the tables. The answer
    // is an empty optional rather than zero offsets, so a caller has to test it before use.
    EXPECT_FALSE(CaComponentFreqs(19000, 40).has_value());
}

// Both powers go in as the total and come back reduced by 10 log10(own width / summed width). For
// 20 + 5 MHz, 23 dBm becomes about 22.03 on the PCC (20/25) and 16.01 on the SCC (5/25), which add
// up to 23 dBm again.
TEST(EtLabTablesTest, EachCarrierLosesItsShareOfTheSummedBandwidth) {
    // The first pair holds bandwidth indices (5 is 20 MHz, 4 is 15, 3 is 10, 2 is 5). The widths
    // are written out separately so that the expected loss does not depend on the index mapping
    // under test.
    struct Case {
        int pcc, scc;
        double pccShare, sccShare;  // MHz of each carrier
    };
    const Case cases[] = {{5, 5, 20, 20}, {5, 4, 20, 15}, {5, 3, 20, 10}, {5, 2, 20, 5},
                          {4, 4, 15, 15}, {4, 3, 15, 10}, {4, 2, 15, 5}};
    for (const Case& c : cases) {
        // Set afresh for each case, since the split overwrites its arguments and a second pass
        // would take the loss twice.
        double pcc = 23.0;
        double scc = 23.0;
        SplitCaTxPower(c.pcc, c.scc, &pcc, &scc);
        const double sum = c.pccShare + c.sccShare;
        // The message prints the two indices run together: "54" means PCC index 5 and SCC index 4.
        EXPECT_NEAR(pcc, 23.0 + 10.0 * std::log10(c.pccShare / sum), 1e-4) << c.pcc << c.scc;
        EXPECT_NEAR(scc, 23.0 + 10.0 * std::log10(c.sccShare / sum), 1e-4) << c.pcc << c.scc;
    }
    double pcc = 23.0;
    double scc = 21.0;
    // A 10 + 10 MHz pair is not among those split, so both values must come back untouched. They
    // start out different so that a swap would show, and are compared exactly because no
    // arithmetic may take place.
    SplitCaTxPower(3, 3, &pcc, &scc);
    EXPECT_EQ(pcc, 23.0);
    EXPECT_EQ(scc, 21.0);
}

// The word is dBm times 256 in a signed 16-bit range, cut toward zero: -10.7 gives -2739.2 and so
// -2739, where rounding down would give -2740.
TEST(EtLabTablesTest, APowerWordKeepsItsSignAndEndsAtTheSixteenBitRange) {
    EXPECT_EQ(PowerX256(-10.7), -2739);
    EXPECT_EQ(PowerX256(23.0), 5888);
    EXPECT_EQ(PowerX256(0.001), 0);
    // -0.256 before the cut; rounding down would give -1 here.
    EXPECT_EQ(PowerX256(-0.001), 0);
    // 200 x 256 = 51200 does not fit. The word stops at the limit, whereas plain wrapping would
    // turn a high power into -14336.
    EXPECT_EQ(PowerX256(200.0), 32767);
    EXPECT_EQ(PowerX256(-200.0), -32768);
    // NaN compares false with both limits and has no defined integer conversion, so it needs a
    // fixed result: the lowest word, -128 dBm.
    EXPECT_EQ(PowerX256(std::nan("")), -32768);
}

TEST(EtLabTablesTest, DownlinkOffsetsDuplexAndBandwidthIndices) {
    // Offsets are downlink minus uplink in 100 kHz, so band 1 is 190 MHz. Comparing the optional
    // directly with a number also fails when it is empty.
    EXPECT_EQ(LteDuplexOffset100Khz(1), 1900);
    // Negative because this band's downlink lies below its uplink.
    EXPECT_EQ(LteDuplexOffset100Khz(13), -310);
    EXPECT_EQ(LteDuplexOffset100Khz(71), -460);
    // Band 29 is downlink only, so there is no uplink to measure an offset from.
    EXPECT_FALSE(LteDuplexOffset100Khz(29).has_value());
    EXPECT_TRUE(IsLteTddBand(41));
    EXPECT_FALSE(IsLteTddBand(1));
    EXPECT_TRUE(IsNrTddBand(78));
    EXPECT_FALSE(IsNrTddBand(1));
    // TDD: 34 to 51, 77 to 79 and 90; LTE's TDD range is 33 to 54.
    for (const uint16_t band : {34, 51, 77, 79, 90}) {
        EXPECT_TRUE(IsNrTddBand(band)) << band;
    }
    // These are the neighbours just outside each range. Band 33 is TDD for LTE but not here, so
    // the two band checks are not interchangeable.
    for (const uint16_t band : {33, 52, 76, 80, 89, 91}) {
        EXPECT_FALSE(IsNrTddBand(band)) << band;
    }
    EXPECT_TRUE(IsLteTddBand(33));
    EXPECT_TRUE(IsLteTddBand(54));
    EXPECT_FALSE(IsLteTddBand(32));
    EXPECT_FALSE(IsLteTddBand(55));
    // Index 0 is a real answer, which is why an unlisted width such as 45 MHz gives an empty
    // optional and not 0.
    EXPECT_EQ(BandwidthIndexOfMhz(1.4f), 0u);
    EXPECT_EQ(BandwidthIndexOfMhz(100.0f), 14u);
    EXPECT_FALSE(BandwidthIndexOfMhz(45.0f).has_value());
    EXPECT_EQ(RealGrpIdxByFeBw(1, 20), 3u);
    EXPECT_EQ(RealGrpIdxByFeBw(2, 60), 9u);
}

// Every case number has a row for both RATs, but some rows hold only zero lengths. LTE has none
// from case 39 on; NR has none in cases 0 to 2 and 29 to 33.
TEST(EtLabTablesTest, RowsWithoutAnyAllocationAreKnown) {
    EXPECT_FALSE(HasAllocation(LabRat::kLte, 39));
    // This row is marked as full RB although its lengths are zero, so that flag alone does not
    // prove an allocation. NR case 33 is the same.
    EXPECT_FALSE(HasAllocation(LabRat::kLte, 50));
    EXPECT_FALSE(HasAllocation(LabRat::kNr, 0));
    EXPECT_FALSE(HasAllocation(LabRat::kNr, 33));
    EXPECT_TRUE(HasAllocation(LabRat::kLte, 3));
    EXPECT_TRUE(HasAllocation(LabRat::kNr, 25));
}

// A pre-search, or any search with the fast flag off, covers the configured range. A fast final
// search instead covers a window around the midpoint of the two best delays, always in steps of 1.
TEST(EtLabTablesTest, TheSearchRangeOfEachKindOfSearch) {
    // In order: range start and end, the fast flag, the pre-search step, then the window's lower
    // and upper offsets from the midpoint.
    const DelaySearchSettings fast{-20, 20, true, 10, -5, 5};
    struct Case {
        DelaySearchSettings settings;
        bool pre;
        int32_t optimal, subOptimal;
        int32_t start, end, step;
    };
    // Delays 0 and 10 have midpoint 5, so offsets -5 and 5 give 0 to 10. For -3 and 0 the midpoint
    // is -1, giving -6 to 4. In the last row the window runs from 32762 to 32767 although the
    // configured range is 0 to 0: it is limited by the 16-bit delay word, not by that range. The
    // sum of its two delays, 65534, needs more than 16 bits.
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
    // A start above its end gives no range, whether it comes from the configured limits (5 to 4)
    // or from the window offsets (5 to -5 around 0).
    EXPECT_FALSE(DelaySearchRange({5, 4, false, 1, 0, 0}, false, 0, 0).has_value());
    EXPECT_FALSE(DelaySearchRange({0, 0, true, 1, 5, -5}, false, 0, 0).has_value());
}

// The lowest ACLR comes first, since -50 means less leakage than -40. Ties must stay in the order
// they were added, so the choice among equal delays is repeatable.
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
    // Text that does not start with a number yields 0.0 and no error, so a caller cannot tell it
    // from a real zero.
    EXPECT_DOUBLE_EQ(ParseVoltageValue("V3"), 0.0);
}

// Every row of the 72 group-delay cases: the size class and bandwidth index, and the LTE and NR
// allocations {PCC length, start, SCC length, start} of the left and right halves.
TEST(EtLabTablesTest, EachGroupDelayCaseHoldsItsRowOfTheRbTables) {
    // A row's position is its case number. Each RbRow lists the left half, the right half,
    // isFullRb and twoCarriers. Case 20 in LTE puts 75 RBs from 0 on the left and, on the right,
    // 50 from PCC RB 50 plus 25 on the SCC. In NR the right half ends at the full allocation: 53 +
    // 75 = 128.
    struct Expected {
        uint8_t rbIdx, etmIdx;
        RbRow lte, nr;
    };
    // clang-format off
    const Expected rows[kGroupDelayCases] = {
    {0, 0, {{6, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {0, 1, {{12, 0, 0, 0}, {12, 3, 0, 0}, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {1, 1, {{15, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {0, 2, {{12, 0, 0, 0}, {12, 13, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 13, 0, 0}, 0, 0}},
    {1, 2, {{25, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{25, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {0, 3, {{12, 0, 0, 0}, {12, 38, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 38, 0, 0}, 0, 0}},
    {1, 3, {{25, 0, 0, 0}, {25, 25, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 25, 0, 0}, 0, 0}},
    {2, 3, {{50, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{50, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {0, 4, {{12, 0, 0, 0}, {12, 63, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 63, 0, 0}, 0, 0}},
    {1, 4, {{25, 0, 0, 0}, {25, 50, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 50, 0, 0}, 0, 0}},
    {2, 4, {{50, 0, 0, 0}, {50, 25, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 25, 0, 0}, 0, 0}},
    {3, 4, {{75, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{75, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {0, 5, {{12, 0, 0, 0}, {12, 88, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 88, 0, 0}, 0, 0}},
    {1, 5, {{25, 0, 0, 0}, {25, 75, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 75, 0, 0}, 0, 0}},
    {2, 5, {{50, 0, 0, 0}, {50, 50, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 50, 0, 0}, 0, 0}},
    {3, 5, {{75, 0, 0, 0}, {75, 25, 0, 0}, 0, 0}, {{75, 0, 0, 0}, {75, 25, 0, 0}, 0, 0}},
    {4, 5, {{100, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{100, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {0, 6, {{12, 0, 0, 0}, {0, 0, 12, 13}, 0, 1}, {{12, 0, 0, 0}, {12, 116, 0, 0}, 0, 0}},
    {1, 6, {{25, 0, 0, 0}, {0, 0, 25, 0}, 0, 1}, {{25, 0, 0, 0}, {25, 103, 0, 0}, 0, 0}},
    {2, 6, {{50, 0, 0, 0}, {25, 75, 25, 0}, 0, 1}, {{50, 0, 0, 0}, {50, 78, 0, 0}, 0, 0}},
    {3, 6, {{75, 0, 0, 0}, {50, 50, 25, 0}, 0, 1}, {{75, 0, 0, 0}, {75, 53, 0, 0}, 0, 0}},
    {4, 6, {{100, 0, 0, 0}, {75, 25, 25, 0}, 0, 1}, {{100, 0, 0, 0}, {100, 28, 0, 0}, 0, 0}},
    {5, 6, {{100, 0, 25, 0}, {0, 0, 0, 0}, 1, 1}, {{128, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {0, 7, {{12, 0, 0, 0}, {0, 0, 12, 38}, 0, 1}, {{12, 0, 0, 0}, {12, 148, 0, 0}, 0, 0}},
    {1, 7, {{25, 0, 0, 0}, {0, 0, 25, 25}, 0, 1}, {{25, 0, 0, 0}, {25, 135, 0, 0}, 0, 0}},
    {2, 7, {{50, 0, 0, 0}, {0, 0, 50, 0}, 0, 1}, {{50, 0, 0, 0}, {50, 110, 0, 0}, 0, 0}},
    {3, 7, {{75, 0, 0, 0}, {25, 75, 50, 0}, 0, 1}, {{75, 0, 0, 0}, {75, 85, 0, 0}, 0, 0}},
    {4, 7, {{100, 0, 0, 0}, {50, 50, 50, 0}, 0, 1}, {{100, 0, 0, 0}, {100, 60, 0, 0}, 0, 0}},
    {5, 7, {{100, 0, 50, 0}, {0, 0, 0, 0}, 1, 1}, {{160, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 8, {{25, 0, 0, 0}, {0, 0, 25, 50}, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {2, 8, {{50, 0, 0, 0}, {0, 0, 50, 25}, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {3, 8, {{75, 0, 0, 0}, {0, 0, 75, 0}, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {4, 8, {{100, 0, 0, 0}, {25, 75, 75, 0}, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}},
    {5, 8, {{100, 0, 75, 0}, {0, 0, 0, 0}, 1, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 9, {{25, 0, 0, 0}, {0, 0, 25, 75}, 0, 1}, {{25, 0, 0, 0}, {25, 191, 0, 0}, 0, 0}},
    {2, 9, {{50, 0, 0, 0}, {0, 0, 50, 50}, 0, 1}, {{50, 0, 0, 0}, {50, 166, 0, 0}, 0, 0}},
    {3, 9, {{75, 0, 0, 0}, {0, 0, 75, 25}, 0, 1}, {{75, 0, 0, 0}, {75, 141, 0, 0}, 0, 0}},
    {4, 9, {{100, 0, 0, 0}, {0, 0, 100, 0}, 0, 1}, {{100, 0, 0, 0}, {100, 116, 0, 0}, 0, 0}},
    {5, 9, {{100, 0, 100, 0}, {0, 0, 0, 0}, 1, 1}, {{216, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 245, 0, 0}, 0, 0}},
    {2, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 220, 0, 0}, 0, 0}},
    {3, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{75, 0, 0, 0}, {75, 195, 0, 0}, 0, 0}},
    {4, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{100, 0, 0, 0}, {100, 170, 0, 0}, 0, 0}},
    {5, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{216, 0, 0, 0}, {216, 54, 0, 0}, 0, 0}},
    {6, 10, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{270, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 150, 0, 0}, 0, 0}},
    {2, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 137, 0, 0}, 0, 0}},
    {3, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{36, 0, 0, 0}, {36, 126, 0, 0}, 0, 0}},
    {4, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 112, 0, 0}, 0, 0}},
    {5, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{108, 0, 0, 0}, {108, 54, 0, 0}, 0, 0}},
    {6, 11, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{162, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 204, 0, 0}, 0, 0}},
    {2, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 191, 0, 0}, 0, 0}},
    {3, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{36, 0, 0, 0}, {36, 180, 0, 0}, 0, 0}},
    {4, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 166, 0, 0}, 0, 0}},
    {5, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{108, 0, 0, 0}, {108, 108, 0, 0}, 0, 0}},
    {6, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{162, 0, 0, 0}, {162, 54, 0, 0}, 0, 0}},
    {7, 12, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{216, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 228, 0, 0}, 0, 0}},
    {2, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 215, 0, 0}, 0, 0}},
    {3, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{36, 0, 0, 0}, {36, 204, 0, 0}, 0, 0}},
    {4, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 190, 0, 0}, 0, 0}},
    {5, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{108, 0, 0, 0}, {108, 132, 0, 0}, 0, 0}},
    {6, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{162, 0, 0, 0}, {162, 78, 0, 0}, 0, 0}},
    {7, 13, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{240, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    {1, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{12, 0, 0, 0}, {12, 258, 0, 0}, 0, 0}},
    {2, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{25, 0, 0, 0}, {25, 245, 0, 0}, 0, 0}},
    {3, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{36, 0, 0, 0}, {36, 234, 0, 0}, 0, 0}},
    {4, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{50, 0, 0, 0}, {50, 220, 0, 0}, 0, 0}},
    {5, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{108, 0, 0, 0}, {108, 162, 0, 0}, 0, 0}},
    {6, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0}, {{162, 0, 0, 0}, {162, 108, 0, 0}, 0, 0}},
    {7, 14, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}, {{270, 0, 0, 0}, {0, 0, 0, 0}, 1, 0}},
    };
    // clang-format on
    const auto same = [](const RbAllocation& a, const RbAllocation& b) {
        // The carrier matters as well as the length: {25, 0, 0, 0} and {0, 0, 25, 0} are different
        // allocations.
        return a.pccLength == b.pccLength && a.pccStart == b.pccStart &&
               a.sccLength == b.sccLength && a.sccStart == b.sccStart;
    };
    // The size class restarts at 0 or 1 depending on the bandwidth index, and the number of
    // classes varies, so each row is compared with the written table rather than with a formula.
    for (uint32_t g = 0; g < static_cast<uint32_t>(kGroupDelayCases); ++g) {
        const Expected& e = rows[g];
        EXPECT_EQ(RbEtmOf(g).rbIdx, e.rbIdx) << g;
        EXPECT_EQ(RbEtmOf(g).etmIdx, e.etmIdx) << g;
        for (const LabRat rat : {LabRat::kLte, LabRat::kNr}) {
            const RbRow& want = rat == LabRat::kLte ? e.lte : e.nr;
            const RbRow& got = RbRowOf(rat, g);
            const int r = static_cast<int>(rat);
            EXPECT_TRUE(same(got.left, want.left)) << g << " rat " << r;
            EXPECT_TRUE(same(got.right, want.right)) << g << " rat " << r;
            // Checked on empty rows too: LTE cases 39 and 44 both have zero lengths, but only 44
            // carries the flag.
            EXPECT_EQ(got.isFullRb, want.isFullRb) << g << " rat " << r;
            // The flag describes the case, not one half: LTE case 17 has it although its left half
            // uses the PCC alone. No NR row sets it.
            EXPECT_EQ(got.twoCarriers, want.twoCarriers) << g << " rat " << r;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
