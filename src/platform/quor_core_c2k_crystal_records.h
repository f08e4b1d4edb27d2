#pragma once
// Records of the C2K crystal on both command sets: the legacy C2K NVRAM AFC and crystal
// coefficient records, and the multi-mode C2K transmitter, Tx AGC and AFC requests. Packed,
// little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

// The legacy C2K NVRAM AFC record (record type 16, or 0 on RF chip 3).
struct C2kAfcNvramRecord {
    std::uint16_t initDac;
    std::int16_t slopeInv;  // 4096 / slope
    std::uint32_t capId;
};
static_assert(sizeof(C2kAfcNvramRecord) == 8 && offsetof(C2kAfcNvramRecord, capId) == 4,
              "the C2K AFC record is 8 bytes");

// The legacy C2K crystal coefficient record (record type 30): C0 to C3.
struct C2kCrystalCoefficientRecord {
    double c[4];
};
static_assert(sizeof(C2kCrystalCoefficientRecord) == 32, "the C2K coefficient record is 32 bytes");

// The multi-mode transmitter switch: RF mode, on/off, signal type, band class, channel and the
// frequency offset of the carrier, then the 1xRTT settings.
struct MmC2kTxControlRequest {
    std::uint8_t rfMode;
    std::uint8_t on;
    std::uint8_t signalType;
    std::uint8_t bandClass;
    std::uint16_t channel;
    std::uint8_t reserved0[2];
    std::int32_t frequencyOffsetHz;
    std::int32_t fixed0;
    std::uint8_t rtt[3];
    std::uint8_t reserved1;
    std::uint16_t rttWord;
    std::uint8_t reserved2[2];
};
static_assert(sizeof(MmC2kTxControlRequest) == 24 &&
                  offsetof(MmC2kTxControlRequest, frequencyOffsetHz) == 8 &&
                  offsetof(MmC2kTxControlRequest, rtt) == 16,
              "the multi-mode C2K Tx control request is 24 bytes");

// The multi-mode Tx AGC set-up: the requested power, PA gain and coupler loss of a PA mode.
struct MmC2kTxAgcConfigRequest {
    std::uint8_t rfMode;
    std::uint8_t fixed0;
    std::uint8_t fixed1;
    std::uint8_t fixed2;
    std::uint8_t paOctLevel;
    std::uint8_t paMode;
    std::uint8_t reserved0[2];
    double requestedDbm;
    double requestedDbmAgain;
    double paGainDb;
    double couplerLossDb;
    std::uint16_t fixed3;
    std::uint16_t fixed4;
    std::uint8_t vm0;
    std::uint8_t vm1;
    std::uint16_t dcdc;
};
static_assert(sizeof(MmC2kTxAgcConfigRequest) == 48 &&
                  offsetof(MmC2kTxAgcConfigRequest, requestedDbm) == 8 &&
                  offsetof(MmC2kTxAgcConfigRequest, vm0) == 44,
              "the multi-mode C2K Tx AGC request is 48 bytes");

// The multi-mode AFC set-up: the CAP ID and the DAC, each applied only when marked valid.
struct MmC2kAfcConfigRequest {
    std::uint8_t rfMode;
    std::uint8_t capIdValid;
    std::uint16_t capId;
    std::uint8_t zero;
    std::uint8_t dacValid;
    std::uint16_t dac;
};
static_assert(sizeof(MmC2kAfcConfigRequest) == 8 && offsetof(MmC2kAfcConfigRequest, dac) == 6,
              "the multi-mode C2K AFC request is 8 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
