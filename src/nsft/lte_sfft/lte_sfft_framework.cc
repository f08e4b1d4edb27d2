/*
 * Sets up an LTE list-mode run: it creates the stage objects and the services they share, then
 * stores what the phone and the instrument say about themselves. The stages keep raw pointers to
 * the framework's run info, step reports and logger, so facts gathered here reach them through
 * those members and not as arguments. A failure that ends the setup is written to the shared error
 * status and to the log, while a failed route or band query just leaves its list short or empty.
 * The two print functions at the end write the loaded settings to the log and change nothing.
 */
#include "nsft/lte_sfft/lte_sfft_framework.h"

#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/target_information.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/lte_sfft/lte_sfft_action_generator.h"
#include "nsft/lte_sfft/lte_sfft_command_generator.h"
#include "nsft/lte_sfft/lte_sfft_config_rows.h"
#include "nsft/lte_sfft/lte_sfft_report_generator.h"
#include "nsft/lte_sfft/lte_sfft_setting_loader.h"
#include "nsft/lte_sfft/lte_sfft_step_stages.h"
#include "platform/checked_calls.h"
#include "target/item_modem_generation.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_unit_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr uint8_t kLteRatSelector = 0;
constexpr uint32_t kLteAgentRat = 0;
constexpr uint8_t kDornLteGeneration = 6;
constexpr int kGenerationCodeDorn = 98;
constexpr int kGenerationCodeElva = 99;
// MMRF capability items (the words after the record's 12-byte head).
constexpr size_t kMmrfPerRouteMaxPrfQuery = 45;
constexpr size_t kMmrfBypassCarkit254 = 55;
constexpr size_t kMmrfExtraBandInfo = 109;
// Bits 2 to 9 of the extra-band word; bit 0 is tested apart from them. A word of 0x005 passes the
// support test, while 0x001 (no bit of the mask) and 0x004 (bit 0 clear) do not.
constexpr uint32_t kExtraBandInfoMask = 0x3FC;
// The LTE calibration item that announces OTFC.
constexpr size_t kLteOtfcItem = 64;

// The record starts zeroed, so an item the query leaves unwritten reads as 0, which the tests here
// take as not supported.
S_MMRF_UE_CAPABILITY MmrfCapability(IItemHandle& handle) {
    S_MMRF_UE_CAPABILITY capability{};
    handle.GetMmrfUeCapability(&capability);
    return capability;
}

// Rebuilds the table from nothing, one row per entry in the agent's order, so a second setup does
// not add to the routes of the first.
void CopyRoutes(const MmrfNsftRouteInfo& routes, std::vector<RouteTableEntry>* table) {
    table->clear();
    for (const MmrfCompensationRouteEntry& entry : routes) {
        table->push_back({entry.band, entry.routes});
    }
}

}  // namespace

// Asks the phone anew at each call. Bit 0 alone is not enough: at least one bit of the mask has to
// be set with it.
bool IsExtraBandInfoSupported(IItemHandle& handle) {
    const uint32_t word = MmrfCapability(handle).items[kMmrfExtraBandInfo];
    return (word & 1u) != 0 && (word & kExtraBandInfoMask) != 0;
}

bool QueryDynamicBandConfig(IItemHandle& handle, uint32_t key, std::vector<uint8_t>* rows) {
    rows->clear();
    if (!IsExtraBandInfoSupported(handle)) {
        return false;
    }
    // The row size stays here; the caller gets plain bytes and has to know the row layout itself.
    uint32_t elementSize = 0;
    if (!QueryDynamicMdBandInfoRows(handle, kLteAgentRat, key, rows, &elementSize)) {
        // A query that fails half-way may have written some rows, so the list is emptied again and
        // the caller never reads part of an answer.
        rows->clear();
        return false;
    }
    return true;
}

LteNsftSfftFramework::LteNsftSfftFramework(IItemHandle* handle, uint32_t handleId,
                                           E_ITEM_INDEX_T item)
    : GeneralTestFramework(handle, handleId, RAT_INDEX_LTE, item) {
    // Only the loader is made this early; the other stages wait for InitMemeber. It is assigned in
    // the body because m_settingLoader belongs to the base class, and it keeps the address of
    // m_runInfo.
    m_settingLoader =
        std::make_unique<LteNsftSfftSettingLoader>(handleId, m_logger.get(), handle, &m_runInfo);
}

