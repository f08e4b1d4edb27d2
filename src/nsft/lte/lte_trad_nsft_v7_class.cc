/*
 * Drives one LTE traditional NSFT session: it reads the configuration into member switches and a
 * test case list, runs the Tx and Rx tests over that list, checks the results and retries the
 * failed steps. Parsing has to come first, because the run, check and retry methods work from the
 * lists, bandwidths and flags it leaves in the object. Table reading, result judging and retry
 * list building are delegated to the engine, while this class keeps the order, the sync phase
 * marks and the error handling. Errors reach the caller as CQuorErrorStatus built from
 * m_errorStatus, some at once and some held in m_deferred until the end of a step.
 */
#include "nsft/lte/lte_trad_nsft_v7_class.h"

#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_trad_nsft_v5_config_rows.h"
#include "nsft/lte/lte_trad_nsft_v7_rows.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace rows = lte_trad_nsft_v7_rows;

namespace {

// The route, car kit and feature agents take RAT 6, while the sync phase calls take RAT 2. The two
// constants serve different interfaces and must not be swapped.
constexpr uint32_t kLteAgentRat = 6;
constexpr unsigned int kSyncRat = 2;
constexpr auto kNsftStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2816);
constexpr auto kNsftDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2817);
constexpr int kMaxTestCases = 300;
// Byte offset into the raw LTE capability structure. The constructor reads bit 0 of this byte, and
// only after checking that the structure is longer than 248 bytes.
constexpr size_t kRxConfigUpdateByte = 248;
constexpr unsigned int kStopTimeoutMs = 5000;
constexpr uint32_t kSummaryBasicInformation = 0, kSummaryTestMode = 1, kSummaryTestCase = 2;

const char* OnOff(bool on) {
    return on ? "enabled" : "disabled";
}

}  // namespace

// The order of the body matters. The feature manager must exist before the engine is built,
// because the engine receives its raw pointer. The agents stay owned by this object, so none of
// them may be replaced while the engine still uses them.
CLteTradNsftV7Class::CLteTradNsftV7Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                         bool constructVirtualBases)
    : CLteTradNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases),
      m_logger(std::make_unique<TestFrameworkLogger>(handleId, owner)),
      m_routeAgent(std::make_unique<CMmrfNsftRouteAgent>(owner, kLteAgentRat)),
      m_carkitAgent(std::make_unique<CMmrfCarkitMappingAgent>(owner, kLteAgentRat)),
      m_deferred(m_errorStatus) {
    m_startBanner = "-------------- LTE Traditional NSFT V7 start --------------";
    m_endBanner = "--------------- LTE Traditional NSFT V7 end ---------------";
    m_startStatusCode = kNsftStart;
    m_endStatusCode = kNsftDone;
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    // Built again here because the initializer list ran before SetRatItemMode(). This way the
    // holder starts from a status that already carries the LTE, NSFT and traditional indexes.
    m_deferred = lte_trad_nsft_v7::DeferredError(m_errorStatus);
    m_featureManager = std::make_unique<NsftFeatureManager>(owner, &m_errorStatus, m_logger.get(),
                                                            kLteAgentRat, nullptr);
    m_carkitAgent->SetNsftRouteAgent(m_routeAgent.get());
    m_engine = std::make_unique<LteTradNsftV7Engine>(
        owner, handleId,
        LteTradNsftV7Engine::Agents{&m_errorStatus, &Compatibility(), &PowerAgent(),
                                    m_routeAgent.get(), m_featureManager.get()});
    m_displayName = m_engine->ReportSection();
    m_reportManager.SetReportSection(m_engine->ReportSection());
    // A multi-port station wires every test path to a car kit of its own.
    m_carkitMode = twoPortNsft;
    const S_LTE_UE_CAPABILITY_RECORD* record =
        owner != nullptr ? owner->GetLteUeCapability() : nullptr;
    // With no owner or no capability record, or with a structure too short to hold the byte,
    // m_rxConfigUpdate keeps its initial value. Parsing can still override it with the force keys.
    if (record != nullptr && sizeof(record->capability) > kRxConfigUpdateByte) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record->capability);
        m_rxConfigUpdate = (bytes[kRxConfigUpdateByte] & 1u) != 0;
    }
}

