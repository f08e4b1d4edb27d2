#pragma once
// The limits stage 6 compares the Tx and Rx results with, filled by the setting loader's
// criteria readers.

#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kModulationCount = 9;  // DFT-s-BPSK ... DFT-s-256QAM
inline constexpr int kNrObwBandwidthCount = 15;
inline constexpr int kLteBandwidthCount = 6;
inline constexpr int kSemAreaCount = 4;
inline constexpr int kNrSemGroupCount = 2;

struct ModulationCriteria {
    double maxEvm[kModulationCount] = {};
    double maxFrequencyError = 0, minFrequencyError = 0;
    double maxIqOffset = 0, minIqOffset = 0;
    double maxMagnitudeError = 0, minMagnitudeError = 0;
    double maxPhaseError = 0, minPhaseError = 0;
    double maxIqImbalanceGain = 0;
    double maxIqImbalancePhase = 0;
    double maxDcLeakage = 0;
    double maxLoLeakage = 0;
};

// One ACLR kind: the relative powers of the lower and upper adjacent channels.
struct AclrLimits {
    double maxLower = 0, minLower = 0, maxUpper = 0, minUpper = 0;
};

// Kinds in order: NR, NR power class 2, E-UTRA, E-UTRA power class 2, UTRA1, UTRA2, UTRA1
// power class 2, UTRA2 power class 2.
inline constexpr int kAclrKindCount = 8;
struct AclrCriteria {
    AclrLimits kinds[kAclrKindCount];
};

struct SemCriteria {
    double lowerPeakPowerOffset1 = 0, lowerPeakPowerOffset2 = 0;
    double nrArea[kNrSemGroupCount][kSemAreaCount] = {};
    double lteArea[kSemAreaCount][kLteBandwidthCount] = {};
};

struct ObwCriteria {
    double nrMaxObw[kNrObwBandwidthCount] = {};
    double lteMaxObw[kLteBandwidthCount] = {};
};

struct FlatnessCriteria {
    double maxRp1 = 0, minRp1 = 0, maxRp2 = 0, minRp2 = 0;
    double maxRp12 = 0, minRp12 = 0, maxRp21 = 0, minRp21 = 0;
};

struct CarrierLeakageCriteria {
    double maxAt10Dbm = 0, maxAt0Dbm = 0, maxAtMinus30Dbm = 0, maxAtMinus40Dbm = 0;
};

struct TxCheckCriteria {
    ModulationCriteria modulation;
    AclrCriteria aclr;
    SemCriteria sem;
    ObwCriteria obw;
    FlatnessCriteria flatness;
    CarrierLeakageCriteria carrierLeakage;
};

struct BerCriteria {
    double berLimit = 0;
    int32_t berTestBlocks = 0;
};

struct RssiCriteria {
    uint16_t measurementCount = 0;
    double rssiHighRange[2] = {};
    double rssiLowRange[2] = {};
};

struct SensitivityCriteria {
    double maxSensitivity = 0, minSensitivity = 0;
    double drxMaxSensitivity = 0, drxMinSensitivity = 0;
};

struct RxCheckCriteria {
    BerCriteria ber;
    RssiCriteria rssi;
    SensitivityCriteria sensitivity;
};

}  // namespace QUORCalibrationLibrary
