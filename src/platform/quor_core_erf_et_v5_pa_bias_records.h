#pragma once
// The LTE ET V5 PA-bias lab tuning's records: the phone's PA-bias band info (per band the FE
// routes, the comp routes they serve and whether the PA bias can be set in normal and CCA
// mode) and the PA-bias programming request of the candidates. Little-endian and packed.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kLteEtV5PaBiasBandGroups = 25;
inline constexpr int kLteEtV5PaBiasFeRoutes = 6;                // per band group
inline constexpr int kLteEtV5PaBiasCompRoutes = 6;              // per FE route
inline constexpr std::uint8_t kLteEtV5PaBiasModeSupported = 2;  // bit of a flag byte
inline constexpr int kLteEtV5PaParameterEntries = 500;
inline constexpr int kLteEtV5PaSubbands = 8;
inline constexpr int kLteEtV5PaLuts = 3;
inline constexpr int kLteEtV5PaRegisterPairs = 10;  // pairs 5 to 9 repeat pairs 0 to 4

#pragma pack(push, 1)
struct LteEtV5PaBiasFeRouteEntry {
    std::uint16_t feRoute;
    std::uint16_t compRouteNum;
    std::uint16_t compRoute[kLteEtV5PaBiasCompRoutes];
    std::uint8_t normalFlags;  // kLteEtV5PaBiasModeSupported: settable in normal mode
    std::uint8_t ccaFlags;     // kLteEtV5PaBiasModeSupported: settable in CCA mode
};

struct LteEtV5PaBiasBandGroup {
    std::uint16_t band;
    std::uint16_t feRouteNum;
    LteEtV5PaBiasFeRouteEntry feRoutes[kLteEtV5PaBiasFeRoutes];
};

// The confirm of the band-info query.
struct LteEtV5PaBiasBandInfo {
    std::uint16_t bandGroupNum;
    LteEtV5PaBiasBandGroup groups[kLteEtV5PaBiasBandGroups];
};

struct LteEtV5PaRegisterPair {
    std::uint16_t addr;
    std::uint16_t value;
};

// One candidate's PA-bias setting; voltages in 0.1 V.
struct LteEtV5PaParameterEntry {
    std::uint16_t feRoute;
    std::uint16_t mode;  // 0 normal, 2 CCA
    std::uint16_t always15;
    std::uint16_t vabMin[kLteEtV5PaSubbands][kLteEtV5PaLuts];
    std::uint16_t vpaMax[kLteEtV5PaLuts];
    std::uint16_t vpaMin[kLteEtV5PaLuts];
    LteEtV5PaRegisterPair pairs[kLteEtV5PaRegisterPairs];
};

// The programming request: one entry per candidate, in candidate order.
struct LteEtV5PaParameterReq {
    std::uint16_t entryNum;
    LteEtV5PaParameterEntry entries[kLteEtV5PaParameterEntries];
};
#pragma pack(pop)

static_assert(sizeof(LteEtV5PaBiasFeRouteEntry) == 18 &&
                  offsetof(LteEtV5PaBiasFeRouteEntry, normalFlags) == 16,
              "an FE-route entry is 18 bytes, flags at 16");
static_assert(sizeof(LteEtV5PaBiasBandGroup) == 112, "a band group is 112 bytes");
static_assert(sizeof(LteEtV5PaBiasBandInfo) == 2802 && offsetof(LteEtV5PaBiasBandInfo, groups) == 2,
              "the band info is 2,802 bytes, groups from 2");
static_assert(sizeof(LteEtV5PaParameterEntry) == 106 &&
                  offsetof(LteEtV5PaParameterEntry, vabMin) == 6 &&
                  offsetof(LteEtV5PaParameterEntry, vpaMax) == 54 &&
                  offsetof(LteEtV5PaParameterEntry, vpaMin) == 60 &&
                  offsetof(LteEtV5PaParameterEntry, pairs) == 66,
              "a PA-bias entry is 106 bytes with its fields where the phone reads them");
static_assert(sizeof(LteEtV5PaParameterReq) == 53002 &&
                  offsetof(LteEtV5PaParameterReq, entries) == 2,
              "the PA-bias request is 53,002 bytes, entries from 2");

}  // namespace QUORCalibrationLibrary
