#pragma once
// The list-mode settings of a TAS run read from its common section: the phone's step and time
// budget of one synchronisation and the sub-action timing. A timing key missing from the CFG
// keeps the RAT's default timing; a refused value fails with 1002 naming the section, the key
// and the value (thrown by the reader).

#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/tas/tas_list_plan.h"

namespace QUORCalibrationLibrary {

struct TasListSettings {
    TasListLimits limits;  // the instrument's limits are the caller's to fill
    TasListTiming timing;
    bool burstMode = false;   // NR TDD Tx steps in burst slots
    uint8_t rxMeasCount = 1;  // the RSSI samples of each Rx step
};

// otfc: the phone's DPD runs on the fly, so every Tx start and Tx update takes the offset.
TasListSettings ReadTasListSettings(ConfigReader& reader, const char* section,
                                    const ListModeTimingInfo& defaults, bool otfc);

// What the arrangement print shows besides the settings: the two in-sequence switches as the
// user gave them, and the instrument's list time limit.
struct TasArrangementInputs {
    bool lte = true;
    bool switchPortInSequence = false, changeWaveformInSequence = false;
    uint32_t maxInstTimeMs = 0;
};

// The arrangement and timing print of a list-mode run: the broadcast, the need for one port
// and one waveform per sequence (the switches off), the instrument's and the phone's limits,
// and each timing value with its default.
std::vector<std::string> TasArrangementLines(const TasArrangementInputs& in,
                                             const TasListSettings& settings,
                                             const ListModeTimingInfo& defaults);

}  // namespace QUORCalibrationLibrary
