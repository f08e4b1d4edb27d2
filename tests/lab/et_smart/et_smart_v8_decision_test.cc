// The choice of a stage's optimum candidates from RF KPI results laid out by hand: the
// candidate metric of each stage, ties, failed and non-measuring sub-cases, the grouping and
// positions in the sorted list, the de-sense mark, and the band's summary lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "lab/et_smart/et_smart_v8_decision.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

using et_tuning::EtLabKpiResult;
using et_tuning::EtLabOptResults;

// Sub-case 0 measures ACLR, SEM, spur and current; 1 only ACLR; 2 nothing of those; 3 the
// current and de-sense.
std::vector<EtTestCase> Cases() {
    EtTestCase c;
    c.base.subCases.resize(kSubCases);
    SmartCharSubCase& all = c.base.subCases[0];
    all.aclrBitMap = all.semBitMap = all.spurBitMap = all.currentBitMap = 1;
    c.base.subCases[1].aclrBitMap = 1;
    c.base.subCases[3].currentBitMap = 1;
    c.base.subCases[3].desenseBitMap = 1;
    return {c};
}

EtLabKpiResult Result(uint32_t index, uint16_t candidate, uint32_t group, uint32_t subGroup,
                      uint16_t subCase, bool pass) {
    EtLabKpiResult r;
    r.index = index;
    r.candidateIdx = candidate;
    r.groupIdx = group;
    r.subGroupIdx = subGroup;
    r.subCaseIdx = subCase;
    r.pass = pass ? 1 : 0;
    r.eutraMargin = r.utra1Margin = r.utra2Margin = r.semMargin = r.spurMargin = 50.0;
    return r;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line)
            return true;
    }
    return false;
}

