#pragma once
// Records of the instrument library's WCDMA calls: the downlink of the phone's frequency
// measurement, the cell of the received-power measurements and the set-up of the Tx power
// measurement.

#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct WcdmaAfcPreSetting {
    std::uint32_t downlinkUarfcn;
    std::uint8_t reserved[4];
    double downlinkPowerDbm;
};
static_assert(sizeof(WcdmaAfcPreSetting) == 16, "AFC pre-setting record");

// The cell and the powers of its channels, dBm.
struct WcdmaAgcTesterSetting {
    double cellPowerDbm;
    double cpichPowerDbm;
    double pichPowerDbm;
    double pccpchPowerDbm;
    double dpchPowerDbm;
};
static_assert(sizeof(WcdmaAgcTesterSetting) == 40, "AGC tester set-up record");

// Three set-up values the library sends unchanged, then the trigger type.
struct WcdmaApcPreSettingEx {
    double settings[3];
    std::uint32_t triggerType;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
