#pragma once
// Records of the instrument's band-form fast-hopping instruction (the V7 list mode, also the
// generation-6 band form): per band of the round its Tx frequency steps (blocks of power
// steps) and Rx frequency steps (SC blocks and GBG blocks), and the measured-power result.
// Natural alignment; the padding is spelled out.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kFhcBandFormBands = 25;
inline constexpr std::size_t kFhcBandFormFrequencySteps = 16;
inline constexpr std::size_t kFhcBandFormTxBlocks = 100;
inline constexpr std::size_t kFhcBandFormRxScBlocks = 48;
inline constexpr std::size_t kFhcBandFormRxGbgBlocks = 4;
inline constexpr std::size_t kFhcBandFormTxPowers = 10;
inline constexpr std::size_t kFhcBandFormRxScPowers = 20;
inline constexpr std::size_t kFhcBandFormRxGbgPowers = 48;

struct FhcBandTxBlock {
    uint32_t reserved;
    uint32_t frequency;                       // kHz, without the Tx offset
    double powerSteps[kFhcBandFormTxPowers];  // dBm
    uint8_t pwrStepNum;
    uint8_t padding[7];
};
static_assert(sizeof(FhcBandTxBlock) == 96, "band-form Tx block is 96 bytes");
static_assert(offsetof(FhcBandTxBlock, pwrStepNum) == 88, "power step count at 88");

struct FhcBandTxFrequencyStep {
    uint8_t totalTxBlkCount;
    uint8_t IsDummyTx;
    uint8_t padding[6];
    FhcBandTxBlock txBlock[kFhcBandFormTxBlocks];
};
static_assert(sizeof(FhcBandTxFrequencyStep) == 9608, "Tx frequency step is 9,608 bytes");

struct FhcBandRxScBlock {
    uint32_t reserved;
    uint32_t frequency;
    uint8_t pwrStepNum;  // HPM then LPM steps
    uint8_t pwrStepDuration[23];
    double powerSteps[kFhcBandFormRxScPowers];
};
static_assert(sizeof(FhcBandRxScBlock) == 192, "band-form Rx SC block is 192 bytes");
static_assert(offsetof(FhcBandRxScBlock, powerSteps) == 32, "SC powers at 32");

struct FhcBandRxGbgBlock {
    uint32_t reserved;
    uint32_t frequency;
    uint8_t hpmPwrStepNum;  // runs of equal consecutive powers
    uint8_t hpmPwrStepDuration[55];
    double hpmPowerSteps[kFhcBandFormRxGbgPowers];
    uint8_t lpmPwrStepNum;
    uint8_t lpmPwrStepDuration[55];
    double lpmPowerSteps[kFhcBandFormRxGbgPowers];
};
static_assert(sizeof(FhcBandRxGbgBlock) == 888, "band-form Rx GBG block is 888 bytes");
static_assert(offsetof(FhcBandRxGbgBlock, hpmPowerSteps) == 64, "GBG HPM powers at 64");
static_assert(offsetof(FhcBandRxGbgBlock, lpmPwrStepNum) == 448, "GBG LPM count at 448");
static_assert(offsetof(FhcBandRxGbgBlock, lpmPowerSteps) == 504, "GBG LPM powers at 504");

struct FhcBandRxFrequencyStep {
    uint8_t totalRxScBlkCount;
    uint8_t totalRxGbgBlkCount;
    uint8_t padding[6];
    FhcBandRxScBlock rxScBlk[kFhcBandFormRxScBlocks];
    FhcBandRxGbgBlock rxGbgBlk[kFhcBandFormRxGbgBlocks];
};
static_assert(sizeof(FhcBandRxFrequencyStep) == 12776, "Rx frequency step is 12,776 bytes");
static_assert(offsetof(FhcBandRxFrequencyStep, rxGbgBlk) == 9224, "GBG blocks at 9,224");

