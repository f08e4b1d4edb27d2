#pragma once
// Records of the multi-mode RF dynamic queries: the two-step (count, then data) dynamic
// configuration of the V8 and V9 interfaces, the dynamic band information, the V7 TAS verify
// list, the ATC information and the antenna information of TAS states; and the rows the
// phone answers them with. Holders that carry array pointers are native structs (the phone
// fills caller-owned arrays through them); the rows are byte-exact.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kDynamicQueryV8Ids = 27;
inline constexpr size_t kDynamicQueryV9Ids = 28;
inline constexpr size_t kDynamicQueryMaxIds = 128;
inline constexpr size_t kBandInfoIds = 3;

// Element size of each query id's rows.
inline constexpr uint32_t kDynamicQueryV8ElementSize[kDynamicQueryV8Ids] = {
    4, 28, 28, 32, 60, 40, 68, 1122, 1122, 6, 4,  4,  20, 40,
    4, 4,  4,  4,  4,  56, 12, 56,   12,   4, 88, 88, 88};
inline constexpr uint32_t kDynamicQueryV9ElementSize[kDynamicQueryV9Ids] = {
    4,  28, 28, 34,  40,  6,  6,  4, 20, 40, 4, 56, 56, 12,
    12, 4,  4,  276, 276, 88, 88, 4, 20, 40, 8, 8,  8,  8};
inline constexpr uint32_t kBandInfoElementSize[kBandInfoIds] = {4, 84, 84};

struct MMTST_DQ_V8_REQ_T {
    uint32_t rat;
    uint32_t queryBitmap;
    uint32_t reserved[3];
};
struct MMTST_DQ_V8_COUNT_T {
    uint32_t counts[kDynamicQueryV8Ids];
};
struct MMTST_DQ_V8_DATA_T {
    void* arrays[kDynamicQueryV8Ids];
};

struct MMTST_DQ_V9_REQ_T {
    uint32_t rat;
    uint32_t queryBitmap[4];
};
struct MMTST_DQ_V9_COUNT_T {
    uint32_t counts[kDynamicQueryMaxIds];
};
// The phone's own counts, then the arrays in id order.
struct MMTST_DQ_V9_DATA_T {
    uint32_t counts[kDynamicQueryMaxIds];
    void* arrays[kDynamicQueryMaxIds];
};

struct MMTST_BAND_INFO_REQ_T {
    uint32_t rat;
    uint32_t queryBitmap;
    uint32_t reserved[3];
};
struct MMTST_BAND_INFO_COUNT_T {
    uint32_t counts[256];
};
struct MMTST_BAND_INFO_DATA_T {
    void* arrays[kBandInfoIds];
};

// The V7 TAS verify list: six counts, then six caller buffers of 18-byte entries.
inline constexpr size_t kTasVerifyLists = 6;
inline constexpr size_t kTasVerifyEntrySize = 18;
struct MMTST_TAS_VERIFY_COUNT_T {
    uint32_t counts[kTasVerifyLists];
};
struct MMTST_TAS_VERIFY_DATA_T {
    uint8_t header;
    uint8_t* lists[kTasVerifyLists];
};

#pragma pack(push, 1)
struct MMTST_ATC_INFO_REQ_T {
    uint32_t rat;  // 0 LTE, 1 NR
    uint16_t band;
    uint16_t reserved;
    uint32_t direction;  // 0 Tx, 2 Rx
};
struct MMTST_ATC_INFO_COUNT_T {
    uint16_t reserved;
    uint16_t count;
};
struct MMTST_ATC_INFO_T {
    uint8_t reserved[10];
    uint16_t verifyIndex;
    uint16_t cid;
    uint8_t tasState[2];
    uint8_t carkit;
    uint8_t antenna;
    uint8_t carkit2;   // Rx only
    uint8_t antenna2;  // Rx only
};