// The base class owns the loader, which therefore outlives this class's members. Its borrowed
// pointer to the compatibility agent is taken back before the agent is destroyed, so the order of
// the two steps matters.
LteNsftSfftFramework::~LteNsftSfftFramework() {
    if (Loader() != nullptr) {
        Loader()->SetCfgCompatibilityAgent(nullptr);
    }
    m_cfgCompatibilityAgent.reset();
}

// The cast holds because the constructor stores an LteNsftSfftSettingLoader and nothing here
// replaces it; another loader type would need a change in both places. A null loader stays null.
LteNsftSfftSettingLoader* LteNsftSfftFramework::Loader() {
    return static_cast<LteNsftSfftSettingLoader*>(m_settingLoader.get());
}

// Makes fresh stage objects at each call. The logger and the report manager have to exist by then,
// since their raw pointers are handed on.
bool LteNsftSfftFramework::InitMemeber() {
    m_logger->Log(kInfo, "%s()", "QUORCalibrationLibrary::LteNsftSfftFramework::InitMemeber");
    m_stepGenerator =
        std::make_unique<LteNsftSfftStepGenerator>(m_handleId, m_logger.get(), &m_runInfo);
    m_sequenceOptimizer =
        std::make_unique<LteNsftSfftSequenceOptimizer>(m_logger.get(), &m_runInfo);
    m_actionGenerator = std::make_unique<LteNsftSfftActionGenerator>(m_logger.get(), &m_runInfo);
    // Cleared before the command and report generators receive its address: the first fills it and
    // the second judges it, so results left from an earlier run would be judged with the new ones.
    m_stepReports.Clear();
    m_commandGenerator = std::make_unique<LteNsftSfftCommandGenerator>(m_handleId, m_logger.get(),
                                                                       &m_stepReports, &m_runInfo);
    m_reportGenerator = std::make_unique<LteNsftSfftReportGenerator>(
        m_handleId, m_logger.get(), m_reportManager.get(), &m_stepReports);
    return true;
}

// The return value is the multi-port flag, not a sign of success: a run with LTE_TWO_PORT_NSFT at
// 0 returns false with valid flags. Entries past index 4 are not written here and keep what the
// caller put in them.
bool LteNsftSfftFramework::InitCommonTestFlags(uint8_t flags[kTestFlagCount]) {
    const StartConfigImage& start = m_handle->GetStartConfig();
    const bool traditional = start.LTE_NSFT_OPTION() != 0;
    flags[0] = start.LTE_NSFT_TX() != 0 ? 1 : 0;
    flags[1] = start.LTE_NSFT_RX() != 0 ? 1 : 0;
    flags[2] = traditional ? 1 : 0;
    flags[3] = traditional ? 0 : 1;
    flags[4] = start.LTE_TWO_PORT_NSFT() != 0 ? 1 : 0;
    return flags[4] != 0;
}

