#pragma once
// Records of the multi-mode RF calibration data a phone stores per RAT: the multi-TRx
// exchange (request header, unit headers, confirm), the per-command V9 and V9r writes and
// reads, and the blocks they carry.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct MultiTrxCalDataHeader {
    uint32_t rat;  // 0 LTE, 1 NR
    uint16_t txUnitCount;
    uint16_t rxUnitCount;
    uint8_t opMode;  // 0 write, 2 Tx EMI update, 1 and 3 the last-calibration-data marker
    uint8_t reserved[3];
};
static_assert(sizeof(MultiTrxCalDataHeader) == 12, "multi-TRx header is 12 bytes");

struct MultiTrxTxUnitHeader {
    uint32_t version;
    uint16_t blockCount;
    uint16_t calIndex;
    uint8_t bandwidthIndex;
    uint8_t txCarkit;
    uint16_t reserved;
};
static_assert(sizeof(MultiTrxTxUnitHeader) == 12, "multi-TRx Tx unit header is 12 bytes");

struct MultiTrxRxUnitHeader {
    uint32_t version;
    uint16_t blockCount;
    uint16_t calIndex;
    uint8_t reserved[4];
};
static_assert(sizeof(MultiTrxRxUnitHeader) == 12, "multi-TRx Rx unit header is 12 bytes");

struct MultiTrxCalDataConfirm {
    uint32_t reserved;
    char status[128];
    uint16_t txUnitCount;
    uint16_t rxUnitCount;
    uint8_t reserved2[4];
};
static_assert(sizeof(MultiTrxCalDataConfirm) == 140, "multi-TRx confirm is 140 bytes");
static_assert(offsetof(MultiTrxCalDataConfirm, txUnitCount) == 132, "Tx count at 132");

// A PA control entry: PRF in 1/32 dBm, PA gain in 1/32 dB.
struct TxPaLevel {
    uint8_t paMode;
    uint8_t dcdcLevel;
    uint8_t qam256Usage;
    uint8_t reserved;
    int16_t prf;
    uint16_t paGain;
};
static_assert(sizeof(TxPaLevel) == 8, "PA control entry is 8 bytes");

inline constexpr std::size_t kTxBlockFrequencies = 16;
inline constexpr std::size_t kTxBlockPaLevels = 10;
inline constexpr std::size_t kTxBlockPaModes = 3;
inline constexpr std::size_t kTemperatureOffsets = 8;

// The sub-band compensation of one PA mode (1/32 dB), by frequency position of the block.
struct TxPaModeCompensation {
    uint8_t prfIndex;
    uint8_t reserved;
    int16_t paGain[kTxBlockFrequencies];
    int16_t paGainTemperatureOffset[kTemperatureOffsets];
    int16_t detector[kTxBlockFrequencies];
    int16_t detectorTemperatureOffset[kTemperatureOffsets];
};
static_assert(sizeof(TxPaModeCompensation) == 98, "PA mode compensation is 98 bytes");

// One Tx base block: 16 frequencies (kHz) of a route with its PA and coupler tables.
struct MmtstTxTpcV9Block {
    uint16_t band;
    uint8_t calRoomTemperatureIndex;
    uint8_t paSectionUsed;
    uint8_t paModeUsed;
    uint8_t reserved;
    TxPaLevel paLevel[kTxBlockPaLevels];
    int16_t couplerLoss[kTxBlockPaModes];
    uint32_t frequencyKhz[kTxBlockFrequencies];
    TxPaModeCompensation mode[kTxBlockPaModes];
    uint16_t reserved2;
};
static_assert(sizeof(MmtstTxTpcV9Block) == 452, "V9 Tx block is 452 bytes");
static_assert(offsetof(MmtstTxTpcV9Block, couplerLoss) == 86, "coupler losses at 86");
static_assert(offsetof(MmtstTxTpcV9Block, frequencyKhz) == 92, "frequencies at 92");
static_assert(offsetof(MmtstTxTpcV9Block, mode) == 156, "PA mode compensations at 156");

