#pragma once
// What the multi-mode RF fast-hopping drivers of every generation ask the instrument before a
// run: its step limits per round, switch times and Tx step width (the Tx-to-Rx switch time at
// least the phone's own, from the RAT's capability), the Rx measurement offset and the signal
// broadcast and switch-port support; and whether the diversity path is measured apart. Every
// instrument call is checked; a failure throws the item's status.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

struct MmrfFhcInstrumentSettings {
    uint8_t switchTime = 0;
    uint8_t txToRxSwitchTime = 0;
    uint8_t txStepWidth = 0;
    uint32_t maxTxStep = 0;
    uint32_t maxRxStep = 0;
    uint16_t rxMeasurementOffset = 0;
    bool signalBroadcast = false;
    bool switchPortInSequence = false;
    // The CFG's: the Rx port broadcast switch and the Tx trigger carkit (-1 none).
    bool disableRxPortBroadcast = false;
    int32_t txTriggerCarkit = -1;
};

// `rat` 0 LTE, 1 NR; the instrument's and the phone's part only (the CFG fields at their
// defaults), for a driver that reads neither CFG switch.
MmrfFhcInstrumentSettings ReadMmrfFhcInstrumentSettings(ICommonInterface& item, uint32_t rat);
// The same with the CFG's Rx port broadcast switch and Tx trigger carkit; a CFG value out of
// range fails with `status`'s 2002.
MmrfFhcInstrumentSettings ReadMmrfFhcInstrumentSettings(ICommonInterface& item, uint32_t rat,
                                                        CQuorErrorStatus& status);
// The settings' opening lines: the rule, the switch times, the step width and limits, the Rx
// measurement offset.
void LogMmrfFhcInstrumentTimings(uint32_t handleId, const MmrfFhcInstrumentSettings& settings);
inline constexpr char kMmrfFhcSettingsRule[] =
    "---------------FHC instrument settings------------------";

// In multi-port mode the diversity path is measured apart when the Rx port broadcast is
// disabled, a Tx trigger carkit is fixed (not -1), or the instrument says so; logged.
bool IsMmrfFhcSeparateRxd(ICommonInterface& item, uint32_t rat, bool multiPort,
                          bool disableRxPortBroadcast, int32_t txTriggerCarkit);

}  // namespace QUORCalibrationLibrary
