#pragma once
// Repeating the steps that failed their checks: the failed steps of every test case, copies
// of those test cases that select only the failed routes and steps, and, once a copy has run
// and been judged, the passing results copied back over the first run with the retry number.
// Rules on values only; the handle id names the log the progress lines go to.
//
// A route is tested once per bandwidth, so every lookup and every selection is keyed by route
// and bandwidth: a failure at one bandwidth is retried, and replaced, at that bandwidth only.
// A result replaces a failed one only when the retry selected that step and a check judged
// it a pass; a step the retry never judged keeps its first-run failure.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

// The failed steps of one route report.
struct LteNsftFailRoute {
    uint16_t route = 0;
    uint8_t bandwidth = 0;
    uint32_t stepCount = 0;                 // step reports of the route report
    std::vector<LteNsftRxStepKey> rxSteps;  // empty in a TX entry
    std::vector<uint32_t> txSteps;          // indexes into the report; empty in an RX entry
};

// The failed steps of one test case or segment.
struct LteNsftFailTestCase {
    uint16_t testCaseIndex = 0;
    uint16_t segment = 0;
    std::vector<LteNsftFailRoute> txFailRoutes;
    std::vector<LteNsftFailRoute> rxFailRoutes;
};

// Append one entry per route report with failed steps; the number of failed steps.
uint32_t GetFailedTxStep(uint32_t logId, const LteNsftTestCase& testCase,
                         std::vector<LteNsftFailRoute>& routes);
uint32_t GetFailedRxStep(uint32_t logId, const LteNsftTestCase& testCase,
                         std::vector<LteNsftFailRoute>& routes);
// Appends one entry per test case with failed steps; the total number of failed steps.
uint32_t CollectFailSteps(uint32_t logId, const std::vector<LteNsftTestCase>& list,
                          std::vector<LteNsftFailTestCase>& fails);

// Appends one copy per fail entry whose test case is in the list: no reports, and only the
// failed routes and steps selected.
void CreateRetryTestCaseList(uint32_t logId, const std::vector<LteNsftFailTestCase>& fails,
                             const std::vector<LteNsftTestCase>& list,
                             std::vector<LteNsftTestCase>& retry);
void CreateRetryTxRoute(uint32_t logId, const LteNsftFailTestCase& fail, LteNsftTestCase& copy);
void CreateRetryRxRoute(uint32_t logId, const LteNsftFailTestCase& fail, LteNsftTestCase& copy);

// Copies the results that passed in the judged retry list back into the list, marked with
// `retryNo`.
void ReplacePassStepResult(uint32_t logId, const std::vector<LteNsftFailTestCase>& fails,
                           std::vector<LteNsftTestCase>& list,
                           const std::vector<LteNsftTestCase>& retry, uint32_t retryNo);
// Whether the step was replaced.
bool ReplacePassTxStepResult(uint32_t logId, LteNsftTestCase& testCase, const LteNsftTestCase& copy,
                             LteNsftRouteAtBandwidth route, uint32_t stepIndex, uint32_t retryNo);
bool ReplacePassRxStepResult(uint32_t logId, LteNsftTestCase& testCase, const LteNsftTestCase& copy,
                             LteNsftRouteAtBandwidth route, const LteNsftRxStepKey& key,
                             uint32_t retryNo);

}  // namespace QUORCalibrationLibrary