// A line with that start and end: the positions printed for a candidate or group without a
// result of its own are left open.
bool HasLineLike(const std::vector<std::string>& lines, const std::string& head,
                 const std::string& tail) {
    for (const std::string& l : lines) {
        if (l.size() >= head.size() + tail.size() && l.compare(0, head.size(), head) == 0 &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

// The bench's ETM truth: candidate c has a worst ACLR margin of 2.0 - 0.6 |c - 2| dB, found on
// a different ACLR side per sub-case, the SEM margin wide.
TEST(EtSmartV8DecisionTest, EtmStageChoosesTheLargestWorstMarginAndRanksTiesInCandidateOrder) {
    std::vector<EtLabKpiResult> results;
    uint32_t index = 0;
    for (uint16_t c = 4; c != 0xFFFF; --c) {  // given in reverse: the decision sorts
        const double worst = 2.0 - 0.6 * std::abs(c - 2);
        EtLabKpiResult a = Result(index++, c, 0x01000001, 0x10, 0, true);
        a.utra1Margin = worst;
        a.eutraMargin = worst + 0.3;
        EtLabKpiResult b = Result(index++, c, 0x01000001, 0x10, 1, true);
        b.utra2Margin = worst + 0.1;
        results.push_back(a);
        results.push_back(b);
    }
    std::vector<std::string> lines;
    const EtLabOptResults opt = DetermineResult(kStageEtm, 0, results, Cases(), lines);

    ASSERT_EQ(opt.size(), 1U);
    const auto& slots = opt.at(0x10);
    ASSERT_EQ(slots.size(), 1U);
    EXPECT_EQ(slots[0].optCandidate, 2U);
    EXPECT_EQ(slots[0].groupIdx, 0x01000001U);
    // Sorted by candidate then index: candidate 2's results hold positions 4 and 5, its worst
    // margin on the first.
    EXPECT_EQ(slots[0].optResultIdxFirst, 4U);
    EXPECT_EQ(slots[0].optResultIdxLast, 4U);
    ASSERT_EQ(slots[0].passedCandidates.size(), 5U);
    const uint32_t order[] = {2, 1, 3, 0, 4};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(slots[0].passedCandidates[k].candidateIdx, order[k]) << k;
    EXPECT_NEAR(slots[0].passedCandidates[1].value, 1.4, 1e-9);
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x10, GroupIdx=0x1000001, CandidateIdx=2, "
                        "OptResultIdx=4:4, MaxMargin=2.000000"));
    EXPECT_TRUE(HasLine(lines,
                        "[O] SubGroupIdx=0x10, GroupIdx=0x1000001, CandidateIdx=0, "
                        "optResultIdx=0, MinWCMargin=0.800000"));
}

// A margin of exactly 0 or below never wins; a failing result fails its candidate; a group with
// no winner keeps no candidate; a sub-case measuring no margin gives 9999.
TEST(EtSmartV8DecisionTest, EtmStageRefusesMarginsAtOrBelowZeroAndFailedResults) {
    std::vector<EtLabKpiResult> results;
    EtLabKpiResult zero = Result(0, 0, 0x5, 0x1, 1, true);
    zero.eutraMargin = 0.0;
    EtLabKpiResult negative = Result(1, 1, 0x5, 0x1, 0, true);
    negative.semMargin = -0.2;
    EtLabKpiResult failed = Result(2, 2, 0x5, 0x1, 1, false);
    failed.eutraMargin = 5.0;
    // Another group: the only candidate measures nothing the margin looks at.
    EtLabKpiResult unmeasured = Result(3, 0, 0x6, 0x1, 2, true);
    unmeasured.eutraMargin = -3.0;
    results = {zero, negative, failed, unmeasured};
    std::vector<std::string> lines;
    const EtLabOptResults opt = DetermineResult(kStageEtm, 0, results, Cases(), lines);

    const auto& slots = opt.at(0x1);
    ASSERT_EQ(slots.size(), 2U);
    EXPECT_EQ(slots[0].optCandidate, et_tuning::kNoCandidate);
    ASSERT_EQ(slots[0].passedCandidates.size(), 2U);  // the failed candidate is not ranked
    EXPECT_EQ(slots[0].passedCandidates[0].candidateIdx, 0U);
    EXPECT_TRUE(HasLineLike(lines,
                            "[OPT][FAIL] SubGroupIdx=0x1, GroupIdx=0x5, CandidateIdx=65535, ",
                            ", MaxMargin=0.000000"));
    EXPECT_TRUE(HasLineLike(lines, "[X] SubGroupIdx=0x1, GroupIdx=0x5, CandidateIdx=2, ",
                            ", MinWCMargin=9999.000000"));
    EXPECT_EQ(slots[1].optCandidate, 0U);
    EXPECT_DOUBLE_EQ(slots[1].passedCandidates[0].value, 9999.0);
}

// The bench's PA truth: candidate c draws 480 + 15 |c - 1| mA; the current counts only on
// sub-cases that measure it.
TEST(EtSmartV8DecisionTest, PaBiasStageChoosesTheLowestAverageCurrentAndTheEarlierOnATie) {
    std::vector<EtLabKpiResult> results;
    uint32_t index = 0;
    for (uint16_t c = 0; c < 3; ++c) {
        EtLabKpiResult measured = Result(index++, c, 0x02030100, 0x20, 3, true);
        measured.current = 480 + 15 * std::abs(c - 1);
        EtLabKpiResult other = Result(index++, c, 0x02030100, 0x20, 1, true);
        other.current = 10.0;  // its sub-case does not measure the current
        results.push_back(measured);
        results.push_back(other);
    }
    std::vector<std::string> lines;
    EtLabOptResults opt = DetermineResult(kStagePaBias, 0, results, Cases(), lines);
    const auto& slot = opt.at(0x20).at(0);
    EXPECT_EQ(slot.optCandidate, 1U);
    EXPECT_EQ(slot.optResultIdxFirst, 2U);
    EXPECT_EQ(slot.optResultIdxLast, 3U);
    ASSERT_EQ(slot.passedCandidates.size(), 3U);
    EXPECT_EQ(slot.passedCandidates[1].candidateIdx, 0U);  // 495 mA, before candidate 2's
    EXPECT_EQ(slot.passedCandidates[2].candidateIdx, 2U);
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x20, GroupIdx=0x2030100, CandidateIdx=1, "
                        "OptResultIdx=2:3, MinAvgCurrent=480.000000"));

    // Candidates 0 and 2 draw the same: the lower index is kept; a passing candidate with no
    // current measured is ranked last and never chosen.
    std::vector<EtLabKpiResult> tie;
    for (uint16_t c = 0; c < 3; ++c) {
        EtLabKpiResult r = Result(c, 2 - c, 0x7, 0x20, c == 1 ? 1 : 3, true);
        r.current = c == 1 ? 1.0 : 500.0;
        tie.push_back(r);
    }
    lines.clear();
    opt = DetermineResult(kStagePaBias, 0, tie, Cases(), lines);
    const auto& tied = opt.at(0x20).at(0);
    EXPECT_EQ(tied.optCandidate, 0U);
    ASSERT_EQ(tied.passedCandidates.size(), 3U);
    EXPECT_EQ(tied.passedCandidates[2].candidateIdx, 1U);
    EXPECT_DOUBLE_EQ(tied.passedCandidates[2].value, 9999.0);
    EXPECT_TRUE(HasLine(lines,
                        "[X] SubGroupIdx=0x20, GroupIdx=0x7, CandidateIdx=1, optResultIdx=1:1, "
                        "AvgCurrent=9999.000000"));
}

