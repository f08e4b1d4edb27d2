/*
 * Configures the step-by-step NR final test and runs its Tx and Rx passes, its result checks and
 * its retry. Parsing fills the bandwidth lists, route tables, check criteria, flow flags and
 * m_cases; a run then takes a case list through Tx and Rx, and the checks and the retry work on
 * the results kept in those cases. Parsing therefore has to come before a run, and a run before
 * its retry and final check. Most failures are written to m_errorStatus and thrown as a
 * CQuorErrorStatus, and the agents are given the address of that same object. m_flags is shared
 * state too: a nested run swaps in its own flags and puts the old ones back.
 */
#include "nsft/nr/nr_fr1_trad_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "nsft/nr/nr_fr1_trad_v7_rows.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace rows = nr_fr1_trad_v7_rows;

namespace {

// Three RAT numbers for three consumers, not interchangeable: 1 goes to the capability class and
// the adjusted-power agent, 7 to the car kit and route agents and the feature manager, 3 to the
// instrument's sync phase calls.
constexpr uint32_t kNrRatIndex = 1;
constexpr uint32_t kNrAgentRat = 7;
constexpr unsigned int kSyncRat = 3;
constexpr auto kNsftStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7100);
constexpr auto kNsftDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7101);
constexpr auto kParseFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7107);
constexpr auto kInvalidTestCase = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7109);
constexpr uint32_t kMultiDutBurstMode = 3;

}  // namespace

// The delegator gets raw pointers to agents this object owns. Those agents are declared before
// m_delegator in the class, so they are destroyed after it and the pointers stay valid for the
// delegator's whole life; keep that order when adding members.
CNrTradNsftV7Class::CNrTradNsftV7Class(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : CNrNsftBasicClass<NrNsftTestCase>(owner, handleId),
      m_capability(owner, kNrRatIndex),
      m_nrUtility(constructVirtualBases),
      m_carkitAgent(std::make_unique<CMmrfCarkitMappingAgent>(owner, kNrAgentRat)),
      m_delegator(owner, handleId) {
    // Created first in the body because the feature manager, built last, takes its raw pointer.
    m_logger = std::make_unique<TestFrameworkLogger>(handleId, owner);
    Log(m_handleId, "%s(): [Section] NSFT Initialization Start.",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::CNrTradNsftV7Class");
    m_startBanner = "-------------- NR Traditional NSFT V7 start --------------";
    m_endBanner = "--------------- NR Traditional NSFT V7 end ---------------";
    m_startStatusCode = kNsftStart;
    m_endStatusCode = kNsftDone;
    m_displayName = m_delegator.GetReportSection();
    // Resets the state before the agents exist, so nothing in InitMember may use them. It assigns
    // m_commonSettings in place, which is why the address given to the delegator further down also
    // survives a later reset.
    InitMember();
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    // The agent writes into this object's m_errorStatus, so after a failed agent call the code
    // here can throw that member without copying a reason across.
    m_adjustedPower =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(owner, handleId, kNrRatIndex, &m_errorStatus);
    m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(owner, kNrAgentRat);
    m_compatibility =
        std::make_unique<CNrNsftCfgCompatibilityAgent>(owner, handleId, &m_errorStatus);
    m_carkitAgent->SetNsftRouteAgent(m_routeAgent.get());
    // The delegator reads the agent's CFG switch on hand-over, so its status comes first.
    m_delegator.SetErrorStatus(&m_errorStatus);
    m_delegator.SetAdjustedTxPowerAgent(m_adjustedPower.get());
    m_delegator.SetNsftRouteAgent(m_routeAgent.get());
    m_delegator.SetCommonSettings(&m_commonSettings);
    m_delegator.SetCfgCompatibilityAgent(m_compatibility.get());
    m_tolerated.Reset();
    m_featureManager = std::make_unique<NsftFeatureManager>(owner, &m_errorStatus, m_logger.get(),
                                                            kNrAgentRat, nullptr);
    m_delegator.SetNsftFeatureManager(m_featureManager.get());
}

CNrTradNsftV7Class::~CNrTradNsftV7Class() {
    // m_keepLastError starts false and is read late in ParseCommonConfig, so an object whose
    // parsing failed before that point still stops the phone. Once the setting is on, the stop is
    // skipped and the phone stays as the last step left it.
    if (!m_keepLastError) {
        // The helper stops the phone's NR test mode and only logs a failure.
        CQUORCalLibTargetNrRfStopHelper stop(m_handleId);
    }
    // Comes after the stop above: the helper's scope has already closed, so the features are
    // released only when the stop has been tried.
    if (m_featureManager != nullptr) {
        m_featureManager->ReleaseFeatures();
    }
}

// Puts the parsed state and the flow flags back to their defaults. The agents and the feature
// manager are left alone.
void CNrTradNsftV7Class::InitMember() {
    ClearTestData();
    m_syncFreeTx = false;
    m_flags = NrTradNsftFlowFlags{};
    m_instrumentSettings = EnSpecificSettings{};
    m_txRouteTable.clear();
    m_rxRouteTable.clear();
    // Must follow the reset of m_flags, which would wipe it. A multiport value of 1 gives
    // isDivideFlow false; a value of 0, or no owner at all, gives true, so the divided flow is the
    // fallback.
    m_flags.isDivideFlow =
        !(m_owner != nullptr && m_owner->GetStartConfig().NR_NSFT_MULTIPORT() != 0);
    m_desenseRoutes.clear();
    m_keepLastError = false;
    ClearRxConfigCache();
    m_commonSettings = NrNsftCommonSettings{};
    m_rxCriteria = NrNsftRxCheckCriteria{};
    m_txCriteria = NrNsftTxCheckCriteria{};
    m_multiDutTestMode = 0;
}

// Drops the cases together with the reports stored in them, so a check after this call has no
// results to judge. Route tables, settings and flags are kept; InitMember clears those.
void CNrTradNsftV7Class::ClearTestData() {
    CNrNsftBasicClass<NrNsftTestCase>::ClearTestData();
    m_cases.clear();
    m_txBandwidths.clear();
    m_rxBandwidths.clear();
}

// Returns a temporary string, so callers may use its c_str() only within the same full expression,
// as the log calls here do.
std::string CNrTradNsftV7Class::Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::") + method;
}

// Logs the numeric result and its text first, because the status thrown by Fail carries only the
// command's name.
void CNrTradNsftV7Class::FailPhoneCommand(const char* method, const char* command,
                                          QUOR_RESULT result) {
    LogError(m_handleId, "%s : %s(%d) %s", Qualified(method).c_str(), command,
             static_cast<int>(result), TargetErrorText(result));
    Fail(method, 4001, command);
}

// The thrown object is a copy; m_errorStatus itself keeps the error after the throw. The method
// name goes to the log line only and is not part of the status.
void CNrTradNsftV7Class::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

// Read from the start config on each call and not cached. Tx and Rx are independent switches, so
// callers have to cope with either, both or neither. Unlike InitMember, this needs an owner.
bool CNrTradNsftV7Class::TxEnabled() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_NR_NSFT_TX);
}
bool CNrTradNsftV7Class::RxEnabled() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_NR_NSFT_RX);
}

