#pragma once
// CNrTradNsftV7Class: the NR FR1 non-signalling final test in step ("traditional") mode. The
// phone is told one power step at a time and the instrument measures each step before the next
// is sent: the Tx test over every Tx bandwidth, case, route and enabled step, then the Rx test,
// in which the Rx strategies decide the steps and call back into this class for every port,
// instrument and phone action. The configuration, routes and checks belong to the delegator it
// embeds; this class holds the sequence, the retry of failed steps, the error-tolerant mode and
// the run the list-mode test asks of it with its own flags and cases.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "items/base/nr/nr_nsft_basic_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"
#include "nsft/nr/nr_fr1_trad_v7_rules.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_trad_interfaces.h"
#include "nsft/nr/nr_rx_strategy.h"
#include "platform/instrument_fhc_v7_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

// The multi-port Rx ports an update-Rx route keeps open for the next one.
struct NrKeptRxPorts {
    uint16_t band = 0;
    uint16_t rxRoute = 0;
    uint8_t pathMask = 0;
};

// The downlink configuration last sent in update-Rx mode.
struct NrRxConfigCache {
    bool valid = false;
    uint16_t testCaseNo = 0;
    uint16_t segment = 0;
    float powerDbm = 0;
};

class CNrTradNsftV7Class : public CNrNsftBasicClass<NrNsftTestCase>,
                           public INrTradNsftRunner,
                           public INrRxStrategyOwner {
  public:
    CNrTradNsftV7Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CNrTradNsftV7Class() override;

    const char* GetClassName() const override { return "CNrTradNsftV7Class"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }
    void ParseNsftConfig() override;
    void StartTest() override;
    void StartRetry() override;
    void StartCheck() override;
    void ClearTestData() override;

    // The list-mode test's run: its cases with its flags, the own flags back afterwards.
    NrTradNsftFlowFlags GetRunFlags() const override { return m_flags; }
    int32_t StartTest(const NrTradNsftFlowFlags& flags, NrNsftTestCaseList& list) override;
    void StartTestWithTestcase(NrNsftTestCaseList& list);

    bool IsSyncFreeTx() const { return m_syncFreeTx; }
    bool IsSyncFreeRx() const { return m_flags.isSyncFreeRx; }
    bool IsSeparateRxmRxdBer() const { return m_rxCriteria.separateRxmRxdBer != 0; }
    bool IsMultiPort() const { return !m_flags.isDivideFlow; }
    NrNsftTestCaseList& Cases() { return m_cases; }
    const NrNsftCommonSettings& Settings() const { return m_commonSettings; }
    const std::list<uint8_t>& TxBandwidths() const { return m_txBandwidths; }
    const CQuorErrorStatus& ToleratedError() const { return m_tolerated.Error(); }
    // The rows the checks write.
    ReportManager& CheckReports() { return m_delegator.Reports(); }

    // ---- the Rx strategies' services ----
    const NrTradNsftFlowFlags& Flags() const override { return m_flags; }
    const NrNsftCommonSettings& CommonSettings() const override { return m_commonSettings; }
    CQuorErrorStatus& ErrorStatus() override { return m_errorStatus; }
    bool IsSeparateRxmRxdBerSupported() override;
    void OpenRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) override;
    void CloseRxPortByCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) override;
    void CloseRxPortExceptCarkit(uint16_t band, uint16_t rxRoute, uint8_t pathMask) override;
    void PrepareRxCableLoss(uint8_t band) override;
    void TesterRxPreSetting(uint8_t bandwidthMhz, bool snr) override;
    int32_t InstRxTestSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz, bool snr) override;
    void RxChangeInstrumentPower(double powerDbm) override;
    void SetSyncPhase(uint32_t rat, uint32_t phase) override;
    bool IsRxConfigUnchanged(const NrNsftTestCase& testCase, uint32_t kind) override;
    void SaveRxConfig(const NrNsftTestCase& testCase, uint32_t kind) override;
    void ClearRxConfigCache() override { m_rxConfigCache = NrRxConfigCache{}; }
    void ExecuteDutUpdateRxConfig(const NrUpdateRxRequest& request) override;
    void ExecuteDutRxAntennaMaskCmd(uint8_t antennaMask) override;
    uint8_t LastRxAntennaMask() const override { return m_lastRxAntennaMask; }
    void ExecuteDutStartMixRx(const NrNsftTestCase& testCase, uint32_t kind, uint8_t bandwidthMhz,
                              uint16_t rxRoute) override;
    void ResetCounter() override { CNrNsftBasicClass<NrNsftTestCase>::ResetCounter(); }
    int32_t StartGetRxTestReport(NrNsftRxStepReport& report, const NsftNrRxTestStepInfo& step,
                                 uint8_t pathMask) override;
    int32_t StopRF() override;
    void RestoreRxAllAntMask() override;
    void DutRxSensTestByStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint8_t step,
                             uint16_t rxRoute, NrNsftRxStepReport& report,
                             uint8_t pathMask) override;

    // The 80-byte mixed Rx request of a case's step kind on a route.
    NrMixRxV7Request FillDutMixRxParams(const NrNsftTestCase& testCase, uint32_t kind,
                                        uint8_t bandwidthMhz, uint16_t rxRoute);
    // The averages and counters of one report into the step's values of the paths in `mask`.
    void CalculateMixRxResult(const NrMixRxV7Report& report, NrNsftRxStepReport& result,
                              uint8_t mask);
    // Whether `count` reports and the step's block counters are what its kind asks for.
    bool IsRxReportComplete(uint32_t count, const NrNsftRxStepReport& result,
                            const NsftNrRxTestStepInfo& step, uint8_t mask) const;

  private:
    // The four-tone search of a route (one tone 600 kHz above the carrier, or the bandwidth's
    // four), with the tones' reports when the phone gives them.
    void DutRxSens4ToneTestByStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                  uint16_t rxRoute, NrNsftRxStepReport& report, uint8_t pathMask,
                                  const NsftFeatureRx4ToneSens& tones);
    // A search's verdict: a refused command or status 1 fails the route with 4013. A refused
    // command is logged by `failureLine` (method, result, error text).
    void JudgeSensitivityAnswer(const char* method, const char* failureLine, QUOR_RESULT result,
                                uint32_t status, const NrNsftTestCase& testCase, uint16_t rxRoute,
                                uint8_t pathMask);
    using RouteTable = MmrfCompensationRouteList;
    using CNrNsftBasicClass<NrNsftTestCase>::ResetCounter;

    // "QUORCalibrationLibrary::CNrTradNsftV7Class::" and the method.
    static std::string Qualified(const char* method);
    void InitMember();
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    // A phone command that answered `result` (not 0): its line, then 4001 naming it.
    [[noreturn]] void FailPhoneCommand(const char* method, const char* command, QUOR_RESULT result);

    // ---- configuration ----
    void ParseNsftConfigSteps();
    void GetInstrumentSpecificSettings();
    void ParseCommonConfig();
    void RefuseNoMeasurementBandwidth(bool enabled, const std::list<uint8_t>& bandwidths,
                                      const char* key);
    void ParseSyncFreeConfig();
    void ParseUpdateRxConfig(ConfigReader& reader);
    void ParseTestCaseConfig();
    void GetTrxRouteInfo();
    void GetTrxRouteInfoForRoute(bool isRx, RouteTable& table);
    void GetTrxRouteToTestCase();
    void GetAndCheckSfftPowerSetting();
    void PrintTestInformation();

    // ---- flow ----
    void CheckAndRetry();
    // Both checks over the list; true when a step failed.
    bool CheckList(NrNsftTestCaseList& list, const char* rxTitle, const char* txTitle);
    bool TxEnabled() const;
    bool RxEnabled() const;
    // Runs one power step; in error-tolerant mode a failure is kept (the first one), `reset`
    // puts the step's report back to not measured with the failure's text, the phone's RF is
    // stopped and the test goes on.
    void RunTolerated(const char* method, const std::function<void()>& step,
                      const std::function<void(const std::string&)>& reset);

    // ---- Tx ----
    void StartTxTest(NrNsftTestCaseList& list);
    void TesterTxPreSetting(uint8_t bandwidthMhz);
    void StartTxTestByBandwidth(NrNsftTestCaseList& list, uint8_t bandwidthMhz);
    void StartTxTestByTestCase(NrNsftTestCase& testCase, uint8_t bandwidthMhz);
    void StartTxTestByRoute(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route);
    void StartTxTestByPowerStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                uint16_t route, uint8_t step, uint8_t syncPath,
                                NrNsftTxStepReport& report, uint16_t rxBand, uint16_t rxRoute,
                                float powerDbm);
    NrTradNsftTxMeasure FillInstTxParams(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                         uint16_t route, uint8_t step, float powerDbm);
    NrPuschNsftRequest FillDutTxParams(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                       uint16_t route, uint8_t step, float powerDbm,
                                       uint8_t syncPath);
    uint32_t QueryDownlinkInstSyncFreq(const NrPuschDlFrequencyRequest& request, bool addOffset);
    bool ExecuteDutTxCmd(const NrPuschNsftRequest& request);
    uint16_t GetTxToRxSyncRoute(uint16_t band, uint16_t txRoute, bool syncFree);
    uint16_t GetTxTestSyncRxBand(uint16_t rxRoute);
    bool IsTxCarkitBypassed(uint16_t band, uint16_t txRoute);
    bool IsRxmCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log) {
        return IsRxCarkitBypassed(band, rxRoute, 1, log);
    }
    bool IsRxdCarkitBypassed(uint16_t band, uint16_t rxRoute, bool log) {
        return IsRxCarkitBypassed(band, rxRoute, 2, log);
    }
    // Path type 1 main, 2 diversity.
    bool IsRxCarkitBypassed(uint16_t band, uint16_t rxRoute, uint32_t pathType, bool log);
    bool IsCarkitBypassed(uint8_t carkit) const;
    void SwitchPortByBand(uint16_t band);
    void SwitchTxPortByCarkit(uint16_t band, uint16_t txRoute);
    // The car kits (1 main, 2 diversity; with the car kit) of a route's paths in `pathMask`,
    // main first; a path whose car kit is 14 or more has none and is logged.
    std::vector<std::pair<uint8_t, uint8_t>> PathCarkits(uint16_t rxRoute, uint8_t pathMask);
    // Closes the multi-port Rx ports of a route's paths while a failure unwinds: what fails
    // here is only logged, the failure that ended the route stays the run's.
    void CloseRxPortAfterFailure(uint16_t band, uint16_t rxRoute, uint8_t pathMask) noexcept;
    // Closes them when the scope is left by an exception (the normal way closes them itself).
    class RxPortCloser {
      public:
        RxPortCloser(CNrTradNsftV7Class& test, uint16_t band, uint16_t rxRoute, uint8_t pathMask);
        ~RxPortCloser();
        RxPortCloser(const RxPortCloser&) = delete;
        RxPortCloser& operator=(const RxPortCloser&) = delete;

      private:
        CNrTradNsftV7Class& m_test;
        uint16_t m_band;
        uint16_t m_rxRoute;
        uint8_t m_pathMask;
        int m_exceptions;
    };
    std::string PathString(bool isRx, uint16_t route);
    std::string StepDetail(const NrNsftTestCase& testCase, uint16_t route, bool isRx,
                           const char* syncPath, uint8_t txCarkit, uint8_t rxmCarkit,
                           uint8_t rxdCarkit);

    // ---- Rx ----
    void StartRxTest(NrNsftTestCaseList& list);
    void StartRxTestByBandwidth(NrNsftTestCaseList& list, uint8_t bandwidthMhz,
                                NrNsftRxTestStrategy& strategy);
    void StartRxTestByTestCase(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                               NrNsftRxTestStrategy& strategy);
    void RunRxRouteTest(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route,
                        uint8_t mask, NrNsftRxTestStrategy& strategy);
    // The route's result in the case, started (with its car kits) when the case has none yet.
    NrNsftRxRouteReport& FindRxRouteResult(NrNsftTestCase& testCase, uint16_t route);
    void StartBroadcastRxTestByRoute(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route,
                                     NrNsftRxTestStrategy& strategy);
    void StartSinglePortRxTestByRoute(NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                      uint16_t route, uint8_t mask, NrNsftRxTestStrategy& strategy);
    void StartRxTestByPowerStep(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route,
                                const NsftNrRxTestStepInfo& step, NrNsftRxStepReport& result,
                                NrNsftRxTestStrategy& strategy, uint8_t mask);
    void RunRxStep(NrNsftTestCase& testCase, uint8_t bandwidthMhz, uint16_t route,
                   const NsftNrRxTestStepInfo& step, NrNsftRxStepReport& result,
                   NrNsftRxTestStrategy& strategy, uint8_t mask);
    float RxDesensePower(const NrNsftTestCase& testCase, uint32_t kind) const;

    CMmrfRfV7CapClass m_capability;
    CNrUtilityClass m_nrUtility;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitAgent;
    std::unique_ptr<TestFrameworkLogger> m_logger;
    std::unique_ptr<NsftFeatureManager> m_featureManager;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_adjustedPower;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CNrNsftCfgCompatibilityAgent> m_compatibility;
    EnSpecificSettings m_instrumentSettings{};
    RouteTable m_txRouteTable;
    RouteTable m_rxRouteTable;
    std::map<uint16_t, uint16_t> m_desenseRoutes;
    std::vector<uint8_t> m_bypassedCarkits;
    bool m_syncFreeTx = false;
    bool m_sensitivityDump = false;
    bool m_keepLastError = false;
    uint32_t m_multiDutTestMode = 0;
    NrRxConfigCache m_rxConfigCache;
    std::optional<NrKeptRxPorts> m_keptRxPorts;
    uint8_t m_lastRxAntennaMask = 0;
    double m_syncFreeDlOffThresholdDbm = -20.0;
    int32_t m_retryCountByStep = 0;
    NrTradNsftFlowFlags m_flags;
    CNrNsftDelegatorClass m_delegator;
    NrNsftCommonSettings m_commonSettings;
    NrNsftRxCheckCriteria m_rxCriteria;
    NrNsftTxCheckCriteria m_txCriteria;
    NrToleratedError m_tolerated;
    NrNsftTestCaseList m_cases;
    std::list<uint8_t> m_txBandwidths;
    std::list<uint8_t> m_rxBandwidths;
};

}  // namespace QUORCalibrationLibrary
