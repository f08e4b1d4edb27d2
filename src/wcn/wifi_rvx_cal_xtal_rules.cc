#include "wcn/wifi_rvx_cal_xtal_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace wifi_rvx_xtal {

namespace {
constexpr int64_t kMaxWord = 127;
constexpr size_t kResultWords = 100;
}  // namespace

bool WithinTolerance(double errorPpm, double tolerancePpm) {
    return std::fabs(errorPpm) <= std::fabs(tolerancePpm);
}

int32_t ToleranceHundredths(double tolerancePpm) {
    return static_cast<int32_t>(tolerancePpm * 100.0);
}

bool WordInRange(uint32_t frequencyPart, int32_t compensation) {
    const int64_t word = static_cast<int64_t>(frequencyPart) + compensation;
    return word >= 0 && word <= kMaxWord;
}

int32_t Bisection::Next(int32_t compensation, double errorPpm) {
    if (errorPpm < 0.0)
        right = compensation;
    else
        left = compensation;
    return (left + right) / 2;
}

Bisection BisectionFor(uint32_t frequencyPart) {
    Bisection bisection;
    const int64_t part = static_cast<int64_t>(frequencyPart);
    bisection.left = static_cast<int32_t>(std::max<int64_t>(bisection.left, -part));
    bisection.right = static_cast<int32_t>(std::min<int64_t>(bisection.right, kMaxWord - part));
    return bisection;
}

int32_t StepC2(int32_t compensation, int32_t delta, double errorPpm) {
    return errorPpm >= 0.0 ? compensation + delta : compensation - delta;
}

RxAntenna RxAntennaOf(int32_t ant, uint32_t antSwap) {
    switch (ant) {
        case 0:
            return {0, 0, 0};
        case 1:
            return {1, 1, 1};
        case 2:
            return {2, 0, antSwap == 1 ? 1u : 0u};
        default:
            return {4, 1, 1};
    }
}

std::string ResultText(const WifiPLCalibrationCnf& confirm) {
    const char* bytes = reinterpret_cast<const char*>(confirm.outputParam);
    const size_t size = sizeof confirm.outputParam;
    const void* end = std::memchr(bytes, '\0', size);
    return std::string(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
}

std::optional<size_t> ResultWordCount(const WifiPLCalibrationCnf& confirm) {
    if (confirm.outputParamCount > kResultWords)
        return std::nullopt;
    return confirm.outputParamCount;
}

}  // namespace wifi_rvx_xtal
}  // namespace QUORCalibrationLibrary
