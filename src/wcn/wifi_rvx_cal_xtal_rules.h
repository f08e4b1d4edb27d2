#pragma once
// The rules of the RVX WiFi crystal trims, apart from the phone: the tolerance test, the two
// ways the Tx trim moves a compensation, the capacitor word range, the tolerance the phone's
// XO calibration takes, the Rx antenna choice and the bounded reading of the firmware's
// result words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace wifi_rvx_xtal {

// An error passes when its size is at most the tolerance's (a negative tolerance counts as its
// size; equality passes).
bool WithinTolerance(double errorPpm, double tolerancePpm);

// The tolerance in 0.01 ppm, truncated toward zero (0.257 ppm is 25).
int32_t ToleranceHundredths(double tolerancePpm);

// A capacitor word (frequency part plus signed compensation) must lie in 0 to 127.
bool WordInRange(uint32_t frequencyPart, int32_t compensation);

// The C1 bisection: a negative error moves the right bound to the compensation, any other the
// left one; the next compensation is the middle, truncated toward zero. It searches -64..64
// within the words the phone can take: a frequency part f narrows the bounds to -f..127 - f,
// so a crystal far off on a phone whose part lies near an end is still trimmed instead of
// guessed past word 0 or 127.
struct Bisection {
    int32_t left = -64;
    int32_t right = 64;
    int32_t Next(int32_t compensation, double errorPpm);
};
Bisection BisectionFor(uint32_t frequencyPart);

// The C2 step: up by `delta` for an error of 0 or more, down for a negative one.
int32_t StepC2(int32_t compensation, int32_t delta, double errorPpm);

// The antenna of an Rx case: ANT 0 and 1 their chains, 2 both (swapped when the chip swaps),
// anything else the fourth antenna set on path 1.
struct RxAntenna {
    uint32_t antMimo = 0;
    uint32_t path = 0;
    uint32_t nssSwap = 0;
};
RxAntenna RxAntennaOf(int32_t ant, uint32_t antSwap);

// The firmware's result words as text: up to the first NUL, never beyond the 400 bytes of the
// words.
std::string ResultText(const WifiPLCalibrationCnf& confirm);

// The result words a file takes: the count the firmware answered, nothing when it exceeds the
// 100 words the record holds.
std::optional<size_t> ResultWordCount(const WifiPLCalibrationCnf& confirm);

}  // namespace wifi_rvx_xtal
}  // namespace QUORCalibrationLibrary
