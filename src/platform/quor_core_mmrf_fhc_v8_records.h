#pragma once
// Records of the generation-6 multi-mode RF fast-hopping exchange: the request of a normal
// round (Tx, Rx SC and Rx GBG blocks of up to 16 frequencies each) with the phone's confirm,
// and the request of a Tx multi-coupler round with its confirm.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_caldata_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kFhcV8UnitSlots = 452;  // block counts per unit of one kind
inline constexpr std::size_t kFhcV8TxBlocks = 60;
inline constexpr std::size_t kFhcV8RxScBlocks = 341;
inline constexpr std::size_t kFhcV8RxGbgBlocks = 128;
inline constexpr std::size_t kFhcV8MultiCplBlocks = 76;
inline constexpr std::size_t kFhcV8PaSteps = 10;  // power steps of one frequency
inline constexpr std::size_t kFhcV8ScSteps = 10;
inline constexpr std::size_t kFhcV8GbgSteps = 48;
inline constexpr std::size_t kFhcV8PowerModes = 2;
inline constexpr std::size_t kFhcV8BlockFrequencies = 16;
inline constexpr std::size_t kFhcV8TpcSettingBytes = 452;
inline constexpr std::size_t kFhcV8MultiCplSettingBytes = 228;

// The units of one kind in a round and the blocks each takes.
struct MmrfFhcV8Entry {
    uint16_t unitCount;
    uint8_t blockCount[kFhcV8UnitSlots];
};

struct MmrfFhcV8TxBlock {
    uint16_t band;
    uint16_t frequencyCount;
    uint16_t calIndex;
    uint16_t reserved;
    uint32_t aggregatedBandwidthKhz;
    uint8_t paLevel[kFhcV8BlockFrequencies][kFhcV8PaSteps];
    uint8_t powerStepCount[kFhcV8BlockFrequencies];
    uint32_t frequencyKhz[kFhcV8BlockFrequencies];
    int16_t prf[kFhcV8BlockFrequencies][kFhcV8PaSteps];  // 1/32 dBm
    uint8_t tpcSetting[kFhcV8TpcSettingBytes];
};
static_assert(sizeof(MmrfFhcV8TxBlock) == 1024, "V8 Tx block is 1,024 bytes");
static_assert(offsetof(MmrfFhcV8TxBlock, powerStepCount) == 172, "power steps at 172");
static_assert(offsetof(MmrfFhcV8TxBlock, frequencyKhz) == 188, "frequencies at 188");
static_assert(offsetof(MmrfFhcV8TxBlock, prf) == 252, "powers at 252");
static_assert(offsetof(MmrfFhcV8TxBlock, tpcSetting) == 572, "TPC setting at 572");

// An Rx block: the route's frequencies with its gain-step sequence and the downlink power of
// each step (1/32 dBm) per power mode (0 HPM, 1 LPM).
struct MmrfFhcV8RxScBlock {
    uint16_t band;
    uint16_t frequencyCount;
    uint16_t calIndex;
    uint16_t sxListIndex;
    uint32_t isBaseCal;      // 1 for a route, 0 for an anchor (offset) unit
    uint32_t partialOnPath;  // 3: a type-1 route; 0 or 1: one path of a type-2 route
    uint8_t stepCount[kFhcV8PowerModes];
    uint16_t calSequence[kFhcV8PowerModes][kFhcV8ScSteps];
    uint16_t reserved;
    uint32_t frequencyKhz[kFhcV8BlockFrequencies];
    int16_t temperatureOffset[kTemperatureOffsets];
    int16_t dlPower[kFhcV8PowerModes][kFhcV8ScSteps];
};
static_assert(sizeof(MmrfFhcV8RxScBlock) == 180, "V8 Rx SC block is 180 bytes");
static_assert(offsetof(MmrfFhcV8RxScBlock, calSequence) == 18, "SC sequence at 18");
static_assert(offsetof(MmrfFhcV8RxScBlock, frequencyKhz) == 60, "SC frequencies at 60");
static_assert(offsetof(MmrfFhcV8RxScBlock, dlPower) == 140, "SC powers at 140");