// The V9r (PD gear extension) Tx base block: ten coupler losses, the PA gain compensation of
// each PA mode and the detector compensation of each of the four PD gears.
inline constexpr std::size_t kTxBlockV9rCouplerLosses = 10;
inline constexpr std::size_t kTxBlockV9rPdGears = 4;
struct TxPaModeCompensationV9r {
    uint8_t prfIndex;
    uint8_t reserved;
    int16_t paGain[kTxBlockFrequencies];
    int16_t paGainTemperatureOffset[kTemperatureOffsets];
};
static_assert(sizeof(TxPaModeCompensationV9r) == 50, "V9r PA mode compensation is 50 bytes");
struct TxPdGearCompensationV9r {
    int16_t detector[kTxBlockFrequencies];
    int16_t detectorTemperatureOffset[kTemperatureOffsets];
};
static_assert(sizeof(TxPdGearCompensationV9r) == 48, "V9r PD gear compensation is 48 bytes");
struct MmtstTxTpcV9rBlock {
    uint16_t band;
    uint8_t calRoomTemperatureIndex;
    uint8_t paSectionUsed;
    uint8_t paModeUsed;
    uint8_t reserved;
    TxPaLevel paLevel[kTxBlockPaLevels];
    int16_t couplerLoss[kTxBlockV9rCouplerLosses];
    uint16_t reserved2;
    uint32_t frequencyKhz[kTxBlockFrequencies];
    TxPaModeCompensationV9r mode[kTxBlockPaModes];
    TxPdGearCompensationV9r gear[kTxBlockV9rPdGears];
    uint16_t reserved3;
};
static_assert(sizeof(MmtstTxTpcV9rBlock) == 516, "V9r Tx block is 516 bytes");
static_assert(offsetof(MmtstTxTpcV9rBlock, couplerLoss) == 86, "V9r coupler losses at 86");
static_assert(offsetof(MmtstTxTpcV9rBlock, frequencyKhz) == 108, "V9r frequencies at 108");
static_assert(offsetof(MmtstTxTpcV9rBlock, mode) == 172, "V9r PA mode compensations at 172");
static_assert(offsetof(MmtstTxTpcV9rBlock, gear) == 322, "V9r PD gear compensations at 322");

// A PA control entry of the two-table dynamic-VCC form: per table its DC-DC level, VCC
// scale (x 32), 256QAM usage, gain slope (x 32) and PA gain (1/32 dB); one PRF (1/32 dBm).
struct TxPaLevelDymVcc {
    uint8_t paMode;
    uint8_t dcdcLevel[2];
    uint8_t dynamicVccScale[2];
    uint8_t qam256Usage[2];
    uint8_t gainSlope[2];
    uint8_t reserved;
    int16_t prf;
    uint16_t paGain[2];
};
static_assert(sizeof(TxPaLevelDymVcc) == 16, "dynamic-VCC PA control entry is 16 bytes");

// One dynamic-VCC Tx base block: the V9 block with both tables' PA control entries and the
// section count of table 1.
struct MmtstTxTpcV9DymVccBlock {
    uint16_t band;
    uint8_t calRoomTemperatureIndex;
    uint8_t paSectionUsed;
    uint8_t paSectionUsed1;
    uint8_t paModeUsed;
    TxPaLevelDymVcc paLevel[kTxBlockPaLevels];
    int16_t couplerLoss[kTxBlockPaModes];
    uint32_t frequencyKhz[kTxBlockFrequencies];
    TxPaModeCompensation mode[kTxBlockPaModes];
    uint16_t reserved;
};
static_assert(sizeof(MmtstTxTpcV9DymVccBlock) == 532, "dynamic-VCC Tx block is 532 bytes");
static_assert(offsetof(MmtstTxTpcV9DymVccBlock, couplerLoss) == 166, "coupler losses at 166");
static_assert(offsetof(MmtstTxTpcV9DymVccBlock, frequencyKhz) == 172, "frequencies at 172");
static_assert(offsetof(MmtstTxTpcV9DymVccBlock, mode) == 236, "PA mode compensations at 236");

