#pragma once
// The Rx check of the multi-port V5 LTE tests: the delegator's multi-port form over their
// test-case records, at each Rx bandwidth given, with the criteria of the run's CFG. Apart from the
// item so that the item's own settings and the delegator's stay in their own files.

#include <cstdint>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "nsft/lte/lte_nsft_delegator_v5_records.h"

namespace QUORCalibrationLibrary {

// True when every judged value passed; each value is reported (to the delegator's outputs of
// `logType`: 3 the report files and the caller's callback, 0 the log only), and each route
// report's marks say which of its steps were judged and which failed.
bool JudgeLteNsftMpV5Rx(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus& status,
                        std::vector<LteNsftV5MultiPortTestCase>& cases,
                        const std::vector<uint8_t>& bandwidths, int logType = 3);

}  // namespace QUORCalibrationLibrary
