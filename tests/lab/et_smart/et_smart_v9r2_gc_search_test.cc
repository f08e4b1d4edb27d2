// The GC search state of the V9r2 ET smart characterisation, driven round by round as the
// item's CID-set search drives it: every searching cell's next value goes to the phone, its
// open candidates are judged, then the cells move. The judge is the bench's ET model: a
// candidate passes while the GC under test is at most the phone's g* of 1.75 dB.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "lab/et_smart/et_smart_v9r2_gc_search.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {
namespace {

constexpr double kGStar = 1.75;

struct Judgement {
    bool pass;
    bool marginal;
};

// The GC values tested per round of cell (s, l), and the round count.
struct Search {
    std::vector<double> tested;
    std::vector<int> codes;
    int rounds = 0;
};

Search Drive(bool factory, GcSearchTable* table, size_t s, size_t l,
             const std::function<Judgement(double)>& judge) {
    Search search;
    for (int round = 0; round <= 100; ++round) {
        StartGcRound(table);
        search.rounds = round + 1;
        GcSearchInfo& cell = (*table)[s][l];
        if (cell.state == 1) {
            search.tested.push_back(cell.gcNow);
            search.codes.push_back(GcCodeOf(cell.gcNow));
            for (GcSearchCandidate& candidate : cell.candidates) {
                if (candidate.result == kGcPass || candidate.result == kGcMarginalPass) {
                    continue;
                }
                const Judgement j = judge(cell.gcNow);
                candidate.result = !j.pass ? kGcFail : j.marginal ? kGcMarginalPass : kGcPass;
                if (factory && !j.pass) {
                    break;
                }
            }
        }
        if (UpdateGcSearch(factory, table)) {
            break;
        }
    }
    return search;
}

Judgement ModelJudge(double g) {
    return {g <= kGStar + 1e-9, false};
}

std::array<std::array<double, kGcLuts>, kGcSubBands> Stored(double value) {
    std::array<std::array<double, kGcLuts>, kGcSubBands> stored{};
    for (auto& row : stored) {
        row.fill(value);
    }
    return stored;
}

// Two power steps of two test cases in cell (sub-band 2, LUT 1), the database's group.
const std::vector<GcCandidatePlace> kPlaces = {{2, 1, 0, 0}, {2, 1, 1, 2}};

// The state table: the method and round, a rule of 95 "=", per LUT its sub-band heading, "lut"
// and its index, and eleven rows of the eight sub-bands right-aligned in 11 characters
// (doubles with 3 decimals) with their labels six blanks on; the rule again at the end.
TEST(EtSmartV9r2GcSearch, TheStateTableShowsEveryCellByLut) {
    GcSearchTable table{};
    GcSearchInfo& cell = table[2][1];
    cell.result = 2;
    cell.state = 1;
    cell.gcInit = 1.5;
    cell.gcDelta = -0.25;
    cell.gcMin = -2.0;
    cell.gcMax = 3.0;
    cell.gcNow = 1.25;
    cell.gcNext = 1.0;
    cell.gcBest = 1.125;
    cell.gcOptimalOffset = 3;
    cell.candidates.resize(4);
    const std::vector<std::string> lines = GcSearchTableLines(table, "Search::Print", -1);
    ASSERT_EQ(lines.size(), 2u + 6u * 13u + 1u);
    EXPECT_EQ(lines[0], "Search::Print(), round = -1");
    EXPECT_EQ(lines[1], std::string(95, '='));
    EXPECT_EQ(lines.back(), std::string(95, '='));
    const size_t lut1 = 2 + 13;
    EXPECT_EQ(lines[lut1],
              "-------sub0-------sub1-------sub2-------sub3-------sub4-------sub5-------sub6"
              "-------sub7-----");
    EXPECT_EQ(lines[lut1 + 1], "lut1");
    const auto row = [](const std::string& third, bool real, const char* label) {
        const std::string zero = real ? "      0.000" : "          0";
        std::string text = zero + zero + third;
        for (int s = 3; s < 8; ++s) {
            text += zero;
        }
        return text + "      " + label;
    };
    EXPECT_EQ(lines[lut1 + 2],
              row("          2", false, "[result] (1 = Fail, 2 = Pass, 3 = Marginal pass)"));
    EXPECT_EQ(lines[lut1 + 3], row("          1", false, "[state] (0 = End, 1 = Test)"));
    EXPECT_EQ(lines[lut1 + 4], row("      1.500", true, "[gcInit]"));
    EXPECT_EQ(lines[lut1 + 5], row("     -0.250", true, "[gcDelta]"));
    EXPECT_EQ(lines[lut1 + 6], row("     -2.000", true, "[gcMin]"));
    EXPECT_EQ(lines[lut1 + 7], row("      3.000", true, "[gcMax]"));
    EXPECT_EQ(lines[lut1 + 8], row("      1.250", true, "[gcNow]"));
    EXPECT_EQ(lines[lut1 + 9], row("      1.000", true, "[gcNext]"));
    EXPECT_EQ(lines[lut1 + 10], row("      1.125", true, "[gcBest]"));
    EXPECT_EQ(lines[lut1 + 11], row("          3", false, "[gcOptimalOffset]"));
    EXPECT_EQ(lines[lut1 + 12], row("          4", false, "[testcaseNum]"));
    EXPECT_EQ(lines[2 + 1], "lut0");
    EXPECT_EQ(lines[2 + 4], row("      0.000", true, "[gcInit]"));
}

TEST(EtSmartV9r2GcSearch, SweepEndsOnTheHighestPassingValue) {
    GcSearchTable table;
    ResetGcSearch(Stored(1.0), &table);
    GcSweepSettings sweep;
    sweep.trialNumber = 4;
    sweep.initial[1] = 0.5;
    sweep.delta[1] = 0.5;
    ASSERT_TRUE(InitGcSearch(kPlaces, false, {}, sweep, &table).empty());
    EXPECT_EQ(table[2][1].candidates.size(), 2u);
    const Search search = Drive(false, &table, 2, 1, ModelJudge);
    EXPECT_EQ(search.tested, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
    EXPECT_EQ(search.codes, (std::vector<int>{8, 16, 24, 32, 40}));
    EXPECT_EQ(search.rounds, 5);
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcPass));
    EXPECT_DOUBLE_EQ(table[2][1].gcBest, 1.5);
    EXPECT_EQ(table[2][1].state, 0u);
    // Cells without a candidate were never searched and keep the phone's value.
    EXPECT_EQ(table[0][0].state, 0u);
    EXPECT_DOUBLE_EQ(table[0][0].gcNext, 1.0);
}

