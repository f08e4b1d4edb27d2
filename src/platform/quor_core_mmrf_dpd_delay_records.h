#pragma once
// The DPD path-delay search commands: the phone is given the current TR values (and sub-band
// limits) of each LTE route, WCDMA band or C2K band class, searches its own DPD path delays and
// answers the TR values it found. One command family serves every RAT; the first u16 of each
// request names the RAT (48 LTE, 8 WCDMA, 4 C2K) and fixes the layout of the rest. The request
// and confirm areas are byte areas of the commands' fixed sizes; the per-RAT elements inside
// them are the records below. The fifth-generation LTE search reads its routes from the DPD RF
// capability (LteDpdV5RfCapability). Byte-packed, little-endian, zero-filled before they are
// filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::uint16_t kDpdDelayRatLte = 48;
inline constexpr std::uint16_t kDpdDelayRatWcdma = 8;
inline constexpr std::uint16_t kDpdDelayRatC2k = 4;

inline constexpr int kLteDpdDelaySubBands = 15;
inline constexpr int kLteDpdDelayTrPerSubBand = 6;
inline constexpr int kWcdmaDpdDelaySubBands = 15;
inline constexpr int kC2kDpdDelaySubBands = 16;

#pragma pack(push, 1)
// One LTE route (band, route, path 0-3) with its sub-band frequencies (100 kHz) and TR values.
struct LteDpdDelayRouteSetting {
    std::uint16_t band;
    std::uint16_t route;
    std::uint16_t path;
    std::uint16_t frequency[kLteDpdDelaySubBands];
    std::int16_t trValue[kLteDpdDelaySubBands][kLteDpdDelayTrPerSubBand];
};
static_assert(sizeof(LteDpdDelayRouteSetting) == 216, "LTE DPD delay route setting");

struct LteDpdDelayRouteResult {
    std::uint16_t band;
    std::uint16_t route;
    std::uint16_t path;
    std::int16_t trValue[kLteDpdDelaySubBands][kLteDpdDelayTrPerSubBand];
};
static_assert(sizeof(LteDpdDelayRouteResult) == 186, "LTE DPD delay route result");

// One (route, path) of an LTE result request.
struct LteDpdDelayRoutePath {
    std::uint16_t route;
    std::uint16_t path;
};
static_assert(sizeof(LteDpdDelayRoutePath) == 4, "LTE DPD delay route and path");

// One WCDMA band: its sub-band maximum UARFCNs (PA high mode) and TR values.
struct WcdmaDpdDelayBandSetting {
    std::uint16_t band;
    std::uint16_t maxUarfcn[kWcdmaDpdDelaySubBands];
    std::int16_t trValue[kWcdmaDpdDelaySubBands];
};
static_assert(sizeof(WcdmaDpdDelayBandSetting) == 62, "WCDMA DPD delay band setting");

struct WcdmaDpdDelayBandResult {
    std::uint16_t band;
    std::int16_t trValue[kWcdmaDpdDelaySubBands];
};
static_assert(sizeof(WcdmaDpdDelayBandResult) == 32, "WCDMA DPD delay band result");

// One C2K band class of one mode (0 1xRTT, 1 EVDO); the same record is sent and answered.
struct C2kDpdDelayBandRecord {
    std::uint8_t bandClass;
    std::uint8_t reserved;
    std::uint16_t maxChannel[kC2kDpdDelaySubBands];
    std::int16_t trValue[kC2kDpdDelaySubBands];
};
static_assert(sizeof(C2kDpdDelayBandRecord) == 66, "C2K DPD delay band record");

// The head of an LTE or WCDMA request: the RAT word and the element count.
struct DpdDelayRequestHead {
    std::uint16_t rat;
    std::uint16_t count;
};
// The head of a C2K settings or result request: the band classes of the records from byte 26.
inline constexpr int kC2kDpdDelayBands = 22;
struct C2kDpdDelayRequestHead {
    std::uint16_t rat;
    std::uint8_t mode;
    std::uint8_t count;
    std::uint8_t bandClass[kC2kDpdDelayBands];
};
static_assert(sizeof(C2kDpdDelayRequestHead) == 26, "C2K DPD delay request head");
// The C2K start request (27 bytes of the start area).
struct C2kDpdDelayStartHead {
    std::uint16_t rat;
    std::uint8_t mode;
    std::uint8_t testTime;
    std::uint8_t bandCount;
    std::uint8_t bandClass[kC2kDpdDelayBands];
};
static_assert(sizeof(C2kDpdDelayStartHead) == 27, "C2K DPD delay start head");

struct DpdDelaySettingReq {
    std::uint8_t data[45364];
};
struct DpdDelaySettingV3Cnf {
    std::uint8_t data[426];
};
// LTE and WCDMA: u16 RAT, u16 test time, then u16 band numbers (LTE V3: the CA bandwidths from
// byte 54); C2K: C2kDpdDelayStartHead.
struct DpdDelayStartReq {
    std::uint8_t data[74];
};
struct DpdDelayStartV2Cnf {
    std::uint16_t status;
};
struct DpdDelayStartV3Cnf {
    std::uint16_t reserved;
    std::uint16_t status;
};
struct DpdDelayResultReq {
    std::uint8_t data[1044];
};
// V2: the result records from byte 0; V3: a 6-byte head (LTE, WCDMA) or a 2-byte head (C2K).
struct DpdDelayResultV2Cnf {
    std::uint8_t data[48360];
};
struct DpdDelayResultV3Cnf {
    std::uint8_t data[48366];
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
