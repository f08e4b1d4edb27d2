// The DPD lab RB allocations and downlink offsets, against the lab's own tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lab/dpd_lab/dpd_lab_pusch_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using dpd_lab::LabDownlinkOffset100Khz;
using dpd_lab::LteRbSetting;
using dpd_lab::NrRbSetting;
using dpd_lab::RbSetting;

// Compares the resource-block lookups for LTE and NR, and the downlink offsets by band, with
// tables written out in the tests. Cell turns a compact text cell into a setting, and ExpectRb
// compares it field by field with what the lookup returned. A second pair of tests states some of
// the same cells as plain numbers, so those do not depend on the text parser. The lookups have two
// different empty answers, a setting of zeros and no value at all, and the tests keep them apart.
void ExpectRb(const std::optional<RbSetting>& got, const RbSetting& want) {
    // A fatal assertion returns from this helper only. An empty optional is therefore never
    // dereferenced below, while the caller's loop goes on to its next cell.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->rbLength, want.rbLength);
    EXPECT_EQ(got->rbStart, want.rbStart);
    EXPECT_EQ(got->sccRbLength, want.sccRbLength);
    EXPECT_EQ(got->sccRbStart, want.sccRbStart);
    EXPECT_EQ(got->grpdlyIdx, want.grpdlyIdx);
}

// Every cell of the two RB tables, as the tables write them: "length/start[+SCC length/start]
// gN" (a row left out is all zero).
RbSetting Cell(const std::string& text) {
    RbSetting s{};
    // The SCC numbers stay 0 for a cell without '+', which is what the one-carrier rows expect.
    int l = 0, st = 0, l2 = 0, s2 = 0, g = 0;
    if (text.find('+') != std::string::npos) {
        // The count of 5 proves that every number was read, so a mistyped cell fails here with its
        // text rather than as a puzzling mismatch later. "100/0+25/0 g5" gives length 100, start
        // 0, SCC length 25, SCC start 0 and group-delay index 5.
        EXPECT_EQ(std::sscanf(text.c_str(), "%d/%d+%d/%d g%d", &l, &st, &l2, &s2, &g), 5) << text;
    } else {
        EXPECT_EQ(std::sscanf(text.c_str(), "%d/%d g%d", &l, &st, &g), 3) << text;
    }
    s.rbLength = static_cast<uint16_t>(l);
    s.rbStart = static_cast<uint16_t>(st);
    s.sccRbLength = static_cast<uint16_t>(l2);
    s.sccRbStart = static_cast<uint16_t>(s2);
    s.grpdlyIdx = static_cast<int8_t>(g);
    return s;
}

