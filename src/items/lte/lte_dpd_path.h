#pragma once
// The path a first-generation LTE DPD or DPD-PA item calibrates (0 normal, 1 HRM, 2 filter)
// and what follows from it for both families: its name in the log lines, the band list it
// reads ("LTE_DPD_BAND", "LTE_DPD_HRM_BAND" or "LTE_DPD_FILTER_MODE_BAND" of "LTE DPD") and
// the path switch the phone needs before each band's start (none, the HRM flag or the path
// flag).

#include <cstdint>

#include "items/base/lte/lte_dpd_interface.h"

namespace QUORCalibrationLibrary {

// "NORMAL", "HRM" or "FILTER".
const char* LteDpdPathName(uint16_t path);
// Fills the item's DPD band list for the path; throws the item's status on failure.
void ParseLteDpdBandsOfPath(ILteDpdInterface& item, uint16_t path);
// Puts the phone on the path for the next start; a failed flag throws 4001.
void SwitchToLteDpdPath(ILteDpdInterface& item, uint16_t path);

}  // namespace QUORCalibrationLibrary
