#pragma once
// The NR FR2 non-signalling test's check criteria and the fields of a TX test case that the
// tone defaults set.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct Fr2ModulationCriteria {
    double maxFrequencyError = 0, minFrequencyError = 0;  // ppm
    double maxIqOffset = 0, minIqOffset = 0;              // dB
    double maxMagnitudeError = 0, minMagnitudeError = 0;  // %
    double maxPhaseError = 0, minPhaseError = 0;          // degrees
    double maxIqImbalanceGain = 0;                        // dB
    double maxIqImbalancePhase = 0;                       // degrees
    double maxDcLeakage = 0, maxLoLeakage = 0;            // dB
};

struct Fr2AclrCriteria {  // relative power, dB
    double maxLowerOffset = 0, minLowerOffset = 0;
    double maxUpperOffset = 0, minUpperOffset = 0;
};

struct Fr2SemCriteria {  // dBm
    double lowerPeakPowerOffset1 = 0, lowerPeakPowerOffset2 = 0;
};

struct Fr2FlatnessCriteria {
    double maxRp1 = 0, minRp1 = 0, maxRp2 = 0, minRp2 = 0;
    double maxRp12 = 0, minRp12 = 0, maxRp21 = 0, minRp21 = 0;
};

struct Fr2TxCheckCriteria {
    Fr2ModulationCriteria modulation;
    Fr2AclrCriteria aclr;
    Fr2SemCriteria sem;
    Fr2FlatnessCriteria flatness;
};

struct Fr2RxCheckCriteria {
    double berLimit = 0;  // %
    uint16_t berTestBlocks = 0;
    uint16_t rxMeasurementCount = 0;
};

// A TX power step: its expected power and bounds, its allocation and its nine checks in the
// order of their bit-map keys (non-zero: the check is done).
struct Fr2TxPowerStep {
    float targetPower = 0;                                 // dBm
    float backoffPowerPolarV = 0, backoffPowerPolarH = 0;  // dB
    uint16_t rbOffset = 0;
    uint16_t rbLength = 0;
    uint8_t mcsMode = 0;
    uint8_t txPowerCheck = 0;
    uint8_t evmCheck = 0;
    uint8_t aclrCheck = 0;
    uint8_t semCheck = 0;
    uint8_t flatnessCheck = 0;
    uint8_t gainErrCheck = 0;
    uint8_t phaseErrCheck = 0;
    uint8_t caLeakageCheck = 0;
    uint8_t iqImbalanceCheck = 0;
    float txPowerUpperBound = 0, txPowerLowerBound = 0;  // dBm
    float evmUpperBound = 0;                             // %
};

struct Fr2TxTestCase {
    uint16_t testCase = 0;        // the case number of its section
    uint32_t txBandwidthMhz = 0;  // "Uplink Bandwidth(MHz)"
    uint16_t txScsKhz = 0;        // "Uplink SCS(KHz)"
    uint8_t slotConfig = 0;       // "Slot Config"
    std::vector<Fr2TxPowerStep> stepCfgVec;
};

}  // namespace QUORCalibrationLibrary
