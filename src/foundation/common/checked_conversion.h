#pragma once
// Conversions of a floating value into the integer that holds it: a reading, or a number
// computed from readings or settings, on its way into a record field, a code or a log's %d.
// Casting a value that is not finite, or whose whole part lies beyond the integer type, is
// undefined behaviour; these answer "no integer" instead, so the caller fails with its own
// code and detail before a wrapped or arbitrary number reaches a phone or a file.

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace QUORCalibrationLibrary {

// Whether the value is finite and its whole part (toward zero) is a T.
template <class T>
bool TruncatesInto(double value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer type");
    if (!std::isfinite(value)) {
        return false;
    }
    const double whole = std::trunc(value);
    // Both ends are exact doubles: the lowest is 0 or -2^n, the one above the highest 2^n.
    const double lowest = static_cast<double>(std::numeric_limits<T>::min());
    const double aboveHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
    return whole >= lowest && whole < aboveHighest;
}

// The value truncated toward zero, or nothing when it is not finite or does not fit a T.
template <class T>
std::optional<T> TruncatedInto(double value) {
    if (!TruncatesInto<T>(value)) {
        return std::nullopt;
    }
    return static_cast<T>(value);
}

// The value rounded to the nearest integer (halves away from zero), or nothing when it is not
// finite or the rounded value does not fit a T.
template <class T>
std::optional<T> RoundedInto(double value) {
    return TruncatedInto<T>(std::round(value));
}

}  // namespace QUORCalibrationLibrary
