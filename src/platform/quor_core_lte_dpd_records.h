#pragma once
// The LTE DPD factory calibration of the phone's second DPD command generation, per Tx route:
// the PA control record of a (band, route, route type), the set request that hands the phone
// the records, the start request that runs its own PA and DPD calibration of the listed
// routes, and the get request whose confirm returns each route's calibrated record with its
// DPD tables. Byte-packed, little-endian; every request is zero-filled before it is filled.
//
// The commands carry every RAT's records in one buffer of one size, the RAT bit at its head
// telling which: these records travel through the commands' WCDMA-typed buffers
// (LteDpdWireCopy) and the phone reads them back by the RAT bit.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/quor_core_wcdma_dpd_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kLteDpdRatBit = 1u << 4;
inline constexpr int kLteDpdPaLevels = 8;
inline constexpr int kLteDpdPaGainLevels = 3;  // high, middle, low
inline constexpr int kLteDpdTemperatures = 8;
inline constexpr int kLteDpdSubbands = 15;
inline constexpr int kLteDpdTrValues = 6;
inline constexpr int kLteDpdGainNumbers = 8;
inline constexpr int kLteDpdGainPoints = 16;
inline constexpr int kLteDpdTxPathValues = 256;
inline constexpr int kLteDpdV2SetRecords = 63;
inline constexpr int kLteDpdV2StartEntries = 1024;
inline constexpr int kLteDpdV2GetRoutes = 6;
inline constexpr int kLteDpdV3TxPathValues = 240;
inline constexpr int kLteDpdV3StartBands = 25;
inline constexpr int kLteDpdV3GetRoutes = 11;
inline constexpr int kLteDpdV3Results = 28;
inline constexpr int kLteDpdV5Groups = 25;
inline constexpr int kLteDpdV5GroupRoutes = 6;
inline constexpr int kLteDpdV5SetTables = 120;
inline constexpr int kLteDpdV5LutGroups = 3;

#pragma pack(push, 1)
struct LteDpdPaControlRecordV2 {
    uint16_t band;
    uint16_t route;
    uint16_t filterFlag;  // the route type in a result record
    uint8_t paControlLevel;
    uint8_t temperatureIndex;         // 0-based
    int16_t hysteresis[2][2];         // level 1, level 2; start, end; 1/32 dB
    uint8_t paMode[kLteDpdPaLevels];  // 0 H, 1 M, 2 L
    int16_t prf[kLteDpdPaLevels];     // 0.1 dBm
    int16_t paGain[kLteDpdPaLevels];  // 1/32 dB
    uint8_t dc2dcLevel[kLteDpdPaLevels];
    uint16_t vbiasDac[kLteDpdPaLevels];
    uint8_t vm0[kLteDpdPaLevels];
    uint8_t vm1[kLteDpdPaLevels];
    int16_t paGainCompensation[kLteDpdPaGainLevels][kLteDpdTemperatures][kLteDpdSubbands];
    uint16_t calDone;
    int16_t trVal[kLteDpdSubbands][kLteDpdTrValues];
};

struct LteDpdStartEntryV2 {
    uint16_t route;
    uint16_t routeType;
    uint16_t frequency;  // 100 kHz
};
struct LteDpdStartRequestV2 {
    uint16_t ratBit;
    uint16_t entryCount;
    uint8_t reserved[10];
    LteDpdStartEntryV2 entries[kLteDpdV2StartEntries];
};
struct LteDpdStartConfirmV2 {
    uint16_t reserved0;
    uint16_t status;  // 0 invalid, 1 ok, 2 peer size mismatch
    uint8_t reserved[8];
};

struct LteDpdSetRequestV2 {
    uint16_t ratBit;
    uint16_t recordCount;  // 1-63
    LteDpdPaControlRecordV2 records[kLteDpdV2SetRecords];
    uint8_t reserved[2];
};
struct LteDpdSetConfirmV2 {
    uint16_t reserved0;
    uint16_t routeCount;
    uint16_t coarseStatus;                      // 0 invalid, 1 ok, 2 peer size mismatch
    uint16_t routeStatus[kLteDpdV2SetRecords];  // 0 failed
};

struct LteDpdGetEntryV2 {
    uint16_t route;
    uint16_t routeType;
};
struct LteDpdGetRequestV2 {
    uint16_t ratBit;
    uint16_t entryCount;  // 1-6
    LteDpdGetEntryV2 entries[kLteDpdV2GetRoutes];
};
struct LteDpdResultRecordV2 {
    LteDpdPaControlRecordV2 table;
    int16_t txPathCompensation[kLteDpdTxPathValues];
    uint16_t amGain[kLteDpdSubbands][kLteDpdGainNumbers][kLteDpdGainPoints];
    int16_t pmGain[kLteDpdSubbands][kLteDpdGainNumbers][kLteDpdGainPoints];
};
struct LteDpdGetConfirmV2 {
    uint16_t reserved0;
    uint16_t recordCount;
    uint16_t status;  // 0 invalid, 1 ok
    uint16_t reserved1;
    LteDpdResultRecordV2 records[kLteDpdV2GetRoutes];
};

