#pragma once
// MmrfRfCapabilityTables: the V7 carrier-aggregation configuration of one RAT as the phone
// reported it: bands, the Tx and Rx route frequency ranges, the compensation routes, the
// Tx-to-Rx sync routes and the blocks that are kept as they came. Filled by the LTE and NR
// capability agents, read by the multi-mode RF capability classes and item interfaces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct MmrfBandRecord {
    uint16_t band;
    uint8_t rxOnly;
    uint8_t sul;
};
struct MmrfRouteFrequencyRecord {
    uint16_t reserved;
    uint16_t route;
    uint32_t lowKhz;
    uint32_t highKhz;
};
// A Tx compensation route with its bandwidths; the extended form has room for five.
template <size_t Bandwidths>
struct MmrfTxRouteRecordOf {
    uint16_t band;
    uint16_t route;
    uint16_t bandwidthCount;
    uint16_t reserved;
    uint32_t bandwidths[Bandwidths];
};
using MmrfTxRouteRecord = MmrfTxRouteRecordOf<4>;
using MmrfTxRouteExtendedRecord = MmrfTxRouteRecordOf<5>;
struct MmrfRxType1RouteRecord {
    uint16_t band;
    uint16_t route;
};
struct MmrfRxType2RouteRecord {
    uint16_t band;
    uint16_t route;
    uint16_t partialOnPath[3];
};
struct MmrfTxRxSyncRouteRecord {
    uint16_t band;
    uint16_t txRoute;
    uint16_t rxRoute;
};
#pragma pack(pop)


static_assert(sizeof(MmrfBandRecord) == 4, "4-byte band record");
static_assert(sizeof(MmrfRouteFrequencyRecord) == 12, "12-byte route frequency record");
static_assert(sizeof(MmrfTxRouteRecord) == 24, "24-byte Tx route record");
static_assert(sizeof(MmrfTxRouteExtendedRecord) == 28, "28-byte extended Tx route record");
static_assert(sizeof(MmrfRxType1RouteRecord) == 4, "4-byte Rx type-1 route record");
static_assert(sizeof(MmrfRxType2RouteRecord) == 10, "10-byte Rx type-2 route record");
static_assert(sizeof(MmrfTxRxSyncRouteRecord) == 6, "6-byte sync route record");

inline constexpr std::size_t kMmrfTablesBlockBytes = 610;
inline constexpr std::size_t kMmrfTablesExtendedBlockBytes = 1108;

struct MmrfRfCapabilityTables {
    std::vector<MmrfBandRecord> bands;
    std::vector<MmrfRouteFrequencyRecord> txRouteFrequencies;
    std::vector<MmrfRouteFrequencyRecord> rxRouteFrequencies;
    std::vector<MmrfTxRouteRecord> txRoutes;
    std::vector<MmrfRxType1RouteRecord> rxType1Routes;
    std::vector<MmrfRxType2RouteRecord> rxType2Routes;
    std::vector<std::array<uint8_t, kMmrfTablesBlockBytes>> blocks;
    std::vector<MmrfTxRxSyncRouteRecord> txRxSyncRoutes;
    std::vector<MmrfTxRouteExtendedRecord> txRoutesExtended;
    std::vector<std::array<uint8_t, kMmrfTablesExtendedBlockBytes>> extendedBlocks;

    void Clear() { *this = MmrfRfCapabilityTables{}; }
};

}  // namespace QUORCalibrationLibrary
