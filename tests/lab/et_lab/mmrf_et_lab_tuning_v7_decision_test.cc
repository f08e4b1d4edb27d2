// The staged ET lab tuning's search-stage rules without a phone: the RF KPI judgement of a row,
// the choice of the optimum per group, the update tables of the write-backs and the storing of
// the phone's full GC answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_tuning;

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line == text)
            return true;
    }
    return false;
}

// One test case per bandwidth: sub-case 0 measures ACLR, SEM and current, sub-case 1 ACLR only,
// sub-case 2 current with the de-sense bit.
std::vector<EtLabKpiTestCase> Cases(double ulBw) {
    EtLabKpiTestCase tc;
    tc.ulBw[0] = ulBw;
    tc.subCases[0].aclrTest = tc.subCases[0].semTest = tc.subCases[0].currentTest = 1;
    tc.subCases[1].aclrTest = 1;
    tc.subCases[2].currentTest = tc.subCases[2].desenseTest = 1;
    return {tc};
}

EtLabKpiResult Row(uint32_t index, uint32_t sub, uint32_t group, uint16_t candidate,
                   uint16_t subCase, double margin, double current, bool pass = true) {
    EtLabKpiResult r;
    r.index = index;
    r.subGroupIdx = sub;
    r.groupIdx = group;
    r.candidateIdx = candidate;
    r.subCaseIdx = subCase;
    r.eutraMargin = margin;
    r.utra1Margin = margin + 1.0;
    r.utra2Margin = margin + 2.0;
    r.semMargin = margin + 0.5;
    r.current = current;
    r.pass = pass ? 1 : 0;
    return r;
}

// A phone that numbers its groups afresh in each sub-group (the ETM group is the route in
// every sub-group): each sub-group's group is decided on its own rows, filed under its own
// sub-group.
TEST(EtLabTuningV7DecisionTest, GroupsOfOneNumberInTwoSubGroupsAreDecidedApart) {
    std::vector<EtLabKpiResult> rows = {
        Row(0, 0, 1, 0, 1, 3.0, 0),
        Row(1, 0, 1, 1, 1, 1.0, 0),
        Row(2, 1, 1, 0, 1, 1.0, 0),
        Row(3, 1, 1, 1, 1, 2.0, 0),
    };
    std::vector<std::string> lines;
    const EtLabOptResults opt = DetermineResult(0, rows, Cases(10.0), true, lines);
    ASSERT_EQ(opt.size(), 2u);
    ASSERT_EQ(opt.at(0).size(), 1u);
    ASSERT_EQ(opt.at(1).size(), 1u);
    EXPECT_EQ(opt.at(0)[0].optCandidate, 0u);  // 3.0 dB against 1.0 dB
    EXPECT_EQ(opt.at(1)[0].optCandidate, 1u);  // 2.0 dB against 1.0 dB
    EXPECT_EQ(opt.at(1)[0].optResultIdxLast, 3u);
}

// A row naming a test case or a sub-case the table does not hold is decided without reading
// past the tables (the sanitiser build fails a read beyond them); the other rows keep their
// judgement.
TEST(EtLabTuningV7DecisionTest, RowsBeyondTheCaseTableAreDecidedWithoutReadingPastIt) {
    std::vector<EtLabKpiResult> rows = {Row(0, 0, 1, 0, 1, 3.0, 0), Row(1, 0, 1, 1, 1, 2.0, 0),
                                        Row(2, 0, 1, 2, 8, 2.0, 0)};
    rows[1].caseIdx = 1;  // one case only
    std::vector<std::string> lines;
    const std::vector<EtLabKpiTestCase> cases = Cases(10.0);
    const EtLabOptResults opt = DetermineResult(0, rows, cases, true, lines);
    ASSERT_EQ(opt.size(), 1u);
    EXPECT_TRUE(HasLine(lines,
                        "[O] SubGroupIdx=0x0, GroupIdx=0x1, CandidateIdx=0, optResultIdx=0, "
                        "MinWCMargin=3.000000"));
}

