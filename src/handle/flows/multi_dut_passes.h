#pragma once
// The two passes of a fast-hopping item on an instrument that several DUTs share command by
// command (multi-DUT test mode 3): the Tx pass (Tx power flag alone, inside sync phase
// (4, 1, 0), every DUT waiting for the others at its end), then the Rx pass (Rx gain flag
// alone, the same wait). Each pass runs only for the flag set when the passes start; the sync
// calls of a pass are closed on every way out, and both flags are set back as they were, so
// the steps after the passes still see them. Anything thrown inside a pass becomes 3000
// naming the flow, added to the run summary and thrown.

#include <cstdint>

#include "foundation/status/status_tables.h"
#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

class ICalibrationInterface;
class QUORCalibrationLibrary_HANDLE;

// The multi-DUT test mode whose DUTs share the instrument command by command.
inline constexpr uint32_t kPerCommandSharing = 3;

struct MultiDutPassFlags {
    E_START_CONFIG_FLAG txPower;
    E_START_CONFIG_FLAG rxGain;
    E_RAT_INDEX_T rat;
    const char* flowName;
};

// 0 when every pass that ran passed, else 1.
int32_t RunMultiDutPasses(QUORCalibrationLibrary_HANDLE& handle, ICalibrationInterface& item,
                          const MultiDutPassFlags& flags);

// Switches the shared instrument's multiport fast-hopping mode on; a refusal is logged only.
void EnableMultiPortFhc(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
