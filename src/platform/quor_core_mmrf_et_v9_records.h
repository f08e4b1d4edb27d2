#pragma once
// The ninth-generation ET records beside the calibration-data store's (the PDU, its request and
// confirms are in quor_core_mmrf_et_lab_records.h): the phone's calibration-data access table
// and expend-log information (dynamic queries 14 and 27), the calibration log of three blocks
// per request and the expend-log PDU with its two record kinds.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_dpd_v8_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDynamicQueryEtV9RouteInfo = 12;
inline constexpr uint32_t kDynamicQueryEtV9CalDataInfo = 14;
inline constexpr uint32_t kDynamicQueryEtV9ExpendLogInfo = 27;
inline constexpr size_t kEtV9ExpendLogKinds = 2;
inline constexpr uint32_t kEtV9DispersionRecordBytes = 50;
inline constexpr size_t kEtV9DispersionSubBands = 8;

// The route records of query 12 have the eighth generation's layout (segments, blocks,
// boundaries, ET switched on).
using MmrfEtV9RouteInfo = MmrfDpdV8RouteInfo;

#pragma pack(push, 1)
// One entry of the access table (query 14): the block kinds a data operation carries (bit k:
// kind k) and, in the low byte of word2, the access code its transfers pass on.
struct MmrfEtV9CalDataAccess {
    std::uint32_t word0;
    std::uint16_t bitmap;
    std::uint16_t reserved;
    std::uint32_t word2;
};

// The first entry of query 27: the expend-log kinds the phone keeps.
struct MmrfEtV9ExpendLogInfo {
    std::uint32_t word0;
    std::uint32_t bitmap;
};

struct MmrfEtV9LogEntry {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t blockIdx;
    std::uint8_t reserved[6];
    std::uint32_t bwKhz;
};

struct MmrfEtV9LogReq {
    std::uint8_t last;
    std::uint8_t padding0;
    std::uint16_t rat;
    std::uint16_t totalBlkNum;  // entries used, 0 to 3
    std::uint8_t padding1[2];
    MmrfEtV9LogEntry entries[kMmrfEtV8LogEntries];
};

// The ninth generation leads each VPA point with its frequency.
struct MmrfEtV9VpaPoint {
    std::uint32_t frequency;
    std::uint8_t vpaLut[16];
    std::uint32_t waterfall[176];
};

struct MmrfEtV9LogRecord {
    std::int16_t targetPower;  // 1/32 dBm
    std::uint8_t padding[2];
    MmrfEtV9VpaPoint vpa[kMmrfEtV8VpaPoints];
    MmrfEtV8PaGainPoint paGain[kMmrfEtV8PaGainPoints];
};

// Nine result records, record 3 e + r the r-th result of confirm entry e.
struct MmrfEtV9LogBuffer {
    MmrfEtV9LogRecord records[kMmrfEtV8LogEntries * kMmrfEtV8LogRecordsPerEntry];
};

// Gain dispersion and peaking per sub-band of one block, 1/32 dB.
struct MmrfEtV9DispersionRecord {
    std::int16_t dispersion1[kEtV9DispersionSubBands];
    std::int16_t dispersion2[kEtV9DispersionSubBands];
    std::int16_t peaking[kEtV9DispersionSubBands];
    std::uint8_t valid;
    std::uint8_t reserved;
};

// The expend-log PDU: kind 0 the 12-byte segment entries, kind 1 one dispersion record per
// block; the descriptors give offsets from the start of the data.
struct MmrfEtV9ExpendPdu {
    std::uint8_t data[61440];
    MmrfEtV9Descriptor descriptors[kEtV9ExpendLogKinds];
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtV9CalDataAccess) == 12, "an access entry is 12 bytes");
static_assert(sizeof(MmrfEtV9ExpendLogInfo) == 8, "an expend-log info entry is 8 bytes");
static_assert(sizeof(MmrfEtV9LogReq) == 56, "the log request is 56 bytes");
static_assert(offsetof(MmrfEtV9LogReq, totalBlkNum) == 4, "total_blk_num at 4");
static_assert(sizeof(MmrfEtV9VpaPoint) == 724, "a VPA point is 724 bytes");
static_assert(sizeof(MmrfEtV9LogRecord) == 5988, "a log record is 5,988 bytes");
static_assert(offsetof(MmrfEtV9LogRecord, paGain) == 5796, "PA gain rows at 5,796");
static_assert(sizeof(MmrfEtV9LogBuffer) == 53892, "the log buffer is 53,892 bytes");
static_assert(sizeof(MmrfEtV9DispersionRecord) == kEtV9DispersionRecordBytes,
              "a dispersion record is 50 bytes");
static_assert(offsetof(MmrfEtV9DispersionRecord, valid) == 48, "valid at 48");
static_assert(sizeof(MmrfEtV9ExpendPdu) == 61456, "the expend-log PDU is 61,456 bytes");

}  // namespace QUORCalibrationLibrary
