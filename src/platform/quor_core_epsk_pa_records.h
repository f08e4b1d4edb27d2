#pragma once
// The records of the EPSK 8-level PA and gain-RF commands: the PA control-level table the
// phone composes into (and decomposes from) its RF special-coefficient record and carries in
// its TX data, the run-time request that loads one band's PA gains, the gain-RF table of the
// gain-RF record and the gain-RF burst request. Little-endian and packed; the sizes are the
// phone's.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kEpskPaOctLevelCount = 16;
inline constexpr size_t kEpskPaOctLevelBands = 4;  // GSM850, GSM900, DCS1800, PCS1900
inline constexpr size_t kEdgeGainRfBands = 5;      // band numbers 0 to 4
inline constexpr size_t kEdgeGainRfEntries = 64;

#pragma pack(push, 1)
struct EpskPaOctLevel {
    int16_t pcl;  // -1: an empty level
    uint8_t vbias;
    uint8_t reserved;
    uint16_t paGain;  // 1/32 dB
};

struct EpskPaOctLevelTable {
    EpskPaOctLevel level[kEpskPaOctLevelBands][kEpskPaOctLevelCount];
};

struct RfEpskSetTxPaOctLevDataReq {
    uint8_t band;  // 1 to 4
    uint8_t zero;
    uint16_t paGain[kEpskPaOctLevelCount];
};

struct EdgeGainRfTable {
    uint8_t count;
    uint8_t reserved;
    int16_t gainRf[kEdgeGainRfBands][kEdgeGainRfEntries];  // 1/32 dB
};

struct RfEpskGainRfTxReq {
    uint16_t arfcn;
    uint8_t tsc;
    uint8_t reserved0;
    uint32_t codingScheme;
    uint8_t zero;
    uint8_t reserved1[3];
    int32_t frames;
    uint16_t afcDac;
    uint8_t reserved2[2];
    uint32_t pattern;
    uint16_t zero2;
    uint16_t paGain;  // 1/32 dB
    uint16_t vbias;
    uint8_t gainRfIndex;
    uint8_t reserved3;
};
#pragma pack(pop)

static_assert(sizeof(EpskPaOctLevel) == 6, "PA control level");
static_assert(sizeof(EpskPaOctLevelTable) == 384, "PA control-level table");
static_assert(sizeof(RfEpskSetTxPaOctLevDataReq) == 34, "run-time PA gain request");
static_assert(sizeof(EdgeGainRfTable) == 642, "gain-RF table");
static_assert(offsetof(RfEpskGainRfTxReq, frames) == 12, "gain-RF burst frames at 12");
static_assert(offsetof(RfEpskGainRfTxReq, pattern) == 20, "gain-RF burst pattern at 20");
static_assert(offsetof(RfEpskGainRfTxReq, paGain) == 26, "gain-RF burst PA gain at 26");
static_assert(offsetof(RfEpskGainRfTxReq, gainRfIndex) == 30, "gain-RF index at 30");
static_assert(sizeof(RfEpskGainRfTxReq) == 32, "gain-RF burst request");

}  // namespace QUORCalibrationLibrary
