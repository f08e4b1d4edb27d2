#pragma once
// Folding the segments of each test case back into one record before the final checks: the
// step commands of a body segment appended to its head's, its route reports appended to the
// head's report of the same route and bandwidth (or added as new reports), and the RX power
// steps renumbered to index the merged power lists. Rules on values only; the handle id names
// the log the progress lines go to. A merged count that would pass 255 throws 3000 (the parse
// refuses such a case, so only a list it did not make gets there).

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

void MergeTxTestConfig(uint32_t logId, LteNsftTxTestConfig& head, const LteNsftTxTestConfig& body);
void MergeRxTestConfig(uint32_t logId, LteNsftRxTestConfig& head, const LteNsftRxTestConfig& body);
void MergeTxTestReport(uint32_t logId, std::vector<LteNsftTxRouteReport>& head,
                       const std::vector<LteNsftTxRouteReport>& body);
void MergeRxTestReport(uint32_t logId, std::vector<LteNsftRxRouteReport>& head,
                       const std::vector<LteNsftRxRouteReport>& body);
// powerStep of every RSSI, BER and BER-and-RSSI step = the number of steps of its type and
// paths before it in its route report.
void RecountRxReportStepIndex(uint32_t logId, std::vector<LteNsftRxRouteReport>& reports);
// One record per test case, in the input's order (segments merge while they follow each
// other); an empty input leaves `merged` as it was.
void MergeSegmentedTestCase(uint32_t logId, const std::vector<LteNsftTestCase>& segmented,
                            std::vector<LteNsftTestCase>& merged);

}  // namespace QUORCalibrationLibrary
