#include "nsft/lte/lte_nsft_step_retry.h"

#include <algorithm>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kCreateName[] = "QUORCalibrationLibrary::CLteNsftDelegator::CreateRetryTestCaseList";
constexpr char kReplaceName[] = "QUORCalibrationLibrary::CLteNsftDelegator::ReplacePassStepResult";

LteNsftRouteAtBandwidth KeyOf(const LteNsftTxRouteReport& r) {
    return {r.txRoute, r.bandwidth};
}
LteNsftRouteAtBandwidth KeyOf(const LteNsftRxRouteReport& r) {
    return {r.rxRoute, r.bandwidth};
}

void ClearErrors(LteNsftTxStepReport& step) {
    step.errorInfo.clear();
}
void ClearErrors(LteNsftRxStepReport& step) {
    step.errorInfoMain.clear();
    step.errorInfoDiv.clear();
}

// The first report of the route at the bandwidth (const or not, as the list).
template <class Reports>
auto FindReport(Reports& reports, LteNsftRouteAtBandwidth key) -> decltype(&*reports.begin()) {
    auto it = std::find_if(reports.begin(), reports.end(),
                           [&](const auto& r) { return KeyOf(r) == key; });
    return it == reports.end() ? nullptr : &*it;
}

// The first test case (or fail entry) of the index and segment.
template <class List>
auto FindTestCase(List& list, uint16_t testCaseIndex, uint16_t segment)
    -> decltype(&*list.begin()) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) {
        return c.testCaseIndex == testCaseIndex && c.segment == segment;
    });
    return it == list.end() ? nullptr : &*it;
}

bool Marked(const std::vector<bool>& marks, size_t position) {
    return position < marks.size() && marks[position];
}

// Positions of the report's steps whose failed mark is set.
template <class Report>
std::vector<size_t> FailedPositions(const Report& report) {
    std::vector<size_t> positions;
    for (size_t s = 0; s < report.stepReports.size(); ++s) {
        if (Marked(report.failedSteps, s)) {
            positions.push_back(s);
        }
    }
    return positions;
}

// Copies the retried step over the first run when the retry judged it a pass.
template <class Report>
bool ReplaceStep(uint32_t logId, std::vector<Report>& firstRun, const std::vector<Report>& retried,
                 LteNsftRouteAtBandwidth key, size_t position, bool selected, uint32_t retryNo,
                 const char* missingFormat) {
    const Report* again = FindReport(retried, key);
    if (again == nullptr) {
        LogWarning(logId, "--> Replace fail (retryRouteReport == NULL)");
        return false;
    }
    if (!selected || !Marked(again->judgedSteps, position) ||
        position >= again->stepReports.size() || position >= again->failedSteps.size()) {
        Log(logId, "--> Not judged in this retry. Not replace result");
        return false;
    }
    if (again->failedSteps[position]) {
        Log(logId, "--> Still fail after retry. Not replace result");
        return false;
    }
    Log(logId, "--> Pass after retry. Start to replace result");
    Report* first = FindReport(firstRun, key);
    if (first == nullptr) {
        LogWarning(logId, "--> Replace fail (oriRouteReport == NULL)");
        return false;
    }
    if (position >= first->stepReports.size() || position >= first->failedSteps.size() ||
        position >= first->stepRetryNo.size()) {
        LogWarning(logId, missingFormat, static_cast<int>(position));
        return false;
    }
    if (!first->failedSteps[position]) {
        // A retry only turns failures into passes; a passed step keeps its own result.
        Log(logId, "--> Not failed in the first run. Not replace result");
        return false;
    }
    first->stepReports[position] = again->stepReports[position];
    ClearErrors(first->stepReports[position]);
    first->failedSteps[position] = false;
    first->stepRetryNo[position] = static_cast<int32_t>(retryNo);
    Log(logId, "--> Replace success retryNo(%d)", static_cast<int>(retryNo));
    return true;
}

}  // namespace

uint32_t GetFailedTxStep(uint32_t logId, const LteNsftTestCase& testCase,
                         std::vector<LteNsftFailRoute>& routes) {
    uint32_t count = 0;
    for (const LteNsftTxRouteReport& report : testCase.txRouteReports) {
        Log(logId, "[GetFailedTxStep] Testcase:(%u - %u), TxTestPath:(%u), Size:(%u, %u, %u)",
            testCase.testCaseIndex, testCase.segment, report.txRoute,
            static_cast<unsigned>(report.stepReports.size()),
            static_cast<unsigned>(report.stepRetryNo.size()),
            static_cast<unsigned>(report.failedSteps.size()));
        LteNsftFailRoute fail{report.txRoute,
                              report.bandwidth,
                              static_cast<uint32_t>(report.stepReports.size()),
                              {},
                              {}};
        for (const size_t s : FailedPositions(report)) {
            Log(logId, "TX Fail Step: testCase(%d), bandNo(n%d), txRoute(%d), txPowerStep(%d)",
                testCase.testCaseIndex, testCase.band, report.txRoute, static_cast<int>(s + 1));
            fail.txSteps.push_back(static_cast<uint32_t>(s));
            ++count;
        }
        if (!fail.txSteps.empty()) {
            routes.push_back(fail);
        }
    }
    return count;
}