// The GC truth: GC g (dB) draws 520 - 12 g mA; the trials g = 1.0 + 0.5 c; the highest two
// fail their margin. By current (rule 0) the lowest passing draw wins; by the other rule the
// last passing candidate wins whatever its current.
TEST(EtSmartV8DecisionTest, GcStageFollowsItsDecisionRule) {
    auto trials = [] {
        std::vector<EtLabKpiResult> results;
        for (uint16_t c = 0; c < 6; ++c) {
            const double g = 1.0 + 0.5 * c;
            EtLabKpiResult r = Result(c, c, 0x0, 0x30, 3, g <= 2.5);
            r.gcCode = static_cast<int8_t>(g * 16);
            r.current = 520 - 12 * g;
            results.push_back(r);
        }
        return results;
    };
    std::vector<EtLabKpiResult> results = trials();
    std::vector<std::string> lines;
    EtLabOptResults opt = DetermineResult(kStageGc, 0, results, Cases(), lines);
    EXPECT_EQ(opt.at(0x30).at(0).optCandidate, 3U);  // 2.5 dB, 490 mA
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x30, GroupIdx=0x0, CandidateIdx=3, "
                        "OptResultIdx=3:3, MinAvgCurrent=490.000000"));

    // Of candidates 0 to 3 only 1 and 3 pass: 3 is chosen though 1 has the higher GC here.
    results = trials();
    results.resize(4);
    for (uint16_t c = 0; c < 4; ++c)
        results[c].pass = c % 2;
    results[1].gcCode = 60;
    results[3].gcCode = 20;
    results[3].current = 900.0;
    lines.clear();
    opt = DetermineResult(kStageGc, 1, results, Cases(), lines);
    const auto& slot = opt.at(0x30).at(0);
    EXPECT_EQ(slot.optCandidate, 3U);
    ASSERT_EQ(slot.passedCandidates.size(), 2U);
    EXPECT_EQ(slot.passedCandidates[0].candidateIdx, 1U);  // ranked by GC, highest first
    EXPECT_DOUBLE_EQ(slot.passedCandidates[0].value, 3.75);
    EXPECT_TRUE(HasLine(lines,
                        "[OPT][PASS] SubGroupIdx=0x30, GroupIdx=0x0, CandidateIdx=3, "
                        "OptResultIdx=3:3, AvgCurrent=900.000000, GC=1.250000"));
    EXPECT_TRUE(HasLine(lines,
                        "[X] SubGroupIdx=0x30, GroupIdx=0x0, CandidateIdx=2, optResultIdx=2:2, "
                        "AvgCurrent=9999.000000, GC=2.000000"));
}

