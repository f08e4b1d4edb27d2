#pragma once
// The instrument's side of an LTE fast-hopping round: its settings (the steps one instruction
// may hold and its switch times), the pre-setting of the sweep, and the round's plan and
// result with one block per slot of the phone's request (quor_core_lte_fhc_records.h): the Tx
// entries whose points it measures and the Rx entries whose cells it sends, then the power it
// measured of every Tx point (dBm).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_fhc_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct LteFhcInstrumentTxEntry {
    uint16_t ulFrequency;
    int16_t toneOffset;
    uint8_t reserved[4];
    double expectedPowerDbm[kLteFhcStepsPerEntry];
    uint8_t pointCount;
    uint8_t reserved2[7];
};
static_assert(sizeof(LteFhcInstrumentTxEntry) == 232, "an instrument Tx entry is 232 bytes");

// The instrument's cell power of each Rx step, dBm.
struct LteFhcInstrumentRxEntry {
    uint16_t dlFrequency;
    uint16_t frequencyOffset;
    uint8_t reserved[4];
    double cellPowerDbm[kLteFhcStepsPerEntry];
    uint8_t stepCount;
    uint8_t reserved2[7];
};
static_assert(sizeof(LteFhcInstrumentRxEntry) == 232 &&
                  offsetof(LteFhcInstrumentRxEntry, stepCount) == 224,
              "an instrument Rx entry is 232 bytes");

// A slot's block of the instrument plan.
struct LteFhcInstrumentBlock {
    uint32_t bandIndex;
    uint8_t duplexMode;
    uint8_t reserved[3];
    uint32_t txCount;
    uint32_t rxCount;
    LteFhcInstrumentTxEntry tx[kLteFhcFrequencyEntries];
    LteFhcInstrumentRxEntry rx[kLteFhcFrequencyEntries];
};
static_assert(sizeof(LteFhcInstrumentBlock) == 10224, "an instrument FHC block is 10,224 bytes");

// A slot's block of the instrument result: the measured power of point k of Tx entry i.
struct LteFhcInstrumentResultBlock {
    uint32_t header[2];
    uint32_t txCount;
    uint8_t reserved[4];
    double measuredTxPowerDbm[kLteFhcFrequencyEntries][28];
};
static_assert(sizeof(LteFhcInstrumentResultBlock) == 4944,
              "an instrument FHC result block is 4,944 bytes");

struct LteFhcInstrumentPlan {
    uint8_t fddTxToRxSwitchTime;
    uint8_t tddTxToRxSwitchTime;
    uint8_t frequencySwitchTime;
    uint8_t bandSwitchTime;
    uint8_t txStepWidth;
    uint8_t tddTxToRxSwitchTime2;
    uint8_t fddTxToRxSwitchTime2;
    uint8_t bandCount;
    LteFhcInstrumentBlock block[kLteFhcRoundSlots];
};
static_assert(sizeof(LteFhcInstrumentPlan) == 102248, "the instrument FHC plan is 102,248 bytes");

struct LteFhcInstrumentResult {
    LteFhcInstrumentResultBlock block[kLteFhcRoundSlots];
};
static_assert(sizeof(LteFhcInstrumentResult) == 49440, "the instrument FHC result is 49,440 bytes");

// What the instrument accepts in one instruction and the switch times it needs.
struct LteFhcSpecificSettings {
    uint32_t maxRxSteps;
    uint32_t maxTxSteps;
    uint8_t bandCombine;
    uint8_t fddToTddSwitchTime;
    uint8_t tddToFddSwitchTime;
    uint8_t fddTxToRxSwitchTime;
    uint8_t tddTxToRxSwitchTime;
    uint8_t frequencySwitchTime;
    uint8_t bandSwitchTime;
    uint8_t txStepWidth;
    uint8_t reserved[8];
    uint8_t nccaSeparate;
    uint8_t separateRxd;
    uint8_t reserved2[11];
    // The LTE non-signalling list: step widths by bandwidth (1.4 MHz, 3 and 5 MHz, 10, 15,
    // 20 MHz), the switch and downlink sync times (ms), list support and mixed MCS in a band.
    uint8_t nsftFddStepWidthMs[5];
    uint8_t nsftTddStepWidthMs[5];
    uint8_t nsftFddToTddSwitchMs;
    uint8_t nsftFddFrequencySwitchMs;
    uint8_t nsftTddFrequencySwitchMs;
    uint8_t nsftFddBandSwitchMs;
    uint8_t nsftTddBandSwitchMs;
    uint16_t nsftFddDownlinkSyncMs;
    uint16_t nsftTddDownlinkSyncMs;
    uint8_t nsftListMode;
    uint8_t nsftMixedMcs;
    // Not 0: the instrument measures the phone's own sweep of CAP IDs (the FHC AFC).
    uint8_t afcFhc;
    uint8_t reserved3;
};
static_assert(sizeof(LteFhcSpecificSettings) == 60 &&
                  offsetof(LteFhcSpecificSettings, nccaSeparate) == 24 &&
                  offsetof(LteFhcSpecificSettings, nsftFddStepWidthMs) == 37 &&
                  offsetof(LteFhcSpecificSettings, nsftFddToTddSwitchMs) == 47 &&
                  offsetof(LteFhcSpecificSettings, nsftFddDownlinkSyncMs) == 52 &&
                  offsetof(LteFhcSpecificSettings, nsftListMode) == 56 &&
                  offsetof(LteFhcSpecificSettings, afcFhc) == 58,
              "the instrument's LTE specific settings are 60 bytes");

struct LteFhcPreSetting {
    uint8_t reserved;
};
static_assert(sizeof(LteFhcPreSetting) == 1, "the LTE FHC pre-setting is one byte");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
