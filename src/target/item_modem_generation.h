#pragma once
// The modem generation of a DUT as the multi-mode RF agents ask it: through the item-facing
// view of its handle.

#include <cstdint>

#include "foundation/ports/modem_common_capability.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

// The generation for selector 0 (LTE) or 1 (NR); invalid without a handle.
E_MODEM_GEN_TYPE ItemModemGenType(IItemHandle* handle, uint8_t ratSelector);
// Whether the generation for the selector offers the test-path attribute; false without a
// handle.
bool ItemGenTypeSupported(IItemHandle* handle, uint8_t ratSelector, uint32_t attribute);

}  // namespace QUORCalibrationLibrary
