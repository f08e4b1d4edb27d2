#pragma once
// The chain's temperature-sensor step. With any temperature-sensor flag of GSM/EDGE, TD-SCDMA,
// WCDMA or LTE set it runs one item, chosen by the row table below: on a phone whose
// multi-mode RF capability answers support_query_temp_info, the RF chips' item
// (CMmrfTemperatureSensorClass); on any other the multi-RAT item over the per-RAT sensor items
// (CMultiRatTemperatureSensorClass). The item is built, run once and deleted; its result is the
// step's. Without one of the flags the step sends nothing and passes.

#include <cstdint>

#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

struct TemperatureSensorChoiceFacts {
    // support_query_temp_info of the multi-mode RF capability is valid.
    bool rfChipTemperatures = false;
};

using TemperatureSensorRow = ItemRow<TemperatureSensorChoiceFacts, ItemRunner>;

ItemRows<TemperatureSensorRow> TemperatureSensorRows();

int32_t RunTemperatureSensorCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
