// The ET lab calibration's rules without the bench: the delays a sweep measures, the delay a
// sweep keeps and the GC trial each determination mode gives.

#include <gtest/gtest.h>

#include "lab/lte_lab/lte_et_lab_cal_v2_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_lab_cal_v2;

TEST(EtLabCalV2Rules, FastSearchCentresTheFineOffsetsOnTheTwoBestCoarseDelays) {
    DelayRange r;
    r.fastSearch = true;
    r.preSearchStep = 2;
    EXPECT_EQ(PreSearchDelays(r), (std::vector<int>{-5, -3, -1, 1, 3, 5}));
    EXPECT_EQ(SweepDelays(r, -1, 1), (std::vector<int>{-3, -2, -1, 0, 1, 2, 3}));
    // (-3 + 0) / 2 truncates toward zero to -1.
    EXPECT_EQ(SweepDelays(r, -3, 0), (std::vector<int>{-4, -3, -2, -1, 0, 1, 2}));
    // The mean of 4 and 8 is 6.
    EXPECT_EQ(SweepDelays(r, 4, 8), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    r.fastSearch = false;
    EXPECT_EQ(SweepDelays(r, 0, 0).size(), 11u);
    r.preSearchStep = 0;
    EXPECT_TRUE(PreSearchDelays(r).empty()) << "a step that never advances measures nothing";
}

TEST(EtLabCalV2Rules, OnlyNegativeAclrsAreKeptAndTheEarlierOfATie) {
    EXPECT_EQ(BestOf({{-30.0f, -2}, {-31.0f, 0}, {-31.0f, 2}}).delay, 0);
    EXPECT_EQ(BestOf({{0.0f, -2}, {1.5f, 0}}).delay, kNoDelay);
    EXPECT_EQ(SecondBestDelay({{-30.0f, -2}, {-31.0f, 0}, {-30.0f, 2}}, 0), -2);
    // One negative reading only: no second best.
    EXPECT_EQ(SecondBestDelay({{-30.0f, -2}, {0.0f, 0}, {2.0f, 2}}, -2), kNoDelay);
}

std::vector<TrialRecord> Trials(std::initializer_list<float> aclrs) {
    std::vector<TrialRecord> trials;
    for (float a : aclrs) {
        TrialRecord t;
        t.aclr = a;
        t.delay = 1;
        t.swept = true;
        trials.push_back(t);
    }
    return trials;
}

TEST(EtLabCalV2Rules, EachModeChoosesItsTrial) {
    const std::vector<TrialRecord> four = Trials({-35, -30, -12, -8});
    EXPECT_EQ(ChooseGcTrial(four, 0, -10.0f).chosen, 0) << "mode 0: lowest ACLR";
    EXPECT_EQ(ChooseGcTrial(four, 1, -10.0f).chosen, 2) << "mode 1: passing, nearest the limit";
    const GcChoice failing = ChooseGcTrial(Trials({-8, -5}), 1, -10.0f);
    EXPECT_EQ(failing.chosen, -1);
    EXPECT_EQ(failing.nearestFailing, 0);
    const GcChoice atLimit = ChooseGcTrial(Trials({-10}), 1, -10.0f);
    EXPECT_EQ(atLimit.chosen, -1) << "the limit itself neither passes";
    EXPECT_EQ(atLimit.nearestFailing, -1) << "nor fails";

    std::vector<TrialRecord> currents = Trials({-20, -30, -25, -5});
    currents[0].current = 0.5;
    currents[1].current = 0.4;
    currents[2].current = 0.4;
    currents[3].current = 0.1;
    EXPECT_EQ(ChooseGcTrial(currents, 2, -10.0f).chosen, 1) << "lowest current, earlier of a tie";
    EXPECT_EQ(ChooseGcTrial(currents, 3, -10.0f).chosen, 1) << "modes above 2 as mode 2";
    // Every comparison is strict: of equal candidates the earliest trial stays.
    EXPECT_EQ(ChooseGcTrial(Trials({-25, -30, -30}), 0, -10.0f).chosen, 1);
    EXPECT_EQ(ChooseGcTrial(Trials({-25, -12, -12}), 1, -10.0f).chosen, 1);
}

TEST(EtLabCalV2Rules, TrialsThatKeptNoDelayOrWereNeverSweptAreNoCandidates) {
    std::vector<TrialRecord> trials = Trials({-30, -40, -35});
    trials[1].delay = kNoDelay;
    trials[1].aclr = 0.0f;
    trials[2].swept = false;
    EXPECT_EQ(ChooseGcTrial(trials, 0, -10.0f).chosen, 0);
    EXPECT_EQ(ChooseGcTrial(std::vector<TrialRecord>(3), 0, -10.0f).chosen, -1)
        << "zero records of an unswept sub-band are no result";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
