#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/lte/lte_nsft_step_retry.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kNoLog = 99;  // a handle id that logs nowhere
constexpr uint8_t k10Mhz = 3;
constexpr uint8_t k20Mhz = 5;

// A TX report of `powers.size()` judged steps; the steps named in `failed` failed.
LteNsftTxRouteReport TxReport(uint16_t route, uint8_t bandwidth, const std::vector<double>& powers,
                              const std::vector<size_t>& failed) {
    LteNsftTxRouteReport r;
    r.txRoute = route;
    r.bandwidth = bandwidth;
    for (double p : powers) {
        LteNsftTxStepReport s;
        s.txPower = p;
        r.stepReports.push_back(s);
    }
    r.Resize(powers.size());
    r.judgedSteps.assign(powers.size(), true);
    for (size_t f : failed) {
        r.failedSteps[f] = true;
        r.stepReports[f].errorInfo = "power out of range";
    }
    return r;
}

LteNsftRxRouteReport RxReport(uint16_t route, uint8_t bandwidth,
                              const std::vector<uint8_t>& listKinds,
                              const std::vector<size_t>& failed) {
    LteNsftRxRouteReport r;
    r.rxRoute = route;
    r.bandwidth = bandwidth;
    for (size_t i = 0; i < listKinds.size(); ++i) {
        LteNsftRxStepReport s;
        s.rxTestType = kLteRxBerAndRssi;
        s.powerStep = static_cast<uint32_t>(i);
        s.powerListKind = listKinds[i];
        s.checkAntennaMask = 3;
        s.rsrpMain = -88.0 * 128;
        r.stepReports.push_back(s);
    }
    r.Resize(listKinds.size());
    r.judgedSteps.assign(listKinds.size(), true);
    for (size_t f : failed) {
        r.failedSteps[f] = true;
        r.stepReports[f].errorInfoMain = "rsrp low";
        r.stepReports[f].errorInfoDiv = "rsrp low";
    }
    return r;
}

LteNsftTestCase Case(uint16_t index, uint16_t segment, uint16_t band) {
    LteNsftTestCase c;
    c.testCaseIndex = index;
    c.segment = segment;
    c.band = band;
    c.txRouteList = {11, 20};
    c.rxRouteList = {11};
    return c;
}

