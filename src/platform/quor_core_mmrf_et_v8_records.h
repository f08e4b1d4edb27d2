#pragma once
// The eighth-generation ET records of the phone's dynamic modem configuration, its start and
// log commands and its data commands, little-endian and packed. The route and cal-data
// information, the bandwidth info, the data-command header and the confirms of the data
// commands have the DPD generation's layouts.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDynamicQueryEtV8RouteInfo = 21;
inline constexpr uint32_t kDynamicQueryEtV8CalDataInfo = 22;
inline constexpr size_t kMmrfEtV8Kinds = 6;
inline constexpr size_t kMmrfEtV8StartErrors = 60;
inline constexpr size_t kMmrfEtV8LogEntries = 3;
inline constexpr size_t kMmrfEtV8LogRecordsPerEntry = 3;
inline constexpr size_t kMmrfEtV8VpaPoints = 8;
inline constexpr size_t kMmrfEtV8PaGainPoints = 16;

using MmrfEtV8RouteInfo = MmrfDpdV8RouteInfo;  // bwCount: segments; valid: ET switched on
using MmrfEtV8CalDataInfo = MmrfDpdV8CalDataInfo;
using MmrfEtV8BwInfo = MmrfDpdV8BwInfo;
using MmrfEtV8CmdReq = MmrfDpdV8CmdReq;
using MmrfEtV8SetCnf = MmrfDpdV8SetCnf;
using MmrfEtV8GetCnf = MmrfDpdV8GetCnf;  // its first 8 bytes are not read
using MmrfEtV8BwList = MmrfDpdV8BwList;

#pragma pack(push, 1)
// The data record of SetEt and GetEt: the area, then one pair per data kind in bit order
// (offsets relative to the area).
struct MmrfEtV8Payload {
    std::uint8_t data[kMmrfDpdV8DataBytes];
    MmrfDpdV8PartPair kinds[kMmrfEtV8Kinds];
};

struct MmrfEtV8StartReq {
    std::uint16_t rat;
    std::uint16_t reserved0;
    std::uint32_t calibrationType;  // 0 for the factory calibration, the stage's for tuning runs
    std::uint16_t numOfBw;
    std::uint16_t performanceCheck;
};

struct MmrfEtV8StartError {
    std::uint8_t subbandIdx;
    std::uint8_t blockIdx;
    std::uint8_t cbw;
    std::uint8_t edgeLoopIdx;
    std::uint8_t paLvLoopIdx;
    std::uint8_t rfGainLoopIdx;
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t oaRoute;
    std::int16_t parameter[4];
    std::uint32_t aggBwKhz;
};

struct MmrfEtV8StartCnf {
    std::uint16_t ratIdx;
    std::uint8_t status;  // 1: success
    std::uint8_t padding0;
    char statusMsg[16];
    std::uint8_t errNum;
    std::uint8_t padding1[3];
    MmrfEtV8StartError errors[kMmrfEtV8StartErrors];
};

struct MmrfEtV8LogEntry {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t blockIdx;
    std::uint8_t reserved[6];
    std::uint32_t bwBoundaryKhz;
};

struct MmrfEtV8LogReq {
    std::uint16_t rat;
    std::uint8_t padding0[2];
    std::uint16_t numOfEntries;
    std::uint8_t padding1[2];
    MmrfEtV8LogEntry entries[kMmrfEtV8LogEntries];
};

struct MmrfEtV8LogCnfEntry {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t reserved0;
    std::uint16_t numOfResults;  // at most 3
    std::uint8_t reserved1[4];
    std::uint32_t bwBoundaryKhz;
};

struct MmrfEtV8LogCnf {
    std::uint16_t rat;
    std::uint8_t padding0[2];
    char status[32];
    std::uint16_t numOfEntries;
    std::uint8_t padding1[2];
    MmrfEtV8LogCnfEntry entries[kMmrfEtV8LogEntries];
};

struct MmrfEtV8VpaPoint {
    std::uint8_t vpaLut[16];
    std::uint32_t waterfall[176];
    std::uint32_t frequency;
};

struct MmrfEtV8PaGainPoint {
    std::int8_t temperature;
    std::uint8_t padding0;
    std::int16_t temperatureGainComp;  // 1/32 dB
    std::int16_t paGainResult;         // 1/32 dB
    std::uint8_t padding1[2];
    std::uint32_t frequency;
};

struct MmrfEtV8LogRecord {
    std::int16_t targetPower;  // 1/32 dB
    std::uint8_t padding[2];
    MmrfEtV8VpaPoint vpa[kMmrfEtV8VpaPoints];
    MmrfEtV8PaGainPoint paGain[kMmrfEtV8PaGainPoints];
};

// Nine result records, three per log entry in entry order.
struct MmrfEtV8LogBuffer {
    MmrfEtV8LogRecord records[kMmrfEtV8LogEntries * kMmrfEtV8LogRecordsPerEntry];
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtV8Payload) == kMmrfDpdV8DataBytes + 48, "six pairs after the area");
static_assert(sizeof(MmrfEtV8StartReq) == 12, "the start request is 12 bytes");
static_assert(sizeof(MmrfEtV8StartError) == 24, "a start error entry is 24 bytes");
static_assert(sizeof(MmrfEtV8StartCnf) == 1464, "the start confirm is 1,464 bytes");
static_assert(offsetof(MmrfEtV8StartCnf, errNum) == 20, "err_num at 20");
static_assert(sizeof(MmrfEtV8LogReq) == 56, "the log request is 56 bytes");
static_assert(sizeof(MmrfEtV8LogCnf) == 88, "the log confirm is 88 bytes");
static_assert(sizeof(MmrfEtV8VpaPoint) == 724, "a VPA point is 724 bytes");
static_assert(sizeof(MmrfEtV8PaGainPoint) == 12, "a PA gain point is 12 bytes");
static_assert(sizeof(MmrfEtV8LogRecord) == 5988, "a log record is 5,988 bytes");
static_assert(sizeof(MmrfEtV8LogBuffer) == 53892, "the log buffer is 53,892 bytes");
static_assert(sizeof(MmrfEtV8GetCnf) == 44 && sizeof(MmrfEtV8SetCnf) == 36, "confirm sizes");

}  // namespace QUORCalibrationLibrary