// Tells what the phone can do, whatever the config asks for. The setting in effect is
// m_rxCriteria.separateRxmRxdBer, which can be 0 on a phone that supports it.
bool CNrTradNsftV7Class::IsSeparateRxmRxdBerSupported() {
    return m_capability.IsSeparateRxmRxdBerSupported();
}

// ---- configuration ----

void CNrTradNsftV7Class::ParseNsftConfig() {
    // Only bare status codes are translated here. A CQuorErrorStatus thrown by Fail is a different
    // type, does not match the handler and reaches the caller with its own code and detail.
    try {
        ParseNsftConfigSteps();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        // The invalid-case code 7109 is rethrown unchanged so the caller can tell it apart; any
        // other bare code, 7100 for example, leaves as 7107.
        if (code == kInvalidTestCase) {
            LogError(m_handleId,
                     "%s [Fail Cause] Invalid test case cuased parse NR NSFT config fail. Please "
                     "check the config file",
                     "QUORCalibrationLibrary::CNrTradNsftV7Class::ParseNsftConfig");
            throw;
        }
        LogError(m_handleId,
                 "%s [Fail Cause] Parse NR NSFT config fail. Please check the config file",
                 "QUORCalibrationLibrary::CNrTradNsftV7Class::ParseNsftConfig");
        throw kParseFailed;
    }
}

