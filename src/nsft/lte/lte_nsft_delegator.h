#pragma once
// CLteNsftDelegator: the shared engine of the newer LTE non-signalling tests. A test object
// embeds one, hands it its collaborators (error status, configuration compatibility agent,
// adjusted Tx power agent; the route agent and feature manager for route work) and asks it
// for the test cases of the CFG file, cut into segments one request can carry, for the limits
// the measurements are judged against, the common switches, and the power a Tx step is
// expected to reach. It holds no test flow of its own. An operation whose collaborator was not
// set fails with 3000 (a null pointer) instead of reading through it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/ports/modem_common_capability.h"
#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/lte/lte_hpue_route_handle_class.h"
#include "items/base/lte/lte_partial_band_handle_class.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_segment_merge.h"
#include "nsft/lte/lte_nsft_step_retry.h"
#include "nsft/lte/lte_nsft_test_case.h"
#include "nsft/lte_nr/lte_nr_delegator_support.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;
class NsftFeatureManager;

// Per band its test routes, in order; bypassing empties an entry but never removes it.
using NsftBandRouteList = MmrfCompensationRouteList;

struct LteNsftModulationCriteria {
    std::array<double, 4> maxEvm{};                       // by modulation 0 QPSK ... 3 256QAM, %
    double maxFrequencyError = 0, minFrequencyError = 0;  // ppm
    double maxIqOffset = 0, minIqOffset = 0;              // dB
    double maxMagnitudeError = 0, minMagnitudeError = 0;  // %
    double maxPhaseError = 0, minPhaseError = 0;          // degree
};

// Power class 3 first, then power class 2; per class the maximum and minimum of lower and
// upper E-UTRA, UTRA1 and UTRA2 relative power, dB.
struct LteNsftAclrCriteria {
    std::array<double, 24> values{};
    double Max(int powerClassIndex, int offset) const {
        return values[powerClassIndex * 12 + offset * 2];
    }
    double Min(int powerClassIndex, int offset) const {
        return values[powerClassIndex * 12 + offset * 2 + 1];
    }
};

struct LteNsftTxCheckCriteria {
    WantedPowerOffsetMap wantedPowerOffsetTable;  // filled by the Tx checks
    LteNsftModulationCriteria modulation;
    LteNsftAclrCriteria aclr;
    std::array<std::array<double, 6>, 4> semMax{};  // area, then bandwidth 1.4 ... 20 MHz; dBm
    std::array<double, 6> obwMax{};                 // MHz
    // Maximum and minimum of RP1, RP2, RP12, RP21, dB.
    std::array<double, 8> flatness{};
};

struct LteNsftRxCheckCriteria {
    bool skipRxdPathCheck = false;
    bool berCheckEnable = false;
    bool separateRxmRxdReport = false;
    double berLimit = 0, mainPathBerLimit = 0, divPathBerLimit = 0;  // %
    bool rssiCheckEnable = false, rsrpCheckEnable = false, rsrqCheckEnable = false;
    double rsrqMax = 0, rsrqMin = 0;
    double rsrpDeltaRange = 0;
    double rssiDeltaHigh = 0, rssiDeltaLow = 0;
    bool sensitivityCheckEnable = false;
    double maxSensitivity = 0, drxMaxSensitivity = 0, minSensitivity = 0, drxMinSensitivity = 0;
};

struct LteNsftDelegatorCommonConfig {
    bool mprMode = false;
    uint32_t bypassRouteType = 0;
    uint32_t retryCountByStep = 0;
    uint8_t evmMeasurementType = 0;  // 0 "EVM-RMS", other "EVM-1st"
    bool checkAclrByPowerClass = false;
    bool errorTolerantMode = false;
};

// The maximum power reduction of an allocation: over the bandwidth's RB threshold (1.4 MHz 5,
// 3 MHz 4, 5 MHz 8, 10 MHz 12, 15 MHz 16, 20 MHz 18) one dB more; 16QAM 1 and 64QAM 2 dB on
// top. Answers maxPower - MPR, and 0 for a bandwidth index of 6 or more.
float GetLteMaxPowerWithMpr(uint32_t logId, float maxPower, uint8_t bandwidthIndex,
                            uint8_t modulation, uint8_t rbCount);

