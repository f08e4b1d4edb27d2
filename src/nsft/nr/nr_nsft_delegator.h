#pragma once
// CNrNsftDelegatorClass: the configuration engine of the NR FR1 non-signalling tests. A test
// embeds one, hands it the agents and records it owns (error status, compatibility agent,
// route agent, adjusted Tx power agent, feature manager, common settings) and asks it for the
// common settings, the routes to test after the CFG's bypass, whether a route covers a test
// frequency, the test cases cut into segments one command carries, the merge of the tested
// segments and the retry copies of failed ones. It holds no test flow. Every refusal is set
// on the user's error status and a copy of it is thrown; an operation whose collaborator was
// not set fails with 3000 (a null pointer).

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/ports/modem_common_capability.h"
#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/lte_nr/lte_nr_delegator_support.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"
#include "nsft/nr/nr_nsft_delegator_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;
class NsftFeatureManager;

// Per band the routes (Corm) or verify indexes (Dorn, Elva) the route agent reports.
using NrNsftBandRouteList = MmrfCompensationRouteEntry;
using NrNsftBandRouteLists = MmrfCompensationRouteList;

// The bandwidth (MHz) of an FR1 bandwidth index: 5 to 50 in steps of 5, then 60 to 100 in
// steps of 10; an index outside 1 to 14 gives 5 MHz.
double NrBandwidthIndexToMhz(int32_t index);

class CNrNsftDelegatorClass {
  public:
    static constexpr float kMaxPowerMarker = CMmrfAdjustedTxPowerAgent::kMaxPowerMarker;
    static constexpr uint16_t kFullRb = 273;

    CNrNsftDelegatorClass(IItemHandle* handle, uint32_t handleId);
    CNrNsftDelegatorClass(const CNrNsftDelegatorClass&) = delete;
    CNrNsftDelegatorClass& operator=(const CNrNsftDelegatorClass&) = delete;

    // Also hands the user's query switch to the agent.
    void SetAdjustedTxPowerAgent(CMmrfAdjustedTxPowerAgent* agent);
    void SetNsftRouteAgent(CMmrfNsftRouteAgent* agent) { m_routeAgent = agent; }
    void SetCfgCompatibilityAgent(CNrNsftCfgCompatibilityAgent* agent) { m_compatibility = agent; }
    void SetErrorStatus(CQuorErrorStatus* status) { m_errorStatus = status; }
    void SetNsftFeatureManager(NsftFeatureManager* manager) { m_featureManager = manager; }
    void SetCommonSettings(NrNsftCommonSettings* settings) { m_commonSettings = settings; }
    void SetErrorInfoEnable(bool enable) { m_report.SetErrorInfoEnable(enable); }
    const char* GetReportSection() const { return m_report.GetReportSection(); }
    const ReportManager& Report() const { return m_report; }
    ReportManager& Reports() { return m_report; }
    // 0 log only, 1 report file, 2 report callback, 3 file and callback; another value
    // changes nothing. The table is printed either way.
    void SetLogType(int32_t logType);
    E_MODEM_GEN_TYPE ModemGeneration() const { return m_modemGeneration; }
    static std::string GetRxKpiName(int32_t kpi);

    // ---- common settings ----
    void ParseCommonConfig(NrNsftCommonSettings& settings);
    void PrintCommonSettings(const NrNsftCommonSettings& settings) const;
    void ParseCommonConfigTxBandwidth(std::list<uint8_t>& bandwidths);
    void ParseCommonConfigRxBandwidth(std::list<uint8_t>& bandwidths);
    void ParseTestCaseFilter(std::vector<uint32_t>& filter);
    void ParseNsftBypassTxRouteList(const char* section);
    void ParseNsftBypassRxRouteList(const char* section);
    const std::vector<uint16_t>& BypassTxRoutes() const { return m_bypassTxRouteList; }
    const std::vector<uint16_t>& BypassRxRoutes() const { return m_bypassRxRouteList; }
    // Appends the case's uplink powers ("max" as 999 where the phone tells its maximum power
    // per route; 4004 where it cannot); the number of values.
    uint32_t ParseUplinkPower(const char* section, std::vector<float>& powers);
    // Appends the MCS modes up to the first outside 0 to 8, which throws 1002; the number of
    // values in the text.
    uint32_t ParseTestCaseTxMcsMode(const char* section, std::vector<uint8_t>& modes,
                                    int32_t txStepCount);