TEST(EtLabTuningV7DecisionTest, EtmChoosesTheLargestSmallestMarginAfterSortingTheRows) {
    // Recorded in run order (candidate by candidate, two sub-cases each), given shuffled.
    std::vector<EtLabKpiResult> rows = {
        Row(5, 0x10, 1, 2, 1, 1.5, 0), Row(0, 0x10, 1, 0, 0, 1.0, 0),
        Row(3, 0x10, 1, 1, 1, 2.5, 0), Row(2, 0x10, 1, 1, 0, 3.0, 0),
        Row(1, 0x10, 1, 0, 1, 4.0, 0), Row(4, 0x10, 1, 2, 0, 9.0, 0, false),
        Row(6, 0x10, 1, 3, 0, 2.5, 0),  // ties with candidate 1: the earlier block wins
        Row(7, 0x10, 1, 3, 1, 2.5, 0),  // ties within the block: its first row counts
    };
    std::vector<std::string> lines;
    EtLabOptResults opt = DetermineResult(0, rows, Cases(10.0), true, lines);

    ASSERT_EQ(rows[0].index, 0u);
    EXPECT_EQ(rows[6].index, 6u);
    ASSERT_EQ(opt.size(), 1u);
    const EtLabOptResult& g = opt.at(0x10).at(0);
    // Candidate 1's smallest margin is 2.5 dB (its EUTRA margin on sorted row 3); candidate 0
    // has 1.0, candidate 2 fails on its first row.
    EXPECT_EQ(g.optCandidate, 1u);
    EXPECT_EQ(g.optResultIdxLast, 3u);
    EXPECT_EQ(g.optResultIdxFirst, 3u);
    ASSERT_EQ(g.passedCandidates.size(), 3u);
    EXPECT_EQ(g.passedCandidates[0].candidateIdx, 1u);
    EXPECT_DOUBLE_EQ(g.passedCandidates[0].value, 2.5);
    EXPECT_EQ(g.passedCandidates[1].candidateIdx, 3u);
    EXPECT_EQ(g.passedCandidates[1].resultIdxLast, 6u);
    EXPECT_EQ(g.passedCandidates[2].candidateIdx, 0u);
    EXPECT_TRUE(HasLine(lines,
                        "[X] SubGroupIdx=0x10, GroupIdx=0x1, CandidateIdx=2, "
                        "optResultIdx=4, MinWCMargin=9999.000000"));
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x10, GroupIdx=0x1, CandidateIdx=1, "
                        "OptResultIdx=3, MaxMargin=2.500000"));
}

// A margin that is no number (a reading the instrument could not make) is the worst margin:
// its candidate is never the optimum, and the order of the others stays as it is.
TEST(EtLabTuningV7DecisionTest, ANanMarginIsTheWorstAndNeverChosen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<EtLabKpiResult> rows = {Row(0, 0, 1, 0, 1, nan, 0), Row(1, 0, 1, 1, 1, 1.0, 0),
                                        Row(2, 0, 1, 2, 1, 0.5, 0)};
    std::vector<std::string> lines;
    EtLabOptResults opt = DetermineResult(0, rows, Cases(10.0), true, lines);
    const EtLabOptResult& g = opt.at(0).at(0);
    EXPECT_EQ(g.optCandidate, 1u);
    ASSERT_FALSE(g.passedCandidates.empty());
    EXPECT_EQ(g.passedCandidates[0].candidateIdx, 1u);
    for (const auto& listed : g.passedCandidates) {
        EXPECT_FALSE(std::isnan(listed.value)) << listed.candidateIdx;
    }
}

TEST(EtLabTuningV7DecisionTest, EtmOnNarrowLteLeavesTheUnjudgedUtra2Out) {
    // At 3 MHz UTRA2 is not judged; a strongly negative UTRA2 margin must not hide the
    // candidate whose judged margins are all positive.
    std::vector<EtLabKpiResult> rows = {Row(0, 0, 1, 0, 1, 2.0, 0)};
    rows[0].utra2Margin = -20.0;
    std::vector<std::string> lines;
    EtLabOptResults lte = DetermineResult(0, rows, Cases(3.0), true, lines);
    EXPECT_EQ(lte.at(0)[0].optCandidate, 0u);
    EXPECT_DOUBLE_EQ(lte.at(0)[0].passedCandidates.at(0).value, 2.0);
    // NR judges UTRA2 at any bandwidth.
    EtLabOptResults nr = DetermineResult(0, rows, Cases(3.0), false, lines);
    EXPECT_EQ(nr.at(0)[0].optCandidate, kNoCandidate);
}

