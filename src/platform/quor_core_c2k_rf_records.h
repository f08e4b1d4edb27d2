#pragma once
// Records of the legacy C2K RF commands and of the instrument's C2K measurements: the Tx AGC
// set-up (wanted power, PA gain and mode), the AFC set-up (CAP ID and DAC, each applied only
// when marked valid), and the instrument's AFC and Tx power set-ups. Packed, little-endian.

#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct C2kTxAgcConfigRequest {
    std::uint32_t one;          // 1
    std::uint32_t controlMode;  // 2
    std::uint8_t paMode;
    std::uint8_t reserved0[7];
    double wantedDbm;
    double paGainDb;
    double couplerLossDb;
    std::uint8_t vm0;
    std::uint8_t vm1;
    std::uint16_t dcdc;
    std::uint16_t detectorRequest;
    std::uint8_t reserved1[2];
};
static_assert(sizeof(C2kTxAgcConfigRequest) == 48, "Tx AGC request");

struct C2kAfcConfigExRequest {
    std::uint32_t one;
    std::uint32_t calibration;  // 1 for the calibration items
    std::uint8_t capIdValid;
    std::uint8_t reserved0;
    std::uint16_t capId;
    std::uint8_t dacValid;
    std::uint8_t reserved1;
    std::uint16_t dac;
    std::uint8_t zero0;
    std::uint8_t reserved2;
    std::uint16_t zero1;
};
static_assert(sizeof(C2kAfcConfigExRequest) == 20, "AFC request");

// The carrier the AFC measurement expects: band class, channel, uplink power and the offset
// (Hz) at which it looks for the tone.
struct C2kAfcPreSetting {
    std::uint32_t bandClass;
    std::uint32_t channel;
    double uplinkDbm;
    std::int32_t frequencyOffsetHz;
    std::uint8_t reserved[4];
};
static_assert(sizeof(C2kAfcPreSetting) == 24, "AFC pre-setting record");

// Three set-up values the library sends unchanged, then the trigger type.
struct C2kApcPreSetting {
    double settings[3];
    std::uint32_t triggerType;
};
static_assert(sizeof(C2kApcPreSetting) == 28, "APC pre-setting record");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
