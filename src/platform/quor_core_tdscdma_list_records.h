#pragma once
// The TD-SCDMA list-mode test of the phone: the plan of one or two frequencies it runs on its
// own (every other field fixed) and what it confirms of each: its bit counts and the RSCP of
// three levels.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kTdscdmaListMaxFrequencies = 2;
inline constexpr std::size_t kTdscdmaListRscpLevels = 3;

#pragma pack(push, 1)
struct TdscdmaListDutPlan {
    uint8_t fixed0[12];
    uint32_t frequencyCount;  // 1 or 2
    uint16_t uarfcn[kTdscdmaListMaxFrequencies];
    uint8_t fixed20[18];
    uint16_t firstUarfcn;  // frequency 0 again
    uint8_t fixed40[76];
};

struct TdscdmaListConfirm {
    uint32_t berTotalBits[kTdscdmaListMaxFrequencies];
    uint32_t berErrorBits[kTdscdmaListMaxFrequencies];
    int16_t rscpDbm[kTdscdmaListMaxFrequencies][kTdscdmaListRscpLevels];
};
#pragma pack(pop)
static_assert(sizeof(TdscdmaListDutPlan) == 116 &&
                  offsetof(TdscdmaListDutPlan, frequencyCount) == 12 &&
                  offsetof(TdscdmaListDutPlan, uarfcn) == 16 &&
                  offsetof(TdscdmaListDutPlan, firstUarfcn) == 38,
              "the TD-SCDMA list plan is 116 bytes");
static_assert(sizeof(TdscdmaListConfirm) == 28 && offsetof(TdscdmaListConfirm, berErrorBits) == 8 &&
                  offsetof(TdscdmaListConfirm, rscpDbm) == 16,
              "the TD-SCDMA list confirm is 28 bytes");

}  // namespace QUORCalibrationLibrary
