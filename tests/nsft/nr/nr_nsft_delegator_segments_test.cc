// Segments, merges and retry copies of NR NSFT test cases as values: the expected cuts are
// worked out by hand from the 8 Tx / 5 Rx steps a command carries.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "nsft/nr/nr_nsft_delegator_segments.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace nr_nsft;

// A case whose Tx step i has power i and RB offset 100 + i, bit maps alternating, and
// whose Rx lists hold the given powers.
NrNsftTestCase MakeCase(uint16_t number, size_t txSteps) {
    NrNsftTestCase c;
    c.testCaseNo = number;
    c.bandNo = 78;
    for (size_t i = 0; i < txSteps; ++i) {
        NrNsftTxStepCfg& tx = c.tx;
        tx.uplinkPowers.push_back(static_cast<float>(i));
        tx.rbOffsets.push_back(static_cast<uint16_t>(100 + i));
        tx.rbLengths.push_back(273);
        tx.powerUpperMargins.push_back(2.0f);
        tx.powerLowerMargins.push_back(1.5f);
        tx.mcsModes.push_back(static_cast<uint8_t>(i % 9));
        for (auto* bits : {&tx.txPowerTestBits, &tx.evmTestBits, &tx.aclrTestBits, &tx.semTestBits,
                           &tx.obwTestBits, &tx.flatnessTestBits, &tx.gainErrorTestBits,
                           &tx.phaseErrorTestBits, &tx.carrierLeakageTestBits}) {
            bits->push_back(i % 2 == 0);
        }
    }
    c.tx.txStepCount = static_cast<uint8_t>(txSteps);
    return c;
}

std::vector<float> Range(float from, size_t count) {
    std::vector<float> v(count);
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(NrNsftSegments, TwentyTxAndSevenRxStepsCutEightEightFourAndFiveTwoNone) {
    NrNsftTestCase c = MakeCase(4, 20);
    c.rx.paths[kNrRxBothPath].bothPowers = Range(-60, 7);
    c.rx.snrTest = 1;
    const std::vector<NrNsftTestCase> segments = SplitTestCase(0, c, 20, 7);
    ASSERT_EQ(segments.size(), 3u);
    const size_t tx[] = {8, 8, 4};
    const size_t rx[] = {5, 2, 0};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(segments[k].testcaseSegmentIndex, k);
        EXPECT_EQ(segments[k].tx.txStepCount, tx[k]);
        EXPECT_EQ(segments[k].tx.uplinkPowers, Range(static_cast<float>(8 * k), tx[k]));
        EXPECT_EQ(segments[k].tx.mcsModes.size(), tx[k]);
        EXPECT_EQ(RxStepTotal(segments[k].rx), rx[k]);
        EXPECT_EQ(segments[k].rx.paths[kNrRxBothPath].bothCount, rx[k]);
        EXPECT_EQ(segments[k].rx.snrTest, k == 0 ? 1 : 0);
    }
    // Segment 1 carries the settings of Tx steps 8 to 15.
    EXPECT_EQ(segments[1].tx.rbOffsets.front(), 108);
    EXPECT_EQ(segments[1].tx.rbOffsets.back(), 115);
    EXPECT_EQ(segments[1].tx.evmTestBits, std::vector<bool>({1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(NrNsftSegments, FewTxStepsAndManyRxStepsCutByTheRxSteps) {
    NrNsftTestCase c = MakeCase(1, 3);
    c.rx.paths[kNrRxBothPath].rssiPowers = Range(-80, 12);
    const std::vector<NrNsftTestCase> segments = SplitTestCase(0, c, 3, 12);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].tx.txStepCount, 3);
    EXPECT_EQ(segments[1].tx.txStepCount, 0);
    EXPECT_EQ(segments[2].tx.txStepCount, 0);
    EXPECT_EQ(segments[2].rx.paths[kNrRxBothPath].rssiPowers, Range(-70, 2));
    EXPECT_TRUE(SplitTestCase(0, MakeCase(2, 0), 0, 0).empty());
}

TEST(NrNsftSegments, RxStepsRunPathByPathRssiThenBerThenBoth) {
    NrNsftTestCase c = MakeCase(1, 0);
    c.rx.paths[0].rssiPowers = {-50, -51};
    c.rx.paths[0].berPowers = {-60, -61};
    c.rx.paths[1].rssiPowers = {-70, -71, -72};
    const std::vector<NrNsftTestCase> segments = SplitTestCase(0, c, 0, 7);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].rx.paths[0].rssiPowers, std::vector<float>({-50, -51}));
    EXPECT_EQ(segments[0].rx.paths[0].berPowers, std::vector<float>({-60, -61}));
    EXPECT_EQ(segments[0].rx.paths[1].rssiPowers, std::vector<float>({-70}));
    EXPECT_EQ(segments[1].rx.paths[1].rssiPowers, std::vector<float>({-71, -72}));
    EXPECT_TRUE(segments[1].rx.paths[0].rssiPowers.empty());
    EXPECT_EQ(segments[1].rx.paths[1].rssiCount, 2);
}