// Stops RF on the phone unless the configuration asked to keep its last error status. The stop
// only logs a failure, which matters here because an exception leaving a destructor ends the
// program.
CLteTradNsftV7Class::~CLteTradNsftV7Class() {
    if (!m_keepDutLastErrorStatus) {
        DutStopNsftTestFlow();
    }
    m_featureManager->ReleaseFeatures();
}

// Does not return. The error is stored first, since both the logged text and the thrown copy are
// taken from m_errorStatus.
void CLteTradNsftV7Class::Raise(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

// Reads the start flag on each call instead of caching it, so the run, the checks and the summary
// all follow the owner's current start configuration.
bool CLteTradNsftV7Class::TxEnabled() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_LTE_NSFT_TX);
}

bool CLteTradNsftV7Class::RxEnabled() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_LTE_NSFT_RX);
}

// Three members have the opposite sense of their flag: car kit mode, separate RXM/RXD report and
// disabled broadcast. With m_carkitMode true, isDivideFlow becomes 0, and SetFlowFlags() turns
// that 0 back into true. A flag added here needs the same mapping there, or the restore after a
// retry run loses it.
void CLteTradNsftV7Class::GetFlowFlags(FlowFlags& f) const {
    f.isDivideFlow = m_carkitMode ? 0 : 1;
    f.isMergeRxmRxdBer = m_separateRxmRxdReport ? 0 : 1;
    f.isRxBroadcastFlow = m_rxBroadcastDisabled ? 0 : 1;
    f.isUpateRx = m_rxConfigUpdate ? 1 : 0;
    f.txReuse = m_txReuse ? 1 : 0;
    f.isPseudoTRx = m_pseudoTrx ? 1 : 0;
    f.isSyncFreeTx = m_syncFreeTx ? 1 : 0;
    f.isSyncFreeRx = m_syncFreeRx ? 1 : 0;
}

void CLteTradNsftV7Class::SetFlowFlags(const FlowFlags& f) {
    m_carkitMode = f.isDivideFlow == 0;
    m_separateRxmRxdReport = f.isMergeRxmRxdBer == 0;
    m_rxBroadcastDisabled = f.isRxBroadcastFlow == 0;
    m_rxConfigUpdate = f.isUpateRx != 0;
    m_txReuse = f.txReuse != 0;
    m_pseudoTrx = f.isPseudoTRx != 0;
    m_syncFreeTx = f.isSyncFreeTx != 0;
    m_syncFreeRx = f.isSyncFreeRx != 0;
}

// ---- configuration ----

void CLteTradNsftV7Class::ParseNsftConfig() {
    try {
        // Errors that are already CQuorErrorStatus keep their own code and detail. Any other
        // exception is turned into code 3000, so callers have a single exception type to handle.
        ParseNsftConfigSteps();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        static constexpr char kMethod[] =
            "QUORCalibrationLibrary::CLteTradNsftV7Class::ParseNsftConfig";
        Raise(kMethod, 3000, kMethod);
    }
}

void CLteTradNsftV7Class::ParseTrxRouteTable(bool isRx) {
    if (!m_engine->ReadRouteTable(isRx)) {
        Raise(isRx ? "QUORCalibrationLibrary::CLteTradNsftV7Class::ParseTrxCaInfoForRxRoute"
                   : "QUORCalibrationLibrary::CLteTradNsftV7Class::ParseTrxCaInfoForTxRoute",
              4005, "Get Rx test path table failed");
    }
}