class CLteNsftDelegator {
  public:
    CLteNsftDelegator(IItemHandle* handle, uint32_t handleId);
    ~CLteNsftDelegator();
    CLteNsftDelegator(const CLteNsftDelegator&) = delete;
    CLteNsftDelegator& operator=(const CLteNsftDelegator&) = delete;

    void SetNsftRouteAgent(CMmrfNsftRouteAgent* agent) { m_routeAgent = agent; }
    // Also passes the user's query switch on to the agent.
    void SetAdjustedTxPowerAgent(CMmrfAdjustedTxPowerAgent* agent);
    void SetCfgCompatibilityAgent(CLteNsftCfgCompatibilityAgent* agent) { m_compatibility = agent; }
    void SetErrorStatus(CQuorErrorStatus* status) { m_status = status; }
    void SetNsftFeatureManager(NsftFeatureManager* manager) { m_featureManager = manager; }
    void SetErrorInfoEnable(bool enable) { m_report.SetErrorInfoEnable(enable); }
    // The traditional V7 test writes "Uplink MCS" as modulation orders (16, 64, 256), up to
    // eight, the steps past them taking the case's "MCS Mode"; the other tests write codes.
    void SetUplinkMcsAsModulationOrders(bool orders) { m_uplinkMcsOrders = orders; }
    const char* GetReportSection() const { return m_report.GetReportSection(); }
    const ReportManager& Report() const { return m_report; }
    ReportManager& Report() { return m_report; }
    E_MODEM_GEN_TYPE ModemGeneration() const { return m_mdGen; }
    double GetBandwidthMhz(uint8_t bandwidthIndex) const;

    // ---- test cases ----
    // Empties the list, reads the sections 1 to count the filter keeps, appends their
    // segments and dumps the list. A refused value throws; the segments of the cases read
    // before it stay in the list.
    void ParseTestCaseConfig(std::vector<LteNsftTestCase>& list, int count);
    void ParseTestCaseFilter(std::vector<uint32_t>& filter);
    void ParseCommonTestCaseConfig(const std::string& section, int caseNumber,
                                   LteNsftTestCase& record);
    void ParseTxTestCaseConfig(const std::string& section, LteNsftTestCase& record);
    void ParseRxTestCaseConfig(const std::string& section, LteNsftTestCase& record);
    void ParseTxTestCaseConfigStepCommand(const std::string& section, LteNsftTestCase& record);
    void ParseTxTestCaseConfigSweepCommand(const std::string& section, LteNsftTestCase& record);
    void ParseRxTestCaseConfigStepCommand(const std::string& section, LteNsftTestCase& record);
    void ParseRxTestCaseConfigSweepCommand(const std::string& section, LteNsftTestCase& record);
    // Appends one flag per integer of the key (true when not 0); the number of integers.
    size_t ParseTestBitMap(const std::string& section, const char* key, std::vector<bool>& bits,
                           const std::string& defaultText);
    // Appends the powers of the key; refuses a list of more than 255.
    void ParseRxPowerList(const std::string& section, const char* key, uint8_t& count,
                          std::vector<float>& powers);
    // Appends the record's segments to the list; a sweeping record is refused, as no
    // segmented test would ever run it.
    void SplitAndPushBackTestCase(const LteNsftTestCase& record,
                                  std::vector<LteNsftTestCase>& list);
    void PrintTestCaseList(const std::vector<LteNsftTestCase>& list) const;
    void MergeSegmentedTestCase(const std::vector<LteNsftTestCase>& segmented,
                                std::vector<LteNsftTestCase>& merged) const {
        QUORCalibrationLibrary::MergeSegmentedTestCase(m_handleId, segmented, merged);
    }
    void RecountRxReportStepIndex(std::vector<LteNsftRxRouteReport>& reports) const {
        QUORCalibrationLibrary::RecountRxReportStepIndex(m_handleId, reports);
    }

