#pragma once
// Records of the legacy C2K fast-hopping calibration: the phone's request (timing, the PA
// settings of a band class, the Tx and Rx steps) and confirm (a power-detector report per Tx
// step, the main and diversity RSSI per Rx step), the instrument's pre-setting, plan, band
// plan and band result, and the band plan record that holds one band class's sweep with all
// of them. The sweep runs F frequencies of P power steps, frequency-major: step f x P + p.
// Packed, little-endian, unnamed bytes zero.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kC2kFhcMaxSteps = 2000;
// The instrument band plan's power steps and frequencies, its band results' readings.
inline constexpr std::size_t kC2kFhcMaxPowerSteps = 20;
inline constexpr std::size_t kC2kFhcMaxTxFrequencies = 20;
inline constexpr std::size_t kC2kFhcMaxRxFrequencies = 16;
inline constexpr std::size_t kC2kFhcResultReadings = 401;
inline constexpr std::size_t kC2kFhcPlanBands = 10;

struct C2kFhcTxStep {
    std::uint8_t retune;  // 1 on the last power step of a frequency another one follows
    std::uint8_t bandClass;
    std::uint16_t channel;
    std::uint8_t paMode;
    std::uint8_t section;
    std::uint8_t reserved[2];
    double prfDbm;
    double paGainDb;
    double couplerLossDb;
};
static_assert(sizeof(C2kFhcTxStep) == 32, "a C2K FHC Tx step is 32 bytes");

struct C2kFhcRxStep {
    std::uint8_t retune;
    std::uint8_t bandClass;
    std::uint16_t channel;
    std::uint8_t lnaMode;
    std::uint8_t reserved[3];
    double cellDbm;
};
static_assert(sizeof(C2kFhcRxStep) == 16, "a C2K FHC Rx step is 16 bytes");

struct C2kFhcRequest {
    std::uint32_t reserved0;
    std::uint16_t rxReadyUs;
    std::uint16_t stepUs;
    std::uint16_t retuneUs;
    std::uint16_t stepUsAgain;
    std::uint16_t retuneUsAgain;
    std::uint8_t vm0[16][3];  // of the first section of each PA mode, per band class
    std::uint8_t reserved1[18];
    std::uint8_t vm1[16][3];
    std::uint8_t reserved2[18];
    std::uint16_t dcdc[16][8];  // per band class and PA section
    std::uint8_t reserved3[102];
    std::uint16_t txStepCount;
    std::uint8_t reserved4[6];
    C2kFhcTxStep tx[kC2kFhcMaxSteps];
    std::uint16_t rxStepCount;
    std::uint8_t reserved5[6];
    C2kFhcRxStep rx[kC2kFhcMaxSteps];
};
static_assert(sizeof(C2kFhcRequest) == 96520 && offsetof(C2kFhcRequest, vm0) == 14 &&
                  offsetof(C2kFhcRequest, vm1) == 80 && offsetof(C2kFhcRequest, dcdc) == 146 &&
                  offsetof(C2kFhcRequest, txStepCount) == 504 &&
                  offsetof(C2kFhcRequest, tx) == 512 &&
                  offsetof(C2kFhcRequest, rxStepCount) == 64512 &&
                  offsetof(C2kFhcRequest, rx) == 64520,
              "the C2K FHC request is 96,520 bytes");

struct C2kFhcConfirm {
    std::uint8_t reserved0[8];
    std::uint16_t txStepCount;
    std::uint8_t reserved1[6];
    double pdDbm[kC2kFhcMaxSteps];
    std::uint16_t rxStepCount;
    std::uint8_t reserved2[6];
    double mainRssiDbm[kC2kFhcMaxSteps];
    double diversityRssiDbm[kC2kFhcMaxSteps];
    std::uint8_t rxMark[kC2kFhcMaxSteps];
};
static_assert(sizeof(C2kFhcConfirm) == 50024 && offsetof(C2kFhcConfirm, pdDbm) == 16 &&
                  offsetof(C2kFhcConfirm, mainRssiDbm) == 16024 &&
                  offsetof(C2kFhcConfirm, diversityRssiDbm) == 32024 &&
                  offsetof(C2kFhcConfirm, rxMark) == 48024,
              "the C2K FHC confirm is 50,024 bytes");

struct C2kFhcBandPlan {
    std::uint32_t bandClass;
    std::uint32_t pathMask;
    std::uint16_t frequencySteps;  // F
    std::uint16_t powerSteps;      // P
    std::uint8_t reserved[4];
    C2kFhcRequest request;
    C2kFhcConfirm confirm;
    S_VANTIX_C2K_FHC_BAND_PLAN_T instrumentPlan;
    S_VANTIX_C2K_FHC_RESULT_T result;
};
static_assert(sizeof(C2kFhcBandPlan) == 150792 && offsetof(C2kFhcBandPlan, request) == 16 &&
                  offsetof(C2kFhcBandPlan, confirm) == 96536 &&
                  offsetof(C2kFhcBandPlan, instrumentPlan) == 146560 &&
                  offsetof(C2kFhcBandPlan, result) == 147568,
              "the C2K FHC band plan is 150,792 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
