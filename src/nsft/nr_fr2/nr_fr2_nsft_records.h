#pragma once
// The NR FR2 non-signalling test's check criteria and the fields of a TX test case that the
// tone defaults set.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct NrFr2ModulationCriteria {
    double maxFrequencyError = 0, minFrequencyError = 0;  // ppm
    double maxIqOffset = 0, minIqOffset = 0;              // dB
    double maxMagnitudeError = 0, minMagnitudeError = 0;  // %
    double maxPhaseError = 0, minPhaseError = 0;          // degrees
    double maxIqImbalanceGain = 0;                        // dB
    double maxIqImbalancePhase = 0;                       // degrees
    double maxDcLeakage = 0, maxLoLeakage = 0;            // dB
};

struct NrFr2AclrCriteria {  // relative power, dB
    double maxLowerOffset = 0, minLowerOffset = 0;
    double maxUpperOffset = 0, minUpperOffset = 0;
};

struct NrFr2SemCriteria {  // dBm
    double lowerPeakPowerOffset1 = 0, lowerPeakPowerOffset2 = 0;
};

struct NrFr2FlatnessCriteria {
    double maxRp1 = 0, minRp1 = 0, maxRp2 = 0, minRp2 = 0;
    double maxRp12 = 0, minRp12 = 0, maxRp21 = 0, minRp21 = 0;
};

struct NrFr2TxCheckCriteria {
    NrFr2ModulationCriteria modulation;
    NrFr2AclrCriteria aclr;
    NrFr2SemCriteria sem;
    NrFr2FlatnessCriteria flatness;
};

struct NrFr2RxCheckCriteria {
    double berLimit = 0;  // %
    uint16_t berTestBlocks = 0;
    uint16_t rxMeasurementCount = 0;
};

// The checks of a TX power step, in the order of their bit-map keys.
struct NrFr2TxCheckFlags {
    bool txPower = false;
    bool evm = false;
    bool aclr = false;
    bool sem = false;
    bool flatness = false;
    bool gainError = false;
    bool phaseError = false;
    bool carrierLeakage = false;
    bool iqImbalance = false;
};

struct NrFr2TxPowerStep {
    uint16_t rbOffset = 0;
    uint16_t rbLength = 0;
    uint8_t mcsMode = 0;
    NrFr2TxCheckFlags checks;
};

struct NrFr2TxTestcase {
    uint32_t ulBandwidth = 0;  // MHz, "Uplink Bandwidth(MHz)"
    uint16_t ulScs = 0;        // kHz, "Uplink SCS(KHz)"
    uint8_t slotConfig = 0;    // "Slot Config"
    std::vector<NrFr2TxPowerStep> powerSteps;
};

}  // namespace QUORCalibrationLibrary