// ---- V3: the same PA control record with the path (0 plain, 1 filter, 2 CCA, 3 CCA filter)
// at the filter flag's place and Cal done in its low byte, the high byte 0 ----
struct LteDpdV3SetRequest {
    uint16_t ratBit;
    uint16_t recordCount;  // 1-63
    uint8_t reserved0[24];
    LteDpdPaControlRecordV2 records[kLteDpdV2SetRecords];
    uint8_t reserved[2];
};
struct LteDpdV3SetConfirm {
    uint16_t reserved0;
    uint16_t routeCount;
    uint8_t coarseStatus;                      // 0 invalid, 1 ok, 2 peer size mismatch
    uint8_t routeStatus[kLteDpdV2SetRecords];  // 0 invalid, 2 band mismatch
};
struct LteDpdV3StartEntry {
    uint16_t route;
    uint16_t path;
    uint16_t frequency;         // 100 kHz
    int16_t wantedPowerOffset;  // 1/32 dB
};
struct LteDpdV3StartRequest {
    uint16_t ratBit;
    uint16_t entryCount;
    uint16_t bandCount;
    uint16_t bands[kLteDpdV3StartBands];
    LteDpdV3StartEntry entries[kLteDpdV2StartEntries];
};
struct LteDpdV3StartConfirm {
    uint8_t reserved0[4];
    uint8_t status;  // 1 ok
    uint8_t reserved1;
    uint16_t band;
    uint32_t subband;
    uint32_t gain;
    int16_t paGain;
    uint8_t reserved2[18];
};
struct LteDpdV3GetRequest {
    uint16_t ratBit;
    uint16_t entryCount;  // 1-11
    LteDpdGetEntryV2 entries[kLteDpdV3GetRoutes];
};
struct LteDpdV3ResultRecord {
    LteDpdPaControlRecordV2 table;
    int16_t txPathCompensation[kLteDpdV3TxPathValues];
    uint8_t amGain[kLteDpdSubbands][kLteDpdGainNumbers][kLteDpdGainPoints];
    int8_t pmGain[kLteDpdSubbands][kLteDpdGainNumbers][kLteDpdGainPoints];
};
struct LteDpdV3GetConfirm {
    uint16_t reserved0;
    uint16_t recordCount;
    uint8_t status;  // 0 invalid, 1 ok
    uint8_t reserved1[3];
    LteDpdV3ResultRecord records[kLteDpdV3Results];
    uint8_t reserved[1664];
};

// ---- V5: the phone names its DPD routes; smaller records ----
struct LteDpdV5RouteGroup {
    uint16_t band;
    uint16_t routeCount;  // at most 6
    uint16_t routes[kLteDpdV5GroupRoutes];
    uint16_t calibrate[kLteDpdV5GroupRoutes];
};
struct LteDpdV5RfCapability {
    uint16_t levelCheckSwitch;  // 0: the PA levels beyond a band's count must be 0
    uint16_t mainGroupCount;
    uint16_t ccaGroupCount;
    uint16_t sixLevelBandCount;
    LteDpdV5RouteGroup mainGroups[kLteDpdV5Groups];
    LteDpdV5RouteGroup ccaGroups[kLteDpdV5Groups];
    uint16_t sixLevelBands[kLteDpdV5Groups];
};
struct LteDpdV5PaControlTable {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    uint8_t paControlLevel;
    uint8_t temperatureIndex;  // 0-based
    int16_t prf[kLteDpdPaLevels];
    int16_t paGain[kLteDpdPaLevels];
    uint8_t dc2dcLevel[kLteDpdPaLevels];
    int16_t paGainCompensation[kLteDpdTemperatures][kLteDpdSubbands];  // high PA mode
    uint16_t compensationFrequency[kLteDpdSubbands];                   // 100 kHz
    uint8_t calDone;
    uint8_t reserved;
    int16_t trVal[kLteDpdSubbands][kLteDpdTrValues];
};
struct LteDpdV5SetRequest {
    uint16_t ratBit;
    uint16_t tableCount;  // 1-120
    LteDpdV5PaControlTable tables[kLteDpdV5SetTables];
};
struct LteDpdV5LutEntry {
    struct {
        uint16_t value;
        uint8_t reserved[2];
        int32_t first;
        int32_t second;
    } groups[kLteDpdV5LutGroups];
};
struct LteDpdV5ResultRecord {
    LteDpdV5PaControlTable table;
    int16_t norm[kLteDpdSubbands][kLteDpdGainNumbers];
    LteDpdV5LutEntry lut[kLteDpdSubbands][kLteDpdGainNumbers];
};
struct LteDpdV5GetConfirm {
    uint8_t reserved[8];
    LteDpdV5ResultRecord records[kLteDpdV3GetRoutes];
};
#pragma pack(pop)

