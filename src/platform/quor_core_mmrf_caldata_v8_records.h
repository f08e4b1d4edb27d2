#pragma once
// Records of the generation-6 calibration-data commands: the Rx anchor write with its type-1
// and type-2 route records, the Tx/Rx read-back of the V8 Tx/Rx setting, and the Tx
// multi-coupler write and read. Little-endian, packed; the padding is spelled out.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kAnchorRxT1Routes = 50;
inline constexpr std::size_t kAnchorRxT2Routes = 8;
inline constexpr std::size_t kGetTrxV8RxT1 = 43;
inline constexpr std::size_t kGetTrxV8RxT2 = 2;
inline constexpr std::size_t kGetTrxV8Tx = 131;
inline constexpr std::size_t kMultiCplEntries = 260;

#pragma pack(push, 1)
// A type-2 GBG anchor step: the three gain-naming bytes of its GBG combination (eLNA, the
// two internal LNAs) and the path loss.
struct MmrfRxGbgAnchorEntryV8 {
    uint8_t gainName[3];
    uint8_t reserved;
    int16_t pathLoss;
    uint8_t reserved2[2];
};
// Per anchor frequency of a type-2 route: SC and GBG steps [power mode][step][path][antenna].
struct MmrfRxType2AnchorItemV8 {
    uint32_t frequencyKhz;
    MmrfRxAnchorEntryV8 sc[2][kMmrfRxAnchorSteps][2][2];
    MmrfRxGbgAnchorEntryV8 gbg[2][kMmrfRxAnchorSteps][2][2];
};
struct MmrfRxType2AnchorRecordV8 {
    uint16_t band;
    uint16_t calIdx;
    uint16_t sxIdx[2];
    uint16_t frequencyCount;
    uint16_t reserved;
    MmrfRxType2AnchorItemV8 item[kMmrfRxAnchorFrequencies];
};
static_assert(sizeof(MmrfRxGbgAnchorEntryV8) == 8, "GBG anchor step is 8 bytes");
static_assert(offsetof(MmrfRxType2AnchorItemV8, sc[1]) == 196, "SC LPM steps at 196");
static_assert(offsetof(MmrfRxType2AnchorItemV8, gbg) == 388, "GBG HPM steps at 388");
static_assert(offsetof(MmrfRxType2AnchorItemV8, gbg[1]) == 772, "GBG LPM steps at 772");
static_assert(sizeof(MmrfRxType2AnchorItemV8) == 1156, "V8 type-2 anchor item is 1,156 bytes");
static_assert(offsetof(MmrfRxType2AnchorRecordV8, frequencyCount) == 8, "frequency count at 8");
static_assert(offsetof(MmrfRxType2AnchorRecordV8, item) == 12, "anchor items at 12");
static_assert(sizeof(MmrfRxType2AnchorRecordV8) == 6948, "V8 type-2 anchor record is 6,948 bytes");

// One request carries type-1 or type-2 routes; the other half stays zero.
struct MmrfAnchorRxSettingV8Request {
    uint32_t rat;
    uint8_t opMode;  // always 1
    uint8_t reserved;
    uint16_t rxT1Count;
    uint16_t rxT1HpmSteps;
    uint16_t rxT1LpmSteps;
    uint16_t rxT2Count;
    uint16_t rxT2ScHpmSteps;
    uint16_t rxT2ScLpmSteps;
    uint16_t rxT2GbgHpmSteps;
    uint16_t rxT2GbgLpmSteps;
    uint16_t reserved2;
    MmrfRxType1AnchorRecordV8 rxT1[kAnchorRxT1Routes];
    MmrfRxType2AnchorRecordV8 rxT2[kAnchorRxT2Routes];
};
static_assert(offsetof(MmrfAnchorRxSettingV8Request, rxT1) == 24, "type-1 records at 24");
static_assert(offsetof(MmrfAnchorRxSettingV8Request, rxT2) == 59224, "type-2 records at 59,224");
static_assert(sizeof(MmrfAnchorRxSettingV8Request) == 114808, "anchor request is 114,808 bytes");

struct MmrfAnchorRxSettingV8Confirm {
    uint8_t status;  // 1 stored
    char setIniStatus[128];
};
static_assert(sizeof(MmrfAnchorRxSettingV8Confirm) == 129, "anchor confirm is 129 bytes");