TEST(EtLabTuningV7DecisionTest, BiasAndGcChooseTheLowestAverageCurrent) {
    // Group 1: candidate 0 averages 300 mA, candidate 1 also 300 (tie: the first wins),
    // candidate 2 measures no current (listed with 9,999, never chosen), candidate 3 has a NaN
    // current (ranks last, no crash). Group 2 (other sub-group): its only block fails.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<EtLabKpiResult> rows = {
        Row(0, 0x20, 1, 0, 0, 1, 280),       Row(1, 0x20, 1, 0, 2, 1, 320),
        Row(2, 0x20, 1, 1, 0, 1, 300),       Row(3, 0x20, 1, 1, 2, 1, 300),
        Row(4, 0x20, 1, 2, 1, 1, 100),       Row(5, 0x20, 1, 3, 0, 1, nan),
        Row(6, 0x21, 2, 0, 2, 1, 50, false),
    };
    std::vector<std::string> lines;
    EtLabOptResults opt = DetermineResult(1, rows, Cases(10.0), true, lines);

    const EtLabOptResult& g1 = opt.at(0x20).at(0);
    EXPECT_EQ(g1.optCandidate, 0u);
    EXPECT_EQ(g1.optResultIdxFirst, 0u);
    EXPECT_EQ(g1.optResultIdxLast, 1u);
    ASSERT_EQ(g1.passedCandidates.size(), 4u);
    EXPECT_EQ(g1.passedCandidates[0].candidateIdx, 0u);
    EXPECT_EQ(g1.passedCandidates[1].candidateIdx, 1u);
    EXPECT_DOUBLE_EQ(g1.passedCandidates[2].value, kNoMargin);
    EXPECT_TRUE(HasLine(lines,
                        "[X] SubGroupIdx=0x20, GroupIdx=0x1, CandidateIdx=2, "
                        "optResultIdx=4:4, AvgCurrent=9999.000000"));
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x20, GroupIdx=0x1, CandidateIdx=0, "
                        "OptResultIdx=0:1, MinAvgCurrent=300.000000"));

    const EtLabOptResult& g2 = opt.at(0x21).at(0);
    EXPECT_EQ(g2.optCandidate, kNoCandidate);
    EXPECT_TRUE(g2.passedCandidates.empty());
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][FAIL] SubGroupIdx=0x21, GroupIdx=0x2, CandidateIdx=65535, "
                        "OptResultIdx=6:6, MinAvgCurrent=9999.000000"));
    // The de-sense bit of group 1's rows marks every later group of the stage too.
    EXPECT_EQ(g1.desenseMark, 1);
    EXPECT_EQ(g2.desenseMark, 1);
}

