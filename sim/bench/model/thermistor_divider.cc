/*
 * Interpolates a fixed table of divider ratios at a temperature, holding the end values outside
 * its range.
 */
#include "bench/model/thermistor_divider.h"

#include <algorithm>
#include <cstddef>

#include "quorsim/control.h"

namespace quorsim {
namespace {

constexpr double kFirstDegree = -40.0;
constexpr double kStepDegrees = 5.0;
// The datasheet's ratios from -40 to +85 degrees, every 5 degrees.
constexpr double kRatio[] = {
    0.97776, 0.96864, 0.95647, 0.94054, 0.92007, 0.89436, 0.86282,  // -40 to -10
    0.82506, 0.78119, 0.73154, 0.67712, 0.61927, 0.55963, 0.50000,  // -5 to +25
    0.44203, 0.38714, 0.33634, 0.29028, 0.24919, 0.21316, 0.18180,  // +30 to +60
    0.15483, 0.13179, 0.11222, 0.09560, 0.08147,                    // +65 to +85
};
constexpr std::size_t kPoints = sizeof kRatio / sizeof kRatio[0];

}  // namespace

double ThermistorDividerRatio(double celsius) {
    const double last = kFirstDegree + kStepDegrees * static_cast<double>(kPoints - 1);
    // Clamping first keeps the position between 0 and 25, so the cast to an index cannot go
    // negative.
    const double position = (std::clamp(celsius, kFirstDegree, last) - kFirstDegree) / kStepDegrees;
    // At +85 the position is 25; capping the lower point at 24 keeps lower + 1 inside the table,
    // and part becomes 1.
    const std::size_t lower = std::min(static_cast<std::size_t>(position), kPoints - 2);
    const double part = position - static_cast<double>(lower);
    // For 27.5 degrees the position is 13.5, halfway from 0.50000 to 0.44203, which gives about
    // 0.47102.
    return kRatio[lower] + (kRatio[lower + 1] - kRatio[lower]) * part;
}

namespace thermal {
double DividerRatio(double celsius) {
    return ThermistorDividerRatio(celsius);
}
}  // namespace thermal

}  // namespace quorsim
