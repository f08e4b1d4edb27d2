#pragma once
// What a phone puts in an integer report field for a quantity it has measured, already scaled
// and rounded as its report is: a value beyond the field is held at the field's end, as a
// receiver or detector reports its floor or its ceiling; a quantity that is no number gives
// no report at all, since no field holds one and a conversion would only wrap it into a
// plausible value (a NaN level read as 0 dBm, a NaN frequency error as a perfect lock).

#include <cmath>
#include <cstdint>
#include <optional>

namespace quorsim {

inline std::optional<std::int32_t> ReportField(double scaled, std::int32_t min, std::int32_t max) {
    if (std::isnan(scaled)) {
        return std::nullopt;
    }
    if (scaled <= min) {
        return min;
    }
    if (scaled >= max) {
        return max;
    }
    return static_cast<std::int32_t>(scaled);
}

}  // namespace quorsim
