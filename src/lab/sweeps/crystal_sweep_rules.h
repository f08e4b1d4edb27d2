#pragma once
// The rules of the crystal AFC sweeps that need no phone: the values of a grid axis, the
// target's largest AFC DAC, and how a frequency error outside the acceptance window moves the
// tracking offset O that the instrument is preset with.
//
// A reading F inside the window is accepted and the point reads F + O. Outside it, O moves one
// step towards F and the same point is measured again. O never goes beyond its limit, and a
// point is measured again at most `maxMoves` times: a point whose error the instrument cannot
// follow is given up (reported as not measured), so every sweep ends.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

// minimum, minimum + step, ... up to maximum inclusive; none when minimum > maximum. The step
// must be above 0.
std::vector<int> AxisValues(int minimum, int maximum, int step);

// The largest AFC DAC: the multi-mode RF capability's 39th word shifted right by 2 (16 bits)
// when the target reports its AFC DAC range, else 8191.
uint16_t MaxAfcDac(bool targetReportsRange, uint32_t mmrfWord39);

struct TrackingRule {
    double windowHz;
    double stepHz;
    double limitHz;
    int maxMoves;
};
// GSM: +-100 kHz, steps of 100 kHz, at most two channels away.
inline constexpr TrackingRule kGsmTracking{100000.0, 100000.0, 200000.0, 4};
// LTE: +-50 kHz, steps of 50 kHz, at most 1 MHz away.
inline constexpr TrackingRule kLteTracking{50000.0, 50000.0, 1000000.0, 40};

enum class Tracked { kAccepted, kMeasureAgain, kGiveUp };
// What a reading does at the point's `moves`-th re-measurement; O moves on kMeasureAgain only.
Tracked Track(const TrackingRule& rule, double errorHz, int moves, double* offsetHz);

// Where the GSM instrument is preset for an offset: beyond +-100 kHz one channel over with
// offset 0, else the configured channel with the offset.
struct GsmPreset {
    double offsetHz = 0.0;
    int arfcn = 0;
};
GsmPreset GsmPresetFor(double offsetHz, int arfcn);

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
