#include "items/base/wcdma/wcdma_capability_summary.h"

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

void ThrowWcdmaCommandFailure(const char* command) {
    CQuorErrorStatus status;
    status.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    status.SetError(4001, command);
    throw status;
}

}  // namespace QUORCalibrationLibrary
