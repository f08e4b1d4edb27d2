#pragma once
// The NR FR2 non-signalling test's check criteria and the fields of a TX test case that the
// tone defaults set.

#include <cstdint>
#include <vector>

#include "platform/instrument_nr_fr2_records.h"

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
    // dBm; the traditional test reads them as floats, the list mode sums its float target and
    // deltas in double precision.
    double txPowerUpperBound = 0, txPowerLowerBound = 0;
    float evmUpperBound = 0;                             // %
};

// The antenna module a case uses: head, bank and, per polarisation, whether it is used and
// its index (the beam-book index of a TX case, the AWV index of an RX case).
struct Fr2AimTestCfg {
    uint16_t headIdx = 0;
    uint16_t bankIdx = 0;
    uint8_t enablePolarV = 0;
    uint8_t enablePolarH = 0;
    uint16_t awvV_Idx = 0;
    uint16_t awvH_Idx = 0;
};

// One TX power step as measured: the step it ran and the instrument's fetch result.
struct Fr2TxMeasurement {
    uint8_t powerStep = 0;
    alignas(8) NrFr2TradTxResult result{};  // the instrument writes doubles into it
};

struct Fr2TxSwitchReport {
    uint16_t switchPortNo = 0;
    std::vector<Fr2TxMeasurement> results;
    uint32_t switchPolar = 0;  // 0 V, 1 H: the polarisation measured
};

struct Fr2RxMeasurement {
    uint8_t powerStep = 0;
    uint8_t measRptCnt = 0;
    double rssi[2] = {0, 0};  // V, H; dBm
    double rsrp[2] = {0, 0};
    uint32_t crcOk[2] = {0, 0};
    uint32_t crcNg[2] = {0, 0};
};

struct Fr2RxSwitchReport {
    uint16_t switchPortNo = 0;
    uint32_t switchPolar = 0;  // 0 V, 1 H
    std::vector<Fr2RxMeasurement> results;
};

struct Fr2TxTestCase {
    uint16_t testCase = 0;  // the case number of its section
    uint16_t bandNo = 0;
    uint8_t duplexMode = 0;  // 1 unless the band is TDD
    uint8_t enableBeamBookSearch = 0;
    Fr2AimTestCfg aim;
    uint32_t ulFrequencyKhz = 0;
    uint32_t txBandwidthMhz = 0;  // "Uplink Bandwidth(MHz)"
    uint16_t txScsKhz = 0;        // "Uplink SCS(KHz)"
    uint8_t slotConfig = 0;       // "Slot Config"
    std::vector<Fr2TxPowerStep> stepCfgVec;
    std::vector<Fr2TxSwitchReport> switchReports;
    uint8_t txBeamTrained = 0;
    uint8_t trainedTxBeamIdx = 0;
    uint8_t txBeamIdx[2] = {0, 0};  // V, H
};

struct Fr2RxPowerStep {
    float cellPower = 0;  // dBm
    uint8_t mcsMode = 0;
    uint8_t blerCheck = 0;
    uint8_t rssiCheck = 0;
    float rssiUpperBound = 0, rssiLowerBound = 0;  // dBm
};

struct Fr2TrainedRxAwv {
    uint8_t trained = 0;
    uint32_t switchPolar = 0;
    uint8_t phases[2][16] = {};  // V, H
};

struct Fr2RxTestCase {
    uint16_t testCase = 0;
    uint16_t bandNo = 0;
    uint8_t duplexMode = 0;
    uint8_t enableRxAwvTrain = 0;  // "Smart Beamforming"
    Fr2AimTestCfg aim;
    uint32_t dlFrequencyKhz = 0;
    uint32_t rxBandwidthMhz = 0;
    uint16_t rxScsKhz = 0;
    std::vector<Fr2RxPowerStep> stepCfgVec;
    std::vector<Fr2RxSwitchReport> switchReports;
    Fr2TrainedRxAwv trainedRxAwv[2];  // V, H polarisation
};

// One AWV of an AWV list: bit j of the mask is set when element j has a phase state.
struct Fr2AwvSetting {
    uint16_t awvIdx = 0;
    uint16_t antMask = 0;
    uint8_t awvPhaseShift[16] = {};
};

struct Fr2NsftCommonConfig {
    std::vector<uint32_t> txMeasurementBandwidthsMhz;
    std::vector<uint32_t> rxMeasurementBandwidthsMhz;
    double downlinkSyncPowerDbm = 0;
    uint8_t mprMode = 0;
    uint8_t phaseTrackingEnabled = 0;
    uint8_t uePowerClass = 0;
    uint8_t txTwoCombineMode = 0;
    uint32_t sleepTimeAfterSwitchPortMs = 0;
    uint8_t tonePowerUncertaintyTest = 0;
    uint32_t sleepTimeBeforeResetCounterMs = 0;
    uint8_t aifOnlyTest = 0;
};

}  // namespace QUORCalibrationLibrary