// The order matters. Instrument settings feed the burst and update-Rx decisions in
// ParseCommonConfig; that step supplies the bypass type for the route tables and the sync-free
// flags for the power check; and the cases must exist before routes and powers are written into
// them.
void CNrTradNsftV7Class::ParseNsftConfigSteps() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::ParseNsftConfig");
    if (!m_featureManager->LoadFeatures()) {
        // The manager was built with a pointer to m_errorStatus, so the member is thrown as it
        // stands, with no code set here.
        throw CQuorErrorStatus(m_errorStatus);
    }
    GetInstrumentSpecificSettings();
    ParseCommonConfig();
    ParseTestCaseConfig();
    ParseBypassSetting(&m_bypassedCarkits);
    GetTrxRouteInfo();
    GetTrxRouteToTestCase();
    GetAndCheckSfftPowerSetting();
    // Runs last of the parsing steps because it needs the Tx bandwidths and the cases with their
    // routes already filled in.
    if (!m_delegator.QueryAdjustedTxPowerForTestCases(m_txBandwidths, m_cases)) {
        Fail("ParseNsftConfig", 4001, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
    }
    PrintTestInformation();
}

void CNrTradNsftV7Class::GetInstrumentSpecificSettings() {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::GetInstrumentSpecificSettings");
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_EN_GET_SpecificSettings_r(id, &m_instrumentSettings);
    // Starts at 0 so that a call which leaves it untouched does not force burst mode.
    unsigned int mode = 0;
    Calls().VANTIX_Common_GetMultiDutTestMode_r(id, &mode);
    m_multiDutTestMode = mode;
    Log(m_handleId, "%s(): DutTestType(%d)",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::GetInstrumentSpecificSettings",
        static_cast<int>(mode));
}

// Both defaults name a bandwidth, so an empty list comes only from a key holding no number
// ("", "nan"); an enabled test would then run no step of its direction and still pass.
void CNrTradNsftV7Class::RefuseNoMeasurementBandwidth(bool enabled,
                                                      const std::list<uint8_t>& bandwidths,
                                                      const char* key) {
    // An empty list is accepted for a direction that is switched off, since no step of it will
    // run.
    if (!enabled || !bandwidths.empty()) {
        return;
    }
    TIniFile* cfg = m_owner->GetCfg();
    // Reads the key again as raw text so that the error shows what the config really holds; the
    // parsed list is empty and could not tell.
    const std::string text =
        cfg != nullptr ? cfg->ReadString(nr_nsft_delegator_rows::kCommonSection, key, "") : "";
    Fail("ParseCommonConfig", 1002,
         ErrorDetailSectionKeywordValue(nr_nsft_delegator_rows::kCommonSection, key, text.c_str()));
}

void CNrTradNsftV7Class::ParseCommonConfig() {
    static constexpr char kName[] = "ParseCommonConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // Bandwidths are parsed and checked before the other settings, so an unusable list stops
    // parsing before any later flag is derived.
    m_delegator.ParseCommonConfigTxBandwidth(m_txBandwidths);
    m_delegator.ParseCommonConfigRxBandwidth(m_rxBandwidths);
    RefuseNoMeasurementBandwidth(TxEnabled(), m_txBandwidths, "TX Measurement Bandwidth(MHz)");
    RefuseNoMeasurementBandwidth(RxEnabled(), m_rxBandwidths, "RX Measurement Bandwidth(MHz)");
    m_delegator.ParseCommonConfig(m_commonSettings);
    m_flags.isRxBroadcastFlow = m_commonSettings.bEnableRxPortBroadcast != 0;
    m_delegator.SetErrorInfoEnable(m_commonSettings.bErrorTolerantMode != 0);
    Log(m_handleId, "%s(): Error Tolerant Mode is %s", Qualified(kName).c_str(),
        m_commonSettings.bErrorTolerantMode != 0 ? "enabled" : "disabled");
    // Has to run before the Rx criteria and the update-Rx decision below, which both read
    // isSyncFreeRx.
    ParseSyncFreeConfig();
    // Placed after the common settings are parsed, which would otherwise overwrite the forced
    // value. Multi-DUT mode 3 turns burst mode on even if the config has it off.
    if (m_multiDutTestMode == kMultiDutBurstMode) {
        m_commonSettings.bEnableBurstMode = 1;
        LogWarning(m_handleId, "%s 'Burst Mode' will be enabled due to multi-DUT testing",
                   Qualified(kName).c_str());
    }
    m_delegator.ParseTxCheckCriteria(m_txCriteria);
    m_delegator.ParseRxCheckCriteria(m_rxCriteria);
    // An unsupported request is downgraded with a warning and does not fail the run.
    if (m_rxCriteria.separateRxmRxdBer != 0 && !m_capability.IsSeparateRxmRxdBerSupported()) {
        LogWarning(m_handleId,
                   "%s [Remedy] 'Separate Rxm/Rxd BER' will be disabled. DUT doesn't support "
                   "separate rxm/rxd.",
                   Qualified(kName).c_str());
        m_rxCriteria.separateRxmRxdBer = 0;
    }
    // Derived from the value left after the downgrade. Asking for 1 on a phone without support
    // gives 0 above and so a merged BER here; computed earlier, the flag would contradict the
    // criteria.
    m_flags.isMergeRxmRxdBer = m_rxCriteria.separateRxmRxdBer == 0;
    // Sync-free Rx measures sensitivity; the synchronised Rx test counts BER.
    m_rxCriteria.enabled = m_flags.isSyncFreeRx ? 0 : 1;
    m_rxCriteria.sensitivityCheckEnabled = m_flags.isSyncFreeRx ? 1 : 0;

    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_flags.isPseudoTRx = reader.Flag(rows::kDesenseTest);
    // The route map is queried only when the de-sense test is on. Without a route the run fails at
    // once with 4005, before any measurement.
    if (m_flags.isPseudoTRx && !m_delegator.GetRxToTxPseudoTRxRoute(m_desenseRoutes)) {
        Fail(kName, 4005, "De-sense path not found");
    }
    m_keepLastError = reader.Flag(rows::kKeepLastError);
    ParseUpdateRxConfig(reader);
    m_syncFreeDlOffThresholdDbm = reader.Real(rows::kSyncFreeDlOffThreshold);
    m_retryCountByStep = static_cast<int32_t>(m_commonSettings.retryByPowerStepCount);
}

