/*
 * Runs the list-mode NR test in three phases: reading the configuration, running the test and
 * checking the results. ParseNsftConfig fills the members that the later phases read: settings,
 * bandwidths, routes, cases, timing and permissions, so it has to come first. StartTest breaks the
 * cases into test units, places the units in a plan of stages and steps, executes the plan and
 * then starts the traditional test. StartCheck orders and merges the cases and judges their
 * reports. The helpers share one error status, m_errorStatus, and a failure generally leaves as a
 * thrown copy of it.
 */
#include "nsft/nr/nr_list_v7_class.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/nr/nr_list_v7_instrument.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// Two separate numberings of the same RAT: the RF capability and the adjusted Tx power agent take
// kNrRatIndex, while the carkit, route and feature agents take kNrAgentRat. Both are plain
// uint32_t, so the compiler would not notice a swap.
constexpr uint32_t kNrRatIndex = 1;
constexpr uint32_t kNrAgentRat = 7;
constexpr uint32_t kMixKpi = 2;
constexpr auto kNsftStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7100);
constexpr auto kNsftDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7101);
using nr_nsft_delegator_rows::kCommonSection;

// clang-format off
constexpr ConfigRow kShowTimeReport{
    kCommonSection, "NR_NSFT_SHOW_TIME_REPORT", ConfigKind::kFlag, "", 0, 1, "0",
    "the per-stage time report of the list-mode test"};
// clang-format on

std::vector<uint8_t> AsVector(const std::list<uint8_t>& list) {
    // The braces pick the iterator-range constructor, since list iterators do not convert to
    // uint8_t; the order of the list is kept.
    return {list.begin(), list.end()};
}

}  // namespace

// Builds the text only and leaves the logging to PrintTimeReport. The result is a header, one line
// for each stage and six summary lines, so two stages give nine lines.
std::vector<std::string> NrListTimeReportLines(const std::vector<NrListModeStageTime>& stages,
                                               uint32_t tradNsftTimeMs) {
    std::vector<std::string> lines{
        "command[idx] instPortConfigTime(ms)     instCmdTime(ms)     dutTime(ms)     "
        "instFetchTime(ms)"};
    // Sums over many tries stay exact in 64 bits; each printed figure is what it adds to.
    uint64_t port = 0, cmd = 0, dut = 0, fetch = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const NrListModeStageTime& s = stages[i];
        lines.push_back(
            NrListFormat("command[%3d]     %5d                 %5d                 %5d    "
                         "         %5d",
                         static_cast<int>(i), static_cast<int>(s.instPortConfigTimeMs),
                         static_cast<int>(s.instCmdTimeMs), static_cast<int>(s.dutTimeMs),
                         static_cast<int>(s.instFetchTimeMs)));
        port += s.instPortConfigTimeMs;
        cmd += s.instCmdTimeMs;
        dut += s.dutTimeMs;
        fetch += s.instFetchTimeMs;
    }
    // With no stages the divisor becomes 1, so the averages print as 0 instead of dividing by
    // zero.
    const uint64_t n = stages.empty() ? 1 : stages.size();
    // Each format passed here must hold exactly two %d, the total first and then the average; the
    // casts match the arguments to them. The division drops the fraction: stages of 10 ms and 15
    // ms print a total of 25 and an average of 12.
    const auto line = [&](const char* format, uint64_t total) {
        lines.push_back(NrListFormat(format, static_cast<int>(total), static_cast<int>(total / n)));
    };
    line("totalInstPortConfigTime(ms)   = %d, average = %d", port);
    line("totalInstCmdTime(ms)          = %d, average = %d", cmd);
    // Carries one figure and no average, so it cannot go through the two-figure helper.
    lines.push_back(NrListFormat("( totalInstPortConfigTime + totalInstCmdTime(ms) = %d )",
                                 static_cast<int>(port + cmd)));
    line("totalDutTime(ms)              = %d, average = %d", dut);
    line("totalInstFetchTime(ms)        = %d, average = %d", fetch);
    lines.push_back(
        NrListFormat("tradNsftTime(ms)              = %d", static_cast<int>(tradNsftTimeMs)));
    return lines;
}

