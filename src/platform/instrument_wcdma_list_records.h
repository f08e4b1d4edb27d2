#pragma once
// The WCDMA list mode of the instrument: its plan (per frequency the channel pair, the
// compensated cable losses, the BER level and band; the cell search level, the downlink of
// each LNA mode and the sequence settings) and its result area (per frequency the maximum and
// minimum power, the SEM, spectrum and modulation blocks and the inner-loop power-control
// segment blocks, then the ILPC settings the library writes before the fetch).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/quor_core_wcdma_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kWcdmaListTesterPlanSize = 1832;
inline constexpr std::size_t kWcdmaListResultAreaSize = 1005048;
inline constexpr std::size_t kWcdmaListIlpcSteps = 200;
inline constexpr std::size_t kWcdmaListIlpcSegmentsPerFrequency = 8;
inline constexpr std::size_t kWcdmaListIlpcStart = 42476;
inline constexpr std::size_t kWcdmaListIlpcSettingsStart = 1004800;

#pragma pack(push, 1)
struct WcdmaListTesterPlan {
    uint32_t uplinkUarfcn[kWcdmaListMaxFrequencies];
    uint32_t downlinkUarfcn[kWcdmaListMaxFrequencies];
    double inputCableLossDb[kWcdmaListMaxFrequencies];
    double outputCableLossDb[kWcdmaListMaxFrequencies];
    double cellSearchDbm;
    double testerValue[2];
    double lnaModeDownlinkDbm[kWcdmaListLnaModes];  // high, mid, low
    double berLevelDbm[kWcdmaListMaxFrequencies];
    uint8_t bandIndex[kWcdmaListMaxFrequencies];
    uint8_t frequencyCount;
    uint8_t zero1699;
    uint16_t testMask[kWcdmaListMaxFrequencies];
    uint8_t sequence[kWcdmaListSequenceBytes];
    uint8_t zero1830[2];
};

struct WcdmaListSemBlock {
    uint8_t status;  // 0: passed
    uint8_t reserved1[7];
    double first;
    double second;
    uint8_t reserved24[480];
    double lowerMarginDb[4];
    uint8_t reserved536[16];
    double upperMarginDb[4];
    uint8_t reserved584[16];
};

struct WcdmaListSpectrumBlock {
    uint8_t reserved0[8];
    double aclrDb[4];  // -10, -5, +5, +10 MHz
    double obwMHz;
};

struct WcdmaListModulationBlock {
    double evmPct;
    uint8_t reserved8[8];
    double frequencyErrorHz;
    double originOffsetDb;
    double pcdeDb;
};

struct WcdmaListIlpcSegment {
    uint8_t status;  // 0: passed
    uint8_t reserved1[3];
    uint32_t stepCount;
    uint8_t reserved8[4];
    double stepPowerDbm[kWcdmaListIlpcSteps];
    double furtherValue[100];
    uint8_t reserved2412[12];
};

// The segment blocks of the last frequency run into the ILPC settings, so they are reached
// through WcdmaListIlpcOffset rather than as an array of frequencies.
struct WcdmaListResultArea {
    double maxPowerDbm[kWcdmaListMaxFrequencies];
    double minPowerDbm[kWcdmaListMaxFrequencies];
    WcdmaListSemBlock sem[kWcdmaListMaxFrequencies];
    WcdmaListSpectrumBlock spectrum[kWcdmaListMaxFrequencies];
    WcdmaListModulationBlock modulation[kWcdmaListMaxFrequencies];
    uint8_t reserved35200[kWcdmaListIlpcStart - 35200];
    uint8_t ilpc[kWcdmaListIlpcSettingsStart - kWcdmaListIlpcStart];
    uint8_t ilpcSettings[248];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaListTesterPlan) == kWcdmaListTesterPlanSize &&
                  offsetof(WcdmaListTesterPlan, inputCableLossDb) == 400 &&
                  offsetof(WcdmaListTesterPlan, outputCableLossDb) == 800 &&
                  offsetof(WcdmaListTesterPlan, cellSearchDbm) == 1200 &&
                  offsetof(WcdmaListTesterPlan, lnaModeDownlinkDbm) == 1224 &&
                  offsetof(WcdmaListTesterPlan, berLevelDbm) == 1248 &&
                  offsetof(WcdmaListTesterPlan, bandIndex) == 1648 &&
                  offsetof(WcdmaListTesterPlan, frequencyCount) == 1698 &&
                  offsetof(WcdmaListTesterPlan, testMask) == 1700 &&
                  offsetof(WcdmaListTesterPlan, sequence) == 1800,
              "the WCDMA list tester plan is 1,832 bytes");
static_assert(sizeof(WcdmaListSemBlock) == 600 &&
                  offsetof(WcdmaListSemBlock, lowerMarginDb) == 504 &&
                  offsetof(WcdmaListSemBlock, upperMarginDb) == 552,
              "the WCDMA list SEM block");
static_assert(sizeof(WcdmaListSpectrumBlock) == 48 && sizeof(WcdmaListModulationBlock) == 40 &&
                  offsetof(WcdmaListModulationBlock, frequencyErrorHz) == 16,
              "the WCDMA list spectrum and modulation blocks");
static_assert(sizeof(WcdmaListIlpcSegment) == 2424 &&
                  offsetof(WcdmaListIlpcSegment, stepPowerDbm) == 12 &&
                  offsetof(WcdmaListIlpcSegment, furtherValue) == 1612,
              "the WCDMA list ILPC segment block");
static_assert(sizeof(WcdmaListResultArea) == kWcdmaListResultAreaSize &&
                  offsetof(WcdmaListResultArea, sem) == 800 &&
                  offsetof(WcdmaListResultArea, spectrum) == 30800 &&
                  offsetof(WcdmaListResultArea, modulation) == 33200 &&
                  offsetof(WcdmaListResultArea, ilpc) == kWcdmaListIlpcStart &&
                  offsetof(WcdmaListResultArea, ilpcSettings) == kWcdmaListIlpcSettingsStart,
              "the WCDMA list result area is 1,005,048 bytes");

// The offset within `ilpc` of segment block k of frequency j; false when the block does not
// lie wholly before the ILPC settings.
inline bool WcdmaListIlpcOffset(std::size_t frequency, std::size_t segment, std::size_t* offset) {
    const std::size_t at =
        (frequency * kWcdmaListIlpcSegmentsPerFrequency + segment) * sizeof(WcdmaListIlpcSegment);
    if (segment >= kWcdmaListIlpcSegmentsPerFrequency ||
        at + sizeof(WcdmaListIlpcSegment) > sizeof(WcdmaListResultArea::ilpc)) {
        return false;
    }
    *offset = at;
    return true;
}

}  // namespace QUORCalibrationLibrary