TEST(NrNsftSegments, SplitThenMergeGivesTheStepsBackWithTheirReports) {
    NrNsftTestCase c = MakeCase(7, 20);
    c.rx.paths[0].rssiPowers = Range(-50, 2);
    c.rx.paths[0].berPowers = Range(-90, 4);
    c.rx.paths[kNrRxBothPath].bothPowers = Range(-70, 3);
    std::vector<NrNsftTestCase> segments = SplitTestCase(0, c, 20, 9);
    // One route's results per segment: one Tx step report per step, powers as measured.
    NrNsftTestCaseList tested;
    for (NrNsftTestCase& s : segments) {
        NrNsftTxRouteReport report;
        report.route = 3;
        for (size_t i = 0; i < s.tx.txStepCount; ++i) {
            NrNsftTxStepReport step;
            step.txPowerDbm = s.tx.uplinkPowers[i] + 0.25;
            report.stepReports.push_back(step);
            report.stepFailed.push_back(false);
            report.retryNumbers.push_back(0);
        }
        s.txReport.push_back(report);
        tested.push_back(s);
    }
    NrNsftTestCaseList merged;
    MergeSegmentedTestCase(0, tested, merged);
    ASSERT_EQ(merged.size(), 1u);
    const NrNsftTestCase& m = merged.front();
    EXPECT_EQ(m.testcaseSegmentIndex, 0);
    EXPECT_EQ(m.tx.txStepCount, 20);
    EXPECT_EQ(m.tx.uplinkPowers, c.tx.uplinkPowers);
    EXPECT_EQ(m.tx.rbOffsets, c.tx.rbOffsets);
    EXPECT_EQ(m.tx.carrierLeakageTestBits, c.tx.carrierLeakageTestBits);
    EXPECT_EQ(m.rx.paths[0].rssiPowers, c.rx.paths[0].rssiPowers);
    EXPECT_EQ(m.rx.paths[0].rssiCount, 2);
    EXPECT_EQ(m.rx.paths[0].berPowers, c.rx.paths[0].berPowers);
    EXPECT_EQ(m.rx.paths[kNrRxBothPath].bothPowers, c.rx.paths[kNrRxBothPath].bothPowers);
    EXPECT_EQ(m.rx.paths[kNrRxBothPath].bothCount, 3);
    ASSERT_EQ(m.txReport.size(), 1u);
    ASSERT_EQ(m.txReport[0].stepReports.size(), 20u);
    EXPECT_DOUBLE_EQ(m.txReport[0].stepReports[19].txPowerDbm, 19.25);
}