// Sync-free mode needs both the config switch and the phone's support, judged separately for Tx
// and Rx. A request the phone cannot meet is logged and dropped and the run goes on: wanting Tx
// with capability 0 leaves m_syncFreeTx false.
void CNrTradNsftV7Class::ParseSyncFreeConfig() {
    static constexpr char kName[] = "ParseSyncFreeConfig";
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const bool capable = m_capability.IsSyncFreeTestSupported();
    const bool wantTx = reader.Flag(rows::kSyncFreeTx);
    const bool wantRx = reader.Flag(rows::kSyncFreeRx);
    m_syncFreeTx = wantTx && capable;
    m_flags.isSyncFreeRx = wantRx && capable;
    if (wantTx && !capable) {
        LogError(m_handleId,
                 "%s [Remedy] 'Enable SyncFree Tx' will be disabled. DUT doesn't support sync "
                 "free test.",
                 Qualified(kName).c_str());
    }
    if (wantRx && !capable) {
        LogError(m_handleId,
                 "%s [Remedy] 'Enable SyncFree Rx' will be disabled. DUT doesn't support sync "
                 "free test.",
                 Qualified(kName).c_str());
    }
    m_sensitivityDump = reader.Flag(rows::kSensitivityDump);
    Log(m_handleId, "%s(): SyncFree Rx is %s, SyncFree Tx is %s, dutSyncFreeCap(%d)",
        Qualified(kName).c_str(), m_flags.isSyncFreeRx ? "enabled" : "disabled",
        m_syncFreeTx ? "enabled" : "disabled", capable ? 1 : 0);
}

void CNrTradNsftV7Class::ParseUpdateRxConfig(ConfigReader& reader) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrTradNsftV7Class::ParseCommonConfig");
    // Cleared first, so each early exit and each warning path leaves update-Rx off; only the full
    // condition below turns it on.
    m_flags.isUpateRx = false;
    if (!reader.Flag(rows::kUpdateRxConfig)) {
        return;
    }
    const bool supported = m_capability.IsRxConfigUpdateSupported();
    // Broadcast counts only when both the config and the instrument have it. With the multiport
    // flow, config broadcast on and the instrument's rxPortBroadcast at 0, this is false and
    // update-Rx goes off even on a phone that supports it.
    const bool broadcast = m_flags.isRxBroadcastFlow && m_instrumentSettings.rxPortBroadcast != 0;
    if (supported && (m_flags.isDivideFlow || broadcast) && !m_flags.isSyncFreeRx) {
        m_flags.isUpateRx = true;
        return;
    }
    static constexpr char kOff[] = "'Enable Update Rx Config' will be disabled.";
    // Only one reason is logged, and sync-free comes first even when the phone lacks support as
    // well. Reaching the next branch means the phone is capable but the flow is neither divided
    // nor broadcast.
    if (m_flags.isSyncFreeRx) {
        LogWarning(m_handleId, "%s [Remedy] %s Sync free not support rx config update.",
                   name.c_str(), kOff);
    } else if (supported) {
        LogWarning(m_handleId, "%s [Remedy] %s Only support on broadcast mode.", name.c_str(),
                   kOff);
    } else {
        LogWarning(m_handleId, "%s [Remedy] %s DUT not support rx config update.", name.c_str(),
                   kOff);
    }
}