// Antenna information of TAS states: up to 512 states per request.
inline constexpr size_t kAntInfoMaxStates = 512;
inline constexpr size_t kAntInfoMaxItems = 14;
struct MMRfTestCmd_AntInfoReqEntry {
    uint32_t rat;
    uint16_t tasState;
    uint8_t direction;  // 0 Tx, 1 Rx
    uint8_t reserved;
};
struct MMRfTestCmd_QueryAntInfoReq {
    uint8_t reserved;
    uint8_t pad;
    uint16_t count;
    MMRfTestCmd_AntInfoReqEntry entries[kAntInfoMaxStates];
};
struct MMRfTestCmd_AntInfoItem {
    uint8_t bytes[8];
};
struct MMRfTestCmd_AntInfoState {
    uint8_t reserved[4];
    uint16_t tasState;
    uint8_t itemCount;
    uint8_t kind;  // 0 Tx, 1 Rx
    MMRfTestCmd_AntInfoItem items[kAntInfoMaxItems];
};
struct MMRfTestCmd_QueryAntInfoCnf {
    uint8_t reserved[128];
    uint16_t count;
    uint8_t pad[2];
    MMRfTestCmd_AntInfoState states[kAntInfoMaxStates];
};

// Rows of the dynamic configuration.
struct MMTST_TRX_BAND_INFO_T {
    uint16_t band;
    uint8_t rxOnly;
    uint8_t sul;
};
// The further bytes and word of a verify row are the phone's; the library hands them on as
// the test path's attributes 11 to 13 without reading them.
struct MMTST_VERIFY_IDX_SX_INFO_V8_T {
    uint16_t verifyIndex;
    uint16_t band;
    uint16_t fe;
    uint16_t sx;
    uint16_t cidKind;  // 0 calibration CID, 1 RSE CID, 2 golden GID
    uint16_t cid;
    uint32_t startFrequency;
    uint32_t endFrequency;
    uint8_t defaultPath;
    uint8_t furtherByte;
    uint8_t secondFurtherByte;
    uint8_t reserved0;
    uint16_t furtherWord;
    uint16_t reserved1;
};
struct MMTST_VERIFY_IDX_INFO_V9_T {
    uint16_t verifyIndex;
    uint16_t band;
    uint16_t fe;
    uint16_t feLayoutGroup;
    uint32_t rfRoute;
    uint8_t cidKind;  // 0 calibration CID, 1 RSE CID, 2 golden GID
    uint8_t reserved0;
    uint16_t cid;
    uint32_t startFrequency;
    uint32_t endFrequency;
    uint8_t defaultPath;
    uint8_t furtherByte;
    uint8_t reserved1[2];
};
struct MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T {
    uint16_t verifyIndex;
    uint16_t band;
    uint16_t fe;
    uint16_t sx;
    uint16_t reserved0;
    uint16_t cidKind;
    uint16_t cid;
    uint8_t reserved1[10];
    uint8_t defaultPath;
    uint8_t furtherByte;
    uint8_t reserved2[6];
};
struct MMTST_TRX_ROUTE_PARING_INFO_V8_T {
    uint16_t reserved;
    uint16_t txVerifyIndex;
    uint16_t rxVerifyIndex;
};
// V8 MMTST_TX_INFO_EXT_V8_T and V9 MMTST_TX_INFO_V9_T: maximum power per bandwidth of a Tx
// verify index (the count is a u16 plus padding in V8, a u32 in V9).
struct MMTST_TX_INFO_EXT_V8_T {
    uint16_t band;
    uint16_t verifyIndex;
    uint32_t count;
    uint32_t bandwidthKhz[5];
    uint16_t maxPower[5];  // 1/32 dB
    uint16_t reserved;
};
using MMTST_TX_INFO_V9_T = MMTST_TX_INFO_EXT_V8_T;
struct MMTST_GetTxVerifyInfo_Element_V8_T {
    uint16_t rxVerifyIndex;
    uint16_t txVerifyIndex;
};
// Both V9 pairing rows: the band of the pair (which only the multi-mode AFC reads), then the
// verify index the row belongs to, then its partner.
struct MMTST_TRX_VERIFY_PAIR_V9_T {
    uint16_t reserved;
    uint16_t verifyIndex;
    uint16_t pairedVerifyIndex;
};
using MMTST_TX_RX_VERIFY_INFO_V9_T = MMTST_TRX_VERIFY_PAIR_V9_T;
using MMTST_RX_TX_VERIFY_INFO_V9_T = MMTST_TRX_VERIFY_PAIR_V9_T;
struct MMTST_SX_FE_ENTRY_T {
    uint16_t sx;
    uint16_t fe;
};
struct MMTST_TX_INFO_V8_T {
    uint16_t calIndex;
    uint16_t band;
    uint16_t bandwidthCount;
    uint16_t reserved0;
    uint32_t bandwidthKhz[5];
    uint32_t lowerFrequency;
    uint32_t upperFrequency;
    MMTST_SX_FE_ENTRY_T entries[5];
    uint16_t defaultEntry;
    uint8_t entryCount;
    uint8_t reserved1;
};
struct MMTST_RX_T1_INFO_V8_T {
    uint16_t calIndex;
    uint16_t band;
    uint32_t lowerFrequency;
    uint32_t upperFrequency;
    MMTST_SX_FE_ENTRY_T entries[5];
    uint16_t defaultEntry;
    uint16_t furtherValue;
    uint8_t entryCount;
    uint8_t reserved[3];
};
struct MMTST_RX_T2_ENTRY_T {
    uint16_t sx0;
    uint16_t sx1;
    uint16_t fe;
    uint8_t flag;
    uint8_t reserved;
};
struct MMTST_RX_T2_INFO_V8_T {
    uint16_t calIndex;
    uint16_t band;
    uint32_t lowerFrequency;
    uint32_t upperFrequency;
    MMTST_RX_T2_ENTRY_T entries[6];
    uint16_t defaultEntry;
    uint16_t values[2];
    uint8_t entryCount;
    uint8_t reserved;
};
// MMTST_ROUTE_BLK_INFO_T and MMTST_CID_BLK_INFO_RX_V9_T.
struct MMTST_ROUTE_BLK_INFO_T {
    uint16_t index;
    uint16_t block;
};
using MMTST_CID_BLK_INFO_RX_V9_T = MMTST_ROUTE_BLK_INFO_T;
// MMTST_ROUTE_BLK_INFO_TX_BW_V8_T and MMTST_CID_BLK_INFO_TX_BW_V9_T.
struct MMTST_ROUTE_BLK_INFO_TX_BW_V8_T {
    uint16_t index;
    uint8_t reserved[8];
    uint16_t blocks[5];
};
using MMTST_CID_BLK_INFO_TX_BW_V9_T = MMTST_ROUTE_BLK_INFO_TX_BW_V8_T;
struct MMTST_RX_ELNA_INFO_V9_T {
    uint16_t cid;
    uint8_t first;
    uint8_t second;
};
struct MMTST_RX_GM_INFO_V8_T {
    uint8_t bytes[1122];
};
struct MMTST_RX_GM_INFO_V9_T {
    uint8_t bytes[276];
};
struct MMTST_RX_TAS_CAL_GAIN_INFO_V9_T {
    uint8_t head[3];
    uint8_t count;
    uint8_t values[4];
};
struct MMTST_MRX_CAL_ENTRY_T {
    uint16_t value;
    uint8_t flags;  // bit 0: first Prf list, bit 1: second
    uint8_t reserved;
};
struct MMTST_MRX_CAL_INFO_T {
    MMTST_MRX_CAL_ENTRY_T entries[10];
};
struct MMTST_TRX_CALDATA_VERSION_INFO_T {
    uint32_t type;
    uint8_t version;
    uint8_t reserved[3];
};
// One (key, value) pair of the calibration-data type map: key 0 the Tx base, 1 the Rx base and
// 4 the TAS Tx data type.
struct MMTST_CALDATA_TYPE_MAP_T {
    uint32_t key;
    uint32_t value;
};
// The subbands of a calibration index whose band is split (room for 10).
struct MMTST_SPLIT_BAND_INFO_T {
    uint16_t band;
    uint16_t calIndex;
    int16_t subbandCount;
    uint16_t reserved;
    uint32_t subbands[10][2];  // frequency_0, frequency_1
};
#pragma pack(pop)