TEST(EtLabTuningV7DecisionTest, JudgementFollowsTheLimitPairOfTheLut) {
    EtLabKpiLimits limits;
    limits.powerTolerance[1] = 1.0;
    limits.eutraSpec[1] = -30.0;
    limits.utra1Spec[1] = -33.0;
    limits.utra2Spec[1] = -36.0;
    for (auto& spec : limits.semMarginSpec)
        spec[1] = 1.0;
    limits.evmSpec[1] = 5.0;
    limits.currentSpec[1] = 800.0;
    limits.spurSpec[1] = -40.0;
    EtLabKpiSubCase sub;
    sub.txPowerTest = sub.aclrTest = sub.semTest = sub.evmTest = sub.currentTest = sub.spurTest = 1;

    EtLabKpiResult row;
    row.expectedPower = 20.0F;
    row.txPower = 20.6;
    const double aclr[6] = {-35, -34, -40, -41, -30, -30};  // UTRA2 fails its -36 dBc
    std::copy(aclr, aclr + 6, row.aclr);
    // 3 MHz LTE: regions -13, -10, -25; region 4 not used.
    const double semL[4] = {-16, -12, -27, 0};
    const double semR[4] = {-15, -12.5, -28, 0};
    std::copy(semL, semL + 4, row.semLeft);
    std::copy(semR, semR + 4, row.semRight);
    row.evm = 4.0;
    row.current = 900.0;  // above the spec, judged only with a power supply
    row.spurLeft = -45.0;
    row.spurRight = -42.0;

    EXPECT_TRUE(JudgeTxKpis(sub, limits, 1, true, 3.0, false, row));
    EXPECT_DOUBLE_EQ(row.eutraMargin, 4.0);
    EXPECT_DOUBLE_EQ(row.utra1Margin, 7.0);
    EXPECT_DOUBLE_EQ(row.utra2Margin, -6.0);
    EXPECT_DOUBLE_EQ(row.semMargin, 1.0);  // every region: e.g. -10 - (-12) - 1
    EXPECT_DOUBLE_EQ(row.spurMargin, 2.0);
    EXPECT_EQ(row.powerPass, 1);
    EXPECT_EQ(row.currentPass, 0);
    EXPECT_EQ(row.pass, 1);

    // With a supply the current fails; at 10 MHz UTRA2 is judged and fails too, and SEM
    // SEM takes the 10 MHz region 1 limit (-18 dBm) and region 4, which both fail.
    EXPECT_FALSE(JudgeTxKpis(sub, limits, 1, true, 3.0, true, row));
    EXPECT_EQ(row.currentPass, 0);
    EXPECT_FALSE(JudgeTxKpis(sub, limits, 1, true, 10.0, false, row));
    EXPECT_EQ(row.aclrPass, 0);
    EXPECT_EQ(row.semPass, 0);
    EXPECT_EQ(row.evmPass, 1);
    // 5 MHz is no longer narrow: UTRA2 is judged.
    EXPECT_FALSE(JudgeTxKpis(sub, limits, 1, true, 5.0, false, row));
    EXPECT_EQ(row.aclrPass, 0);
    // The LUT 0 pair is all zero: tolerance 0 fails the power.
    EXPECT_FALSE(JudgeTxKpis(sub, limits, 0, true, 3.0, false, row));
    EXPECT_EQ(row.powerPass, 0);
    // A margin must be above 0: 0.5 dB passes, 0 dB fails.
    row.aclr[0] = -30.5;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.aclrPass, 1);
    row.aclr[0] = -30.0;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.aclrPass, 0);
    // So must the SEM margin (region 2: -10 - (-11) - 1 = 0) and the spur margin (-40 - -40).
    row.aclr[0] = -35.0;
    row.semLeft[1] = -11.0;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.semPass, 0);
    EXPECT_DOUBLE_EQ(row.semMargin, 0.0);
    row.semLeft[1] = -11.5;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.semPass, 1);
    row.spurRight = -40.0;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.spurPass, 0);
    EXPECT_DOUBLE_EQ(row.spurMargin, 0.0);
    row.spurRight = -40.5;
    JudgeTxKpis(sub, limits, 1, true, 3.0, false, row);
    EXPECT_EQ(row.spurPass, 1);
}

TEST(EtLabTuningV7DecisionTest, ExpectedPowerAndSemLimits) {
    EXPECT_DOUBLE_EQ(ExpectedPower(20.0, 23.0, 1.0, 0.5), 20.5);
    EXPECT_DOUBLE_EQ(ExpectedPower(23.0, 23.0, 2.0, 0.5), 21.5);
    struct Case {
        bool lte;
        double bw;
        double limits[4];
    };
    const Case cases[] = {{true, 1.4, {-10, -10, -25, -25}}, {true, 3, {-13, -10, -25, -25}},
                          {true, 5, {-15, -10, -13, -25}},   {true, 10, {-18, -10, -13, -25}},
                          {true, 15, {-20, -10, -13, -25}},  {true, 20, {-21, -10, -13, -25}},
                          {false, 40, {-13, -10, -13, -25}}, {false, 50, {-24, -10, -13, -25}}};
    for (const Case& c : cases) {
        double limits[4];
        SemLimits(c.lte, c.bw, limits);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(limits[r], c.limits[r]) << c.bw << " region " << r;
    }
}

EtLabOptResult Opt(uint32_t candidate, uint32_t group, uint32_t last = 0) {
    EtLabOptResult r;
    r.optCandidate = candidate;
    r.groupIdx = group;
    r.optResultIdxLast = r.optResultIdxFirst = last;
    return r;
}