void CNrTradNsftV7Class::ParseTestCaseConfig() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::ParseTestCaseConfig");
    // Emptied first so that parsing twice does not append the cases a second time.
    m_cases.clear();
    m_delegator.ParseTestCaseConfig(m_cases, nr_nsft_delegator_rows::kMaxTestCases);
    SortTradTestCases(m_cases);
}

void CNrTradNsftV7Class::GetTrxRouteInfo() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::GetTrxRouteInfo");
    GetTrxRouteInfoForRoute(false, m_txRouteTable);
    GetTrxRouteInfoForRoute(true, m_rxRouteTable);
}

// Replaces the table's contents. A failed lookup throws 4005, so the bypass list is applied only
// to a table that was found, with 0 naming Tx and 1 naming Rx.
void CNrTradNsftV7Class::GetTrxRouteInfoForRoute(bool isRx, RouteTable& table) {
    table.clear();
    const bool found = isRx ? m_delegator.GetRxRouteInfo(m_commonSettings.bypassRouteType, table)
                            : m_delegator.GetTxRouteInfo(m_commonSettings.bypassRouteType, table);
    if (!found) {
        Fail(isRx ? "GetTrxRouteInfoForRxRoute" : "GetTrxRouteInfoForTxRoute", 4005,
             isRx ? "Get Rx test path table failed" : "Get Tx test path table failed");
    }
    m_delegator.GetRouteListWithBypassList(table, isRx ? 1 : 0);
}

namespace {
// Gives the first entry of the band, or null. Band 0 never matches, even if the table has an entry
// with that number. The pointer refers into the table and must not outlive a change to it.
const MmrfCompensationRouteEntry* RoutesOfBand(const MmrfCompensationRouteList& table,
                                               uint16_t band) {
    for (const MmrfCompensationRouteEntry& entry : table) {
        if (entry.band == band && band != 0) {
            return &entry;
        }
    }
    return nullptr;
}
}  // namespace

// Both directions are resolved whatever the enable switches say: a case whose band has no Rx entry
// fails with 4005 even in a Tx-only run. Only Rx-only bands are excused from having a Tx entry.
void CNrTradNsftV7Class::GetTrxRouteToTestCase() {
    for (NrNsftTestCase& testCase : m_cases) {
        const std::string missing = "Band " + std::to_string(testCase.bandNo) + " not support";
        if (!m_capability.IsRxOnlyBand(testCase.bandNo)) {
            const MmrfCompensationRouteEntry* tx = RoutesOfBand(m_txRouteTable, testCase.bandNo);
            if (tx == nullptr) {
                Fail("GetTrxRouteToTestCase", 4005, missing);
            }
            testCase.txRoutes = tx->routes;
        }
        const MmrfCompensationRouteEntry* rx = RoutesOfBand(m_rxRouteTable, testCase.bandNo);
        if (rx == nullptr) {
            Fail("GetTrxRouteToTestCase", 4005, missing);
        }
        testCase.rxRoutes = rx->routes;
    }
}

