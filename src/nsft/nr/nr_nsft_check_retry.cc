// The retry half of the NR NSFT checks: the failed steps of the judged cases, and once their
// retry copies have run and been judged, the passing results copied over the first-run
// failures with the retry's number. A step the retry did not pass keeps its first result.

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"

namespace QUORCalibrationLibrary {
namespace {

// A step is known by KPI type, step index and antenna mask together. Its place in the report is
// left out, so a retry that lists its steps in another order, or lists just some of them, can
// still be matched.
bool SameRxStep(const NrNsftRxStepReport& report, const NsftNrRxTestStepInfo& step) {
    return report.kpiType == step.kpiType && report.stepIndex == step.stepIndex &&
           report.antennaMask == step.antennaMask;
}

// Returns a pointer into the vector itself, so it is good only until the vector grows or is moved.
// If two reports carry the same route, the first one is taken; null means none. This overload
// serves the original reports, which are written through it.
template <class Report>
Report* FindRouteReport(std::vector<Report>& reports, uint16_t route) {
    const auto found = std::find_if(reports.begin(), reports.end(),
                                    [&](const Report& r) { return r.route == route; });
    return found != reports.end() ? &*found : nullptr;
}

// The read-only form, picked for the retry reports: results are copied out of them and nothing is
// written back.
template <class Report>
const Report* FindRouteReport(const std::vector<Report>& reports, uint16_t route) {
    const auto found = std::find_if(reports.begin(), reports.end(),
                                    [&](const Report& r) { return r.route == route; });
    return found != reports.end() ? &*found : nullptr;
}

// The position of the step report of `step` in the route report, or its size for none.
size_t FindRxStep(const NrNsftRxRouteReport& report, const NsftNrRxTestStepInfo& step) {
    for (size_t k = 0; k < report.stepReports.size(); ++k) {
        if (SameRxStep(report.stepReports[k], step)) {
            return k;
        }
    }
    return report.stepReports.size();
}

// An index past the end reads as false, so a step report without a flag is not collected as a
// failure. That also makes "no flag" look like "passed"; a caller that must tell them apart has to
// compare the size as well, as ReplaceRxStep does.
bool Flag(const std::vector<bool>& flags, size_t i) {
    return i < flags.size() && flags[i];
}

// Appends one entry per route with failures and returns the number of failed steps, not of routes.
// With txStepCount 2 and flags {false, true, true}, two steps are looked at, index 1 is collected
// and the count is 1.
uint32_t CollectTxFailSteps(uint32_t logId, const NrNsftTestCase& testCase,
                            std::vector<NrNsftFailRoute>& routes) {
    uint32_t count = 0;
    for (const NrNsftTxRouteReport& report : testCase.txReport) {
        NrNsftFailRoute route;
        route.route = report.route;
        // A flag exists only for a judged step report; the case's step count bounds it too.
        const size_t steps = std::min<size_t>(testCase.tx.txStepCount, report.stepFailed.size());
        for (size_t i = 0; i < steps; ++i) {
            if (!report.stepFailed[i]) {
                continue;
            }
            Log(logId, "TX Fail Step: testCase(%d), bandNo(n%d), txRoute(%d), txPowerStep(%d)",
                testCase.testCaseNo, testCase.bandNo, report.route, static_cast<int>(i + 1));
            // Kept zero-based, since ReplaceTxStep indexes the reports of both runs with it; the
            // log line shows the same step one higher.
            route.txFailSteps.push_back(static_cast<uint32_t>(i));
        }
        // Counted before the push below, because the move can leave route.txFailSteps empty.
        count += static_cast<uint32_t>(route.txFailSteps.size());
        if (!route.txFailSteps.empty()) {
            routes.push_back(std::move(route));
        }
    }
    return count;
}

// Unlike the Tx side, no configured step count bounds the loop: the step reports themselves do,
// and Flag covers a flag list shorter than they are.
uint32_t CollectRxFailSteps(uint32_t logId, const NrNsftTestCase& testCase,
                            std::vector<NrNsftFailRoute>& routes) {
    uint32_t count = 0;
    for (const NrNsftRxRouteReport& report : testCase.rxReport) {
        NrNsftFailRoute route;
        route.route = report.route;
        for (size_t k = 0; k < report.stepReports.size(); ++k) {
            if (!Flag(report.stepFailed, k)) {
                continue;
            }
            const NrNsftRxStepReport& step = report.stepReports[k];
            Log(logId,
                "RX Fail Step: testCase(%d), bandNo(n%d), rxRoute(%d), rxType(%d), "
                "rxPowerStep(%d), antMask(%d)",
                testCase.testCaseNo, testCase.bandNo, report.route, step.kpiType,
                static_cast<int>(step.stepIndex + 1), step.antennaMask);
            // The third value is the position in this first-run report. ReplaceRxStep uses it only
            // in a warning; it finds the step again by its identity, as the retry's positions may
            // differ.
            route.rxFailSteps.push_back(
                {step.kpiType, step.stepIndex, static_cast<uint32_t>(k), step.antennaMask});
        }
        count += static_cast<uint32_t>(route.rxFailSteps.size());
        if (!route.rxFailSteps.empty()) {
            routes.push_back(std::move(route));
        }
    }
    return count;
}

// Writes nothing to the original until every lookup and size check has passed, so each early
// return leaves the first-run result whole. The step index s is used unchanged in both runs, so a
// retry case has to keep the Tx steps at their original positions.
void ReplaceTxStep(uint32_t logId, NrNsftTestCase& original, const NrNsftTestCase& retry,
                   uint16_t route, uint32_t s, uint8_t retryNo) {
    Log(logId, "ReplacePassTxStepResult: testCase(%d), bandNo(n%d), txRoute(%d), txStepIndex(%d)",
        original.testCaseNo, original.bandNo, route, static_cast<int>(s + 1));
    const NrNsftTxRouteReport* again = FindRouteReport(retry.txReport, route);
    if (again == nullptr || s >= again->stepReports.size()) {
        LogWarning(logId, "--> Replace fail (retryRouteReport == NULL)");
        return;
    }
    // A retry step never judged has no verdict: it cannot replace a failure.
    if (s >= again->stepFailed.size() || again->stepFailed[s]) {
        Log(logId, "--> Still fail after retry. Not replace result");
        return;
    }
    Log(logId, "--> Pass after retry. Start to replace result");
    NrNsftTxRouteReport* first = FindRouteReport(original.txReport, route);
    if (first == nullptr || s >= first->stepReports.size() || s >= first->stepFailed.size() ||
        s >= first->retryNumbers.size()) {
        LogWarning(logId, "--> Replace fail (oriRouteReport == NULL)");
        return;
    }
    // The whole step report is taken over, then its verdict and retry number, so the three lists
    // stay in step. A later check reads the retry number back for the retry-count property and
    // errorInfo for its rows, which is why the text is emptied after the copy and not before it.
    first->stepReports[s] = again->stepReports[s];
    first->stepFailed[s] = false;
    first->retryNumbers[s] = retryNo;
    first->stepReports[s].errorInfo[0] = '\0';
    Log(logId, "--> Replace success retryNo(%d)", retryNo);
}

// The step's position is looked up separately in each run: a step at position 3 of the first
// report may sit at 0 in the retry, giving o = 3 and k = 0. As with Tx, the original is untouched
// unless all checks pass.
void ReplaceRxStep(uint32_t logId, NrNsftTestCase& original, const NrNsftTestCase& retry,
                   uint16_t route, const NsftNrRxTestStepInfo& f, uint8_t retryNo) {
    Log(logId,
        "ReplacePassRxStepResult: testCase(%d), bandNo(n%d), rxType(%d), rxRoute(%d), "
        "rxStepIndex(%d), antMask(%d)",
        original.testCaseNo, original.bandNo, static_cast<int>(f.kpiType), route,
        static_cast<int>(f.stepIndex + 1), static_cast<int>(f.antennaMask));
    const NrNsftRxRouteReport* again = FindRouteReport(retry.rxReport, route);
    if (again == nullptr) {
        LogWarning(logId, "--> Replace fail (retryRouteReport == NULL)");
        return;
    }
    // FindRxStep returns the size when nothing matches, so this test has to come before k is used
    // as an index below.
    const size_t k = FindRxStep(*again, f);
    if (k == again->stepReports.size()) {
        LogWarning(logId, "--> Replace fail (retryRouteReport step == NULL)");
        return;
    }
    // A step the retry measured nothing on (no path reported) was never judged.
    if (Flag(again->stepFailed, k) || k >= again->stepFailed.size() ||
        again->stepReports[k].pathMask == 0) {
        Log(logId, "--> Still fail after retry. Not replace result");
        return;
    }
    Log(logId, "--> Pass after retry. Start to replace result");
    NrNsftRxRouteReport* first = FindRouteReport(original.rxReport, route);
    if (first == nullptr) {
        LogWarning(logId, "--> Replace fail (oriRouteReport == NULL)");
        return;
    }
    const size_t o = FindRxStep(*first, f);
    // The first comparison catches a step that was not found; the other two guard the writes to
    // lists that may be shorter than the step reports.
    if (o >= first->stepReports.size() || o >= first->stepFailed.size() ||
        o >= first->retryNumbers.size()) {
        LogWarning(logId, "--> Replace fail (RX step oriSeq(%d) does not exist)",
                   static_cast<int>(f.reportSeq));
        return;
    }
    first->stepReports[o] = again->stepReports[k];
    first->stepFailed[o] = false;
    first->retryNumbers[o] = retryNo;
    first->stepReports[o].errorInfoMain.clear();
    first->stepReports[o].errorInfoDiv.clear();
    Log(logId, "--> Replace success retryNo(%d)", retryNo);
}

}  // namespace

// Reads the verdicts that the Tx and Rx checks leave in the route reports, so it has to run after
// them. Entries are appended to the list without clearing it, and a case with no failed step adds
// none.
void CNrNsftDelegatorClass::CollectFailSteps(const NrNsftTestCaseList& testCases,
                                             std::vector<NrNsftFailedTestCase>& failed) {
    Log(m_handleId, "============ Fail Steps ============");
    uint32_t total = 0;
    for (const NrNsftTestCase& testCase : testCases) {
        NrNsftFailedTestCase entry;
        entry.testCaseNo = testCase.testCaseNo;
        entry.testcaseSegmentIndex = testCase.testcaseSegmentIndex;
        total += CollectTxFailSteps(m_handleId, testCase, entry.txFailRoutes);
        total += CollectRxFailSteps(m_handleId, testCase, entry.rxFailRoutes);
        if (!entry.txFailRoutes.empty() || !entry.rxFailRoutes.empty()) {
            failed.push_back(std::move(entry));
        }
    }
    Log(m_handleId, "==> Total failed Step Count = %d", static_cast<int>(total));
    Log(m_handleId, "====================================");
}

// Walks the retry cases, not the failed ones, so a failed case without a retry copy is left alone.
// The failed list must be the one collected from these test cases before the retry, and the retry
// cases must have been judged already, since their flags decide what is copied.
void CNrNsftDelegatorClass::ReplacePassStepResult(const std::vector<NrNsftFailedTestCase>& failed,
                                                  NrNsftTestCaseList& testCases,
                                                  const NrNsftTestCaseList& retry,
                                                  uint8_t retryNo) {
    Log(m_handleId, "QUORCalibrationLibrary::CNrNsftDelegatorClass::ReplacePassStepResult()");
    for (const NrNsftTestCase& again : retry) {
        // Number and segment together identify a case: segments of one test case share its number,
        // so matching by number alone could write a result into the wrong segment.
        auto original = std::find_if(testCases.begin(), testCases.end(), [&](const auto& c) {
            return c.testCaseNo == again.testCaseNo &&
                   c.testcaseSegmentIndex == again.testcaseSegmentIndex;
        });
        if (original == testCases.end()) {
            LogWarning(m_handleId,
                       "Replace retry pass result fail: testcase(%d) not found in testcase list",
                       again.testCaseNo);
            continue;
        }
        Log(m_handleId, "Replace retry pass result: testcase(%d) segment(%d)", again.testCaseNo,
            again.testcaseSegmentIndex);
        // The failed entry limits what may be replaced. A step that passed in the first run keeps
        // that result even if the retry measured it again.
        const auto entry = std::find_if(failed.begin(), failed.end(), [&](const auto& f) {
            return f.testCaseNo == again.testCaseNo &&
                   f.testcaseSegmentIndex == again.testcaseSegmentIndex;
        });
        if (entry == failed.end()) {
            LogWarning(m_handleId,
                       "Replace retry pass result fail: testcase(%d) not found in failed report",
                       again.testCaseNo);
            continue;
        }
        for (const NrNsftFailRoute& route : entry->txFailRoutes) {
            for (const uint32_t s : route.txFailSteps) {
                ReplaceTxStep(m_handleId, *original, again, route.route, s, retryNo);
            }
        }
        for (const NrNsftFailRoute& route : entry->rxFailRoutes) {
            for (const NsftNrRxTestStepInfo& f : route.rxFailSteps) {
                ReplaceRxStep(m_handleId, *original, again, route.route, f, retryNo);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
