#pragma once
// The instrument's LTE Tx and Rx list plan: its presetting for a measured bandwidth, the plan of
// up to eight band entries of up to eight frequency entries (the figures each Tx step asks for,
// the Tx steps, the Rx steps' downlink powers), and its fetch: one result block per band,
// frequency and Tx route entry.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_nsft_plan_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kLteNsftListBands = 8;
inline constexpr std::size_t kLteNsftListFrequencies = 8;
inline constexpr std::size_t kLteNsftListRoutes = 8;
inline constexpr std::size_t kLteNsftListRxSteps = 5;
inline constexpr uint16_t kLteNsftListStepRouteCounts = 0xFFFF;
inline constexpr std::size_t kLteNsftListBlocks =
    kLteNsftListBands * kLteNsftListFrequencies * kLteNsftListRoutes;

#pragma pack(push, 1)
struct LteNsftTrxPreSetting {
    uint8_t one;
    uint8_t zero;
    uint8_t bandwidth;  // measured Tx bandwidth code
    uint8_t hasFdd;
    uint8_t hasTdd;
};

// The sweep form of a frequency entry's Tx part: step count, the six check flags (power, EVM,
// ACLR, SEM, flatness, gain error), start, step and stop power.
struct LteNsftListTxSweep {
    uint8_t stepCount;
    uint8_t checks[6];
    uint8_t reserved7;
    float startDbm;
    float stepDb;
    float stopDbm;
};

struct LteNsftListFrequency {
    union {
        // The list form; its bytes 56-63 are the phase-error map.
        LteNsftPlanStepList list;
        LteNsftListTxSweep sweep;
        uint8_t raw[116];
    };
    uint16_t ulFrequency;  // 100 kHz
    uint16_t dlFrequency;  // 100 kHz
    uint8_t sweepFlag;
    uint8_t mcsMode;
    uint8_t reserved122[2];
    uint8_t rxStepCount;
    uint8_t reserved125[5];
    uint8_t rxStepWidthMs[kLteNsftListRxSteps];
    uint8_t reserved135;
    float rxPowerDbm[kLteNsftListRxSteps];
    // The step's own route counts, in a plan whose band entries say 0xFFFF for theirs (the
    // multi-port V7 form); 0 otherwise.
    uint16_t txRouteCount;
    uint16_t rxRouteCount;
};

struct LteNsftListBand {
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t band;
    uint8_t frequencyCount;
    uint8_t reserved3[3];
    // The band's route counts; kLteNsftListStepRouteCounts in both when each frequency entry
    // carries its own.
    uint16_t txRouteCount;
    uint16_t rxRouteCount;
    uint8_t reserved10[2];
    LteNsftListFrequency frequencies[kLteNsftListFrequencies];
};

struct LteNsftPlanInstRecord {
    uint8_t fddStepWidthMs;
    uint8_t tddStepWidthMs;
    uint8_t fddToTddSwitchMs;
    uint8_t fddRouteGapMs;
    uint8_t tddRouteGapMs;
    uint8_t fddFrequencySwitchMs;
    uint8_t tddFrequencySwitchMs;
    uint8_t fddBandSwitchMs;
    uint8_t tddBandSwitchMs;
    uint8_t bandCount;
    uint16_t fddSyncMs;
    uint16_t tddSyncMs;
    uint8_t reserved14[2];
    double dlSyncPowerDbm;
    uint8_t bandwidth;  // Tx bandwidth code of the first frequency entry
    uint8_t diversity;  // 1: the plan measures the diversity path on its own port
    uint8_t reserved26;
    uint8_t ratCapability;  // 1: the phone's OTFC capability (V7), which lengthens its Tx steps
    LteNsftListBand bands[kLteNsftListBands];
    uint8_t reserved10364[4];
};

// A block of the plan's fetch has the layout of the Tx plan's result record.
using LteNsftTxResultBlock = LteNsftTxResultRecord;

// Block [band][frequency][Tx route entry].
struct LteNsftPlanTxResults {
    LteNsftTxResultBlock blocks[kLteNsftListBlocks];
};
#pragma pack(pop)
static_assert(sizeof(LteNsftTrxPreSetting) == 5, "the list presetting is 5 bytes");
static_assert(sizeof(LteNsftListFrequency) == 160 &&
                  offsetof(LteNsftListFrequency, ulFrequency) == 116 &&
                  offsetof(LteNsftListFrequency, sweepFlag) == 120 &&
                  offsetof(LteNsftListFrequency, mcsMode) == 121 &&
                  offsetof(LteNsftListFrequency, rxStepCount) == 124 &&
                  offsetof(LteNsftListFrequency, rxStepWidthMs) == 130 &&
                  offsetof(LteNsftListFrequency, rxPowerDbm) == 136 &&
                  offsetof(LteNsftListFrequency, txRouteCount) == 156 &&
                  offsetof(LteNsftListFrequency, rxRouteCount) == 158 &&
                  offsetof(LteNsftListTxSweep, startDbm) == 8,
              "a frequency entry of the instrument's plan is 160 bytes");
static_assert(sizeof(LteNsftListBand) == 1292 && offsetof(LteNsftListBand, txRouteCount) == 6 &&
                  offsetof(LteNsftListBand, frequencies) == 12 &&
                  offsetof(LteNsftPlanInstRecord, bandCount) == 9 &&
                  offsetof(LteNsftPlanInstRecord, fddSyncMs) == 10 &&
                  offsetof(LteNsftPlanInstRecord, dlSyncPowerDbm) == 16 &&
                  offsetof(LteNsftPlanInstRecord, bandwidth) == 24 &&
                  offsetof(LteNsftPlanInstRecord, diversity) == 25 &&
                  offsetof(LteNsftPlanInstRecord, bands) == 28 &&
                  sizeof(LteNsftPlanInstRecord) == 10368,
              "the instrument's plan is 10,368 bytes");
static_assert(sizeof(LteNsftPlanTxResults) == 1183744, "the plan's Tx results are 512 blocks");

}  // namespace QUORCalibrationLibrary
