#pragma once
// The CFG settings of the C2K crystal items ("C2K AFC table"), read through their rows: the
// AFC carrier and its two DAC points with the limits of the result, and the CAP ID search of
// the DCXO and CAP ID items. The legacy and the multi-mode items read the same keys; the
// multi-mode items default to another channel and read neither the measure count nor the CDMA
// switch.

#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

struct C2kAfcSettings {
    std::string bandClassText;
    uint32_t bandClass = 0;
    double uplinkDbm = 0.0;
    uint16_t channel = 0;
    uint16_t measureCount = 0;
    int32_t calibrationType = 0;
    uint32_t minFrequencyDifferenceHz = 0;
    uint16_t dac1 = 0;
    uint16_t dac2 = 0;
    uint16_t maxInitDac = 0;
    uint16_t minInitDac = 0;
    double maxSlope = 0.0;
    double minSlope = 0.0;
    int32_t frequencyOffsetHz = 0;
    bool cdma = false;
};

enum class C2kCommandSet { kLegacy, kMultiMode };

// Refuses (2002, through the reader) a channel the band class lacks, two equal DAC points and
// a maximum below its minimum.
C2kAfcSettings ReadC2kAfcSettings(ConfigReader& reader, C2kCommandSet commandSet);

// The instrument's AFC set-up of the settings' carrier.
C2kAfcPreSetting C2kAfcPreSettingOf(const C2kAfcSettings& settings);
// The uplink carrier of the settings in MHz, logged with its frequency offset.
double LogC2kAfcCarrier(uint32_t handleId, const C2kAfcSettings& settings);

struct C2kCapIdSearchSettings {
    int16_t initialStep = 0;
    int32_t maxCapId = 0;
    int32_t minCapId = 0;
    uint16_t searchDac = 0;
};

C2kCapIdSearchSettings ReadC2kCapIdSearchSettings(ConfigReader& reader);

}  // namespace QUORCalibrationLibrary
