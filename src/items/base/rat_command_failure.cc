#include "items/base/rat_command_failure.h"

namespace QUORCalibrationLibrary {

void ThrowRatCommandFailure(E_RAT_INDEX_T rat, const char* command) {
    CQuorErrorStatus status;
    status.SetRatItemMode(rat, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    status.SetError(4001, command);
    throw status;
}

}  // namespace QUORCalibrationLibrary
