#pragma once
// The lab PA-bias tuning commands beside the PA-bias set (quor_core_mmrf_et_lab_records.h): the
// phone's tuning frequencies per compensation route and front-end bandwidth boundary, and the
// reset of its PA bias to its own setting. The frequency query and the reset confirm share the
// set confirm's head (pass flag, 16-byte text, RAT). Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfPaBiasFreqSubBands = 20;
inline constexpr int kMmrfPaBiasFreqRecords = 500;

#pragma pack(push, 1)
struct MmrfPaBiasFreqInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t bwBoundaryKhz;
    std::uint32_t subBandKhz[kMmrfPaBiasFreqSubBands];
    std::uint8_t subBandNum;
    std::uint8_t reserved[3];
};

struct MmrfPaBiasFreqCnf {
    std::uint8_t isPaBiasTuningFrequencyPass;
    char text[16];
    std::uint8_t ratIdx;
    std::uint16_t totalBwNum;  // records in the peer buffer
};

struct MmrfPaBiasFreqPeer {
    MmrfPaBiasFreqInfo records[kMmrfPaBiasFreqRecords];
};
#pragma pack(pop)

// The reset answers in the set's confirm form.
using MmrfPaBiasResetCnf = MmrfPaBiasCnf;

static_assert(sizeof(MmrfPaBiasFreqInfo) == 92, "a frequency record is 92 bytes");
static_assert(offsetof(MmrfPaBiasFreqInfo, bwBoundaryKhz) == 4, "boundary at 4");
static_assert(offsetof(MmrfPaBiasFreqInfo, subBandKhz) == 8, "sub-bands at 8");
static_assert(offsetof(MmrfPaBiasFreqInfo, subBandNum) == 88, "sub-band count at 88");
static_assert(sizeof(MmrfPaBiasFreqCnf) == 20, "the frequency confirm is 20 bytes");
static_assert(offsetof(MmrfPaBiasFreqCnf, ratIdx) == 17, "RAT at 17");
static_assert(offsetof(MmrfPaBiasFreqCnf, totalBwNum) == 18, "count at 18");
static_assert(sizeof(MmrfPaBiasFreqPeer) == 46000, "the frequency peer buffer is 46,000 bytes");

}  // namespace QUORCalibrationLibrary
