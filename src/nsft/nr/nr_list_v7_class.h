#pragma once
// CNrNsftV7ListModeClass: the NR FR1 list-mode non-signalling final test. It reads the
// configuration through its delegator, the routes through the route agent and the
// instrument's list-mode limits, turns the test cases into test units and packs them into a
// plan of stages, and judges the route reports per band at the end. The units, the plan, the
// steps' lookups and the log lines are value rules of their own files; this class holds the
// sequence, the collaborators the rules ask and the refusals.
//
// The plan's stages run on the phone and the instrument through the checked calls in the
// order of nr_list_v7_execution.h (this class answers its stage calls); what list mode cannot
// test (untriggered or unsynchronised routes, Rx-only bands) then goes to the traditional
// item, and StartRetry retests failed steps there.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/base/nr/nr_nsft_interface.h"
#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"
#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "nsft/nr/nr_list_v7_commands.h"
#include "nsft/nr/nr_list_v7_execution.h"
#include "nsft/nr/nr_list_v7_plan.h"
#include "nsft/nr/nr_list_v7_print.h"
#include "nsft/nr/nr_list_v7_route_facts.h"
#include "nsft/nr/nr_list_v7_steps.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_rx_strategy.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

// The lines of the time report: a header, one line per stage, the totals and averages (over
// one stage when none ran) and the traditional test's time.
std::vector<std::string> NrListTimeReportLines(const std::vector<NrListModeStageTime>& stages,
                                               uint32_t tradNsftTimeMs);

class CNrNsftV7ListModeClass : public INrNsftInterface, private INrListStageCalls {
  public:
    CNrNsftV7ListModeClass(IItemHandle* owner, uint32_t handleId);
    ~CNrNsftV7ListModeClass() override;
    CNrNsftV7ListModeClass(const CNrNsftV7ListModeClass&) = delete;
    CNrNsftV7ListModeClass& operator=(const CNrNsftV7ListModeClass&) = delete;