// Applies to sync-free directions only. When the phone does not report a capability, the setting
// is neither read nor checked and keeps the value it had.
void CNrTradNsftV7Class::GetAndCheckSfftPowerSetting() {
    static constexpr char kName[] = "GetAndCheckSfftPowerSetting";
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    // Holds default, minimum and maximum in that order, in whole numbers, and is filled separately
    // for Tx and Rx.
    int32_t range[3] = {};
    if (m_syncFreeTx) {
        Log(m_handleId, "%s() TX", Qualified(kName).c_str());
        if (m_capability.GetSfftTxDlSyncPowerInfoFromUeCapability(range)) {
            Log(m_handleId,
                "TX SFFT downlink sync power capability: default:(%d), min:(%d), max:(%d)",
                range[0], range[1], range[2]);
            // The phone's default stands in for an absent key. With a range of -80, -100, -60, no
            // key gives -80, while -100 and -60 both pass because the bounds are inclusive, and
            // -55 is refused with 1002.
            const double value =
                reader.Real(nr_nsft_delegator_rows::kSfftTxDlSyncPower, nullptr, range[0]);
            m_commonSettings.dSfftTxDlSyncPowerdBm = value;
            if (value < range[1] || value > range[2]) {
                Log(m_handleId,
                    "Invalid TX SFFT downlink sync power = %.3f (should be in the range %d ~ %d)",
                    value, range[1], range[2]);
                Fail(kName, 1002,
                     ErrorDetailSectionKeywordValue(nr_nsft_delegator_rows::kCommonSection,
                                                    nr_nsft_delegator_rows::kSfftTxDlSyncPower.key,
                                                    value));
            }
            Log(m_handleId, "--> TX SFFT downlink sync power for all NR NSFT Test Case = %.3f",
                value);
        }
    }
    if (m_flags.isSyncFreeRx) {
        Log(m_handleId, "%s() RX", Qualified(kName).c_str());
        if (m_capability.GetSfftRxDlPowerInfoFromUeCapability(range)) {
            Log(m_handleId,
                "RX SFFT downlink sensitivity power capability: default:(%d), min:(%d), max:(%d)",
                range[0], range[1], range[2]);
            // Not range-checked on its own; an out-of-range common value is refused only when some
            // case inherits it.
            const double common = reader.Real(rows::kSfftRxSensitivityPower, nullptr, range[0]);
            for (NrNsftTestCase& testCase : m_cases) {
                char section[64];
                std::snprintf(section, sizeof section, nr_nsft_delegator_rows::kTestCaseSection,
                              static_cast<int>(testCase.testCaseNo));
                // The case's own section wins over the common value, which wins over the phone's
                // default. With a default of -85, a common value of -90 and -95 in case 2, case 2
                // uses -95 and the others -90.
                const double value =
                    reader.Real(InSection(rows::kSfftRxSensitivityPower, section), nullptr, common);
                testCase.rx.sfftRxSensitivityPower = static_cast<float>(value);
                if (value < range[1] || value > range[2]) {
                    Log(m_handleId,
                        "Invalid RX SFFT downlink sensitivity power for %s = %.3f (should be in "
                        "the range %d ~ %d)",
                        section, value, range[1], range[2]);
                    Fail(kName, 1002,
                         ErrorDetailSectionKeywordValue(section, rows::kSfftRxSensitivityPower.key,
                                                        value));
                }
                Log(m_handleId, "--> RX SFFT downlink sensitivity power for %s = %.3f", section,
                    value);
            }
        }
    }
}

void CNrTradNsftV7Class::PrintTestInformation() {
    std::string line;
    Log(m_handleId, "%s", FormatSummaryLine(line, 0, "", 0, ": ").c_str());
    std::string mode;
    // Builds a text such as "Tx SFFT + Rx Trad."; the joiner is added only when both directions
    // are on, and with neither the text stays empty.
    if (TxEnabled()) {
        mode += m_syncFreeTx ? "Tx SFFT" : "Tx Trad.";
    }
    if (TxEnabled() && RxEnabled()) {
        mode += " + ";
    }
    if (RxEnabled()) {
        mode += m_flags.isSyncFreeRx ? "Rx SFFT" : "Rx Trad.";
    }
    Log(m_handleId, "%s", FormatSummaryLine(line, 1, mode, 1, ": ").c_str());
    std::vector<uint16_t> indices;
    for (const NrNsftTestCase& testCase : m_cases) {
        indices.push_back(testCase.testCaseNo);
    }
    Log(m_handleId, "%s", FormatSummaryItemList(&line, 2, indices, 1)->c_str());
}

// ---- flow ----

void CNrTradNsftV7Class::StartTest() {
    // Each driver attempt is judged on its own: an error an earlier attempt tolerated does not
    // fail a later one that passes.
    m_tolerated.Reset();
    // The cases outlive an attempt, so their reports are emptied here to keep results of an
    // earlier attempt out of this one.
    for (NrNsftTestCase& testCase : m_cases) {
        testCase.txReport.clear();
        testCase.rxReport.clear();
    }
    StartTestWithTestcase(m_cases);
    // Tolerant mode postpones a failure but does not forgive it: the remaining steps have run by
    // now, and the held error still ends the attempt.
    m_tolerated.ThrowIfHeld(m_errorStatus);
}

// Neither resets nor throws the tolerated error, so one held during a retry round waits until the
// end of StartRetry. Reports in the list are not cleared either; the caller passes a list ready to
// run. The return value is 0 whenever it returns, as failures leave as exceptions.
int32_t CNrTradNsftV7Class::StartTest(const NrTradNsftFlowFlags& flags, NrNsftTestCaseList& list) {
    Log(m_handleId,
        "%s(): isDivideFlow(%u), isMergeRxmRxdBer(%u), isRxBroadcastFlow(%u), isUpateRx(%u), "
        "isPseudoTRx(%u), isSyncFreeRx(%u)",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTest", flags.isDivideFlow ? 1u : 0u,
        flags.isMergeRxmRxdBer ? 1u : 0u, flags.isRxBroadcastFlow ? 1u : 0u,
        flags.isUpateRx ? 1u : 0u, flags.isPseudoTRx ? 1u : 0u, flags.isSyncFreeRx ? 1u : 0u);
    // Swaps the flags for the length of this call, so code reading m_flags during the run sees the
    // caller's choice. The scope object also restores them when a step throws.
    const NrTradFlowFlagsScope scope(m_flags, flags);
    StartTestWithTestcase(list);
    return 0;
}

