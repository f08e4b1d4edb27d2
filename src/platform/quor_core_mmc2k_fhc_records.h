#pragma once
// Records of the multi-mode C2K fast-hopping calibration: the phone's request (durations, up
// to 1,000 Tx and 1,000 Rx steps) and confirm (the power detector per Tx step, the main and
// diversity RSSI per Rx step), and the band plan that holds them beside the instrument's band
// plan and result. Packed, little-endian; unwritten bytes zero.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kMmC2kFhcSteps = 1000;
// Step markers: inside a frequency, on the last power step of a frequency, on the sweep's
// last step.
inline constexpr std::uint8_t kMmC2kFhcInside = 0;
inline constexpr std::uint8_t kMmC2kFhcFrequencyEnd = 1;
inline constexpr std::uint8_t kMmC2kFhcSweepEnd = 2;

#pragma pack(push, 1)

struct MmC2kFhcTxStep {
    std::uint8_t rfMode;
    std::uint8_t marker;
    std::uint8_t bandClass;
    std::uint8_t zero0;
    std::uint16_t channel;
    std::uint8_t zero1[2];
    double powerDbm;
};
static_assert(sizeof(MmC2kFhcTxStep) == 16, "a multi-mode C2K FHC Tx step is 16 bytes");

struct MmC2kFhcRxStep {
    std::uint8_t marker;
    std::uint8_t bandClass;
    std::uint16_t channel;
    std::uint8_t pathMask;  // 1 main, 2 diversity, 4 second
    std::uint8_t powerMode;
    std::uint8_t lnaMode;
    std::uint8_t reserved;
};
static_assert(sizeof(MmC2kFhcRxStep) == 8, "a multi-mode C2K FHC Rx step is 8 bytes");

struct MmC2kFhcRequest {
    std::uint16_t rxReadyUs;
    std::uint16_t stepUs;
    std::uint16_t retuneUs;
    std::uint16_t retuneUs2;
    std::uint16_t stepUs2;
    std::uint16_t retuneUs3;
    std::uint16_t txStepCount;
    std::uint8_t reserved0[2];
    MmC2kFhcTxStep tx[kMmC2kFhcSteps];
    std::uint16_t rxStepCount;
    MmC2kFhcRxStep rx[kMmC2kFhcSteps];
    std::uint8_t reserved1[6];
};
static_assert(sizeof(MmC2kFhcRequest) == 24024 && offsetof(MmC2kFhcRequest, tx) == 16 &&
                  offsetof(MmC2kFhcRequest, rxStepCount) == 16016 &&
                  offsetof(MmC2kFhcRequest, rx) == 16018,
              "the multi-mode C2K FHC request is 24,024 bytes");

struct MmC2kFhcConfirm {
    std::uint16_t txStepCount;
    std::uint16_t rxStepCount;
    std::uint8_t reserved[4];
    double pdDbm[kMmC2kFhcSteps];
    double mainRssiDbm[kMmC2kFhcSteps];
    double diversityRssiDbm[kMmC2kFhcSteps];
};
static_assert(sizeof(MmC2kFhcConfirm) == 24008 && offsetof(MmC2kFhcConfirm, pdDbm) == 8 &&
                  offsetof(MmC2kFhcConfirm, mainRssiDbm) == 8008 &&
                  offsetof(MmC2kFhcConfirm, diversityRssiDbm) == 16008,
              "the multi-mode C2K FHC confirm is 24,008 bytes");

struct MmC2kFhcBandPlan {
    std::uint32_t bandClass;
    std::uint32_t rfMode;  // 0 1xRTT, 1 EVDO
    std::uint32_t path;    // 0 main, 1 diversity, 2 second
    std::uint8_t txEvaluated;
    std::uint8_t rxEvaluated;
    std::uint16_t frequencySteps;  // F
    std::uint16_t powerSteps;      // P
    std::uint8_t reserved[6];
    MmC2kFhcRequest request;
    MmC2kFhcConfirm confirm;
    S_VANTIX_C2K_FHC_BAND_PLAN_T instrumentPlan;
    S_VANTIX_C2K_FHC_RESULT_T instrumentResult;
};
static_assert(sizeof(MmC2kFhcBandPlan) == 52288 && offsetof(MmC2kFhcBandPlan, request) == 24 &&
                  offsetof(MmC2kFhcBandPlan, confirm) == 24048 &&
                  offsetof(MmC2kFhcBandPlan, instrumentPlan) == 48056 &&
                  offsetof(MmC2kFhcBandPlan, instrumentResult) == 49064,
              "the multi-mode C2K FHC band plan is 52,288 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
