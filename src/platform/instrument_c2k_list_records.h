#pragma once
// The C2K list-mode test of the instrument: the plan it runs beside the phone's (one step per
// test case, at most 50) and what it measured of every step. The legacy command set's tests
// send the plan's first 1776 bytes, the multi-mode ones all 1784 with the list-mode flag.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_c2k_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kC2kListTesterPlanLegacySize = 1776;

#pragma pack(push, 1)
struct C2kListTesterPlan {
    uint32_t channel[kC2kListMaxSteps];
    double cableLossInputDb[kC2kListMaxSteps];
    double cableLossOutputDb[kC2kListMaxSteps];
    double cellSearchPowerDbm;
    double peakMaxDbm;
    double peakMinDbm;
    double expectedMaxDbm;
    double expectedMinDbm;
    double ferLevelDbm[kC2kListMaxSteps];
    uint8_t bandClass[kC2kListMaxSteps];
    uint8_t stepCount;
    uint8_t reserved1491;
    uint16_t stepFrames[kC2kListMaxSteps];
    uint32_t rssiLevelCount;
    uint8_t reserved1596[4];
    double rssiLevelDbm[kC2kListMaxLevels];
    uint32_t txLevelCount;
    uint8_t reserved1684[4];
    double txLevelDbm[kC2kListMaxLevels];
    uint32_t listModeFlag;  // the multi-mode form; zero in the legacy one
    uint8_t reserved1772[12];
};

struct C2kListSpurBlock {
    uint8_t spurFlag;  // non-zero passes
    uint8_t reserved1[7];
    double lowerAdjacentDbc;
    double upperAdjacentDbc;
    double lowerAlternateDbc;
    double upperAlternateDbc;
    uint8_t reserved40[16];
};

struct C2kListModulationBlock {
    double rho;
    double frequencyErrorHz;
    double timeErrorUs;
    double iqOriginOffsetDb;
    uint8_t reserved32[16];
    double evmRmsPct;
    uint8_t reserved56[16];
};

struct C2kListTesterResult {
    uint32_t stepCount;
    uint8_t reserved4[4];
    double maxPowerDbm[kC2kListMaxSteps];
    double minPowerDbm[kC2kListMaxSteps];
    C2kListSpurBlock spur[kC2kListMaxSteps];
    C2kListModulationBlock modulation[kC2kListMaxSteps];
    double txPowerDbm[kC2kListMaxSteps][kC2kListMaxLevels];
    uint32_t txLevelCount;  // what the multi-mode test hands in
    uint8_t reserved11212[4];
};
#pragma pack(pop)
static_assert(sizeof(C2kListTesterPlan) == 1784 &&
                  offsetof(C2kListTesterPlan, cableLossInputDb) == 200 &&
                  offsetof(C2kListTesterPlan, cableLossOutputDb) == 600 &&
                  offsetof(C2kListTesterPlan, cellSearchPowerDbm) == 1000 &&
                  offsetof(C2kListTesterPlan, expectedMinDbm) == 1032 &&
                  offsetof(C2kListTesterPlan, ferLevelDbm) == 1040 &&
                  offsetof(C2kListTesterPlan, bandClass) == 1440 &&
                  offsetof(C2kListTesterPlan, stepCount) == 1490 &&
                  offsetof(C2kListTesterPlan, stepFrames) == 1492 &&
                  offsetof(C2kListTesterPlan, rssiLevelCount) == 1592 &&
                  offsetof(C2kListTesterPlan, rssiLevelDbm) == 1600 &&
                  offsetof(C2kListTesterPlan, txLevelCount) == 1680 &&
                  offsetof(C2kListTesterPlan, txLevelDbm) == 1688 &&
                  offsetof(C2kListTesterPlan, listModeFlag) == 1768,
              "the C2K list tester plan is 1784 bytes");
static_assert(sizeof(C2kListSpurBlock) == 56 && sizeof(C2kListModulationBlock) == 72 &&
                  offsetof(C2kListModulationBlock, evmRmsPct) == 48,
              "the C2K list result blocks");
static_assert(sizeof(C2kListTesterResult) == 11216 &&
                  offsetof(C2kListTesterResult, maxPowerDbm) == 8 &&
                  offsetof(C2kListTesterResult, minPowerDbm) == 408 &&
                  offsetof(C2kListTesterResult, spur) == 808 &&
                  offsetof(C2kListTesterResult, modulation) == 3608 &&
                  offsetof(C2kListTesterResult, txPowerDbm) == 7208 &&
                  offsetof(C2kListTesterResult, txLevelCount) == 11208,
              "the C2K list tester result is 11216 bytes");

}  // namespace QUORCalibrationLibrary
