#pragma once
// Records of the crystal commands: the baseband register read, the LTE AFC setting, tone and
// sweep, the TD-SCDMA AFC record and the multi-mode C2K AFC data. Little-endian and packed as the
// phone takes them.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

struct BbRegReadReq {
    std::uint32_t address;
};

struct BbRegReadCnf {
    std::uint32_t value;
};

// The LTE RF's crystal setting: the CAP ID, the initial AFC DAC and the slope inverse.
struct ErfAfcSetting {
    std::uint8_t capId;
    std::uint8_t reserved;
    std::uint16_t initDac;
    std::int32_t slopeInv;
};
static_assert(sizeof(ErfAfcSetting) == 8 && offsetof(ErfAfcSetting, slopeInv) == 4,
              "the LTE AFC setting is 8 bytes, the slope word at 4");

// The LTE single tone the phone transmits for an AFC measurement: at its UL frequency
// (100 kHz), with this CAP ID and AFC DAC, at txPower (1/256 dBm).
struct ErfAfcSingleToneRequest {
    std::uint8_t duplexMode;  // 1 FDD, 0 TDD
    std::uint8_t band;
    std::uint16_t ulFrequency;
    std::uint8_t capId;
    std::uint8_t reserved;
    std::uint16_t afcDac;
    std::uint8_t enable;
    std::uint8_t reserved2;
    std::int16_t txPower;
};
static_assert(sizeof(ErfAfcSingleToneRequest) == 12 &&
                  offsetof(ErfAfcSingleToneRequest, afcDac) == 6 &&
                  offsetof(ErfAfcSingleToneRequest, txPower) == 10,
              "the LTE AFC tone request is 12 bytes");

// The LTE phone's own sweep of CAP IDs (the FHC AFC): one tone a step on the band's uplink
// frequency (100 kHz) at txPower (1/256 dBm); the confirm lists the CAP IDs of the steps in
// the order they were sent.
struct ErfFhcAfcTxRequest {
    std::uint16_t band;
    std::uint16_t ulFrequency;
    std::int16_t txPower;
};
static_assert(sizeof(ErfFhcAfcTxRequest) == 6, "the LTE FHC AFC request is 6 bytes");

inline constexpr std::size_t kErfFhcAfcMaxSteps = 32;
struct ErfFhcAfcTxConfirm {
    std::uint16_t capIds[kErfFhcAfcMaxSteps];
};
static_assert(sizeof(ErfFhcAfcTxConfirm) == 64, "the LTE FHC AFC confirm is 64 bytes");

// The TD-SCDMA layer 1 AFC record: the initial AFC DAC and the slope inverse.
struct TdAfcData {
    std::uint16_t initDac;
    std::uint16_t slopeInv;
};
static_assert(sizeof(TdAfcData) == 4, "the TD-SCDMA AFC record is 4 bytes");

// The multi-mode C2K AFC data: the initial AFC DAC, the slope inverse and the CAP ID.
struct MmC2kAfcData {
    std::uint16_t initDac;
    std::int16_t slopeInv;
    std::uint16_t capId;
};
static_assert(sizeof(MmC2kAfcData) == 6, "the multi-mode C2K AFC data is 6 bytes");

}  // namespace QUORCalibrationLibrary