uint32_t GetFailedRxStep(uint32_t logId, const LteNsftTestCase& testCase,
                         std::vector<LteNsftFailRoute>& routes) {
    uint32_t count = 0;
    for (const LteNsftRxRouteReport& report : testCase.rxRouteReports) {
        Log(logId, "[GetFailedRxStep] Testcase:(%u - %u), RxTestPath:(%u), Size:(%u, %u, %u)",
            testCase.testCaseIndex, testCase.segment, report.rxRoute,
            static_cast<unsigned>(report.stepReports.size()),
            static_cast<unsigned>(report.stepRetryNo.size()),
            static_cast<unsigned>(report.failedSteps.size()));
        LteNsftFailRoute fail{report.rxRoute,
                              report.bandwidth,
                              static_cast<uint32_t>(report.stepReports.size()),
                              {},
                              {}};
        for (const size_t p : FailedPositions(report)) {
            const LteNsftRxStepReport& step = report.stepReports[p];
            Log(logId,
                "RX Fail Step: testCase(%d), bandNo(n%d), rxTestType(%d), rxRoute(%d), "
                "rxPowerStep(%d), rxReportSeq(%d)",
                testCase.testCaseIndex, testCase.band, step.rxTestType, report.rxRoute,
                static_cast<int>(step.powerStep + 1), static_cast<int>(p));
            fail.rxSteps.push_back(
                {step.rxTestType, step.powerStep, static_cast<uint32_t>(p), step.powerListKind});
            ++count;
        }
        if (!fail.rxSteps.empty()) {
            routes.push_back(fail);
        }
    }
    return count;
}

uint32_t CollectFailSteps(uint32_t logId, const std::vector<LteNsftTestCase>& list,
                          std::vector<LteNsftFailTestCase>& fails) {
    Log(logId, "============ Fail Steps ============");
    uint32_t total = 0;
    for (const LteNsftTestCase& testCase : list) {
        LteNsftFailTestCase fail{testCase.testCaseIndex, testCase.segment, {}, {}};
        total += GetFailedTxStep(logId, testCase, fail.txFailRoutes);
        total += GetFailedRxStep(logId, testCase, fail.rxFailRoutes);
        if (!fail.txFailRoutes.empty() || !fail.rxFailRoutes.empty()) {
            fails.push_back(std::move(fail));
        }
    }
    Log(logId, "==> Total failed Step Count = %d", static_cast<int>(total));
    Log(logId, "====================================");
    return total;
}

void CreateRetryTxRoute(uint32_t logId, const LteNsftFailTestCase& fail, LteNsftTestCase& copy) {
    for (const LteNsftFailRoute& route : fail.txFailRoutes) {
        copy.txRouteList.push_back(route.route);
        Log(logId, "Create retry TX route: testcase(%d), bandNo(n%d), txRoute(%d)",
            copy.testCaseIndex, copy.band, route.route);
        // As many entries as the report has steps: a failed index never falls outside.
        std::vector<bool> selection(route.stepCount, false);
        for (const uint32_t s : route.txSteps) {
            if (s >= selection.size()) {
                selection.resize(s + 1, false);
            }
            selection[s] = true;
            Log(logId,
                "Create retry TX step:  testcase(%d), bandNo(n%d), txRoute(%d), txPowerStep(%d)",
                copy.testCaseIndex, copy.band, route.route, static_cast<int>(s + 1));
        }
        copy.txStepSelection.emplace(LteNsftRouteAtBandwidth{route.route, route.bandwidth},
                                     std::move(selection));
    }
}

void CreateRetryRxRoute(uint32_t logId, const LteNsftFailTestCase& fail, LteNsftTestCase& copy) {
    for (const LteNsftFailRoute& route : fail.rxFailRoutes) {
        copy.rxRouteList.push_back(route.route);
        Log(logId, "Create retry RX route: testcase(%d), bandNo(n%d), rxRoute(%d)",
            copy.testCaseIndex, copy.band, route.route);
        for (const LteNsftRxStepKey& key : route.rxSteps) {
            Log(logId,
                "Create retry RX step:  testcase(%d), bandNo(n%d), rxType(%d), rxRoute(%d), "
                "rxPowerStep(%d), reportSeq(%d), rxAntMask(%d)",
                copy.testCaseIndex, copy.band, static_cast<int>(key.rxTestType), route.route,
                static_cast<int>(key.powerStep + 1), static_cast<int>(key.reportSeq),
                static_cast<int>(key.powerListKind));
        }
        copy.rxStepSelection[LteNsftRouteAtBandwidth{route.route, route.bandwidth}] = route.rxSteps;
    }
}

