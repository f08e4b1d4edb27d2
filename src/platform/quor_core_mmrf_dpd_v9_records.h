#pragma once
// The ninth-generation DPD data record: the eighth generation's area and pairs, with one pair
// for each of fourteen parts. The other records keep the eighth generation's layouts.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDynamicQueryDpdV9RouteInfo = 11;
inline constexpr uint32_t kDynamicQueryDpdV9CalDataInfo = 13;
inline constexpr size_t kMmrfDpdV9Parts = 14;

#pragma pack(push, 1)
struct MmrfDpdV9Payload {
    std::uint8_t data[kMmrfDpdV8DataBytes];
    MmrfDpdV8PartPair parts[kMmrfDpdV9Parts];
};
// The event that opens (0) or closes (1) a combined ET/DPD calibration sequence on the phone.
struct MmrfEtDpdInitDeinitReq {
    std::uint32_t reserved;  // 0
    std::uint32_t deinit;    // 1 closes the sequence, 0 opens it
};
#pragma pack(pop)
static_assert(sizeof(MmrfEtDpdInitDeinitReq) == 8, "two 32-bit words");

static_assert(sizeof(MmrfDpdV9Payload) == 61552, "the data record is 61,552 bytes");

}  // namespace QUORCalibrationLibrary
