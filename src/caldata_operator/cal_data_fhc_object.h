#pragma once
// The fast-hopping driver as a calibration-data item object. Its own translation unit: the
// driver's data-unit header and the GSM Rx items' headers name different path-loss tables
// alike, so the two are never included together.

#include <cstdint>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

// `rat` 0 LTE, 1 NR.
std::unique_ptr<ICalibrationInterface> NewFhcCalDataObject(IItemHandle* owner, uint32_t handleId,
                                                           uint32_t rat);

}  // namespace QUORCalibrationLibrary
