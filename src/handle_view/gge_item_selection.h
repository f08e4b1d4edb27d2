#pragma once
// Whether a run has any GSM/EDGE calibration item: the user's selection from the start record.
// Nothing is kept; each answer reads the flags anew.

#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

// Any GSM/EDGE calibration flag set: TADC, FBDAC to TXIQ, the option and AGC W-coefficient
// flags to the DC offset, or co-TMS without its solution. CAP ID, FHC and two-port alone do
// not open the GSM/EDGE calibration.
bool GgeCalibrationSelectedIn(const StartConfigImage& start);

}  // namespace QUORCalibrationLibrary
