/*
 * Pure calculations on counts and levels already measured: they keep no state, so they can be
 * called in any order.
 */
#include "nsft/legacy/c2k/c2k_nsft_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kAdjacentLimitDbc = -42.0;
constexpr double kAlternateLimitDbc = -54.0;
constexpr uint32_t kRetuneFrames = 3;
constexpr uint32_t kFixedSegmentFrames = 4;  // the maximum and the minimum power, 2 frames each

}  // namespace

double C2kFerPercent(uint32_t bad, uint32_t total) {
    if (total == 0) {
        return 100.0;
    }
    // Converting before multiplying keeps a large bad count from wrapping in 32 bits.
    return static_cast<double>(bad) * 100.0 / static_cast<double>(total);
}

C2kSpurMargins C2kSpurMarginsOf(const C2kNsftMaxPowerResult& result) {
    C2kSpurMargins margins{};
    const double levels[4] = {result.lowerAlternateDbc, result.lowerAdjacentDbc,
                              result.upperAdjacentDbc, result.upperAlternateDbc};
    // Must stay in the same order as levels, since the loop pairs them by index.
    const double limits[4] = {kAlternateLimitDbc, kAdjacentLimitDbc, kAdjacentLimitDbc,
                              kAlternateLimitDbc};
    for (int i = 0; i < 4; ++i) {
        margins.levelDbc[i] = levels[i];
        // Positive means below the limit: an adjacent level of -45 gives 3, an alternate level of
        // -50 gives -4.
        margins.marginDb[i] = limits[i] - levels[i];
    }
    return margins;
}

uint32_t C2kListStepFrames(bool firstStep, uint32_t frames, uint32_t txLevels) {
    const uint32_t txSpan = 2 * txLevels + kFixedSegmentFrames;
    if (firstStep) {
        return frames > txSpan ? frames : txSpan;
    }
    // With 3 Tx levels txSpan is 10, so 100 frames give 103 and 4 frames give 13.
    return frames >= txSpan ? frames + kRetuneFrames : txSpan + kRetuneFrames;
}

}  // namespace QUORCalibrationLibrary