    // ---- failed steps and retry (lte_nsft_step_retry.h) ----
    uint32_t GetFailedTxStep(const LteNsftTestCase& testCase,
                             std::vector<LteNsftFailRoute>& routes) const {
        return QUORCalibrationLibrary::GetFailedTxStep(m_handleId, testCase, routes);
    }
    uint32_t GetFailedRxStep(const LteNsftTestCase& testCase,
                             std::vector<LteNsftFailRoute>& routes) const {
        return QUORCalibrationLibrary::GetFailedRxStep(m_handleId, testCase, routes);
    }
    uint32_t CollectFailSteps(const std::vector<LteNsftTestCase>& list,
                              std::vector<LteNsftFailTestCase>& fails) const {
        return QUORCalibrationLibrary::CollectFailSteps(m_handleId, list, fails);
    }
    void CreateRetryTestCaseList(const std::vector<LteNsftFailTestCase>& fails,
                                 const std::vector<LteNsftTestCase>& list,
                                 std::vector<LteNsftTestCase>& retry) const {
        QUORCalibrationLibrary::CreateRetryTestCaseList(m_handleId, fails, list, retry);
    }
    void ReplacePassStepResult(const std::vector<LteNsftFailTestCase>& fails,
                               std::vector<LteNsftTestCase>& list,
                               const std::vector<LteNsftTestCase>& retry, uint32_t retryNo) const {
        QUORCalibrationLibrary::ReplacePassStepResult(m_handleId, fails, list, retry, retryNo);
    }

    // ---- limits, switches and expected power ----
    void ParseTxCheckCriteria(LteNsftTxCheckCriteria& criteria);
    bool ParseRxCheckCriteria(LteNsftRxCheckCriteria& criteria);
    void ParseCommonConfig(LteNsftDelegatorCommonConfig& config);
    void ParseNsftBypassTxRouteList(const char* section);
    void ParseNsftBypassRxRouteList(const char* section);
    const std::vector<uint16_t>& BypassTxRoutes() const { return m_bypassTxRoutes; }
    const std::vector<uint16_t>& BypassRxRoutes() const { return m_bypassRxRoutes; }
    // The power (dBm) a step is expected to reach: the request, or the route's maximum for
    // 999, capped at the phone's power class and lowered by the MPR in MPR mode.
    float GetExpectedTxPower(float power, uint8_t bandwidthIndex, uint16_t txRoute,
                             uint8_t modulation, uint8_t rbCount);
    static const char* GetRxTestItemName(int kind);