static_assert(sizeof(LteDpdPaControlRecordV2) == 998, "PA control record");
static_assert(offsetof(LteDpdPaControlRecordV2, paMode) == 16, "PA modes");
static_assert(offsetof(LteDpdPaControlRecordV2, prf) == 24, "PRF");
static_assert(offsetof(LteDpdPaControlRecordV2, paGain) == 40, "PA gains");
static_assert(offsetof(LteDpdPaControlRecordV2, dc2dcLevel) == 56, "DC-DC levels");
static_assert(offsetof(LteDpdPaControlRecordV2, vbiasDac) == 64, "VBIAS DAC");
static_assert(offsetof(LteDpdPaControlRecordV2, vm0) == 80, "VM0");
static_assert(offsetof(LteDpdPaControlRecordV2, vm1) == 88, "VM1");
static_assert(offsetof(LteDpdPaControlRecordV2, paGainCompensation) == 96, "compensation");
static_assert(offsetof(LteDpdPaControlRecordV2, calDone) == 816, "Cal done");
static_assert(offsetof(LteDpdPaControlRecordV2, trVal) == 818, "Tr Val");
static_assert(sizeof(LteDpdStartRequestV2) == 6158, "start request");
static_assert(sizeof(LteDpdStartConfirmV2) == 12, "start confirm");
static_assert(sizeof(LteDpdSetRequestV2) == 62880, "set request");
static_assert(sizeof(LteDpdSetConfirmV2) == 132, "set confirm");
static_assert(sizeof(LteDpdGetRequestV2) == 28, "get request");
static_assert(sizeof(LteDpdResultRecordV2) == 9190, "result record");
static_assert(offsetof(LteDpdResultRecordV2, amGain) == 1510, "AM table");
static_assert(offsetof(LteDpdResultRecordV2, pmGain) == 5350, "PM table");
static_assert(sizeof(LteDpdGetConfirmV2) == 55148, "get confirm");
static_assert(sizeof(LteDpdV3SetRequest) == 62904, "V3 set request");
static_assert(offsetof(LteDpdV3SetRequest, records) == 28, "V3 records");
static_assert(sizeof(LteDpdV3SetConfirm) == 68, "V3 set confirm");
static_assert(sizeof(LteDpdV3StartRequest) == 8248, "V3 start request");
static_assert(offsetof(LteDpdV3StartRequest, entries) == 56, "V3 start entries");
static_assert(sizeof(LteDpdV3StartConfirm) == 36, "V3 start confirm");
static_assert(offsetof(LteDpdV3StartConfirm, paGain) == 16, "V3 start PA gain");
static_assert(sizeof(LteDpdV3GetRequest) == 48, "V3 get request");
static_assert(sizeof(LteDpdV3ResultRecord) == 5318, "V3 result record");
static_assert(offsetof(LteDpdV3ResultRecord, amGain) == 1478, "V3 AM table");
static_assert(offsetof(LteDpdV3ResultRecord, pmGain) == 3398, "V3 PM table");
static_assert(sizeof(LteDpdV3GetConfirm) == 150576, "V3 get confirm");
static_assert(offsetof(LteDpdV3GetConfirm, records) == 8, "V3 results");
static_assert(sizeof(LteDpdV5RouteGroup) == 28, "V5 route group");
static_assert(sizeof(LteDpdV5RfCapability) == 1458, "V5 DPD RF capability");
static_assert(offsetof(LteDpdV5RfCapability, ccaGroups) == 708, "V5 CCA groups");
static_assert(offsetof(LteDpdV5RfCapability, sixLevelBands) == 1408, "V5 six-level bands");
static_assert(sizeof(LteDpdV5PaControlTable) == 500, "V5 PA control table");
static_assert(offsetof(LteDpdV5PaControlTable, paGainCompensation) == 48, "V5 compensation");
static_assert(offsetof(LteDpdV5PaControlTable, compensationFrequency) == 288, "V5 frequencies");
static_assert(offsetof(LteDpdV5PaControlTable, calDone) == 318, "V5 Cal done");
static_assert(offsetof(LteDpdV5PaControlTable, trVal) == 320, "V5 Tr Val");
static_assert(sizeof(LteDpdV5SetRequest) == 60004, "V5 set request");
static_assert(sizeof(LteDpdV5LutEntry) == 36, "V5 LUT entry");
static_assert(sizeof(LteDpdV5ResultRecord) == 5060, "V5 result record");
static_assert(offsetof(LteDpdV5ResultRecord, lut) == 740, "V5 LUT");
static_assert(sizeof(LteDpdV5GetConfirm) == 55668, "V5 get confirm");

// The bytes of one RAT's record in the command's buffer of another RAT's type, and back.
template <typename To, typename From>
void LteDpdWireCopy(const From& from, To* to) {
    static_assert(sizeof(To) == sizeof(From), "a command's records share one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "plain records");
    std::memcpy(static_cast<void*>(to), &from, sizeof from);
}

}  // namespace QUORCalibrationLibrary
