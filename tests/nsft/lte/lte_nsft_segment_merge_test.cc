#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/lte/lte_nsft_segment_merge.h"
#include "nsft/lte/lte_nsft_test_case_segments.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kNoLog = 99;  // a handle id that logs nowhere
constexpr uint8_t k10Mhz = 3;
constexpr uint8_t k20Mhz = 5;

// A whole case of `txSteps` TX steps with powers 0, 1, 2 ... and, in the separated RSSI/BER
// layout of separate paths and kinds, four RSSI powers on RXM and three BER powers on RXD
// (seven RX steps: five in the first segment, two in the second).
LteNsftTestCase Whole(uint16_t index, unsigned txSteps) {
    LteNsftTestCase c;
    c.testCaseIndex = index;
    c.band = 41;
    LteNsftTxStepCommand& tx = c.tx.step;
    tx.stepCount = static_cast<uint8_t>(txSteps);
    for (unsigned i = 0; i < txSteps; ++i) {
        tx.power.push_back(static_cast<float>(i));
        tx.powerDeltaHigh.push_back(1.0f);
        tx.powerDeltaLow.push_back(2.0f);
        tx.mcsMode.push_back(static_cast<uint8_t>(i % 4));
        tx.rbOffset.push_back(0);
        tx.rbLength.push_back(50);
        for (auto* bits : {&tx.txPowerCheck, &tx.evmCheck, &tx.aclrCheck, &tx.semCheck,
                           &tx.flatnessCheck, &tx.gainErrorCheck, &tx.phaseErrorCheck}) {
            bits->push_back(i % 3 == 0);
        }
        tx.obwCheck.push_back(i % 2 == 0);
    }
    c.rx.step.rssiRxmPower = {-60, -70, -80, -85};
    c.rx.step.rssiRxmCount = 4;
    c.rx.step.berRxdPower = {-90, -95, -99};
    c.rx.step.berRxdCount = 3;
    c.rx.step.stepCount = 7;
    return c;
}

// A TX report of `steps` judged steps at powers first, first + 1, ...; step `failed` failed.
LteNsftTxRouteReport TxReport(uint16_t route, uint8_t bandwidth, unsigned steps, double first,
                              long failed = -1) {
    LteNsftTxRouteReport r;
    r.txRoute = route;
    r.bandwidth = bandwidth;
    for (unsigned i = 0; i < steps; ++i) {
        LteNsftTxStepReport s;
        s.txPower = first + i;
        r.stepReports.push_back(s);
    }
    r.Resize(steps);
    r.judgedSteps.assign(steps, true);
    if (failed >= 0) {
        r.failedSteps[static_cast<size_t>(failed)] = true;
    }
    return r;
}

TEST(LteNsftSegmentMerge, MergeRestoresTheWholeCommandsOfSplitCases) {
    const LteNsftTestCase first = Whole(1, 20);  // 3 segments: 8, 8, 4 TX; RX 5 + 2
    const LteNsftTestCase second = Whole(2, 3);
    std::vector<LteNsftTestCase> segmented = SplitTestCase(kNoLog, first);
    ASSERT_EQ(segmented.size(), 3u);
    for (const LteNsftTestCase& s : SplitTestCase(kNoLog, second)) {
        segmented.push_back(s);
    }
    std::vector<LteNsftTestCase> merged = {Whole(9, 1)};  // emptied first
    MergeSegmentedTestCase(kNoLog, segmented, merged);
    ASSERT_EQ(merged.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const LteNsftTestCase& whole = k == 0 ? first : second;
        const LteNsftTestCase& m = merged[k];
        SCOPED_TRACE(whole.testCaseIndex);
        EXPECT_EQ(m.testCaseIndex, whole.testCaseIndex);
        EXPECT_EQ(m.tx.step.stepCount, whole.tx.step.stepCount);
        EXPECT_EQ(m.tx.step.power, whole.tx.step.power);
        EXPECT_EQ(m.tx.step.mcsMode, whole.tx.step.mcsMode);
        EXPECT_EQ(m.tx.step.evmCheck, whole.tx.step.evmCheck);
        EXPECT_EQ(m.tx.step.phaseErrorCheck, whole.tx.step.phaseErrorCheck);
        EXPECT_EQ(m.tx.step.powerDeltaLow, whole.tx.step.powerDeltaLow);
        EXPECT_EQ(m.tx.step.obwCheck, whole.tx.step.obwCheck);  // never doubled
        EXPECT_EQ(m.rx.step.rssiRxmPower, whole.rx.step.rssiRxmPower);
        EXPECT_EQ(m.rx.step.berRxdPower, whole.rx.step.berRxdPower);
        EXPECT_EQ(m.rx.step.rssiRxmCount, 4);
        EXPECT_EQ(m.rx.step.berRxdCount, 3);
    }
}