void CLteTradNsftV7Class::ParseNsftConfigSteps() {
    static constexpr char kMethod[] =
        "QUORCalibrationLibrary::CLteTradNsftV7Class::ParseNsftConfig";
    const std::string method = kMethod;
    ParseCommonConfig();
    GetInstrumentSpecificSetting();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_waveformType = static_cast<uint8_t>(
        reader.Integer(lte_trad_nsft_v5_rows::kWaveformType, nullptr, m_waveformType));
    // Cleared first so that parsing again does not add to the old entries. The Tx and Rx lists are
    // filled by the same parser, told apart by its second argument: true here, false for
    // m_rxBandwidths.
    m_txBandwidths.clear();
    Compatibility().ParseMeasurementBandwidth(rows::kSection, true, true, m_txBandwidths, true);
    m_downlinkSyncPowerDbm = m_common.downlinkSyncPowerDbm;
    m_skipAllChecks = m_common.skipAllChecks;
    m_switches = m_engine->ParseCommonConfig();
    ParseTrxRouteTable(false);
    ParseTrxRouteTable(true);

    m_engine->SetErrorInfoEnable(m_switches.errorTolerantMode);
    Log(m_handleId, "%s(): Error Tolerant Mode is %s", method.c_str(),
        OnOff(m_switches.errorTolerantMode));
    m_bypassCarkits.clear();
    ParseBypassSetting(&m_bypassCarkits);
    // Tx reuse is on only for EVM measurement type 0. IsSameTxSyncTestCase() answers false for
    // every case when it is off.
    m_txReuse = m_switches.evmMeasurementType == 0;
    // LoadFeatures() runs only after CreateFeatures() succeeded. The manager was given the address
    // of m_errorStatus in the constructor, so that status is what gets thrown.
    if (!m_featureManager->CreateFeatures() || !m_featureManager->LoadFeatures()) {
        throw CQuorErrorStatus(m_errorStatus);
    }
    m_testCaseList.clear();
    m_engine->SetUplinkMcsAsModulationOrders(true);
    m_engine->ParseTestCases(m_testCaseList, kMaxTestCases);

    m_rxBroadcastDisabled = reader.Flag(rows::kDisableRxPortBroadcast);
    m_separateRxmRxdReport = reader.Flag(lte_nsft_rows::kSeparateRxmRxdReport);
    TIniFile* cfg = m_owner->GetCfg();
    // Only the presence of the key counts, not its value, so even a key set to 0 forces the update
    // on. The off key is tested second and wins when both are present. With neither key the
    // current value stays.
    if (cfg != nullptr && cfg->KeyExists(rows::kSection, rows::kForceRxUpdateOn)) {
        Log(m_handleId, "%s", rows::kForceRxUpdateOn);
        m_rxConfigUpdate = true;
    }
    if (cfg != nullptr && cfg->KeyExists(rows::kSection, rows::kForceRxUpdateOff)) {
        Log(m_handleId, "%s", rows::kForceRxUpdateOff);
        m_rxConfigUpdate = false;
    }
    Log(m_handleId, "%s(): Rx config update is %s", method.c_str(), OnOff(m_rxConfigUpdate));
    m_pseudoTrx = reader.Flag(rows::kEnableRxDesenseTest);
    Log(m_handleId, "PseudoTRX is %s", OnOff(m_pseudoTrx));
    // The de-sense routes are looked up only when the test is on, and a missing path then ends
    // parsing with code 4005.
    if (m_pseudoTrx) {
        m_pseudoTrxRoutes.clear();
        if (!m_engine->PseudoTrxRoutes(m_pseudoTrxRoutes)) {
            Raise(kMethod, 4005, "De-sense path not found");
        }
    }
    m_rxBandwidths.clear();
    Compatibility().ParseMeasurementBandwidth(rows::kSection, false, true, m_rxBandwidths, true);
    m_keepDutLastErrorStatus = reader.Flag(rows::kKeepDutLastErrorStatus);
    m_sensitivityDump = reader.Flag(rows::kEnableSensitivityDump);

    const bool syncFreeCapable = IsSyncFreeTestSupported();
    // A sync-free request on a phone without the capability is logged as an error but does not
    // stop parsing. The setting simply ends up false, and the later steps see the normal flow.
    const auto syncFree = [&](const ConfigRow& row) {
        const bool asked = reader.Flag(row);
        if (asked && !syncFreeCapable) {
            LogError(m_handleId,
                     "%s DUT doesn't support sync free test. this setting: '%s', will be "
                     "disabled.",
                     method.c_str(), row.key);
        }
        return asked && syncFreeCapable;
    };
    m_syncFreeTx = syncFree(rows::kEnableSyncFreeTx);
    m_syncFreeRx = syncFree(lte_nsft_rows::kEnableSyncFreeRx);
    Log(m_handleId, "%s(): SyncFree Rx is %s, SyncFree Tx is %s, dutSyncFreeCap(%d)",
        method.c_str(), OnOff(m_syncFreeRx), OnOff(m_syncFreeTx), syncFreeCapable ? 1 : 0);
    m_sfftDlOffThresholdDbm = reader.Real(rows::kSyncFreeDlOffThreshold);
    m_sfftTxDlSyncPowerDbm = reader.Real(rows::kSfftTxDlSyncPower);
    // Must follow both the sync-free switches, which decide what is checked, and ParseTestCases(),
    // because the Rx part writes a sensitivity into each entry of m_testCaseList.
    GetAndCheckSfftPowerSetting();
    m_retryCountByStep = m_switches.retryCountByStep;

    m_engine->ParseCheckCriteria();
    // Routes are assigned before the adjusted Tx power is prepared, since that step is handed the
    // same test case list. The summary comes last so that it prints the final settings.
    m_engine->AssignRoutes(m_testCaseList);
    if (!m_engine->PrepareAdjustedTxPower(m_txBandwidths, m_testCaseList)) {
        Raise(kMethod, 4001, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
    }
    PrintConfigSummary();
}

// Checks the sync-free power settings against the phone's limits. The range array holds default,
// minimum and maximum in that order. A direction is skipped when its sync-free switch is off or
// the capability query returns false, and its configured value is then not range checked here.
void CLteTradNsftV7Class::GetAndCheckSfftPowerSetting() {
    static constexpr char kMethod[] =
        "QUORCalibrationLibrary::CLteTradNsftV7Class::GetAndCheckSfftPowerSetting";
    const std::string method = kMethod;
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    // Both limits are included. With a minimum of -90 and a maximum of -70, the value -90 passes
    // and -90.5 is refused. A NaN fails both comparisons and is refused too.
    const auto inRange = [](double value, const int32_t range[3]) {
        return value >= range[1] && value <= range[2];
    };
    int32_t range[3] = {0, 0, 0};
    if (m_syncFreeTx) {
        Log(m_handleId, "%s() TX", method.c_str());
        if (GetSfftTxDlSyncPowerInfoFromUeCapability(range)) {
            Log(m_handleId, "TX SFFT downlink sync power capability: default(%d), min(%d), max(%d)",
                range[0], range[1], range[2]);
            // Read a second time because the phone's default, range[0], is known only now. The
            // result replaces the value that ParseNsftConfigSteps() stored before calling this
            // method.
            m_sfftTxDlSyncPowerDbm = reader.Real(rows::kSfftTxDlSyncPower, nullptr, range[0]);
            if (!inRange(m_sfftTxDlSyncPowerDbm, range)) {
                LogError(m_handleId,
                         "Invalid TX SFFT downlink sync power = %.3f (should be in the range %d ~ "
                         "%d)",
                         m_sfftTxDlSyncPowerDbm, range[1], range[2]);
                Raise(kMethod, 1002,
                      ErrorDetailSectionKeywordValue(rows::kSection, rows::kSfftTxDlSyncPower.key,
                                                     m_sfftTxDlSyncPowerDbm));
            }
            Log(m_handleId, "--> TX SFFT downlink sync power for all LTE NSFT Test Case = %.3f",
                m_sfftTxDlSyncPowerDbm);
        }
    }
    if (!m_syncFreeRx) {
        return;
    }
    Log(m_handleId, "%s() RX", method.c_str());
    if (!GetSfftRxDlPowerInfoFromUeCapability(range)) {
        return;
    }
    Log(m_handleId, "RX SFFT downlink sensitivity power capability: default(%d), min(%d), max(%d)",
        range[0], range[1], range[2]);
    // Returns only for a value in range. Otherwise it raises code 1002 with the section, so the
    // user can see whether the common setting or one test case is at fault.
    const auto check = [&](const char* section, double value) {
        if (inRange(value, range)) {
            Log(m_handleId, "--> RX SFFT downlink sensitivity power for %s = %.3f", section, value);
            return;
        }
        LogError(m_handleId,
                 "Invalid RX SFFT downlink sensitivity power for %s = %.3f (should be in the range "
                 "%d ~ %d)",
                 section, value, range[1], range[2]);
        Raise(kMethod, 1002,
              ErrorDetailSectionKeywordValue(section, rows::kSfftRxDlSensitivityPower.key, value));
    };
    // The cast rounds to float precision before the value is checked and stored, so -85.1 becomes
    // about -85.099998.
    const double common =
        static_cast<float>(reader.Real(rows::kSfftRxDlSensitivityPower, nullptr, range[0]));
    check(rows::kSection, common);
    // Each case has its own section, for example "LTE NSFT Test Case_3" for index 3, and its read
    // is given the common value. The loop needs a reference because it stores the result in the
    // case. The first value out of range throws, so later cases are then left untouched.
    for (LteNsftTestCase& c : m_testCaseList) {
        const std::string section = "LTE NSFT Test Case_" + std::to_string(c.testCaseIndex);
        const double value = static_cast<float>(reader.Real(
            InSection(rows::kSfftRxDlSensitivityPower, section.c_str()), nullptr, common));
        c.rx.sensitivity[4] = value;
        check(section.c_str(), value);
    }
}

void CLteTradNsftV7Class::PrintConfigSummary() {
    std::string line;
    Log(m_handleId, "%s", FormatSummaryLine(line, kSummaryBasicInformation, "", 0, ": ").c_str());
    const std::string mode =
        lte_trad_nsft_v7::TestModeText(TxEnabled(), RxEnabled(), m_syncFreeTx, m_syncFreeRx);
    Log(m_handleId, "%s", FormatSummaryLine(line, kSummaryTestMode, mode, 1, ": ").c_str());
    std::vector<uint16_t> indexes;
    for (const LteNsftTestCase& c : m_testCaseList) {
        indexes.push_back(c.testCaseIndex);
    }
    Log(m_handleId, "%s", FormatSummaryItemList(&line, kSummaryTestCase, indexes, 1)->c_str());
}

// ---- run ----

void CLteTradNsftV7Class::SyncPhase(unsigned int phase) {
    Calls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(m_handleId), kSyncRat, phase, 0);
}

