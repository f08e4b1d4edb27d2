#include "items/wcdma/wcdma_tx_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/common/checked_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kDcdcBaseVolts = 1.075;
constexpr double kDcdcStepVolts = 0.075;
// The value of pi the phase words are defined with.
constexpr double kPhasePi = 3.14159265;
constexpr double kUnsignedDetectorOffsetDb = 80.0;

int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

int32_t Signed11(uint32_t bits) {
    const auto value = static_cast<int32_t>(bits & 0x7FFu);
    return value >= 0x400 ? value - 0x800 : value;
}

}  // namespace

std::string WcdmaDcdcText(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3fV", kDcdcBaseVolts + kDcdcStepVolts * index);
    return text;
}

int WcdmaDcdcIndexOfText(const std::string& text) {
    for (int index = 0; index < kWcdmaDcdcLevels; ++index) {
        if (text == WcdmaDcdcText(index)) {
            return index;
        }
    }
    std::string number = text;
    if (!number.empty() && (number.back() == 'V' || number.back() == 'v')) {
        number.pop_back();
    }
    const double volts = std::atof(number.c_str());
    if (volts < kDcdcBaseVolts) {
        return 0;
    }
    if (volts > kDcdcBaseVolts + kDcdcStepVolts * (kWcdmaDcdcLevels - 1)) {
        return kWcdmaDcdcLevels - 1;
    }
    return static_cast<int>(std::lround((volts - kDcdcBaseVolts) / kDcdcStepVolts));
}

uint32_t WcdmaPhaseWordOfAngle(double degrees, int mode) {
    if (mode == 1) {
        const double theta = degrees * kPhasePi / 180.0;
        const int32_t c = RoundHalfAway(512.0 * std::cos(theta));
        const int32_t s = RoundHalfAway(512.0 * std::sin(theta));
        return ((static_cast<uint32_t>(c) & 0x7FFu) + (static_cast<uint32_t>(s) << 16)) &
               0x7FFFFFFu;
    }
    return static_cast<uint32_t>(RoundHalfAway(degrees / 180.0 * 256.0));
}

bool WcdmaAngleOfPhaseWord(uint32_t word, int mode, int16_t* degrees) {
    if (mode != 1) {
        const auto code = static_cast<int32_t>(word);
        *degrees = static_cast<int16_t>(RoundHalfAway(code / 256.0 * 180.0));
        return true;
    }
    const double s = Signed11(word >> 16) / 512.0;
    const double c = Signed11(word) / 512.0;
    if (s < -1.0 || s > 1.0 || c < -1.0 || c > 1.0) {
        return false;
    }
    const double a = std::asin(s) * 180.0 / kPhasePi;
    const double a2 = a > 0.0 ? 180.0 - a : -180.0 - a;
    const double b = std::acos(c) * 180.0 / kPhasePi;
    // The sine gives two angles and the cosine two: the angle is the one they agree on.
    for (const double fromSine : {a, a2}) {
        for (const double fromCosine : {b, -b}) {
            if (std::fabs(std::trunc(fromSine * 100.0) - std::trunc(fromCosine * 100.0)) < 50.0) {
                *degrees = static_cast<int16_t>(RoundHalfAway(fromCosine));
                return true;
            }
        }
    }
    *degrees = 0;
    return true;
}

double WcdmaDetectorPowerDb(uint16_t report, bool unsignedChip) {
    if (unsignedChip) {
        return report / 32.0 - kUnsignedDetectorOffsetDb;
    }
    return static_cast<int16_t>(report) / 32.0;
}

bool WcdmaDetectorIsUnsigned(uint32_t rfChipId) {
    return (rfChipId >= 2 && rfChipId <= 9) || rfChipId == 16;
}

std::optional<int32_t> WcdmaCouplerLossOf(double measuredDbm, double offsetDb, double detectedDb,
                                          int32_t heldLoss) {
    return TruncatedInto<int32_t>(((measuredDbm - offsetDb) - detectedDb) * 8.0 + heldLoss);
}

}  // namespace QUORCalibrationLibrary
