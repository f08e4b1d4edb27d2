#pragma once
// The eighth-generation ET smart characterisation's tuning results written to the phone: per
// update row the chosen candidates of a sub-group and the groups they belong to, little-endian
// and packed. The ETM rows are those of the staged ET lab tuning (EtmUpdateEntry, 16
// candidates); a PA-bias row carries one candidate per ET LUT, of which this generation has
// three.

#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtV8PaUpdateEntries = 500;
inline constexpr int kEtV8PaUpdateCandidates = 3;

#pragma pack(push, 1)
struct EtV8PaUpdateEntry {
    std::uint16_t validCnt;
    std::uint16_t candidateIdx[kEtV8PaUpdateCandidates];
    std::uint32_t groupIdx[kEtV8PaUpdateCandidates];
};
#pragma pack(pop)

static_assert(sizeof(EtV8PaUpdateEntry) == 20, "a V8 PA-bias update row is 20 bytes");

}  // namespace QUORCalibrationLibrary
