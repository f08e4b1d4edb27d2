#pragma once
// The GSM temperature in the log around a fast-hopping sequence, when the CFG asks for it
// ("tweaks" / "GGE Temperature Log" = 1): a temporary temperature-sensor item samples it once.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

void LogGgeTemperature(IItemHandle& owner, uint32_t handleId);

}  // namespace QUORCalibrationLibrary
