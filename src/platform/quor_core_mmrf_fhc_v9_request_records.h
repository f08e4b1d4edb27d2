#pragma once
// The generation-7 fast-hopping request of one round as the library composes it, before it
// is packed for the phone: one verify entry per unit, the route blocks of every family, the
// order of the elements and the elements of each kind. Fields no one fills stay zero.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_fhc_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kFhcV9VerifyEntries = 808;
inline constexpr std::size_t kFhcV9TxBaseBlocks = 121;
inline constexpr std::size_t kFhcV9TxTasBlocks = 341;
inline constexpr std::size_t kFhcV9TxPdExt1BaseBlocks = 102;
inline constexpr std::size_t kFhcV9TxPdExt1TasBlocks = 251;
inline constexpr std::size_t kFhcV9TxWexa1BaseBlocks = 174;
inline constexpr std::size_t kFhcV9TxApt2BaseBlocks = 104;
inline constexpr std::size_t kFhcV9TxApt2TasBlocks = 251;
inline constexpr std::size_t kFhcV9RxBaseBlocks = 698;
inline constexpr std::size_t kFhcV9RxLmhbBlocks = 960;
inline constexpr std::size_t kFhcV9RxCbBlocks = 960;
inline constexpr std::size_t kFhcV9RxTasBlocks = 1536;
inline constexpr std::size_t kFhcV9RxWexa1BaseBlocks = 853;
inline constexpr std::size_t kFhcV9ElementOrder = 16624;
inline constexpr std::size_t kFhcV9TxElements = 5456;
inline constexpr std::size_t kFhcV9TxApt2Elements = 4017;
inline constexpr std::size_t kFhcV9RxElements = 11168;
inline constexpr std::size_t kFhcV9TxPdExt1Elements = 4016;

// The carkit record of a TAS Tx route, built from its base block.
struct MmrfFhcV9TxTasBlock {
    uint8_t carkit;
    uint8_t bandwidthIndex;
    uint16_t band;
    uint8_t one;  // always 1
    uint8_t zero;
    uint16_t paGain[kTxBlockPaLevels];
    uint8_t paGainCompensation[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockPaModes];
    uint8_t detectorCompensation[kTxBlockPaModes][kTxBlockFrequencies];
};
static_assert(sizeof(MmrfFhcV9TxTasBlock) == 128, "V9 TAS Tx block is 128 bytes");
static_assert(offsetof(MmrfFhcV9TxTasBlock, paGainCompensation) == 26, "record offset 24");
static_assert(offsetof(MmrfFhcV9TxTasBlock, couplerLoss) == 74, "record offset 72");

// The carkit record of a V9r TAS Tx route, built from its base block.
struct MmrfFhcV9TxPdExt1TasBlock {
    uint8_t carkit;
    uint8_t bandwidthIndex;
    uint16_t band;
    uint8_t one;  // always 1
    uint8_t zero;
    uint16_t paGain[kTxBlockPaLevels];
    uint8_t paGainCompensation[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockPaLevels];
    uint8_t detectorCompensation[4][kTxBlockFrequencies];
    uint8_t reserved[2];
};
static_assert(sizeof(MmrfFhcV9TxPdExt1TasBlock) == 160, "V9r TAS Tx block is 160 bytes");
static_assert(offsetof(MmrfFhcV9TxPdExt1TasBlock, couplerLoss) == 74, "record offset 72");
static_assert(offsetof(MmrfFhcV9TxPdExt1TasBlock, detectorCompensation) == 94, "record offset 92");

// The WEXA1 Tx base block, copied as the calibration data holds it.
struct MmtstTxTpcWexa1Block {
    uint8_t bytes[268];
};

// The APT2 (dynamic Vcc) Tx base block is the calibration data's dynamic-VCC block
// (`MmtstTxTpcV9DymVccBlock`, platform/quor_core_mmrf_caldata_records.h).

inline constexpr std::size_t kFhcApt2TasSteps = 9;

