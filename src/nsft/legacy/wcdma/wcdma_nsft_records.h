#pragma once
// The data model of the WCDMA step test: a test case's conditions and limits, and its result
// record as the instrument fills it (the maximum-power block, the minimum power, eight ILPC
// segment results) with what the test run adds (BER, the PRACH block, RSSI per LNA mode).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/instrument_wcdma_nsft_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kWcdmaNsftCases = 50;
inline constexpr size_t kWcdmaNsftIlpcSegments = 8;
inline constexpr size_t kWcdmaNsftLnaModes = 3;
inline constexpr int kWcdmaNsftBandIndices = 19;

struct WcdmaNsftLimits {
    double maxPowerHigh = 0, maxPowerLow = 0, frequencyErrorPeak = 0, originOffset = 0;
    double aclr5 = 0, aclr10 = 0, evmMax = 0, iqImbalance = 0, obwMax = 0, pcdeMax = 0;
    double sem1 = 0, sem2 = 0, sem3 = 0, sem4 = 0;
    double minPowerHigh = 0, berLevel = 0, berLimit = 0;
    double prachPreBurstMax = 0, prachPostBurstMax = 0, openLoopMax = 0, openLoopMin = 0;
    // The PRACH test's parameters: common to all cases.
    double prachCellDbm = 0, prachInterferenceDbm = 0, prachCpichDbm = 0, prachConstantDb = 0,
           prachCpichOffsetDb = 0;

    double Sem(size_t k) const {
        const double margins[] = {sem1, sem2, sem3, sem4};
        return margins[k];
    }
};

struct WcdmaNsftCase {
    bool present = false;
    uint16_t downlinkUarfcn = 0;
    uint16_t uplinkUarfcn = 0;
    uint16_t bandIndex = 0;  // 0-based; the band number is one more
    double inputLossDb = 0;
    double outputLossDb = 0;
    std::string segments;
    bool bypassIlpc = false;
};

#pragma pack(push, 1)
struct WcdmaNsftPrachBlock {
    double preambleDbm;
    double preBurstDbm;
    double postBurstDbm;
    double openLoopErrorDb;
};

struct WcdmaNsftResultRecord {
    WcdmaNsftMaxPowerResult maxPower;
    double minPowerDbm;
    WcdmaNsftIlpcSegment ilpc[kWcdmaNsftIlpcSegments];
    double berPct;
    uint8_t reserved24840[8];
    WcdmaNsftPrachBlock prach;
    double mainRssiDbm[kWcdmaNsftLnaModes];
    double diversityRssiDbm[kWcdmaNsftLnaModes];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaNsftResultRecord) == 24928, "WCDMA NSFT result record");
static_assert(offsetof(WcdmaNsftResultRecord, minPowerDbm) == 312, "minimum power");
static_assert(offsetof(WcdmaNsftResultRecord, ilpc) == 320, "ILPC segments");
static_assert(offsetof(WcdmaNsftResultRecord, berPct) == 24832, "BER");
static_assert(offsetof(WcdmaNsftResultRecord, prach) == 24848, "PRACH block");
static_assert(offsetof(WcdmaNsftResultRecord, mainRssiDbm) == 24880, "main RSSI");
static_assert(offsetof(WcdmaNsftResultRecord, diversityRssiDbm) == 24904, "diversity RSSI");

}  // namespace QUORCalibrationLibrary