// Groups are stretches of one GroupIdx within one SubGroupIdx; the slots go to their
// sub-group in the order decided; a de-sense sub-case marks its slot and every later one,
// but not when it is examined only after its candidate failed.
TEST(EtSmartV8DecisionTest, GroupsSlotsAndTheDesenseMark) {
    std::vector<EtLabKpiResult> results;
    // Sub-group 1, group 9: candidate 0 fails before its de-sense result.
    EtLabKpiResult fail = Result(0, 0, 9, 1, 0, false);
    EtLabKpiResult late = Result(1, 0, 9, 1, 3, true);
    late.current = 100.0;
    // Sub-group 1, group 4, and sub-group 2 with the same group number 4.
    EtLabKpiResult g4 = Result(2, 0, 4, 1, 1, true);
    EtLabKpiResult marking = Result(3, 0, 4, 2, 3, true);
    marking.current = 300.0;
    EtLabKpiResult after = Result(4, 1, 8, 2, 1, true);
    results = {after, late, marking, fail, g4};

    std::vector<std::string> lines;
    const EtLabOptResults opt = DetermineResult(kStageEtm, 0, results, Cases(), lines);
    ASSERT_EQ(opt.size(), 2U);
    const auto& first = opt.at(1);
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[0].groupIdx, 4U);
    EXPECT_EQ(first[0].desenseMark, 0);
    EXPECT_EQ(first[1].groupIdx, 9U);
    EXPECT_EQ(first[1].optCandidate, et_tuning::kNoCandidate);
    EXPECT_EQ(first[1].desenseMark, 0);  // its de-sense result came after the failure
    const auto& second = opt.at(2);
    ASSERT_EQ(second.size(), 2U);
    EXPECT_EQ(second[0].groupIdx, 4U);
    EXPECT_EQ(second[0].desenseMark, 1);
    EXPECT_EQ(second[0].optResultIdxFirst, 3U);
    EXPECT_EQ(second[1].groupIdx, 8U);
    EXPECT_EQ(second[1].desenseMark, 1);
    EXPECT_EQ(second[1].optCandidate, 1U);
    EXPECT_EQ(second[1].optResultIdxLast, 4U);

    std::vector<EtLabKpiResult> none;
    lines.clear();
    EXPECT_TRUE(DetermineResult(kStageGc, 0, none, Cases(), lines).empty());
    EXPECT_TRUE(lines.empty());
}

// Two GC repetitions of three measurements: each averaged record is the mean of records i and
// i + 3, judged again with its blank's LUT limits and its sub-case's switches.
TEST(EtSmartV8DecisionTest, GcRepetitionsAreAveragedAndJudgedAgain) {
    std::vector<EtTestCase> cases = Cases();
    SmartCharSubCase& power = cases[0].base.subCases[4];
    power.txPowerBitMap = power.currentBitMap = 1;
    GcAverageJudgement judgement;
    judgement.cases = &cases;
    judgement.blankLut = {0, 2};
    judgement.spec.current = {500.0, 0.0, 530.0};
    judgement.spec.powerTolerance = {1.0, 0.0, 0.5};
    judgement.hasSupply = true;
    judgement.desenseOptimize = true;  // sub-case 3's de-sense is tested apart, not judged here

    std::vector<EtLabKpiResult> results;
    const double currents[2][3] = {{490.0, 505.0, 520.0}, {506.0, 495.0, 536.0}};
    const double powers[2][3] = {{20.0, 20.2, 20.9}, {20.0, 20.2, 19.7}};
    for (int k = 0; k < 2; ++k) {
        for (uint16_t i = 0; i < 3; ++i) {
            // Measurement 2 is on the blank of LUT 2 and measures power and current.
            EtLabKpiResult r = Result(k * 3 + i, i, 0, 0x40, i == 2 ? 4 : 3, true);
            r.blankIdx = i == 2 ? 1 : 0;
            r.expectedPower = 20.0F;
            r.current = currents[k][i];
            r.txPower = powers[k][i];
            r.aclr[3] = -40.0 - k;
            r.evmPass = k == 0 ? 0 : 1;  // EVM is not judged: the first repetition's flag stays
            results.push_back(r);
        }
    }
    results.push_back(Result(6, 0, 0, 0x40, 3, true));  // a seventh record is dropped

    std::vector<EtLabKpiResult> averaged = AverageGcResults(results, 2, judgement);
    ASSERT_EQ(averaged.size(), 3U);
    EXPECT_DOUBLE_EQ(averaged[0].current, 498.0);
    EXPECT_EQ(averaged[0].pass, 1);  // 498 < 500 though the second repetition drew 506
    EXPECT_DOUBLE_EQ(averaged[1].current, 500.0);
    EXPECT_EQ(averaged[1].pass, 0);  // 500 is not below 500
    EXPECT_EQ(averaged[1].currentPass, 0);
    EXPECT_DOUBLE_EQ(averaged[2].current, 528.0);  // below LUT 2's 530
    EXPECT_NEAR(averaged[2].txPower, 20.3, 1e-9);  // within LUT 2's 0.5 dB
    EXPECT_EQ(averaged[2].pass, 1);
    EXPECT_EQ(averaged[2].powerPass, 1);
    EXPECT_DOUBLE_EQ(averaged[0].aclr[3], -40.5);
    EXPECT_EQ(averaged[0].evmPass, 0);
    EXPECT_EQ(averaged[0].index, 0U);

    // The GC decision rule passes the current check whatever was drawn.
    judgement.gcDecisionRule = 1;
    averaged = AverageGcResults(results, 2, judgement);
    EXPECT_EQ(averaged[1].pass, 1);

    // Without the de-sense optimisation the averaged TxD is judged: (1.5 + 4.5) / 2 is not
    // below a 3 dB spec, though the first repetition alone was.
    judgement.desenseOptimize = false;
    judgement.spec.desense = {3.0, 3.0, 3.0};
    results[0].desense = 1.5;
    results[3].desense = 4.5;
    averaged = AverageGcResults(results, 2, judgement);
    EXPECT_EQ(averaged[0].desensePass, 0);
    EXPECT_EQ(averaged[0].pass, 0);
    EXPECT_EQ(averaged[1].desensePass, 1);

    // No repetitions: the list stays as it is.
    EXPECT_EQ(AverageGcResults(results, 0, judgement).size(), results.size());
}