// Also forgets the last Tx and Rx sync, so that a new run is not compared with a test case synced
// in an earlier one.
void CLteTradNsftV7Class::ClearTestCaseResults(std::vector<LteNsftTestCase>& list) {
    for (LteNsftTestCase& c : list) {
        c.txRouteReports.clear();
        c.rxRouteReports.clear();
    }
    m_lastTxSync.Reset();
    m_lastRxSync.Reset();
}

// Shared by the first run and the retry runs. Tx comes before Rx, and the phase marks 4, 7, 7 and
// 8 are sent even if a direction is disabled, so the sequence does not depend on the start flags.
// Reports in the list are wiped first.
void CLteTradNsftV7Class::RunTestCaseList(std::vector<LteNsftTestCase>& list) {
    ClearTestCaseResults(list);
    SyncPhase(4);
    if (TxEnabled()) {
        Log(m_handleId, "========== Traditional NSFT TX Test Start ==========");
        StartTxTest(list);
        Log(m_handleId, "========== Traditional NSFT TX Test End ==========");
    }
    SyncPhase(7);
    Calls().VANTIX_LTE_NSFT_StartTxTest_r(static_cast<int>(m_handleId));
    SyncPhase(7);
    if (RxEnabled()) {
        Log(m_handleId, "========== Traditional NSFT RX Test Start ==========");
        StartRxTest(list);
        Log(m_handleId, "========== Traditional NSFT RX Test End ==========");
    }
    SyncPhase(8);
}

