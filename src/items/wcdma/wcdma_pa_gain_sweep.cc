#include "items/wcdma/wcdma_pa_gain_sweep.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/cubic_spline.h"

namespace QUORCalibrationLibrary {

namespace {

// The points by rising power (falling code); nothing unless both move strictly.
std::optional<std::vector<WcdmaPaGainSweepPoint>> Ordered(
    std::vector<WcdmaPaGainSweepPoint> points) {
    std::sort(points.begin(), points.end(),
              [](const WcdmaPaGainSweepPoint& a, const WcdmaPaGainSweepPoint& b) {
                  return a.gain > b.gain;
              });
    if (points.size() < 2 || points.front().gain > kWcdmaPaGainSweepHighest ||
        points.back().gain < -32768) {
        return std::nullopt;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].gain >= points[i - 1].gain || points[i].power <= points[i - 1].power) {
            return std::nullopt;
        }
    }
    return points;
}

// The value at `at` of the fit through (x, y): without the spline the second derivatives stay
// 0, which leaves the straight lines between the points.
template <typename X, typename Y>
std::optional<double> FitAt(const std::vector<X>& x, const std::vector<Y>& y, double at,
                            bool spline, bool (*solve)(const X*, const Y*, int, double*),
                            bool (*evaluate)(const X*, const Y*, const double*, int, double,
                                             double*)) {
    const int n = static_cast<int>(x.size());
    std::vector<double> y2(x.size(), 0.0);
    double value = 0.0;
    if ((spline && !solve(x.data(), y.data(), n, y2.data())) ||
        !evaluate(x.data(), y.data(), y2.data(), n, at, &value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

double WcdmaPaGainSweepStep(const WcdmaPaGainSweepSetting& setting) {
    return setting.points > 1
               ? static_cast<double>(setting.up - setting.down) / (setting.points - 1)
               : 0.0;
}

std::vector<uint16_t> WcdmaPaGainSweepCodes(int gain, const WcdmaPaGainSweepSetting& setting) {
    const double step = WcdmaPaGainSweepStep(setting);
    std::vector<uint16_t> codes;
    for (int k = 0; k < setting.points; ++k) {
        const double code = std::trunc(gain + setting.down + k * step + 0.5);
        codes.push_back(static_cast<uint16_t>(
            std::clamp(code, 0.0, static_cast<double>(kWcdmaPaGainSweepHighest))));
    }
    return codes;
}

std::optional<int> WcdmaPaGainSweepCodeAt(const std::vector<WcdmaPaGainSweepPoint>& points,
                                          double power, bool spline) {
    const auto ordered = Ordered(points);
    if (!ordered) {
        return std::nullopt;
    }
    std::vector<double> x;
    std::vector<short> y;
    for (const WcdmaPaGainSweepPoint& point : *ordered) {
        x.push_back(point.power);
        y.push_back(static_cast<short>(point.gain));
    }
    const std::optional<double> code =
        FitAt(x, y, power, spline, &CubicSplineSecondDerivatives, &CubicSplineEvaluate);
    if (!code) {
        return std::nullopt;
    }
    // A power far past the sweep reaches far along its line: held to what an int holds.
    return static_cast<int>(std::lround(std::clamp(*code, -2147483647.0, 2147483647.0)));
}

std::optional<double> WcdmaPaGainSweepPowerAt(const std::vector<WcdmaPaGainSweepPoint>& points,
                                              int gain, bool spline) {
    const auto ordered = Ordered(points);
    if (!ordered) {
        return std::nullopt;
    }
    // Rising codes as x.
    std::vector<short> x;
    std::vector<double> y;
    for (auto point = ordered->rbegin(); point != ordered->rend(); ++point) {
        x.push_back(static_cast<short>(point->gain));
        y.push_back(point->power);
    }
    return FitAt(x, y, gain, spline, &CubicSplineSecondDerivativesShortX,
                 &CubicSplineInterpolateShortX);
}

}  // namespace QUORCalibrationLibrary