// The read-back of the V8 Tx/Rx setting: per region its entries {blocks, calibration index}.
struct GetTrxV8RxT2Entry {
    uint8_t blockCount;
    uint8_t reserved;
    uint16_t calIndex;
    uint8_t reserved2[8];
};
struct GetTrxSettingV8Request {
    uint32_t rat;
    uint8_t rxT1Count;
    uint8_t rxT2Count;
    uint8_t txCount;
    uint8_t reserved;
    GetTrxV9RxEntry rxT1[kGetTrxV8RxT1];
    GetTrxV8RxT2Entry rxT2[kGetTrxV8RxT2];
    GetTrxV9TxEntry tx[kGetTrxV8Tx];
};
static_assert(offsetof(GetTrxSettingV8Request, rxT2) == 180, "type-2 entries at 180");
static_assert(offsetof(GetTrxSettingV8Request, tx) == 204, "Tx entries at 204");
static_assert(sizeof(GetTrxSettingV8Request) == 1252, "V8 get TRx request is 1,252 bytes");

struct GetTrxSettingV8Confirm {
    uint8_t status;
    char rxT1Status[128];
    char rxT2Status[128];
    char txStatus[128];
    uint8_t reserved;
    uint16_t rxT1Count;
    uint16_t rxT2Count;
    uint16_t txCount;
    GetTrxV9RxEntry rxT1[kGetTrxV8RxT1];
    GetTrxV8RxT2Entry rxT2[kGetTrxV8RxT2];
    GetTrxV9TxEntry tx[kGetTrxV8Tx];
    MmrfRxType1BlockV8 rxT1Blocks[kGetTrxV8RxT1];
    MmrfRxType2BlockV8 rxT2Blocks[kGetTrxV8RxT2];
    MmtstTxTpcV9Block txBlocks[kGetTrxV8Tx];  // the V8 Tx block has the V9 layout
};
static_assert(offsetof(GetTrxSettingV8Confirm, rxT1Count) == 386, "entry counts at 386");
static_assert(offsetof(GetTrxSettingV8Confirm, rxT1) == 392, "type-1 entries at 392");
static_assert(offsetof(GetTrxSettingV8Confirm, tx) == 588, "Tx entries at 588");
static_assert(offsetof(GetTrxSettingV8Confirm, rxT1Blocks) == 1636, "type-1 blocks at 1,636");
static_assert(offsetof(GetTrxSettingV8Confirm, rxT2Blocks) == 60288, "type-2 blocks at 60,288");
static_assert(offsetof(GetTrxSettingV8Confirm, txBlocks) == 102448, "Tx blocks at 102,448");
static_assert(sizeof(GetTrxSettingV8Confirm) == 161660, "V8 get TRx confirm is 161,660 bytes");

// The Tx multi-coupler write: per unit its entry, its blocks in entry order.
struct SetMultiCplEntry {
    uint32_t aggregatedBandwidthKhz;
    uint16_t blockCount;
    uint16_t calIndex;
    uint8_t mrxIdx;
    uint8_t reserved[3];
};
struct SetMultiCplRequest {
    uint32_t rat;
    uint8_t lastCalData;  // 1 only in the end-of-data marker
    uint8_t reserved;
    uint16_t count;
    SetMultiCplEntry entry[kMultiCplEntries];
    MmtstTxMultiCplBlock blocks[kMultiCplEntries];
};
static_assert(sizeof(SetMultiCplEntry) == 12, "multi-coupler entry is 12 bytes");
static_assert(offsetof(SetMultiCplRequest, blocks) == 3128, "multi-coupler blocks at 3,128");
static_assert(sizeof(SetMultiCplRequest) == 62408, "multi-coupler set request is 62,408 bytes");

struct GetMultiCplEntry {
    uint16_t blockCount;  // asked; in the confirm, what the phone returned
    uint16_t calIndex;
    uint32_t aggregatedBandwidthKhz;
    uint8_t mrxIdx;
    uint8_t reserved[3];
};
struct GetMultiCplRequest {
    uint32_t rat;
    uint16_t count;
    uint16_t reserved;
    GetMultiCplEntry entry[kMultiCplEntries];
};
struct GetMultiCplConfirm {
    GetMultiCplEntry entry[kMultiCplEntries];  // in request order
    MmtstTxMultiCplBlock blocks[kMultiCplEntries];
};
static_assert(sizeof(GetMultiCplEntry) == 12, "multi-coupler get entry is 12 bytes");
static_assert(sizeof(GetMultiCplRequest) == 3128, "multi-coupler get request is 3,128 bytes");
static_assert(sizeof(GetMultiCplConfirm) == 62400, "multi-coupler get confirm is 62,400 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