    const char* GetClassName() const override { return "CNrNsftV7ListModeClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override;
    // Retests failed steps on the traditional item, up to the configured retry count.
    void StartRetry() override;

    // The test units of this StartTest and their plan; a unit alone over a limit is 3000.
    NrListPlan ArrangePlan();
    // Logs every unit's place; false when one has none.
    bool CheckIfAllArranged();
    void PrintPlan(NrListPlan& plan);

    // What the commands and the rules read.
    bool IsSwitchPortInSequence() const { return m_permissions.switchPort; }
    bool IsChangeWaveformInSequence() const { return m_permissions.changeWaveform; }
    bool IsTestCaseCombine() const { return m_permissions.testCaseCombine; }
    bool IsRxBroadcast() const { return m_permissions.rxBroadcast; }
    bool IsTxRxCombine() const { return m_permissions.txRxCombine; }
    const NrNsftSpecificSettings& InstrumentSettings() const { return m_instSettings; }
    const NrListModeTiming& Timing() const { return m_timing; }
    const std::vector<uint8_t>& BypassCarkits() const { return m_bypassCarkits; }
    const std::map<uint16_t, uint16_t>& RxToTxRouteMap() const { return m_rxToTxRouteMap; }
    const INrListRouteFacts& RouteFacts() const { return m_routeFacts; }
    CNrNsftDelegatorClass& Delegator() { return m_delegator; }
    NrNsftTestCaseList& TestCases() { return m_testCases; }
    const NrListUnits& TestUnits() const { return m_testUnits; }
    const NrTradRouteSets& TradTxRouteSets() const { return m_tradTxRouteSets; }
    const NrTradRouteSets& TradRxRouteSets() const { return m_tradRxRouteSets; }
    CNrTradNsftV7Class& TradNsft() { return *m_tradNsft; }
    // The rows the checks write.
    ReportManager& CheckReports() { return m_delegator.Reports(); }

  private:
    static std::string Qualified(const char* method);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    // Runs a value rule; what it refuses becomes this item's failure under `method`.
    template <typename Rule>
    void RunRule(const char* method, Rule&& rule);
    void LogLines(const NrListLogLines& lines);
    bool TxEnabled() const;
    bool RxEnabled() const;

    void GetTrxRouteInfo();
    void GetTrxRouteInfoForRoute(bool isRx, NrNsftBandRouteLists& table);
    void ValidateAndSetTestCaseBandIndex();
    void GetTrxRouteToTestCase();
    void GetInstrumentSpecificSettings();
    void PrintInstrumentSpecificSettings();
    void SetTimingInformation();
    void StartTestSteps();
    void ExecutePlan(NrListPlan& plan);
    void StartTradNsftTest();
    void RunTradNsft(NrNsftTestCaseList& list);
    void CheckAndRetry();
    bool CheckForRetry(NrNsftTestCaseList& list, const char* rxTitle, const char* txTitle);
    std::vector<NrListCommandStep> StageSteps(const NrListPlanStage& stage);
    NrListCommandSettings CommandSettings();

    // The stage calls of the plan's run.
    void Line(bool error, const std::string& text) override;
    uint32_t NowMs() override;
    void CheckIfUserTerminate() override;
    void PresetInstrument() override;
    void StopInstrument() override;
    void FillCommands(const NrListPlanStage& stage, NrTrxNsftV7DutCommand& dut,
                      NrNsftTrxConfig& instrument) override;
    void SwitchPorts(const NrListPlanStage& stage) override;
    void Initiate(const NrNsftTrxConfig& instrument) override;
    QUOR_RESULT StartDut(const NrTrxNsftV7DutCommand& dut, uint32_t timeoutMs,
                         NrTrxNsftV7DutResult& result) override;
    std::string DutErrorText(QUOR_RESULT result) override;
    void Fetch(const NrNsftTrxConfig& instrument, NrListModeInstResult& result) override;
    bool IsCarkitMode() override;
    void AddTxOffsets(const NrListPlanStage& stage, NrListModeInstResult& result) override;
    void SaveInstResult(const NrListPlanStage& stage, uint32_t stageIndex,
                        const NrListModeInstResult& result) override;
    void SaveDutResult(const NrListPlanStage& stage, uint32_t stageIndex,
                       const NrTrxNsftV7DutResult& result) override;
    void AddRxOffsets(const NrListPlanStage& stage) override;
    void SortTestCaseRouteReport();
    void PrintTimeReport();

    NrListUnits m_testUnits;
    CMmrfCarkitMappingAgent m_carkitMappingAgent;
    CNrNsftDelegatorClass m_delegator;
    CMmrfRfV7CapClass m_rfCap;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_adjustedTxPowerAgent;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CNrNsftCfgCompatibilityAgent> m_cfgCompatibilityAgent;
    NrNsftCommonSettings m_commonConfig;
    std::list<uint8_t> m_txBandwidths;
    std::list<uint8_t> m_rxBandwidths;
    NrNsftTestCaseList m_testCases;
    std::vector<uint8_t> m_bypassCarkits;
    NrNsftSpecificSettings m_instSettings;
    NrNsftBandRouteLists m_txBandRoutes;
    NrNsftBandRouteLists m_rxBandRoutes;
    std::map<uint16_t, uint16_t> m_rxToTxRouteMap;
    NrListModeTiming m_timing;
    NrListPermissions m_permissions;
    NrNsftRxCheckCriteria m_rxCriteria{};
    NrNsftTxCheckCriteria m_txCriteria{};
    std::unique_ptr<CNrTradNsftV7Class> m_tradNsft;
    bool m_showTimeReport = false;
    std::vector<NrListModeStageTime> m_stageTimes;
    NrTradRouteSets m_tradRxRouteSets;
    NrTradRouteSets m_tradTxRouteSets;
    uint32_t m_tradNsftTimeMs = 0;
    std::unique_ptr<NrNsftRxTestStrategy> m_rxStrategy;
    std::unique_ptr<TestFrameworkLogger> m_logger;
    std::unique_ptr<NsftFeatureManager> m_featureManager;
    NrListRouteFacts m_routeFacts;
};

}  // namespace QUORCalibrationLibrary
