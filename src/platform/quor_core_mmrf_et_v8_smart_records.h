#pragma once
// The eighth-generation ET smart characterisation's candidate command: the request naming the
// lists sent, the candidate block (a data area and one pair per list, offsets relative to the
// area) and its confirm, little-endian and packed.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {

// The lists of a candidate block, in bit order of the candidate bitmap; the seventh pair is
// unused.
inline constexpr size_t kMmrfEtV8CandidateLists = 7;
inline constexpr uint32_t kEtV8ListBwEntries = 0;
inline constexpr uint32_t kEtV8ListPaCandidates = 1;
inline constexpr uint32_t kEtV8ListEtmCandidates = 2;
inline constexpr uint32_t kEtV8ListGcCodes = 3;
inline constexpr uint32_t kEtV8ListInitialDelay = 4;
inline constexpr uint32_t kEtV8ListRbSettings = 5;

#pragma pack(push, 1)
struct MmrfEtV8CandidateReq {
    std::uint16_t rat;  // 16 LTE, 32 NR
    std::uint16_t reserved;
    std::uint32_t candidateBitmap;
    std::uint32_t numOfBw;  // 0 for the group-delay stages
};

struct MmrfEtV8CandidateBlock {
    std::uint8_t data[kMmrfDpdV8DataBytes];
    MmrfDpdV8PartPair lists[kMmrfEtV8CandidateLists];
};
#pragma pack(pop)

using MmrfEtV8CandidateCnf = MmrfEtV8SetCnf;  // status_msg at 4, "OK" on success

static_assert(sizeof(MmrfEtV8CandidateReq) == 12, "the candidate request is 12 bytes");
static_assert(sizeof(MmrfEtV8CandidateBlock) == 61496, "the candidate block is 61,496 bytes");

}  // namespace QUORCalibrationLibrary
