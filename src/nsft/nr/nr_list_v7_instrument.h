#pragma once
// What the NR list-mode test asks of the instrument before it plans: its list limits,
// abilities and shortest times, from which the plan's limits, the sequence timing and the
// permissions follow.

#include <cstdint>

#include "foundation/status/quor_status.h"
#include "nsft/nr/nr_list_v7_units.h"

namespace QUORCalibrationLibrary {

// 0 with `settings` as the instrument answered; otherwise 1, `status` filled from the
// instrument's last error and `settings` left at the assumed defaults.
uint32_t ReadNrListInstrumentSettings(uint32_t handleId, CQuorErrorStatus* status,
                                      NrNsftSpecificSettings* settings);

}  // namespace QUORCalibrationLibrary
