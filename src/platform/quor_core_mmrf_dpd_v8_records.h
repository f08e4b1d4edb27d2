#pragma once
// The eighth-generation DPD records of the phone's dynamic modem configuration and of its
// data commands, little-endian and packed.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDynamicQueryDpdV8RouteInfo = 19;
inline constexpr uint32_t kDynamicQueryDpdV8CalDataInfo = 20;
inline constexpr size_t kMmrfDpdV8BwPerRoute = 5;
// The data area of a SetDpd or GetDpd command.
inline constexpr uint32_t kMmrfDpdV8DataBytes = 61440;
inline constexpr size_t kMmrfDpdV8Parts = 5;

#pragma pack(push, 1)
// One band and component route (query 19).
struct MmrfDpdV8RouteInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t bwCount;  // at most 5
    std::uint16_t blkNum[kMmrfDpdV8BwPerRoute];
    std::uint32_t bwBoundaryKhz[kMmrfDpdV8BwPerRoute];
    std::uint32_t valid[kMmrfDpdV8BwPerRoute];  // non-zero: DPD is calibrated there
};

// Which parts a data command carries (query 20): type 0 the set, type 1 the get.
struct MmrfDpdV8CalDataInfo {
    std::uint32_t type;
    std::uint32_t partBitmap;
    std::uint32_t info;  // only the low byte is passed on
};

// The bandwidth-information part.
struct MmrfDpdV8BwInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t blkNum;
    std::uint16_t reserved;
    std::uint32_t bwBoundaryKhz;
};
#pragma pack(pop)

static_assert(sizeof(MmrfDpdV8RouteInfo) == 56, "the route record is 56 bytes");
static_assert(offsetof(MmrfDpdV8RouteInfo, bwBoundaryKhz) == 16, "boundaries at 16");
static_assert(offsetof(MmrfDpdV8RouteInfo, valid) == 36, "valid flags at 36");
static_assert(sizeof(MmrfDpdV8CalDataInfo) == 12, "the cal-data info record is 12 bytes");
static_assert(sizeof(MmrfDpdV8BwInfo) == 12, "the bandwidth info is 12 bytes");

}  // namespace QUORCalibrationLibrary
