// The stage decision without the bench: groups of RF KPI results as a search keeps them, with
// currents and pass flags stated here, and the optimum each rule picks from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_decision.h"
#include "lab/dpd_smart/dpd_search_map.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

DpdRfKpiResult Result(uint16_t candidate, double currentMa, uint8_t vpa = 10, uint8_t step = 0) {
    DpdRfKpiResult r;
    r.groupIdx = 0x01020003;
    r.subGroupIdx = 3;
    r.candidate = candidate;
    r.current = currentMa;
    r.vpa = vpa;
    r.subCaseIdx = step;
    r.isPass = r.pwrPass = r.currentPass = 1;
    return r;
}

DpdGroupResults Group(std::vector<DpdRfKpiResult> results) {
    DpdGroupResults g;
    g.groupIdx = 0x01020003;
    g.subGroupIdx = 3;
    g.routeKey[0] = 0;
    g.routeKey[1] = 1;
    g.routeKey[2] = 3;
    g.routeKey[3] = 2;
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].index = static_cast<uint32_t>(i);
    }
    g.results = std::move(results);
    return g;
}

// Step 1 of each test case measures no current; the others do.
bool CurrentTested(const DpdRfKpiResult& r) {
    return r.subCaseIdx != 1;
}
uint16_t CaseNumber(const DpdRfKpiResult&) {
    return 7;
}

DpdGroupDecision Decide(const DpdDecisionRule& rule, const DpdGroupResults& group,
                        const std::vector<DpdRfKpiResult>& conditional = {}) {
    return DecideGroup(rule, group, CurrentTested, CaseNumber, conditional);
}

TEST(DpdDecisionTest, ThePaBiasRulesPickTheLowestCurrentOrTheLowestCandidate) {
    // Three candidates of two steps each, averaging 130, 120 and 125 mA.
    const DpdGroupResults group =
        Group({Result(1, 125, 9), Result(1, 135, 9, 2), Result(2, 110, 10), Result(2, 130, 11, 2),
               Result(3, 125, 12), Result(3, 125, 12, 2)});
    const DpdGroupDecision byCurrent = Decide({false, 0, false}, group);
    EXPECT_EQ(byCurrent.opt.candidate, 2u);
    EXPECT_EQ(byCurrent.opt.optResultStartIdx, 2u);
    EXPECT_EQ(byCurrent.opt.optResultEndIdx, 3u);
    EXPECT_EQ(byCurrent.opt.vpa, 11);  // that of the run's last result
    EXPECT_EQ(byCurrent.opt.isConditionalPass, 0);
    EXPECT_EQ(std::vector<uint8_t>(byCurrent.opt.routeKey, byCurrent.opt.routeKey + 4),
              (std::vector<uint8_t>{0, 1, 3, 2}));
    EXPECT_EQ(byCurrent.lines.back(),
              "[OPT][PASS] SubGroupIdx=0x00000003, GroupIdx=0x01020003, CandidateIdx=2, "
              "VPA=1.1, OptResultIdx=2:3, MinAvgCurrent=120.000000");
    const DpdGroupDecision byCandidate = Decide({false, 0, true}, group);
    EXPECT_EQ(byCandidate.opt.candidate, 1u);
    EXPECT_EQ(byCandidate.opt.optResultEndIdx, 1u);

    // Equal averages: the one recorded first stays. Results of one candidate apart from each
    // other form two runs, each judged on its own.
    EXPECT_EQ(Decide({false, 0, false}, Group({Result(3, 120), Result(2, 120)})).opt.candidate, 3u);
    const DpdGroupDecision split =
        Decide({false, 0, false}, Group({Result(1, 150), Result(2, 140), Result(1, 100)}));
    EXPECT_EQ(split.opt.candidate, 1u);
    EXPECT_EQ(split.opt.optResultStartIdx, 2u);
    EXPECT_EQ(split.opt.optResultEndIdx, 2u);
    // A run of one result with its current measured is judged ("O").
    EXPECT_NE(std::find(split.lines.begin(), split.lines.end(),
                        "[O] SubGroupIdx=0x00000003, GroupIdx=0x01020003, CandidateIdx=2, "
                        "optResultIdx=1:1, AvgCurrent=140.000000"),
              split.lines.end());
}

