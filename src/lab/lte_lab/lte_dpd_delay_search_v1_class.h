#pragma once
// CLteDpdDelaySearchV1Class: the oldest LTE DPD path-delay search, a non-signalling test. For
// every band slot the phone has DPD-calibrated and the configuration allows, every path pass
// (two for band 28 with part B), sub-band and bandwidth with a delay range, it steps the phone's
// DPD path delay through the window around the slot's TR value, measures at each delay the
// phone's short Tx sequence with the tester (the last step's power and worse E-UTRA ACLR), picks
// the lowest ACLR per repetition, averages the picks and warns of suspicious ones. The report
// gets the warnings, the averages and the raw data; the INI file of initial values gets the
// averages back as TR values when asked. Before the sweep the TR values may be replaced by the
// INI file's.
//
// The tool usage is 3 while the sweep runs and set back to 4 on every way out (a failure of the
// way back after another failure is only logged).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_nsft_interface.h"
#include "lab/lte_lab/lte_dpd_delay_search_v1_rules.h"
#include "lab/lte_lab/lte_v1_tx_nsft.h"
#include "platform/quor_core_mmrf_path_delay_v1_records.h"

namespace QUORCalibrationLibrary {

struct LteDpdDelaySearchV1Settings {
    bool writeResultsToIni = false;
    bool readTrValFromIni = true;
    uint8_t testTime = 1;
    uint8_t bandwidthStart = 1;
    uint8_t bandwidthEnd = 6;
    uint8_t bandStart = 1;
    uint8_t bandEnd = 31;
    uint8_t subbandStart = 1;
    uint8_t subbandEnd = 5;
    std::array<int8_t, lte_v1_lab::kDpdSlots> bandList{};
    bool enableBand28B = true;
    std::array<int8_t, 6> delayRange{-1, -1, -1, -1, -1, 3};
    uint8_t txStepCount = 3;
    double txPower = 23.0;
    double aclrCriterion = -33.0;
    uint8_t rxMeasBandwidth = 2;
    bool listModeSupport = false;
};

class CLteDpdDelaySearchV1Class : public ILteNsftInterface {
  public:
    static constexpr const char* kLogName = "CLteNsftDpdClass";
    static constexpr const char* kReportSection = "[LTE DPD_V1 ACLR SWEEP RESULT]";

    CLteDpdDelaySearchV1Class(IItemHandle* owner, uint32_t handleId,
                              bool constructVirtualBases = true);
    ~CLteDpdDelaySearchV1Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteDpdDelaySearchV1Class"; }
    void StartCheck() override {}
    void StartTest() override;
    void ParseNsftConfig() override;

    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ReadTrValfromIniFile();
    void SweepDpdPathDelay();
    void ReportSweepResult();
    void WriteTrValToIniFile();
    void SetToolUsage(uint16_t usage);
    void StartDpdPathDelaySearch(const lte_v1_lab::LteEtTxTestRecord& record, uint8_t bandwidth,
                                 int16_t delay);

    const LteDpdDelaySearchV1Settings& Settings() const { return m_settings; }
    const LteDpdPathDelayCheckResultV1& CheckResult() const { return m_checkResult; }
    // The rounded average of the repetitions' optima per slot, sub-band, bandwidth and pass.
    int AverageOptimalDelay(int slot, int subBand, int bandwidth, int pass) const {
        return m_average[AverageIndex(slot, subBand, bandwidth, pass)];
    }
    int OptimalDelay(int slot, int subBand, int bandwidth, int pass, int test) const {
        return m_optimal[AverageIndex(slot, subBand, bandwidth, pass) * lte_v1_lab::kDpdMaxTests +
                         static_cast<size_t>(test)];
    }
    double Aclr(int slot, int subBand, int bandwidth, int pass, int test, int offsetSlot) const {
        return m_aclr[PointIndex(slot, subBand, bandwidth, pass, test, offsetSlot)];
    }
    double TxPower(int slot, int subBand, int bandwidth, int pass, int test, int offsetSlot) const {
        return m_txPower[PointIndex(slot, subBand, bandwidth, pass, test, offsetSlot)];
    }
    const lte_v1_lab::DpdWarnings& SlotWarnings(int slot) const { return m_warnings[slot]; }
    bool AnyWarning() const { return m_anyWarning; }

  private:
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;

    static size_t AverageIndex(int slot, int subBand, int bandwidth, int pass);
    static size_t PointIndex(int slot, int subBand, int bandwidth, int pass, int test,
                             int offsetSlot);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // A slot index past the 31 band slots: 3000.
    void CheckSlot(int slot);
    uint16_t& TrValue(int slot, int pass, int subBand, int bandwidth);
    uint16_t TxFrequency(int slot, int pass, int subBand, int bandwidth) const;
    bool InBandList(int slot, uint16_t band) const;
    // The last step's power and worse ACLR of repetition `test` at the delay of `offset`.
    void MeasurePoint(int slot, int subBand, int bandwidth, int pass, int test, int offset,
                      lte_v1_lab::LteEtTxTestRecord& record, bool fdd);
    void EvaluatePoint(int slot, int subBand, int bandwidth, int pass, uint16_t tr, uint16_t band,
                       uint16_t frequency);
    void ReportWarnings();
    void ReportSummary();
    void ReportRawData();
    void AddLine(const std::string& line);

    LteV1TxNsft m_tx;
    LteDpdDelaySearchV1Settings m_settings;
    LteDpdPathDelayCheckResultV1 m_checkResult{};
    std::vector<lte_v1_lab::LteEtTxTestRecord> m_testRecords;
    bool m_fddBand = false;
    bool m_tddBand = false;
    std::array<bool, lte_v1_lab::kDpdSlots> m_bandTested{};
    std::vector<double> m_aclr;
    std::vector<double> m_txPower;
    std::vector<int> m_optimal;
    std::vector<int> m_average;
    std::array<lte_v1_lab::DpdWarnings, lte_v1_lab::kDpdSlots> m_warnings{};
    bool m_anyWarning = false;
};

}  // namespace QUORCalibrationLibrary
