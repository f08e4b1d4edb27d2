#pragma once
// The instrument's LTE two-uplink contiguous CA measurement: the pre-setting of a test case
// (downlink, band, the two uplinks and bandwidths), the measurement of one step (which figure,
// the two carriers' powers) and what one fetch returns of the two-carrier signal.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_nsft_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct Lte2UlCcaPreSetting {
    int32_t downlinkPowerDbm;  // the sync power, truncated toward zero
    uint16_t band;
    uint16_t pccUlFrequency;  // 100 kHz
    uint16_t sccUlFrequency;  // 100 kHz
    uint16_t dlFrequency;     // 100 kHz
    uint32_t pccBandwidth;    // bandwidth index
    uint32_t sccBandwidth;
};

// Measurement masks of one fetch.
inline constexpr uint16_t kLte2UlCcaMeasurePower = 1;
inline constexpr uint16_t kLte2UlCcaMeasureAclr = 256;
inline constexpr uint16_t kLte2UlCcaMeasureSem = 512;
inline constexpr uint16_t kLte2UlCcaMeasureModulation = 2048;

struct Lte2UlCcaMeasureCmd {
    uint16_t band;
    uint16_t mask;
    uint32_t pccBandwidth;
    uint32_t sccBandwidth;
    float pccPowerDbm;
    float sccPowerDbm;
};

// Zeroed by the caller with the band in its first byte.
struct Lte2UlCcaInstResult {
    uint8_t band;
    uint8_t reserved[7];
    double txPowerDbm;
    LteNsftModulation modulation;
    LteNsftAclr aclr;  // the first value carries no limit
    LteNsftSem sem;
};
#pragma pack(pop)
static_assert(sizeof(Lte2UlCcaPreSetting) == 20 && offsetof(Lte2UlCcaPreSetting, dlFrequency) == 10,
              "the 2UL CCA pre-setting is 20 bytes");
static_assert(sizeof(Lte2UlCcaMeasureCmd) == 20 && offsetof(Lte2UlCcaMeasureCmd, pccPowerDbm) == 12,
              "the 2UL CCA measurement is 20 bytes");
static_assert(sizeof(Lte2UlCcaInstResult) == 248 &&
                  offsetof(Lte2UlCcaInstResult, modulation) == 16 &&
                  offsetof(Lte2UlCcaInstResult, aclr) == 56 &&
                  offsetof(Lte2UlCcaInstResult, sem) == 112,
              "the 2UL CCA result is 248 bytes");

}  // namespace QUORCalibrationLibrary
