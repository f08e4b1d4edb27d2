#pragma once
// The records of the NR FR1 non-signalling tests: the common switches, the limits the Tx and
// Rx results are judged against, one test case (or one segment of it) with its uplink and
// downlink steps and its per-route results, and the failed steps a retry runs again. The
// users own them; the delegator fills and reads them.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/instrument_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

struct NrNsftCommonSettings {
    double dDlSyncPowerdBm = -50.0;
    uint8_t bEnableRxPortBroadcast = 1;
    uint8_t bEnableTestCaseCombine = 1;
    uint8_t bEnableSwitchPortInOneSequence = 0;
    uint8_t bEnableChangeWaveformInOneSequence = 1;
    uint8_t bEnableTxRxCombine = 1;
    uint8_t bCheckAclrByPowerClass = 0;
    uint8_t bMprMode = 1;
    uint8_t closeLoopDisable = 0;
    uint8_t phyCellId = 0;
    uint16_t dlSyncTime = 350;  // ms
    uint16_t txStepWidth = 20;
    uint16_t rxStepWidth = 150;
    uint16_t freqSwitchTime = 5;
    uint16_t routeSwitchTime = 20;
    uint32_t retryByPowerStepCount = 0;
    double dSfftTxDlSyncPowerdBm = -76.0;
    uint32_t bypassRouteType = 0;
    uint8_t bEnableBurstMode = 0;
    uint32_t otfcTxStepOffset = 30;
    uint8_t evmTestMode = 0;
    uint8_t bErrorTolerantMode = 0;
};

// The modulation of a Tx step, as its MCS mode.
enum NrModulation : uint8_t {
    kNrDftsBpsk = 0,
    kNrCpQpsk,
    kNrDftsQpsk,
    kNrCp16Qam,
    kNrDfts16Qam,
    kNrCp64Qam,
    kNrDfts64Qam,
    kNrCp256Qam,
    kNrDfts256Qam,
    kNrModulationCount
};
// "DFT-s-BPSK" ... "DFT-s-256QAM"; "" for a value outside the enumeration.
const char* NrModulationName(int modulation);

struct NrNsftModulationCriteria {
    std::array<double, kNrModulationCount> evmMax{};  // %
    double freqErrorMax = 0, freqErrorMin = 0;        // ppm
    double iqOffsetMax = 0, iqOffsetMin = 0;          // dB
    double magnitudeErrorMax = 0, magnitudeErrorMin = 0;
    double phaseErrorMax = 0, phaseErrorMin = 0;  // degree
};

struct NrNsftTxCheckCriteria {
    double uplinkPowerMargin = 1.0;
    NrNsftModulationCriteria modulation;
    // NR, UTRA1, UTRA2 channels, each lower max/min and upper max/min: power class 3, then 2.
    std::array<double, 24> aclr{};
    std::array<std::array<double, 4>, 2> semMax{};  // bandwidth group, area
    std::array<double, 15> obwMax{};                // by bandwidth index
    std::array<double, 8> flatness{};               // RP1, RP2, RP12, RP21: max, min
    std::array<double, 4> carrierLeakageMax{};      // > 10, 0..10, -30..0, -40..-30 dBm
};

struct NrNsftRxCheckCriteria {
    uint8_t enabled = 0;
    uint8_t separateRxmRxdBer = 0;
    double berLimit = 5.0, drxBerLimit = 5.0;  // %
    int32_t berTestBlocks = 100;
    uint32_t rxMeasurementCount = 10;
    double rssiDeltaHigh = 3.0, drxRssiDeltaHigh = 3.0, rssiDeltaLow = 3.0, drxRssiDeltaLow = 3.0;
    uint8_t sensitivityCheckEnabled = 0;
    double sensitivityMax = 1000.0, drxSensitivityMax = 1000.0;
    double sensitivityMin = -9999.9, drxSensitivityMin = -9999.9;
};

struct NrNsftTxStepCfg {
    std::vector<bool> txPowerTestBits, evmTestBits, aclrTestBits, semTestBits, obwTestBits,
        flatnessTestBits, gainErrorTestBits, phaseErrorTestBits, carrierLeakageTestBits;
    uint8_t txStepCount = 0;
    std::vector<uint16_t> rbOffsets;
    std::vector<uint16_t> rbLengths;  // "FULL RB" is 273
    std::vector<float> uplinkPowers;  // dBm; 999 is the maximum power
    std::vector<float> powerUpperMargins;
    std::vector<float> powerLowerMargins;
    std::vector<uint8_t> mcsModes;  // NrModulation
    uint32_t ulFrequencyKhz = 0;
    std::list<uint8_t> ulBandwidthsMhz;
    uint32_t ulScs = 0;  // 0 15 kHz, 1 30, 2 60, 3 120, 4 240
};

