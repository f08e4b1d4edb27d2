#pragma once
// The TAS step order applied to the framework's steps: SCS, bandwidth and duplex mode (FDD
// first) lead, the TAS states are the least significant keys.

#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

// rxBroadcast drops the antenna mask from the keys, since one step then measures both paths.
void OrderTasSteps(TestSteps& steps, bool rxBroadcast);

}  // namespace QUORCalibrationLibrary
