// The APT verdicts without a phone: the judgement of one measurement against its gear's
// limits, the search for the lowest passing supply level of a group, and the choice of a
// group's candidate.

#include "lab/apt_smart/apt_smart_decision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace QUORCalibrationLibrary {
namespace apt_smart {
namespace {

KpiLimits Limits() {
    KpiLimits l;
    l.powerTolerance = 1.0;
    l.eutra = -30.0;
    l.utra1 = -33.0;
    l.utra2 = -36.0;
    for (double& m : l.semMargin) {
        m = 1.0;
    }
    l.evm = 3.5;
    l.current = 500.0;
    l.spur = -30.0;
    return l;
}

// A reading 2 dB inside every limit of Limits() at a 10 MHz LTE shape.
KpiReading Good() {
    KpiReading r;
    r.power = 22.5;
    r.checkPower = 23.0;
    r.eutra[0] = -33.0;
    r.eutra[1] = -32.0;
    r.utra1[0] = -36.0;
    r.utra1[1] = -35.0;
    r.utra2[0] = -39.0;
    r.utra2[1] = -38.0;
    // Area limits of a wide LTE shape: -24, -10, -13, -25 dBm; 1 dB of margin asked.
    const double areas[4] = {-24.0, -10.0, -13.0, -25.0};
    for (int k = 0; k < 4; ++k) {
        r.sem[k][0] = areas[k] - 4.0;
        r.sem[k][1] = areas[k] - 3.0;
    }
    r.evm = 2.0;
    r.current = 420.0;
    r.spur[0] = -40.0;
    r.spur[1] = -38.0;
    return r;
}

constexpr KpiTests kAll{true, true, true, true, true, true};
constexpr KpiShape kLte10{false, 10.0, 3};

TEST(AptSmartDecisionTest, AGoodReadingPassesEveryCheckWithItsMargins) {
    const KpiVerdict v = JudgeKpi(kLte10, kAll, Limits(), Good());
    EXPECT_TRUE(v.pass);
    EXPECT_TRUE(v.power && v.aclr && v.sem && v.evm && v.current && v.spur);
    EXPECT_DOUBLE_EQ(v.eutraMargin, 2.0);
    EXPECT_DOUBLE_EQ(v.utra1Margin, 2.0);
    EXPECT_DOUBLE_EQ(v.utra2Margin, 2.0);
    EXPECT_DOUBLE_EQ(v.semMargin, 2.0);
    EXPECT_DOUBLE_EQ(v.spurMargin, 8.0);
}

// Each limit at its edge fails its own check only; the others keep their flags.
TEST(AptSmartDecisionTest, ALimitReachedFailsItsCheck) {
    struct Case {
        const char* what;
        void (*spoil)(KpiReading*);
        bool KpiVerdict::*flag;
    };
    const Case cases[] = {
        {"power error equal to the tolerance", [](KpiReading* r) { r->power = 22.0; },
         &KpiVerdict::power},
        {"EUTRA margin 0", [](KpiReading* r) { r->eutra[1] = -30.0; }, &KpiVerdict::aclr},
        {"UTRA2 margin 0 at 10 MHz", [](KpiReading* r) { r->utra2[0] = -36.0; }, &KpiVerdict::aclr},
        {"SEM area 4 margin 0", [](KpiReading* r) { r->sem[3][0] = -26.0; }, &KpiVerdict::sem},
        {"EVM equal to its limit", [](KpiReading* r) { r->evm = 3.5; }, &KpiVerdict::evm},
        {"current equal to its limit", [](KpiReading* r) { r->current = 500.0; },
         &KpiVerdict::current},
        {"spur margin 0", [](KpiReading* r) { r->spur[1] = -30.0; }, &KpiVerdict::spur},
    };
    for (const Case& c : cases) {
        KpiReading r = Good();
        c.spoil(&r);
        const KpiVerdict v = JudgeKpi(kLte10, kAll, Limits(), r);
        EXPECT_FALSE(v.pass) << c.what;
        EXPECT_FALSE(v.*(c.flag)) << c.what;
        int flags = v.power + v.aclr + v.sem + v.evm + v.current + v.spur;
        EXPECT_EQ(flags, 5) << c.what;
    }
}

// Below 5 MHz an LTE transmission is judged without UTRA2 and SEM area 4; at exactly 5 MHz,
// and on NR, they count.
TEST(AptSmartDecisionTest, NarrowLteLeavesTheOuterChannelAndAreaOut) {
    KpiReading r = Good();
    r.utra2[0] = r.utra2[1] = 0.0;  // far past its limit
    r.sem[3][0] = r.sem[3][1] = 0.0;
    // The 3 MHz LTE areas: area 1 -13 dBm, area 3 -13 dBm (bandwidth index 1: -25).
    const KpiShape lte3{false, 3.0, 1};
    double areas[4];
    SemAreaLimits(lte3, areas);
    EXPECT_DOUBLE_EQ(areas[0], -13.0);
    EXPECT_DOUBLE_EQ(areas[2], -25.0);
    for (int k = 0; k < 3; ++k) {
        r.sem[k][0] = r.sem[k][1] = areas[k] - 3.0;
    }
    const KpiVerdict narrow = JudgeKpi(lte3, kAll, Limits(), r);
    EXPECT_TRUE(narrow.aclr);
    EXPECT_TRUE(narrow.sem);
    EXPECT_DOUBLE_EQ(narrow.semMargin, 2.0);

    EXPECT_FALSE(JudgeKpi(KpiShape{false, 5.0, 2}, kAll, Limits(), r).aclr);
    EXPECT_FALSE(JudgeKpi(KpiShape{true, 3.0, 0}, kAll, Limits(), r).aclr);
}

TEST(AptSmartDecisionTest, SemAreaOneFollowsTheBandwidth) {
    struct Case {
        KpiShape shape;
        double area1;
        double area3;
    };
    const Case cases[] = {
        {{false, 1.4, 0}, -10.0, -25.0},  {{false, 5.0, 2}, -15.0, -13.0},
        {{false, 20.0, 5}, -21.0, -13.0}, {{true, 20.0, 6}, -13.0, -13.0},
        {{true, 40.0, 7}, -24.0, -13.0},  {{true, 100.0, 12}, -24.0, -13.0},
        {{false, 20.0, 6}, -24.0, -13.0},  // an LTE index past the six bandwidths
    };
    for (const Case& c : cases) {
        double areas[4];
        SemAreaLimits(c.shape, areas);
        EXPECT_DOUBLE_EQ(areas[0], c.area1) << c.shape.bwIndex;
        EXPECT_DOUBLE_EQ(areas[1], -10.0);
        EXPECT_DOUBLE_EQ(areas[2], c.area3) << c.shape.bwIndex;
        EXPECT_DOUBLE_EQ(areas[3], -25.0);
    }
}

TEST(AptSmartDecisionTest, ChecksNotAskedForNeitherPassNorFail) {
    KpiReading r = Good();
    r.evm = 99.0;
    KpiTests tests = kAll;
    tests.evm = false;
    const KpiVerdict v = JudgeKpi(kLte10, tests, Limits(), r);
    EXPECT_TRUE(v.pass);
    EXPECT_FALSE(v.evm);
}

// A group's stage-1 search on a PA that passes exactly from level `need` up: rounds go on
// until the group is finished, the way the run drives them.
struct SearchOutcome {
    uint8_t vpa = 0;
    bool passed = false;
    uint32_t rounds = 0;
    std::vector<uint8_t> counted;  // the levels whose round results count for the decision
};
SearchOutcome Search(uint8_t min, uint8_t max, uint8_t need) {
    std::map<uint32_t, VpaSearchGroup> groups;
    VpaSearchGroup& g = groups[0];
    g.vpaMin = min;
    g.vpaMax = max;
    SearchOutcome out;
    std::vector<uint8_t> pending;
    for (uint32_t round = 1; g.state == kSearching && round < 64; ++round) {
        const uint8_t vpa = VpaOfRound(round, &g);
        switch (UpdateAfterRound(1, round, vpa >= need, &g)) {
            case RoundResults::kDrop:
                break;
            case RoundResults::kToPending:
                pending = {vpa};
                break;
            case RoundResults::kToResults:
                out.counted.push_back(vpa);
                break;
            case RoundResults::kPendingCounts:
                out.counted.insert(out.counted.end(), pending.begin(), pending.end());
                break;
        }
        StepUpFinished(round + 1, &groups);
        out.rounds = round;
    }
    out.vpa = g.currentVpa;
    out.passed = g.lastRoundPass == 1;
    return out;
}

TEST(AptSmartDecisionTest, TheSearchFindsTheLowestPassingLevel) {
    for (uint8_t min : {6, 10, 12}) {
        for (uint8_t max : {12, 20, 31}) {
            if (max < min) {
                continue;
            }
            for (uint8_t need = 0; need <= 40; ++need) {
                const SearchOutcome out = Search(min, max, need);
                const uint8_t lowest = std::max(min, need);
                const std::string what = std::to_string(min) + ".." + std::to_string(max) +
                                         " need " + std::to_string(need);
                if (need > max) {
                    EXPECT_FALSE(out.passed) << what;
                    EXPECT_EQ(out.rounds, 2u) << what;
                    EXPECT_TRUE(out.counted.empty()) << what;
                    continue;
                }
                ASSERT_TRUE(out.passed) << what;
                EXPECT_EQ(out.vpa, lowest) << what;
                // The results that count are those of one passing level: the one found.
                ASSERT_EQ(out.counted.size(), 1u) << what;
                EXPECT_EQ(out.counted[0], lowest) << what;
                if (need <= min) {
                    EXPECT_EQ(out.rounds, 1u) << what;
                }
            }
        }
    }
}

TEST(AptSmartDecisionTest, AOneLevelRangeIsTriedTwice) {
    const SearchOutcome fails = Search(15, 15, 16);
    EXPECT_EQ(fails.rounds, 2u);
    EXPECT_FALSE(fails.passed);
    const SearchOutcome passes = Search(15, 15, 15);
    EXPECT_EQ(passes.rounds, 1u);
    EXPECT_EQ(passes.vpa, 15);
}

TEST(AptSmartDecisionTest, StageZeroDecidesEveryGroupInOneRound) {
    for (bool pass : {true, false}) {
        VpaSearchGroup g;
        g.vpaMin = 10;
        g.vpaMax = 20;
        VpaOfRound(1, &g);
        const RoundResults r = UpdateAfterRound(0, 1, pass, &g);
        EXPECT_EQ(g.state, kFinished);
        EXPECT_EQ(r, pass ? RoundResults::kToResults : RoundResults::kDrop);
    }
    // A stage-0 group failing in round 1 is not stepped up (no halving ran).
    std::map<uint32_t, VpaSearchGroup> groups;
    groups[0].state = kFinished;
    groups[0].currentVpa = 10;
    groups[0].vpaMax = 20;
    EXPECT_FALSE(StepUpFinished(2, &groups));
    EXPECT_EQ(groups[0].currentVpa, 10);
}

std::vector<CountedResult> Results(std::initializer_list<std::tuple<uint16_t, bool, double>> rows) {
    std::vector<CountedResult> out;
    for (const auto& [candidate, measured, current] : rows) {
        CountedResult r;
        r.candidate = candidate;
        r.vpa = static_cast<uint8_t>(10 + candidate);
        r.currentTested = measured;
        r.currentMa = current;
        out.push_back(r);
    }
    return out;
}

TEST(AptSmartDecisionTest, RuleZeroPicksTheLowestAverageCurrent) {
    // Candidate 1 averages 450, 2 averages 430 (one sub-case unmeasured), 3 averages 440.
    const auto results = Results({{1, true, 440},
                                  {1, true, 460},
                                  {2, true, 430},
                                  {2, false, 0},
                                  {3, true, 440},
                                  {3, true, 440}});
    const GroupDecision d = DecideGroup(0, 0, results);
    EXPECT_EQ(d.candidate, 2u);
    EXPECT_EQ(d.first, 2u);
    EXPECT_EQ(d.last, 3u);
    EXPECT_DOUBLE_EQ(d.averageMa, 430.0);
    EXPECT_EQ(d.vpa, 12);

    // A tie keeps the earlier candidate; a block without a current reading is never chosen.
    EXPECT_EQ(DecideGroup(0, 0, Results({{2, true, 430}, {3, true, 430}})).candidate, 2u);
    EXPECT_EQ(DecideGroup(0, 0, Results({{1, false, 0}, {3, true, 600}})).candidate, 3u);
    EXPECT_EQ(DecideGroup(0, 0, Results({{1, false, 0}})).candidate, kNoCandidate);
}

TEST(AptSmartDecisionTest, RuleOnePicksTheLowestPassingIndex) {
    const auto results = Results({{3, true, 400}, {2, false, 0}, {4, true, 100}});
    const GroupDecision d = DecideGroup(0, 1, results);
    EXPECT_EQ(d.candidate, 2u);
    EXPECT_EQ(d.first, 1u);
    EXPECT_EQ(d.last, 1u);
}

TEST(AptSmartDecisionTest, AGroupWithoutCountedResultsFindsNothing) {
    EXPECT_EQ(DecideGroup(0, 0, {}).candidate, kNoCandidate);
    EXPECT_EQ(DecideGroup(1, 0, {}).candidate, kNoCandidate);
    // Stage 1 takes the level of its last result, the whole list.
    const GroupDecision d = DecideGroup(1, 0, Results({{0, true, 400}, {0, true, 410}}));
    EXPECT_EQ(d.candidate, 0u);
    EXPECT_EQ(d.first, 0u);
    EXPECT_EQ(d.last, 1u);
    EXPECT_EQ(d.vpa, 10);
}

}  // namespace
}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
