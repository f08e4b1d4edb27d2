#pragma once
// The V9r2 ET smart characterisation's group-delay tuning report: the request and confirm of
// the staged ET tuning's report, and a data area of its own (three PRF indices per info
// record).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_delay_tuning_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtV9r2DelayRptInfos = 672;
inline constexpr int kEtV9r2DelayRptEntries = 12000;
inline constexpr int kEtV9r2DelayRptPrfs = 3;

#pragma pack(push, 1)
// One searched (sub-band, RB case) of a bandwidth: where its report entries start and how many
// there are per PRF index and RB location ([PRF][location]).
struct EtV9r2DelayRptInfo {
    std::uint16_t band;
    std::uint16_t cid;
    std::uint32_t aggBwKhz;
    std::uint16_t subbandIdx;  // counted through the tuning records, eight a record
    std::uint16_t rbCase;
    std::uint16_t tblStart;
    std::uint8_t tblOffset[kEtV9r2DelayRptPrfs][2];
};

struct EtV9r2DelayRptEntry {
    std::int16_t delay;
    std::uint16_t aclr;  // linear; the ACLR in dB is -10 log10 of it
};

struct EtV9r2DelayRptBuffer {
    EtV9r2DelayRptInfo info[kEtV9r2DelayRptInfos];
    EtV9r2DelayRptEntry entries[kEtV9r2DelayRptEntries];
};
#pragma pack(pop)

static_assert(sizeof(EtV9r2DelayRptInfo) == 20, "a report info is 20 bytes");
static_assert(offsetof(EtV9r2DelayRptInfo, tblOffset) == 14, "counts at 14");
static_assert(sizeof(EtV9r2DelayRptBuffer) == 61440, "the report data is 61,440 bytes");
static_assert(offsetof(EtV9r2DelayRptBuffer, entries) == 13440, "entries at 13,440");

}  // namespace QUORCalibrationLibrary