// The kinds of a receive path's power list, in the order the Rx steps are enumerated.
enum NrRxListKind : uint8_t { kNrRxRssiList = 0, kNrRxBerList, kNrRxBothList, kNrRxListKinds };

struct NrNsftRxPathPowerList {
    uint8_t bothCount = 0;
    std::vector<float> bothPowers;  // RSSI and BER in one step
    uint8_t rssiCount = 0;
    std::vector<float> rssiPowers;
    uint8_t berCount = 0;
    std::vector<float> berPowers;
};

inline constexpr size_t kNrRxPaths = 5;  // main, diversity, two unused, both
inline constexpr size_t kNrRxBothPath = 4;

struct NrNsftRxStepCfg {
    std::array<NrNsftRxPathPowerList, kNrRxPaths> paths;
    float sfftRxSensitivityPower = 0;
    uint8_t snrTest = 0;
    float desenseRssiPower = 0;
    float desenseSensitivityPower = 0;
    uint16_t desenseRbOffset = 0;
    uint16_t desenseRbLength = 0;
    uint8_t desenseMcs = 0;
    uint32_t dlFrequencyKhz = 0;
    std::list<uint8_t> dlBandwidthsMhz;
    uint32_t dlScs = 0;
    double sensitivityMax = 0, drxSensitivityMax = 0, sensitivityMin = 0, drxSensitivityMin = 0;
};

// A Tx step report is the instrument's record of the step (NrNsftTxStepReport).

enum NrRxTestKpiType : uint16_t { kNrRxRssi = 0, kNrRxBer, kNrRxMix, kNrRxSnr };

struct NrNsftRxStepReport {
    uint16_t kpiType = kNrRxRssi;
    uint32_t stepIndex = 0;
    uint8_t antennaMask = 0;  // bit 0 main, bit 1 diversity
    uint8_t pathMask = 0;
    double rssiMain = 0, rssiDiv = 0;
    uint32_t crcOkMain = 0, crcOkDiv = 0, crcFailMain = 0, crcFailDiv = 0;
    double sensitivityMain = 0, sensitivityDiv = 0;
    uint16_t snrMain = 0, snrDiv = 0;  // dB, of the sensitivity search's tone
    std::array<int32_t, 8> toneFreqError{};
    std::string errorInfoMain, errorInfoDiv;
};

struct NrNsftTxRouteReport {
    uint16_t carkit = 0;
    uint16_t route = 0;
    std::vector<NrNsftTxStepReport> stepReports;
    std::vector<bool> stepFailed;
    std::vector<int32_t> retryNumbers;
};

struct NrNsftRxRouteReport {
    uint32_t reserved = 0;
    uint16_t route = 0;
    std::vector<uint8_t> carkits;
    std::vector<NrNsftRxStepReport> stepReports;
    std::vector<bool> stepFailed;
    std::vector<int32_t> retryNumbers;
};

struct NsftNrRxTestStepInfo {
    uint32_t kpiType = 0;
    uint32_t stepIndex = 0;
    uint32_t reportSeq = 0;
    uint32_t antennaMask = 0;
};

struct NrNsftTestCase {
    uint16_t testCaseNo = 0;
    uint16_t testcaseSegmentIndex = 0;
    uint16_t bandIndex = 0;
    uint16_t bandNo = 0;
    uint8_t duplexMode = 0;  // 0 TDD, 1 FDD
    NrNsftTxStepCfg tx;
    std::vector<NrNsftTxRouteReport> txReport;
    NrNsftRxStepCfg rx;
    std::vector<NrNsftRxRouteReport> rxReport;
    std::vector<uint16_t> txRoutes;
    std::vector<uint16_t> rxRoutes;
    std::map<uint16_t, std::vector<bool>> retryTxStepMasks;
    std::map<uint16_t, std::list<NsftNrRxTestStepInfo>> retryRxSteps;
};
using NrNsftTestCaseList = std::list<NrNsftTestCase>;

struct NrNsftFailRoute {
    uint16_t route = 0;
    std::list<NsftNrRxTestStepInfo> rxFailSteps;
    std::vector<uint32_t> txFailSteps;
};

struct NrNsftFailedTestCase {
    uint16_t testCaseNo = 0;
    uint16_t testcaseSegmentIndex = 0;
    std::vector<NrNsftFailRoute> txFailRoutes;
    std::vector<NrNsftFailRoute> rxFailRoutes;
};

}  // namespace QUORCalibrationLibrary
