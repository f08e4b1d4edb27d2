// The DPD search map without the bench: the groups of a band's power steps and their search
// round by round against a stated truth, the lowest VPA at which each group passes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_search_map.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

// What a run of one candidate left: the report lines and, per group, the rounds whose results
// were stored.
struct CandidateRun {
    std::vector<std::string> lines;
    std::map<uint32_t, std::vector<uint32_t>> storedRounds;
    uint32_t rounds = 0;
};

// Runs the groups round by round until the map says every one finished; a group passes a round
// when its VPA reaches the truth's `needed` of it (0.1 V).
CandidateRun RunCandidate(
    DpdSearchMap& map, const std::map<uint32_t, uint8_t>& needed,
    const std::function<bool(const DpdSearchGroup&)>& excluded =
        [](const DpdSearchGroup&) { return false; },
    const std::function<uint8_t(const DpdSearchItem&)>& itemVpa =
        [](const DpdSearchItem&) { return uint8_t{0}; }) {
    CandidateRun run;
    std::map<uint32_t, std::vector<uint32_t>> backup;
    for (uint32_t round = 1; round <= 20; ++round) {
        map.SetupRound(round, excluded, itemVpa);
        for (auto& [index, group] : map.Groups()) {
            if (group.state != DpdGroupState::kSearching) {
                continue;
            }
            const bool pass = group.vpa >= needed.at(index);
            const DpdRoundOutcome outcome = map.EndRound(group, round, pass);
            ApplyRoundOutcome(outcome, std::vector<uint32_t>{round}, &backup[index],
                              [&](const std::vector<uint32_t>& kept) {
                                  run.storedRounds[index].insert(run.storedRounds[index].end(),
                                                                 kept.begin(), kept.end());
                              });
        }
        run.rounds = round;
        if (map.IsSearchFinished(round + 1, &run.lines)) {
            break;
        }
    }
    return run;
}

DpdSearchGroup Bounds(uint8_t low, uint8_t high) {
    DpdSearchGroup g;
    g.vpaMin = low;
    g.vpaMax = high;
    g.vpa = low;
    g.items.push_back({});
    return g;
}

TEST(DpdSearchMapTest, TheVpaSearchBisectsToTheLowestPassingLevel) {
    const struct {
        uint8_t min, max, needed;
        std::vector<std::string> lines;
        std::vector<uint32_t> stored;  // the rounds whose results the group keeps
    } cases[] = {
        // Fails at 0.8 and 0.9, passes from 1.0: the fourth round fails one step below the
        // last pass, whose results stand; the corrected line shows it.
        {8, 12, 10, {"0.8,X,", "1.2,V,", "1.0,V,", "0.9,X,", "1.0,V,"}, {3}},
        // Passes at the lower bound at once.
        {8, 12, 8, {"0.8,V,"}, {1}},
        // Fails even at the upper bound: no results, never corrected.
        {8, 12, 13, {"0.8,X,", "1.2,X,"}, {}},
        // Equal bounds: the second round retries the same level.
        {10, 10, 11, {"1.0,X,", "1.0,X,"}, {}},
        // Passes only at the upper bound: rounds 3 and 4 fail upwards, round 2 stands.
        {8, 12, 12, {"0.8,X,", "1.2,V,", "1.0,X,", "1.1,X,", "1.2,V,"}, {2}},
        // 0.8 to 1.6 V, passes from 1.4: a fail at 1.2 raises the lower bound to 1.3, 1.4
        // passes, 1.3 fails and the results of 1.4 stand.
        {8, 16, 14, {"0.8,X,", "1.6,V,", "1.2,X,", "1.4,V,", "1.3,X,", "1.4,V,"}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " needs " +
                     std::to_string(c.needed));
        for (const DpdSearchVariant variant :
             {DpdSearchVariant{false, 1, false}, DpdSearchVariant{true, 1, false},
              DpdSearchVariant{true, 0, false}}) {
            DpdSearchMap map(variant);
            map.Groups()[0x00010002] = Bounds(c.min, c.max);
            const CandidateRun run = RunCandidate(map, {{0x00010002, c.needed}});
            EXPECT_EQ(run.lines, c.lines) << variant.v8 << variant.stage;
            const auto stored = run.storedRounds.find(0x00010002);
            EXPECT_EQ(stored == run.storedRounds.end() ? std::vector<uint32_t>{} : stored->second,
                      c.stored);
        }
    }
}

// Equal bounds: after a failed first round the second retries the same level, and a pass
// there finishes the group with that round's results.
TEST(DpdSearchMapTest, EqualBoundsPassingOnTheRetryFinishWithItsResults) {
    DpdSearchMap map({false, 1, false});
    map.Groups()[7] = Bounds(10, 10);
    DpdSearchGroup& group = map.Groups()[7];
    const auto none = [](const DpdSearchGroup&) { return false; };
    const auto level = [](const DpdSearchItem&) { return uint8_t{0}; };
    map.SetupRound(1, none, level);
    map.EndRound(group, 1, false);
    ASSERT_EQ(group.state, DpdGroupState::kSearching);
    map.SetupRound(2, none, level);
    EXPECT_EQ(group.vpa, 10);
    const DpdRoundOutcome outcome = map.EndRound(group, 2, true);
    EXPECT_EQ(group.state, DpdGroupState::kFinished);
    EXPECT_EQ(outcome.roundResults, DpdRoundOutcome::Results::kStored);
    EXPECT_EQ(group.vpa, 10);
}

