#pragma once
// The LTE Tx and Rx test run by plan on the phone: up to eight band slots, each up to eight
// frequency entries (Tx route entries, Rx routes, Rx steps, the uplink and downlink, the Tx
// bandwidth, MCS mode and either a list of up to eight Tx steps or a sweep's start and step),
// run in one command; and the phone's confirm: its L1 status, per band, frequency entry and Rx
// route the Rx steps' reports, and the entry that failed.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_lte_nsft_arrangement_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kLteNsftTrxBandSlots = 8;
inline constexpr std::size_t kLteNsftTrxFrequencies = 8;
inline constexpr std::size_t kLteNsftTrxRoutes = 8;
inline constexpr std::size_t kLteNsftTrxTxSteps = 8;
inline constexpr std::size_t kLteNsftTrxRxSteps = 5;
inline constexpr uint8_t kLteNsftTrxNoSlot = 255;

#pragma pack(push, 1)
struct LteNsftTrxTxRoute {
    uint16_t route;
    uint16_t path;
};

struct LteNsftTrxTxList {
    uint8_t stepCount;
    uint8_t reserved73;
    int16_t powerQ8[kLteNsftTrxTxSteps];  // 1/256 dBm
    uint8_t rbOffset[kLteNsftTrxTxSteps];
    uint8_t rbLength[kLteNsftTrxTxSteps];
};

struct LteNsftTrxTxSweep {
    int16_t startQ8;
    int16_t stepQ8;
    uint8_t checks[6];
};

struct LteNsftTrxFrequency {
    uint16_t txRouteCount;
    LteNsftTrxTxRoute txRoutes[kLteNsftTrxRoutes];
    uint16_t rxRouteCount;
    uint16_t rxRoutes[kLteNsftTrxRoutes];
    uint16_t rxStepCount;
    uint16_t rxStepWidthMs[kLteNsftTrxRxSteps];
    uint16_t ulFrequency;  // 100 kHz
    uint16_t dlFrequency;  // 100 kHz
    uint8_t bandwidth;     // 0-5: 1.4 to 20 MHz
    uint8_t mcsMode;
    uint8_t sweep;
    uint8_t reserved71;
    union {
        LteNsftTrxTxList list;
        LteNsftTrxTxSweep sweepSteps;
        // The sweep as the multi-port V7 test tells it: the phone runs the count itself, on the
        // first allocation up to the change step and on the second from there.
        LteNsftSweep sweepCount;
        uint8_t raw[34];
    };
};

struct LteNsftTrxBandSlot {
    uint16_t band;
    uint16_t centreUlFrequency;
    uint8_t frequencyCount;
    uint8_t reserved5;
    LteNsftTrxFrequency frequencies[kLteNsftTrxFrequencies];
};

struct LteNsftPlanDutRequest {
    uint8_t one;
    uint8_t mode;
    uint8_t firstFddSlot;  // 255: none
    uint8_t lastFddSlot;
    uint8_t firstTddSlot;
    uint8_t lastTddSlot;
    uint8_t fddToTddSwitchMs;
    uint8_t fddFrequencySwitchMs;
    uint8_t tddFrequencySwitchMs;
    uint8_t fddBandSwitchMs;
    uint8_t tddBandSwitchMs;
    uint8_t reserved11;
    uint16_t fddSyncMs;
    uint16_t tddSyncMs;
    uint8_t fddStepWidthMs;
    uint8_t tddStepWidthMs;
    uint16_t reservedWord;
    uint16_t value20;  // 4096
    uint8_t zero22;
    uint8_t disableCloseLoop;
    uint8_t bandSlotCount;
    uint8_t reserved25;
    LteNsftTrxBandSlot slots[kLteNsftTrxBandSlots];
};

struct LteNsftRxStepResult {
    int16_t rssi[2];  // main, diversity; 1/128 dBm per resource block
    int16_t rsrp[2];  // 1/128 dBm
    int16_t rsrq[2];  // 1/128 dB
    uint16_t crcOk;
    uint16_t crcNg;
};

struct LteNsftTrxRouteBlock {
    uint8_t route;
    uint8_t stepCount;
    LteNsftRxStepResult steps[kLteNsftTrxRxSteps];
};

struct LteNsftTrxFrequencyBlock {
    uint8_t reserved0;
    uint8_t rxRouteCount;
    LteNsftTrxRouteBlock routes[kLteNsftTrxRoutes];
};

struct LteNsftTrxBandBlock {
    uint8_t band;
    uint8_t reserved1;
    LteNsftTrxFrequencyBlock frequencies[kLteNsftTrxFrequencies];
};

