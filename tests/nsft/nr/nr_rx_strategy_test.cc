// The NR Rx test strategies against a recording owner: the step descriptors each kind gives a
// test case (from the case's power lists as the CFG would fill them), the sizing of route
// reports for first runs and retry copies, and the owner services one Rx step asks for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/nr/nr_rx_recording_owner.h"
#include "nsft/nr/nr_rx_strategy.h"

namespace QUORCalibrationLibrary {
namespace {

using nr_testing::RecordingOwner;
using Steps = std::vector<std::vector<uint32_t>>;  // kind, stepIndex, reportSeq, antennaMask

Steps Flatten(const NrRxStepList& list) {
    Steps out;
    for (const NsftNrRxTestStepInfo& s : list) {
        out.push_back({s.kpiType, s.stepIndex, s.reportSeq, s.antennaMask});
    }
    return out;
}

// A case in both Rx forms: form A's per-path RSSI and BER lists, and the combined path's.
NrNsftTestCase FormsCase() {
    NrNsftTestCase c;
    c.testCaseNo = 4;
    c.rx.paths[0].rssiPowers = {-60.0f};
    c.rx.paths[0].berPowers = {-90.0f};
    c.rx.paths[1].rssiPowers = {-61.0f};
    c.rx.paths[kNrRxBothPath].rssiPowers = {-50.0f, -55.0f};
    c.rx.paths[kNrRxBothPath].berPowers = {-92.0f};
    c.rx.paths[kNrRxBothPath].bothPowers = {-70.0f};
    c.rx.sfftRxSensitivityPower = -100.5f;
    return c;
}

TEST(NrRxStrategyTest, EachKindEnumeratesItsStepsInTheRxStepOrder) {
    RecordingOwner owner;
    const NrNsftTestCase c = FormsCase();
    auto mix = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    NrRxStepList steps;
    mix->BuildRxStepList(c, steps, 0);
    EXPECT_EQ(Flatten(steps), (Steps{{0, 0, 0, 1},
                                     {1, 0, 1, 1},
                                     {0, 0, 2, 2},
                                     {0, 0, 3, 0xFF},
                                     {0, 1, 4, 0xFF},
                                     {1, 0, 5, 0xFF},
                                     {2, 0, 6, 0xFF}}));
    // Sync-free: no BER step, the others keep their order.
    owner.flags.isSyncFreeRx = true;
    steps.clear();
    mix->BuildRxStepList(c, steps, 0);
    EXPECT_EQ(
        Flatten(steps),
        (Steps{{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 0xFF}, {0, 1, 3, 0xFF}, {2, 0, 4, 0xFF}}));

    // List mode: only the combined path; each per-path list that holds a step is named as an
    // error (main RSSI and BER, diversity RSSI), the empty ones are not.
    CQuorErrorStatus status;
    auto list = NrNsftRxTestStrategy::CreateListModeRxTestStrategy(status, 1, kNrRxMix);
    steps.clear();
    {
        testing_support::CapturedLog log;
        list->BuildRxStepList(c, steps, 0);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "NrNsftListModeRxMix::GetPowerStep(): Not Support RXM Only Power Step."),
                  2u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "NrNsftListModeRxMix::GetPowerStep(): Not Support RXD Only Power Step."),
                  1u);
        EXPECT_EQ(log.Lines().size(), 3u);
    }
    EXPECT_EQ(Flatten(steps),
              (Steps{{0, 0, 0, 0xFF}, {0, 1, 1, 0xFF}, {1, 0, 2, 0xFF}, {2, 0, 3, 0xFF}}));

    auto snr = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxSnr);
    EXPECT_FALSE(snr->CheckTestcaseExistRxStep(c));
    NrNsftTestCase withSnr = c;
    withSnr.rx.snrTest = 1;
    steps.clear();
    snr->BuildRxStepList(withSnr, steps, 7);
    EXPECT_EQ(Flatten(steps), (Steps{{3, 0, 7, 3}}));

    // The powers of the steps are the CFG's lists by path and kind.
    const std::pair<NsftNrRxTestStepInfo, float> powers[] = {
        {{0, 0, 0, 1}, -60.0f}, {{1, 0, 0, 1}, -90.0f},    {{0, 0, 0, 2}, -61.0f},
        {{0, 1, 0, 3}, -55.0f}, {{2, 0, 0, 0xFF}, -70.0f}, {{3, 0, 0, 3}, -100.5f}};
    for (const auto& [step, dbm] : powers) {
        EXPECT_EQ(NrNsftRxTestStrategy::GetRxTestPower(status, 1, withSnr.rx, step), dbm);
    }
}

