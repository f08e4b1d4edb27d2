#pragma once
// What the LTE and NR target helpers share: the RF stop, which never throws, so the helpers
// may run it from destructors while an exception passes, and the copy of a TAS verify list.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

// Logs `line` and sends the stop; a failed stop logs the fatal "RF Stop failed" line.
void RunRfStop(uint32_t handleId, const char* line,
               QUOR_RESULT (CQUORApi::*stop)(int, unsigned int));

// The TAS verify entries of a RAT (0 LTE, 1 NR) as the handle delivers them, narrowed to the
// bands when given.
std::vector<MMTST_TAS_VERIFY_INFO_T> CopyTasVerifyList(IItemHandle& owner, uint32_t rat,
                                                       const std::vector<uint16_t>* bands);

}  // namespace QUORCalibrationLibrary
