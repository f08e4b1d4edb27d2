#pragma once
// The C2K list-mode test of the phone, both command sets: the plan the phone runs on its own
// (one step per test case, at most 50), the Tx levels of the legacy set, and what the phone
// reports of a plan: frame counts and the RSSI of every step and level.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kC2kListMaxSteps = 50;
inline constexpr std::size_t kC2kListMaxLevels = 10;
inline constexpr std::size_t kMmC2kListMaxRssiLevels = 20;

#pragma pack(push, 1)
// The legacy command set's plan (QUOR_C2K_NsftListModeStart_r).
struct C2kListDutPlan {
    uint32_t stepCount;
    uint8_t enabled;  // 1
    uint8_t reserved5[3];
    uint32_t stepIndex[kC2kListMaxSteps];
    uint32_t rssiLevelCount[kC2kListMaxSteps];
    uint32_t stepFrames[kC2kListMaxSteps];
    uint32_t bandClass[kC2kListMaxSteps];
    uint32_t channel[kC2kListMaxSteps];
    uint32_t rate[kC2kListMaxSteps];                // 10
    uint32_t radioConfiguration[kC2kListMaxSteps];  // 3
    uint32_t ferFrames[kC2kListMaxSteps];
    uint32_t reserved1608[kC2kListMaxSteps];
    float maxTargetDbm[kC2kListMaxSteps];
};

// The Tx levels the legacy phone steps through after each step's maximum and minimum.
struct C2kListTxLevelRequest {
    uint8_t levelCount;
    uint8_t reserved1[7];
    double levelDbm[kC2kListMaxLevels];
};

struct C2kListRssiReport {
    uint16_t reserved0;
    uint16_t levelCount;  // one count for every step
    uint8_t reserved4[4];
    double mainDbm[kC2kListMaxSteps][kC2kListMaxLevels];
    double diversityDbm[kC2kListMaxSteps][kC2kListMaxLevels];
};

// The multi-mode command set's plan (QUOR_MMC2K_NsftListMode_r).
struct MmC2kListPlan {
    uint8_t stepCount;
    uint8_t stepFrames[kC2kListMaxSteps];
    uint8_t reserved51;
    uint16_t bandClass[kC2kListMaxSteps];
    uint16_t channel[kC2kListMaxSteps];
    uint8_t rate[kC2kListMaxSteps];                // 10
    uint8_t radioConfiguration[kC2kListMaxSteps];  // 3
    uint16_t ferFrames[kC2kListMaxSteps];
    uint8_t txLevelCount[kC2kListMaxSteps];
    uint8_t reserved502[2];
    double txLevelDbm[kC2kListMaxSteps][kC2kListMaxLevels];
    uint8_t reserved4504[4000];
    uint8_t rssiLevelCount[kC2kListMaxSteps];
    uint8_t reserved8554[6];
};

struct MmC2kListReport {
    int32_t status;  // the multi-mode confirm statuses; 0 success
    uint8_t stepCount;
    uint8_t reserved5[251];
    uint8_t badFrames[kC2kListMaxSteps];
    uint8_t totalFrames[kC2kListMaxSteps];
    uint8_t reserved356[4];
    double mainDbm[kC2kListMaxSteps][kMmC2kListMaxRssiLevels];
    double diversityDbm[kC2kListMaxSteps][kMmC2kListMaxRssiLevels];
};
#pragma pack(pop)
static_assert(sizeof(C2kListDutPlan) == 2008 && offsetof(C2kListDutPlan, stepIndex) == 8 &&
                  offsetof(C2kListDutPlan, rssiLevelCount) == 208 &&
                  offsetof(C2kListDutPlan, stepFrames) == 408 &&
                  offsetof(C2kListDutPlan, bandClass) == 608 &&
                  offsetof(C2kListDutPlan, channel) == 808 &&
                  offsetof(C2kListDutPlan, ferFrames) == 1408 &&
                  offsetof(C2kListDutPlan, maxTargetDbm) == 1808,
              "the legacy C2K list plan is 2008 bytes");
static_assert(sizeof(C2kListTxLevelRequest) == 88 && offsetof(C2kListTxLevelRequest, levelDbm) == 8,
              "the legacy C2K list Tx level request is 88 bytes");
static_assert(offsetof(C2kListRssiReport, levelCount) == 2 &&
                  offsetof(C2kListRssiReport, mainDbm) == 8 &&
                  offsetof(C2kListRssiReport, diversityDbm) == 4008,
              "the legacy C2K list RSSI report");
static_assert(sizeof(MmC2kListPlan) == 8560 && offsetof(MmC2kListPlan, bandClass) == 52 &&
                  offsetof(MmC2kListPlan, channel) == 152 && offsetof(MmC2kListPlan, rate) == 252 &&
                  offsetof(MmC2kListPlan, ferFrames) == 352 &&
                  offsetof(MmC2kListPlan, txLevelCount) == 452 &&
                  offsetof(MmC2kListPlan, txLevelDbm) == 504 &&
                  offsetof(MmC2kListPlan, rssiLevelCount) == 8504,
              "the multi-mode C2K list plan is 8560 bytes");
static_assert(sizeof(MmC2kListReport) == 16360 && offsetof(MmC2kListReport, stepCount) == 4 &&
                  offsetof(MmC2kListReport, badFrames) == 256 &&
                  offsetof(MmC2kListReport, totalFrames) == 306 &&
                  offsetof(MmC2kListReport, mainDbm) == 360 &&
                  offsetof(MmC2kListReport, diversityDbm) == 8360,
              "the multi-mode C2K list report is 16360 bytes");

}  // namespace QUORCalibrationLibrary
