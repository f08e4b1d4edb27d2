/*
 * Sets up an NR FR1 list-mode run: it creates the stages and services, then collects the phone's
 * and the instrument's abilities before any step is made. The stages are handed the addresses of
 * the same members (m_nr, the step reports, the result walk), so what one of them writes there the
 * others can read without copies. InitCommonTestInfo fills m_testSettings and m_nr in a fixed
 * order, because later services take pointers to earlier ones. Its failures are recorded in the
 * shared error status, logged, and end the set-up with false.
 */
#include "nsft/nr_fr1/nr_fr1_nsft_framework.h"

#include <string>

#include "foundation/ports/modem_common_capability.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/target_information.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/nr_fr1/nr_fr1_action_generator.h"
#include "nsft/nr_fr1/nr_fr1_config_rows.h"
#include "nsft/nr_fr1/nr_fr1_report_generator.h"
#include "nsft/nr_fr1/nr_fr1_setting_loader.h"
#include "nsft/nr_fr1/nr_fr1_steps.h"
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

namespace rows = nr_fr1_rows;

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kTargetInfoMissing = 4005;
constexpr int32_t kUndefinedInstrumentError = 5011;
constexpr int32_t kInstrumentCapabilityFailed = 5013;
constexpr uint32_t kNrRat = 1;
constexpr uint8_t kNrDornGeneration = 2;

// Multi-mode RF capability items the framework reads, and the NR one.
constexpr size_t kMmrfPerRouteMaxPrfQuery = 45;
constexpr size_t kMmrfSpecificRouteSingleRx = 55;
constexpr size_t kMmrfDummyWaveformVersion = 97;
constexpr size_t kMmrfExtraBandInfo = 109;
constexpr size_t kNrDpdOtfc = 25;
// Band-attribute keys of the test-unit table.
constexpr int32_t kBandKeyBand = 0;
constexpr int32_t kBandKeyRxOnly = 1;
// The test-path attributes whose support sets a bit, in the order they are asked.
constexpr uint32_t kPathAttributeBits[] = {6, 7, 2, 3, 4, 5};

// Appends to the target without clearing it, so a table filled twice would hold its routes twice.
// Only the band and the routes of each entry are carried over.
void CopyRoutes(const MmrfNsftRouteInfo& from, std::vector<RouteTableEntry>& to) {
    for (const MmrfCompensationRouteEntry& entry : from) {
        to.push_back({entry.band, entry.routes});
    }
}

}  // namespace

NrFr1NsftFramework::NrFr1NsftFramework(IItemHandle* handle, uint32_t handleId, E_ITEM_INDEX_T item,
                                       const NrFr1RunFlags& flags)
    : GeneralTestFramework(handle, handleId, RAT_INDEX_NR, item), m_flags(flags) {
    // The loader gets the address of m_nr, which is already constructed here because members are
    // initialised before the constructor's body runs.
    m_settingLoader = std::make_unique<NrFr1SettingLoader>(handleId, m_logger.get(), &m_nr);
}

NrFr1NsftFramework::~NrFr1NsftFramework() = default;

// Traditional and list mode are written as opposites, so exactly one of the two is set. The return
// value is the multi-port choice, not a success code.
bool NrFr1NsftFramework::InitCommonTestFlags(uint8_t flags[kTestFlagCount]) {
    flags[kFlagTx] = m_flags.tx ? 1 : 0;
    flags[kFlagRx] = m_flags.rx ? 1 : 0;
    flags[kFlagTraditionalMode] = m_flags.traditional ? 1 : 0;
    flags[kFlagListMode] = m_flags.traditional ? 0 : 1;
    flags[kFlagMultiPort] = m_flags.multiPort ? 1 : 0;
    return m_flags.multiPort;
}

bool NrFr1NsftFramework::InitMemeber() {
    m_logger->Log(kInfoLevel, "%s()", "QUORCalibrationLibrary::NrFr1NsftFramework::InitMemeber");
    m_stepGenerator = std::make_unique<NrFr1StepGenerator>(m_handleId, m_logger.get(), &m_nr);
    m_sequenceOptimizer = std::make_unique<NrFr1SequenceOptimizer>(m_logger.get(), &m_nr);
    m_actionGenerator = std::make_unique<NrFr1ActionGenerator>(m_logger.get(), &m_nr);
    // The call is virtual, so a derived framework can supply other execution stages; its false
    // ends the initialisation here.
    if (!CreateExecutionStages()) {
        m_logger->Log(kFailLevel, "[InitMemeber] No command and report stage for NR FR1");
        return false;
    }
    return true;
}

