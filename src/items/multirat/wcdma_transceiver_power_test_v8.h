#pragma once
// CWcdmaTransceiverPowerTestV8Class: the WCDMA transceiver output-power test. For every test
// case (a band, an uplink channel, power steps) the phone transmits a DPCH at each step and
// reports its transceiver power information; the check reports six rows a step to the report
// file and fails a step whose transceiver or maximum transceiver output lies above its range,
// or whose transceiver output lies above the maximum, after all rows were written. Nothing is
// written back.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/transceiver_power_test_interface.h"
#include "items/base/wcdma/wcdma_interface.h"
#include "platform/quor_core_power_limit_records.h"
#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

struct WcdmaTransceiverPowerTestCase {
    uint16_t uplinkChannel = 0;
    uint16_t bandIndicator = 0;  // band number less one
    uint16_t caseIndex = 0;      // section number less one, up to 299
    std::vector<int32_t> powerSteps;
    double tpcHigh = -1.0;
    double maxTpcHigh = -1.0;
    // One per step sent, in step order; none for a case the scan skipped.
    std::vector<TpcInfoV2Cnf> tpcResults;
};

class CWcdmaTransceiverPowerTestV8Class : public ITransceiverPowerTestInterface,
                                          public IWcdmaInterface {
  public:
    CWcdmaTransceiverPowerTestV8Class(IItemHandle* owner, uint32_t handleId);
    ~CWcdmaTransceiverPowerTestV8Class() override;

    using ITransceiverPowerTestInterface::GetHandleId;
    const char* GetClassName() const override { return "CWcdmaTransceiverPowerTestV8Class"; }
    void ParseTransceiverPowerTestConfig() override;
    void StartTest() override;
    void StartCheck() override;
    // The WCDMA test writes nothing back.
    void WriteTestResult() override {}

    const std::vector<WcdmaTransceiverPowerTestCase>& TestCases() const { return m_testCases; }

    // The DPCH request of one power step.
    static WcdmaTxDpchRequest FillTxDpchRequest(const WcdmaTransceiverPowerTestCase& test,
                                                size_t step);

  private:
    void InitDefaultValue();
    void ParseTestCaseConfig();
    void ParseTestCase(const std::string& section, uint16_t caseIndex);
    void StartTxTest();
    void StartTxTestByTestCase(WcdmaTransceiverPowerTestCase& test);
    void StartTxTestByPowerStep(WcdmaTransceiverPowerTestCase& test, size_t step);
    void ExecuteDutTxCmd(const WcdmaTxDpchRequest& request);
    TpcInfoV2Cnf ExecuteGetTpcInfoCmd();
    bool StartTxCheck();
    bool CheckTxTestCase(const WcdmaTransceiverPowerTestCase& test);
    bool CheckTxPowerStep(const WcdmaTransceiverPowerTestCase& test, size_t step);

    std::vector<WcdmaTransceiverPowerTestCase> m_testCases;
};

}  // namespace QUORCalibrationLibrary
