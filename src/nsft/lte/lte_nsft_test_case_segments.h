#pragma once
// The cut of a parsed LTE NSFT test case into segments of at most 8 TX and 5 RX steps (one
// request to the phone each) and the log dump of a test-case list. Rules on values only: the
// handle id names the log the progress lines go to.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

// Steps [start, start + length) of the whole command into the segment's command.
void FillTxStepCommand(uint32_t logId, uint8_t start, uint8_t length,
                       const LteNsftTxStepCommand& whole, LteNsftTxStepCommand& segment);
// Empties the segment's RX lists and counts, then takes `length` steps from `start` of the
// whole command's layout: in a separated layout, of the concatenation of its lists.
void FillRxStepCommand(uint32_t logId, uint8_t start, uint8_t length,
                       const LteNsftRxStepCommand& whole, LteNsftRxStepCommand& segment);
// The record's segments in order (none for a record without steps); segment k carries k,
// and every segment after the first leaves SNR unjudged.
std::vector<LteNsftTestCase> SplitTestCase(uint32_t logId, const LteNsftTestCase& record);
void PrintTestCaseList(uint32_t logId, const std::vector<LteNsftTestCase>& list);

}  // namespace QUORCalibrationLibrary