TEST(NrRxStrategyTest, OtherKindsFailWithToolFlowError) {
    RecordingOwner owner;
    EXPECT_THROW(NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxRssi), CQuorErrorStatus);
    EXPECT_EQ(owner.status.GetCode(), 3000);
    CQuorErrorStatus status;
    EXPECT_THROW(NrNsftRxTestStrategy::CreateListModeRxTestStrategy(status, 1, kNrRxSnr),
                 CQuorErrorStatus);
    EXPECT_EQ(status.GetCode(), 3000);
    CQuorErrorStatus power;
    EXPECT_THROW(NrNsftRxTestStrategy::GetRxTestPower(power, 1, FormsCase().rx, {4, 0, 0, 1}),
                 CQuorErrorStatus);
    EXPECT_EQ(power.GetCode(), 3000);
    // A step past its list (the main path holds one RSSI power) is refused, not read.
    CQuorErrorStatus beyond;
    EXPECT_THROW(NrNsftRxTestStrategy::GetRxTestPower(beyond, 1, FormsCase().rx, {0, 1, 0, 1}),
                 CQuorErrorStatus);
    EXPECT_EQ(beyond.GetCode(), 3000);
}

TEST(NrRxStrategyTest, ReportsGrowForNewStepsAndRetryCopiesKeepOrCutThem) {
    RecordingOwner owner;
    auto mix = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    auto snr = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxSnr);
    NrNsftTestCase c = FormsCase();

    // A report holding 3 steps: the new ones follow them.
    NrNsftRxRouteReport held;
    held.route = 60;
    held.stepReports.resize(3);
    NrRxStepList steps;
    mix->PrepareRxTestSteps(c, held, steps);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps.front().reportSeq, 3u);
    EXPECT_EQ(steps.back().reportSeq, 9u);
    EXPECT_EQ(held.stepReports.size(), 10u);
    EXPECT_EQ(held.retryNumbers.size(), 10u);

    // A retry copy whose stored failures on route 60 are two MIX-kind steps, the last at 2.
    c.retryRxSteps[60] = {{2, 0, 1, 0xFF}, {0, 1, 2, 0xFF}};
    NrNsftRxRouteReport six;
    six.route = 60;
    six.stepReports.resize(6);
    steps.clear();
    mix->PrepareRxTestSteps(c, six, steps);
    EXPECT_EQ(Flatten(steps), (Steps{{2, 0, 1, 0xFF}, {0, 1, 2, 0xFF}}));
    EXPECT_EQ(six.stepReports.size(), 6u);
    EXPECT_EQ(six.retryNumbers.size(), 6u);

    // The base form takes only its own kind and cuts the report to what it holds.
    NrNsftRxRouteReport cut;
    cut.route = 60;
    cut.stepReports.resize(6);
    c.retryRxSteps[60].push_back({3, 0, 2, 3});
    steps.clear();
    snr->PrepareRxTestSteps(c, cut, steps);
    EXPECT_EQ(Flatten(steps), (Steps{{3, 0, 2, 3}}));
    EXPECT_EQ(cut.stepReports.size(), 3u);

    // Only MIX-kind failures: the SNR strategy has nothing, and an empty report gets one
    // all-zero step report.
    c.retryRxSteps[60] = {{2, 0, 0, 0xFF}};
    NrNsftRxRouteReport empty;
    empty.route = 60;
    steps.clear();
    snr->PrepareRxTestSteps(c, empty, steps);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(empty.stepReports.size(), 1u);
    EXPECT_EQ(empty.stepReports[0].pathMask, 0);
}