TEST(EtLabTuningV7DecisionTest, BiasUpdateTablesCarryTheChosenCandidatesPerSubGroup) {
    EtLabOptResults opt;
    opt[0x2] = {Opt(1, 0x20), Opt(kNoCandidate, 0x21), Opt(1, 0x22)};
    opt[0x1] = {Opt(kNoCandidate, 0x10)};  // no update entry
    opt[0x3] = {Opt(0, 0x30)};
    auto etm = BuildEtmUpdateTable(opt);
    EXPECT_TRUE(etm.error.empty());
    ASSERT_EQ(etm.entries.size(), 2u);
    EXPECT_EQ(etm.entries[0].validCnt, 2);
    EXPECT_EQ(etm.entries[0].candidateIdx[1], 1);
    EXPECT_EQ(etm.entries[0].groupIdx[1], 0x22u);
    EXPECT_EQ(etm.entries[1].groupIdx[0], 0x30u);

    // PA bias holds two per entry: a third chosen candidate is refused.
    auto pa = BuildPaUpdateTable(opt);
    EXPECT_TRUE(pa.error.empty());
    opt[0x2][1].optCandidate = 0;
    EXPECT_EQ(BuildPaUpdateTable(opt).error, "valid_cnt exceeds max size(2)");
    EXPECT_TRUE(BuildEtmUpdateTable(opt).error.empty());

    EtLabOptResults none;
    none[0x5] = {Opt(kNoCandidate, 1), Opt(kNoCandidate, 2)};
    EXPECT_TRUE(BuildEtmUpdateTable(none).entries.empty());
}