// The carkit record of an APT2 TAS Tx route, built from its base block.
struct MmrfFhcV9TxApt2TasBlock {
    uint8_t carkit;
    uint8_t bandwidthIndex;
    uint16_t band;
    uint8_t one;  // always 1
    uint8_t zero;
    uint16_t paGain[2][kTxBlockPaLevels];    // each PA level's two gain words, first then second
    uint8_t entryByte[4][kFhcApt2TasSteps];  // bytes 3, 4, 7 and 8 of the first nine entries
    uint8_t paGainCompensation[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockPaModes];
    uint8_t detectorCompensation[kTxBlockPaModes][kTxBlockFrequencies];
    uint8_t reserved[4];
};
static_assert(sizeof(MmrfFhcV9TxApt2TasBlock) == 188, "APT2 TAS Tx block is 188 bytes");
static_assert(offsetof(MmrfFhcV9TxApt2TasBlock, paGain) == 6, "PA gains at 6");
static_assert(offsetof(MmrfFhcV9TxApt2TasBlock, entryByte) == 46, "record offset 44");
static_assert(offsetof(MmrfFhcV9TxApt2TasBlock, paGainCompensation) == 82, "record offset 80");
static_assert(offsetof(MmrfFhcV9TxApt2TasBlock, couplerLoss) == 130, "record offset 128");
static_assert(offsetof(MmrfFhcV9TxApt2TasBlock, detectorCompensation) == 136, "record 134");

inline constexpr std::size_t kFhcRxBaseSteps = 9;
inline constexpr std::size_t kFhcRxSxOffsetSteps = 5;
inline constexpr std::size_t kFhcRxTasSteps = 2;

// An Rx route's gain-step sequence, the downlink power of each step (1/32 dBm) and the
// path-loss temperature compensation, per power mode (0 HPM, 1 LPM).
template <std::size_t Steps, bool WithTemperature>
struct MmrfFhcV9RxBlockOf {
    uint8_t stepCount[kFhcRxPowerModes];
    uint8_t calSequence[kFhcRxPowerModes][Steps];
    uint16_t dlPower[kFhcRxPowerModes][Steps];
    uint16_t pathLossTemperatureCompensation[kTemperatureOffsets];
};
template <std::size_t Steps>
struct MmrfFhcV9RxBlockOf<Steps, false> {
    uint8_t stepCount[kFhcRxPowerModes];
    uint8_t calSequence[kFhcRxPowerModes][Steps];
    uint16_t dlPower[kFhcRxPowerModes][Steps];
};
using MmrfFhcV9RxBaseBlock = MmrfFhcV9RxBlockOf<kFhcRxBaseSteps, true>;
using MmrfFhcV9RxSxOffsetBlock = MmrfFhcV9RxBlockOf<kFhcRxSxOffsetSteps, true>;
using MmrfFhcV9RxWexa1BaseBlock = MmrfFhcV9RxBlockOf<kFhcRxBaseSteps, false>;
static_assert(sizeof(MmrfFhcV9RxBaseBlock) == 72, "V9 Rx base block is 72 bytes");
static_assert(sizeof(MmrfFhcV9RxSxOffsetBlock) == 48, "V9 Rx LMHB and CB blocks are 48 bytes");
static_assert(sizeof(MmrfFhcV9RxWexa1BaseBlock) == 56, "V9 WEXA1 Rx block is 56 bytes");

struct MmrfFhcV9RxTasBlock {
    uint8_t powerMode;  // of the first TAS step
    uint8_t stepCount;
    uint8_t stepIndex[kFhcRxTasSteps];
    uint16_t dlPower[kFhcRxTasSteps];
    uint16_t pathLossTemperatureCompensation[kTemperatureOffsets];
};
static_assert(sizeof(MmrfFhcV9RxTasBlock) == 24, "V9 TAS Rx block is 24 bytes");

// Where the n-th element of the round is: its kind's flag (none: a plain Tx element) and its
// index in that kind's array.
struct MmrfFhcV9ElementOrder {
    uint8_t isRx;
    uint8_t isPdExt1;
    uint8_t isApt2;
    uint8_t reserved;
    uint16_t rawIndex;
};
static_assert(sizeof(MmrfFhcV9ElementOrder) == 6, "V9 element order entry is 6 bytes");

