#pragma once
// The phone's co-TMS data and what its multi-mode RF capability says about it: the crystal's
// cubic C0 + C1 (T - T0) + C2 (T - T0)^2 + C3 (T - T0)^3 (ppm) as the phone keeps it, in fixed
// point, and whether it reads the crystal's temperature in degrees. Shared by the GPS
// co-clock and the multi-RAT co-TMS items.

#include <cstdint>
#include <optional>

#include "handle_view/target_information.h"
#include "platform/quor_core_co_clock_records.h"

namespace QUORCalibrationLibrary {

// What the multi-mode RF capability says: the phone answers and accepts co-TMS data, its
// co-TMS version and T0 (degrees), and whether it reads the crystal's temperature in degrees.
struct GpsCoClockCapability {
    bool coTmsData = false;
    uint32_t coTmsVersion = 0;
    float t0 = 0.0f;
    bool degreeMode = false;
};
GpsCoClockCapability GpsCoClockCapabilityOf(const S_MMRF_UE_CAPABILITY& capability);

// The co-TMS fixed point of a float: value x 2^shift truncated toward zero; nothing when it
// does not fit an i32 (|C0| of 8 ppm and more) or is not finite.
std::optional<int32_t> CoTmsFixed(float value, int shift);
inline constexpr int kCoTmsC0Shift = 28;
inline constexpr int kCoTmsC1Shift = 30;
inline constexpr int kCoTmsC23Shift = 31;

// The name of the first coefficient ("C0" .. "C3") whose fixed point does not fit, so that a
// refusal names it; nullptr when all four fit.
const char* CoTmsUnfitCoefficient(float c0, float c1, float c2, float c3);
// The V3 request of the four coefficients; nothing when one does not fit.
std::optional<MMRfCoTmsDataV3Req> CoTmsDataV3Request(float c0, float c1, float c2, float c3);
// The multi-mode request of C0 and C1; nothing when one does not fit.
std::optional<MMRfCoTmsDataReq> CoTmsDataRequest(float c0, float c1);
// The coefficients of a V3 confirm: {C0, C1, C2, C3}.
void CoTmsCoefficientsOf(const MMRfCoTmsDataV3Cnf& confirm, float out[4]);
// The coefficients of a multi-mode confirm: {C0, C1}.
void CoTmsCoefficientsOf(const MMRfCoTmsDataCnf& confirm, float out[2]);

}  // namespace QUORCalibrationLibrary
