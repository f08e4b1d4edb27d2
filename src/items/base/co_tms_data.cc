#include "items/base/co_tms_data.h"

#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {

namespace {

// Item words of the multi-mode RF capability.
constexpr size_t kItemCoTmsSetGet = 24;     // bit 0: co-TMS data
constexpr size_t kItemCoTmsCal = 25;        // bits 2-9 version, bits 10-25 T0 x 1024
constexpr size_t kItemTmsDegreeQuery = 58;  // bit 0 valid, bit 1 degrees readable

}  // namespace

GpsCoClockCapability GpsCoClockCapabilityOf(const S_MMRF_UE_CAPABILITY& capability) {
    GpsCoClockCapability out;
    out.coTmsData = (capability.items[kItemCoTmsSetGet] & 1u) != 0;
    const uint32_t word = capability.items[kItemCoTmsCal];
    out.coTmsVersion = (word >> 2) & 0xFFu;
    out.t0 = static_cast<float>((word >> 10) & 0xFFFFu) / 1024.0f;
    out.degreeMode = (capability.items[kItemTmsDegreeQuery] & 0x3u) == 0x3u;
    return out;
}

std::optional<int32_t> CoTmsFixed(float value, int shift) {
    const double scaled = std::trunc(static_cast<double>(value) * std::ldexp(1.0, shift));
    if (!std::isfinite(scaled) || scaled > std::numeric_limits<int32_t>::max() ||
        scaled < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(scaled);
}

const char* CoTmsUnfitCoefficient(float c0, float c1, float c2, float c3) {
    if (!CoTmsFixed(c0, kCoTmsC0Shift)) {
        return "C0";
    }
    if (!CoTmsFixed(c1, kCoTmsC1Shift)) {
        return "C1";
    }
    if (!CoTmsFixed(c2, kCoTmsC23Shift)) {
        return "C2";
    }
    if (!CoTmsFixed(c3, kCoTmsC23Shift)) {
        return "C3";
    }
    return nullptr;
}

std::optional<MMRfCoTmsDataV3Req> CoTmsDataV3Request(float c0, float c1, float c2, float c3) {
    const auto f0 = CoTmsFixed(c0, kCoTmsC0Shift);
    const auto f1 = CoTmsFixed(c1, kCoTmsC1Shift);
    const auto f2 = CoTmsFixed(c2, kCoTmsC23Shift);
    const auto f3 = CoTmsFixed(c3, kCoTmsC23Shift);
    if (!f0 || !f1 || !f2 || !f3) {
        return std::nullopt;
    }
    return MMRfCoTmsDataV3Req{c0, c1, c2, c3, *f0, *f1, *f2, *f3};
}

std::optional<MMRfCoTmsDataReq> CoTmsDataRequest(float c0, float c1) {
    const auto f0 = CoTmsFixed(c0, kCoTmsC0Shift);
    const auto f1 = CoTmsFixed(c1, kCoTmsC1Shift);
    if (!f0 || !f1) {
        return std::nullopt;
    }
    return MMRfCoTmsDataReq{c0, c1, *f0, *f1};
}

void CoTmsCoefficientsOf(const MMRfCoTmsDataV3Cnf& confirm, float out[4]) {
    out[0] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c0Fixed), -kCoTmsC0Shift));
    out[1] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c1Fixed), -kCoTmsC1Shift));
    out[2] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c2Fixed), -kCoTmsC23Shift));
    out[3] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c3Fixed), -kCoTmsC23Shift));
}

void CoTmsCoefficientsOf(const MMRfCoTmsDataCnf& confirm, float out[2]) {
    out[0] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c0Fixed), -kCoTmsC0Shift));
    out[1] = static_cast<float>(std::ldexp(static_cast<double>(confirm.c1Fixed), -kCoTmsC1Shift));
}

}  // namespace QUORCalibrationLibrary