// The optimum report takes the results of each chosen decision, positions first to last;
// failing decisions and conditional passes add nothing.
TEST(DpdDecisionTest, TheOptimumRecordsAreThoseOfTheChosenDecisionsOnly) {
    DpdGroupResultMap groups;
    for (const uint32_t g : {0x10u, 0x20u, 0x30u}) {
        groups[g] = Group({Result(1, 100), Result(1, 110), Result(2, 120)});
        groups[g].groupIdx = g;
    }
    DpdOptResult chosen;
    chosen.groupIdx = 0x10;
    chosen.candidate = 1;
    chosen.optResultStartIdx = 0;
    chosen.optResultEndIdx = 1;
    DpdOptResult failed;
    failed.groupIdx = 0x20;
    DpdOptResult conditional = chosen;
    conditional.groupIdx = 0x30;
    conditional.isConditionalPass = 1;
    const std::map<uint32_t, std::vector<DpdOptResult>> opt = {{3, {chosen, failed, conditional}}};
    const std::vector<const DpdRfKpiResult*> out = OptimumResults(opt, groups);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], &groups[0x10].results[0]);
    EXPECT_EQ(out[1], &groups[0x10].results[1]);
    EXPECT_EQ(out[2], nullptr);  // the empty line after the decision's records
}

TEST(DpdDecisionTest, WithoutMeasuredCurrentACandidateIsTakenOnlyByPriority) {
    // Every step of the group is step 1, which measures no current.
    const DpdGroupResults group =
        Group({Result(2, 100, 10, 1), Result(4, 90, 10, 1), Result(5, 9999.5)});
    const DpdGroupDecision byCurrent = Decide({false, 0, false}, group);
    EXPECT_EQ(byCurrent.opt.candidate, kNoCandidate);
    EXPECT_EQ(byCurrent.lines[1],
              "[X] SubGroupIdx=0x00000003, GroupIdx=0x01020003, CandidateIdx=2, "
              "optResultIdx=0:0, AvgCurrent=9999.000000");
    EXPECT_EQ(byCurrent.lines.back().substr(0, 11), "[OPT][FAIL]");
    const DpdGroupDecision byCandidate = Decide({false, 0, true}, group);
    EXPECT_EQ(byCandidate.opt.candidate, 2u);
    EXPECT_NE(byCandidate.lines.back().find("MinAvgCurrent=9999.000000"), std::string::npos);
}

TEST(DpdDecisionTest, AGroupWithoutOptimumTakesItsFirstConditionalPass) {
    // Candidates 1 and 2 failed (the search kept nothing); candidate 3, the last, failed only
    // its ACLR on the highest LUT with power and current passing.
    DpdRfKpiResult aclrOnly = Result(3, 140, 12);
    aclrOnly.isPass = 0;
    aclrOnly.aclrPass = 0;
    aclrOnly.lutIdx = 6;
    DpdRfKpiResult later = aclrOnly;
    later.vpa = 13;
    const struct {
        int stage;
        DpdRfKpiResult result;
        uint8_t maxLut;
        bool enabled;
        uint16_t candidateNum;
        uint32_t round;
        bool qualifies;
    } checks[] = {
        {0, aclrOnly, 6, true, 3, 1, true},        {0, aclrOnly, 6, true, 4, 1, false},
        {0, aclrOnly, 5, true, 3, 1, false},       {0, aclrOnly, 6, false, 3, 1, false},
        {1, aclrOnly, 6, true, 1, 2, true},        {1, aclrOnly, 6, true, 1, 3, false},
        {0, Result(3, 140), 0, true, 3, 1, false},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(QualifiesForConditionalPass(c.stage, c.result, c.maxLut, c.enabled,
                                              c.candidateNum, c.round),
                  c.qualifies)
            << c.stage << " " << int(c.maxLut) << " " << c.candidateNum << " " << c.round;
    }
    DpdRfKpiResult powerFailed = aclrOnly;
    powerFailed.pwrPass = 0;
    EXPECT_FALSE(QualifiesForConditionalPass(0, powerFailed, 6, true, 3, 1));

    const DpdGroupDecision d = Decide({false, 0, false}, Group({}), {aclrOnly, later});
    EXPECT_EQ(d.opt.candidate, 3u);
    EXPECT_EQ(d.opt.vpa, 12);
    EXPECT_EQ(d.opt.isConditionalPass, 1);
    EXPECT_EQ(d.lines.back(),
              "[OPT][CONDITIONAL PASS] SubGroupIdx=0x00000003, GroupIdx=0x01020003, "
              "CandidateIdx=3, VPA=1.2");
    // A group with an optimum never uses its conditional passes; V8 has none.
    EXPECT_EQ(Decide({false, 0, false}, Group({Result(2, 100)}), {aclrOnly}).opt.candidate, 2u);
    EXPECT_EQ(Decide({true, 0, false}, Group({}), {aclrOnly}).opt.candidate, kNoCandidate);
}