// Each averaged KPI is judged against its limit with a strict comparison: ACLR needs all three
// averaged margins above 0, SEM and spur their averaged margins above 0, EVM an average below
// the EVM limit, the power an average within the tolerance.
// Every SEM value is the mean of its repetitions.
TEST(EtSmartV8DecisionTest, AveragedKpisAtTheirLimitsFail) {
    struct Case {
        const char* name;
        double first, second;  // the two repetitions' value of the KPI judged
        bool pass;
    };
    const Case aclr[] = {{"margins averaging 0", -0.5, 0.5, false},
                         {"margins averaging 0.25", 0.0, 0.5, true}};
    const Case evm[] = {{"EVM averaging its limit", 2.5, 3.5, false},
                        {"EVM averaging below", 2.5, 3.4, true}};
    // Each ACLR margin on its own at 0, the other two above.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        std::vector<EtTestCase> cases = Cases();
        GcAverageJudgement judgement;
        judgement.cases = &cases;
        judgement.blankLut = {0};
        std::vector<EtLabKpiResult> results;
        for (int r = 0; r < 2; ++r) {
            EtLabKpiResult one = Result(static_cast<uint32_t>(r), 0, 0, 0x40, 1, true);
            double* margins[3] = {&one.eutraMargin, &one.utra1Margin, &one.utra2Margin};
            for (int m = 0; m < 3; ++m) {
                *margins[m] = m == which ? (r == 0 ? -1.0 : 1.0) : 1.0;
            }
            results.push_back(one);
        }
        const std::vector<EtLabKpiResult> averaged = AverageGcResults(results, 2, judgement);
        ASSERT_EQ(averaged.size(), 1u);
        EXPECT_EQ(averaged[0].aclrPass, 0);
        EXPECT_EQ(averaged[0].pass, 0);
    }
    // The power: an average off its check power by exactly the tolerance fails, a blank the
    // LUT list does not name is judged without reading past it.
    for (const double second : {21.0, 20.9}) {
        SCOPED_TRACE(second);
        std::vector<EtTestCase> cases = Cases();
        cases[0].base.subCases[2].txPowerBitMap = 1;
        GcAverageJudgement judgement;
        judgement.cases = &cases;
        judgement.blankLut = {0};
        judgement.spec.powerTolerance = {0.5, 0.5, 0.5};
        std::vector<EtLabKpiResult> results;
        for (int r = 0; r < 2; ++r) {
            EtLabKpiResult one = Result(static_cast<uint32_t>(r), 0, 0, 0x40, 2, true);
            one.blankIdx = 1;
            one.expectedPower = 20.0F;
            one.txPower = r == 0 ? 20.0 : second;
            results.push_back(one);
        }
        const std::vector<EtLabKpiResult> averaged = AverageGcResults(results, 2, judgement);
        ASSERT_EQ(averaged.size(), 1u);
        EXPECT_EQ(averaged[0].powerPass, second < 21.0 ? 1 : 0);
    }
    for (int kpi = 0; kpi < 4; ++kpi) {
        for (int c = 0; c < 2; ++c) {
            const Case& k = kpi == 2 ? evm[c] : aclr[c];
            SCOPED_TRACE(std::string(kpi == 0   ? "ACLR "
                                     : kpi == 1 ? "SEM "
                                     : kpi == 3 ? "spur "
                                                : "") +
                         k.name);
            std::vector<EtTestCase> cases = Cases();
            SmartCharSubCase& sub = cases[0].base.subCases[2];
            sub.aclrBitMap = kpi == 0 ? 1 : 0;
            sub.semBitMap = kpi == 1 ? 1 : 0;
            sub.evmBitMap = kpi == 2 ? 1 : 0;
            sub.spurBitMap = kpi == 3 ? 1 : 0;
            GcAverageJudgement judgement;
            judgement.cases = &cases;
            judgement.blankLut = {0};
            judgement.spec.evm = {3.0, 3.0, 3.0};
            std::vector<EtLabKpiResult> results;
            for (int r = 0; r < 2; ++r) {
                EtLabKpiResult one = Result(static_cast<uint32_t>(r), 0, 0, 0x40, 2, true);
                const double v = r == 0 ? k.first : k.second;
                if (kpi == 0) {
                    one.eutraMargin = one.utra1Margin = one.utra2Margin = v;
                } else if (kpi == 1) {
                    one.semMargin = v;
                } else if (kpi == 3) {
                    one.spurMargin = v;
                } else {
                    one.evm = v;
                }
                for (int j = 0; j < 4; ++j) {
                    one.semLeft[j] = -30.0 - j - 2.0 * r;
                    one.semRight[j] = -40.0 - j - 2.0 * r;
                }
                results.push_back(one);
            }
            const std::vector<EtLabKpiResult> averaged = AverageGcResults(results, 2, judgement);
            ASSERT_EQ(averaged.size(), 1u);
            EXPECT_EQ(averaged[0].pass, k.pass ? 1 : 0);
            const uint8_t flag = kpi == 0   ? averaged[0].aclrPass
                                 : kpi == 1 ? averaged[0].semPass
                                 : kpi == 3 ? averaged[0].spurPass
                                            : averaged[0].evmPass;
            EXPECT_EQ(flag, k.pass ? 1 : 0);
            for (int j = 0; j < 4; ++j) {
                EXPECT_DOUBLE_EQ(averaged[0].semLeft[j], -31.0 - j) << j;
                EXPECT_DOUBLE_EQ(averaged[0].semRight[j], -41.0 - j) << j;
            }
        }
    }
}