void CNrTradNsftV7Class::StartTestWithTestcase(NrNsftTestCaseList& list) {
    // Forgets the downlink configuration of an earlier run, so the first Rx step cannot be taken
    // as unchanged after RF has been stopped.
    ClearRxConfigCache();
    StopRF();
    Log(m_handleId, "%s(): [Section] NSFT Initialization Done.",
        "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTestWithTestcase");
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_NR_NSFT_PreSetting_r(id, m_capability.GetWaveformVersion());
    // Phases 4, 7 and 8 are announced in this order whether or not Tx and Rx are enabled; a
    // Tx-only run still passes through 7 and 8.
    Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 4, 0);
    if (TxEnabled()) {
        Log(m_handleId, "========== Traditional NSFT TX Test Start ==========");
        StartTxTest(list);
        Log(m_handleId, "========== Traditional NSFT TX Test End ==========");
    }
    Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 7, 0);
    if (RxEnabled()) {
        Log(m_handleId, "========== Traditional NSFT RX Test Start ==========");
        StartRxTest(list);
        Log(m_handleId, "========== Traditional NSFT RX Test End ==========");
    }
    Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 8, 0);
}

// Checks Rx before Tx, the reverse of the run, and skips a direction that is off. A null title
// just drops the heading line.
bool CNrTradNsftV7Class::CheckList(NrNsftTestCaseList& list, const char* rxTitle,
                                   const char* txTitle) {
    bool failed = false;
    if (RxEnabled()) {
        if (rxTitle != nullptr) {
            Log(m_handleId, "%s", rxTitle);
        }
        failed = m_delegator.StartRxCheck(list, m_rxCriteria, m_rxBandwidths) != 0 || failed;
    }
    if (TxEnabled()) {
        if (txTitle != nullptr) {
            Log(m_handleId, "%s", txTitle);
        }
        // The call stands left of the "or" on purpose: with failed already true from Rx, the
        // swapped order would short-circuit and leave the Tx results unchecked.
        failed = m_delegator.StartTxCheck(list, m_txCriteria, m_txBandwidths) != 0 || failed;
    }
    return failed;
}

