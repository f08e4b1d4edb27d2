#pragma once
// The eighth-generation DPD smart characterisation's own records: the candidate data of a
// tuning round (bandwidth entries, per-block candidate table, per-block VPA table, in that order
// in the data area), the chosen PA-bias candidates and VPAs of each sub-group written to the
// phone, and the phone's answers (the PA-bias register words per LUT, the VPA per position).
// Little-endian and packed; row i of an answer table answers row i of its request table.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kDpdV8CandidateParts = 3;  // bandwidth entries, candidates, VPAs
inline constexpr int kDpdV8PaUpdateEntries = 450;
inline constexpr int kDpdV8PaUpdateGroups = 6;
inline constexpr int kDpdV8PaLuts = 6;
inline constexpr int kDpdV8PaRegisters = 5;
inline constexpr int kDpdV8VpaUpdateEntries = 350;
inline constexpr int kDpdV8VpaUpdateGroups = 32;
inline constexpr int kDpdV8VpaPositions = 32;  // eight sub-bands per DPD block

#pragma pack(push, 1)
// The candidate data of a round: the data area, then one {offset into the area, count} per
// part; an absent part is {0, 0}.
struct DpdV8CandidatePdu {
    std::uint8_t data[kMmrfDpdV8DataBytes];
    MmrfDpdV8PartPair parts[kDpdV8CandidateParts];
};

struct DpdV8PaUpdateInput {
    std::uint16_t validCnt;  // 1 to 6
    std::uint16_t candidateIdx[kDpdV8PaUpdateGroups];
    std::uint8_t reserved[2];
    std::uint32_t groupIdx[kDpdV8PaUpdateGroups];
};

struct DpdV8PaUpdateOutput {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[kDpdV8PaLuts][kDpdV8PaRegisters];
    std::uint16_t cw[kDpdV8PaLuts][kDpdV8PaRegisters];
};

struct DpdV8VpaUpdateInput {
    std::uint16_t validCnt;                   // 1 to 32
    std::uint8_t vpa[kDpdV8VpaUpdateGroups];  // 0.1 V
    std::uint8_t reserved[2];
    std::uint32_t groupIdx[kDpdV8VpaUpdateGroups];
};

struct DpdV8VpaUpdateOutput {
    std::uint16_t compRoute;
    std::uint8_t reserved[2];
    std::uint32_t aggBwKhz;
    std::uint16_t lutIdx;
    std::uint16_t blkNum;
    std::uint8_t vpa[kDpdV8VpaPositions];  // 0.1 V
};
#pragma pack(pop)

static_assert(sizeof(DpdV8CandidatePdu) == 61464 && offsetof(DpdV8CandidatePdu, parts) == 61440,
              "the candidate data is 61,464 bytes, part pairs at 61,440");
static_assert(sizeof(DpdV8PaUpdateInput) == 40 && offsetof(DpdV8PaUpdateInput, groupIdx) == 16,
              "a PA-bias update row is 40 bytes, groups at 16");
static_assert(sizeof(DpdV8PaUpdateOutput) == 124 && offsetof(DpdV8PaUpdateOutput, cw) == 64,
              "a PA-bias answer row is 124 bytes, code words at 64");
static_assert(sizeof(DpdV8VpaUpdateInput) == 164 && offsetof(DpdV8VpaUpdateInput, groupIdx) == 36,
              "a VPA update row is 164 bytes, groups at 36");
static_assert(sizeof(DpdV8VpaUpdateOutput) == 44 && offsetof(DpdV8VpaUpdateOutput, vpa) == 12,
              "a VPA answer row is 44 bytes, VPAs at 12");
static_assert(sizeof(DpdV8PaUpdateInput) * kDpdV8PaUpdateEntries == 18000 &&
                  sizeof(DpdV8PaUpdateOutput) * kDpdV8PaUpdateEntries == 55800 &&
                  sizeof(DpdV8VpaUpdateInput) * kDpdV8VpaUpdateEntries == 57400 &&
                  sizeof(DpdV8VpaUpdateOutput) * kDpdV8VpaUpdateEntries == 15400,
              "the update and answer tables are 18,000, 55,800, 57,400 and 15,400 bytes");

}  // namespace QUORCalibrationLibrary
