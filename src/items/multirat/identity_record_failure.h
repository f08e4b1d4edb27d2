#pragma once
// The failure of a step of the identity items' record transfers: the step's failure line
// ("ReadFromNvramByNum fail (%d) (%s)", the code and the target's text) logged as an error,
// set as the detail of 4001 on the item's status and thrown.

#include <cstdint>

#include "foundation/status/quor_status.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

[[noreturn]] void ThrowRecordStepFailure(uint32_t handleId, CQuorErrorStatus& status,
                                         const char* failure, QUOR_RESULT result);

}  // namespace QUORCalibrationLibrary
