#pragma once
// Test cases cut into segments one phone/instrument command carries (at most 8 Tx and 5 Rx
// steps), segments joined back into whole test cases with their results, and the retry
// copies of failed segments. Rules on values only: the handle id names the log the progress
// lines go to.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nsft/nr/nr_nsft_delegator_records.h"

namespace QUORCalibrationLibrary {
namespace nr_nsft {

inline constexpr size_t kTxStepsPerSegment = 8;
inline constexpr size_t kRxStepsPerSegment = 5;

// The list of one path and kind, and its count, in the enumeration order of Rx steps.
std::vector<float>& RxList(NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind);
const std::vector<float>& RxList(const NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind);
uint8_t& RxCount(NrNsftRxStepCfg& rx, size_t path, NrRxListKind kind);
// The sum of the sizes of the fifteen lists.
size_t RxStepTotal(const NrNsftRxStepCfg& rx);
// Every count set to the size of its list.
void RecountRxLists(NrNsftRxStepCfg& rx);

// The segments of a parsed test case with `txSteps` Tx steps and `rxSteps` Rx steps (in the
// enumeration order); none when both are 0. Segment k carries k; only the first keeps the
// SNR test.
std::vector<NrNsftTestCase> SplitTestCase(uint32_t logId, const NrNsftTestCase& parsed,
                                          size_t txSteps, size_t rxSteps);

// Neighbouring segments of one test case joined, in list order; an empty input leaves
// `merged` as it was.
void MergeSegmentedTestCase(uint32_t logId, const NrNsftTestCaseList& segments,
                            NrNsftTestCaseList& merged);
// The RSSI, BER and MIX step reports renumbered per route, kind and receive path.
void RecountRxReportStepIndex(uint32_t logId, std::vector<NrNsftRxRouteReport>& reports);

const NrNsftTestCase* FindTestCase(const NrNsftTestCaseList& list, uint16_t testCaseNo,
                                   uint16_t segmentIndex);
// Copies of the failed segments carrying only their failed routes and steps; a failure
// whose segment is not in the list is logged and skipped.
void CreateRetryTestCaseList(uint32_t logId, const std::vector<NrNsftFailedTestCase>& failed,
                             const NrNsftTestCaseList& list, NrNsftTestCaseList& retry);
// The Tx steps of the route a check judges: all outside a retry, the stored flags of a retried
// route, none for a route the retry does not run.
std::vector<bool> GetTxCheckStepMask(const NrNsftTestCase& testCase, uint16_t route);

}  // namespace nr_nsft
}  // namespace QUORCalibrationLibrary
