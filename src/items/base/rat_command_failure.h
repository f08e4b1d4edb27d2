#pragma once
// The failure of a phone command of a RAT's test mode: 4001 with the RAT and the command as
// its detail, thrown.

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

[[noreturn]] void ThrowRatCommandFailure(E_RAT_INDEX_T rat, const char* command);

}  // namespace QUORCalibrationLibrary
