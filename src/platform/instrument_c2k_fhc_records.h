#pragma once
// The instrument's C2K fast-hopping records: the set-up of the sweep, the instruction set of up
// to ten band plans, one band plan (its powers and channels), the result of a band plan (the
// Tx power it measured per Tx step) and the instrument's C2K specific settings (step limits,
// the multi-band switch and the durations the fast-hopping items take). Packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kC2kFhcPowerSteps = 20;
inline constexpr unsigned int kC2kFhcTxFrequencies = 20;
inline constexpr unsigned int kC2kFhcRxFrequencies = 19;
inline constexpr unsigned int kC2kFhcBandPlans = 10;
inline constexpr unsigned int kC2kFhcResultTxSteps = 401;

#pragma pack(push, 1)

struct S_VANTIX_C2K_FHC_PRESETTING_T {
    double stepDurationMs;
    double pichDb;
    double syncDb;
    double pchDb;
    double fchDb;
};
static_assert(sizeof(S_VANTIX_C2K_FHC_PRESETTING_T) == 40, "the C2K FHC pre-setting is 40 bytes");

// A frequency step: its channel, the rest the instrument library's.
struct S_VANTIX_C2K_FHC_FREQUENCY_STEP_T {
    std::uint16_t channel;
    std::uint8_t reserved[14];
};

struct S_VANTIX_C2K_FHC_BAND_PLAN_T {
    std::uint32_t bandClass;
    std::uint8_t reserved0[4];
    double timeoutS;
    double retuneMs;
    std::uint8_t reserved1[16];
    std::uint32_t powerStepCount;      // P
    std::uint32_t frequencyStepCount;  // F
    double uplinkDbm[kC2kFhcPowerSteps];
    double downlinkDbm[kC2kFhcPowerSteps];
    std::uint8_t reserved2[8];
    S_VANTIX_C2K_FHC_FREQUENCY_STEP_T tx[kC2kFhcTxFrequencies];
    S_VANTIX_C2K_FHC_FREQUENCY_STEP_T rx[kC2kFhcRxFrequencies];
    std::uint8_t reserved3[8];
};
static_assert(sizeof(S_VANTIX_C2K_FHC_BAND_PLAN_T) == 1008 &&
                  offsetof(S_VANTIX_C2K_FHC_BAND_PLAN_T, powerStepCount) == 40 &&
                  offsetof(S_VANTIX_C2K_FHC_BAND_PLAN_T, uplinkDbm) == 48 &&
                  offsetof(S_VANTIX_C2K_FHC_BAND_PLAN_T, downlinkDbm) == 208 &&
                  offsetof(S_VANTIX_C2K_FHC_BAND_PLAN_T, tx) == 376 &&
                  offsetof(S_VANTIX_C2K_FHC_BAND_PLAN_T, rx) == 696,
              "a C2K FHC band plan is 1,008 bytes");

struct S_VANTIX_C2K_FHC_PLAN_T {
    std::uint32_t bandPlanCount;
    std::uint32_t reserved;
    S_VANTIX_C2K_FHC_BAND_PLAN_T bandPlan[kC2kFhcBandPlans];
};
static_assert(sizeof(S_VANTIX_C2K_FHC_PLAN_T) == 10088, "the C2K FHC plan is 10,088 bytes");

struct S_VANTIX_C2K_FHC_RESULT_T {
    std::uint8_t reserved[16];
    double txDbm[kC2kFhcResultTxSteps];
};
static_assert(sizeof(S_VANTIX_C2K_FHC_RESULT_T) == 3224, "a C2K FHC result is 3,224 bytes");

// Words 2 to 7: the most Rx and Tx steps of a sweep, the multi-band switch, the Rx-ready time
// (us), the step and the retune duration (ms).
struct S_VANTIX_C2K_SPECIFIC_SETTINGS_T {
    std::uint32_t word[8];
};
static_assert(sizeof(S_VANTIX_C2K_SPECIFIC_SETTINGS_T) == 32,
              "the C2K specific settings are 32 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