void CNrTradNsftV7Class::StartCheck() {
    m_delegator.SetLogType(3);
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::StartCheck");
    // The final verdict is taken on a merged list, while the retry works on m_cases with its
    // segments still apart.
    NrNsftTestCaseList merged;
    m_delegator.MergeSegmentedTestCase(m_cases, merged);
    if (CheckList(merged, nullptr, nullptr)) {
        m_errorStatus.SetError(4000, "");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

// With a count of 0 or less not even the check is made, but a held tolerated error is still
// thrown.
void CNrTradNsftV7Class::StartRetry() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::StartRetry");
    Log(m_handleId, "Check result and retry by traditional NSFT when fail, retry count = %d",
        m_retryCountByStep);
    if (m_retryCountByStep > 0) {
        CheckAndRetry();
    }
    m_tolerated.ThrowIfHeld(m_errorStatus);
}

// Checks m_cases, then reruns only the failed steps for up to m_retryCountByStep rounds. Steps
// that still fail do not throw here; StartCheck gives the verdict.
void CNrTradNsftV7Class::CheckAndRetry() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrTradNsftV7Class::CheckAndRetry");
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_Common_SetSyncPhase_r(id, kSyncRat, 1, 0);
    // Log type 0 covers these interim checks, and both normal exits set it back to 3. An exception
    // skips that, but StartCheck sets 3 itself.
    m_delegator.SetLogType(0);
    if (!CheckList(m_cases,
                   "=== Start RX Check For Retry ===", "=== Start TX Check For Retry ===")) {
        m_delegator.SetLogType(3);
        Log(m_handleId, "Good ! No failed steps, no need to retry any");
        return;
    }
    bool retried = false;
    // With a count of 3 and two failed steps, round 1 may pass one, round 2 reruns just the other,
    // and if that passes too, round 3 collects nothing and stops.
    for (int32_t retryNo = 1; retryNo <= m_retryCountByStep; ++retryNo) {
        Log(m_handleId, "====== Check And Retry Start : retryNo(%d) ======", retryNo);
        // Asked before the sync phase is entered, so an abort at this point leaves no phase open.
        m_owner->CheckIfUserTerminate();
        std::vector<NrNsftFailedTestCase> failed;
        m_delegator.CollectFailSteps(m_cases, failed);
        if (failed.empty()) {
            Log(m_handleId, "Good ! No failed steps, retry stop");
            break;
        }
        NrNsftTestCaseList retry;
        m_delegator.CreateRetryTestCaseList(failed, m_cases, retry);
        // Works on a copy, so m_flags is unchanged for the next round. Divided flow, broadcast and
        // merged BER are kept, while the three special Rx modes go off. m_syncFreeTx is not one of
        // these flags and stays as configured.
        NrTradNsftFlowFlags flags = m_flags;
        flags.isUpateRx = flags.isPseudoTRx = flags.isSyncFreeRx = false;

        Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 1, 0);
        Calls().VANTIX_Common_SetSyncReady_r(id, 0);
        bool closed = false;
        // The DUTs sharing the instrument wait for this one to be ready and out of the
        // phase, also when its retry throws.
        struct PhaseGuard {
            CNrTradNsftV7Class& test;
            bool& closed;
            // Uses AnsweredCalls, as the tolerated stop in RunTolerated does: an exception leaving
            // a destructor while another one unwinds would end the process.
            ~PhaseGuard() {
                if (!closed) {
                    const int h = static_cast<int>(test.m_handleId);
                    AnsweredCalls().VANTIX_Common_SetSyncReady_r(h, 1);
                    AnsweredCalls().VANTIX_Common_LeaveSyncPhase_r(h, kSyncRat, 1, 0);
                }
            }
        } guard{*this, closed};
        StartTest(flags, retry);
        // Set before the two calls below so that the guard does not send them a second time.
        closed = true;
        Calls().VANTIX_Common_SetSyncReady_r(id, 1);
        Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 1, 0);
        retried = true;

        const std::string rxTitle =
            "=== Start RX Check After Retry: retryNo(" + std::to_string(retryNo) + ") ===";
        const std::string txTitle =
            "=== Start TX Check After Retry: retryNo(" + std::to_string(retryNo) + ") ===";
        // The return value is ignored because the list holds only this round's steps; what still
        // fails is read from m_cases at the top of the next round.
        CheckList(retry, rxTitle.c_str(), txTitle.c_str());
        m_delegator.ReplacePassStepResult(failed, m_cases, retry, static_cast<uint8_t>(retryNo));
    }
    if (retried) {
        // Collected again because the last round's results were merged after the loop's own look.
        // The outcome is only logged.
        std::vector<NrNsftFailedTestCase> failed;
        m_delegator.CollectFailSteps(m_cases, failed);
        Log(m_handleId, "%s",
            failed.empty() ? "Good ! Already no failed steps after retry"
                           : "Sorry ! Failed steps stil exist after retry");
    }
    m_delegator.SetLogType(3);
}

void CNrTradNsftV7Class::RunTolerated(const char* method, const std::function<void()>& step,
                                      const std::function<void(const std::string&)>& reset) {
    // Without tolerant mode the step's exception passes straight through, and neither reset nor
    // the phone stop below is run.
    if (m_commonSettings.bErrorTolerantMode == 0) {
        step();
        return;
    }
    std::string text;
    try {
        step();
        return;
    } catch (...) {
        // The current exception exists only inside the handler, so it is converted here and its
        // text copied out for the log line and the reset that follow.
        const NrToleratedThrow kept =
            ToleratedThrowOf(std::current_exception(), m_errorStatus, Qualified(method));
        m_tolerated.Keep(kept.error);
        text = kept.text;
    }
    LogError(m_handleId, "%s() error tolerated: %s", Qualified(method).c_str(), text.c_str());
    // Reached only after a failure, since a step that passes has returned from the try block. The
    // report is reset before the phone is contacted again, so it is put right whatever the stop
    // answers.
    reset(text);
    // The phone must not stay in its test mode after a failed step; a failing stop here is
    // only logged, the step's own failure is the one kept.
    AnsweredCalls([this](int32_t answer) {
        LogError(m_handleId, "QUOR_NRf_TestStop_V7_r(%d) failed after a tolerated error",
                 static_cast<int>(answer));
    }).QUOR_NRf_TestStop_V7_r(static_cast<int>(m_handleId), 5000);
}

}  // namespace QUORCalibrationLibrary