struct LteNsftPlanConfirm {
    uint32_t status;  // L1 control status, 0 success
    uint8_t reserved4[2];
    LteNsftTrxBandBlock bands[kLteNsftTrxBandSlots];
    uint16_t failedBand;
    uint16_t failedDlFrequency;
    uint16_t failedUlFrequency;
    uint8_t reserved42140[8];
};
#pragma pack(pop)
static_assert(sizeof(LteNsftTrxFrequency) == 106 &&
                  offsetof(LteNsftTrxFrequency, rxRouteCount) == 34 &&
                  offsetof(LteNsftTrxFrequency, rxStepCount) == 52 &&
                  offsetof(LteNsftTrxFrequency, ulFrequency) == 64 &&
                  offsetof(LteNsftTrxFrequency, bandwidth) == 68 &&
                  offsetof(LteNsftTrxFrequency, sweep) == 70 &&
                  offsetof(LteNsftTrxFrequency, list) == 72 &&
                  offsetof(LteNsftTrxTxList, powerQ8) == 2 &&
                  offsetof(LteNsftTrxTxList, rbOffset) == 18 &&
                  offsetof(LteNsftTrxTxList, rbLength) == 26,
              "a frequency entry of the phone's plan is 106 bytes");
static_assert(sizeof(LteNsftTrxBandSlot) == 854 &&
                  offsetof(LteNsftTrxBandSlot, frequencyCount) == 4 &&
                  offsetof(LteNsftTrxBandSlot, frequencies) == 6 &&
                  offsetof(LteNsftPlanDutRequest, fddSyncMs) == 12 &&
                  offsetof(LteNsftPlanDutRequest, fddStepWidthMs) == 16 &&
                  offsetof(LteNsftPlanDutRequest, value20) == 20 &&
                  offsetof(LteNsftPlanDutRequest, disableCloseLoop) == 23 &&
                  offsetof(LteNsftPlanDutRequest, bandSlotCount) == 24 &&
                  offsetof(LteNsftPlanDutRequest, slots) == 26 &&
                  sizeof(LteNsftPlanDutRequest) == 6858,
              "the phone's plan is 6,858 bytes");
static_assert(sizeof(LteNsftRxStepResult) == 16 && sizeof(LteNsftTrxRouteBlock) == 82 &&
                  sizeof(LteNsftTrxFrequencyBlock) == 658 && sizeof(LteNsftTrxBandBlock) == 5266 &&
                  offsetof(LteNsftPlanConfirm, bands) == 6 &&
                  offsetof(LteNsftPlanConfirm, failedBand) == 42134 &&
                  offsetof(LteNsftPlanConfirm, failedUlFrequency) == 42138 &&
                  sizeof(LteNsftPlanConfirm) == 42148,
              "the phone's plan confirm is 42,148 bytes");

// Generation 3 of the phone's plan: the same band slots behind a shorter header (the sync times
// ahead of the switch times, a reserved byte that later generations fill, no 4096 word).
#pragma pack(push, 1)
struct LteNsftPlanDutRequestV3 {
    uint8_t one;
    uint8_t mode;
    uint8_t firstFddSlot;  // 255: none
    uint8_t lastFddSlot;
    uint8_t firstTddSlot;
    uint8_t lastTddSlot;
    uint16_t fddSyncMs;
    uint16_t tddSyncMs;
    uint8_t fddToTddSwitchMs;
    uint8_t fddFrequencySwitchMs;
    uint8_t tddFrequencySwitchMs;
    uint8_t fddBandSwitchMs;
    uint8_t tddBandSwitchMs;
    uint8_t fddStepWidthMs;
    uint8_t tddStepWidthMs;
    uint8_t scheduleReserved;
    uint16_t reservedWord;
    uint8_t disableCloseLoop;
    uint8_t bandSlotCount;
    LteNsftTrxBandSlot slots[kLteNsftTrxBandSlots];
};
#pragma pack(pop)
static_assert(offsetof(LteNsftPlanDutRequestV3, fddSyncMs) == 6 &&
                  offsetof(LteNsftPlanDutRequestV3, fddToTddSwitchMs) == 10 &&
                  offsetof(LteNsftPlanDutRequestV3, fddStepWidthMs) == 15 &&
                  offsetof(LteNsftPlanDutRequestV3, scheduleReserved) == 17 &&
                  offsetof(LteNsftPlanDutRequestV3, reservedWord) == 18 &&
                  offsetof(LteNsftPlanDutRequestV3, disableCloseLoop) == 20 &&
                  offsetof(LteNsftPlanDutRequestV3, bandSlotCount) == 21 &&
                  offsetof(LteNsftPlanDutRequestV3, slots) == 22 &&
                  sizeof(LteNsftPlanDutRequestV3) == 6854,
              "the phone's generation-3 plan is 6,854 bytes");

}  // namespace QUORCalibrationLibrary
