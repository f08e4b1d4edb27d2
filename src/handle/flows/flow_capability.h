#pragma once
// The target's multi-mode RF capability block as the run flows read it: a copy per question,
// so that a flow asks the handle's getter (and its cache) and never holds the handle's record.

#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

S_MMRF_UE_CAPABILITY MmrfCapabilityOf(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
