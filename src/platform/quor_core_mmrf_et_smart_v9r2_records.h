#pragma once
// The V9r2 ET smart characterisation's group-delay tuning report: the request and confirm of
// the staged ET tuning's report, and a data area of its own (three PRF indices per info
// record).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_delay_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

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
// The candidate data of a search round: the request, then the data area with one descriptor
// {offset into the data area, record count} per candidate list (bit k of the bitmap: list k).
inline constexpr int kEtV9r2CandidateLists = 7;
struct EtV9r2CandidateReq {
    std::uint16_t rat;  // 16 LTE, 32 NR
    std::uint8_t reserved[2];
    std::uint32_t candidateBitmap;
    std::uint32_t tuningCidNum;
};
struct EtV9r2CandidateBlock {
    std::uint8_t data[kEtV9PduDataBytes];
    MmrfEtV9Descriptor lists[kEtV9r2CandidateLists];
};

// The phone's smart-characterisation mode of a RAT: on (init) or off (deinit).
struct EtScInitDeinitReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint32_t deinit;  // 0 init, 1 deinit
};
#pragma pack(pop)

static_assert(sizeof(EtV9r2CandidateReq) == 12, "the candidate request is 12 bytes");
static_assert(sizeof(EtV9r2CandidateBlock) == 61496, "the candidate block is 61,496 bytes");
static_assert(sizeof(EtScInitDeinitReq) == 8, "the mode request is 8 bytes");
static_assert(sizeof(EtV9r2DelayRptInfo) == 20, "a report info is 20 bytes");
static_assert(offsetof(EtV9r2DelayRptInfo, tblOffset) == 14, "counts at 14");
static_assert(sizeof(EtV9r2DelayRptBuffer) == 61440, "the report data is 61,440 bytes");
static_assert(offsetof(EtV9r2DelayRptBuffer, entries) == 13440, "entries at 13,440");

}  // namespace QUORCalibrationLibrary
