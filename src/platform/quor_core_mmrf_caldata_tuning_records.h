#pragma once
// Records of the smaller multi-mode RF calibration data a phone keeps per calibration index
// beside its blocks: the RF tuning data a Tx or Rx index was calibrated with, the Tx power
// offset (TPWO) of each Tx index, and the PC-max custom setting the phone answers per index.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kTuningSetEntries = 465;
inline constexpr std::size_t kTuningGetIndexes = 480;
inline constexpr std::size_t kTuningFrequencies = 16;
inline constexpr std::size_t kTuningPaLevels = 10;
inline constexpr std::size_t kTuningPaLevelIndexes = 3;
inline constexpr std::size_t kTpwoEntries = 7680;
inline constexpr std::size_t kPcMaxIndexes = 200;

#pragma pack(push, 1)
// The settings a Tx calibration index was calibrated with; frequencies after the last are 0.
struct MmrfTxTuningRecord {
    uint16_t band;
    uint8_t calRoomTemperatureIndex;
    uint8_t paSectionUsed;
    uint8_t paModeUsed;
    uint8_t reserved[3];
    uint32_t subbandFrequencyKhz[kTuningFrequencies];
    uint8_t paModeIndex[kTuningPaLevels];
    uint8_t dcdcLevel[kTuningPaLevels];
    uint8_t qam256Used[kTuningPaLevels];
    int16_t prf[kTuningPaLevels];
    uint8_t paLevelIndex[kTuningPaLevelIndexes];
    uint8_t reserved2[3];
};
static_assert(sizeof(MmrfTxTuningRecord) == 128, "Tx tuning record is 128 bytes");
static_assert(offsetof(MmrfTxTuningRecord, paModeIndex) == 72, "PA mode indexes at 72");
static_assert(offsetof(MmrfTxTuningRecord, prf) == 102, "Prf at 102");
static_assert(offsetof(MmrfTxTuningRecord, paLevelIndex) == 122, "PA level indexes at 122");

// The settings of an Rx calibration index: its base RF route and frequencies; 72 bytes used.
struct MmrfRxTuningRecord {
    uint16_t band;
    uint16_t reserved;
    uint32_t baseRfRoute;
    uint32_t subbandFrequencyKhz[kTuningFrequencies];
    uint8_t reserved2[56];
};
static_assert(sizeof(MmrfRxTuningRecord) == 128, "Rx tuning record is 128 bytes");
inline constexpr std::size_t kRxTuningRecordBytesUsed = 72;

struct MmrfTuningSetEntry {
    uint16_t calIndex;
    uint16_t reserved;
    uint8_t record[128];  // MmrfTxTuningRecord or MmrfRxTuningRecord
};
static_assert(sizeof(MmrfTuningSetEntry) == 132, "tuning set entry is 132 bytes");

struct MmrfTuningSetRequest {
    uint32_t rat;     // 0 LTE, 1 NR
    uint8_t trxType;  // 0 Tx, 1 Rx
    uint8_t reserved;
    uint16_t cidCount;
    MmrfTuningSetEntry entries[kTuningSetEntries];
};
static_assert(sizeof(MmrfTuningSetRequest) == 61388, "tuning set request is 61,388 bytes");

struct MmrfTuningSetConfirm {
    uint8_t status;  // 0 accepted
    uint8_t reserved[11];
};
static_assert(sizeof(MmrfTuningSetConfirm) == 12, "tuning set confirm is 12 bytes");

struct MmrfTuningGetRequest {
    uint32_t rat;
    uint8_t trxType;
    uint8_t reserved;
    uint16_t cidCount;
    uint16_t calIndex[kTuningGetIndexes];
};
static_assert(sizeof(MmrfTuningGetRequest) == 968, "tuning get request is 968 bytes");

// One record per requested index, in request order.
struct MmrfTuningGetConfirm {
    uint8_t reserved[10];
    uint16_t recordCount;
    uint8_t record[kTuningGetIndexes][128];
};
static_assert(sizeof(MmrfTuningGetConfirm) == 61452, "tuning get confirm is 61,452 bytes");

// TPWO in 1/32 dB; 0 in a get request.
struct MmrfTpwoEntry {
    uint32_t bandwidthKhz;
    uint16_t calIndex;
    int16_t tpwo;
};
struct MmrfTpwoRequest {
    uint32_t rat;
    uint16_t entryCount;
    uint16_t reserved;
    MmrfTpwoEntry entries[kTpwoEntries];
};
static_assert(sizeof(MmrfTpwoRequest) == 61448, "TPWO request is 61,448 bytes");

struct MmrfTpwoGetConfirm {
    uint16_t entryCount;
    int16_t tpwo[kTpwoEntries];  // 1/32 dB, in request order
    uint8_t reserved[46080];
};
static_assert(sizeof(MmrfTpwoGetConfirm) == 61442, "TPWO get confirm is 61,442 bytes");

struct MmrfPcMaxRequest {
    uint32_t rat;
    uint32_t formatIndex;
    uint32_t cidCount;
    uint32_t reserved;
    uint16_t calIndex[kPcMaxIndexes];
};
static_assert(sizeof(MmrfPcMaxRequest) == 416, "PC-max request is 416 bytes");

struct MmrfPcMaxConfirm {
    uint8_t reserved[540];
};

// One answer per requested index: three values, the last two the unit's PC-max offsets.
struct MmrfPcMaxEntry {
    int16_t value[3];
};
static_assert(sizeof(MmrfPcMaxEntry) == 6, "PC-max entry is 6 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