// The ETM table holds 300 entries and the PA table 500. Capacity is checked before each
// sub-group, so a sub-group after a full table is refused even when it has no chosen candidate.
TEST(EtLabTuningV7DecisionTest, BiasUpdateTablesHoldTheirCapacityAndRefuseOneSubGroupMore) {
    struct Case {
        const char* table;
        uint32_t capacity;
        const char* error;
    };
    const Case cases[] = {{"ETM", 300, "etm_update_tbl[] exceeds max size(300)"},
                          {"PA", 500, "pa_update_tbl[] exceeds max size(500)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const bool etm = c.capacity == 300;
        const auto build = [etm](const EtLabOptResults& opt) {
            return etm ? BuildEtmUpdateTable(opt).error : BuildPaUpdateTable(opt).error;
        };
        const auto size = [etm](const EtLabOptResults& opt) {
            return etm ? BuildEtmUpdateTable(opt).entries.size()
                       : BuildPaUpdateTable(opt).entries.size();
        };
        EtLabOptResults full;
        for (uint32_t s = 0; s < c.capacity; ++s) {
            full[s] = {Opt(1, s)};
        }
        EXPECT_TRUE(build(full).empty()) << build(full);
        EXPECT_EQ(size(full), c.capacity);

        EtLabOptResults oneMore = full;
        oneMore[c.capacity] = {Opt(1, c.capacity)};
        EXPECT_EQ(build(oneMore), c.error);

        EtLabOptResults emptyAfterFull = full;
        emptyAfterFull[c.capacity] = {Opt(kNoCandidate, c.capacity)};
        EXPECT_EQ(build(emptyAfterFull), c.error);
    }
}

TEST(EtLabTuningV7DecisionTest, GcUpdateSendsOnlyCompleteSubGroupsWithTheAppliedCodes) {
    std::vector<EtLabKpiResult> rows(4);
    rows[1].gcCode = -4;
    rows[1].detroughCode = 288;
    rows[3].gcCode = 6;
    rows[3].detroughCode = 20;
    EtLabOptResults opt;
    opt[0x1] = {Opt(3, 0x10, 1), Opt(2, 0x11, 3)};
    opt[0x2] = {Opt(3, 0x20, 1), Opt(kNoCandidate, 0x21)};  // one group without an optimum
    opt[0x3] = {Opt(0, 0x30, 3)};
    opt[0x4] = {Opt(0, 0x40, 9)};  // no such result row

    EtLabGcUpdate update = BuildGcUpdateTable(opt, rows);
    EXPECT_TRUE(update.error.empty());
    EXPECT_FALSE(update.allChosen);
    EXPECT_EQ(update.complete, (std::vector<bool>{true, false, true, false}));
    ASSERT_EQ(update.entries.size(), 2u);
    EXPECT_EQ(update.entries[0].gcNum, 2);
    EXPECT_EQ(update.entries[0].gc[0], -4);
    EXPECT_EQ(update.entries[0].detrough[0], 288);
    EXPECT_EQ(update.entries[0].gc[1], 6);
    EXPECT_EQ(update.entries[0].groupIdx[1], 0x11u);
    EXPECT_EQ(update.entries[1].groupIdx[0], 0x30u);
    // The optimum of sub-group 4 names result row 9 of four: reported as invalid.
    EXPECT_EQ(update.invalidResultIdx, (std::vector<uint32_t>{9}));

    EtLabOptResults full;
    full[0x1] = {Opt(3, 0x10, 1)};
    EXPECT_TRUE(BuildGcUpdateTable(full, rows).allChosen);
    EXPECT_TRUE(BuildGcUpdateTable(full, rows).invalidResultIdx.empty());
}

EtLabBandInfo GcBand() {
    EtLabBandInfo band;
    band.band = 1;
    EtLabBandRouteInfo first;
    first.compRoute = 5;
    first.bwInfos.resize(1);
    first.bwInfos[0].aggBwKhz = 10000;
    first.bwInfos[0].blkNum = 1;
    first.bwInfos[0].blocks.resize(1);
    EtLabBandRouteInfo second = first;
    second.bwInfos[0].aggBwKhz = 20000;
    second.bwInfos[0].blkNum = 3;
    second.bwInfos[0].blocks.resize(3);
    for (auto& block : second.bwInfos[0].blocks) {
        for (auto& sub : block.gainComp)
            sub[0] = 7;
    }
    band.routes = {first, second};
    return band;
}

EtGcUpdateResult Answer(uint16_t band, uint16_t route, uint32_t agg, uint16_t lut, uint16_t blk) {
    EtGcUpdateResult a{};
    a.band = band;
    a.compRoute = route;
    a.aggBwKhz = agg;
    a.lutIdx = lut;
    a.blkNum = blk;
    for (int b = 0; b < 4; ++b) {
        for (int s = 0; s < 8; ++s) {
            a.gc[b][s] = static_cast<int8_t>(-3 + b);
            a.detrough[b][s] = static_cast<uint16_t>(288 + 32 * s);
        }
    }
    return a;
}

TEST(EtLabTuningV7DecisionTest, FullGcAnswerGoesToTheMatchingEntryAndLutOnly) {
    EtLabBandInfo band = GcBand();
    std::vector<std::string> lines;
    // Route 5 at 20 MHz lives in the second route; the first route with compRoute 5 lacks it.
    ASSERT_TRUE(ApplyGcAnswer(band, Answer(1, 5, 20000, 1, 3), lines));
    const EtLabBwInfo& bw = band.routes[1].bwInfos[0];
    EXPECT_EQ(bw.blocks[2].gainComp[4][1], -1);
    EXPECT_EQ(bw.blocks[0].detrough[7][1], 288 + 224);
    EXPECT_EQ(bw.blocks[0].gainComp[0][0], 7);  // LUT 0 keeps what it had
    EXPECT_EQ(band.routes[0].bwInfos[0].blocks[0].gainComp[0][1], 0);

    const std::string gc = GcIniValues(bw, 1, false);
    EXPECT_EQ(gc.substr(0, 9), "-0.18750,");
    EXPECT_EQ(std::count(gc.begin(), gc.end(), ','), 23);  // 3 blocks x 8 sub-bands
    EXPECT_EQ(gc.substr(gc.size() - 8), "-0.06250");
    EXPECT_EQ(GcIniValues(bw, 1, true).substr(0, 16), "9.00000,10.00000");
    EXPECT_EQ(GcIniValues(bw, 0, false).substr(0, 8), "0.43750,");
}

TEST(EtLabTuningV7DecisionTest, InvalidGcAnswersAreStoredNowhere) {
    struct Case {
        EtGcUpdateResult answer;
        const char* reason;
    };
    const Case cases[] = {
        {Answer(3, 5, 20000, 0, 3), "band(3) is invalid"},
        {Answer(1, 5, 20000, 2, 3), "lut_idx(2) is invalid"},
        {Answer(1, 6, 20000, 0, 3), "comp_route(6) or agg_bw_khz(20000) is invalid"},
        {Answer(1, 5, 15000, 0, 3), "comp_route(5) or agg_bw_khz(15000) is invalid"},
        {Answer(1, 5, 20000, 0, 2), "blk_num(2) is invalid"},
    };
    for (const Case& c : cases) {
        EtLabBandInfo band = GcBand();
        std::vector<std::string> lines;
        EXPECT_FALSE(ApplyGcAnswer(band, c.answer, lines)) << c.reason;
        EXPECT_TRUE(HasLine(lines, c.reason)) << c.reason;
        EXPECT_TRUE(HasLine(lines, "this result is invalid"));
        EXPECT_EQ(band.routes[1].bwInfos[0].blocks[0].gainComp[0][0], 7) << c.reason;
        EXPECT_EQ(band.routes[1].bwInfos[0].blocks[0].detrough[0][0], 0) << c.reason;
    }
}

EtLabKpiTestCase NarrowCase() {
    EtLabKpiTestCase tc;
    tc.testCaseNo = 7;
    tc.band = 1;
    tc.ulBw[0] = 3.0;
    tc.ulScs = 15;
    tc.ulFreq[0] = 18050;
    tc.dlFreq = 50;
    EtLabKpiSubCase& sub = tc.subCases[0];
    sub.power[0] = 20.0F;
    sub.rbLength[0] = 15;
    sub.modulation = 1;
    sub.txPowerTest = sub.aclrTest = sub.semTest = 1;
    return tc;
}

TEST(EtLabTuningV7DecisionTest, NarrowSingleCarrierRowShowsNaWhereNothingIsJudged) {
    EtLabKpiResult r;
    r.candidateIdx = 2;
    r.gcCode = -3;
    r.groupIdx = 0x5;
    r.subGroupIdx = 0x1;
    r.compRoute = 1;
    r.expectedPower = 20.5F;
    r.mpr = 1.0F;
    r.txPower = 20.25;
    const double aclr[6] = {-40, -39, -45, -44, 0, 0};
    std::copy(aclr, aclr + 6, r.aclr);
    r.eutraMargin = 9.0;
    r.utra1Margin = 12.0;
    const double semL[4] = {-20, -15, -30, 0};
    const double semR[4] = {-21, -16, -31, 0};
    std::copy(semL, semL + 4, r.semLeft);
    std::copy(semR, semR + 4, r.semRight);
    r.semMargin = 4.0;
    r.powerPass = r.aclrPass = 1;
    EXPECT_EQ(KpiResultRow(2, NarrowCase(), 0, r, true, false),
              "2,-0.187500,0x5,0x1,7,1,1,0, "
              "1,3.0,NA,15,NA,18050,NA, 20.000000,NA,20.500000(1.0),0,15,NA,NA,16, "
              "20.250000,"
              "-40.000000,-39.000000,-45.000000,-44.000000,NA,NA,9.000000,12.000000,NA, "
              "-20.000000,-21.000000,-15.000000,-16.000000,-30.000000,-31.000000,NA,NA,4.000000, "
              "NA,NA,NA, NA,NA,50,NA,NA,NA,NA,NA,  , ,X,NA,NA,NA,NA");
}

TEST(EtLabTuningV7DecisionTest, TwoCarrierRowShowsBothCarriersAndTheDesense) {
    EtLabKpiTestCase tc = NarrowCase();
    tc.cca = 1;
    tc.ulBw[0] = 10.0;
    tc.ulBw[1] = 5.0;
    tc.ulFreq[1] = 18150;
    tc.subCases[0].power[1] = 17.0F;
    tc.subCases[0].rbLength[1] = 25;
    tc.subCases[0].desenseTest = 1;
    EtLabKpiResult r;
    r.candidateIdx = 1;
    r.refSense[0] = -97.0;
    r.refSense[1] = -95.0;
    r.refSenseBer[0] = r.refSenseBer[1] = 0.001;
    r.desense = 2.0;
    const std::string row = KpiResultRow(0, tc, 0, r, true, false);
    EXPECT_EQ(row.substr(0, 2), "1,");
    EXPECT_NE(row.find(", 2,10.0,5.0,15,15,18050,18150, 20.000000,17.000000,"), std::string::npos);
    EXPECT_NE(row.find(",0,15,0,25,16, "), std::string::npos);
    EXPECT_NE(row.find("50,-97.000000,0.001000,-95.000000,0.001000,2.000000, "), std::string::npos);
    EXPECT_EQ(row.substr(row.size() - 1), "X");  // de-sense not passed
    const std::string optimised = KpiResultRow(0, tc, 0, r, true, true);
    EXPECT_NE(optimised.find("50,NA,NA,NA,NA,NA, "), std::string::npos);
    EXPECT_EQ(optimised.substr(optimised.size() - 2), "NA");
}

TEST(EtLabTuningV7DecisionTest, SpurWindowsBesideTheCarrier) {
    EtLabKpiCommonSettings s;
    s.spurCbwFlOffset[3][0] = -20.0004;  // MHz; truncated toward zero in kHz
    s.spurCbwFlOffset[3][1] = -10.0;
    s.spurCbwFrOffset[3][0] = 10.0;
    s.spurCbwFrOffset[3][1] = 20.0;
    s.spurFlScale[0] = 0.5;
    s.spurFlScale[1] = 1.0;
    s.spurFrScale[0] = 0.5;
    s.spurFrScale[1] = 1.0;
    EtLabKpiTestCase tc;
    tc.ulFreq[0] = 19500;  // 100 kHz
    tc.ulBw[0] = 10.0;
    EtLabSpurWindow w = SpurWindow(tc, s, true);
    EXPECT_EQ(w.flStart, 1929999u);
    EXPECT_EQ(w.flStop, 1940000u);
    EXPECT_EQ(w.frStart, 1960000u);
    EXPECT_EQ(w.frStop, 1970000u);

    tc.cca = 1;
    tc.ulBw[1] = 5.0;  // S = 15 MHz
    w = SpurWindow(tc, s, true);
    EXPECT_EQ(w.flStart, 1932500u);  // (0.5 - 1) * 15 - 5 - 5 = -17.5 MHz
    EXPECT_EQ(w.flStop, 1940000u);
    EXPECT_EQ(w.frStart, 1982500u);
    EXPECT_EQ(w.frStop, 1990000u);

    EtLabKpiTestCase nr;
    nr.ulFreq[0] = 3450000;  // kHz
    nr.ulBw[0] = 100.0;
    w = SpurWindow(nr, s, false);
    EXPECT_EQ(w.flStart, 3345000u);  // (0.5 - 1.5) * 100 - 5 = -105 MHz
    EXPECT_EQ(w.flStop, 3395000u);
    EXPECT_EQ(w.frStart, 3655000u);
    EXPECT_EQ(w.frStop, 3705000u);
}

TEST(EtLabTuningV7DecisionTest, RefSenseIsTheLastStepBeforeTheBerCrossesTheCriterion) {
    auto steps = [](std::vector<double> ber) {
        std::vector<EtLabDesenseStep> v(ber.size());
        for (size_t k = 0; k < ber.size(); ++k)
            v[k].ber[1] = ber[k];
        return v;
    };
    EXPECT_EQ(RefSenseStep(steps({0.001, 0.001, 0.5, 0.5}), 1, 0.01), 1);
    EXPECT_EQ(RefSenseStep(steps({0.01, 0.02}), 1, 0.01), 0);  // at most the criterion
    EXPECT_EQ(RefSenseStep(steps({0.001, 0.001, 0.001}), 1, 0.01), -1);
    EXPECT_EQ(RefSenseStep(steps({0.5, 0.5}), 1, 0.01), -1);
    // A report without frames ends the pass with BER 1.0 on that step.
    EXPECT_EQ(RefSenseStep(steps({0.001, 1.0, 0.0, 0.0}), 1, 0.01), 0);
    EXPECT_EQ(RefSenseStep(steps({0.001, 0.5}), 0, 0.01), -1);  // pass 0 holds nothing
}

}  // namespace
}  // namespace QUORCalibrationLibrary