void CLteTradNsftV7Class::StartTest() {
    // Each driver try starts without an earlier try's error: a clean try may pass.
    m_deferred.Reset();
    RunTestCaseList(m_testCaseList);
    RaiseDeferredError();
}

// Used for retries. Unlike the version without arguments, it neither resets nor raises the
// deferred error, which StartRetry() raises after the last round.
void CLteTradNsftV7Class::StartTest(const FlowFlags& flags, std::vector<LteNsftTestCase>& list) {
    Log(m_handleId,
        "%s(): isDivideFlow(%u), isMergeRxmRxdBer(%u), isRxBroadcastFlow(%u), isUpateRx(%u), "
        "isPseudoTRx(%u), isSyncFreeTx(%u), isSyncFreeRx(%u)",
        "QUORCalibrationLibrary::CLteTradNsftV7Class::StartTest", flags.isDivideFlow,
        flags.isMergeRxmRxdBer, flags.isRxBroadcastFlow, flags.isUpateRx, flags.isPseudoTRx,
        flags.isSyncFreeTx, flags.isSyncFreeRx);
    // The caller's flags hold for this run only, however it ends.
    struct Restore {
        CLteTradNsftV7Class& test;
        FlowFlags saved;
        ~Restore() { test.SetFlowFlags(saved); }
    } restore{*this, {}};
    // Must come before SetFlowFlags(), otherwise the saved copy would hold the caller's flags. If
    // m_txReuse is true and a retry passes txReuse 0, the member is false during the run and true
    // again once restore is destroyed, also after an exception.
    GetFlowFlags(restore.saved);
    SetFlowFlags(flags);
    RunTestCaseList(list);
}

