#pragma once
// Records of the WCDMA Rx commands beside the plain received-power ones: the low-power-mode
// form of the request, the external-LNA measurement of both paths with a gain per path, and
// the Rx antenna selection. Byte-packed, little-endian, as the phone exchanges them.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

// The plain request followed by the low-power-mode flag (1 when the LNA mode is 3).
struct WcdmaLpmRssiRequest {
    WcdmaRssiRequest request;
    uint8_t lowPowerMode;
    uint8_t reserved;
};
static_assert(sizeof(WcdmaLpmRssiRequest) == 86, "low-power-mode RSSI request");

// The external-LNA measurement: the main and the diversity path each with its expected gain
// (quarter dB) and LNA mode.
struct WcdmaElnaRssiRequest {
    uint8_t valid;  // 1
    uint8_t reserved0;
    uint16_t uarfcn;
    uint8_t reserved1[70];
    uint8_t temperatureIndex;
    uint8_t gainFromCellPower;
    uint8_t zero0;
    uint8_t lowPowerMode;
    int16_t mainGainQuarterDb;
    uint8_t mainLnaMode;
    uint8_t reserved2;
    uint16_t zero1;
    int16_t diversityGainQuarterDb;
    uint8_t diversityLnaMode;
    uint8_t reserved3;
    uint16_t zero2;
    uint8_t three;  // 3
    uint8_t one;    // 1
};
static_assert(sizeof(WcdmaElnaRssiRequest) == 92, "eLNA RSSI request");
static_assert(offsetof(WcdmaElnaRssiRequest, lowPowerMode) == 77, "LPM flag at 77");
static_assert(offsetof(WcdmaElnaRssiRequest, diversityGainQuarterDb) == 84, "diversity gain");
static_assert(offsetof(WcdmaElnaRssiRequest, three) == 90, "fixed bytes at 90");

// The external-LNA confirm: ok flag, main RSSI at 76 and diversity RSSI at 220 (quarter dBm).
struct WcdmaElnaRssiConfirm {
    uint8_t ok;
    uint8_t reserved0[75];
    int32_t mainRssi;
    uint8_t reserved1[140];
    int32_t diversityRssi;
    uint8_t reserved2[212];
};
static_assert(sizeof(WcdmaElnaRssiConfirm) == 436, "eLNA RSSI confirm");
static_assert(offsetof(WcdmaElnaRssiConfirm, diversityRssi) == 220, "diversity RSSI at 220");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
