#pragma once
// Records of the V7 multi-mode RF Tx/Rx setting write (the NVRAM of the V7 list-mode items):
// the V7 request and its V8 relay for phones with the gain-mode extension, each carrying a
// Tx table of route/bandwidth entries with their 452-byte Tx TPC blocks beside the Rx
// type-1 and type-2 tables and blocks, and the confirms. Natural alignment; the padding is
// spelled out. The Rx areas are kept as bytes here: the Tx writer leaves them zero.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_fhc_v7_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kTrxSettingTxEntries = 131;

// One Tx route and bandwidth of a request: its blocks lie in entry order in the block area.
struct MmrfTrxSettingTxEntry {
    uint32_t bandwidthKhz;
    uint16_t blockCount;
    uint16_t route;
};
static_assert(sizeof(MmrfTrxSettingTxEntry) == 8, "Tx setting entry is 8 bytes");

struct MmrfTrxSettingV7Request {
    uint32_t rat;  // 0 LTE, 1 NR
    uint8_t lastRequest;
    uint8_t reserved;
    uint16_t rxType1Count;
    uint16_t rxType2Count;
    uint16_t txCount;
    uint8_t rxType1Table[220];  // 55 entries of 4 bytes
    uint8_t rxType2Table[42];   // 3 entries of 14 bytes
    uint8_t reserved2[2];
    MmrfTrxSettingTxEntry tx[kTrxSettingTxEntries];
    uint8_t reserved3[32];
    uint8_t rxType1Blocks[60940];  // 55 blocks of 1,108 bytes
    uint8_t rxType2Blocks[54780];  // 3 blocks of 18,260 bytes
    MmrfTxTpcBlockV7 txBlock[kTrxSettingTxEntries];
    uint8_t reserved4[1808];
};
static_assert(sizeof(MmrfTrxSettingV7Request) == 178096, "V7 set TRx request is 178,096 bytes");
static_assert(offsetof(MmrfTrxSettingV7Request, txCount) == 10, "Tx count at 10");
static_assert(offsetof(MmrfTrxSettingV7Request, rxType2Table) == 232, "type-2 table at 232");
static_assert(offsetof(MmrfTrxSettingV7Request, tx) == 276, "Tx table at 276");
static_assert(offsetof(MmrfTrxSettingV7Request, rxType1Blocks) == 1356, "type-1 blocks at 1,356");
static_assert(offsetof(MmrfTrxSettingV7Request, rxType2Blocks) == 62296, "type-2 blocks at 62,296");
static_assert(offsetof(MmrfTrxSettingV7Request, txBlock) == 117076, "Tx blocks at 117,076");

struct MmrfTrxSettingV7Confirm {
    uint8_t bytes[193];
};

struct MmrfTrxSettingV8Request {
    uint32_t rat;
    uint8_t opMode;  // the last-request flag of the V7 writers: 1 on the final request
    uint8_t reserved;
    uint16_t rxType1Count;
    uint16_t rxType2Count;
    uint16_t txCount;
    uint8_t rxType1Table[172];  // 43 entries of 4 bytes
    uint8_t rxType2Table[28];   // 2 entries of 14 bytes
    MmrfTrxSettingTxEntry tx[kTrxSettingTxEntries];
    uint8_t rxType1Blocks[58652];  // 43 blocks of 1,364 bytes
    uint8_t rxType2Blocks[42160];  // 2 blocks of 21,080 bytes
    MmrfTxTpcBlockV7 txBlock[kTrxSettingTxEntries];
};
static_assert(sizeof(MmrfTrxSettingV8Request) == 161284, "V8 set TRx request is 161,284 bytes");
static_assert(offsetof(MmrfTrxSettingV8Request, rxType2Table) == 184, "V8 type-2 table at 184");
static_assert(offsetof(MmrfTrxSettingV8Request, tx) == 212, "V8 Tx table at 212");
static_assert(offsetof(MmrfTrxSettingV8Request, rxType1Blocks) == 1260,
              "V8 type-1 blocks at 1,260");
static_assert(offsetof(MmrfTrxSettingV8Request, rxType2Blocks) == 59912,
              "V8 type-2 blocks at 59,912");
static_assert(offsetof(MmrfTrxSettingV8Request, txBlock) == 102072, "V8 Tx blocks at 102,072");

// 1 when the phone stored the request; the three texts say why not.
struct MmrfTrxSettingV8Confirm {
    uint8_t status;
    char rxType1Status[128];
    char rxType2Status[128];
    char txStatus[128];
};
static_assert(sizeof(MmrfTrxSettingV8Confirm) == 385, "V8 set TRx confirm is 385 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