// One carkit's Tx compensation of a TAS route: PA gains (1/32 dB), coupler losses and the
// sub-band compensations of its first 16 frequencies as signed bytes (1/16 dB).
struct MmtstEnTxSrsLossCompensationCarkitParam {
    uint16_t band;
    uint8_t calibrated;
    uint8_t reserved;
    uint16_t paGain[kTxBlockPaLevels];
    int8_t paSubband[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockPaModes];
    int8_t couplerSubband[kTxBlockPaModes][kTxBlockFrequencies];
    uint8_t reserved2[2];
};
static_assert(sizeof(MmtstEnTxSrsLossCompensationCarkitParam) == 128,
              "TAS Tx carkit record is 126 bytes and 2 that stay 0");
static_assert(offsetof(MmtstEnTxSrsLossCompensationCarkitParam, paSubband) == 24,
              "PA sub-band at 24");
static_assert(offsetof(MmtstEnTxSrsLossCompensationCarkitParam, couplerLoss) == 72,
              "coupler losses at 72");
static_assert(offsetof(MmtstEnTxSrsLossCompensationCarkitParam, couplerSubband) == 78,
              "coupler sub-band at 78");

// One second-coupler block of a Tx route: 16 frequencies (kHz), the coupler losses and, per
// PA mode, its reference section and the coupler's sub-band and temperature compensation.
struct TxMultiCplModeCompensation {
    uint8_t prfIndex;
    uint8_t reserved;
    int16_t detector[kTxBlockFrequencies];
    int16_t detectorTemperatureOffset[kTemperatureOffsets];
};
static_assert(sizeof(TxMultiCplModeCompensation) == 50, "multi-coupler mode record is 50 bytes");
struct MmtstTxMultiCplBlock {
    uint16_t band;
    uint8_t calRoomTemperatureIndex;
    uint8_t reserved;
    int16_t couplerLoss[kTxBlockPaModes];
    uint16_t reserved2;
    uint32_t frequencyKhz[kTxBlockFrequencies];
    TxMultiCplModeCompensation mode[kTxBlockPaModes];
    uint16_t reserved3;
};
static_assert(sizeof(MmtstTxMultiCplBlock) == 228, "multi-coupler block is 228 bytes");
static_assert(offsetof(MmtstTxMultiCplBlock, couplerLoss) == 4, "coupler losses at 4");
static_assert(offsetof(MmtstTxMultiCplBlock, frequencyKhz) == 12, "frequencies at 12");
static_assert(offsetof(MmtstTxMultiCplBlock, mode) == 76, "mode records at 76");

// The same carkit's compensation with the PD gear extension: ten coupler losses and a
// detector row per PD gear.
struct MmtstEnTxSrsLossCompensationCarkitParamPdExt1 {
    uint16_t band;
    uint8_t calibrated;
    uint8_t reserved;
    uint16_t paGain[kTxBlockPaLevels];
    int8_t paSubband[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockV9rCouplerLosses];
    int8_t couplerSubband[kTxBlockV9rPdGears][kTxBlockFrequencies];
};
static_assert(sizeof(MmtstEnTxSrsLossCompensationCarkitParamPdExt1) == 156,
              "PD-extension TAS Tx carkit record is 156 bytes");
static_assert(offsetof(MmtstEnTxSrsLossCompensationCarkitParamPdExt1, couplerLoss) == 72,
              "coupler losses at 72");
static_assert(offsetof(MmtstEnTxSrsLossCompensationCarkitParamPdExt1, couplerSubband) == 92,
              "coupler sub-band at 92");

// The dynamic-VCC form: both tables' PA gains, and the VCC scales and gain slopes of the
// first nine entries of each table.
inline constexpr std::size_t kTasDymVccEntries = 9;
struct MmtstEnTxSrsDymVccLossCompensationCarkitParam {
    uint16_t band;
    uint8_t calibrated;
    uint8_t reserved;
    uint16_t paGain[2][kTxBlockPaLevels];
    uint8_t dynamicVccScale[2][kTasDymVccEntries];
    uint8_t gainSlope[2][kTasDymVccEntries];
    int8_t paSubband[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockPaModes];
    int8_t couplerSubband[kTxBlockPaModes][kTxBlockFrequencies];
    uint8_t reserved2[2];
};
static_assert(sizeof(MmtstEnTxSrsDymVccLossCompensationCarkitParam) == 184,
              "dynamic-VCC TAS Tx carkit record is 182 bytes and 2 that stay 0");