TEST(EtSmartV9r2GcSearch, SweepEdgeCases) {
    GcSweepSettings one;
    one.trialNumber = 1;
    one.initial[1] = 0.5;
    one.delta[1] = 0.5;
    GcSearchTable table;
    ResetGcSearch(Stored(1.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, false, {}, one, &table).empty());
    // Trial 1: gcMin, then gcMin + delta, and no more.
    EXPECT_EQ(Drive(false, &table, 2, 1, ModelJudge).tested, (std::vector<double>{0.5, 1.0}));
    // Every value failing: result 1, no best.
    ResetGcSearch(Stored(1.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, false, {}, one, &table).empty());
    Drive(false, &table, 2, 1, [](double) { return Judgement{false, false}; });
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcFail));
    EXPECT_FALSE(table[2][1].bestFound);
    // A cell that passes only at 0.0 dB has found a GC.
    GcSweepSettings zero = one;
    zero.initial[1] = 0.0;
    ResetGcSearch(Stored(1.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, false, {}, zero, &table).empty());
    Drive(false, &table, 2, 1, [](double g) { return Judgement{g <= 0.0, false}; });
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcPass));
    EXPECT_DOUBLE_EQ(table[2][1].gcBest, 0.0);
    // No enabled power step: finished after one round, every cell at its stored value.
    ResetGcSearch(Stored(0.75), &table);
    ASSERT_TRUE(InitGcSearch({}, false, {}, one, &table).empty());
    EXPECT_EQ(Drive(false, &table, 2, 1, ModelJudge).rounds, 1);
    EXPECT_DOUBLE_EQ(table[2][1].gcNext, 0.75);
}

// A place past the 8 sub-bands or the 6 LUTs opens no cell (and writes nowhere: the table is
// allocated alone, so a write past its end is caught).
TEST(EtSmartV9r2GcSearch, PlacesOutsideTheTableOpenNoCell) {
    auto table = std::make_unique<GcSearchTable>();
    ResetGcSearch(Stored(1.0), table.get());
    GcSweepSettings one;
    one.trialNumber = 1;
    const std::vector<GcCandidatePlace> places = {{8, 0, 0, 0}, {0, 6, 0, 1}, {7, 5, 1, 0}};
    ASSERT_TRUE(InitGcSearch(places, false, {}, one, table.get()).empty());
    for (size_t s = 0; s < 8; ++s) {
        for (size_t l = 0; l < 6; ++l) {
            const bool open = s == 7 && l == 5;
            EXPECT_EQ((*table)[s][l].state, open ? 1u : 0u) << s << " " << l;
            EXPECT_EQ((*table)[s][l].candidates.size(), open ? 1u : 0u) << s << " " << l;
        }
    }
}

FactoryTuningCfg Factory(int32_t initialOffset, int32_t optimalOffset) {
    FactoryTuningCfg cfg;
    cfg.gcStepSpec = 0.25;
    cfg.gcMinSpec = 0.0;
    cfg.gcMaxSpec = 3.0;
    cfg.gcDefaultOffsetSpec = initialOffset;
    cfg.gcOptimalOffsetSpec = optimalOffset;
    return cfg;
}

