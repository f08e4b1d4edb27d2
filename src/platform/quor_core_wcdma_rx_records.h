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

// The gain-step generation's path-loss table: per sub-band its highest downlink UARFCN (0: not
// calibrated) and a loss per gain step G1 to G6 of the high and of the low power mode, quarter
// dB; per band eight temperature offsets (quarter dB) before the sub-bands.
inline constexpr std::size_t kWcdmaRxGainSteps = 6;
struct WcdmaRxPathLossEntryV2 {
    uint16_t maxUarfcn;
    int8_t hpmLoss[kWcdmaRxGainSteps];
    int8_t lpmLoss[kWcdmaRxGainSteps];
};
static_assert(sizeof(WcdmaRxPathLossEntryV2) == 14, "V2 path-loss entry");

struct WcdmaRxPathLossBandV2 {
    int8_t temperatureOffset[kWcdmaTemperatureRows];
    WcdmaRxPathLossEntryV2 entries[kWcdmaRxPathLossChannels];
};
static_assert(sizeof(WcdmaRxPathLossBandV2) == 218, "V2 path-loss band record");

// The V2 table of one band and path put in force (path 1 main, 2 diversity); the version is
// the phone's own, carried from its capability record.
struct WcdmaRxCalibrationDataRequest {
    uint8_t version;
    uint8_t valid;  // 1
    uint8_t band;   // band number
    uint8_t path;
    WcdmaRxPathLossBandV2 record;
};
static_assert(sizeof(WcdmaRxCalibrationDataRequest) == 222, "V2 Rx calibration data request");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