static_assert(offsetof(MmtstEnTxSrsDymVccLossCompensationCarkitParam, dynamicVccScale) == 44,
              "VCC scales at 44");
static_assert(offsetof(MmtstEnTxSrsDymVccLossCompensationCarkitParam, paSubband) == 80,
              "PA sub-band at 80");
static_assert(offsetof(MmtstEnTxSrsDymVccLossCompensationCarkitParam, couplerLoss) == 128,
              "coupler losses at 128");
static_assert(offsetof(MmtstEnTxSrsDymVccLossCompensationCarkitParam, couplerSubband) == 134,
              "coupler sub-band at 134");

// The reduced (WEXA1) form: no band and no calibrated flag.
struct MmtstTxSrsLossCompensationCarkitParamWexa1 {
    uint16_t paGain[kTxBlockPaLevels];
    int8_t paSubband[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t couplerLoss[kTxBlockV9rCouplerLosses];
    int8_t couplerSubband[kTxBlockV9rPdGears][kTxBlockFrequencies];
};
static_assert(sizeof(MmtstTxSrsLossCompensationCarkitParamWexa1) == 152,
              "WEXA1 TAS Tx carkit record is 152 bytes");
static_assert(offsetof(MmtstTxSrsLossCompensationCarkitParamWexa1, couplerLoss) == 68,
              "coupler losses at 68");

// The reduced (WEXA1) Tx base block: PA gains, ten coupler losses and the sub-band rows of
// the block's 16 frequencies; no counts, frequencies or temperature offsets.
struct MmtstTxTpcWexa1ForBlk {
    uint16_t band;
    uint16_t paGain[kTxBlockPaLevels];
    int16_t couplerLoss[kTxBlockV9rCouplerLosses];
    int16_t paSubband[kTxBlockPaModes][kTxBlockFrequencies];
    int16_t detector[kTxBlockV9rPdGears][kTxBlockFrequencies];
    uint16_t reserved;
};
static_assert(sizeof(MmtstTxTpcWexa1ForBlk) == 268, "WEXA1 Tx block is 268 bytes");
static_assert(offsetof(MmtstTxTpcWexa1ForBlk, paSubband) == 42, "PA sub-band at 42");
static_assert(offsetof(MmtstTxTpcWexa1ForBlk, detector) == 138, "detector sub-band at 138");

inline constexpr std::size_t kRxBlockNvIndexes = 8;
inline constexpr std::size_t kRxBlockPaths = 2;

// A path-loss pair (1/32 dB) of one LNA NV index.
struct RxPathLossPair {
    int16_t lpm;
    int16_t hpm;
};
struct RxBlockSlot {
    RxPathLossPair pair[kRxBlockPaths][kRxBlockNvIndexes];
};
static_assert(sizeof(RxBlockSlot) == 64, "Rx block slot is 64 bytes");

// One Rx base block: 16 frequencies (kHz) of a route with the path loss of every slot.
struct MmtstRxPlBsV9Block {
    uint16_t band;
    uint16_t reserved;
    uint32_t rfRoute;
    uint32_t frequencyKhz[kTxBlockFrequencies];
    RxBlockSlot slot[kTxBlockFrequencies];
    int16_t temperatureOffset[kTemperatureOffsets];
};
static_assert(sizeof(MmtstRxPlBsV9Block) == 1112, "V9 Rx base block is 1,112 bytes");
static_assert(offsetof(MmtstRxPlBsV9Block, slot) == 72, "slots at 72");

// The Rx SX-offset groups (one per calibration index): three slots, one per SX route, the
// u32 at byte 4 of a slot its SX index (all bits set in a free slot). A slot holds the
// channel's position in the band's base frequency list and the path losses (1/32 dB) by
// path (main, diversity), power mode (HPM, LPM) and LNA NV index 0 to 2; the CB slot has two
// channels.
inline constexpr std::size_t kSxOffsetSlots = 3;
inline constexpr std::size_t kSxOffsetNvIndexes = 3;
inline constexpr uint32_t kSxOffsetFreeSlot = 0xFFFFFFFFu;
struct MmtstRxPlSxOffsetLmhbSlotV9 {
    uint8_t frequencyIndex;
    uint8_t reserved[3];
    uint32_t rfRoute;
    int16_t pathLoss[kRxBlockPaths][2][kSxOffsetNvIndexes];
};
static_assert(sizeof(MmtstRxPlSxOffsetLmhbSlotV9) == 32, "LMHB slot is 32 bytes");
struct MmtstRxPlSxOffsetCbSlotV9 {
    uint8_t frequencyIndex[2];
    uint8_t reserved[2];
    uint32_t rfRoute;
    int16_t pathLoss[kRxBlockPaths][2][kSxOffsetNvIndexes][2];
};
static_assert(sizeof(MmtstRxPlSxOffsetCbSlotV9) == 56, "CB slot is 56 bytes");
static_assert(offsetof(MmtstRxPlSxOffsetCbSlotV9, pathLoss[1]) == 32, "CB diversity at 32");
struct MmtstRxPlSxOffsetLmhbGroupV9 {
    uint16_t band;
    uint16_t reserved;
    MmtstRxPlSxOffsetLmhbSlotV9 slot[kSxOffsetSlots];
};
static_assert(sizeof(MmtstRxPlSxOffsetLmhbGroupV9) == 100, "LMHB group is 100 bytes");
struct MmtstRxPlSxOffsetCbGroupV9 {
    uint16_t band;
    uint16_t calIndex;
    MmtstRxPlSxOffsetCbSlotV9 slot[kSxOffsetSlots];
};
static_assert(sizeof(MmtstRxPlSxOffsetCbGroupV9) == 172, "CB group is 172 bytes");

// The per-command V9 write: entries per kind, then every kind's blocks back to back.
inline constexpr std::size_t kSetTrxV9RxBase = 51;
inline constexpr std::size_t kSetTrxV9Lmhb = 573;
inline constexpr std::size_t kSetTrxV9Cb = 20;
inline constexpr std::size_t kSetTrxV9Tx = 126;

struct SetTrxV9RxEntry {
    uint16_t blockCount;
    uint16_t calIndex;
};
struct SetTrxV9TxEntry {
    uint32_t aggregatedBandwidthKhz;
    uint16_t blockCount;
    uint16_t calIndex;
};
struct SetTrxSettingV9Request {
    uint32_t rat;
    uint8_t opMode;
    uint8_t reserved;
    uint16_t rxBaseCount;
    uint16_t reserved2;
    uint16_t lmhbCount;
    uint16_t reserved3;
    uint16_t cbCount;
    uint16_t reserved4;
    uint16_t txCount;
    uint8_t reserved5[4];
    SetTrxV9RxEntry rxBase[kSetTrxV9RxBase];
    SetTrxV9RxEntry lmhb[kSetTrxV9Lmhb];
    SetTrxV9RxEntry cb[kSetTrxV9Cb];
    SetTrxV9TxEntry tx[kSetTrxV9Tx];
    MmtstRxPlBsV9Block rxBaseBlocks[kSetTrxV9RxBase];
    MmtstRxPlSxOffsetLmhbGroupV9 lmhbGroups[kSetTrxV9Lmhb];
    MmtstRxPlSxOffsetCbGroupV9 cbGroups[kSetTrxV9Cb];
    MmtstTxTpcV9Block txBlocks[kSetTrxV9Tx];
};
static_assert(sizeof(SetTrxSettingV9Request) == 178012, "V9 set TRx request is 178,012 bytes");
static_assert(offsetof(SetTrxSettingV9Request, rxBase) == 24, "Rx base entries at 24");
static_assert(offsetof(SetTrxSettingV9Request, tx) == 2600, "Tx entries at 2,600");
static_assert(offsetof(SetTrxSettingV9Request, rxBaseBlocks) == 3608, "Rx base blocks at 3,608");
static_assert(offsetof(SetTrxSettingV9Request, lmhbGroups) == 60320, "LMHB groups at 60,320");
static_assert(offsetof(SetTrxSettingV9Request, cbGroups) == 117620, "CB groups at 117,620");
static_assert(offsetof(SetTrxSettingV9Request, txBlocks) == 121060, "Tx blocks at 121,060");

// Status 1 is success; a text per kind.
struct SetTrxSettingV9Confirm {
    uint8_t status;
    char rxStatus[128];
    char lmhbStatus[128];
    char cbStatus[128];
    char txStatus[128];
};
static_assert(sizeof(SetTrxSettingV9Confirm) == 513, "V9 set TRx confirm is 513 bytes");

// The per-command V9 read: the units asked for; the confirm answers their blocks.
struct GetTrxV9RxEntry {
    uint8_t blockCount;
    uint8_t reserved;
    uint16_t calIndex;
};
struct GetTrxV9TxEntry {
    uint8_t blockCount;
    uint8_t reserved;
    uint16_t calIndex;
    uint32_t aggregatedBandwidthKhz;
};
struct GetTrxSettingV9Request {
    uint32_t rat;
    uint8_t rxBaseCount;
    uint8_t lmhbCount;
    uint8_t cbCount;
    uint8_t txCount;
    GetTrxV9RxEntry rxBase[kSetTrxV9RxBase];
    GetTrxV9RxEntry lmhb[kSetTrxV9Lmhb];
    GetTrxV9RxEntry cb[kSetTrxV9Cb];
    GetTrxV9TxEntry tx[kSetTrxV9Tx];
};
static_assert(sizeof(GetTrxSettingV9Request) == 3592, "V9 get TRx request is 3,592 bytes");
static_assert(offsetof(GetTrxSettingV9Request, lmhb) == 212, "LMHB entries at 212");
static_assert(offsetof(GetTrxSettingV9Request, tx) == 2584, "Tx entries at 2,584");

struct GetTrxSettingV9Confirm {
    uint8_t status;
    char rxStatus[128];
    char lmhbStatus[128];
    char cbStatus[128];
    char txStatus[128];
    uint8_t reserved;
    uint16_t rxBaseCount;
    uint16_t lmhbCount;
    uint16_t cbCount;
    uint16_t txCount;
    GetTrxV9RxEntry rxBase[kSetTrxV9RxBase];
    GetTrxV9RxEntry lmhb[kSetTrxV9Lmhb];
    GetTrxV9RxEntry cb[kSetTrxV9Cb];
    uint8_t reserved2[2];
    GetTrxV9TxEntry tx[kSetTrxV9Tx];
    MmtstRxPlBsV9Block rxBaseBlocks[kSetTrxV9RxBase];
    MmtstRxPlSxOffsetLmhbGroupV9 lmhbGroups[kSetTrxV9Lmhb];
    MmtstRxPlSxOffsetCbGroupV9 cbGroups[kSetTrxV9Cb];
    MmtstTxTpcV9Block txBlocks[kSetTrxV9Tx];
};
static_assert(sizeof(GetTrxSettingV9Confirm) == 178512, "V9 get TRx confirm is 178,512 bytes");
static_assert(offsetof(GetTrxSettingV9Confirm, rxBaseCount) == 514, "entry counts at 514");
static_assert(offsetof(GetTrxSettingV9Confirm, rxBase) == 522, "Rx base entries at 522");
static_assert(offsetof(GetTrxSettingV9Confirm, tx) == 3100, "Tx entries at 3,100");
static_assert(offsetof(GetTrxSettingV9Confirm, rxBaseBlocks) == 4108, "Rx base blocks at 4,108");
static_assert(offsetof(GetTrxSettingV9Confirm, lmhbGroups) == 60820, "LMHB groups at 60,820");
static_assert(offsetof(GetTrxSettingV9Confirm, txBlocks) == 121560, "Tx blocks at 121,560");
// The per-command V9r write: no SX-offset kinds, larger Tx blocks; the Tx entry puts its
// counts before the bandwidth.
inline constexpr std::size_t kSetTrxV9rRxBase = 53;
inline constexpr std::size_t kSetTrxV9rTx = 116;
struct SetTrxV9rTxEntry {
    uint16_t blockCount;
    uint16_t calIndex;
    uint32_t aggregatedBandwidthKhz;
};
struct SetTrxSettingV9rRequest {
    uint32_t rat;
    uint8_t opMode;
    uint8_t reserved;
    uint16_t rxBaseCount;
    uint16_t reserved2;
    uint16_t txCount;
    uint8_t reserved3[4];
    SetTrxV9RxEntry rxBase[kSetTrxV9rRxBase];
    SetTrxV9rTxEntry tx[kSetTrxV9rTx];
    MmtstRxPlBsV9Block rxBaseBlocks[kSetTrxV9rRxBase];
    MmtstTxTpcV9rBlock txBlocks[kSetTrxV9rTx];
};
static_assert(sizeof(SetTrxSettingV9rRequest) == 119948, "V9r set TRx request is 119,948 bytes");
static_assert(offsetof(SetTrxSettingV9rRequest, rxBase) == 16, "V9r Rx base entries at 16");
static_assert(offsetof(SetTrxSettingV9rRequest, tx) == 228, "V9r Tx entries at 228");
static_assert(offsetof(SetTrxSettingV9rRequest, rxBaseBlocks) == 1156, "V9r Rx blocks at 1,156");
static_assert(offsetof(SetTrxSettingV9rRequest, txBlocks) == 60092, "V9r Tx blocks at 60,092");

struct SetTrxSettingV9rConfirm {
    uint8_t status;
    char rxStatus[128];
    char txStatus[128];
};
static_assert(sizeof(SetTrxSettingV9rConfirm) == 257, "V9r set TRx confirm is 257 bytes");

// The per-command V9r read; the confirm's Rx block array holds 51 blocks, fewer than the
// request's 53 entries.
inline constexpr std::size_t kGetTrxV9rRxBaseBlocks = 51;
inline constexpr std::size_t kGetTrxV9rTxBlocks = 126;
struct GetTrxSettingV9rRequest {
    uint32_t rat;
    uint8_t rxBaseCount;
    uint8_t txCount;
    SetTrxV9RxEntry rxBase[kSetTrxV9rRxBase];
    uint16_t reserved;
    SetTrxV9rTxEntry tx[kSetTrxV9rTx];
};
static_assert(sizeof(GetTrxSettingV9rRequest) == 1148, "V9r get TRx request is 1,148 bytes");
static_assert(offsetof(GetTrxSettingV9rRequest, tx) == 220, "V9r get Tx entries at 220");

struct GetTrxSettingV9rConfirm {
    uint8_t status;
    char rxStatus[128];
    char txStatus[128];
    uint8_t reserved;
    uint16_t rxBaseCount;
    uint16_t txCount;
    SetTrxV9RxEntry rxBase[kSetTrxV9rRxBase];
    uint16_t reserved2;
    SetTrxV9rTxEntry tx[kSetTrxV9rTx];
    MmtstRxPlBsV9Block rxBaseBlocks[kGetTrxV9rRxBaseBlocks];
    MmtstTxTpcV9rBlock txBlocks[kGetTrxV9rTxBlocks];
};
static_assert(sizeof(GetTrxSettingV9rConfirm) == 123132, "V9r get TRx confirm is 123,132 bytes");
static_assert(offsetof(GetTrxSettingV9rConfirm, rxBaseCount) == 258, "V9r counts at 258");
static_assert(offsetof(GetTrxSettingV9rConfirm, rxBase) == 262, "V9r Rx entries at 262");
static_assert(offsetof(GetTrxSettingV9rConfirm, tx) == 476, "V9r Tx entries at 476");
static_assert(offsetof(GetTrxSettingV9rConfirm, rxBaseBlocks) == 1404, "V9r Rx blocks at 1,404");
static_assert(offsetof(GetTrxSettingV9rConfirm, txBlocks) == 58116, "V9r Tx blocks at 58,116");
#pragma pack(pop)

// Block sizes of the record versions the phone reports per calibration-data type; 0 where
// a version has no record in the family.
inline constexpr std::size_t MultiTrxBlockBytes(bool txFamily, uint32_t version) {
    switch (version) {
        case 0:
            return txFamily ? 268 : 1028;
        case 1:
            return txFamily ? 152 : 136;
        case 100:
            return txFamily ? 452 : 1112;
        case 101:
            return txFamily ? 516 : 100;
        case 102:
            return txFamily ? 128 : 172;
        case 103:
            return txFamily ? 156 : 544;
        case 104:
            return txFamily ? 532 : 204;
        case 105:
            return txFamily ? 184 : 0;
        default:
            return 0;
    }
}

}  // namespace QUORCalibrationLibrary