struct FhcTrxBandParam {
    uint16_t rfBand;
    uint8_t padding[2];
    int32_t iNumberOfTxFrequencySteps;
    int32_t iNumberOfRxFrequencySteps;
    uint32_t txFreqOffset;     // kHz the instrument adds to the Tx frequencies
    uint32_t rxScFreqOffset;   // and to the Rx SC frequencies
    uint32_t rxGbgFreqOffset;  // and to the Rx GBG frequencies
    FhcBandTxFrequencyStep sTxFreqSteps[kFhcBandFormFrequencySteps];
    FhcBandRxFrequencyStep sRxFreqSteps[kFhcBandFormFrequencySteps];
};
static_assert(sizeof(FhcTrxBandParam) == 358168, "band parameter block is 358,168 bytes");
static_assert(offsetof(FhcTrxBandParam, sTxFreqSteps) == 24, "Tx steps at 24");
static_assert(offsetof(FhcTrxBandParam, sRxFreqSteps) == 153752, "Rx steps at 153,752");

struct FhcBandFormInstruction {
    uint8_t ratIdx;  // 0 LTE, 1 NR
    uint8_t tx_to_rx_time;
    uint8_t switch_time;
    uint8_t tx_step_width;
    uint8_t num_of_band;  // at most 25
    uint8_t bRxOnlyBand;
    uint8_t padding[2];
    int32_t rxmCarkit;  // of the round's first band plan; -1 outside multi-port mode
    int32_t txCarkit;
    FhcTrxBandParam sTRxBandParam[kFhcBandFormBands];
};
static_assert(sizeof(FhcBandFormInstruction) == 8954216, "band-form instruction is 8,954,216");
static_assert(offsetof(FhcBandFormInstruction, sTRxBandParam) == 16, "band blocks at 16");

// The measured power (dBm) of power step k of Tx block c of Tx frequency step s of band b.
struct FhcBandMeasurementBlock {
    uint8_t head[8];
    double value[kFhcBandFormTxPowers];
};
struct FhcBandTxSlotResult {
    uint8_t head[8];
    FhcBandMeasurementBlock block[kFhcBandFormTxBlocks];
};
struct FhcBandResult {
    uint8_t head[8];
    FhcBandTxSlotResult slot[kFhcBandFormFrequencySteps];
};
struct FhcBandFormResult {
    FhcBandResult band[kFhcBandFormBands];
};
static_assert(sizeof(FhcBandMeasurementBlock) == 88 && sizeof(FhcBandTxSlotResult) == 8808 &&
                  sizeof(FhcBandResult) == 140936,
              "band-form result blocks");
static_assert(sizeof(FhcBandFormResult) == 3523400, "band-form result is 3,523,400 bytes");
static_assert(offsetof(FhcBandFormResult, band[1].slot[2].block[3].value[4]) ==
                  24 + 8 * (17617 * 1 + 1101 * 2 + 11 * 3 + 4),
              "value k of band b, slot s and block c");

// The instrument's band-form limits and switch times (ms).
struct FhcCaSpecificSettings {
    uint32_t maxRxSteps;
    uint32_t maxTxSteps;
    uint8_t bandCombine;
    uint8_t txToRxSwitchTime;
    uint8_t switchTime;
    uint8_t txStepWidth;
};
static_assert(sizeof(FhcCaSpecificSettings) == 12, "FHC CA settings are 12 bytes");

struct FhcCaV3SpecificSettings {
    uint16_t rxMeasurementOffset;
    uint8_t signalBroadcast;
    uint8_t switchPortInSequence;
};
static_assert(sizeof(FhcCaV3SpecificSettings) == 4, "FHC CA V3 settings are 4 bytes");

// Byte 1: 1 when the instrument sends one Rx signal to the main and diversity ports at once.
struct EnSpecificSettings {
    uint8_t reserved;
    uint8_t rxPortBroadcast;
};
static_assert(sizeof(EnSpecificSettings) == 2, "EN settings are 2 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