TEST(DpdLabRbSetting, EveryCellOfTheLteAndNrTables) {
    struct Row {
        // The bandwidth index is stated in each row because the NR table skips some; the pattern
        // number is not stated, it is the position of the cell in the list. Inserting a cell in
        // the middle would shift every later pattern.
        uint8_t bw;
        std::vector<std::string> cells;
    };
    const Row lte[] = {
        {0, {"6/0 g0", "5/0 g0", "5/1 g0", "1/0 g0", "1/5 g0"}},
        {1, {"15/0 g2", "4/0 g1", "4/11 g1", "1/0 g1", "1/14 g1"}},
        {2, {"25/0 g4", "8/0 g3", "8/17 g3", "1/0 g3", "1/24 g3"}},
        {3, {"50/0 g7", "12/0 g5", "12/38 g5", "1/0 g5", "1/49 g5"}},
        {4, {"75/0 g11", "16/0 g9", "16/59 g9", "1/0 g8", "1/74 g8"}},
        {5, {"100/0 g16", "18/0 g13", "18/82 g13", "1/0 g12", "1/99 g12"}},
        {6, {"100/0+25/0 g5", "18/0+8/0 g2", "18/0+8/0 g2", "1/0+0/0 g0", "0/0+1/24 g0"}},
        {7, {"100/0+50/0 g11", "18/0+12/0 g8", "18/0+12/0 g8", "1/0+0/0 g6", "0/0+1/49 g6"}},
        {8, {"100/0+75/0 g16", "18/0+16/0 g13", "18/0+16/0 g13", "1/0+0/0 g12", "0/0+1/74 g12"}},
        {9, {"100/0+100/0 g21", "18/0+18/0 g18", "18/0+18/0 g18", "1/0+0/0 g17", "0/0+1/99 g17"}},
    };
    for (const Row& row : lte) {
        for (size_t p = 0; p < row.cells.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "LTE b " << int(row.bw) << " pattern " << p);
            ExpectRb(LteRbSetting(row.bw, static_cast<uint8_t>(p)), Cell(row.cells[p]));
        }
    }
    const Row nr[] = {
        {2, {"2/0 g3", "2/23 g3", "1/0 g3", "1/24 g3", "25/0 g4", "12/6 g3", "1/1 g3", "1/23 g3"}},
        {3, {"2/0 g5", "2/50 g5", "1/0 g5", "1/51 g5", "50/0 g7", "25/12 g6", "1/1 g5", "1/50 g5"}},
        {4,
         {"2/0 g8", "2/77 g8", "1/0 g8", "1/78 g8", "75/0 g11", "36/18 g10", "1/1 g8", "1/77 g8"}},
        {5,
         {"2/0 g12", "2/104 g12", "1/0 g12", "1/105 g12", "100/0 g16", "50/25 g14", "1/1 g12",
          "1/104 g12"}},
        {6,
         {"2/0 g0", "2/131 g0", "1/0 g0", "1/132 g0", "128/0 g5", "64/32 g3", "1/1 g0",
          "1/131 g0"}},
        {7,
         {"2/0 g6", "2/158 g6", "1/0 g6", "1/159 g6", "160/0 g11", "80/40 g10", "1/1 g6",
          "1/158 g6"}},
        {9,
         {"2/0 g17", "2/214 g17", "1/0 g17", "1/215 g17", "216/0 g21", "108/54 g20", "1/1 g17",
          "1/214 g17"}},
        {10,
         {"2/0 g22", "2/268 g22", "1/0 g22", "1/269 g22", "270/0 g27", "135/67 g26", "1/1 g22",
          "1/268 g22"}},
        {11,
         {"2/0 g28", "2/160 g28", "1/0 g28", "1/161 g28", "162/0 g33", "81/40 g32", "1/1 g28",
          "1/160 g28"}},
        {12,
         {"2/0 g0", "2/215 g0", "1/0 g0", "1/216 g0", "216/0 g6", "108/54 g4", "1/1 g0",
          "1/215 g0"}},
        {13,
         {"2/0 g7", "2/243 g7", "1/0 g7", "1/244 g7", "240/0 g13", "120/60 g12", "1/1 g7",
          "1/243 g7"}},
        {14,
         {"2/0 g14", "2/271 g14", "1/0 g14", "1/272 g14", "270/0 g20", "135/67 g19", "1/1 g14",
          "1/271 g14"}},
    };
    for (const Row& row : nr) {
        for (size_t p = 0; p < row.cells.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "NR b " << int(row.bw) << " pattern " << p);
            // False selects the standard patterns; the alternative ones have their own lists
            // further down.
            ExpectRb(NrRbSetting(row.bw, static_cast<uint8_t>(p), false), Cell(row.cells[p]));
        }
    }
    // These indexes lie inside the NR range but have no allocation. The lookup must still return a
    // value, all zero, since ExpectRb fails on an empty optional.
    for (const uint8_t b : {0, 1, 8}) {
        for (uint8_t p = 0; p < 8; ++p) {
            ExpectRb(NrRbSetting(b, p, false), RbSetting{0, 0, 0, 0, 0});
            ExpectRb(NrRbSetting(b, p, true), RbSetting{0, 0, 0, 0, 0});
        }
    }
    // The alternative patterns 4 and 5, bandwidth indexes 2 to 14 ("-": index 8).
    const std::vector<std::string> four = {
        "25/0 g4",   "52/0 g7",   "79/0 g11",  "106/0 g16", "133/0 g5",  "160/0 g11", "-",
        "216/0 g21", "270/0 g27", "162/0 g33", "217/0 g6",  "245/0 g13", "273/0 g20"};
    const std::vector<std::string> five = {
        "13/6 g4",    "26/13 g7",   "39/19 g10", "53/26 g15", "67/33 g3",   "80/40 g10", "-",
        "108/54 g20", "135/67 g26", "81/40 g32", "109/54 g4", "123/61 g12", "137/68 g19"};
    for (size_t k = 0; k < four.size(); ++k) {
        // The lists start at bandwidth index 2, so entry k belongs to index 2 + k: k = 3 is index
        // 5 with 106 blocks, where the standard pattern 4 has 100.
        const uint8_t b = static_cast<uint8_t>(2 + k);
        // Index 8 was checked for zeros above, and "-" would fail the number count in Cell. Its
        // place in the list must stay, or the indexes after it would be off by one.
        if (four[k] == "-") {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "NR alternative b " << int(b));
        ExpectRb(NrRbSetting(b, 4, true), Cell(four[k]));
        ExpectRb(NrRbSetting(b, 5, true), Cell(five[k]));
    }
}