    // ---- limits ----
    void ParseTxCheckCriteria(NrNsftTxCheckCriteria& criteria);
    void ParseRxCheckCriteria(NrNsftRxCheckCriteria& criteria);
    // The car kits not tested, and 254 where the phone asks for it.
    void ParseBypassCarkits(std::vector<uint8_t>& carkits);
    void PrintTestCase(const NrNsftTestCase& testCase) const;

    // ---- routes ----
    bool GetTxRouteInfo(uint32_t routeListType, NrNsftBandRouteLists& list);
    bool GetRxRouteInfo(uint32_t routeListType, NrNsftBandRouteLists& list);
    // Removes what the CFG bypasses by the generation's rule and prints the table: Corm by
    // the route lists, Dorn by front end and default path, Elva by front end and layout group.
    // A failed attribute query throws 4005; another generation throws 3000.
    void GetRouteListWithBypassList(NrNsftBandRouteLists& list, uint32_t isRx);
    // True when the frequency (kHz) lies outside the route's partial range, so that the
    // route is skipped for that test case; a route without a range covers every frequency.
    bool CheckRoutePartialFrequency(uint32_t frequencyKhz, uint32_t route, uint32_t isDownlink);
    bool GetTxToRxSyncRoute(uint32_t txRoute, uint16_t* rxRoute);
    bool GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>& pairs);
    // Dorn and Elva: the Rx path's band (0 when the phone cannot tell), true; false for other
    // generations, the band untouched.
    bool GetTxTestSyncRxBand(uint32_t rxRoute, uint16_t* band);
    // "FE:(1) SX:(0) ... ": the FE, SX, RF route, layout group and default-path attributes of
    // the request, in key order.
    static std::string DescribeTestPath16(const std::map<int32_t, uint16_t*>& request);
    static std::string DescribeTestPath32(const std::map<int32_t, uint32_t*>& request);
    // The rows that follow carry the test path's FE, SX, RF route and layout group, and its
    // identifier in the column of its kind (the other two identifier columns removed).
    void SetReportPathProperties16(const std::map<int32_t, uint16_t*>& request);
    void SetReportPathProperties32(const std::map<int32_t, uint32_t*>& request);
    // The band's index in the phone's tables; 255 for none.
    uint8_t GetBandIndex(const std::vector<uint16_t>& capabilityBands, uint16_t band) const;
    float TranslateTxPower(uint32_t txRoute, double bandwidthMhz, float power);
    bool GetAdjustedTxPowerForStep(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                   uint32_t txRoute, uint32_t step, float& power, float& mpr,
                                   float& wantedPowerOffset, float& pcmaxOffset);
    // Loads the per-route maximum powers, then asks the phone once for every step of every
    // case holding a bandwidth on every Tx route covering its uplink frequency.
    bool QueryAdjustedTxPowerForTestCases(const std::list<uint8_t>& bandwidths,
                                          const NrNsftTestCaseList& testCases);
    // The request of one step at one bandwidth, as the phone is asked it.
    AdjustedTxPowerRequest TxStepRequest(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                                         uint32_t txRoute, uint32_t step);

    // ---- test cases ----
    // Appends the segments of every test-case section 1 .. maxCount - 1 the filter keeps.
    void ParseTestCaseConfig(NrNsftTestCaseList& testCases, uint32_t maxCount);
    void ParseTestCase(uint16_t testCaseNo, const char* section, NrNsftTestCase& testCase);
    void SetTestCaseFrequency(uint16_t band, const char* section, NrNsftTestCase& testCase);
    int32_t ParseTestBitMap(const char* section, const char* key, std::vector<bool>& bits,
                            const std::string& defaultText);
    void SplitAndPushBackTestCase(const NrNsftTestCase& testCase, NrNsftTestCaseList& testCases);
    void MergeSegmentedTestCase(const NrNsftTestCaseList& segments, NrNsftTestCaseList& merged);
    void CreateRetryTestCaseList(const std::vector<NrNsftFailedTestCase>& failed,
                                 const NrNsftTestCaseList& testCases, NrNsftTestCaseList& retry);

    // ---- checks ----
    // Judges every measured step of the cases holding a bandwidth of the list, bandwidth by
    // bandwidth, one report row per KPI, and records each step's verdict in its route report.
    // 1 when a judged step failed. A retry copy judges only the steps its mask selects.
    uint8_t StartTxCheck(NrNsftTestCaseList& testCases, const NrNsftTxCheckCriteria& criteria,
                         const std::list<uint8_t>& bandwidths);
    void StartTxCheckByBandwidth(NrNsftTestCaseList& testCases,
                                 const NrNsftTxCheckCriteria& criteria, uint8_t bandwidthMhz,
                                 uint8_t& fail);
    void StartTxCheckByTestCase(NrNsftTestCase& testCase, const NrNsftTxCheckCriteria& criteria,
                                uint8_t& fail);
    void StartTxCheckByRoute(NrNsftTestCase& testCase, NrNsftTxRouteReport& report,
                             const NrNsftTxCheckCriteria& criteria, uint8_t& fail);
    uint8_t StartRxCheck(NrNsftTestCaseList& testCases, const NrNsftRxCheckCriteria& criteria,
                         const std::list<uint8_t>& bandwidths);
    void StartRxCheckByBandwidth(NrNsftTestCaseList& testCases,
                                 const NrNsftRxCheckCriteria& criteria, uint8_t bandwidthMhz,
                                 uint8_t& fail);
    void StartRxCheckByTestCase(NrNsftTestCase& testCase, const NrNsftRxCheckCriteria& criteria,
                                uint8_t& fail);
    void StartRxCheckByRoute(NrNsftTestCase& testCase, NrNsftRxRouteReport& report,
                             const NrNsftRxCheckCriteria& criteria, uint8_t& fail);
    // The route's test-path attributes as the rows' properties; false when they are unknown.
    bool SetCheckTestUnitProperty(uint16_t route, bool isRx);
    // One step: 1 when a KPI failed (also ORed into `fail`).
    uint8_t StartTxCheckByPowerStep(const NrNsftTestCase& testCase,
                                    const NrNsftTxStepReport& report,
                                    const NrNsftTxCheckCriteria& criteria, uint32_t route,
                                    uint8_t step, uint8_t& fail);
    uint8_t StartRxCheckByStep(const NrNsftTestCase& testCase, const NrNsftRxStepReport& report,
                               const NrNsftRxCheckCriteria& criteria, uint8_t& fail);
    // Appends an entry per case with failed steps.
    void CollectFailSteps(const NrNsftTestCaseList& testCases,
                          std::vector<NrNsftFailedTestCase>& failed);
    // Copies the retry's passing steps over their first-run failures, marked `retryNo`.
    void ReplacePassStepResult(const std::vector<NrNsftFailedTestCase>& failed,
                               NrNsftTestCaseList& testCases, const NrNsftTestCaseList& retry,
                               uint8_t retryNo);

  private:
    TIniFile* Cfg() const { return m_handle != nullptr ? m_handle->GetCfg() : nullptr; }
    lte_nr::DelegatorFailure Failure() const {
        return {m_handleId, "QUORCalibrationLibrary::CNrNsftDelegatorClass::", &m_errorStatus};
    }
    CQuorErrorStatus& Status(const char* method);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    ConfigReader Reader(const char* method);
    CNrNsftCfgCompatibilityAgent& Compatibility(const char* method);
    CMmrfAdjustedTxPowerAgent& AdjustedPower(const char* method);
    CMmrfNsftRouteAgent& RouteAgent(const char* method);
    // The number tokens of a list text (a token that is no number is skipped), at most
    // `capacity`.
    std::vector<double> Tokens(const std::string& text, size_t capacity);
    // The tokens, each held to the row's range: refused with the row's section and key and
    // the key's own text (a token such as the "-" of "-inf" reads as 0, a number the key never
    // held), the token in the reason.
    std::vector<double> Values(ConfigReader& reader, const ConfigRow& row, const std::string& text,
                               size_t capacity);
    void ParseBypassList(const ConfigRow& row, const char* section, const char* title,
                         std::vector<uint16_t>& routes);
    void ParseBandwidths(const ConfigRow& row, const char* method, std::list<uint8_t>& bandwidths);
    lte_nr::TestPathBypass PathBypass(const char* method, ConfigReader& reader);
    void BypassVerifyIndexV8(bool isTx, NrNsftBandRouteLists& list);
    void BypassRouteV9(bool isRx, NrNsftBandRouteLists& list);
    void ParseTxTestCaseConfig(const char* section, NrNsftTestCase& testCase);
    void ParseRxTestCaseConfig(const char* section, NrNsftTestCase& testCase);
    std::vector<float> ParseMargins(const char* section, bool upper, size_t steps);
    uint8_t ReadScs(ConfigReader& reader, const ConfigRow& row, const char* section, uint16_t band,
                    bool fdd, const std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T>& scsRecords);
    // The bands the phone defines beside the 3GPP tables, read once per parse; lists the phone
    // does not answer stay empty.
    void LoadExtraBandInfo();

    // A check run: the row properties reset to the RAT's, then each bandwidth in list order
    // with one fail flag; the flag.
    uint8_t RunCheck(const char* method, const std::list<uint8_t>& bandwidths,
                     const std::function<void(uint8_t, uint8_t&)>& byBandwidth);
    // Runs `check` on each case of the direction holding the bandwidth and reports, after its
    // header text and with its conditions as the row properties.
    void ForEachCaseAtBandwidth(bool isRx, NrNsftTestCaseList& testCases, uint8_t bandwidthMhz,
                                const std::function<void(NrNsftTestCase&)>& check);
    // The rows of the route name its test path, or the route where the path is unknown.
    void FrameRoute(uint16_t route, bool isRx);
    // Sets (or clears) the error info of the next row.
    void SetStepErrorInfo(const std::string& text);
    bool JudgeTxModulation(const NrNsftTestCase& testCase, const NrNsftTxStepReport& r,
                           const NrNsftTxCheckCriteria& c, uint8_t step, const std::string& info);
    bool JudgeTxSpectrum(const NrNsftTestCase& testCase, const NrNsftTxStepReport& r,
                         const NrNsftTxCheckCriteria& c, uint8_t step, uint8_t bandwidthMhz,
                         float expectedDbm, const std::string& info);
    bool JudgeRxBer(const NrNsftTestCase& testCase, const NrNsftRxStepReport& r,
                    const NrNsftRxCheckCriteria& c);
    bool JudgeRxRssi(const NrNsftTestCase& testCase, const NrNsftRxStepReport& r,
                     const NrNsftRxCheckCriteria& c);
    bool JudgeRxSensitivity(const NrNsftTestCase& testCase, const NrNsftRxStepReport& r,
                            const NrNsftRxCheckCriteria& c);

    IItemHandle* m_handle;
    uint32_t m_handleId;
    CMmrfAdjustedTxPowerAgent* m_adjustedTxPowerAgent = nullptr;
    CNrUtilityClass m_nrUtility;
    CMmrfNsftRouteAgent* m_routeAgent = nullptr;
    CNrNsftCfgCompatibilityAgent* m_compatibility = nullptr;
    CQuorErrorStatus* m_errorStatus = nullptr;
    E_MODEM_GEN_TYPE m_modemGeneration = MODEM_GEN_TYPE_INVALID;
    ReportManager m_report;
    NsftFeatureManager* m_featureManager = nullptr;
    std::vector<uint16_t> m_bypassTxRouteList;
    std::vector<uint16_t> m_bypassRxRouteList;
    NrNsftCommonSettings* m_commonSettings = nullptr;
    // The step total of the case being parsed; splitting takes it from here.
    size_t m_parsedRxSteps = 0;
    bool m_extraBandInfoSupported = false;
    std::vector<S_NR_EXTRA_BAND_ENTRY_T> m_extraBandDuplexInfo;
    std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T> m_extraBandUlScsInfo;
    std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T> m_extraBandDlScsInfo;
};

}  // namespace QUORCalibrationLibrary
