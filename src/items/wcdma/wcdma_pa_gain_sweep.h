#pragma once
// The PA gain sweep of a phone with one gain per PA mode (1/16 dB codes, a higher code gives
// less power): the codes a sweep measures around a mode's gain, and the fits through what it
// measured that give the code of a power and the power of a code. A fit takes the damped
// natural spline, or straight lines between the points without it, and needs two points or
// more whose powers rise strictly as their codes fall: a saturated or flat sweep has none.

#include <cstdint>
#include <optional>
#include <vector>

namespace QUORCalibrationLibrary {

// A sweep's range around the mode's gain (codes, down usually negative) and its points.
struct WcdmaPaGainSweepSetting {
    int32_t up = 40;
    int32_t down = -40;
    int32_t points = 4;
};

// The highest code a sweep measures: the fits take codes as signed 16-bit values.
inline constexpr int kWcdmaPaGainSweepHighest = 32767;

// The code distance between neighbouring points; 0 for one point (which takes the bottom of
// the range).
double WcdmaPaGainSweepStep(const WcdmaPaGainSweepSetting& setting);
// The codes of the sweep's points around `gain`, bottom first: gain + down + k x step,
// rounded half up and held to 0..kWcdmaPaGainSweepHighest (never wrapped).
std::vector<uint16_t> WcdmaPaGainSweepCodes(int gain, const WcdmaPaGainSweepSetting& setting);

struct WcdmaPaGainSweepPoint {
    double power;  // dBm, as measured
    int gain;      // the code it was measured at
};

// The code that gives `power`, rounded half away from zero.
std::optional<int> WcdmaPaGainSweepCodeAt(const std::vector<WcdmaPaGainSweepPoint>& points,
                                          double power, bool spline);
// The power that `gain` gives.
std::optional<double> WcdmaPaGainSweepPowerAt(const std::vector<WcdmaPaGainSweepPoint>& points,
                                              int gain, bool spline);

}  // namespace QUORCalibrationLibrary