TEST(DpdLabRbSetting, LteCellsOfOneAndTwoCarriers) {
    struct Case {
        uint8_t bw, pattern;
        // The braces fill the setting in the order length, start, SCC length, SCC start,
        // group-delay index: {18, 0, 16, 0, 13} is the cell "18/0+16/0 g13".
        RbSetting want;
    };
    const Case cases[] = {
        {0, 0, {6, 0, 0, 0, 0}},      {0, 4, {1, 5, 0, 0, 0}},    {1, 0, {15, 0, 0, 0, 2}},
        {4, 3, {1, 0, 0, 0, 8}},      {5, 2, {18, 82, 0, 0, 13}}, {5, 4, {1, 99, 0, 0, 12}},
        {6, 0, {100, 0, 25, 0, 5}},   {6, 4, {0, 0, 1, 24, 0}},   {8, 1, {18, 0, 16, 0, 13}},
        {9, 0, {100, 0, 100, 0, 21}}, {9, 4, {0, 0, 1, 99, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << int(c.bw) << " pattern " << int(c.pattern));
        ExpectRb(LteRbSetting(c.bw, c.pattern), c.want);
    }
}

TEST(DpdLabRbSetting, NrCellsWithAndWithoutTheAlternativePatterns) {
    struct Case {
        uint8_t bw, pattern;
        // The switch changes only patterns 4 and 5. At bandwidth 5, pattern 4 goes from 100 to 106
        // blocks, while bandwidth 14 with pattern 6 keeps the standard "1/1 g14" with the switch
        // on.
        bool nrPattern;
        RbSetting want;
    };
    const Case cases[] = {
        {2, 0, false, {2, 0, 0, 0, 3}},
        {2, 5, false, {12, 6, 0, 0, 3}},
        {5, 4, false, {100, 0, 0, 0, 16}},
        {5, 4, true, {106, 0, 0, 0, 16}},
        {5, 5, true, {53, 26, 0, 0, 15}},
        {11, 1, false, {2, 160, 0, 0, 28}},
        {14, 7, false, {1, 271, 0, 0, 14}},
        {14, 4, true, {273, 0, 0, 0, 20}},
        {14, 6, true, {1, 1, 0, 0, 14}},
        {6, 5, true, {67, 33, 0, 0, 3}},
        // The bandwidths the NR tests never send: all zero, with or without the alternative.
        {0, 4, false, {0, 0, 0, 0, 0}},
        {8, 4, true, {0, 0, 0, 0, 0}},
        {1, 7, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << int(c.bw) << " pattern " << int(c.pattern)
                                        << " alternative " << c.nrPattern);
        ExpectRb(NrRbSetting(c.bw, c.pattern, c.nrPattern), c.want);
    }
}

TEST(DpdLabRbSetting, CellsOutsideTheTablesAreNone) {
    // Each call goes one step past an end: LTE has bandwidths 0 to 9 and patterns 0 to 4, NR has
    // bandwidths 0 to 14 and patterns 0 to 7. The result must be no value, not the zeros of an
    // unused NR bandwidth.
    EXPECT_FALSE(LteRbSetting(10, 0));
    EXPECT_FALSE(LteRbSetting(0, 5));
    EXPECT_FALSE(NrRbSetting(15, 0, false));
    EXPECT_FALSE(NrRbSetting(5, 8, true));
}

TEST(DpdLabDownlink, OffsetsOfTheLabBands) {
    // Every band the list names, in its order.
    const std::pair<uint16_t, int32_t> cases[] = {
        {1, 1900}, {65, 1900}, {2, 800},   {25, 800},  {3, 950},   {9, 950},   {22, 1000},
        {4, 4000}, {10, 4000}, {66, 4000}, {5, 450},   {6, 450},   {8, 450},   {18, 450},
        {19, 450}, {26, 450},  {27, 450},  {30, 450},  {7, 1200},  {11, 480},  {21, 480},
        {74, 480}, {12, 300},  {17, 300},  {13, -310}, {20, -410}, {23, 1800}, {24, -1015},
        {28, 550}, {68, 550},  {31, 100},  {72, 100},  {70, 3050}, {71, -460}};
    // Offsets are downlink minus uplink in units of 100 kHz: 1900 for band 1 is 190 MHz, and -310
    // for band 13 puts the downlink 31 MHz below the uplink.
    for (const auto& [band, offset] : cases) {
        SCOPED_TRACE(band);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(LabDownlinkOffset100Khz(band).has_value());
        EXPECT_EQ(*LabDownlinkOffset100Khz(band), offset);
    }
    // TDD bands and the bands the lab has no offset of.
    for (uint16_t band : {38, 41, 14, 29, 32, 0}) {
        EXPECT_FALSE(LabDownlinkOffset100Khz(band)) << band;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