    // ---- routes (lte_nsft_delegator_routes.cc) ----
    // The route agent's lists; a failed query is the caller's to raise.
    bool GetNsftTxRouteList(NsftBandRouteList& list, bool allRouteTypes);
    bool GetNsftRxRouteList(NsftBandRouteList& list);
    // Removes what the CFG bypasses, by the generation's rule, and prints the table. A failed
    // attribute query throws 4005 (routes already removed stay removed); a generation
    // without a rule throws 3000 and leaves the list as it was.
    void RemoveBypassListRoute(NsftBandRouteList& list, bool isRx);
    bool GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute);
    bool GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>& table);
    // Dorn and Elva: the RX route's band; false when it cannot be told (band 0) or for a
    // generation without test-path attributes (band untouched).
    bool GetTxTestSyncRxBand(uint16_t rxRoute, uint16_t& band);
    // Whether the frequency (100 kHz) lies outside the route's partial band: Dorn and Elva by
    // the test path's range, older generations by the partial bands the phone reports when
    // its LTE capability announces them. A failed attribute query, no announcement or no
    // entry for the route answers false: the route is tested. A refused partial-band query
    // throws 4001.
    bool CheckRoutePartialFrequency(uint16_t frequency, uint16_t route, bool isRx);
    // Appends to each case the routes of its band; a band without TX routes throws 4005.
    void GetTrxRouteToTestCase(std::vector<LteNsftTestCase>& list, const NsftBandRouteList& tx,
                               const NsftBandRouteList& rx);
    // Labels the rows that follow with the test path's CID, FE, SX or layout group and RF
    // route; false for a generation without them or a failed query.
    bool SetCheckTestUnitProperty(uint16_t testPath, bool isRx);
    // The same labels on another report's rows.
    bool SetCheckTestUnitProperty(ReportManager& report, uint16_t testPath, bool isRx);

    // ---- TX checks (lte_nsft_delegator_tx_checks.cc) ----
    // Judges the selected steps of every route report at each bandwidth against the TX
    // limits, writes the rows and marks the steps; true when any judged step failed. A step
    // whose command lists lack its index fails with 3000.
    bool StartTxCheck(std::vector<LteNsftTestCase>& list, const LteNsftTxCheckCriteria& criteria,
                      const std::vector<uint8_t>& bandwidths);
    // The power step `step` of the route should reach (dBm), with the phone's MPR, wanted power
    // offset and Pcmax offset when it answers them; false without an answer.
    bool GetAdjustedTxPower(const WantedPowerOffsetMap& offsets, const LteNsftTestCase& testCase,
                            uint8_t bandwidth, uint16_t route, uint32_t step, float& expected,
                            float& mpr, float& wantedPowerOffset, float& pcmaxOffset);
    // Fills the wanted-power offsets from the CFG, or asks the phone for the adjusted power
    // of every step the cases will run; false when the phone's answer failed.
    bool PrepareAdjustedTxPowerQuery(const std::vector<uint8_t>& bandwidths,
                                     LteNsftTxCheckCriteria& criteria,
                                     const std::vector<LteNsftTestCase>& list);

    // ---- RX checks (lte_nsft_delegator_rx_checks.cc) ----
    // Judges every step with an antenna mask of every route report at each bandwidth, writes
    // the rows and marks the steps (failed, judged); true when any judged step failed.
    bool StartRxCheck(std::vector<LteNsftTestCase>& list, const LteNsftRxCheckCriteria& criteria,
                      const std::vector<uint8_t>& bandwidths);
    // The multi-port V5 form: the same walk over the V5 records, with their own rules (no
    // error texts, no tone rows, the check maps of the record); true when every judged step
    // passed.
    bool StartRxCheck(std::vector<LteNsftV5MultiPortTestCase>& list,
                      const LteNsftRxCheckCriteria& criteria,
                      const std::vector<uint8_t>& bandwidths);
    void SetLogType(int logType);
    ILteHpueRouteHandleClass& HpueRoutes() { return *m_hpue; }
    // Asks a phone that has partial bands for them now; every later check uses that answer.
    // A refused query throws 4001.
    void LoadPartialBands();

  private:
    // The handle's CFG file as it is now: a run may be handed a new one.
    TIniFile* Cfg() const { return m_handle != nullptr ? m_handle->GetCfg() : nullptr; }
    lte_nr::DelegatorFailure Failure() const {
        return {m_handleId, "QUORCalibrationLibrary::CLteNsftDelegator::", &m_status};
    }
    CQuorErrorStatus& Status(const char* method);
    CLteNsftCfgCompatibilityAgent& Compatibility(const char* method);
    CMmrfAdjustedTxPowerAgent& AdjustedPower(const char* method);
    ConfigReader Reader(const char* method);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    // The numbers of a list key as the file format reads them (every number token counts),
    // each held to the row's range.
    // `exempt` is a marker value that passes apart from the range.
    std::vector<double> Numbers(ConfigReader& reader, const ConfigRow& row, const std::string& text,
                                double exempt = -1e300);
    void ParseBypassList(const ConfigRow& row, const char* section, const char* title,
                         std::vector<uint16_t>& routes);
    CMmrfNsftRouteAgent& RouteAgent(const char* method);
    void RemoveBypassRouteByList(const char* direction, NsftBandRouteList& list,
                                 std::vector<uint16_t> bypass);
    lte_nr::TestPathBypass PathBypass(const char* method, ConfigReader& reader);
    void BypassVerifyIndexV8(bool isTx, NsftBandRouteList& list);
    void BypassRouteV9(bool isRx, NsftBandRouteList& list);
    void PrintRouteTable(bool isTx, const NsftBandRouteList& list) const;
    bool CheckRoutePartialBandTable(uint16_t frequency, uint16_t route, bool isRx);
    void StartRxCheckByBandwidth(std::vector<LteNsftTestCase>& list,
                                 const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                                 bool& failed);
    void StartRxCheckByTestCase(LteNsftTestCase& testCase, const LteNsftRxCheckCriteria& criteria,
                                uint8_t bandwidth, bool& failed);
    void StartRxCheckByRoute(LteNsftTestCase& testCase, LteNsftRxRouteReport& report,
                             const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                             bool& failed);
    bool StartRxCheckByPowerStep(const LteNsftTestCase& testCase, const LteNsftRxStepReport& step,
                                 const LteNsftRxStepKey& key,
                                 const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                                 bool& failed);
    void CheckBerResult(const LteNsftTestCase& testCase, const LteNsftRxCheckCriteria& criteria,
                        const LteNsftRxStepReport& step, const LteNsftRxStepKey& key,
                        bool& stepFailed);
    void CheckRxPowerResult(const LteNsftTestCase& testCase, const LteNsftRxCheckCriteria& criteria,
                            const LteNsftRxStepReport& step, const LteNsftRxStepKey& key,
                            uint8_t bandwidth, bool& stepFailed);
    void CheckSensitivityResult(const LteNsftTestCase& testCase,
                                const LteNsftRxCheckCriteria& criteria,
                                const LteNsftRxStepReport& step, const LteNsftRxStepKey& key,
                                bool& stepFailed);
    bool StartTxCheckByPowerStep(const LteNsftTestCase& testCase, const LteNsftTxStepReport& step,
                                 uint8_t bandwidth, const LteNsftTxCheckCriteria& criteria,
                                 uint16_t route, uint32_t index, bool& failed);
    // The six measurement checks of TX step i: each writes its rows when its bit is set and
    // marks the step failed on a failing row.
    void CheckTxPowerResult(const LteNsftTestCase& testCase, const LteNsftTxStepReport& step,
                            uint32_t i, float expected, bool& stepFailed);
    void CheckModulationResult(const LteNsftTestCase& testCase,
                               const LteNsftModulationCriteria& criteria,
                               const LteNsftTxStepReport& step, uint32_t i, bool& stepFailed);
    void CheckAclrResult(const LteNsftTestCase& testCase, const LteNsftAclrCriteria& criteria,
                         const LteNsftTxStepReport& step, uint32_t i, float expected,
                         bool& stepFailed);
    void CheckSemResult(const LteNsftTestCase& testCase, const LteNsftTxCheckCriteria& criteria,
                        const LteNsftTxStepReport& step, uint32_t i, uint8_t bandwidth,
                        bool& stepFailed);
    void CheckObwResult(const LteNsftTestCase& testCase, const LteNsftTxCheckCriteria& criteria,
                        const LteNsftTxStepReport& step, uint32_t i, uint8_t bandwidth,
                        bool& stepFailed);
    void CheckFlatnessResult(const LteNsftTestCase& testCase,
                             const LteNsftTxCheckCriteria& criteria,
                             const LteNsftTxStepReport& step, uint32_t i, bool& stepFailed);
    // One judged TX row after the error-info refresh; false when it failed.
    bool JudgeTxRow(const LteNsftTxStepReport& step, const char* item, const char* unit,
                    double value, double upper, double lower);
    bool JudgeTxRowUpper(const LteNsftTxStepReport& step, const char* item, const char* unit,
                         double value, double upper);
    AdjustedTxPowerRequest TxStepRequest(const LteNsftTestCase& testCase, uint8_t bandwidth,
                                         uint16_t route, uint32_t step);
    // The stop check, the case's heading line and its labels at one bandwidth.
    void LabelCaseAtBandwidth(const LteNsftTestCase& testCase, uint8_t bandwidth, bool isRx);
    void LabelCaseAtBandwidth(uint16_t caseIndex, uint16_t band, uint16_t frequency,
                              uint8_t bandwidth, bool isRx);
    // Refreshes the error-info label from the path's own error text; a record without error
    // texts (nullptr) leaves it.
    void ErrorInfo(const std::string& text);
    void ErrorInfo(const std::string* text);
    // Labels the route's car kits, sizes its marks and judges each step with an antenna mask
    // in order under its retry label: `judge(step, key)` answers whether the step failed.
    template <class Report, class Judge>
    void JudgeRouteSteps(Report& r, const Judge& judge) {
        SetCarkitProperty(r.carkits);
        r.Resize(r.stepReports.size());
        for (size_t p = 0; p < r.stepReports.size(); ++p) {
            const auto& step = r.stepReports[p];
            if (step.checkAntennaMask == 0) {
                continue;
            }
            SetRetryProperty(r.stepRetryNo[p]);
            const LteNsftRxStepKey key{step.rxTestType, step.powerStep, static_cast<uint32_t>(p),
                                       step.powerListKind};
            r.failedSteps[p] = judge(step, key);
            r.judgedSteps[p] = true;
        }
        SetRetryProperty(0);
    }
    void SetCarkitProperty(const std::vector<uint8_t>& carkits);
    // Removes the retry label, then sets it to a retry number above 0.
    void SetRetryProperty(int32_t retryNo);
    // The row-writing halves both Rx check forms share.
    struct BerPath {
        bool judged;
        double berPct;
        const std::string* errorInfo;
    };
    struct RxPowerPath {
        bool judged;
        const char *rsrpItem, *rsrqItem, *rssiItem;
        double rsrpValue, rsrqValue, rssiValue;  // 1/128 dB
        const std::string* errorInfo;
        bool stepByStepOnly;  // its RSRQ and RSSI rows need a case that does not sweep
    };
    struct RxPowerBits {
        bool rsrp, rsrq, rssi;
    };
    // Separate: a PRxBER and a DRxBER row for the judged paths; else one BER row of the main
    // path when judged, else of the diversity path.
    void WriteBerRows(bool separate, const BerPath& main, const BerPath& div,
                      const LteNsftRxCheckCriteria& criteria, bool& stepFailed);
    void WriteRxPowerRows(const RxPowerPath (&paths)[2], const RxPowerBits& bits, bool stepByStep,
                          const LteNsftRxCheckCriteria& criteria, float power, uint8_t bandwidth,
                          bool& stepFailed);
    // ---- the multi-port V5 form of the Rx checks ----
    void StartRxCheckByBandwidth(std::vector<LteNsftV5MultiPortTestCase>& list,
                                 const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                                 bool& failed);
    void StartRxCheckByTestCase(LteNsftV5MultiPortTestCase& testCase,
                                const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                                bool& failed);
    void StartRxCheckByRoute(LteNsftV5MultiPortTestCase& testCase, LteNsftV5RxRouteReport& report,
                             const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                             bool& failed);
    bool StartRxCheckByPowerStep(const LteNsftV5MultiPortTestCase& testCase,
                                 const LteNsftV5RxStepReport& step, const LteNsftRxStepKey& key,
                                 const LteNsftRxCheckCriteria& criteria, uint8_t bandwidth,
                                 bool& failed);
    void ParseDelta(const std::string& section, const LteNsftTestCase& record, bool upper,
                    std::vector<float>& deltas, size_t steps);

    IItemHandle* m_handle;
    uint32_t m_handleId;
    CMmrfAdjustedTxPowerAgent* m_adjustedPower = nullptr;
    CLteNsftCfgCompatibilityAgent* m_compatibility = nullptr;
    CQuorErrorStatus* m_status = nullptr;
    std::unique_ptr<ILteHpueRouteHandleClass> m_hpue;
    ILtePartialBandHandleClass m_partialBand;
    bool m_partialBandLoaded = false;
    bool m_uplinkMcsOrders = false;
    CMmrfNsftRouteAgent* m_routeAgent = nullptr;
    LteNsftDelegatorCommonConfig m_commonConfig{};
    CLteUtilityClass m_utility;
    E_MODEM_GEN_TYPE m_mdGen = MODEM_GEN_TYPE_INVALID;
    ReportManager m_report;
    NsftFeatureManager* m_featureManager = nullptr;
    std::vector<uint16_t> m_bypassTxRoutes;
    std::vector<uint16_t> m_bypassRxRoutes;
};

}  // namespace QUORCalibrationLibrary
