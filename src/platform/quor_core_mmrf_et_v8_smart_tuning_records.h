#pragma once
// The eighth-generation ET smart characterisation's tuning results written to the phone: per
// update row the chosen candidates of a sub-group and the groups they belong to, little-endian
// and packed. The ETM rows are those of the staged ET lab tuning (EtmUpdateEntry, 16
// candidates); a PA-bias row carries one candidate per ET LUT, of which this generation has
// three, and a GC row one candidate per sub-band.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtV8PaUpdateEntries = 500;
inline constexpr int kEtV8GcUpdateEntries = 250;
inline constexpr int kEtV8GcUpdateGroups = 8;  // one per sub-band
inline constexpr int kEtV8PaUpdateCandidates = 3;

#pragma pack(push, 1)
struct EtV8PaUpdateEntry {
    std::uint16_t validCnt;
    std::uint16_t candidateIdx[kEtV8PaUpdateCandidates];
    std::uint32_t groupIdx[kEtV8PaUpdateCandidates];
};

// The chosen GC of a sub-group: per sub-band slot its GC (1/16 dB), de-trough (1/32 dB) and
// group; gcNum is the row's count of valid slots.
struct EtV8GcUpdateEntry {
    std::uint16_t gcNum;
    std::int8_t gc[kEtV8GcUpdateGroups];
    std::uint16_t detrough[kEtV8GcUpdateGroups];
    std::uint8_t reserved[2];
    std::uint32_t groupIdx[kEtV8GcUpdateGroups];
};
#pragma pack(pop)

static_assert(sizeof(EtV8PaUpdateEntry) == 20, "a V8 PA-bias update row is 20 bytes");
static_assert(sizeof(EtV8GcUpdateEntry) == 60, "a V8 GC update row is 60 bytes");
static_assert(offsetof(EtV8GcUpdateEntry, detrough) == 10 &&
                  offsetof(EtV8GcUpdateEntry, groupIdx) == 28,
              "the V8 GC update row's fields stand where the phone reads them");

}  // namespace QUORCalibrationLibrary
