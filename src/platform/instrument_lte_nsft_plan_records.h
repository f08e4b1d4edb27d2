#pragma once
// The instrument's plan for the LTE Tx test run by arrangement: per part the band and its
// duplex mode, per entry the figures each step asks for and the steps (a list or a sweep); and
// what the plan's fetch returns, one result record per part and entry. The pre-settings of the
// sync downlink and of a traditional Tx step.

#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_nsft_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kLteNsftPlanParts = 10;
inline constexpr std::size_t kLteNsftPlanEntries = 13;
inline constexpr std::size_t kLteNsftPlanSteps = 8;
inline constexpr std::size_t kLteNsftPlanRecords = kLteNsftPlanParts * kLteNsftPlanEntries;

#pragma pack(push, 1)
struct LteNsftSyncPreSetting {
    uint8_t bandwidth;  // measurement bandwidth index
    uint8_t fddPresent;
    uint8_t tddPresent;
    uint8_t carrierAggregation;
};

struct LteNsftTxStepPreSetting {
    uint8_t bandwidth;
};

struct LteNsftPlanStepList {
    uint8_t powerMap[kLteNsftPlanSteps];
    uint8_t evmMap[kLteNsftPlanSteps];
    uint8_t reserved16[8];
    uint8_t aclrMap[kLteNsftPlanSteps];
    uint8_t semMap[kLteNsftPlanSteps];
    uint8_t flatnessMap[kLteNsftPlanSteps];
    uint8_t gainErrorMap[kLteNsftPlanSteps];
    uint8_t reserved56[8];
    uint8_t stepCount;
    uint8_t rbOffset[kLteNsftPlanSteps];
    uint8_t rbLength[kLteNsftPlanSteps];  // 255: every RB of the bandwidth
    uint8_t reserved81[3];
    float powerDbm[kLteNsftPlanSteps];
};

struct LteNsftPlanSweep {
    uint8_t powerMap;
    uint8_t stepCount;
    uint8_t rbOffset1;
    uint8_t rbLength1;
    uint8_t rbOffset2;
    uint8_t rbLength2;
    uint8_t rbChangeStep;
    uint8_t reserved7;
    float startDbm;
    float stepDb;
    float endDbm;
};

struct LteNsftPlanEntry {
    union {
        LteNsftPlanStepList list;
        LteNsftPlanSweep sweep;
        uint8_t raw[116];
    };
    uint16_t ulFrequency;   // 100 kHz
    uint8_t requestOption;  // 0 step list, 1 sweep
    uint8_t mcs;
};

struct LteNsftPlanPart {
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t band;
    uint8_t entryCount;
    uint8_t reserved3;
    uint16_t centreUlFrequency;
    uint8_t reserved6[2];
    LteNsftPlanEntry entries[kLteNsftPlanEntries];
};

struct LteNsftTxPlan {
    uint8_t fddStepWidthMs;
    uint8_t tddStepWidthMs;
    uint8_t switchTimesMs[5];
    uint8_t partCount;
    uint16_t fddSyncMs;
    uint16_t tddSyncMs;
    uint8_t reserved12[4];
    double dlSyncPowerDbm;
    uint8_t bandwidth;  // Tx measurement bandwidth index of part 0, entry 0
    uint8_t reserved25[3];
    LteNsftPlanPart parts[kLteNsftPlanParts];
    uint8_t reserved15708[4];
};

// One part and entry's figures per step, in the layout of a traditional step's fetch blocks.
struct LteNsftTxResultRecord {
    uint8_t stepCount;
    uint8_t padding[7];
    double powerDbm[kLteNsftPlanSteps];
    LteNsftModulation modulation[kLteNsftPlanSteps];
    LteNsftFlatness flatness[kLteNsftPlanSteps];
    LteNsftAclr aclr[kLteNsftPlanSteps];
    LteNsftSem sem[kLteNsftPlanSteps];
    uint8_t reserved2248[64];
};

// The plan's fetch: record part x 13 + entry.
struct LteNsftTxPlanResults {
    LteNsftTxResultRecord records[kLteNsftPlanRecords];
};
#pragma pack(pop)
static_assert(sizeof(LteNsftSyncPreSetting) == 4 && sizeof(LteNsftTxStepPreSetting) == 1,
              "the pre-settings are 4 and 1 bytes");
static_assert(sizeof(LteNsftPlanEntry) == 120 && offsetof(LteNsftPlanStepList, aclrMap) == 24 &&
                  offsetof(LteNsftPlanStepList, stepCount) == 64 &&
                  offsetof(LteNsftPlanStepList, rbLength) == 73 &&
                  offsetof(LteNsftPlanStepList, powerDbm) == 84 &&
                  offsetof(LteNsftPlanSweep, startDbm) == 8 &&
                  offsetof(LteNsftPlanEntry, ulFrequency) == 116,
              "an instrument Tx entry is 120 bytes");
static_assert(sizeof(LteNsftPlanPart) == 1568 && offsetof(LteNsftTxPlan, dlSyncPowerDbm) == 16 &&
                  offsetof(LteNsftTxPlan, bandwidth) == 24 &&
                  offsetof(LteNsftTxPlan, parts) == 28 && sizeof(LteNsftTxPlan) == 15712,
              "the instrument's Tx plan is 15,712 bytes");
static_assert(sizeof(LteNsftTxResultRecord) == 2312 &&
                  offsetof(LteNsftTxResultRecord, modulation) == 72 &&
                  offsetof(LteNsftTxResultRecord, flatness) == 392 &&
                  offsetof(LteNsftTxResultRecord, aclr) == 712 &&
                  offsetof(LteNsftTxResultRecord, sem) == 1160,
              "a Tx result record is 2,312 bytes");

}  // namespace QUORCalibrationLibrary