// Does nothing when no error is held. Otherwise the held code and detail are copied into
// m_errorStatus, so that the log, the member and the exception agree.
void CLteTradNsftV7Class::RaiseDeferredError() {
    if (!m_deferred.Holds()) {
        return;
    }
    m_errorStatus.SetError(m_deferred.Error().GetCode(), m_deferred.Error().GetDetail());
    LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CLteTradNsftV7Class::StartTest",
             m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

bool CLteTradNsftV7Class::CheckList(std::vector<LteNsftTestCase>& list, const std::string& when) {
    return CheckList(list, when, m_rxBandwidths, m_txBandwidths);
}

// Returns true when something failed, not when all is well. With both directions disabled nothing
// is checked and the answer is false. An empty "when" drops the banner lines.
bool CLteTradNsftV7Class::CheckList(std::vector<LteNsftTestCase>& list, const std::string& when,
                                    const std::vector<uint8_t>& rxBandwidths,
                                    const std::vector<uint8_t>& txBandwidths) {
    bool failed = false;
    if (RxEnabled()) {
        if (!when.empty()) {
            Log(m_handleId, "=== Start RX Check %s ===", when.c_str());
        }
        failed = m_engine->RxCheck(list, rxBandwidths);
    }
    if (TxEnabled()) {
        if (!when.empty()) {
            Log(m_handleId, "=== Start TX Check %s ===", when.c_str());
        }
        // TxCheck() stands on the left of the || so that it runs even after an Rx failure.
        // Swapping the operands would skip the Tx check whenever Rx failed.
        failed = m_engine->TxCheck(list, txBandwidths) || failed;
    }
    return failed;
}

// The verdict is taken on a merged list, not on m_testCaseList itself. Merging and setting the log
// type happen even when checks are skipped, in which case no failure is raised.
void CLteTradNsftV7Class::StartCheck() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::StartCheck");
    std::vector<LteNsftTestCase> merged;
    m_engine->Merge(m_testCaseList, merged);
    m_engine->SetLogType(3);
    if (m_skipAllChecks) {
        return;
    }
    if (CheckList(merged, "")) {
        Raise("QUORCalibrationLibrary::CLteTradNsftV7Class::StartCheck", 4000, "");
    }
}

void CLteTradNsftV7Class::StartRetry() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::StartRetry");
    Log(m_handleId, "Check result and retry by traditional NSFT when fail, retry count = %d",
        static_cast<int>(m_retryCountByStep));
    // A retry count of 0 skips the check as well as the retries, but a deferred error is still
    // raised below.
    if (m_retryCountByStep != 0) {
        CheckAndRetry();
    }
    RaiseDeferredError();
}

