#pragma once
// ITdscdmaNsftInterface: the base of the TD-SCDMA non-signalling tests: the common test driver
// with the TD-SCDMA part, the test configuration of up to 30 cases and its check switches, the
// per-case results and the instrument's measurement record, and the choice of where the bit
// error rate comes from.

#include <cstdint>

#include "items/base/nsft_interface.h"
#include "items/base/tdscdma/tdscdma_interface.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kTdscdmaNsftCaseCount = 30;
inline constexpr uint32_t kTdscdmaNsftMeasurementSize = 408;

struct TdscdmaNsftConfig {
    bool berFromTester;
    uint8_t loopBackType;
    uint8_t rmcType;
    uint8_t bitPattern;
    uint16_t psc;
    uint16_t ovsf;
    uint16_t tfci;
    uint32_t scCode;
    bool caseEnabled[kTdscdmaNsftCaseCount];
    uint16_t channel[kTdscdmaNsftCaseCount];
    double cableLoss[kTdscdmaNsftCaseCount];
    double maxPowerAverageHigh[kTdscdmaNsftCaseCount];
    double maxPowerAverageLow[kTdscdmaNsftCaseCount];
    double onOffPowerArea[kTdscdmaNsftCaseCount][3];
    double ilpcRel1Pow[kTdscdmaNsftCaseCount];
    double frequencyErrorPeak[kTdscdmaNsftCaseCount];
    double iqOriginOffset[kTdscdmaNsftCaseCount];
    double aclr16[kTdscdmaNsftCaseCount];
    double aclr32[kTdscdmaNsftCaseCount];
    double minPowerAverageHigh[kTdscdmaNsftCaseCount];
    double berLevel[kTdscdmaNsftCaseCount];
    double berLimit[kTdscdmaNsftCaseCount];
    double evmRmsMax[kTdscdmaNsftCaseCount];
    double iqImbalance[kTdscdmaNsftCaseCount];
    double obwMax[kTdscdmaNsftCaseCount];
    double pcdeMax[kTdscdmaNsftCaseCount];
    bool rscpTest;
    bool berTest;
    double rscpTest1Level[kTdscdmaNsftCaseCount];
    double rscpTest2Level[kTdscdmaNsftCaseCount];
    double rscpTest3Level[kTdscdmaNsftCaseCount];
    double rscpAccuracy[kTdscdmaNsftCaseCount];
    uint32_t maxBerIteration;
    uint32_t berCount;
    uint32_t rscpDelayMs;
    bool temperatureTrace;
    bool useUserRssiLnaMode[3];
};

// The check switches, in the order of their keys "TCP check" to "CLP check".
struct TdscdmaNsftChecks {
    bool tcp;
    bool tobw;
    bool tsem;
    bool tacl;
    bool twq;
    bool oop;
    bool clp;
};

// The fields of the instrument's TD-SCDMA measurement record that the checks judge.
struct TdscdmaNsftMeasurement {
    double minAveragePower;
    double maxAveragePower;
    double occupiedBandwidthHz;
    uint8_t semPass;
    double semLevel[3];
    double semFrequencyOffsetHz[3];
    double semMargin[3];
    uint8_t semRangePass[3];
    double semInChannelPower[3];
    double aclr[4];  // -1.6, +1.6, -3.2, +3.2 MHz
    double evmRms;
    double maxFrequencyError;
    double pcde;
    double lowPowerEvmRms;
    double lowPowerMaxFrequencyError;
    double lowPowerPcde;
    uint8_t onOffPowerPass;
    double offPower[3];
    uint8_t ilpcPass;
    double phoneBer;
    double testerBer;
};
// Reads the fields from the 408-byte record at their offsets.
TdscdmaNsftMeasurement ReadTdscdmaNsftMeasurement(
    const uint8_t (&record)[kTdscdmaNsftMeasurementSize]);

// Per-case pass results of the checks.
struct TdscdmaNsftCaseResults {
    bool txPass[kTdscdmaNsftCaseCount];
    bool rxPass[kTdscdmaNsftCaseCount];
};

class ITdscdmaNsftInterface : public INsftInterface, public ITdscdmaInterface {
  public:
    ITdscdmaNsftInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~ITdscdmaNsftInterface() override;

    using INsftInterface::GetHandleId;
    // 0 when the test passed; 1 when it failed or an exception reached it.
    uint32_t Run() override;
    void ParseNsftConfig() override;
    // BER source 3 (the phone) when the run's TD-SCDMA BER flag is set and the tester does not
    // count the errors, otherwise 1 (the tester).
    void SelectBerSource();

    // Judges the enabled Tx measurements of case k, one report row each, into txPass[k].
    // Switches: TCP, TOBW, TSEM, TACL, TWQ, OOP, CLP.
    void CheckTxResult(uint32_t handleId, uint32_t k, const TdscdmaNsftConfig* config,
                       const TdscdmaNsftMeasurement* r, const bool switches[7],
                       TdscdmaNsftCaseResults* results);
    // Judges BER and the RSCP differences (three, or null) of case k into rxPass[k].
    // Switches: RSCP test, BER test.
    void CheckRxResult(uint32_t handleId, uint32_t k, const TdscdmaNsftConfig* config,
                       const TdscdmaNsftMeasurement* r, const double* rscpDiff,
                       const bool rxSwitches[2], TdscdmaNsftCaseResults* results);

    const TdscdmaNsftConfig& NsftConfig() const { return m_config; }
    const TdscdmaNsftChecks& Checks() const { return m_checks; }
    uint16_t GetNsftBandMask() const { return m_bandMask; }
    uint8_t GetBerMode() const { return m_berMode; }
    uint32_t GetBerSource() const { return m_berSource; }

  private:
    // False for a case index of 30 or more.
    bool StartCaseRows(uint32_t k, const TdscdmaNsftConfig& config);

  protected:
    TdscdmaNsftChecks m_checks{};
    TdscdmaNsftConfig m_config{};
    TdscdmaNsftCaseResults m_results{};
    uint8_t m_measurement[kTdscdmaNsftMeasurementSize] = {};
    uint8_t m_berMode = 0;
    uint32_t m_berSource = 0;
    uint16_t m_bandMask = 0;
};

}  // namespace QUORCalibrationLibrary