// Two routes whose segments hold 5/2 and 3/4 ETM/PA candidates, and one with none.
TEST(EtSmartV8DecisionTest, StageCandidateCountIsTheMostOverTheBandsSegments) {
    EtBandEntry band;
    band.routes.resize(2);
    band.routes[0].bws.resize(2);
    band.routes[0].bws[0].etmCandidates = 5;
    band.routes[0].bws[0].paCandidates = 2;
    band.routes[1].bws.resize(1);
    band.routes[1].bws[0].etmCandidates = 3;
    band.routes[1].bws[0].paCandidates = 4;
    const uint32_t expected[] = {5, 4, 6, 0, 0, 0};
    for (uint32_t stage = 0; stage < 6; ++stage)
        EXPECT_EQ(StageCandidateCount(band, stage, 6), expected[stage]) << stage;
    EXPECT_EQ(StageCandidateCount(EtBandEntry{}, kStageEtm, 6), 0U);
}

EtLabOptResults Slots(uint32_t subGroups, uint32_t slotsEach, uint32_t skipped = 0xFFFFFFFF) {
    EtLabOptResults opt;
    for (uint32_t g = 0; g < subGroups; ++g) {
        for (uint32_t s = 0; s < slotsEach; ++s) {
            et_tuning::EtLabOptResult slot;
            slot.groupIdx = (g << 24) | s;
            slot.optCandidate = s == skipped ? et_tuning::kNoCandidate : s + 1;
            opt[0x100 + g].push_back(slot);
        }
    }
    return opt;
}