// Members are initialized in the order the class declares them, not in the order written here.
// m_routeFacts is built from five other members, so these have to be declared before it.
CNrNsftV7ListModeClass::CNrNsftV7ListModeClass(IItemHandle* owner, uint32_t handleId)
    : INrNsftInterface(owner, handleId),
      m_carkitMappingAgent(owner, kNrAgentRat),
      m_delegator(owner, handleId),
      m_rfCap(owner, kNrRatIndex),
      m_instSettings(NrListDefaultInstrumentSettings()),
      m_routeFacts(m_delegator, m_carkitMappingAgent, m_rfCap, m_bypassCarkits, m_rxToTxRouteMap) {
    m_logger = std::make_unique<TestFrameworkLogger>(handleId, owner);
    m_startBanner = "-------------- NR List mode NSFT V7 start --------------";
    m_endBanner = "--------------- NR List mode NSFT V7 end ---------------";
    m_startStatusCode = kNsftStart;
    m_endStatusCode = kNsftDone;
    m_displayName = m_delegator.GetReportSection();
    m_tradNsft = std::make_unique<CNrTradNsftV7Class>(owner, handleId);
    // Both statuses are marked as list mode, which tells their errors apart from those of the
    // traditional test.
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    // The agent gets the address of m_errorStatus, as do the compatibility agent, the delegator
    // and the feature manager. They all work on the one status that this class throws.
    m_adjustedTxPowerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(owner, handleId, kNrRatIndex, &m_errorStatus);
    m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(owner, kNrAgentRat);
    m_cfgCompatibilityAgent =
        std::make_unique<CNrNsftCfgCompatibilityAgent>(owner, handleId, &m_errorStatus);
    // The delegator reads the power agent's CFG switch on hand-over, so its status comes first.
    m_delegator.SetErrorStatus(&m_errorStatus);
    // These hand-overs pass raw pointers; the unique_ptr members here stay the owners. Replacing
    // one of these agents later means handing over the new pointer again.
    m_delegator.SetAdjustedTxPowerAgent(m_adjustedTxPowerAgent.get());
    m_delegator.SetNsftRouteAgent(m_routeAgent.get());
    m_delegator.SetCommonSettings(&m_commonConfig);
    m_delegator.SetCfgCompatibilityAgent(m_cfgCompatibilityAgent.get());
    m_carkitMappingAgent.SetNsftRouteAgent(m_routeAgent.get());
    // Takes the logger's raw pointer, so m_logger has to exist by now. The finished manager goes
    // to the delegator and to the route facts, the two places the destructor detaches it from.
    m_featureManager = std::make_unique<NsftFeatureManager>(owner, &m_errorStatus, m_logger.get(),
                                                            kNrAgentRat, &RfPortHandle());
    m_delegator.SetNsftFeatureManager(m_featureManager.get());
    m_routeFacts.SetFeatureManager(m_featureManager.get());
}

// The body runs while every member is still alive. Features are released first, then the route
// facts and the delegator drop their raw pointers, so neither is left holding a dangling manager
// while the members are destroyed one after another.
CNrNsftV7ListModeClass::~CNrNsftV7ListModeClass() {
    if (m_featureManager != nullptr) {
        m_featureManager->ReleaseFeatures();
    }
    m_routeFacts.SetFeatureManager(nullptr);
    m_delegator.SetNsftFeatureManager(nullptr);
}

std::string CNrNsftV7ListModeClass::Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CNrNsftV7ListModeClass::") + method;
}

// Does not return: it records the error, logs it under the qualified method name and throws.
// Callers therefore need no return after it. The thrown object is a copy, so m_errorStatus still
// holds the failure after a caller has caught it.
void CNrNsftV7ListModeClass::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

// Lets rule functions throw a status of their own: its code and detail are written into
// m_errorStatus, logged under the given method name and thrown again by Fail. Exceptions of other
// types pass through untouched. The name may be that of a step inside the caller, as with
// "DecomposeTestCase" in ArrangePlan.
template <typename Rule>
void CNrNsftV7ListModeClass::RunRule(const char* method, Rule&& rule) {
    try {
        std::forward<Rule>(rule)();
    } catch (const CQuorErrorStatus& refused) {
        Fail(method, refused.GetCode(), refused.GetDetail());
    }
}

