#pragma once
// Records of the TD-SCDMA fast-hopping calibration: the sequence the phone runs per NV band
// (the older chips' form and the newer chips' form with the Rx gains and the Tx target
// powers), the results the phone reports, and the instrument's set-up and plan of the same
// sequence. At every frequency point the phone first takes the Rx steps (an LNA mode and gain
// each, on the instrument's downlink power of the step) and then transmits the Tx steps (a
// PA mode with a VGA DAC, or a target power on closed-loop transceivers); the instrument
// measures two values per Tx step, the value of step k at point p at index v * p + 2k with v
// the values per point. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kTdscdmaFhcPoints = 15;
inline constexpr std::size_t kTdscdmaFhcRxSteps = 16;
inline constexpr std::size_t kTdscdmaFhcTxSteps = 5;
inline constexpr std::size_t kTdscdmaFhcTxValues = 2 * kTdscdmaFhcTxSteps;
inline constexpr std::size_t kTdscdmaFhcDownlinkPowers = 8;

// The older chips' sequence: the phone steps through the LNA modes itself.
struct TdscdmaFhcStartRequest {
    std::uint8_t pointCount;
    std::uint16_t uarfcn[kTdscdmaFhcPoints];
    std::uint8_t rxTracking;
    std::uint8_t rxStepCount;
    std::uint32_t rxLnaMode[kTdscdmaFhcRxSteps];
    std::uint8_t txRetuneCount;
    std::uint8_t txStepCount;
    std::uint32_t txPaMode[kTdscdmaFhcTxSteps];
    std::uint16_t txApcDac[kTdscdmaFhcTxSteps];
};

// The newer chips' sequence (the plain, second and third forms take the same request).
struct TdscdmaFhcStartExRequest {
    std::uint8_t pointCount;
    std::uint16_t uarfcn[kTdscdmaFhcPoints];
    std::uint8_t rxTracking;
    std::uint8_t rxStepCount;
    std::uint32_t rxLnaMode[kTdscdmaFhcRxSteps];
    std::uint8_t rxRfGain[kTdscdmaFhcRxSteps];
    std::uint8_t txRetuneCount;
    std::uint8_t txStepCount;
    std::uint32_t txPaMode[kTdscdmaFhcTxSteps];
    std::uint16_t txApcDac[kTdscdmaFhcTxSteps];
    std::int8_t txTargetDbm[kTdscdmaFhcTxSteps];
};

// What the phone reports: its counts, the received power of every Rx step (1/8 dB, index
// p * Rx steps + step) and its detector's reading of every Tx step (1/32 dB, index
// p * Tx steps + step).
struct TdscdmaFhcResult {
    std::uint8_t pointCount;
    std::uint8_t rxStepCount;
    std::uint8_t pdPerPoint;
    std::int16_t rssi[kTdscdmaFhcPoints * kTdscdmaFhcRxSteps];
    std::int16_t pd[kTdscdmaFhcPoints * kTdscdmaFhcTxSteps];
};

struct TdscdmaFhcPreSetting {
    double setting;
    std::uint8_t singleType;
};

// The instrument's plan: the points' carriers, the downlink power of each Rx step (per LNA
// mode, the steps of a mode taking its power), the Tx steps with the power to expect (upper
// and lower) and the values it measures per point; the doubles first, on their alignment.
struct TdscdmaFhcPlan {
    double frequencyMHz[kTdscdmaFhcPoints];
    double downlinkDbm[kTdscdmaFhcDownlinkPowers];
    double expectedDbm[kTdscdmaFhcTxSteps][2];
    std::uint32_t pointCount;
    std::uint32_t rxStepCount;
    std::uint32_t downlinkCount;
    std::uint32_t txStepCount;
    std::uint32_t txValuesPerPoint;
};
static_assert(sizeof(TdscdmaFhcPlan) % 8 == 4, "FHC plan, its doubles first");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