TEST(LteNsftStepRetry, CollectsOnlyFailedStepsPerRouteAndBandwidth) {
    std::vector<LteNsftTestCase> list = {Case(1, 0, 3), Case(5, 1, 41)};
    list[0].txRouteReports = {TxReport(11, k10Mhz, {23, 20}, {})};
    list[1].txRouteReports = {TxReport(20, k10Mhz, {23, 20, 10}, {0, 2}),
                              TxReport(20, k20Mhz, {23, 20, 10}, {1})};
    list[1].rxRouteReports = {RxReport(20, k10Mhz, {1, 2, 1}, {2})};

    std::vector<LteNsftFailTestCase> fails;
    EXPECT_EQ(CollectFailSteps(kNoLog, list, fails), 4u);
    ASSERT_EQ(fails.size(), 1u);  // the case without failures gives no entry
    const LteNsftFailTestCase& f = fails[0];
    EXPECT_EQ(f.testCaseIndex, 5);
    EXPECT_EQ(f.segment, 1);
    ASSERT_EQ(f.txFailRoutes.size(), 2u);
    EXPECT_EQ(f.txFailRoutes[0].bandwidth, k10Mhz);
    EXPECT_EQ(f.txFailRoutes[0].txSteps, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(f.txFailRoutes[1].bandwidth, k20Mhz);
    EXPECT_EQ(f.txFailRoutes[1].txSteps, (std::vector<uint32_t>{1}));
    ASSERT_EQ(f.rxFailRoutes.size(), 1u);
    ASSERT_EQ(f.rxFailRoutes[0].rxSteps.size(), 1u);
    const LteNsftRxStepKey& key = f.rxFailRoutes[0].rxSteps[0];
    EXPECT_EQ(key.reportSeq, 2u);
    EXPECT_EQ(key.powerStep, 2u);
    EXPECT_EQ(key.powerListKind, 1u);
    EXPECT_EQ(key.rxTestType, kLteRxBerAndRssi);
}

TEST(LteNsftStepRetry, RetryCopySelectsEachBandwidthsFailedStepsOnly) {
    std::vector<LteNsftTestCase> list = {Case(5, 0, 41)};
    list[0].txRouteReports = {TxReport(20, k10Mhz, {23, 20, 10}, {0, 2}),
                              TxReport(20, k20Mhz, {23, 20, 10}, {1})};
    list[0].rxRouteReports = {RxReport(11, k10Mhz, {3, 3}, {1})};
    std::vector<LteNsftFailTestCase> fails;
    CollectFailSteps(kNoLog, list, fails);
    fails.push_back({7, 0, fails[0].txFailRoutes, {}});  // its case is not in the list

    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kNoLog, fails, list, retry);
    ASSERT_EQ(retry.size(), 1u);
    const LteNsftTestCase& copy = retry[0];
    EXPECT_TRUE(copy.txRouteReports.empty());
    EXPECT_TRUE(copy.rxRouteReports.empty());
    EXPECT_EQ(copy.txRouteList, (std::vector<uint16_t>{20, 20}));
    EXPECT_EQ(copy.rxRouteList, (std::vector<uint16_t>{11}));
    ASSERT_EQ(copy.txStepSelection.size(), 2u);
    EXPECT_EQ(copy.txStepSelection.at({20, k10Mhz}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copy.txStepSelection.at({20, k20Mhz}), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(copy.rxStepSelection.at({11, k10Mhz}).size(), 1u);
    EXPECT_EQ(copy.rxStepSelection.at({11, k10Mhz})[0].reportSeq, 1u);
}

TEST(LteNsftStepRetry, SelectionCoversAFailedStepPastEight) {
    std::vector<LteNsftTestCase> list = {Case(2, 0, 3)};
    list[0].txRouteReports = {TxReport(11, k10Mhz, std::vector<double>(10, 20.0), {9})};
    std::vector<LteNsftFailTestCase> fails;
    CollectFailSteps(kNoLog, list, fails);
    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kNoLog, fails, list, retry);
    const std::vector<bool>& selection = retry.at(0).txStepSelection.at({11, k10Mhz});
    ASSERT_EQ(selection.size(), 10u);
    EXPECT_TRUE(selection[9]);
}

// What the retry of route 20 at 10 MHz, step 0 (first run failed) looks like after its check.
struct ReplaceCase {
    const char* name;
    bool judged;        // the retry's check wrote a verdict for the step
    bool retryFailed;   // ... and it failed
    bool selected;      // the retry selected the step
    uint8_t bandwidth;  // the bandwidth the retry's report was measured at
    bool replaced;
};

TEST(LteNsftStepRetry, PassingRetryReplacesOnlyItsOwnJudgedSelectedStep) {
    const ReplaceCase cases[] = {
        {"judged pass", true, false, true, k10Mhz, true},
        {"still fails", true, true, true, k10Mhz, false},
        {"never judged", false, false, true, k10Mhz, false},
        {"not selected", true, false, false, k10Mhz, false},
        {"other bandwidth", true, false, true, k20Mhz, false},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LteNsftTestCase> list = {Case(5, 0, 41)};
        list[0].txRouteReports = {TxReport(20, k10Mhz, {26.0, 20.0}, {0}),
                                  TxReport(20, k20Mhz, {22.0, 20.0}, {})};
        std::vector<LteNsftFailTestCase> fails;
        CollectFailSteps(kNoLog, list, fails);
        std::vector<LteNsftTestCase> retry;
        CreateRetryTestCaseList(kNoLog, fails, list, retry);
        LteNsftTestCase& copy = retry.at(0);
        copy.txStepSelection.at({20, k10Mhz})[0] = c.selected;
        LteNsftTxRouteReport again = TxReport(20, c.bandwidth, {23.1, 0.0}, {});
        again.judgedSteps = {c.judged, false};
        again.failedSteps = {c.retryFailed, false};
        copy.txRouteReports = {again};

        ReplacePassStepResult(kNoLog, fails, list, retry, 1);
        const LteNsftTxRouteReport& first = list[0].txRouteReports[0];
        EXPECT_EQ(first.failedSteps[0], !c.replaced);
        EXPECT_EQ(first.stepRetryNo[0], c.replaced ? 1 : 0);
        EXPECT_DOUBLE_EQ(first.stepReports[0].txPower, c.replaced ? 23.1 : 26.0);
        EXPECT_EQ(first.stepReports[0].errorInfo.empty(), c.replaced);
        // The passed 20 MHz report keeps its own result whatever the retry measured.
        const LteNsftTxRouteReport& other = list[0].txRouteReports[1];
        EXPECT_FALSE(other.failedSteps[0]);
        EXPECT_EQ(other.stepRetryNo[0], 0);
        EXPECT_DOUBLE_EQ(other.stepReports[0].txPower, 22.0);
        EXPECT_FALSE(first.failedSteps[1]);  // the passed step is left as it was
        EXPECT_DOUBLE_EQ(first.stepReports[1].txPower, 20.0);
    }
}

TEST(LteNsftStepRetry, TwoBandwidthsRetryAndReplaceTheirOwnResults) {
    std::vector<LteNsftTestCase> list = {Case(5, 0, 41)};
    list[0].txRouteReports = {TxReport(20, k10Mhz, {26.0, 20.0}, {0}),
                              TxReport(20, k20Mhz, {20.0, 26.5}, {1})};
    for (uint32_t pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<LteNsftFailTestCase> fails;
        CollectFailSteps(kNoLog, list, fails);
        std::vector<LteNsftTestCase> retry;
        CreateRetryTestCaseList(kNoLog, fails, list, retry);
        ASSERT_EQ(retry.size(), 1u);
        // The first pass fixes 10 MHz only; 20 MHz still fails and passes on the second.
        retry[0].txRouteReports = {
            TxReport(20, k10Mhz, {23.2, 0.0}, {}),
            TxReport(20, k20Mhz, {0.0, pass == 1 ? 26.4 : 23.3},
                     pass == 1 ? std::vector<size_t>{1} : std::vector<size_t>{})};
        ReplacePassStepResult(kNoLog, fails, list, retry, pass);
    }
    const LteNsftTxRouteReport& at10 = list[0].txRouteReports[0];
    const LteNsftTxRouteReport& at20 = list[0].txRouteReports[1];
    EXPECT_EQ(at10.stepRetryNo, (std::vector<int32_t>{1, 0}));
    EXPECT_DOUBLE_EQ(at10.stepReports[0].txPower, 23.2);
    EXPECT_EQ(at20.stepRetryNo, (std::vector<int32_t>{0, 2}));
    EXPECT_DOUBLE_EQ(at20.stepReports[1].txPower, 23.3);
    EXPECT_DOUBLE_EQ(at20.stepReports[0].txPower, 20.0);  // never taken from the retry
    std::vector<LteNsftFailTestCase> left;
    EXPECT_EQ(CollectFailSteps(kNoLog, list, left), 0u);
}

TEST(LteNsftStepRetry, RxRetryReplacesByReportPositionAndBoundsIt) {
    std::vector<LteNsftTestCase> list = {Case(3, 0, 3)};
    list[0].rxRouteReports = {RxReport(11, k10Mhz, {1, 2, 1}, {0, 2})};
    std::vector<LteNsftFailTestCase> fails;
    CollectFailSteps(kNoLog, list, fails);
    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kNoLog, fails, list, retry);
    // The retry measured position 0 only (its report is one step long) and it passed.
    LteNsftRxRouteReport again = RxReport(11, k10Mhz, {1}, {});
    again.stepReports[0].rsrpMain = -87.5 * 128;
    retry[0].rxRouteReports = {again};
    ReplacePassStepResult(kNoLog, fails, list, retry, 1);

    const LteNsftRxRouteReport& first = list[0].rxRouteReports[0];
    EXPECT_EQ(first.failedSteps, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(first.stepRetryNo, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_DOUBLE_EQ(first.stepReports[0].rsrpMain, -87.5 * 128);
    EXPECT_TRUE(first.stepReports[0].errorInfoMain.empty());
    EXPECT_TRUE(first.stepReports[0].errorInfoDiv.empty());
    EXPECT_EQ(first.stepReports[2].errorInfoMain, "rsrp low");
}

TEST(LteNsftStepRetry, ReplaceSkipsCopiesWithoutTheirCaseOrFailEntry) {
    std::vector<LteNsftTestCase> list = {Case(3, 0, 3)};
    list[0].txRouteReports = {TxReport(11, k10Mhz, {26.0}, {0})};
    std::vector<LteNsftFailTestCase> fails;
    CollectFailSteps(kNoLog, list, fails);
    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kNoLog, fails, list, retry);
    retry[0].txRouteReports = {TxReport(11, k10Mhz, {23.0}, {})};
    const std::vector<LteNsftTestCase> passedRetry = retry;

    retry[0].segment = 1;  // no case of that segment in the list
    ReplacePassStepResult(kNoLog, fails, list, retry, 1);
    std::vector<LteNsftFailTestCase> otherFails = fails;
    otherFails[0].segment = 2;  // the list's case, but no fail entry of it
    ReplacePassStepResult(kNoLog, otherFails, list, passedRetry, 1);
    EXPECT_TRUE(list[0].txRouteReports[0].failedSteps[0]);

    ReplacePassStepResult(kNoLog, fails, list, passedRetry, 1);
    EXPECT_FALSE(list[0].txRouteReports[0].failedSteps[0]);
}

// A retry copy without the failed route's report, and a first run whose report no longer holds
// the failed step's readings: each is warned about and nothing is replaced.
TEST(LteNsftStepRetry, AMissingReportOrStepIsWarnedAndNothingIsReplaced) {
    constexpr uint32_t kLogId = 7;
    testing_support::CapturedLog log;
    std::vector<LteNsftTestCase> list = {Case(5, 0, 3)};
    list[0].txRouteReports = {TxReport(20, k10Mhz, {26.0, 20.0}, {0})};
    list[0].rxRouteReports = {RxReport(11, k10Mhz, {1, 2}, {1})};
    std::vector<LteNsftFailTestCase> fails;
    ASSERT_EQ(CollectFailSteps(kLogId, list, fails), 2u);
    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kLogId, fails, list, retry);
    ASSERT_EQ(retry.size(), 1u);
    retry[0].txRouteReports.clear();
    retry[0].rxRouteReports = {RxReport(11, k10Mhz, {1, 2}, {})};
    list[0].rxRouteReports[0].stepReports.pop_back();
    ReplacePassStepResult(kLogId, fails, list, retry, 1);

    const std::vector<std::string> texts = log.TextsOf(kLogId);
    const auto lines = [&](const char* text) {
        return std::count(texts.begin(), texts.end(), text);
    };
    EXPECT_EQ(lines("--> Replace fail (retryRouteReport == NULL)"), 1);
    EXPECT_EQ(lines("--> Replace fail (RX step reportSeq(1) does not exist)"), 1);
    EXPECT_EQ(lines("--> Replace success retryNo(1)"), 0);
    EXPECT_EQ(list[0].txRouteReports[0].failedSteps, (std::vector<bool>{true, false}));
    EXPECT_EQ(list[0].txRouteReports[0].stepRetryNo, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(list[0].rxRouteReports[0].failedSteps, (std::vector<bool>{false, true}));
    EXPECT_EQ(list[0].rxRouteReports[0].stepRetryNo, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(list[0].rxRouteReports[0].stepReports.size(), 1u);
}

// What the retry logs for case index 5 of band 3: the lines of the list and of the replace
// name the case from one (6), every other line by its index (5); steps count from one,
// report positions from zero except in the Rx replace line.
TEST(LteNsftStepRetry, TheRetryLinesNameCasesAndStepsAsTheyCount) {
    constexpr uint32_t kLogId = 7;
    testing_support::CapturedLog log;
    std::vector<LteNsftTestCase> list = {Case(5, 0, 3)};
    list[0].txRouteReports = {TxReport(20, k10Mhz, {26.0, 20.0}, {1})};
    list[0].rxRouteReports = {RxReport(11, k10Mhz, {1, 2}, {1})};
    std::vector<LteNsftFailTestCase> fails;
    EXPECT_EQ(CollectFailSteps(kLogId, list, fails), 2u);
    std::vector<LteNsftTestCase> retry;
    CreateRetryTestCaseList(kLogId, fails, list, retry);
    ASSERT_EQ(retry.size(), 1u);
    retry[0].txRouteReports = {TxReport(20, k10Mhz, {0.0, 20.1}, {})};
    retry[0].rxRouteReports = {RxReport(11, k10Mhz, {1, 2}, {})};
    ReplacePassStepResult(kLogId, fails, list, retry, 2);

    const std::vector<std::string> expected = {
        "============ Fail Steps ============",
        "[GetFailedTxStep] Testcase:(5 - 0), TxTestPath:(20), Size:(2, 2, 2)",
        "TX Fail Step: testCase(5), bandNo(n3), txRoute(20), txPowerStep(2)",
        "[GetFailedRxStep] Testcase:(5 - 0), RxTestPath:(11), Size:(2, 2, 2)",
        "RX Fail Step: testCase(5), bandNo(n3), rxTestType(2), rxRoute(11), rxPowerStep(2), "
        "rxReportSeq(1)",
        "==> Total failed Step Count = 2",
        "====================================",
        "QUORCalibrationLibrary::CLteNsftDelegator::CreateRetryTestCaseList()",
        "--> Create retry test case: testcase(6)",
        "Create retry TX route: testcase(5), bandNo(n3), txRoute(20)",
        "Create retry TX step:  testcase(5), bandNo(n3), txRoute(20), txPowerStep(2)",
        "Create retry RX route: testcase(5), bandNo(n3), rxRoute(11)",
        "Create retry RX step:  testcase(5), bandNo(n3), rxType(2), rxRoute(11), rxPowerStep(2), "
        "reportSeq(1), rxAntMask(2)",
        "QUORCalibrationLibrary::CLteNsftDelegator::ReplacePassStepResult()",
        "Replace retry pass result: testcase(6) segment(0)",
        "ReplacePassTxStepResult: testCase(5), bandNo(n3), txRoute(20), txStepIndex(2)",
        "--> Pass after retry. Start to replace result",
        "--> Replace success retryNo(2)",
        "ReplacePassRxStepResult: testCase(5), bandNo(n3), rxRoute(11), rxStepIndex(2), "
        "rxReportSeq(2)",
        "--> Pass after retry. Start to replace result",
        "--> Replace success retryNo(2)",
    };
    EXPECT_EQ(log.TextsOf(kLogId), expected);
    EXPECT_EQ(list[0].txRouteReports[0].stepRetryNo, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(list[0].rxRouteReports[0].stepRetryNo, (std::vector<int32_t>{0, 2}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