TEST(DpdSearchMapTest, APaBiasSearchWithoutBisectionRunsEachCandidateOnce) {
    // The ninth generation's PA-bias stage at the candidate's own levels, and the eighth's
    // with the joint VPA search bypassed (its level stays as it was).
    std::map<uint32_t, uint8_t> needed = {{0x10, 9}, {0x20, 12}, {0x30, 0}};
    DpdSearchMap v9({false, 0, false});
    for (const auto& [index, level] : needed) {
        (void)level;
        v9.Groups()[index] = Bounds(8, 12);
        v9.Groups()[index].items.push_back({0, 0, static_cast<uint8_t>(index >> 4), 0, 0, 1});
    }
    // The candidate's level 1.0 V on LUT 1 and 2; group 0x30 is past the candidate's count.
    const auto excluded = [](const DpdSearchGroup& g) { return g.items.back().lut == 3; };
    const auto itemVpa = [](const DpdSearchItem& item) { return uint8_t(item.lut == 0 ? 5 : 10); };
    const CandidateRun run = RunCandidate(v9, needed, excluded, itemVpa);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"NA,V,NA,X,-,-,"}));
    EXPECT_EQ(run.rounds, 1u);
    EXPECT_EQ(run.storedRounds.count(0x10), 1u);
    EXPECT_EQ(run.storedRounds.count(0x20), 0u);
    EXPECT_EQ(v9.Groups()[0x10].vpa, 10);  // the last item's level
    EXPECT_EQ(v9.GroupIndexLine(), "0x00000010,,0x00000020,,0x00000030,,");

    DpdSearchMap v8({true, 0, true});
    v8.Groups()[0x10] = Bounds(8, 12);
    v8.Groups()[0x10].vpa = 11;
    const CandidateRun bypassed = RunCandidate(v8, {{0x10, 12}});
    EXPECT_EQ(bypassed.lines, (std::vector<std::string>{"NA,X,"}));
    EXPECT_EQ(v8.Groups()[0x10].vpa, 11);
    // A finished group is searched again from round 1 of the next candidate; an excluded one
    // stays out.
    EXPECT_EQ(RunCandidate(v8, {{0x10, 11}}).lines, (std::vector<std::string>{"NA,V,"}));
    EXPECT_EQ(RunCandidate(v8, {{0x10, 11}}, [](const DpdSearchGroup&) { return true; }).lines,
              (std::vector<std::string>{"-,-,"}));
}

TEST(DpdSearchMapTest, FillGroupsTheEnabledStepsWithTheLastItemsBounds) {
    DpdTestBand band;
    band.routes.resize(1);
    band.routes[0].bws.resize(2);
    for (size_t b = 0; b < 2; ++b) {
        DpdTestBw& bw = band.routes[0].bws[b];
        for (size_t l = 0; l < kLuts; ++l) {
            bw.vpaSearchMin[l] = static_cast<uint8_t>(5 + l + 10 * b);
            bw.vpaSearchMax[l] = static_cast<uint8_t>(9 + l + 10 * b);
        }
        bw.slots.push_back({0, {}, {}});
    }
    std::vector<SmartCharTestCase> cases(1);
    cases[0].subCases.resize(3);
    cases[0].subCases[0].enabled = 1;
    cases[0].subCases[1].enabled = 0;  // no TX measurement: not searched
    cases[0].subCases[2].enabled = 1;
    DpdSearchMap map({false, 1, false});
    // Every step of segment 0 and step 2 of segment 1 share group 7; step 0 of segment 1 is 9.
    map.Fill(band, cases, [](size_t, size_t bw, size_t, size_t step) {
        DpdBlankGroup g;
        g.groupIdx = bw == 1 && step == 0 ? 9 : 7;
        g.subGroupIdx = static_cast<uint32_t>(step);
        g.lut = static_cast<uint8_t>(step == 2 ? 3 : 1);
        g.subBand = 4;
        return g;
    });
    ASSERT_EQ(map.Groups().size(), 2u);
    const DpdSearchGroup& g7 = map.Groups().at(7);
    ASSERT_EQ(g7.items.size(), 3u);
    EXPECT_EQ(g7.items[0].step, 0);
    EXPECT_EQ(g7.items[1].step, 2);
    EXPECT_EQ(g7.items[2].bw, 1);
    // The last item (segment 1, LUT 3) decides the bounds and the sub-group.
    EXPECT_EQ(g7.vpaMin, 18);
    EXPECT_EQ(g7.vpaMax, 22);
    EXPECT_EQ(g7.vpa, 18);
    EXPECT_EQ(g7.subGroupIdx, 2u);
    EXPECT_EQ(map.Groups().at(9).vpaMin, 16);
    EXPECT_EQ(map.Groups().at(9).items[0].subBand, 4);
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
