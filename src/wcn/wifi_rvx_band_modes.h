#pragma once
// The band modes of an RVX chip that has a per-band table (a version-6 chip of the newer
// architecture), asked of the phone band by band as both RVX WiFi items ask them.

#include <cstdint>

#include "platform/quor_core_records.h"
#include "wcn/wifi_rvx_rules.h"

namespace QUORCalibrationLibrary {
namespace wifi {

// Fills the table from the phone, logging each band's answer; asks nothing of a chip without
// the table. The first refused query ends it: its answer comes back (0 when all answered).
QUOR_RESULT ReadRvxBandModes(uint32_t handleId, const RvxChipFacts& chip, RvxBandTable& table);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
