#pragma once
// CLteNsftClass: the oldest LTE non-signalling final test, the base of the LTE NSFT test
// classes. It reads the common settings, the instrument's timing and the test cases once,
// groups the cases by the tester port of their band, runs the Tx test (in list mode one
// arrangement of up to ten band parts per port group and bandwidth, measured from one plan;
// else step by step) and the Rx test (both paths at once or each alone, BER from the phone's
// block counters), and judges the Rx readings. The classes built on it supply StartTest and
// StartCheck, and their own Tx checks over the Tx results it keeps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_nsft_interface.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_rx.h"
#include "nsft/lte/lte_nsft_base_test_case.h"
#include "nsft/lte/lte_nsft_base_tx.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "platform/instrument_lte_nsft_plan_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {

// The capability item whose bit 0 says the phone takes the Tx arrangement with signal paths.
inline constexpr size_t kLteItemTxNsftSignalPath = 19;
// The band map of the bands whose Tx test repeats on the SAW path.
inline constexpr size_t kLteBandMapSawPath = 2;

// A log line of one integer in a format the caller's table names.
void LogLine(uint32_t handleId, const char* format, int value);

// One field of a request as its log line shows it.
struct LogField {
    const char* format;  // one %d
    int value;
};
template <size_t N>
void LogFields(uint32_t handleId, const LogField (&fields)[N]) {
    for (const LogField& field : fields) {
        LogLine(handleId, field.format, field.value);
    }
}

class CLteNsftClass : public ILteNsftInterface {
  public:
    // `twoPortNsft` is the run's two-port NSFT item flag: each Rx path measured alone, without
    // the cable-loss offset.
    CLteNsftClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                  bool constructVirtualBases = true);
    ~CLteNsftClass() override;

    const char* GetClassName() const override { return "CLteNsftClass"; }

    // Common settings, instrument timing, test cases, port groups. A status thrown on the way
    // passes on; anything else becomes 3000.
    void ParseNsftConfig() override;
    virtual void ParseCommonSettings();
    virtual void GetInstrumentSpecificSetting();
    virtual void ArrangeExtraTestcase(LteNsftBaseTestCase&) {}
    // The Tx bandwidths a test case's own section names, read as each case is taken in (before
    // its extra cases are made from it). This class measures every case at every common one.
    virtual void ParseTxTestCaseBandwidth(const std::string& /*section*/,
                                          LteNsftBaseTestCase& /*testCase*/) {}

    virtual void TesterPreSettingTraditionalTxTest(uint8_t bandwidth);
    virtual void TesterRxTestCaseSettingSyncTest(const LteNsftBaseTestCase& testCase);
    // Pass 0 the first pass, 1 the SAW-path pass of the coexistence mode.
    virtual void StartTxTest(uint8_t pass);
    virtual void StartRxTest();
    virtual void DutRxTestCaseSyncTest(const LteNsftBaseTestCase& testCase, bool main,
                                       bool diversity);
    // True when any Rx value failed its limits (each value is reported).
    virtual bool StartRxCheck();

    const LteNsftCommonConfig& Common() const { return m_common; }
    const LteNsftInstrumentTiming& Timing() const { return m_timing; }
    const std::vector<LteNsftBaseTestCase>& TestCases() const { return m_testCases; }
    const std::vector<lte_nsft_base::RfPortBandGroup>& PortGroups() const { return m_portGroups; }
    // The Tx results of the pass (0 first, 1 SAW path) with the cases in the order they ran.
    const std::vector<LteNsftTxResultRecord>& TxResults(uint8_t pass) const {
        return pass == 0 ? m_txResults : m_sawTxResults;
    }
    const std::vector<LteNsftBaseTestCase>& ExecutedTestCases() const { return m_executed; }
    // The Rx readings of each test case, in test-case order.
    const std::vector<lte_nsft_base::RxCaseResults>& RxResults() const { return m_rxResults; }

  protected:
    // The item's own status, handle and reports (the capability base has a status of its own).
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;
    using ICommonInterface::m_owner;
    using ICommonInterface::m_reportManager;

    void TesterPreSettingSyncTest(uint8_t bandwidth);
    bool CheckRxPathResult(lte_nsft_base::RxPathMode mode);
    void SwitchRxPorts(const LteNsftBaseTestCase& testCase, bool main, bool diversity);
    bool TwoPortNsft() const { return m_twoPortNsft; }
    CMmrfAdjustedTxPowerAgent& PowerAgent() const { return *m_powerAgent; }
    CLteNsftCfgCompatibilityAgent& Compatibility() const { return *m_compatibility; }
    // The common settings and the instrument's timing alone, for items with test cases of
    // their own.
    void ParseCommonConfig();

    LteNsftCommonConfig m_common;
    LteNsftInstrumentTiming m_timing;
    std::vector<LteNsftBaseTestCase> m_testCases;
    std::vector<lte_nsft_base::RfPortBandGroup> m_portGroups;
    std::vector<LteNsftBaseTestCase> m_executed;
    std::vector<LteNsftTxResultRecord> m_txResults;
    std::vector<LteNsftTxResultRecord> m_sawTxResults;
    std::vector<lte_nsft_base::RxCaseResults> m_rxResults;
    uint8_t m_carrierAggregation = 0;
    bool m_fddPresent = false;
    bool m_tddPresent = false;

  private:
    void ParseTestCaseConfig();
    void BuildRfPortBandGroups();

    // Tx, list mode.
    void StartListModeTxTest(uint8_t pass);
    void RunArrangement(lte_nsft_base::LteNsftTxPacker& packer, uint8_t pass);
    void CheckExcuteNsftPlanMcsModeSettingByBand(const LteNsftTxPlan& plan);
    void ExecuteNsftPlan(LteNsftArrangement& arrangement, LteNsftTxPlan& plan,
                         LteNsftTxPlanResults& results);
    void RunNsftDutCmd(const LteNsftArrangement& arrangement, bool withSignalPath);
    void ApplyTxCableLossOffset(const LteNsftTxPlan& plan, LteNsftTxPlanResults& results);
    // Tx, traditional.
    void StartTraditionalTxTest();
    void ExecuteTraditionalTxTest(const LteNsftBaseTestCase& testCase,
                                  LteNsftTxResultRecord& result);
    uint16_t TraditionalDownlink(const LteNsftBaseTestCase& testCase);
    // `method`: the qualified name of the calling step.
    void StopTestMode(const char* method, const char* failureFormat);
    void SwitchTxPorts(const LteNsftBaseTestCase& testCase);
    // Rx.
    void StartRxPathTest(bool main, bool diversity);
    void StartBerTest(const LteNsftBaseTestCase& testCase, lte_nsft_base::RxStepResult& result,
                      uint32_t step, bool main, bool diversity);
    void ReadBerReports(const LteNsftBaseTestCase& testCase, lte_nsft_base::RxStepResult& result,
                        uint32_t step, bool main, bool diversity);

    bool IsSignalPathSupported() const;
    bool IsSawPathBand(uint8_t bandIndex) const;
    void LogTemperature();
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);

    bool m_twoPortNsft;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_powerAgent;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> m_compatibility;
};

}  // namespace QUORCalibrationLibrary