// The write-back rows: one per sub-group with a chosen candidate, its candidates in slot
// order; the row and table limits of both stages (ETM 16 gears, 300 rows; PA bias 3 LUTs,
// 500 rows).
TEST(EtSmartV8DecisionTest, UpdateTablesHoldTheChosenCandidatesWithinTheirLimits) {
    EtLabOptResults opt = Slots(2, 3, 1);
    opt[0x900].push_back(et_tuning::EtLabOptResult{});  // a sub-group without a candidate
    auto pa = BuildPaBiasUpdateTable(opt);
    EXPECT_TRUE(pa.error.empty());
    ASSERT_EQ(pa.entries.size(), 2U);
    EXPECT_EQ(pa.entries[1].validCnt, 2);
    EXPECT_EQ(pa.entries[1].candidateIdx[0], 1);
    EXPECT_EQ(pa.entries[1].candidateIdx[1], 3);
    EXPECT_EQ(pa.entries[1].groupIdx[1], 0x01000002U);

    EXPECT_EQ(BuildPaBiasUpdateTable(Slots(1, 3)).entries.at(0).validCnt, 3);
    EXPECT_EQ(BuildPaBiasUpdateTable(Slots(1, 4)).error, "valid_cnt exceeds max size(3)");
    EXPECT_EQ(BuildPaBiasUpdateTable(Slots(500, 1)).entries.size(), 500U);
    EXPECT_EQ(BuildPaBiasUpdateTable(Slots(501, 1)).error, "pa_update_tbl[] exceeds max size(500)");

    EXPECT_EQ(et_tuning::BuildEtmUpdateTable(Slots(1, 16)).entries.at(0).validCnt, 16);
    EXPECT_EQ(et_tuning::BuildEtmUpdateTable(Slots(1, 17)).error, "valid_cnt exceeds max size(16)");
    EXPECT_EQ(et_tuning::BuildEtmUpdateTable(Slots(301, 1)).error,
              "etm_update_tbl[] exceeds max size(300)");
    EXPECT_TRUE(BuildPaBiasUpdateTable(Slots(2, 1, 0)).entries.empty());
}

// GC rows carry the codes of each slot's chosen result; a sub-group with a slot lacking a
// candidate or a result is not sent; 8 sub-band slots to a row, 250 rows.
TEST(EtSmartV8DecisionTest, GcUpdateRowsCarryTheChosenResultsCodes) {
    std::vector<EtLabKpiResult> results(3);
    results[1].gcCode = 32;  // 2.0 dB
    results[1].detroughCode = 48;
    results[2].gcCode = -8;
    EtLabOptResults opt = Slots(3, 2);
    opt[0x100][0].optResultIdxLast = 1;
    opt[0x100][1].optResultIdxLast = 2;
    opt[0x101][1].optCandidate = et_tuning::kNoCandidate;
    opt[0x102][0].optResultIdxLast = 7;  // no such result

    auto update = BuildGcUpdate(opt, results);
    EXPECT_TRUE(update.error.empty());
    ASSERT_EQ(update.entries.size(), 1U);
    EXPECT_EQ(update.entries[0].gcNum, 2);
    EXPECT_EQ(update.entries[0].gc[0], 32);
    EXPECT_EQ(update.entries[0].detrough[0], 48);
    EXPECT_EQ(update.entries[0].gc[1], -8);
    EXPECT_EQ(update.entries[0].groupIdx[1], 1U);
    EXPECT_EQ(update.complete, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(update.allChosen);

    EXPECT_EQ(BuildGcUpdate(Slots(1, 8), results).entries.at(0).gcNum, 8);
    EXPECT_TRUE(BuildGcUpdate(Slots(1, 8), results).allChosen);
    EXPECT_EQ(BuildGcUpdate(Slots(1, 9), results).error, "valid_cnt exceeds max size(8)");
    EXPECT_EQ(BuildGcUpdate(Slots(251, 1), results).error, "gc_update_tbl[] exceeds max size(250)");
}

TEST(EtSmartV8DecisionTest, BandSummaryHasOneLinePerStageThatRan) {
    struct Row {
        std::array<uint8_t, 4> results;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {{kStagePassed, kStageNotRun, kStageNotRun, kStageNotRun}, {"band_1 pre GC optimal, PASS"}},
        {{kStageNotRun, kStageFailed, kStageNotRun, kStageNotRun},
         {"band_1 ETM bias optimal, FAIL"}},
        {{kStageFailed, kStagePassed, kStagePassed, kStageFailed},
         {"band_1 pre GC optimal, FAIL", "band_1 ETM bias optimal, PASS",
          "band_1 PA bias optimal, PASS", "band_1 GC optimal, FAIL"}},
        {{kStageNotRun, kStageNotRun, kStageNotRun, kStageNotRun}, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BandOptResultLines(1, row.results), row.lines);
}

}  // namespace
}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
