#pragma once
// The list-mode limits and switch times both V7 fast-hopping drivers (the Tx/Rx driver and the
// SRS driver) run their rounds by: the phone's fast-hopping switch time from its capability
// and the instrument's list-mode records, and their log block.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

struct FhcV7InstrumentSettings {
    uint8_t switchTime = 0;
    uint8_t txToRxSwitchTime = 0;  // the larger of the phone's and the instrument's
    uint8_t txStepWidth = 0;
    uint32_t maxTxStep = 0;
    uint32_t maxRxStep = 0;
    uint16_t rxMeasurementOffset = 0;
    bool signalBroadcast = false;
};

// `rat` 0 LTE, 1 NR; the instrument calls fail through the item.
FhcV7InstrumentSettings ReadFhcV7InstrumentSettings(ICommonInterface& item, uint32_t rat);

// The settings block of the log; the Rx port broadcast line only when `disableRxPortBroadcast`
// is given.
void LogFhcV7InstrumentSettings(uint32_t handleId, const FhcV7InstrumentSettings& settings,
                                bool bandCombine, const bool* disableRxPortBroadcast);

}  // namespace QUORCalibrationLibrary
