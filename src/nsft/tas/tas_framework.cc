/*
 * Prepares an LTE or NR FR1 TAS run in two steps that share m_testSettings, m_data and the
 * strategy. InitCommonTestInfo creates the status objects, strategy, agents and loader, reads
 * bands and routes through the handle, and stores the instrument's limits in m_data. InitMemeber
 * depends on that work and on the loaded test cases: it fetches the verify list for their bands,
 * then builds the stages, choosing the action and command pair by the traditional flag. Stages
 * receive plain pointers to shared objects such as the strategy, m_data and m_reports. A failed
 * step returns false with its cause in nsftErrorStatus.
 */
#include "nsft/tas/tas_framework.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/target_information.h"
#include "items/base/target_mode_commands.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/tas/step_order.h"
#include "nsft/tas/tas_command_executor.h"
#include "nsft/tas/tas_config_rows.h"
#include "nsft/tas/tas_list_action_generator.h"
#include "nsft/tas/tas_list_command_generator.h"
#include "nsft/tas/tas_list_settings.h"
#include "nsft/tas/tas_report_generator.h"
#include "nsft/tas/tas_setting_loader.h"
#include "platform/checked_calls.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_unit_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr uint32_t kLteRatKind = 6;
constexpr int32_t kUndefinedInstrumentError = 5011;
constexpr int32_t kInstrumentCapabilityFailed = 5013;
constexpr int32_t kInternalError = 3000;
constexpr int32_t kCfgError = 1002;
constexpr uint32_t kRowsPerHeader = 50;
constexpr size_t kLteOtfcItem = 64;
constexpr size_t kNrOtfcItem = 25;

// Refills the table from scratch, so a second read leaves no stale routes and an empty answer
// leaves it empty.
void CopyRoutes(const MmrfNsftRouteInfo& from, std::vector<RouteTableEntry>& to) {
    to.clear();
    for (const MmrfCompensationRouteEntry& entry : from) {
        to.push_back({entry.band, entry.routes});
    }
}

// Appends bands not yet listed, in first-seen order. The list is not cleared, so calls accumulate:
// Tx cases on bands 1, 3, 1 followed by Rx cases on 3, 7 give 1, 3, 7.
template <class Case>
void AddBands(const std::vector<Case>& cases, std::vector<uint16_t>& bands) {
    for (const Case& c : cases) {
        if (std::find(bands.begin(), bands.end(), c.bandNo) == bands.end()) {
            bands.push_back(c.bandNo);
        }
    }
}

}  // namespace

LteNrFr1TasFramework::LteNrFr1TasFramework(IItemHandle* handle, uint32_t handleId, uint32_t ratKind,
                                           const TasRunFlags& flags)
    : GeneralTestFramework(handle, handleId, ratKind == kLteRatKind ? RAT_INDEX_LTE : RAT_INDEX_NR,
                           ITEM_INDEX_TAS_NSFT),
      m_ratKind(ratKind),
      m_flags(flags) {}

LteNrFr1TasFramework::~LteNrFr1TasFramework() {
    // The stages hold the strategy: they go first, then the RF is stopped once more.
    m_commandGenerator.reset();
    // The stages are base-class members, which C++ would destroy only after m_strategy, so they
    // are released by hand while the strategy still exists.
    m_reportGenerator.reset();
    m_settingLoader.reset();
    if (m_strategy != nullptr) {
        m_strategy->StopRf();
    }
}

// Entries 2 and 3 are exact opposites: a traditional run gives 1, 0 and a list run 0, 1. The
// return value is the multi-port choice, not a sign of success or failure.
bool LteNrFr1TasFramework::InitCommonTestFlags(uint8_t flags[kTestFlagCount]) {
    flags[0] = m_flags.tx ? 1 : 0;
    flags[1] = m_flags.rx ? 1 : 0;
    flags[2] = m_flags.traditional ? 1 : 0;
    flags[3] = m_flags.traditional ? 0 : 1;
    flags[4] = m_flags.multiPort ? 1 : 0;
    flags[5] = 1;
    return m_flags.multiPort;
}