void CNrNsftV7ListModeClass::LogLines(const NrListLogLines& lines) {
    // A line marked as both error and warning is logged as an error. The text goes through "%s",
    // so a percent sign in it is not taken for a format.
    for (const NrListLogLine& line : lines) {
        if (line.error) {
            LogError(m_handleId, "%s", line.text.c_str());
        } else if (line.warning) {
            LogWarning(m_handleId, "%s", line.text.c_str());
        } else {
            Log(m_handleId, "%s", line.text.c_str());
        }
    }
}

bool CNrNsftV7ListModeClass::TxEnabled() const {
    // Asked of the start configuration on each call and not cached. Parsing, planning and checking
    // all use this switch, so it has to stay the same from one phase to the next.
    return m_owner->GetStartConfig().Flag(START_FLAG_NR_NSFT_TX);
}
bool CNrNsftV7ListModeClass::RxEnabled() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_NR_NSFT_RX);
}

// ---- configuration ----

void CNrNsftV7ListModeClass::ParseNsftConfig() {
    // The order of the steps follows the data. The route tables need the bypass route type from
    // the common settings, the cases need the route tables, the timing needs both the common and
    // the instrument settings, and the adjusted power query needs the bandwidths and the cases.
    // The lists filled here are cleared first, so parsing twice does not pile up entries.
    static constexpr char kName[] = "ParseNsftConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    if (!m_featureManager->LoadFeatures()) {
        // A manager that refuses without saying why must not leave a status that reads as a
        // pass.
        if (m_errorStatus.GetCode() == 0) {
            m_errorStatus.SetError(3000, "NsftFeatureManager::LoadFeatures");
        }
        throw CQuorErrorStatus(m_errorStatus);
    }
    m_owner->CheckIfUserTerminate();
    Log(m_handleId, "parse common config");
    m_delegator.ParseCommonConfig(m_commonConfig);
    // Measurement type 1 is refused with 1002 before bandwidths, routes or cases are read; other
    // values go on.
    if (m_commonConfig.evmTestMode == 1) {
        Fail(kName, 1002,
             ErrorDetailSectionKeywordValue(kCommonSection, "EVM_Measurement_type", 1));
    }
    m_delegator.PrintCommonSettings(m_commonConfig);
    Log(m_handleId, "parse common TX/RX bandwidth");
    m_txBandwidths.clear();
    m_rxBandwidths.clear();
    m_delegator.ParseCommonConfigTxBandwidth(m_txBandwidths);
    m_delegator.ParseCommonConfigRxBandwidth(m_rxBandwidths);
    // An empty bandwidth list is an error only for a path that is switched on. With Tx off and Rx
    // on, an empty Tx list is accepted and only the Rx list must have entries.
    if (TxEnabled() && m_txBandwidths.empty()) {
        Fail(kName, 1001,
             ErrorDetailSectionKeyword(kCommonSection, "TX Measurement Bandwidth(MHz)"));
    }
    if (RxEnabled() && m_rxBandwidths.empty()) {
        Fail(kName, 1001,
             ErrorDetailSectionKeyword(kCommonSection, "RX Measurement Bandwidth(MHz)"));
    }
    Log(m_handleId, "get TRX route info");
    GetTrxRouteInfo();
    Log(m_handleId, "parse test case");
    m_testCases.clear();
    m_delegator.ParseTestCaseConfig(m_testCases, nr_nsft_delegator_rows::kMaxTestCases);
    if (m_testCases.empty()) {
        Fail(kName, 1000, ErrorDetailSection("NR NSFT Test Case_1"));
    }
    // Comes before the cases are printed and before their routes are assigned, and throws when the
    // lookup refuses a band.
    ValidateAndSetTestCaseBandIndex();
    for (const NrNsftTestCase& testCase : m_testCases) {
        m_delegator.PrintTestCase(testCase);
    }
    GetTrxRouteToTestCase();
    Log(m_handleId, "parse bypass carkits");
    m_bypassCarkits.clear();
    m_delegator.ParseBypassCarkits(m_bypassCarkits);
    Log(m_handleId, "get insrument setting");
    GetInstrumentSpecificSettings();
    PrintInstrumentSpecificSettings();
    Log(m_handleId, "NrGetTxRouteByRx");
    m_rxToTxRouteMap.clear();
    if (!m_delegator.GetRxToTxPseudoTRxRoute(m_rxToTxRouteMap)) {
        Fail(kName, 4005, "De-sense path not found");
    }
    SetTimingInformation();
    Log(m_handleId, "parse TX Check Criteria");
    m_delegator.ParseTxCheckCriteria(m_txCriteria);
    Log(m_handleId, "parse RX Check Criteria");
    // Has to run before the three fixed values below are set; parsed afterwards, the configured
    // values could replace them.
    m_delegator.ParseRxCheckCriteria(m_rxCriteria);
    // List mode counts BER on both paths together and searches no sensitivity.
    m_rxCriteria.enabled = 1;
    m_rxCriteria.separateRxmRxdBer = 0;
    m_rxCriteria.sensitivityCheckEnabled = 0;
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_showTimeReport = reader.Flag(kShowTimeReport);
    Log(m_handleId, "parse adjusted TX power info");
    if (!m_delegator.QueryAdjustedTxPowerForTestCases(m_txBandwidths, m_testCases)) {
        Fail(kName, 4001, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
    }
    // The traditional test reads its configuration last, so it is reached only when the whole
    // list-mode configuration has been accepted.
    m_tradNsft->ParseNsftConfig();
}

