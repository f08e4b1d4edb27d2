#pragma once
// The absurd values a bench quantity can be given to make a reading no item can use: no
// number, the infinities, a value beyond any arithmetic and a fold-back of a lossy link into
// a 1e12 dB gain. Each comes with the start of the reading's text ("%g") where the reading is
// the quantity taken away (a link's loss) and where it is the quantity added (a gain); a NaN
// prints with its sign, so its text is not given.

#include <cmath>
#include <limits>
#include <string>

namespace QUORCalibrationLibrary {
namespace reading_testing {

struct AbsurdValue {
    double value;
    const char* asLoss;  // the reading's text when the reading is (something) - value
    const char* asGain;  // the reading's text when the reading is (something) + value
};

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr AbsurdValue kAbsurdValues[] = {
    {std::numeric_limits<double>::quiet_NaN(), "", ""},
    {kInfinity, "-inf", "inf"},
    {-kInfinity, "inf", "-inf"},
    {1e301, "-1e+301", "1e+301"},
    {-1e12, "1e+12", "-1e+12"},
};

// The start of the detail an instrument reading through a link of the absurd loss fails with,
// "Call:<call>, Reading:<value>": an infinite loss against a finite cable loss reads as no
// number, whose text is not given.
inline std::string LossReadingStart(const char* call, const AbsurdValue& absurd) {
    return std::string("Call:") + call +
           ", Reading:" + (std::isfinite(absurd.value) ? absurd.asLoss : "");
}

}  // namespace reading_testing
}  // namespace QUORCalibrationLibrary