bool LteNrFr1TasFramework::InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) {
    const bool lte = m_ratKind == kLteRatKind;
    const E_RAT_INDEX_T rat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    const E_MODE_INDEX_T mode = m_flags.traditional ? MODE_INDEX_TRADITIONAL : MODE_INDEX_LIST;
    TestSettings& s = m_testSettings;
    // The status objects come first because the strategy, port handle, power agent and feature
    // manager below are all given the address of this error status. Later failures therefore
    // assign into the object rather than replace it.
    s.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    s.nsftErrorStatus->SetRatItemMode(rat, ITEM_INDEX_TAS_NSFT, mode);
    s.infoStatus = std::make_unique<CQuorInfoStatus>();
    s.infoStatus->SetRatItemMode(rat, ITEM_INDEX_TAS_NSFT, mode);
    CQuorErrorStatus& status = *s.nsftErrorStatus;

    if (lte) {
        m_strategy =
            std::make_unique<LteTasActionStrategy>(handle, m_logger.get(), &status, handleId);
    } else {
        m_strategy =
            std::make_unique<NrTasActionStrategy>(handle, m_logger.get(), &status, handleId);
    }
    TasRequestSettings request;
    request.handleId = handleId;
    request.afcDac = static_cast<uint16_t>(handle->GetAfcDac());
    if (lte) {
        const S_LTE_UE_CAPABILITY_RECORD* capability = handle->GetLteUeCapability();
        // A null LTE record counts as no OTFC; otherwise bit 0 of the item decides, so an item
        // value of 3 turns it on and 2 leaves it off.
        request.otfc = capability != nullptr &&
                       (capability->capability.calibrationItems[kLteOtfcItem] & 1u) != 0;
    } else {
        S_NR_UE_CAPABILITY_RECORD capability{};
        handle->GetNrUeCapability(&capability);
        request.otfc = (capability.capability.calibrationItems[kNrOtfcItem] & 1u) != 0;
    }
    // InitListModeStages later reads the OTFC flag back from these settings, so they have to be in
    // place before it runs.
    m_strategy->SetRequestSettings(request);

    s.rfPortHandle = std::make_unique<CRfPortHandleClass>(handleId, rat, &status);
    s.routeAgent = std::make_unique<CMmrfNsftRouteAgent>(handle, rat);
    s.carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(handle, rat);
    s.carkitMappingAgent->SetNsftRouteAgent(s.routeAgent.get());
    s.adjustedTxPowerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(handle, handleId, lte ? 0 : 1, &status);
    s.featureManager = std::make_unique<NsftFeatureManager>(handle, &status, m_logger.get(), rat,
                                                            s.rfPortHandle.get());
    s.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();
    if (lte) {
        s.timingInfoAgent->SetLteTasDefaults();
    } else {
        s.timingInfoAgent->SetNrTasDefaults();
    }

    S_MMRF_UE_CAPABILITY mmrf{};
    handle->GetMmrfUeCapability(&mmrf);
    // Bit 0 of the specific-route single-Rx word (record byte 232): the dummy car kit 254.
    s.bypassCarkit254 = (mmrf.items[kMmrfItemSupportEnSpecificRouteSingleRx] & 1u) != 0 ? 1 : 0;

    CMMRfTestUnitAgent units(*handle, lte ? 0 : 1);
    const uint32_t bandCount = units.GetBandAttributeCount();
    for (uint32_t i = 0; i < bandCount; ++i) {
        const ArbitraryDataContainer* row = units.GetBandAttribute(i);
        if (row == nullptr) {
            break;
        }
        try {
            const auto band = row->GetValue<uint16_t>(0u);
            // Column 0 is the band and a nonzero column 1 marks it Rx-only, so an Rx-only band
            // appears in both lists. The band is stored before column 1 is read: if that read
            // throws an int, the band stays supported but is not marked Rx-only, and the loop goes
            // on with the next row.
            s.supportedBands.push_back(band);
            if (row->GetValue<uint16_t>(1u) != 0) {
                s.rxOnlyBands.push_back(band);
            }
        } catch (int) {
            m_logger->Log(kError, "[InitCommonTestInfo] Band attribute %u unreadable", i);
        }
    }
    MmrfNsftRouteInfo txRoutes, rxRoutes;
    s.routeAgent->GetNsftRouteInfo(true, 0, &txRoutes);
    s.routeAgent->GetNsftRouteInfo(false, 0, &rxRoutes);
    CopyRoutes(txRoutes, s.txRouteTable);
    CopyRoutes(rxRoutes, s.rxRouteTable);

    TasLoaderContext context;
    context.handle = handle;
    context.dummyCarkit = s.bypassCarkit254 != 0;
    context.rxOnlyBands = s.rxOnlyBands;
    m_settingLoader = std::make_unique<LteNrFr1TasSettingLoader>(
        handleId, m_logger.get(), m_strategy.get(), m_ratKind, &m_data, context);

    int result = 0;
    if (lte) {
        LteNsftSpecificSettings specific{};
        result = ReturnedCalls().VANTIX_LTE_NSFT_GET_SpecificSettings_r(static_cast<int>(handleId),
                                                                        &specific);
        // Set even when the query fails, which switches broadcast off, whereas the step and time
        // limits are only overwritten by a successful answer.
        m_data.rxBroadcastSupported = result == 0 && specific.broadcastSupported != 0;
        if (result == 0) {
            m_data.instMaxSteps = specific.maxTotalSteps;
            m_data.instMaxTxSteps = specific.maxTxSteps;
            m_data.instMaxRxSteps = specific.maxRxSteps;
            m_data.instMaxTimeMs = specific.maxTotalTimeMs;
        }
    } else {
        NrNsftSpecificSettings specific{};
        result = ReturnedCalls().VANTIX_NR_NSFT_GET_SpecificSettings_r(static_cast<int>(handleId),
                                                                       &specific);
        m_data.rxBroadcastSupported = result == 0 && specific.broadcastSupported != 0;
        if (result == 0) {
            m_data.instMaxSteps = specific.maxTotalSteps;
            m_data.instMaxTxSteps = specific.maxTxSteps;
            m_data.instMaxRxSteps = specific.maxRxSteps;
            m_data.instMaxTimeMs = specific.maxTotalTimeMs;
        }
    }
    if (CheckInstrumentCommandResult(handleId, result, &status) != 0) {
        // Only the undefined-cause code is rewritten, 5011 to 5013; a more specific cause stays in
        // the status unchanged.
        if (status.GetCode() == kUndefinedInstrumentError) {
            status.SetError(kInstrumentCapabilityFailed, "");
        }
        m_logger->Log(kError, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    s.hasFddTestcase = s.hasTddTestcase = 0;
    return true;
}

bool LteNrFr1TasFramework::GetTasVerifyListInfo() {
    m_logger->Log(kInfo, "%s()",
                  "QUORCalibrationLibrary::LteNrFr1TasFramework::GetTasVerifyListInfo");
    std::vector<uint16_t> bands;
    // Both case lists are merged so that a band tested on Rx alone is also part of the verify list
    // request.
    AddBands(m_txTestcases, bands);
    AddBands(m_rxTestcases, bands);
    CQuorErrorStatus& status = *m_testSettings.nsftErrorStatus;
    m_strategy->SetRouteAgent(m_testSettings.routeAgent.get());
    try {
        m_data.verifyList = m_strategy->PrepareTasVerifyList(bands);
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[GetTasVerifyListInfo] %s", thrown.GetStatusText());
        return false;
    }
    m_logger->Log(kInfo, "==================== TAS Verify List Info ====================");
    const auto header = [this](uint32_t row) {
        // Rows 1, 51, 101 and so on leave remainder 1, so the column titles come back every 50
        // entries.
        if (row % kRowsPerHeader == 1) {
            m_logger->Log(kInfo, "  No, Type, Band, VerifyIndex, TRxState, Carkit, Antenna");
        }
    };
    // Numbers every verify-list entry, including those the Tx pass does not print. The Rx pass
    // restarts and counts the same way, so number 12 in either table means the same entry, and
    // gaps mark entries without that path.
    uint32_t row = 0;
    for (const MMTST_TAS_VERIFY_INFO_T& entry : m_data.verifyList) {
        const TasVerifyEntryView v = ViewOf(entry);
        header(++row);
        if (v.txCarkit != kTasNoCarkit) {
            m_logger->Log(kInfo, "%4u,   Tx,%5u,%12u,    %2u/%2u,%7u,%8u", row, v.band, v.txRoute,
                          v.txState, v.rxState, v.txCarkit, v.txAntenna);
        }
    }
    row = 0;
    for (const MMTST_TAS_VERIFY_INFO_T& entry : m_data.verifyList) {
        const TasVerifyEntryView v = ViewOf(entry);
        header(++row);
        // One usable Rx path is enough to print the entry, so the other car kit column may show
        // the kTasNoCarkit value.
        if (v.rxmCarkit != kTasNoCarkit || v.rxdCarkit != kTasNoCarkit) {
            m_logger->Log(kInfo, "%4u,   Rx,%5u,%12u,    %2u/%2u,  %2u/%2u,   %2u/%2u", row, v.band,
                          v.rxRoute, v.txState, v.rxState, v.rxmCarkit, v.rxdCarkit, v.rxmAntenna,
                          v.rxdAntenna);
        }
    }
    m_logger->Log(kInfo, "==============================================================");
    return true;
}

bool LteNrFr1TasFramework::InitMemeber() {
    m_logger->Log(kInfo, "%s()", "QUORCalibrationLibrary::LteNrFr1TasFramework::InitMemeber");
    // Has to come first: the verify list goes into m_data, which the step, optimizer and report
    // stages below are given.
    if (!GetTasVerifyListInfo()) {
        return false;
    }
    m_stepGenerator =
        std::make_unique<LteNrFr1TasStepGenerator>(m_handleId, m_logger.get(), m_ratKind, &m_data);
    m_sequenceOptimizer = std::make_unique<LteNrFr1TasSequenceOptimizer>(m_logger.get(), &m_data);
    // Emptied before the run because the report generator and the command stage share this one
    // store by pointer.
    m_reports.Clear();
    m_reportGenerator = std::make_unique<LteNrFr1TasReportGenerator>(
        m_handleId, m_logger.get(), m_reportManager.get(), m_strategy.get(), m_ratKind, &m_reports,
        &m_data);
    // Only the action and command stages differ between the two flows; the step, optimizer and
    // report stages are already built for both.
    if (!m_flags.traditional) {
        return InitListModeStages();
    }
    m_actionGenerator = std::make_unique<LteNrFr1TasActionGenerator>(m_logger.get());
    m_commandGenerator = std::make_unique<LteNrFr1TasCommandExecutor>(m_handleId, m_logger.get(),
                                                                      m_strategy.get(), &m_reports);
    return true;
}

bool LteNrFr1TasFramework::InitListModeStages() {
    CQuorErrorStatus& status = *m_testSettings.nsftErrorStatus;
    const bool lte = m_ratKind == kLteRatKind;
    TasListSettings list;
    ListModeTimingInfo defaults;
    try {
        ConfigReader reader(m_handle->GetCfg(), status, kCfgError);
        const std::string section = std::string(m_strategy->RatName()) + " TAS Common Settings";
        m_testSettings.timingInfoAgent->GetTimingInfo(defaults);
        list = ReadTasListSettings(reader, section.c_str(), defaults,
                                   m_strategy->RequestSettings().otfc);
    } catch (const CQuorErrorStatus& thrown) {
        // A refused key reaches this point as a thrown status; no list stage has been built yet,
        // so the action and command stages are left untouched.
        status = thrown;
        m_logger->Log(kError, "[InitMemeber] %s", status.GetStatusText());
        return false;
    }
    // The instrument's own limits are written after the read because the result of
    // ReadTasListSettings replaces the whole list structure and would discard them.
    list.limits.maxInstSteps = m_data.instMaxSteps;
    list.limits.maxInstTxSteps = m_data.instMaxTxSteps;
    list.limits.maxInstRxSteps = m_data.instMaxRxSteps;
    list.limits.rxBroadcast =
        RxBroadcastOn(m_commonTestInfo.enableRxPortBroadcast != 0, m_data.rxBroadcastSupported);
    // These inputs only shape the logged summary here; the action stage below gets list.limits and
    // list.timing instead.
    TasArrangementInputs arrangement;
    arrangement.lte = lte;
    arrangement.switchPortInSequence = m_commonTestInfo.switchPortInSequence != 0;
    arrangement.changeWaveformInSequence = m_commonTestInfo.changeWaveformInSequence != 0;
    arrangement.maxInstTimeMs = m_data.instMaxTimeMs;
    for (const std::string& line : TasArrangementLines(arrangement, list, defaults)) {
        m_logger->Log(kInfo, "%s", line.c_str());
    }
    // The generator keeps the row by reference but copies limits and timing, so the row has to
    // outlive the generator.
    m_actionGenerator = std::make_unique<LteNrFr1TasListModeActionGenerator>(
        m_logger.get(), lte ? LteTasListRow() : NrTasListRow(), list.limits, list.timing);
    TasListRunSettings run;
    run.timing = list.timing;
    run.dlSyncPowerDbm = static_cast<float>(m_strategy->RequestSettings().downlinkSyncPowerDbm);
    run.rxMeasCount = list.rxMeasCount;
    // Taken from the planner's limits so that commands are generated with the same broadcast
    // setting they were packed with.
    run.rxBroadcast = list.limits.rxBroadcast;
    run.burstMode = list.burstMode;
    if (lte) {
        m_commandGenerator = std::make_unique<LteTasListModeCommandGenerator>(
            m_handleId, m_logger.get(), m_strategy.get(), &m_reports, run);
    } else {
        m_commandGenerator = std::make_unique<NrTasListModeCommandGenerator>(
            m_handleId, m_logger.get(), m_strategy.get(), &m_reports, run);
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