void CNrNsftV7ListModeClass::GetTrxRouteInfo() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::GetTrxRouteInfo");
    GetTrxRouteInfoForRoute(false, m_txBandRoutes);
    GetTrxRouteInfoForRoute(true, m_rxBandRoutes);
}

// One body serves both directions: isRx selects the logged name, the delegator's getter, the error
// text and the 1 or 0 given to the bypass step. The table is emptied first, so a failed lookup
// does not leave the routes of an earlier parse behind.
void CNrNsftV7ListModeClass::GetTrxRouteInfoForRoute(bool isRx, NrNsftBandRouteLists& table) {
    const char* name = isRx ? "GetTrxRouteInfoForRxRoute" : "GetTrxRouteInfoForTxRoute";
    Log(m_handleId, "%s()", Qualified(name).c_str());
    table.clear();
    const bool found = isRx ? m_delegator.GetRxRouteInfo(m_commonConfig.bypassRouteType, table)
                            : m_delegator.GetTxRouteInfo(m_commonConfig.bypassRouteType, table);
    if (!found) {
        Fail(name, 4005, isRx ? "Get Rx test path table failed" : "Get Tx test path table failed");
    }
    // Works on the table just filled, so it has to follow the lookup.
    m_delegator.GetRouteListWithBypassList(table, isRx ? 1 : 0);
}

void CNrNsftV7ListModeClass::ValidateAndSetTestCaseBandIndex() {
    static constexpr char kName[] = "ValidateAndSetTestCaseBandIndex";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // Decides where a band's index comes from: the RF capability for a Corm modem, the delegator
    // for every other generation.
    const bool corm = m_delegator.ModemGeneration() == MODEM_GEN_TYPE_CORM;
    // Each case's line as it is looked up: a refused band's case is named before the error.
    std::vector<std::string> lines;
    const auto logLines = [&] {
        for (const std::string& line : lines) {
            Log(m_handleId, "%s", line.c_str());
        }
    };
    RunRule(kName, [&] {
        try {
            SetNrListTestCaseBandIndexes(
                m_testCases,
                [&](uint16_t band) {
                    // Corm phones index a band by its place in their band list.
                    return corm ? m_rfCap.IsRouteInCapability(band)
                                : m_delegator.GetBandIndex({}, band);
                },
                &lines);
        } catch (...) {
            // The bare throw keeps the original exception and its type, which RunRule needs to
            // recognize a status. Without this catch the collected lines would be lost on a
            // refusal.
            logLines();
            throw;
        }
        logLines();
    });
}