TEST(NrNsftSegments, OnlyNeighbouringSegmentsMergeAndRxlessOnesAddNoRxReports) {
    const std::pair<uint16_t, uint16_t> order[] = {{1, 0}, {1, 1}, {2, 0}, {1, 2}};
    NrNsftTestCaseList segments;
    for (const auto& [number, index] : order) {
        NrNsftTestCase s = MakeCase(number, 1);
        s.testcaseSegmentIndex = index;
        if (index == 0) {
            s.rx.paths[0].rssiPowers = {-40};
            RecountRxLists(s.rx);
        }
        // Every segment carries an Rx report; only those with Rx steps may add it.
        NrNsftRxRouteReport report;
        report.route = static_cast<uint16_t>(10 + index);
        NrNsftRxStepReport step;
        step.antennaMask = 1;
        report.stepReports.push_back(step);
        s.rxReport.push_back(report);
        segments.push_back(s);
    }
    NrNsftTestCaseList merged;
    MergeSegmentedTestCase(0, segments, merged);
    std::vector<uint16_t> numbers;
    for (const NrNsftTestCase& m : merged) {
        numbers.push_back(m.testCaseNo);
    }
    EXPECT_EQ(numbers, std::vector<uint16_t>({1, 2, 1}));
    EXPECT_EQ(merged.front().tx.txStepCount, 2);
    EXPECT_EQ(merged.front().rxReport.size(), 1u);
    EXPECT_EQ(merged.front().rx.paths[0].rssiPowers.size(), 1u);

    NrNsftTestCaseList untouched{MakeCase(9, 1)};
    MergeSegmentedTestCase(0, {}, untouched);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(NrNsftSegments, RecountNumbersEachKindPerReceivePath) {
    struct Step {
        uint16_t kpi;
        uint8_t mask;
        uint32_t expected;
    };
    const Step steps[] = {{kNrRxRssi, 1, 0}, {kNrRxRssi, 2, 0}, {kNrRxRssi, 1, 1},
                          {kNrRxBer, 3, 0},  {kNrRxMix, 3, 0},  {kNrRxBer, 3, 1},
                          {kNrRxSnr, 1, 42}, {kNrRxRssi, 3, 0}};
    NrNsftRxRouteReport report;
    for (const Step& s : steps) {
        NrNsftRxStepReport r;
        r.kpiType = s.kpi;
        r.antennaMask = s.mask;
        r.stepIndex = 42;
        report.stepReports.push_back(r);
    }
    std::vector<NrNsftRxRouteReport> reports{report};
    RecountRxReportStepIndex(0, reports);
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(reports[0].stepReports[i].stepIndex, steps[i].expected) << i;
    }
}

TEST(NrNsftSegments, RetryCopiesCarryOnlyTheFailedRoutesAndSteps) {
    NrNsftTestCaseList list;
    for (uint16_t index = 0; index < 2; ++index) {
        NrNsftTestCase s = MakeCase(5, 8);
        s.testcaseSegmentIndex = index;
        s.txRoutes = {1, 2, 3};
        s.rxRoutes = {7};
        s.txReport.resize(3);
        list.push_back(s);
    }
    NrNsftFailedTestCase missing;
    missing.testCaseNo = 6;
    NrNsftFailedTestCase failed;
    failed.testCaseNo = 5;
    failed.testcaseSegmentIndex = 1;
    failed.txFailRoutes.push_back({2, {}, {2, 9}});  // step 9 lies outside the segment
    NsftNrRxTestStepInfo rxStep{kNrRxBer, 3, 4, 2};
    failed.rxFailRoutes.push_back({7, {rxStep}, {}});
    NrNsftTestCaseList retry;
    CreateRetryTestCaseList(0, {missing, failed}, list, retry);
    ASSERT_EQ(retry.size(), 1u);
    const NrNsftTestCase& r = retry.front();
    EXPECT_EQ(r.testcaseSegmentIndex, 1);
    EXPECT_EQ(r.txRoutes, std::vector<uint16_t>({2}));
    EXPECT_EQ(r.rxRoutes, std::vector<uint16_t>({7}));
    EXPECT_TRUE(r.txReport.empty());
    EXPECT_EQ(GetTxCheckStepMask(r, 2), std::vector<bool>({0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GetTxCheckStepMask(r, 1), std::vector<bool>(8, false));
    EXPECT_EQ(GetTxCheckStepMask(list.front(), 1), std::vector<bool>(8, true));
    ASSERT_EQ(r.retryRxSteps.at(7).size(), 1u);
    EXPECT_EQ(r.retryRxSteps.at(7).front().stepIndex, 3u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