TEST(EtSmartV9r2GcSearch, FactoryFormStepsUpThenBackToTheBestPass) {
    GcSearchTable table;
    ResetGcSearch(Stored(1.0), &table);  // the phone's stored code 16
    ASSERT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 2), {}, &table).empty());
    const Search search = Drive(true, &table, 2, 1, ModelJudge);
    // The first pass jumps two steps, later passes one; the failure at 2.0 steps down to 1.75,
    // which passed already.
    EXPECT_EQ(search.tested, (std::vector<double>{1.0, 1.5, 1.75, 2.0}));
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcPass));
    EXPECT_DOUBLE_EQ(table[2][1].gcBest, 1.75);
    for (const GcSearchCandidate& candidate : table[2][1].candidates) {
        EXPECT_EQ(candidate.result, static_cast<uint32_t>(kGcPass));
    }
    // A marginal pass ends the cell at once.
    ResetGcSearch(Stored(1.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 2), {}, &table).empty());
    const Search marginal = Drive(true, &table, 2, 1, [](double) { return Judgement{true, true}; });
    EXPECT_EQ(marginal.tested, (std::vector<double>{1.0}));
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcMarginalPass));
    EXPECT_DOUBLE_EQ(table[2][1].gcNext, 1.0);
}

TEST(EtSmartV9r2GcSearch, FactoryFormStepsDownNoFurtherThanItsLimit) {
    GcSearchTable table;
    // From 0.5 dB down: 0.5, 0.25, 0.0 fail; the next would be below gcMin.
    ResetGcSearch(Stored(0.5), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 0), {}, &table).empty());
    const Search down = Drive(true, &table, 2, 1, [](double) { return Judgement{false, false}; });
    EXPECT_EQ(down.tested, (std::vector<double>{0.5, 0.25, 0.0}));
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcFail));
    EXPECT_EQ(table[2][1].state, 0u);
    // A cell that never passed is never reported as passed when it steps down to 0 dB.
    EXPECT_FALSE(table[2][1].bestFound);
    // Passing after stepping down ends the cell with that value.
    ResetGcSearch(Stored(1.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 0), {}, &table).empty());
    const Search back = Drive(true, &table, 2, 1, [](double g) {
        return Judgement{g <= 0.5, false};
    });
    EXPECT_EQ(back.tested, (std::vector<double>{1.0, 0.75, 0.5}));
    EXPECT_EQ(table[2][1].result, static_cast<uint32_t>(kGcPass));
    EXPECT_DOUBLE_EQ(table[2][1].gcBest, 0.5);
    // An optimal offset of three jumps three steps once.
    ResetGcSearch(Stored(0.0), &table);
    ASSERT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 3), {}, &table).empty());
    EXPECT_EQ(Drive(true, &table, 2, 1, ModelJudge).tested,
              (std::vector<double>{0.0, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}));
}

TEST(EtSmartV9r2GcSearch, FactoryStartOutsideTheLimitsIsRefused) {
    struct Case {
        double stored;
        int32_t initialOffset;
        const char* part;
    };
    const Case cases[] = {
        {-0.25, 0, "The device GC value(-0.250000) is not greater than GC lower limit"},
        {0.25, -2, "First round GC value(-0.250000) is not greater than GC lower limit"},
        {3.25, 0, "The device GC value(3.250000) is not lower than GC upper limit"},
        {2.75, 2, "First round GC value(3.250000) is not lower than GC upper limit"},
    };
    for (const Case& c : cases) {
        GcSearchTable table;
        ResetGcSearch(Stored(c.stored), &table);
        const std::string refusal =
            InitGcSearch(kPlaces, true, Factory(c.initialOffset, 0), {}, &table);
        EXPECT_NE(refusal.find(c.part), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("[subband_idx = 2, lut_idx = 1]"), std::string::npos);
    }
    // The limits themselves are accepted.
    for (double stored : {0.0, 3.0}) {
        GcSearchTable table;
        ResetGcSearch(Stored(stored), &table);
        EXPECT_TRUE(InitGcSearch(kPlaces, true, Factory(0, 0), {}, &table).empty()) << stored;
    }
}

TEST(EtSmartV9r2GcSearch, GcCodesRoundHalfAwayFromZero) {
    EXPECT_EQ(GcCodeOf(1.5), 24);
    EXPECT_EQ(GcCodeOf(0.03125), 1);    // half a code up
    EXPECT_EQ(GcCodeOf(-0.03125), -1);  // and down
    EXPECT_EQ(GcCodeOf(-0.3125), -5);
    std::vector<uint8_t> record(1884);
    record[1000 + 6 * 2 + 1] = static_cast<uint8_t>(-5);
    EXPECT_DOUBLE_EQ(StoredGcDb(record, 2, 1), -0.3125);
}

}  // namespace
}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