TEST(LteNsftSegmentMerge, ReportsJoinTheirOwnRouteAndBandwidth) {
    std::vector<LteNsftTestCase> segmented = SplitTestCase(kNoLog, Whole(1, 12));
    ASSERT_EQ(segmented.size(), 2u);
    // Segment 0 measured route 20 at both bandwidths (8 steps each); segment 1 the last four
    // steps at both bandwidths, listed 20 MHz first, and a route new to the head.
    segmented[0].txRouteReports = {TxReport(20, k10Mhz, 8, 100), TxReport(20, k20Mhz, 8, 200)};
    LteNsftTxRouteReport unjudged = TxReport(20, k10Mhz, 4, 108);
    unjudged.failedSteps.clear();  // the body was measured but not judged yet
    unjudged.stepRetryNo.clear();
    unjudged.judgedSteps.clear();
    segmented[1].txRouteReports = {TxReport(20, k20Mhz, 4, 208, 2), unjudged,
                                   TxReport(11, k10Mhz, 4, 308)};
    std::vector<LteNsftTestCase> merged;
    MergeSegmentedTestCase(kNoLog, segmented, merged);
    ASSERT_EQ(merged.size(), 1u);
    const std::vector<LteNsftTxRouteReport>& reports = merged[0].txRouteReports;
    ASSERT_EQ(reports.size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
        const LteNsftTxRouteReport& r = reports[k];
        SCOPED_TRACE(static_cast<int>(r.bandwidth));
        const double base = r.bandwidth == k10Mhz ? 100 : 200;
        ASSERT_EQ(r.stepReports.size(), 12u);
        ASSERT_EQ(r.failedSteps.size(), 12u);
        ASSERT_EQ(r.stepRetryNo.size(), 12u);
        ASSERT_EQ(r.judgedSteps.size(), 12u);
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_DOUBLE_EQ(r.stepReports[i].txPower, base + i);
        }
    }
    EXPECT_EQ(reports[0].bandwidth, k10Mhz);
    EXPECT_FALSE(reports[0].judgedSteps[8]);  // the unjudged body stays unjudged
    EXPECT_TRUE(reports[1].failedSteps[10]);  // the body's failed step 2 is step 10 now
    EXPECT_EQ(std::count(reports[1].failedSteps.begin(), reports[1].failedSteps.end(), true), 1);
    EXPECT_EQ(reports[2].txRoute, 11);
    EXPECT_EQ(reports[2].stepReports.size(), 4u);
}

TEST(LteNsftSegmentMerge, RecountNumbersStepsPerTypeAndPaths) {
    struct Step {
        uint16_t type;
        uint8_t kind;
        uint32_t expected;
    };
    const Step steps[] = {
        {kLteRxRssi, 1, 0},
        {kLteRxRssi, 2, 0},
        {kLteRxRssi, 1, 1},
        {kLteRxBer, 3, 0},
        {kLteRxRssi, 3, 0},
        {kLteRxBer, 7, 1},  // low bits 3
        {kLteRxSnrSensitivity, 3, 42},
        {kLteRxBerAndRssi, 0, 0},
        {kLteRxBerAndRssi, 1, 1},
    };
    std::vector<LteNsftRxRouteReport> reports(2);
    for (const Step& s : steps) {
        LteNsftRxStepReport r;
        r.rxTestType = s.type;
        r.powerListKind = s.kind;
        r.powerStep = 42;
        reports[0].stepReports.push_back(r);
        reports[1].stepReports.push_back(r);  // counted afresh per report
    }
    RecountRxReportStepIndex(kNoLog, reports);
    for (const LteNsftRxRouteReport& report : reports) {
        for (size_t i = 0; i < std::size(steps); ++i) {
            EXPECT_EQ(report.stepReports[i].powerStep, steps[i].expected) << i;
        }
    }
}

TEST(LteNsftSegmentMerge, EmptyInputKeepsTheOutputAndWrappingCountsAreRefused) {
    std::vector<LteNsftTestCase> merged = {Whole(4, 2)};
    MergeSegmentedTestCase(kNoLog, {}, merged);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].testCaseIndex, 4);

    LteNsftTxTestConfig head = Whole(1, 200).tx;
    const LteNsftTxTestConfig body = Whole(1, 56).tx;
    try {
        MergeTxTestConfig(kNoLog, head, body);
        FAIL() << "256 steps merged into an 8-bit count";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
    LteNsftTxTestConfig fits = Whole(1, 200).tx;
    const LteNsftTxTestConfig rest = Whole(1, 55).tx;
    MergeTxTestConfig(kNoLog, fits, rest);
    EXPECT_EQ(fits.step.stepCount, 255);
    EXPECT_EQ(fits.step.power.size(), 255u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