void CNrNsftV7ListModeClass::GetTrxRouteToTestCase() {
    static constexpr char kName[] = "GetTrxRouteToTestCase";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    RunRule(kName, [&] {
        // Uses the two tables filled by GetTrxRouteInfo, so those must be loaded first. The
        // Rx-only question is passed in as a callable, which keeps the assignment rule free of the
        // capability object.
        AssignNrListRoutesToTestCases(m_testCases, m_txBandRoutes, m_rxBandRoutes,
                                      [&](uint16_t band) { return m_rfCap.IsRxOnlyBand(band); });
    });
}

void CNrNsftV7ListModeClass::GetInstrumentSpecificSettings() {
    static constexpr char kName[] = "GetInstrumentSpecificSettings";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // The reader reports failure by a nonzero return and through m_errorStatus instead of
    // throwing, so the status is logged and thrown here as it stands, without a new code from
    // Fail.
    if (ReadNrListInstrumentSettings(m_handleId, &m_errorStatus, &m_instSettings) != 0) {
        LogError(m_handleId, "%s() %s", Qualified(kName).c_str(), m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CNrNsftV7ListModeClass::PrintInstrumentSpecificSettings() {
    const NrNsftSpecificSettings& s = m_instSettings;
    // Each format holds one %d. The settings are brought to a common uint32_t in the table and
    // cast to int when printed, to match it.
    const std::pair<const char*, uint32_t> rows[] = {
        {"uiNSFT_MaxStepCount = %d", s.maxTotalSteps},
        {"uiNSFT_TX_MaxStepCount = %d", s.maxTxSteps},
        {"uiNSFT_RX_MaxStepCount = %d", s.maxRxSteps},
        {"bNSFT_SwitchNumStepCost = %d", s.switchNumStepCost},
        {"bNSFT_SwitchTimeStepCost = %d", s.switchTimeStepCost},
        {"uiNSFT_MaxTimeMs = %d", s.maxTotalTimeMs},
        {"ucNSFT_FreqSwitchTimeMS = %d", s.frequencySwitchTimeMs},
        {"ucNSFT_TxStepWidthMS = %d", s.txStepWidthMs},
        {"bNSFT_ListModeSupported = %d", s.listModeSupported},
        {"bNSFT_SwitchPortSupported = %d", s.portSwitchSupported},
        {"bNSFT_ChangeWaveformSupported = %d", s.waveformChangeSupported},
        {"bNSFT_ChangeFrequecnySupported = %d", s.frequencyChangeSupported},
        {"bNSFT_SgBroadcastSupported = %d", s.broadcastSupported},
    };
    Log(m_handleId, "------ Instrument Specific Settings ------");
    for (const auto& [format, value] : rows) {
        Log(m_handleId, format, static_cast<int>(value));
    }
    Log(m_handleId, "------------------------------------------");
}

void CNrNsftV7ListModeClass::SetTimingInformation() {
    // Timing and permissions are both derived from the common and the instrument settings, so they
    // must be worked out again whenever either changes. The capability flag also goes into the
    // timing, though the lines below print only the configured and instrument inputs beside the
    // result.
    m_timing = MakeNrListTiming(m_commonConfig, m_instSettings, m_rfCap.GetRatCapabilityFlag());
    m_permissions = MakeNrListPermissions(m_commonConfig, m_instSettings);
    const NrNsftCommonSettings& c = m_commonConfig;
    Log(m_handleId, "------ Timing Information ------");
    Log(m_handleId, "DL sync time = Max(Config:%d) = %d", c.dlSyncTime, m_timing.dlSyncTime);
    Log(m_handleId, "TX step width = Max(Config:%d, Instrument:%d) = %d", c.txStepWidth,
        m_instSettings.txStepWidthMs, m_timing.txStepWidth);
    Log(m_handleId, "RX step width = Max(Config:%d) = %d", c.rxStepWidth, m_timing.rxStepWidth);
    Log(m_handleId, "Frequency switch time = Max(Config:%d, Instrument:%d) = %d", c.freqSwitchTime,
        m_instSettings.frequencySwitchTimeMs, m_timing.freqSwitchTime);
    Log(m_handleId, "Route switch time = Max(Config:%d) = %d", c.routeSwitchTime,
        m_timing.routeSwitchTime);
    Log(m_handleId, "--------------------------------");
}

// ---- test ----

void CNrNsftV7ListModeClass::StartTest() {
    static constexpr char kName[] = "StartTest";
    // Limits what a caller has to catch to two types: a full status and a bare status code, which
    // pass unchanged. Anything else, such as a standard exception from an allocation, becomes
    // error 3000.
    try {
        StartTestSteps();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        Fail(kName, 3000, "QUORCalibrationLibrary::CNrNsftV7ListModeClass::StartTest");
    }
}

void CNrNsftV7ListModeClass::StartTestSteps() {
    static constexpr char kName[] = "StartTest";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    m_owner->CheckIfUserTerminate();
    // Reports of an earlier run are dropped first, so a repeated test does not add to them and
    // StartCheck does not judge old results.
    for (NrNsftTestCase& testCase : m_testCases) {
        testCase.rxReport.clear();
        testCase.txReport.clear();
    }
    NrListPlan plan = ArrangePlan();
    // A unit without a place in the plan would go unmeasured, so the test stops before anything is
    // executed.
    if (!CheckIfAllArranged()) {
        LogError(m_handleId,
                 "Not all test cases are arranged to plan! Need to check plan arrangement "
                 "algorithm");
        Fail(kName, 3000, "Plan arrangement error");
    }
    PrintPlan(plan);
    ExecutePlan(plan);
    // The units are needed only to arrange, print and execute the plan; StartCheck works from the
    // reports in m_testCases.
    m_testUnits.clear();
    StartTradNsftTest();
}

NrListPlan CNrNsftV7ListModeClass::ArrangePlan() {
    static constexpr char kName[] = "ArrangePlan";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // Made anew for each plan and held in a member. It has to exist before the decomposer below,
    // which is given the object itself.
    m_rxStrategy =
        NrNsftRxTestStrategy::CreateListModeRxTestStrategy(m_errorStatus, m_handleId, kMixKpi);
    NrListDecomposeSettings settings;
    settings.txItem = TxEnabled();
    settings.rxItem = RxEnabled();
    settings.txBandwidths = AsVector(m_txBandwidths);
    settings.rxBandwidths = AsVector(m_rxBandwidths);
    settings.permissions = m_permissions;
    NrListDecomposer decomposer(m_routeFacts, settings, *m_rxStrategy, m_tradTxRouteSets,
                                m_tradRxRouteSets);
    NrListPlan plan;
    plan.description = NrListPlanDescription(m_permissions);
    // A fresh decomposition: units a failed try left are not placed a second time.
    m_testUnits.clear();
    // If decomposition fails, the units and log lines made so far are still taken over and
    // printed, so the log shows how far it came. The exception then goes on to RunRule.
    RunRule("DecomposeTestCase", [&] {
        try {
            decomposer.DecomposeTestCase(m_testCases);
        } catch (...) {
            m_testUnits = decomposer.Units();
            LogLines(decomposer.Lines());
            throw;
        }
    });
    // The units are taken over before arranging because the arranger works on m_testUnits itself.
    // CheckIfAllArranged reads the placement from there, and PrintPlan uses the same units.
    m_testUnits = decomposer.Units();
    LogLines(decomposer.Lines());
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::PrintTestUnit");
    LogLines(NrListTestUnitLines(m_testUnits));
    // The arranger writes its log lines through a pointer to a list declared outside the try, so
    // they can be printed whether it finishes or throws.
    RunRule(kName, [&] {
        NrListLogLines lines;
        try {
            NrListArranger(m_instSettings, m_timing, m_permissions)
                .ArrangePlan(m_testUnits, plan, &lines);
        } catch (...) {
            LogLines(lines);
            throw;
        }
        LogLines(lines);
    });
    return plan;
}

bool CNrNsftV7ListModeClass::CheckIfAllArranged() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CheckIfAllArranged");
    // Goes through all units without stopping at the first gap, so one run names every unplaced
    // unit. With three units and one unplaced, the log gets two placement lines and one error
    // line.
    for (const NrListModeTestUnit& unit : m_testUnits) {
        if (unit.arranged != 0) {
            Log(m_handleId, "testUnit(%d) is arranged to plan at stage%d step%d",
                static_cast<int>(unit.testUnitIndex), static_cast<int>(unit.stageIndex),
                static_cast<int>(unit.stepIndex));
        } else {
            LogError(m_handleId, "testUnit(%d) is not arranged to plan",
                     static_cast<int>(unit.testUnitIndex));
        }
    }
    return NrListAllArranged(m_testUnits);
}

void CNrNsftV7ListModeClass::PrintPlan(NrListPlan& plan) {
    static constexpr char kName[] = "PrintPlan";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // Building the lines can itself throw a status. That ends the test here, before ExecutePlan.
    RunRule(kName,
            [&] { LogLines(NrListPlanLines(plan, m_testUnits, m_testCases, m_routeFacts)); });
}

// ---- check ----

void CNrNsftV7ListModeClass::StartCheck() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::StartCheck");
    m_owner->CheckIfUserTerminate();
    m_delegator.SetLogType(3);
    // FDD (1) before TDD (0), bands ascending within each; equal cases keep their order.
    m_testCases.sort(
        [](const NrNsftTestCase& a, const NrNsftTestCase& b) { return a.bandNo < b.bandNo; });
    // The second sort is stable, so it groups by duplex without undoing the band order. TDD band
    // 38, FDD band 66 and FDD band 1 become 1, 38, 66 after the first sort and 1, 66, 38 after
    // this one.
    m_testCases.sort([](const NrNsftTestCase& a, const NrNsftTestCase& b) {
        return a.duplexMode > b.duplexMode;
    });
    // Puts the reports in route order before the cases are merged, because the checks below read
    // the merged list and not m_testCases.
    SortTestCaseRouteReport();
    NrNsftTestCaseList merged;
    m_delegator.MergeSegmentedTestCase(m_testCases, merged);
    bool failed = false;
    if (RxEnabled()) {
        Log(m_handleId, "=== Start RX Check ===");
        // A nonzero result means failure. It is only remembered here, so the Tx check and the time
        // report still run.
        failed = m_delegator.StartRxCheck(merged, m_rxCriteria, m_rxBandwidths) != 0;
    }
    if (TxEnabled()) {
        Log(m_handleId, "=== Start TX Check ===");
        // The call stands to the left of || on purpose: with failed first, a failed Rx check would
        // short-circuit and skip the Tx check. If Rx returns 1 and Tx returns 0, failed stays
        // true.
        failed = (m_delegator.StartTxCheck(merged, m_txCriteria, m_txBandwidths) != 0) || failed;
    }
    // Printed before the failure is thrown, so a failing run gets its time report too.
    if (m_showTimeReport) {
        PrintTimeReport();
    }
    if (failed) {
        // One code covers a failure of either path; which of them failed is not part of this
        // status.
        m_errorStatus.SetError(4000, "");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CNrNsftV7ListModeClass::SortTestCaseRouteReport() {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::SortTestCaseRouteReport");
    for (NrNsftTestCase& testCase : m_testCases) {
        // Orders by route alone. std::sort is not stable, so reports with equal routes may change
        // places.
        std::sort(testCase.txReport.begin(), testCase.txReport.end(),
                  [](const NrNsftTxRouteReport& a, const NrNsftTxRouteReport& b) {
                      return a.route < b.route;
                  });
        std::sort(testCase.rxReport.begin(), testCase.rxReport.end(),
                  [](const NrNsftRxRouteReport& a, const NrNsftRxRouteReport& b) {
                      return a.route < b.route;
                  });
    }
}

void CNrNsftV7ListModeClass::PrintTimeReport() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftV7ListModeClass::PrintTimeReport");
    // With no recorded stages this still prints the header, zero totals and the traditional test's
    // time.
    for (const std::string& line : NrListTimeReportLines(m_stageTimes, m_tradNsftTimeMs)) {
        Log(m_handleId, "%s", line.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