// The reports and the walk are emptied before the stages that share them are made, so results of
// an earlier run cannot be judged again. The stages receive raw pointers, which means
// m_reportManager must already exist and must not be replaced while the report generator is in
// use.
bool NrFr1NsftFramework::CreateExecutionStages() {
    m_stepReports.Clear();
    m_resultWalk = NrFr1ResultWalk{};
    m_commandGenerator = std::make_unique<NrFr1CommandGenerator>(
        m_handleId, m_logger.get(), &m_stepReports, &m_nr, &m_resultWalk);
    m_reportGenerator = std::make_unique<NrFr1ReportGenerator>(
        m_handleId, m_logger.get(), m_reportManager.get(), &m_stepReports, &m_resultWalk);
    return true;
}

// The error status is created first because the port handle, the power agent, the feature manager
// and the configuration reader all take it by address. The error on record is therefore shared
// between them and the checks below.
bool NrFr1NsftFramework::InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) {
    TestSettings& s = m_testSettings;
    s.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    s.nsftErrorStatus->SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    s.infoStatus = std::make_unique<CQuorInfoStatus>();
    s.infoStatus->SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    CQuorErrorStatus& status = *s.nsftErrorStatus;
    s.routeAgent = std::make_unique<CMmrfNsftRouteAgent>(handle, RAT_INDEX_NR);
    s.carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(handle, RAT_INDEX_NR);
    s.rfPortHandle = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_NR, &status);
    s.adjustedTxPowerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(handle, handleId, kNrRat, &status);
    // Needs the port handle made above, whose raw pointer it receives.
    s.featureManager = std::make_unique<NsftFeatureManager>(handle, &status, m_logger.get(),
                                                            RAT_INDEX_NR, s.rfPortHandle.get());
    s.featureManager->CreateFeatures();
    s.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();

    TIniFile* cfg = handle->GetCfg();
    ConfigReader reader(cfg, status, 1002);
    // Only the capability value kNrDornGeneration selects DORN; any other value is treated as
    // ELVA.
    const E_MODEM_GEN_TYPE generation =
        handle->GetModemGenerationByNrCapability() == kNrDornGeneration ? MODEM_GEN_TYPE_DORN
                                                                        : MODEM_GEN_TYPE_ELVA;
    const std::string trigger = reader.Text(rows::kTriggerMode);
    // The comparison is exact: "TX" selects the Tx-trigger defaults, and any other text, an empty
    // one included, the other set.
    if (!s.timingInfoAgent->SetNrFr1Defaults(generation, trigger == "TX")) {
        status.SetError(kTargetInfoMissing, "Generation info invalid");
        m_logger->Log(kFailLevel, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    s.adjustedTxPowerAgent->SetAdjustedTxPowerQueryEnable(reader.Flag(rows::kQueryAdjustedTxPower));
    // The mapping agent is given the route agent as a raw pointer, so the route agent must stay in
    // place as long as the mapping agent is used.
    s.carkitMappingAgent->SetNsftRouteAgent(s.routeAgent.get());

    const bool bift = reader.Flag(rows::kEnableBift);
    const bool syncFree = reader.Flag(rows::kEnableSyncFree);
    // BIFT without sync-free gives 0 whatever the trigger row says. In the other cases "RX" gives
    // 0 and any other text 1; for example BIFT with sync-free and "TX" gives 1.
    s.txTriggerListMode = bift && !syncFree ? 0 : (trigger == "RX" ? 0 : 1);

    // Both records are zeroed before the query, so an item the query does not write reads as 0 and
    // not as stack contents.
    S_MMRF_UE_CAPABILITY mmrf{};
    handle->GetMmrfUeCapability(&mmrf);
    S_NR_UE_CAPABILITY_RECORD nrCapability{};
    handle->GetNrUeCapability(&nrCapability);
    s.bypassCarkit254 = IsCapable(mmrf.items[kMmrfSpecificRouteSingleRx]) ? 1 : 0;
    s.supportPerRouteMaxPowerQuery = IsCapable(mmrf.items[kMmrfPerRouteMaxPrfQuery]) ? 1 : 0;
    s.enableOtfc = IsCapable(nrCapability.capability.calibrationItems[kNrDpdOtfc]) ? 1 : 0;
    m_logger->Log(kInfoLevel, "enableOtfc = %d", s.enableOtfc);

    // The bit position equals the attribute number, so the order of the queries does not affect
    // the mask. Support for 6 and 2 alone gives 0x40 + 0x04 = 0x44.
    s.testPathAttributeSupport = 0;
    for (const uint32_t bit : kPathAttributeBits) {
        if (ItemGenTypeSupported(handle, MODEM_RAT_SELECTOR_NR, bit)) {
            s.testPathAttributeSupport |= 1u << bit;
        }
    }

    CMMRfTestUnitAgent units(*handle, kNrRat);
    const uint32_t bandCount = units.GetBandAttributeCount();
    for (uint32_t i = 0; i < bandCount; ++i) {
        const ArbitraryDataContainer* row = units.GetBandAttribute(i);
        // The first missing row ends the whole walk, so rows after it are not read even if the
        // count promised more.
        if (row == nullptr) {
            break;
        }
        const auto band = row->GetValue<uint16_t>(kBandKeyBand);
        s.supportedBands.push_back(band);
        // An Rx-only band is in both lists: supportedBands takes each row read, and rxOnlyBands
        // marks a subset of it.
        if (row->GetValue<uint16_t>(kBandKeyRxOnly) != 0) {
            s.rxOnlyBands.push_back(band);
        }
    }
    MmrfNsftRouteInfo txRoutes, rxRoutes;
    s.routeAgent->GetNsftRouteInfo(true, 0, &txRoutes);
    s.routeAgent->GetNsftRouteInfo(false, 0, &rxRoutes);
    CopyRoutes(txRoutes, s.txRouteTable);
    CopyRoutes(rxRoutes, s.rxRouteTable);
    s.routeAgent->GetRxToTxPseudoTRxRoute(&s.pseudoTRxRoutes);

    // Reset first, so limits from an earlier set-up cannot survive a query that fills only part of
    // the record.
    m_nr.instSettings = NrNsftSpecificSettings{};
    const int result = ReturnedCalls().VANTIX_NR_NSFT_GET_SpecificSettings_r(
        static_cast<int>(handleId), &m_nr.instSettings);
    if (CheckInstrumentCommandResult(handleId, result, &status) != 0) {
        // The general "undefined" code is replaced by the one for a failed capability query before
        // the status is logged; any other instrument error keeps its own code.
        if (status.GetCode() == kUndefinedInstrumentError) {
            status.SetError(kInstrumentCapabilityFailed, "");
        }
        m_logger->Log(kFailLevel, "[InitCommonTestInfo] %s", status.GetStatusText());
        return false;
    }
    // The version sits in bits 2 to 5 of the capability word, so a word whose bits 2 and 3 are set
    // and 4 and 5 clear gives 3. Without the capability the version is left as it was and the
    // instrument receives no preset.
    const uint32_t waveformWord = mmrf.items[kMmrfDummyWaveformVersion];
    if (IsCapable(waveformWord)) {
        m_nr.waveformVersion = static_cast<uint8_t>((waveformWord >> 2) & 0xFu);
        // An instrument that was not told the version would look for another dummy waveform.
        const int preset = ReturnedCalls().VANTIX_NR_NSFT_PreSetting_r(static_cast<int>(handleId),
                                                                       m_nr.waveformVersion);
        if (CheckInstrumentCommandResult(handleId, preset, &status) != 0) {
            m_logger->Log(kFailLevel, "[InitCommonTestInfo] %s", status.GetStatusText());
            return false;
        }
    }
    const uint32_t extraWord = mmrf.items[kMmrfExtraBandInfo];
    // The capability alone is not enough: at least one of bits 2 to 9 must be set too, otherwise
    // no band information is queried.
    m_nr.extraBandInfoSupported = IsCapable(extraWord) && (extraWord & 0x3FCu) != 0 ? 1 : 0;
    if (m_nr.extraBandInfoSupported != 0) {
        // The phone announced its band information: judging its cases by the 3GPP table alone
        // could give a band it defines otherwise the wrong duplex or SCS.
        const bool loaded = QueryNrDynamicMdBandInfo(*handle, 0, &m_nr.extraBandDuplexInfo) &&
                            QueryNrDynamicMdBandInfo(*handle, 1, &m_nr.extraBandUlScsInfo) &&
                            QueryNrDynamicMdBandInfo(*handle, 2, &m_nr.extraBandDlScsInfo);
        // The queries are chained, so the first failure skips the rest. All three lists are
        // cleared together, because a duplex list without its matching SCS lists would leave a
        // half-described band for later stages.
        if (!loaded) {
            m_nr.extraBandDuplexInfo.clear();
            m_nr.extraBandUlScsInfo.clear();
            m_nr.extraBandDlScsInfo.clear();
            status.SetError(kCommandFailed, "Command: QUOR_MMRf_EN_Band_Info_Dynamic_Query");
            m_logger->Log(kFailLevel, "[InitCommonTestInfo] %s", status.GetStatusText());
            return false;
        }
        // The band list is taken from the duplex entries alone, in their order, and a band listed
        // twice there appears twice here.
        for (const S_NR_EXTRA_BAND_ENTRY_T& entry : m_nr.extraBandDuplexInfo) {
            m_nr.extraBandInfoBands.push_back(entry.band);
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
