#pragma once
// CLteTradNsftV7Class: the LTE non-signalling final test of phone generation 5 and later in
// step ("traditional") mode. Every Tx step of every test case is set up on the instrument, sent
// to the phone (a full sync, a sync-free PUSCH, or, while the same test case transmits, only a
// configuration update) and fetched, route by route at every Tx measurement bandwidth; the
// results are judged by the LTE NSFT delegator it embeds, which also holds the configuration,
// the routes and the retry of failed steps. On a car-kit station each route's Tx car kit and
// the Rx car kit its sync route listens on are switched per route. In error-tolerant mode a
// failing step is marked not measured, the run goes on, and the first such error ends the try.
// The multi-port list-mode test borrows its configuration, flags and flag-taking run.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nsft/lte/lte_rx_strategies.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "nsft/lte/lte_trad_nsft_v7_engine.h"
#include "nsft/lte/lte_trad_nsft_v7_rules.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

class LteTradNsftV7RxOwner;

class CLteTradNsftV7Class : public CLteTradNsftV5Class {
  public:
    using FlowFlags = lte_trad_nsft_v7::FlowFlags;

    CLteTradNsftV7Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                        bool constructVirtualBases = true);
    ~CLteTradNsftV7Class() override;

    const char* GetClassName() const override { return "CLteTradNsftV7Class"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }

    // The common settings, the V7 keys, the test cases with their routes and the limits. A
    // status thrown on the way passes on unchanged; anything else becomes 3000.
    void ParseNsftConfig() override;
    bool IsPerCommandLockSupported() const override { return true; }

    // One try: the test-case list with the object's flags, then the first tolerated error.
    void StartTest() override;
    // A run of `list` under `flags`; the object's flags are back however it ends.
    void StartTest(const FlowFlags& flags, std::vector<LteNsftTestCase>& list);
    void StartRetry() override;
    void StartCheck() override;

    void GetFlowFlags(FlowFlags& flags) const;
    void SetFlowFlags(const FlowFlags& flags);
    // The engine's Rx check at `rxBandwidths`, then its Tx check at `txBandwidths`, each when its
    // item is on; `when` (none when empty) names the check in its log lines. True when a judged
    // step failed.
    bool CheckList(std::vector<LteNsftTestCase>& list, const std::string& when,
                   const std::vector<uint8_t>& rxBandwidths,
                   const std::vector<uint8_t>& txBandwidths);

    bool IsRxConfigUpdateEnabled() const { return m_rxConfigUpdate; }
    bool IsSeparateRxmRxdReport() const { return m_separateRxmRxdReport; }
    bool IsSyncFreeTx() const { return m_syncFreeTx; }
    bool IsSyncFreeRx() const { return m_syncFreeRx; }
    // A run that is sync-free keeps the phone's RSSI per resource block; one that runs
    // synchronised (also when the list-mode test hands it a case with the flag off) takes it over
    // the bandwidth.
    bool KeepsSyncFreeRssiPerResourceBlock() const override { return m_syncFreeRx; }
    bool IsTxReuse() const { return m_txReuse; }
    bool IsCarkitMode() const { return m_carkitMode; }
    NsftFeatureManager* GetNsftFeatureManager() { return m_featureManager.get(); }
    std::vector<LteNsftTestCase>& TestCaseList() { return m_testCaseList; }
    // The engine, for the multi-port test's checks and retry of its own report list.
    LteTradNsftV7Engine& Engine() { return *m_engine; }
    const std::vector<uint8_t>& TxMeasurementBandwidths() const { return m_txBandwidths; }
    const CQuorErrorStatus& DeferredError() const { return m_deferred.Error(); }
    double SfftTxDownlinkSyncPowerDbm() const { return m_sfftTxDlSyncPowerDbm; }
    uint32_t RetryCountByStep() const { return m_retryCountByStep; }
    const std::vector<uint8_t>& RxMeasurementBandwidths() const { return m_rxBandwidths; }

    // ---- the phone's RF and the sync markers ----
    void DutStopNsftTestFlow();
    bool IsSameTxSyncTestCase(const LteNsftTestCase& c) const;
    void SetLastTxSyncTestCase(const LteNsftTestCase& c) { m_lastTxSync.Set(c); }
    void ResetLastTxSyncTestCase() { m_lastTxSync.Reset(); }

    // ---- ports ----
    void SwitchTxPortByBand(uint16_t band);
    void SwitchRxPortByBand(uint16_t band);
    void ConfigAndSwitchTxPort(uint16_t band, uint16_t txRoute);
    // Mask bit 0 the route's main (RXM) car kit, bit 1 its diversity (RXD) car kit.
    void OpenRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t mask);
    void CloseRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t mask);
    bool IsTxCarkitBypassed(uint16_t band, uint16_t txRoute, bool log);
    bool IsRxmCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log);
    bool IsRxdCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log);

    // ---- Tx ----
    using CLteTradNsftV5Class::StartTxTest;
    void StartTxTest(std::vector<LteNsftTestCase>& list);
    using CLteTradNsftV5Class::ExecuteTraditionalTxTest;
    virtual void ExecuteTraditionalTxTest(LteNsftTestCase& c, uint8_t bandwidthPosition);
    uint16_t GetTxSyncRoute(uint16_t band, uint16_t txRoute, bool syncFreeTx);
    uint16_t GetTxTestSyncRxBand(uint16_t rxRoute);

    // ---- Rx ----
    // Every strategy (SNR first with sync-free Rx, then the mixed one) at every Rx measurement
    // bandwidth over the test cases, route by route and power step by power step.
    using CLteTradNsftV5Class::StartRxTest;
    void StartRxTest(std::vector<LteNsftTestCase>& list);
    // 5006 when the instrument refuses the level.
    void RxChangeCellPower(uint32_t handleId, double powerDbm);
    // The phone's mixed Rx test started on the test case's downlink and the route; the test
    // case becomes the last synced one.
    using CLteTradNsftV5Class::DutRxTestCaseSyncTest;
    void DutRxTestCaseSyncTest(const LteNsftTestCase& c, uint16_t rxRoute);
    using CLteTradNsftV5Class::ExcuteMixRxCmd;
    virtual void ExcuteMixRxCmd(const LteNsftTestCase& c, LteMixRxCaV5Request& request);
    // The running Rx test's paths switched; 4001 when the phone refuses.
    void UpdateRxConfig(uint8_t changeBitmap, bool rxPath0, bool rxPath1, uint16_t route);
    bool IsSameRxSyncTestCase(const LteNsftTestCase& c) const;
    void SetLastRxSyncTestCase(const LteNsftTestCase& c) { m_lastRxSync.Set(c); }
    void ResetLastRxSyncTestCase() { m_lastRxSync.Reset(); }
    // Polls the mixed Rx report into the KPI entry until it is complete (4011, 4012).
    using CLteTradNsftV5Class::RunSberTest;
    void RunSberTest(const LteNsftTestCase& c, LteNsftRxStepReport& entry, uint16_t route,
                     uint8_t antenna, const LteNsftRxStepKey& step, uint8_t moveFlag);
    // The sensitivity commands: 4013 when the command or its confirm status 1 fails.
    void ExecuteDutStartSensCmd(const LteNsftTestCase& c, const LteSensRxV7Req& request,
                                SfftRxSens4ToneConfirm& confirm);
    void ExecuteDutStartSensWithDlPowerCmd(const LteNsftTestCase& c,
                                           const LteSensRxExV7Req& request,
                                           SfftRxSens4ToneConfirm& confirm);
    void ExecuteDutStartSensWith4ToneCmd(const LteNsftTestCase& c,
                                         const SfftRxSens4ToneParam& request,
                                         SfftRxSens4ToneConfirm& confirm);
    void ExecuteDutStartSensWith4ToneAndFoeAndRssiCmd(const LteNsftTestCase& c,
                                                      const SfftRxSens4ToneParam& request,
                                                      SfftRxSens4ToneConfirm& confirm);
    uint8_t CurrentRxBandwidth() const { return m_rxBandwidth; }

  private:
    // Whether the case tests bandwidth code `bandwidth` (its list, the uplink or downlink one,
    // names it, or is empty), the list's size logged.
    bool CheckTestcaseBandWidth(const std::vector<uint8_t>& bandwidths, uint8_t bandwidth);
    friend class LteTradNsftV7RxOwner;
    // `method` is the qualified name the failure line starts with.
    [[noreturn]] void Raise(const char* method, int32_t code, const std::string& detail);
    bool TxEnabled() const;
    bool RxEnabled() const;

    // ---- configuration ----
    void ParseNsftConfigSteps();
    void ParseTrxRouteTable(bool isRx);
    void GetAndCheckSfftPowerSetting();
    void PrintConfigSummary();

    // ---- run ----
    void RunTestCaseList(std::vector<LteNsftTestCase>& list);
    void ClearTestCaseResults(std::vector<LteNsftTestCase>& list);
    void RaiseDeferredError();
    void CheckAndRetry();
    // The sync made ready and the retry's phase 1 left: checked after a run that returned,
    // only logged while the run's own failure passes on.
    void LeaveRetryPhase(bool checked);
    // Rx, then Tx, each of its flag; `when` names the check in its log lines.
    bool CheckList(std::vector<LteNsftTestCase>& list, const std::string& when);
    void SyncPhase(unsigned int phase);

    // ---- Tx ----
    void TraditionalTxTestByRoute(LteNsftTestCase& c, uint8_t bandwidthPosition, uint8_t antenna,
                                  LteNsftTxRouteReport& result, uint16_t syncBand,
                                  uint16_t syncRoute);
    void MeasureTxByStep(const LteNsftTestCase& c, uint8_t bandwidthPosition, uint16_t txRoute,
                         uint8_t step, float powerDbm, uint32_t antenna,
                         LteNsftTxResultBlock& block, uint16_t syncRoute);
    QUOR_RESULT ExcuteDutSfftTxCmd(const ErfTxSfftPuschV7Req& request);
    void ExcuteSetTxCfgCmd(const ErfTxCfgUpdateV7Req& request);
    std::string PathString(bool isRx, uint16_t route);
    std::string StepDetail(const LteNsftTestCase& c, uint16_t txRoute, uint16_t syncRoute,
                           uint32_t antenna);
    static uint16_t PortBand(uint16_t band);
    uint8_t Carkit(uint16_t route, uint32_t pathType);
    bool IsCarkitBypassed(uint8_t carkit) const;
    bool IsRxCarkitBypassed(uint16_t band, uint16_t rxRoute, uint32_t pathType, bool log);

    // ---- Rx ----
    using Strategy = LteNsftRxTestStrategy;
    void CreateRxTestStrategies(std::vector<std::unique_ptr<Strategy>>& list,
                                ILteRxStrategyOwner* owner);
    using CLteTradNsftV5Class::StartRxTraditionalTest;
    void StartRxTraditionalTest(Strategy& strategy, LteNsftTestCase& c);
    void RxTestByRoute(LteNsftTestCase& c, uint16_t route, Strategy& strategy);
    void RxSinglePortTestDispatch(LteNsftTestCase& c, uint16_t route, bool open, bool rxmBypassed,
                                  bool rxdBypassed, LteNsftRxRouteReport& report,
                                  Strategy& strategy);
    void RxmRxdTestRunMerged(LteNsftTestCase& c, uint16_t route, LteNsftRxRouteReport& report,
                             Strategy& strategy);
    void RxSinglePortTest(LteNsftTestCase& c, uint16_t route, bool open, bool rxmBypassed,
                          bool rxdBypassed, LteNsftRxRouteReport& report, Strategy& strategy);
    void RxSinglePortTestWithUpdate(LteNsftTestCase& c, uint16_t route, bool open, bool rxmBypassed,
                                    bool rxdBypassed, LteNsftRxRouteReport& report,
                                    Strategy& strategy);
    // False when the step needs no check and was left as it was.
    bool RxTestByPowerStep(LteNsftTestCase& c, uint16_t route, const LteNsftRxStepKey& step,
                           LteNsftRxStepReport& entry, Strategy& strategy, uint8_t antenna,
                           uint8_t moveFlag);
    // The test case as the strategies read it, with a retry copy's steps of the route.
    LteRxStrategyTestCase StrategyCase(const LteNsftTestCase& c, uint16_t route) const;
    std::vector<LteNsftRxStepKey> PowerSteps(Strategy& strategy, const LteNsftTestCase& c,
                                             LteNsftRxRouteReport& report);
    // An error of `call` in error-tolerant mode: kept, the entry's paths invalidated, the RF
    // stopped; false then. A user stop always passes on.
    template <typename Call>
    bool GuardRxStep(const char* method, LteNsftRxStepReport& entry, uint8_t pathBits, Call&& call);
    template <typename Call>
    void GuardRxSync(Call&& call);
    std::string RxStepDetail(const LteNsftTestCase& c, uint16_t route, uint8_t antenna);
    struct SensitivityCommand;
    void ExecuteDutStartSens(const SensitivityCommand& command, const LteNsftTestCase& c,
                             uint8_t band, uint16_t route, uint8_t antenna,
                             SfftRxSens4ToneConfirm& confirm);
    // The step the strategies' callbacks act on.
    struct RxStepContext {
        LteNsftTestCase* testCase = nullptr;
        LteNsftRxStepReport* entry = nullptr;
        LteNsftRxStepKey step{};
        uint16_t route = 0;
        uint8_t antenna = 3;
        uint8_t moveFlag = 1;
    };

    std::unique_ptr<TestFrameworkLogger> m_logger;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<NsftFeatureManager> m_featureManager;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitAgent;
    std::unique_ptr<LteTradNsftV7Engine> m_engine;
    LteTradNsftV7Switches m_switches;
    std::vector<uint8_t> m_bypassCarkits;
    lte_trad_nsft_v7::DeferredError m_deferred;
    std::vector<LteNsftTestCase> m_testCaseList;
    bool m_carkitMode = false;
    bool m_rxBroadcastDisabled = false;
    bool m_rxConfigUpdate = false;
    bool m_separateRxmRxdReport = false;
    bool m_keepDutLastErrorStatus = false;
    bool m_pseudoTrx = false;
    bool m_txReuse = false;
    std::map<uint16_t, uint16_t> m_pseudoTrxRoutes;
    std::vector<uint8_t> m_rxBandwidths;
    // Up to six, from the CFG form of the test itself.
    std::vector<uint8_t> m_txBandwidths;
    bool m_skipAllChecks = false;
    double m_downlinkSyncPowerDbm = -50.0;
    bool m_syncFreeTx = false;
    bool m_syncFreeRx = false;
    bool m_sensitivityDump = false;
    double m_sfftDlOffThresholdDbm = -20.0;
    double m_sfftTxDlSyncPowerDbm = -76.0;
    uint32_t m_retryCountByStep = 0;
    lte_trad_nsft_v7::SyncMarker m_lastTxSync;
    lte_trad_nsft_v7::SyncMarker m_lastRxSync;
    uint8_t m_rxBandwidth = 0;
    RxStepContext m_rxStep;
    // No CFG key names a step-enable list per route: every step of a route runs.
    std::map<uint16_t, std::vector<bool>> m_txStepEnable;
};

}  // namespace QUORCalibrationLibrary