TEST(NrRxStrategyTest, OneRxStepSendsTheMaskOnceAndUpdatesAHeldConfiguration) {
    RecordingOwner owner;
    owner.flags.isDivideFlow = false;
    owner.settings.dDlSyncPowerdBm = -52.5;
    auto mix = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    const NrNsftTestCase c = FormsCase();
    NrNsftRxStepReport report;
    mix->OpenRxPort(1, 60, 3);
    mix->DutStartTest(c, 20, {0, 0, 0, 0xFF}, 60, 3, report);
    mix->DutStartTest(c, 20, {0, 1, 1, 0xFF}, 60, 3, report);
    mix->DutStartTest(c, 20, {0, 0, 2, 1}, 60, 3, report);
    const std::vector<std::string> start = {
        "open 60/3",  "mask 3",     "phase 3,10", "cell -525",  "phase 3,11", "mix 0",
        "phase 3,12", "cell -500",  "phase 3,13", "phase 3,10", "cell -525",  "phase 3,11",
        "mix 0",      "phase 3,12", "cell -550",  "phase 3,13", "mask 1",     "phase 3,10",
        "cell -525",  "phase 3,11", "mix 0",      "phase 3,12", "cell -600",  "phase 3,13"};
    EXPECT_EQ(owner.calls, start);

    // In update-Rx mode a configuration held for the case is updated, not started again, and
    // the instrument keeps its sync.
    owner.calls.clear();
    owner.flags.isUpateRx = true;
    EXPECT_EQ(mix->InstrumentRxSync(c, 20), 0);
    mix->DutStartTest(c, 20, {2, 0, 6, 0xFF}, 60, 2, report);
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"update 1,60,2", "phase 3,12", "cell -700", "phase 3,13"}));
    // A failed report is the step's result even though the stop after it succeeds.
    owner.calls.clear();
    owner.flags.isUpateRx = false;
    owner.reportResult = 4001;
    EXPECT_EQ(mix->FetchRxReport(report, {0, 0, 0, 1}, 1), 4001);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"reset", "report", "stop"}));
    // A good report is followed by the stop's result.
    owner.reportResult = 0;
    owner.stopResult = 4001;
    EXPECT_EQ(mix->FetchRxReport(report, {0, 0, 0, 1}, 1), 4001);
    owner.stopResult = 0;
    EXPECT_EQ(mix->FetchRxReport(report, {0, 0, 0, 1}, 1), 0);
}

// The mask last sent is the test's, not the strategy's: the restore to both paths at the end of
// an Rx test holds for the next test's strategies, whose first step on both paths sends nothing.
TEST(NrRxStrategyTest, TheMaskLastSentOutlivesTheStrategyAndTheRestoreSetsIt) {
    RecordingOwner owner;
    owner.flags.isDivideFlow = false;
    const NrNsftTestCase c = FormsCase();
    NrNsftRxStepReport report;
    auto first = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    first->DutStartTest(c, 20, {0, 0, 0, 1}, 60, 3, report);
    first.reset();
    owner.RestoreRxAllAntMask();
    auto next = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    next->DutStartTest(c, 20, {0, 0, 1, 0xFF}, 60, 3, report);
    next->DutStartTest(c, 20, {0, 0, 2, 2}, 60, 3, report);
    std::vector<std::string> masks;
    for (const std::string& call : owner.calls) {
        if (call.rfind("mask", 0) == 0 || call == "restore") {
            masks.push_back(call);
        }
    }
    EXPECT_EQ(masks, (std::vector<std::string>{"mask 1", "restore", "mask 2"}));
    // Without separate main and diversity BER no mask is ever sent.
    owner.calls.clear();
    owner.separateBer = false;
    auto plain = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxMix);
    plain->DutStartTest(c, 20, {0, 0, 0, 1}, 60, 3, report);
    for (const std::string& call : owner.calls) {
        EXPECT_NE(call.rfind("mask", 0), 0u) << call;
    }
}

TEST(NrRxStrategyTest, TheSnrStepSetsTheSensitivityCellAndRunsTheSensitivityCommand) {
    RecordingOwner owner;
    auto snr = NrNsftRxTestStrategy::CreateRxTestStrategy(owner, 1, kNrRxSnr);
    NrNsftTestCase c = FormsCase();
    c.rx.snrTest = 1;
    NrNsftRxStepReport report;
    snr->TesterPreSetting(40);
    snr->DutStartTest(c, 40, {3, 0, 0, 3}, 61, 1, report);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"preset 40 snr", "phase 3,12", "cell -1005",
                                                     "phase 3,13", "sens 0,61,1"}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