struct MmrfFhcV9StartRequest {
    uint32_t rat;  // 0 LTE, 1 NR
    uint8_t switchTime;
    uint8_t txRxSwitchTime;
    uint16_t rxMeasurementStartOffset;
    uint16_t verifyCount;
    uint16_t reserved;
    uint32_t elementCount;
    uint32_t txElementCount;
    uint32_t txApt2ElementCount;
    uint32_t txPdExt1ElementCount;
    uint32_t rxElementCount;
    MmrfFhcV9VerifyEntry verify[kFhcV9VerifyEntries];
    MmtstTxTpcV9Block txBaseBlock[kFhcV9TxBaseBlocks];
    MmrfFhcV9TxTasBlock txTasBlock[kFhcV9TxTasBlocks];
    MmtstTxTpcV9rBlock txPdExt1BaseBlock[kFhcV9TxPdExt1BaseBlocks];
    MmrfFhcV9TxPdExt1TasBlock txPdExt1TasBlock[kFhcV9TxPdExt1TasBlocks];
    MmtstTxTpcWexa1Block txWexa1BaseBlock[kFhcV9TxWexa1BaseBlocks];
    MmtstTxTpcV9DymVccBlock txApt2BaseBlock[kFhcV9TxApt2BaseBlocks];
    MmrfFhcV9TxApt2TasBlock txApt2TasBlock[kFhcV9TxApt2TasBlocks];
    MmrfFhcV9RxBaseBlock rxBaseBlock[kFhcV9RxBaseBlocks];
    MmrfFhcV9RxSxOffsetBlock rxLmhbBlock[kFhcV9RxLmhbBlocks];
    MmrfFhcV9RxSxOffsetBlock rxCbBlock[kFhcV9RxCbBlocks];
    MmrfFhcV9RxTasBlock rxTasBlock[kFhcV9RxTasBlocks];
    MmrfFhcV9RxWexa1BaseBlock rxWexa1BaseBlock[kFhcV9RxWexa1BaseBlocks];
    MmrfFhcV9ElementOrder order[kFhcV9ElementOrder];
    MmrfFhcV9TxElement txElement[kFhcV9TxElements];
    MmrfFhcV9TxApt2Element txApt2Element[kFhcV9TxApt2Elements];
    MmrfFhcV9RxElement rxElement[kFhcV9RxElements];
    MmrfFhcV9TxPdExtElement txPdExt1Element[kFhcV9TxPdExt1Elements];
};
static_assert(sizeof(MmrfFhcV9StartRequest) == 1606100, "V9 FHC request is 1,606,100 bytes");
static_assert(offsetof(MmrfFhcV9StartRequest, verify) == 32, "verify entries at 32");
static_assert(offsetof(MmrfFhcV9StartRequest, txBaseBlock) == 12960, "Tx base blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txTasBlock) == 67652, "TAS Tx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txPdExt1BaseBlock) == 111300, "V9r Tx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txPdExt1TasBlock) == 163932, "V9r TAS blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txWexa1BaseBlock) == 204092, "WEXA1 Tx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txApt2BaseBlock) == 250724, "APT2 Tx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, txApt2TasBlock) == 306052, "APT2 TAS blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, rxBaseBlock) == 353240, "Rx base blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, rxLmhbBlock) == 403496, "LMHB blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, rxCbBlock) == 449576, "CB blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, rxTasBlock) == 495656, "TAS Rx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, rxWexa1BaseBlock) == 532520, "WEXA1 Rx blocks");
static_assert(offsetof(MmrfFhcV9StartRequest, order) == 580288, "element order");
static_assert(offsetof(MmrfFhcV9StartRequest, txElement) == 680032, "Tx elements");
static_assert(offsetof(MmrfFhcV9StartRequest, txApt2Element) == 941920, "APT2 elements");
static_assert(offsetof(MmrfFhcV9StartRequest, rxElement) == 1150804, "Rx elements");
static_assert(offsetof(MmrfFhcV9StartRequest, txPdExt1Element) == 1284820, "V9r elements");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
