#pragma once
// CLteTasClass: the traditional LTE antenna-switching test of phones older than the staged
// TAS framework. For each test case it walks the band's TAS states (lte_tas_rules.h): forces
// the state, measures the phone's Tx power on the tester and the RSSI the phone reports on its
// main and diversity paths, and judges each value against the case's limits under
// "[LTE TAS]", state by state (per-case mode) or all at the end. A state the phone refuses
// is a failed command: rows under a state never forced would judge another antenna.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_interface.h"
#include "items/base/mmrf_basic_tas_class.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/tas/lte_tas_rules.h"
#include "nsft/tas/tas_framework.h"

namespace QUORCalibrationLibrary {

// One judged value as its report row shows it.
struct LteTasCheckRow {
    std::string header;  // the "[TX Test Case ...]" / "[RX Test Case ...]" line
    const char* name;    // "TX Power", "PRxRSSI", "DRxRSSI"
    double value;
    double max;
    double min;
    bool failed;
};

class CLteTasClass : public CMmrfBasicTasClass, public ILteInterface {
  public:
    CLteTasClass(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags);
    ~CLteTasClass() override;

    const char* GetClassName() const override { return "CLteTasClass"; }
    void ParseTasConfig() override;
    void StartTest() override;
    void StartCheck() override;

    const std::vector<lte_tas::LteTasTestCase>& TestCases() const { return m_testCases; }
    const std::vector<LteTasCheckRow>& CheckRows() const { return m_rows; }

  protected:
    // The measured values of one case, by TAS state value (state + 1).
    struct CaseResults {
        double txPower[lte_tas::kMaxStates + 1] = {};
        double rssiMain[lte_tas::kMaxStates + 1] = {};
        double rssiDiversity[lte_tas::kMaxStates + 1] = {};
    };

    virtual void ArrangeTasStateList(const lte_tas::LteTasTestCase& testCase);
    virtual void StartTasTxTest();
    virtual void SetUpInstrumentPort(const lte_tas::LteTasTestCase& testCase, uint32_t portType);
    virtual void StartTasRxTest();
    virtual void TasRxPathTest(size_t caseIndex, int path);

    // The steps a later phone generation sends in its own form: the tester's ports for the Tx
    // test and for one Rx path, the phone's Tx start, its mixed Rx start and one report (in
    // the form the evaluation reads).
    virtual void SetUpInstrumentTxPortSetting(const lte_tas::LteTasTestCase& testCase);
    virtual void SetUpInstrumentRxPortSetting(const lte_tas::LteTasTestCase& testCase, int path);
    virtual void DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase,
                                       uint16_t downlink100Khz);
    virtual void DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase);
    virtual void GetDutMixRxReport(LteMixRxReport* report);

    void GetTasStateCfgInfo();
    void ParseCommonConfig();
    void ReadCommonConfig();
    void ParseTestCaseConfig();
    void ReadTestCaseConfig();
    // A failed phone command of `method`: 4001 with the command detail.
    [[noreturn]] void FailCommand(const char* command, int32_t result, const char* method);
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);
    // As the two above, with the operation's whole qualified name.
    [[noreturn]] void FailCommandAt(const char* command, int32_t result, const char* qualified);
    [[noreturn]] void FailAt(int32_t code, const std::string& detail, const char* qualified);
    // "QUORCalibrationLibrary::<class>::<method>".
    std::string Qualified(const char* method) const;

    const std::vector<lte_tas::LteTasTestCase>& Cases() const { return m_testCases; }
    uint32_t CurrentState() const { return m_currentState; }
    int16_t AfcDac() const { return m_afcDac; }
    uint8_t MeasureCount() const { return m_measureCount; }
    uint8_t TxMeasBandwidth() const { return m_txMeasBandwidth; }
    uint8_t RxMeasBandwidth() const { return m_rxMeasBandwidth; }

  private:
    void ParseTestCase(const char* section, int index);
    void ForceState(uint32_t value, const char* method);
    void TasTxTestByTestCase(size_t caseIndex);
    void TasTxPathTest(size_t caseIndex);
    void TasRxTestByTestCase(size_t caseIndex);
    void TasRxSingleEndBerTest(size_t caseIndex, int path);
    bool CheckTx(size_t caseIndex, uint32_t value);
    bool CheckRx(size_t caseIndex, uint32_t value, int path);
    bool StartTasTxCheck();
    bool StartTasRxCheck();
    void AddRow(const std::string& header, const char* name, double value, double max, double min,
                bool* failed);

    TasRunFlags m_flags;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> m_cfgCompat;
    lte_tas::TasTargetStates m_target;
    std::vector<lte_tas::LteTasTestCase> m_testCases;
    std::vector<CaseResults> m_results;
    std::vector<uint32_t> m_tasStates;
    std::vector<LteTasCheckRow> m_rows;
    uint32_t m_currentState = 0;
    int16_t m_afcDac = 0;
    bool m_checkResultPerTestCase = false;
    bool m_hasFddCase = false;
    bool m_hasTddCase = false;
    double m_downlinkSyncPower = -50.0;
    uint8_t m_measureCount = 10;
    uint8_t m_txMeasBandwidth = 25;
    uint8_t m_rxMeasBandwidth = 25;
};

}  // namespace QUORCalibrationLibrary