struct MmrfFhcV8RxGbgBlock {
    uint16_t band;
    uint16_t frequencyCount;
    uint16_t calIndex;
    uint16_t sxListIndex;
    uint32_t isBaseCal;
    uint8_t stepCount[kFhcV8PowerModes];
    uint16_t calSequence[kFhcV8PowerModes][kFhcV8GbgSteps];
    uint16_t reserved;
    uint32_t frequencyKhz[kFhcV8BlockFrequencies];
    int16_t temperatureOffset[kTemperatureOffsets];
    int16_t dlPower[kFhcV8PowerModes][kFhcV8GbgSteps];
};
static_assert(sizeof(MmrfFhcV8RxGbgBlock) == 480, "V8 Rx GBG block is 480 bytes");
static_assert(offsetof(MmrfFhcV8RxGbgBlock, frequencyKhz) == 208, "GBG frequencies at 208");
static_assert(offsetof(MmrfFhcV8RxGbgBlock, dlPower) == 288, "GBG powers at 288");

struct MmrfFhcV8StartRequest {
    uint32_t rat;  // 0 LTE, 1 NR, plus 2 with a type-2 EN route in the round
    uint8_t switchTime;
    uint8_t txRxSwitchTime;
    uint16_t rxMeasurementStartOffset;
    MmrfFhcV8Entry tx;
    MmrfFhcV8Entry rxSc;
    MmrfFhcV8Entry rxGbg;
    uint16_t reserved;
    MmrfFhcV8TxBlock txBlock[kFhcV8TxBlocks];
    MmrfFhcV8RxScBlock rxScBlock[kFhcV8RxScBlocks];
    MmrfFhcV8RxGbgBlock rxGbgBlock[kFhcV8RxGbgBlocks];
};
static_assert(sizeof(MmrfFhcV8StartRequest) == 185632, "V8 FHC request is 185,632 bytes");
static_assert(offsetof(MmrfFhcV8StartRequest, rxSc) == 462, "Rx SC entry at 462");
static_assert(offsetof(MmrfFhcV8StartRequest, rxGbg) == 916, "Rx GBG entry at 916");
static_assert(offsetof(MmrfFhcV8StartRequest, txBlock) == 1372, "Tx blocks at 1,372");
static_assert(offsetof(MmrfFhcV8StartRequest, rxScBlock) == 62812, "Rx SC blocks at 62,812");
static_assert(offsetof(MmrfFhcV8StartRequest, rxGbgBlock) == 124192, "GBG blocks at 124,192");

struct MmrfFhcMultiCplTxBlock {
    uint16_t band;
    uint16_t frequencyCount;
    uint16_t calIndex;
    uint16_t reserved;
    uint32_t bandwidthKhz;
    uint8_t carkit;
    uint8_t mrxIndex;
    uint8_t stateIndex;
    uint8_t reserved2;
    uint8_t paLevel[kFhcV8BlockFrequencies][kFhcV8PaSteps];
    uint8_t powerStepCount[kFhcV8BlockFrequencies];
    uint32_t frequencyKhz[kFhcV8BlockFrequencies];
    int16_t prf[kFhcV8BlockFrequencies][kFhcV8PaSteps];
    uint8_t multiCplSetting[kFhcV8MultiCplSettingBytes];
};
static_assert(sizeof(MmrfFhcMultiCplTxBlock) == 804, "multi-coupler Tx block is 804 bytes");
static_assert(offsetof(MmrfFhcMultiCplTxBlock, frequencyKhz) == 192, "frequencies at 192");
static_assert(offsetof(MmrfFhcMultiCplTxBlock, multiCplSetting) == 576, "setting at 576");

struct MmrfFhcMultiCplRequest {
    uint32_t rat;  // 2 LTE, 3 NR
    uint8_t switchTime;
    uint8_t reserved;
    uint16_t unitCount;
    uint8_t blockCount[kFhcV8UnitSlots];
    MmrfFhcMultiCplTxBlock txBlock[kFhcV8MultiCplBlocks];
};
static_assert(sizeof(MmrfFhcMultiCplRequest) == 61564, "multi-coupler request is 61,564 bytes");
static_assert(offsetof(MmrfFhcMultiCplRequest, txBlock) == 460, "blocks at 460");