void CreateRetryTestCaseList(uint32_t logId, const std::vector<LteNsftFailTestCase>& fails,
                             const std::vector<LteNsftTestCase>& list,
                             std::vector<LteNsftTestCase>& retry) {
    Log(logId, "%s()", kCreateName);
    for (const LteNsftFailTestCase& fail : fails) {
        const LteNsftTestCase* found = FindTestCase(list, fail.testCaseIndex, fail.segment);
        if (found == nullptr) {
            LogWarning(logId, "--> Create retry test case fail: testcase(%d) not found",
                       fail.testCaseIndex + 1);
            continue;
        }
        retry.push_back(*found);
        LteNsftTestCase& copy = retry.back();
        Log(logId, "--> Create retry test case: testcase(%d)", fail.testCaseIndex + 1);
        copy.txRouteList.clear();
        copy.rxRouteList.clear();
        copy.txRouteReports.clear();
        copy.rxRouteReports.clear();
        copy.txStepSelection.clear();
        copy.rxStepSelection.clear();
        CreateRetryTxRoute(logId, fail, copy);
        CreateRetryRxRoute(logId, fail, copy);
    }
}

bool ReplacePassTxStepResult(uint32_t logId, LteNsftTestCase& testCase, const LteNsftTestCase& copy,
                             LteNsftRouteAtBandwidth route, uint32_t stepIndex, uint32_t retryNo) {
    Log(logId, "ReplacePassTxStepResult: testCase(%d), bandNo(n%d), txRoute(%d), txStepIndex(%d)",
        testCase.testCaseIndex, testCase.band, route.route, static_cast<int>(stepIndex + 1));
    const auto selection = copy.txStepSelection.find(route);
    const bool selected =
        selection != copy.txStepSelection.end() && Marked(selection->second, stepIndex);
    return ReplaceStep(logId, testCase.txRouteReports, copy.txRouteReports, route, stepIndex,
                       selected, retryNo, "--> Replace fail (TX step(%d) does not exist)");
}

bool ReplacePassRxStepResult(uint32_t logId, LteNsftTestCase& testCase, const LteNsftTestCase& copy,
                             LteNsftRouteAtBandwidth route, const LteNsftRxStepKey& key,
                             uint32_t retryNo) {
    Log(logId,
        "ReplacePassRxStepResult: testCase(%d), bandNo(n%d), rxRoute(%d), rxStepIndex(%d), "
        "rxReportSeq(%d)",
        testCase.testCaseIndex, testCase.band, route.route, static_cast<int>(key.powerStep + 1),
        static_cast<int>(key.reportSeq + 1));
    const auto selection = copy.rxStepSelection.find(route);
    const bool selected =
        selection != copy.rxStepSelection.end() &&
        std::any_of(selection->second.begin(), selection->second.end(),
                    [&](const LteNsftRxStepKey& k) { return k.reportSeq == key.reportSeq; });
    return ReplaceStep(logId, testCase.rxRouteReports, copy.rxRouteReports, route, key.reportSeq,
                       selected, retryNo,
                       "--> Replace fail (RX step reportSeq(%d) does not exist)");
}

void ReplacePassStepResult(uint32_t logId, const std::vector<LteNsftFailTestCase>& fails,
                           std::vector<LteNsftTestCase>& list,
                           const std::vector<LteNsftTestCase>& retry, uint32_t retryNo) {
    Log(logId, "%s()", kReplaceName);
    for (const LteNsftTestCase& copy : retry) {
        LteNsftTestCase* testCase = FindTestCase(list, copy.testCaseIndex, copy.segment);
        if (testCase == nullptr) {
            LogWarning(logId,
                       "Replace retry pass result fail: testcase(%d) not found in testcase list",
                       copy.testCaseIndex + 1);
            continue;
        }
        Log(logId, "Replace retry pass result: testcase(%d) segment(%u)", copy.testCaseIndex + 1,
            copy.segment);
        const LteNsftFailTestCase* fail = FindTestCase(fails, copy.testCaseIndex, copy.segment);
        if (fail == nullptr) {
            LogWarning(logId,
                       "Replace retry pass result fail: testcase(%d) not found in failed report",
                       copy.testCaseIndex + 1);
            continue;
        }
        for (const LteNsftFailRoute& route : fail->txFailRoutes) {
            for (const uint32_t s : route.txSteps) {
                ReplacePassTxStepResult(logId, *testCase, copy, {route.route, route.bandwidth}, s,
                                        retryNo);
            }
        }
        for (const LteNsftFailRoute& route : fail->rxFailRoutes) {
            for (const LteNsftRxStepKey& key : route.rxSteps) {
                ReplacePassRxStepResult(logId, *testCase, copy, {route.route, route.bandwidth}, key,
                                        retryNo);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