// The order counts: the error status comes first because later objects take its address, then the
// agents, the timing defaults, the phone's facts and last the instrument's. On false, what was
// built up to that point stays in the settings.
bool LteNsftSfftFramework::InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) {
    TestSettings& s = m_testSettings;
    s.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    s.nsftErrorStatus->SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    s.infoStatus = std::make_unique<CQuorInfoStatus>();
    s.infoStatus->SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    // The agents below keep the address of this object, so it has to stay in place while they
    // live; errors are assigned into it and it is not replaced.
    CQuorErrorStatus& status = *s.nsftErrorStatus;

    s.routeAgent = std::make_unique<CMmrfNsftRouteAgent>(handle, RAT_INDEX_LTE);
    s.carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(handle, RAT_INDEX_LTE);
    s.rfPortHandle = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_LTE, &status);
    s.adjustedTxPowerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(handle, handleId, kLteAgentRat, &status);
    s.featureManager = std::make_unique<NsftFeatureManager>(handle, &status, m_logger.get(),
                                                            RAT_INDEX_LTE, s.rfPortHandle.get());
    if (!s.featureManager->CreateFeatures()) {
        m_logger->Log(kError, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    m_cfgCompatibilityAgent =
        std::make_unique<CLteNsftCfgCompatibilityAgent>(handle, handleId, &status);
    // The loader borrows the agent, which the framework owns; the destructor withdraws the pointer
    // again.
    Loader()->SetCfgCompatibilityAgent(m_cfgCompatibilityAgent.get());
    s.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();

    TIniFile* cfg = handle->GetCfg();
    bool txTrigger = true;
    bool queryAdjustedPower = true;
    try {
        ConfigReader reader(cfg, status, 1002);
        // Text that reads exactly TX selects the Tx-triggered timing defaults; any other text the
        // reader returns selects the other set.
        txTrigger = reader.Text(lte_sfft_rows::kTriggerMode) == "TX";
        queryAdjustedPower = reader.Flag(lte_sfft_rows::kQueryAdjustedPower);
    } catch (const CQuorErrorStatus& thrown) {
        // Copied into the shared object, so the agents that hold its address see the same error as
        // the caller.
        status = thrown;
        m_logger->Log(kError, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    // There are two sets of timing codes: generation 6 gives 98, and any other value, for example
    // 5 or 7, gives 99.
    const int code = handle->GetModemGenerationByLteCapability() == kDornLteGeneration
                         ? kGenerationCodeDorn
                         : kGenerationCodeElva;
    // Needs the trigger mode read above. PrintArrangementInfo takes its default column from this
    // same agent.
    if (!s.timingInfoAgent->SetLteSfftDefaults(static_cast<E_MODEM_GEN_TYPE>(code), txTrigger)) {
        status.SetError(4005, "Generation info invalid");
        m_logger->Log(kError, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    s.adjustedTxPowerAgent->SetAdjustedTxPowerQueryEnable(queryAdjustedPower);
    s.carkitMappingAgent->SetNsftRouteAgent(s.routeAgent.get());

    const S_MMRF_UE_CAPABILITY mmrf = MmrfCapability(*handle);
    s.bypassCarkit254 = (mmrf.items[kMmrfBypassCarkit254] & 1u) != 0 ? 1 : 0;
    s.supportPerRouteMaxPowerQuery = (mmrf.items[kMmrfPerRouteMaxPrfQuery] & 1u) != 0 ? 1 : 0;
    // A phone without an LTE capability record gives null here; OTFC then counts as unsupported
    // and the setup goes on.
    const S_LTE_UE_CAPABILITY_RECORD* lte = handle->GetLteUeCapability();
    s.enableOtfc = lte != nullptr && (lte->capability.calibrationItems[kLteOtfcItem] & 1u) != 0;
    // The test-path attributes of the generation (2 to 7; 0 and 1 stay clear).
    s.testPathAttributeSupport = 0;
    for (uint32_t attribute = 2; attribute <= 7; ++attribute) {
        if (ItemGenTypeSupported(handle, kLteRatSelector, attribute)) {
            // Attribute n sets bit n: support for 2 and 5 alone gives 0x24.
            s.testPathAttributeSupport |= 1u << attribute;
        }
    }

    CMMRfTestUnitAgent units(*handle, kLteAgentRat);
    const uint32_t bandCount = units.GetBandAttributeCount();
    s.supportedBands.clear();
    s.rxOnlyBands.clear();
    for (uint32_t i = 0; i < bandCount; ++i) {
        const ArbitraryDataContainer* attributes = units.GetBandAttribute(i);
        try {
            const auto band = attributes->GetValue<uint16_t>(0u);
            s.supportedBands.push_back(band);
            // Value 0 of the attributes is the band and a non-zero value 1 marks it as Rx-only.
            // Such a band stands in both lists, so supportedBands alone does not tell whether a
            // band can transmit.
            if (attributes->GetValue<uint16_t>(1u) != 0) {
                s.rxOnlyBands.push_back(band);
            }
        } catch (int) {
            // An unreadable attribute costs its own entry; the loop goes on with the next band and
            // the setup does not fail.
            m_logger->Log(kError, "[InitCommonTestInfo] Band attribute %u unreadable", i);
        }
    }

    // A route query that fails leaves what it gave: the later stages find no path then.
    MmrfNsftRouteInfo txRoutes, rxRoutes;
    s.routeAgent->GetNsftRouteInfo(true, 0, &txRoutes);
    s.routeAgent->GetNsftRouteInfo(false, 0, &rxRoutes);
    CopyRoutes(txRoutes, &s.txRouteTable);
    CopyRoutes(rxRoutes, &s.rxRouteTable);
    s.routeAgent->GetRxToTxPseudoTRxRoute(&s.pseudoTRxRoutes);

    // Reset before the call, so a limit the instrument does not fill in keeps its initial value
    // and not one from an earlier run.
    m_runInfo.instSettings = LteNsftSpecificSettings{};
    const int asked = ReturnedCalls().VANTIX_LTE_NSFT_GET_SpecificSettings_r(
        static_cast<int>(handleId), &m_runInfo.instSettings);
    if (CheckInstrumentCommandResult(handleId, asked, &status) != 0) {
        m_logger->Log(kError, "[InitCommonTestInfo] %s", status.GetStatusText());
        if (status.GetCode() == 5011) {
            // Code 5011 is turned into 5013 with its detail kept. The detail is copied first
            // because SetError writes to the object it comes from; the log line above still shows
            // the text of the first code.
            const std::string detail = status.GetDetail();
            status.SetError(5013, detail.c_str());
        }
        return false;
    }
    s.hasFddTestcase = s.hasTddTestcase = 0;

    m_runInfo.extraBandInfoSupported = IsExtraBandInfoSupported(*handle) ? 1 : 0;
    m_runInfo.extraBandInfo.clear();
    m_runInfo.extraBands.clear();
    if (m_runInfo.extraBandInfoSupported) {
        if (!QueryLteDynamicMdBandInfo(*handle, 0, &m_runInfo.extraBandInfo)) {
            m_runInfo.extraBandInfo.clear();
        }
        // The results are not looked at, because a failed query empties its list: an empty list is
        // the sign of failure for both directions.
        QueryDynamicBandConfig(*handle, 1, &m_runInfo.ulBandConfig);
        QueryDynamicBandConfig(*handle, 2, &m_runInfo.dlBandConfig);
        // Repeats the band number of each record, in the same order, so a band can be looked up
        // without reading the full records.
        for (const S_LTE_EXTRA_BAND_RECORD_T& record : m_runInfo.extraBandInfo) {
            m_runInfo.extraBands.push_back(record.band);
        }
    }
    return true;
}

void PrintTestModeInfo(TestFrameworkLogger& logger, const uint8_t flags[kTestFlagCount],
                       const CommonTestInfo& info, const TestSettings& settings,
                       const LteSfftRunInfo& run) {
    logger.Log(kInfo, "----- Test Mode Info -----");
    logger.Log(kInfo, "enableListMode = %d", flags[3]);
    logger.Log(kInfo, "enableMultiPort = %d", flags[4]);
    logger.Log(kInfo, "enableTx = %d", flags[0]);
    if (flags[0]) {
        logger.Log(kInfo, "Tx testMode = %s",
                   info.enableBift ? "BIFT" : "Sync Free List Mode Trigger By Tx");
        if (info.enableBift) {
            logger.Log(kInfo, "enableBiftTestWithInstrument = %d",
                       info.enableBiftTestWithInstrument);
        }
        logger.Log(kInfo, "enableCheckAclrByPowerClass = %d", info.enableCheckAclrByPowerClass);
        logger.Log(kInfo, "enableBurstMode = %d", info.enableBurstMode);
        logger.Log(kInfo, "enableAmpr = %d", info.enableAmpr);
        logger.Log(kInfo, "enableCloseLoop = %d", info.enableCloseLoop);
        logger.Log(kInfo, "enableOtfc = %d", settings.enableOtfc);
    }
    logger.Log(kInfo, "enableRx = %d", flags[1]);
    if (flags[1]) {
        logger.Log(kInfo, "Rx testMode = %s",
                   info.enableTriggerByRx ? "Sync Free List Mode Trigger By Rx"
                                          : "Sync Free List Mode Trigger By Tx");
        logger.Log(kInfo, "enablePseudoTx = %d", info.enableRxPseudoTRx);
        // Prints 1 when the settings ask for broadcast and the instrument supports it as well, so
        // a 0 can come from either side.
        logger.Log(kInfo, "enableBroadcast = %d",
                   info.enableRxPortBroadcast && run.instSettings.broadcastSupported ? 1 : 0);
        logger.Log(kInfo, "enableSensitivityDump = %d", info.enableSensitivityDump);
    }
    logger.Log(kInfo, "----------------------------");
}

// The arrangement is worked out again at each call from the settings and the run info, so a print
// made after a change shows the values now in force.
void PrintArrangementInfo(TestFrameworkLogger& logger, const CommonTestInfo& info,
                          const TestSettings& settings, const LteSfftRunInfo& run) {
    const LteSfftArrangement arrangement = LteSfftArrangementOf(info, run);
    ListModeTimingInfo defaults;
    if (settings.timingInfoAgent != nullptr) {
        settings.timingInfoAgent->GetTimingInfo(defaults);
    }
    const LteNsftSpecificSettings& inst = run.instSettings;
    logger.Log(kInfo, "----- Arrangement Info -----");
    logger.Log(kInfo, "isBroadcast = %d", arrangement.isBroadcast ? 1 : 0);
    logger.Log(kInfo, "isNeedSameWaveform = %d", arrangement.isNeedSameWaveform ? 1 : 0);
    logger.Log(kInfo, "maxInstTotalTime (ms) = %u", inst.maxTotalTimeMs);
    logger.Log(kInfo, "maxInstTotalStepCount = %u", inst.maxTotalSteps);
    logger.Log(kInfo, "maxInstTxStepCount = %u", inst.maxTxSteps);
    logger.Log(kInfo, "maxInstRxStepCount = %u", inst.maxRxSteps);
    logger.Log(kInfo, "maxDutTxStepCountInOneSync = %u", run.maxDutTxStepCountInOneSync);
    logger.Log(kInfo, "maxDutRxStepCountInOneSync = %u", run.maxDutRxStepCountInOneSync);
    logger.Log(kInfo, "maxDutTotalTimeInOneSync (ms) = %u", run.maxDutTotalTimeInOneSync);
    logger.Log(kInfo, "----------------------------");
    logger.Log(kInfo, "----- Timing Info -----");
    // One member pointer serves both the defaults and the loaded times, so the two numbers on a
    // line cannot come from different fields. Each format needs exactly two %.1f, the default
    // first.
    struct Line {
        const char* format;
        float ListModeTimingInfo::*field;
    };
    constexpr Line kLines[] = {
        {"stopTime (default %.1f) = %.1f ms", &ListModeTimingInfo::stopTime},
        {"txStartTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txStartTime},
        {"txUpdateTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txUpdateTime},
        {"txFetchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txFetchTime},
        {"rxRssiStartTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxRssiStartTime},
        {"rxRssiUpdateTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxRssiUpdateTime},
        {"rxRssiResetCounterTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::rxRssiResetCounterTime},
        {"rxRssiGetReportTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxRssiGetReportTime},
        {"rxSensTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxSensTime},
        {"rxSensWithoutFoeTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::rxSensWithoutFoeTime},
        {"freqSwitchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::freqSwitchTime},
        {"routeSwitchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::routeSwitchTime},
        {"triggerByRxTimeout (default %.1f) = %.1f ms", &ListModeTimingInfo::triggerByRxTimeout},
        {"triggerByRxOpenRxWindowTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::triggerByRxOpenRxWindowTime},
        {"triggerByRxRestartSequencerTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::triggerByRxRestartSequencerTime},
    };
    for (const Line& line : kLines) {
        logger.Log(kInfo, line.format, static_cast<double>(defaults.*line.field),
                   static_cast<double>(info.timingInfo.*line.field));
    }
    // Printed apart from the table because it is a whole number and the table's member pointers
    // are to float fields.
    logger.Log(kInfo, "otfcTxStepTimeOffset (default %u) = %u ms",
               unsigned{defaults.otfcTxStepTimeOffset},
               unsigned{info.timingInfo.otfcTxStepTimeOffset});
    logger.Log(kInfo, "----------------------------");
}

}  // namespace QUORCalibrationLibrary
