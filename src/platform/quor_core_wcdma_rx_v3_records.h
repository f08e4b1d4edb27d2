#pragma once
// Records of the V3 and V5 WCDMA received-power measurements: the request names the paths'
// eLNA settings, the power mode, the downlink UARFCN and the gains the gain selection gave;
// the confirm (one layout for both) answers both paths at once in 1/32 dBm.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct WcdmaRssiRequestV3 {
    uint8_t reserved0;
    uint8_t rxmElnaBypass;
    uint8_t rxdElnaBypass;
    uint8_t reserved3;
    uint8_t rxmElnaMode;
    uint8_t rxdElnaMode;
    uint8_t marker;   // 0xFF
    uint8_t antenna;  // 3: both paths
    uint8_t lowPowerMode;
    uint8_t reserved9;
    uint16_t uarfcn;
    uint16_t rxmRfGain;  // 1/32 dB, from the gain selection
    uint16_t rxdRfGain;
    uint16_t rxmDigitalGain;
    uint16_t rxdDigitalGain;
};
static_assert(sizeof(WcdmaRssiRequestV3) == 20, "V3 RSSI request");
static_assert(offsetof(WcdmaRssiRequestV3, uarfcn) == 10, "UARFCN at 10");

struct WcdmaRssiConfirmV3 {
    uint8_t ok;
    uint8_t reserved[7];
    int16_t rxmRssi;  // 1/32 dBm
    int16_t rxdRssi;
    uint8_t tail[4];
};
static_assert(sizeof(WcdmaRssiConfirmV3) == 16, "V3 RSSI confirm");
static_assert(offsetof(WcdmaRssiConfirmV3, rxmRssi) == 8, "main RSSI at 8");

// The V5 request: the V3 one and two bytes more, zero.
struct WcdmaRssiRequestV5 {
    WcdmaRssiRequestV3 v3;
    uint8_t reserved[2];
};
static_assert(sizeof(WcdmaRssiRequestV5) == 22, "V5 RSSI request");

// The V7 request names the paths to measure (1 main, 2 diversity, 3 both) instead of the eLNA
// settings; its confirm carries the two readings two bytes earlier.
struct WcdmaRssiRequestV7 {
    uint8_t hwAgc;
    uint8_t reserved1;
    uint8_t marker;   // 0xFF
    uint8_t antenna;  // 1 main, 2 diversity, 3 both
    uint8_t reserved4[2];
    uint16_t uarfcn;
    uint16_t rxmRfGain;  // 1/32 dB, from the gain selection
    uint16_t rxdRfGain;
    uint16_t rxmDigitalGain;
    uint16_t rxdDigitalGain;
};
static_assert(sizeof(WcdmaRssiRequestV7) == 16, "V7 RSSI request");
static_assert(offsetof(WcdmaRssiRequestV7, uarfcn) == 6, "V7 UARFCN at 6");

struct WcdmaRssiConfirmV7 {
    uint8_t ok;
    uint8_t reserved[5];
    int16_t rxmRssi;  // 1/32 dBm
    int16_t rxdRssi;
    uint8_t tail[4];
};
static_assert(sizeof(WcdmaRssiConfirmV7) == 14, "V7 RSSI confirm");
static_assert(offsetof(WcdmaRssiConfirmV7, rxmRssi) == 6, "V7 main RSSI at 6");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
