#pragma once
// The arithmetic of the GPS co-clock item, apart from its sequence: what the phone's
// capabilities say about its co-TMS data and temperature reading, the co-TMS data in fixed
// point, the modem connection request and the unit conversions of a measured point.

#include <cstdint>
#include <optional>

#include "handle/target_information.h"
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

// The V3 request of the four coefficients; nothing when one does not fit.
std::optional<MMRfCoTmsDataV3Req> CoTmsDataV3Request(float c0, float c1, float c2, float c3);
// The coefficients of a V3 confirm: {C0, C1, C2, C3}.
void CoTmsCoefficientsOf(const MMRfCoTmsDataV3Cnf& confirm, float out[4]);

// The modem connection request for the media (0 UART, else USB), port and the two values the
// connection-info query answered.
ModemConnectReq ModemConnectRequest(uint32_t media, uint32_t port, uint32_t first, uint32_t second);

// The thermistor's AUXADC value as a voltage ratio: value / 65536.
float ConvertAuxAdcToRatio(uint16_t value);
// Hz over the carrier in MHz; nothing for a carrier that is not positive.
std::optional<float> ConvertHzToPpm(double hz, double carrierMHz);

}  // namespace QUORCalibrationLibrary
