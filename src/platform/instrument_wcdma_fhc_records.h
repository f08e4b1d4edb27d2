#pragma once
// Records of the instrument's WCDMA fast-hopping sweep: its presetting, the plan of one band
// (the Tx steps it measures and the Rx steps it generates, in the order the phone hops) and
// the powers it measured.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kWcdmaFhcTesterSteps = 20;
inline constexpr std::size_t kWcdmaFhcTesterMeasurements = 401;

#pragma pack(push, 1)

// The step duration in ms, then the downlink channel powers (dBm): CPICH, PICH, PCCPCH, DPCH.
struct WcdmaFhcTesterPresetting {
    double stepDurationMs;
    double cpichDbm;
    double pichDbm;
    double pccpchDbm;
    double dpchDbm;
};
static_assert(sizeof(WcdmaFhcTesterPresetting) == 40, "FHC presetting");

struct WcdmaFhcTesterFrequency {
    double frequencyMHz;
    uint16_t uarfcn;
    uint8_t reserved[6];
};
static_assert(sizeof(WcdmaFhcTesterFrequency) == 16, "FHC tester frequency");

struct WcdmaFhcTesterPlan {
    uint32_t bandIndex;
    uint32_t reserved;
    double timeoutS;
    uint32_t reserved2[4];
    uint32_t powerSteps;
    uint32_t frequencySteps;
    double txExpectedDbm[kWcdmaFhcTesterSteps];
    double rxDownlinkDbm[kWcdmaFhcTesterSteps];
    WcdmaFhcTesterFrequency tx[kWcdmaFhcTesterSteps];
    WcdmaFhcTesterFrequency rx[kWcdmaFhcTesterSteps];
    uint16_t txPeakPower;
    uint8_t reserved3[6];
    double txTriggerInterval;
    double txTriggerOffset;
};
static_assert(sizeof(WcdmaFhcTesterPlan) == 1024, "FHC tester plan");
static_assert(offsetof(WcdmaFhcTesterPlan, powerSteps) == 32, "power steps at 32");
static_assert(offsetof(WcdmaFhcTesterPlan, rxDownlinkDbm) == 200, "downlink powers at 200");
static_assert(offsetof(WcdmaFhcTesterPlan, tx) == 360, "Tx steps at 360");
static_assert(offsetof(WcdmaFhcTesterPlan, txPeakPower) == 1000, "peak power at 1000");

// Measurement k = f * power steps + s of frequency step f and power step s, dBm.
struct WcdmaFhcTesterResult {
    uint8_t reserved[16];
    double txDbm[kWcdmaFhcTesterMeasurements];
};
static_assert(sizeof(WcdmaFhcTesterResult) == 3224, "FHC tester result");

// The combined sweep of several bands: the plans and the results of up to eight, in order.
inline constexpr std::size_t kWcdmaFhcCombinedBands = 8;
struct WcdmaFhcCombinedTesterPlan {
    uint32_t count;
    uint32_t reserved;
    WcdmaFhcTesterPlan plans[kWcdmaFhcCombinedBands];
};
static_assert(sizeof(WcdmaFhcCombinedTesterPlan) == 8200, "combined tester plan");
struct WcdmaFhcCombinedTesterResult {
    uint16_t count;
    uint8_t reserved[6];
    WcdmaFhcTesterResult results[kWcdmaFhcCombinedBands];
};
static_assert(sizeof(WcdmaFhcCombinedTesterResult) == 25800, "combined tester result");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