static_assert(sizeof(MMTST_DQ_V8_REQ_T) == 20 && sizeof(MMTST_DQ_V9_REQ_T) == 20, "requests");
static_assert(sizeof(MMTST_ATC_INFO_REQ_T) == 12 && sizeof(MMTST_ATC_INFO_T) == 20, "ATC");
static_assert(sizeof(MMRfTestCmd_QueryAntInfoReq) == 4100, "antenna information request");
static_assert(sizeof(MMRfTestCmd_AntInfoState) == 120, "antenna information state");
static_assert(sizeof(MMRfTestCmd_QueryAntInfoCnf) == 61572, "antenna information confirm");
static_assert(sizeof(MMTST_TRX_BAND_INFO_T) == 4, "band row");
static_assert(sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T) == 28, "V8 verify row");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_INFO_V8_T, cidKind) == 8, "V8 CID kind");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_INFO_V8_T, cid) == 10, "V8 CID");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_INFO_V8_T, furtherByte) == 21, "V8 further bytes");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_INFO_V8_T, furtherWord) == 24, "V8 further word");
static_assert(sizeof(MMTST_VERIFY_IDX_INFO_V9_T) == 28, "V9 verify row");
static_assert(offsetof(MMTST_VERIFY_IDX_INFO_V9_T, cid) == 14, "V9 CID");
static_assert(offsetof(MMTST_VERIFY_IDX_INFO_V9_T, furtherByte) == 25, "V9 further byte");
static_assert(sizeof(MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T) == 32, "V8 Rx type-2 row");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T, cidKind) == 10, "type-2 CID kind");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T, cid) == 12, "type-2 CID");
static_assert(offsetof(MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T, defaultPath) == 24, "type-2 flag");
static_assert(sizeof(MMTST_TRX_ROUTE_PARING_INFO_V8_T) == 6, "V8 pairing row");
static_assert(sizeof(MMTST_TX_INFO_EXT_V8_T) == 40, "maximum-power row");
static_assert(offsetof(MMTST_TX_INFO_EXT_V8_T, maxPower) == 28, "maximum powers");
static_assert(sizeof(MMTST_TRX_VERIFY_PAIR_V9_T) == 6, "V9 pairing row");
static_assert(sizeof(MMTST_TX_INFO_V8_T) == 60, "V8 Tx info row");
static_assert(offsetof(MMTST_TX_INFO_V8_T, entries) == 36, "V8 Tx SX entries");
static_assert(offsetof(MMTST_TX_INFO_V8_T, entryCount) == 58, "V8 Tx SX count");
static_assert(sizeof(MMTST_RX_T1_INFO_V8_T) == 40, "V8 Rx type-1 row");
static_assert(offsetof(MMTST_RX_T1_INFO_V8_T, entryCount) == 36, "V8 Rx type-1 count");
static_assert(sizeof(MMTST_RX_T2_INFO_V8_T) == 68, "V8 Rx type-2 row");
static_assert(offsetof(MMTST_RX_T2_INFO_V8_T, values) == 62, "V8 Rx type-2 values");
static_assert(sizeof(MMTST_ROUTE_BLK_INFO_TX_BW_V8_T) == 20, "Tx block row");
static_assert(offsetof(MMTST_ROUTE_BLK_INFO_TX_BW_V8_T, blocks) == 10, "Tx blocks");
static_assert(sizeof(MMTST_RX_TAS_CAL_GAIN_INFO_V9_T) == 8, "TAS gain row");
static_assert(sizeof(MMTST_MRX_CAL_INFO_T) == 40, "MRX row");
static_assert(sizeof(MMTST_TRX_CALDATA_VERSION_INFO_T) == 8, "calibration-data version row");
static_assert(sizeof(MMTST_CALDATA_TYPE_MAP_T) == 8, "calibration-data type map pair");
static_assert(sizeof(MMTST_SPLIT_BAND_INFO_T) == 88, "split-band row");
static_assert(offsetof(MMTST_SPLIT_BAND_INFO_T, subbandCount) == 4, "split-band count");
static_assert(offsetof(MMTST_SPLIT_BAND_INFO_T, subbands) == 8, "split-band subbands");

// The V9 Tx hardware rows (query 4): per Tx verify index its front-end bandwidth blocks, each
// by its upper bandwidth boundary (kHz, ascending).
#pragma pack(push, 1)
struct MMRfTestResult_QUERY_TX_HW_INFO_V9_T {
    uint16_t verifyIndex;
    uint8_t feBwBlockCount;  // at most 5
    uint8_t reserved0;
    uint32_t feBwUpperBoundaryKhz[5];
    uint8_t reserved1[16];
};
#pragma pack(pop)
static_assert(sizeof(MMRfTestResult_QUERY_TX_HW_INFO_V9_T) == 40, "V9 Tx hardware row");

}  // namespace QUORCalibrationLibrary