// Checks the full list once, then in each round collects the failed steps, runs only those, and
// puts the results back into m_testCaseList. Steps that still fail after the last round are only
// logged here. Log type 0 is used meanwhile, and both returns set it back to 3.
void CLteTradNsftV7Class::CheckAndRetry() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::CheckAndRetry");
    SyncPhase(1);
    m_engine->SetLogType(0);
    if (!CheckList(m_testCaseList, "For Retry")) {
        m_engine->SetLogType(3);
        Log(m_handleId, "All steps pass, no further retry is needed.");
        return;
    }
    uint32_t retryNo = 1;
    for (; retryNo <= m_retryCountByStep; ++retryNo) {
        Log(m_handleId,
            "====== Check And Retry Start : retryNo(%d) ======", static_cast<int>(retryNo));
        // Asked in each round before the shared sync phase is entered, so a termination at this
        // point leaves no phase open.
        m_owner->CheckIfUserTerminate();
        std::vector<LteNsftFailTestCase> fails;
        if (m_engine->CollectFailSteps(m_testCaseList, fails) == 0) {
            Log(m_handleId, "All steps pass, no further retry is needed.");
            break;
        }
        std::vector<LteNsftTestCase> retry;
        m_engine->CreateRetryTestCaseList(fails, m_testCaseList, retry);
        FlowFlags flags;
        GetFlowFlags(flags);
        // The retry keeps the other flags but turns off the Rx update and Tx reuse. With reuse
        // off, IsSameTxSyncTestCase() is false for each retried case, so none counts as already
        // synced.
        flags.isUpateRx = 0;
        flags.txReuse = 0;
        // Every DUT sharing the instrument waits in phase 1 until all of them retried.
        Calls().VANTIX_Common_EnterSyncPhase_r(id, kSyncRat, 1, 0);
        // Unchecked: the sync mark's answer carries no failure of its own.
        ReturnedCalls().VANTIX_Common_SetSyncReady_r(id, 0);
        try {
            StartTest(flags, retry);
        } catch (...) {
            // The run's own failure passes on; the phase is left as far as the instrument lets.
            LeaveRetryPhase(false);
            throw;
        }
        LeaveRetryPhase(true);
        // The returned verdict is not needed: once the results are put back, CollectFailSteps()
        // judges m_testCaseList again. The check must come before ReplacePassStepResult(), which
        // works on the checked retry list.
        CheckList(retry, "After Retry: retryNo(" + std::to_string(retryNo) + ")");
        m_engine->ReplacePassStepResult(fails, m_testCaseList, retry, retryNo);
    }
    // True only if at least one retry ran. With a count of 2 and lasting failures, retryNo ends at
    // 3. If round 1 cures everything, the loop breaks at 2. A break in the first round leaves 1
    // and prints no verdict.
    if (retryNo >= 2) {
        std::vector<LteNsftFailTestCase> fails;
        Log(m_handleId, m_engine->CollectFailSteps(m_testCaseList, fails) == 0
                            ? "Good ! Already no failed steps after retry"
                            : "Sorry ! Failed steps stil exist after retry");
    }
    m_engine->SetLogType(3);
}

// Pass true after a normal run and false while an exception is being handled. In the second case
// the leave result is only logged, because a new exception would replace the one that ended the
// run.
void CLteTradNsftV7Class::LeaveRetryPhase(bool checked) {
    const int id = static_cast<int>(m_handleId);
    // Unchecked: the sync mark's answer carries no failure of its own.
    ReturnedCalls().VANTIX_Common_SetSyncReady_r(id, 1);
    if (checked) {
        Calls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 1, 0);
        return;
    }
    const int left = ReturnedCalls().VANTIX_Common_LeaveSyncPhase_r(id, kSyncRat, 1, 0);
    if (left != 0) {
        LogError(m_handleId, "VANTIX_Common_LeaveSyncPhase_r(%d) failed leaving the retry", left);
    }
}

// ---- the phone's RF and the sync markers ----

void CLteTradNsftV7Class::DutStopNsftTestFlow() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteTradNsftV7Class::DutStopNsftTestFlow");
    // Handed back: a failed stop is only logged, never thrown.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_StopTestMode_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

// True only if Tx reuse is on and the case matches the last Tx sync recorded since
// ClearTestCaseResults().
bool CLteTradNsftV7Class::IsSameTxSyncTestCase(const LteNsftTestCase& c) const {
    return m_txReuse && m_lastTxSync.Is(c);
}

}  // namespace QUORCalibrationLibrary