// A multi-coupler unit's setting record, one per block, copied as it stands.
struct MmtstTxMultiCplSettingBlock {
    uint8_t bytes[kFhcV8MultiCplSettingBytes];
};

// The confirm of a normal round: per kind the units, their blocks and each block's frequency
// count as the phone ran them, then one report per measured frequency, consecutive over the
// kind's blocks.
struct MmrfFhcV8ConfirmEntry {
    uint16_t unitCount;
    uint8_t blockCount[kFhcV8UnitSlots];
    uint8_t frequencyCount[kFhcV8UnitSlots];  // per block
};
static_assert(sizeof(MmrfFhcV8ConfirmEntry) == 906, "V8 confirm entry is 906 bytes");

inline constexpr std::size_t kFhcV8ReportedFrequencies = 714;
inline constexpr std::size_t kFhcV8ReportedGbgFrequencies = 79;

struct MmrfFhcV8TxRoute {
    uint16_t band;
    uint32_t frequencyKhz;
    uint16_t detector[kFhcV8PaSteps];  // 1/32 dB
    uint16_t temperature[kFhcV8PaSteps];
    uint16_t paTemperatureCompensation[kFhcV8PaSteps];
    uint16_t detectorTemperatureCompensation[kFhcV8PaSteps];
};
static_assert(sizeof(MmrfFhcV8TxRoute) == 86, "V8 Tx report is 86 bytes");
static_assert(offsetof(MmrfFhcV8TxRoute, detector) == 6, "detector readings at 6");

// RSSI (1/32 dBm) per antenna path (0 main, 1 diversity), power mode and step.
struct MmrfFhcV8RxScRoute {
    int16_t rssi[2][kFhcV8PowerModes][kFhcV8ScSteps];
    uint16_t band;
    uint32_t frequencyKhz;
};
static_assert(sizeof(MmrfFhcV8RxScRoute) == 86, "V8 Rx SC report is 86 bytes");

// RSSI per antenna path, power mode, GBG path and step.
struct MmrfFhcV8RxGbgRoute {
    int16_t rssi[2][kFhcV8PowerModes][2][kFhcV8GbgSteps];
    uint16_t band;
    uint32_t frequencyKhz;
};
static_assert(sizeof(MmrfFhcV8RxGbgRoute) == 774, "V8 Rx GBG report is 774 bytes");

struct MmrfFhcV8StartConfirm {
    MmrfFhcV8ConfirmEntry tx;
    MmrfFhcV8ConfirmEntry rxSc;
    MmrfFhcV8ConfirmEntry rxGbg;
    uint8_t status;  // 1: the phone ran every block on its carrier
    char text[123];
    MmrfFhcV8TxRoute txRoute[kFhcV8ReportedFrequencies];
    MmrfFhcV8RxScRoute rxScRoute[kFhcV8ReportedFrequencies];
    MmrfFhcV8RxGbgRoute rxGbgRoute[kFhcV8ReportedGbgFrequencies];
};
static_assert(sizeof(MmrfFhcV8StartConfirm) == 186796, "V8 FHC confirm is 186,796 bytes");
static_assert(offsetof(MmrfFhcV8StartConfirm, txRoute) == 2842, "Tx reports at 2,842");

// The confirm of a multi-coupler round: the units and their blocks with each block's frequency
// count as the phone ran them, then one Tx report per measured frequency, consecutive over the
// blocks.
struct MmrfFhcMultiCplConfirm {
    uint16_t unitCount;
    uint8_t blockCount[kFhcV8UnitSlots];
    uint8_t frequencyCount[kFhcV8MultiCplBlocks];  // per block
    uint8_t status;                                // 1: the phone ran every block on its carrier
    char text[371];
    MmrfFhcV8TxRoute calReport[kFhcV8ReportedFrequencies];
};
static_assert(offsetof(MmrfFhcMultiCplConfirm, calReport) == 902, "Tx reports at 902");
static_assert(sizeof(MmrfFhcMultiCplConfirm) == 62306, "multi-coupler confirm is 62,306 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
