#pragma once
// Records of the SRS (sounding reference signal) Tx compensation exchange of the V7 interface:
// the phone's SRS route information (per SRS compensation route its band and carkits), the
// request of an SRS round (per route the frequencies and carkits to transmit on, at a
// reference power) and the NVRAM write of the compensation records. Natural alignment; the
// padding is spelled out.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kSrsV7Routes = 500;
inline constexpr std::size_t kSrsV7Carkits = 12;
inline constexpr std::size_t kSrsV7Frequencies = 3;
inline constexpr std::size_t kSrsV7ChannelSlots = 4;  // low, middle, high and a spare

// One SRS compensation route as the phone reports it.
struct SrsTxCalRouteInfo {
    uint16_t route;
    uint16_t band;
    uint16_t routeIndex;  // 0 the band's main route, k its CA route k - 1
    uint8_t carkitCount;
    uint8_t reserved;
    uint8_t carkit[kSrsV7Carkits];
    uint8_t carkitParameter[kSrsV7Carkits];  // passed to the phone with the carkit
};
static_assert(sizeof(SrsTxCalRouteInfo) == 32, "SRS route information is 32 bytes");
static_assert(offsetof(SrsTxCalRouteInfo, carkit) == 8, "carkits at 8");
static_assert(offsetof(SrsTxCalRouteInfo, carkitParameter) == 20, "carkit parameters at 20");

struct MmrfSrsTxCalInfoConfirm {
    uint16_t count;
    SrsTxCalRouteInfo entry[kSrsV7Routes];
};
static_assert(sizeof(MmrfSrsTxCalInfoConfirm) == 16002, "SRS information confirm is 16,002 bytes");

// The compensation of one SRS route: per carkit number and channel how far the carkit's power
// lies below the default carkit's, 1/32 dB.
struct SrsTxCompRecord {
    uint16_t route;
    uint16_t reserved;
    uint16_t band;
    uint16_t maxPower;                      // 1/32 dBm
    uint32_t frequency[kSrsV7Frequencies];  // kHz; the list ends at the first 0
    int16_t compensation[kSrsV7Carkits][kSrsV7ChannelSlots];
};
static_assert(sizeof(SrsTxCompRecord) == 116, "SRS compensation record is 116 bytes");
static_assert(offsetof(SrsTxCompRecord, frequency) == 8, "frequencies at 8");
static_assert(offsetof(SrsTxCompRecord, compensation) == 20, "compensations at 20");

// One route of an SRS round: the phone transmits at Prf on each frequency (row) through each
// carkit (column).
struct MmrfSrsTxCalEntry {
    uint16_t band;
    uint16_t route;
    uint8_t frequencyCount;  // 1..3
    uint8_t carkitCount;     // 0..12
    uint16_t reserved;
    uint16_t prf;       // 1/32 dBm
    uint16_t maxPower;  // 1/32 dBm
    uint32_t frequency[kSrsV7Frequencies];
    uint8_t carkit[kSrsV7Carkits];
    uint8_t carkitParameter[kSrsV7Carkits];
};
static_assert(sizeof(MmrfSrsTxCalEntry) == 48, "SRS request entry is 48 bytes");
static_assert(offsetof(MmrfSrsTxCalEntry, frequency) == 12, "frequencies at 12");
static_assert(offsetof(MmrfSrsTxCalEntry, carkit) == 24, "carkits at 24");
static_assert(offsetof(MmrfSrsTxCalEntry, carkitParameter) == 36, "carkit parameters at 36");

struct MmrfSrsTxCalRequest {
    uint32_t rat;  // 0 LTE, 1 NR
    uint16_t entryCount;
    uint8_t switchTime;
    uint8_t reserved;
    MmrfSrsTxCalEntry entry[kSrsV7Routes];
};
static_assert(sizeof(MmrfSrsTxCalRequest) == 24008, "SRS request is 24,008 bytes");

// The head of the NVRAM write; the records follow as their own sequence.
struct MmrfSetSrsTxCalHead {
    uint32_t rat;
    uint16_t recordCount;
    uint16_t reserved;
};
static_assert(sizeof(MmrfSetSrsTxCalHead) == 8, "SRS NVRAM head is 8 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
