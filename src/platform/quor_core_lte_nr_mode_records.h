#pragma once
// Records of the LTE and NR mode commands: partial bands, HPUE routes, the forced TAS state
// and the NR IF-frequency question.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// A route that covers only part of its band: {band, route, start, end}.
struct QUOR_LTE_PARTIAL_BAND_ENTRY {
    std::uint16_t band;
    std::uint16_t route;
    std::uint16_t startFrequency;
    std::uint16_t endFrequency;
};
inline constexpr std::size_t kLtePartialBandEntries = 64;
// The phone's partial bands (1,028 bytes); counts above 64 are the phone's.
struct QUOR_LTE_PARTIAL_BAND_RECORD {
    std::uint16_t rxCount;
    std::uint16_t txCount;
    QUOR_LTE_PARTIAL_BAND_ENTRY rx[kLtePartialBandEntries];
    QUOR_LTE_PARTIAL_BAND_ENTRY tx[kLtePartialBandEntries];
};
// One HPUE route: a value the library does not read, and the route.
struct QUOR_LTE_HPUE_ROUTE_ENTRY {
    std::uint16_t value;
    std::uint16_t route;
};
inline constexpr std::size_t kLteHpueRecordEntries = 32;
// The HPUE routes in the fixed form (130 bytes).
struct QUOR_LTE_HPUE_ROUTE_RECORD {
    std::uint8_t count;
    std::uint8_t reserved;
    std::uint16_t values[kLteHpueRecordEntries];
    std::uint16_t routes[kLteHpueRecordEntries];
};
// Forces (1) or releases (0) a TAS state of a RAT (0x30 LTE, 0x40 NR).
struct QUOR_FORCE_TAS_STATE_REQ {
    std::uint16_t ratCode;
    std::uint8_t force;
    std::uint8_t txTasState;
    std::uint8_t rxTasState;
    std::uint8_t reserved[3];
};
struct QUOR_FORCE_TAS_STATE_CNF {
    std::uint16_t status;
};
// The NR IF frequency the phone uses for a case: direction 0 uplink, 1 downlink.
struct QUOR_NR_AIF_FREQUENCY_REQ {
    std::uint16_t band;
    std::uint16_t direction;
    std::uint32_t caseValue;
    std::uint32_t frequencyKhz;
};
struct QUOR_NR_AIF_FREQUENCY_CNF {
    std::uint32_t ifFrequencyKhz;
};
#pragma pack(pop)

static_assert(sizeof(QUOR_LTE_PARTIAL_BAND_ENTRY) == 8, "partial-band entry");
static_assert(sizeof(QUOR_LTE_PARTIAL_BAND_RECORD) == 1028, "partial-band record");
static_assert(offsetof(QUOR_LTE_PARTIAL_BAND_RECORD, tx) == 516, "partial-band Tx entries");
static_assert(sizeof(QUOR_LTE_HPUE_ROUTE_ENTRY) == 4, "HPUE entry");
static_assert(sizeof(QUOR_LTE_HPUE_ROUTE_RECORD) == 130, "HPUE record");
static_assert(offsetof(QUOR_LTE_HPUE_ROUTE_RECORD, routes) == 66, "HPUE routes");
static_assert(sizeof(QUOR_FORCE_TAS_STATE_REQ) == 8, "force-TAS request");

}  // namespace QUORCalibrationLibrary