TEST(DpdDecisionTest, TheVpaStageTakesTheGroupsLastResult) {
    const DpdGroupResults group = Group(
        {Result(1, 0, 8), Result(1, 0, 9), Result(1, 0, 10), Result(1, 0, 10), Result(1, 0, 11)});
    const DpdGroupDecision v9 = Decide({false, 1, false}, group);
    EXPECT_EQ(v9.opt.candidate, 1u);
    EXPECT_EQ(v9.opt.optResultStartIdx, 0u);
    EXPECT_EQ(v9.opt.optResultEndIdx, 4u);
    EXPECT_EQ(v9.opt.vpa, 11);
    ASSERT_EQ(v9.lines.size(), 6u);  // five result lines and the optimum
    EXPECT_EQ(v9.lines[0],
              "0, 0x00000003, 0x01020003, 1, 0.8, 7, 0.000000, 0.000000, 0.000000, 0.000000, "
              "0.000000, 0.000000, 0.000000, 0.000000, ");
    EXPECT_EQ(v9.lines.back(), "[OPT][PASS] SubGroupIdx=0x00000003, GroupIdx=0x01020003, VPA=1.1");
    // The eighth generation's candidate is 0 and its figures print without leading zeros.
    const DpdGroupDecision v8 = Decide({true, 1, false}, group);
    EXPECT_EQ(v8.opt.candidate, 0u);
    EXPECT_EQ(v8.lines.back(), "[OPT][PASS] SubGroupIdx=0x3, GroupIdx=0x1020003, VPA=1.1");
    // No results: the group fails.
    const DpdGroupDecision none = Decide({false, 1, false}, Group({}));
    EXPECT_EQ(none.opt.candidate, kNoCandidate);
    EXPECT_EQ(none.lines.back(),
              "[OPT][FAIL] SubGroupIdx=0x00000003, GroupIdx=0x01020003, VPA=0.0");
}

// Each group of the search gets one entry keyed by its index, from its first item; a group
// already in the map keeps its entry and results, and a group without items gets none.
TEST(DpdDecisionTest, TheResultMapTakesEachNewGroupFromItsFirstItem) {
    DpdSearchMap search(DpdSearchVariant{});
    DpdSearchGroup fresh;
    fresh.subGroupIdx = 0x21;
    fresh.items = {DpdSearchItem{1, 2, 3, 4, 0, 0}, DpdSearchItem{5, 6, 7, 0, 1, 1}};
    search.Groups()[0x0200] = fresh;
    DpdSearchGroup known = fresh;
    known.subGroupIdx = 0x31;
    search.Groups()[0x0300] = known;
    DpdSearchGroup empty;
    empty.subGroupIdx = 0x41;
    search.Groups()[0x0400] = empty;

    DpdGroupResultMap map;
    map[0x0300] = Group({Result(1, 120)});
    const std::vector<std::string> lines = AddGroupEntries(search, &map);

    ASSERT_EQ(map.size(), 2u);
    const DpdGroupResults& added = map.at(0x0200);
    EXPECT_EQ(added.groupIdx, 0x0200u);
    EXPECT_EQ(added.subGroupIdx, 0x21u);
    EXPECT_EQ(added.routeKey[0], 1);
    EXPECT_EQ(added.routeKey[1], 2);
    EXPECT_EQ(added.routeKey[2], 3);
    EXPECT_EQ(added.routeKey[3], 4);
    EXPECT_TRUE(added.results.empty());
    const DpdGroupResults& kept = map.at(0x0300);
    EXPECT_EQ(kept.subGroupIdx, 3u);
    EXPECT_EQ(kept.results.size(), 1u);
    EXPECT_EQ(lines, (std::vector<std::string>{"m_dpdTestResultMap size: 2",
                                               "subGroupIdx: 0x00000021, groupIdx: 0x00000200",
                                               "subGroupIdx: 0x00000003, groupIdx: 0x00000300"}));
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
