#pragma once
// CNrFr2TradNsftV8Class: the NR FR2 (millimetre-wave) non-signalling final test in step mode.
// Over the air, through one antenna-module head and polarisation at a time, the instrument
// measures the phone's PUSCH and the phone reports what it hears of the instrument's downlink.
// The configuration and the checks are the embedded CNrFr2NsftDelegatorClass's; the steps and
// their action lists are the rules of nr_fr2_trad_v8_rules.h; this class runs the actions one
// by one against the phone, the instrument and the SP6T switch, and files what they measured
// into the cases.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "items/base/nr/nr_fr2_nsft_interface.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_rules.h"
#include "platform/instrument_nr_fr2_records.h"
#include "platform/quor_core_nr_fr2_records.h"
#include "target/mmrf_rf_v8_cap_class.h"

namespace QUORCalibrationLibrary {

class CNrFr2TradNsftV8Class : public INrFr2NsftInterface {
  public:
    CNrFr2TradNsftV8Class(IItemHandle* owner, uint32_t handleId);
    // Stops the phone's NR test mode; a failed stop is only logged.
    ~CNrFr2TradNsftV8Class() override;

    const char* GetClassName() const override { return "CNrFr2TradNsftV8Class"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;

    const std::list<Fr2TxTestCase>& TxCases() const { return m_txCases; }
    const std::list<Fr2RxTestCase>& RxCases() const { return m_rxCases; }
    const nr_fr2_v8::Fr2PortTable& Ports() const { return m_ports; }

  private:
    using Action = nr_fr2_v8::Fr2TradAction;

    bool AifOnlyMode();
    void GetAifFreqInfo();
    void PrintTestSetting(const nr_fr2_v8::Fr2TradTestSettings& s) const;
    void PrintSteps(const std::vector<nr_fr2_v8::Fr2TradStep>& steps);
    void PrintStepInfo(const nr_fr2_v8::Fr2TradStep& step);
    // "<<< Step n :", the step's lines and ">>>".
    void PrintStepHeader(size_t index, const nr_fr2_v8::Fr2TradStep& step);
    // One action list per step, else 3000.
    void CheckListSizes(const char* operation, size_t steps, size_t actions);
    void PrintStepsAndActions(const std::vector<nr_fr2_v8::Fr2TradStep>& steps,
                              const std::vector<nr_fr2_v8::Fr2TradActionList>& actions);
    void PrintAction(uint32_t number, const Action& a) const;
    void PrintDutAction(uint32_t number, const Action& a) const;
    void PrintInstAction(uint32_t number, const Action& a) const;
    void PrintSp6tAction(uint32_t number, const Action& a) const;

    void GetPortMappingInfo();
    void ExecuteActions(const std::vector<nr_fr2_v8::Fr2TradStep>& steps,
                        const std::vector<nr_fr2_v8::Fr2TradActionList>& actions);
    void ExecuteInstPresetting();
    void ExecuteDutAction(const Action& a);
    void ExecuteInstAction(const Action& a);
    void ExecuteSp6tAction(const Action& a);
    void ExecuteSp6tPortSwitch(const Action& a);
    bool IsEqualToCurrentSp6tPort(uint16_t port);
    void ExecuteInstSetPortFunc(const Action& a, uint8_t vsa, uint8_t vsg);
    void ExecuteInstSetVsgToVsa(const Action& a);
    void ExecuteInstSetVsaToVsg(const Action& a);
    void ExecuteInstConfigOTALoss(const Action& a);
    void ExecuteDutStop();
    void ExecuteDutSetAifOnlyFlag(const Action& a);

    // TX (nr_fr2_trad_v8_tx.cc)
    void FillInstTxStepConfig(const Action& a, NrFr2TradTxStepConfig& config);
    void PrintInstTxStepConfig(const NrFr2TradTxStepConfig& config);
    void ExecuteInstTxInit(const Action& a);
    void ExecuteInstTxFetch(const Action& a);
    void SaveInstResult(const Action& a, const NrFr2TradTxResult& result);
    void FillDutPuschTxRequest(const Action& a, QUOR_NR_FR2_PUSCH_TX_REQ& request);
    void ExecuteDutPuschTxStart(const Action& a);
    void ExecuteDutAwvTraining(const Action& a);
    void FillDutAwvTrainConfigFromRxCase(const Action& a, QUOR_NR_FR2_AWV_TRAINING_REQ& request);
    void FillDutAwvTrainConfigFromTxCase(const Action& a, QUOR_NR_FR2_AWV_TRAINING_REQ& request);
    void ExecuteDutAwvTrainCmd(const QUOR_NR_FR2_AWV_TRAINING_REQ& request,
                               QUOR_NR_FR2_AWV_TRAINING_CNF& confirm);
    void SaveTrainedAwvToRxCase(const Action& a, const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm);
    void SaveTrainedAwvToTxCase(const Action& a, const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm);
    void CopyTrainedRxAwv(Fr2TrainedRxAwv& trained, const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm);
    void ExecuteDutConvertTxBeamIdx(const Action& a);

    // RX (nr_fr2_trad_v8_rx.cc)
    void ExecuteInstRxInit(const Action& a);
    void FillInstRxStepConfig(const Action& a, NrFr2TradRxStepConfig& config);
    void FillInstRxStepConfigFromRxCase(const Action& a, NrFr2TradRxStepConfig& config);
    void FillInstRxStepConfigFromTxCase(const Action& a, NrFr2TradRxStepConfig& config);
    void PrintInstRxStepConfig(const NrFr2TradRxStepConfig& config);
    void ExecuteInstChangeToRxTestPower(const Action& a);
    void ExecuteInstChangeToSyncPower();
    void FillDutMixRxRequest(const Action& a, QUOR_NR_FR2_MIX_RX_REQ& request);
    void ExecuteDutMixRxStart(const Action& a);
    void ExecuteDutResetCounter();
    void ExecuteDutRxFetch(const Action& a);
    void ExecuteDutGetMixRxReportCmd(NrMixRxV7Report& report);
    static Fr2RxSwitchReport* FindRxSwitchReport(std::vector<Fr2RxSwitchReport>& reports,
                                                 uint16_t switchPort, uint32_t polarisation);

    // The action's case (3000 when there is none).
    template <class Case>
    Case& FindCase(std::list<Case>& cases, const char* operation, const Action& a, const char* trx);
    // Fails 3000 when the case has no such power step.
    template <class Case>
    void CheckStepExist(const Case& c, uint8_t powerStep, const char* operation, const char* trx,
                        const char* steps);
    void CheckStepExistInTxCase(const Fr2TxTestCase& c, uint8_t powerStep, const char* operation);
    void CheckStepExistInRxCase(const Fr2RxTestCase& c, uint8_t powerStep, const char* operation);
    // The action's case, checked to hold the action's power step.
    Fr2TxTestCase& TxCase(const char* operation, const Action& a);
    Fr2RxTestCase& RxCase(const char* operation, const Action& a);
    [[noreturn]] void Fail(const char* operation, int32_t code, const std::string& detail);
    [[noreturn]] void Refused(const nr_fr2_v8::Fr2PlanRefusal& refusal);
    std::string Qualified(const char* operation) const;

    std::list<Fr2TxTestCase> m_txCases;
    std::list<Fr2RxTestCase> m_rxCases;
    std::list<Fr2AwvSetting> m_txAwvs;  // cleared by the parse and never filled
    std::list<Fr2AwvSetting> m_rxAwvs;
    CNrFr2NsftDelegatorClass m_delegator;
    CMmrfRfV8CapClass m_capability;
    Fr2NsftCommonConfig m_common;
    Fr2TxCheckCriteria m_txCriteria{};
    Fr2RxCheckCriteria m_rxCriteria{};
    nr_fr2_v8::Fr2PortTable m_ports;
    bool m_disableTxCarrierSearch = false;
    bool m_frequencyBasedOtaLoss = false;
};

}  // namespace QUORCalibrationLibrary
