#include "nsft/nr_fr2/nr_fr2_list_framework.h"

#include <string>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "handle_view/target_information.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "platform/checked_calls.h"
#include "portable/text_conversion.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kLevel0 = 0;
constexpr int32_t kDetail = 1;
constexpr int32_t kInfo = 2;
constexpr int32_t kWarning = 4;
constexpr int32_t kError = 5;
constexpr size_t kMmrfSupportPhoneEnv = 81;  // bit 0: the phone's AIF-only environment
constexpr size_t kNrFr2SfftSupport = 21;

// The limits the list mode's checks read, from the framework's criteria: NR ACLR of power
// class 3, the two SEM peak offsets, modulation and flatness.
Fr2TxCheckCriteria Fr2TxCriteriaOf(const TxCheckCriteria& limits) {
    Fr2TxCheckCriteria out;
    const ModulationCriteria& m = limits.modulation;
    out.modulation = {m.maxFrequencyError,  m.minFrequencyError,   m.maxIqOffset,   m.minIqOffset,
                      m.maxMagnitudeError,  m.minMagnitudeError,   m.maxPhaseError, m.minPhaseError,
                      m.maxIqImbalanceGain, m.maxIqImbalancePhase, m.maxDcLeakage,  m.maxLoLeakage};
    const AclrLimits& nr = limits.aclr.kinds[0];
    out.aclr = {nr.maxLower, nr.minLower, nr.maxUpper, nr.minUpper};
    out.sem = {limits.sem.lowerPeakPowerOffset1, limits.sem.lowerPeakPowerOffset2};
    const FlatnessCriteria& f = limits.flatness;
    out.flatness = {f.maxRp1,  f.minRp1,  f.maxRp2,  f.minRp2,
                    f.maxRp12, f.minRp12, f.maxRp21, f.minRp21};
    return out;
}

}  // namespace

Fr2PortLookup Fr2InstrumentPorts(uint32_t handleId) {
    return [handleId](uint16_t head, uint32_t polar, uint16_t* inst, uint16_t* sw) {
        *inst = kFr2NoPort;
        *sw = kFr2NoPort;
        return ReturnedCalls().VANTIX_NRFR2_GetInstSwitchPort_r(static_cast<int>(handleId), head,
                                                                polar, inst, sw) == 0;
    };
}

bool Fr2AifOnly(const Fr2ListRun& run) {
    return run.settings.common.aifOnlyTest == 1 && run.aifOnlySupported == 1;
}

bool QueryFr2ListIfs(uint32_t handleId, const Fr2ListRun& run, std::map<uint16_t, uint32_t>& up,
                     std::map<uint16_t, uint32_t>& down, CQuorErrorStatus& status) {
    const auto query = [&](const TestcaseHead& c, uint8_t direction, uint32_t* out) {
        const uint32_t bandwidthKhz = c.bandwidthList.empty() ? 0u : c.bandwidthList[0] * 1000u;
        try {
            *out = CNrUtilityClass::QueryAifFrequency(handleId, c.bandNo, c.frequency, bandwidthKhz,
                                                      direction);
            return true;
        } catch (int) {
            // The query throws a bare integer, which no handler above knows: it becomes the
            // phone's refusal of the query.
            status.SetError(4001, "QUOR_NRf_QueryAifFrequency_r");
            return false;
        }
    };
    for (const Fr2ListTxCase& c : run.settings.tx) {
        if (!query(c, 0, &up[c.testCaseNo])) {
            return false;
        }
    }
    for (const Fr2ListRxCase& c : run.settings.rx) {
        if (!query(c, 1, &down[c.testCaseNo])) {
            return false;
        }
    }
    return true;
}

void DumpFr2ActionInfo(TestFrameworkLogger& logger, const ListModeCommands& commands,
                       const TestActions& actions) {
    for (size_t i = 0; i < commands.size(); ++i) {
        logger.Log(kDetail, "\"TestActionShareInfo_%d\":%s,", static_cast<int>(i),
                   JsonText(commands[i]).c_str());
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        logger.Log(kDetail, "\"TestAction_%d\":%s,", static_cast<int>(i),
                   JsonText(actions[i]).c_str());
    }
}

NrFr2NsftFramework::NrFr2NsftFramework(IItemHandle* handle, uint32_t handleId)
    : GeneralTestFramework(handle, handleId, RAT_INDEX_NR_FR2, ITEM_INDEX_NSFT) {
    m_settingLoader = std::make_unique<NrFr2SettingLoader>(handleId, m_logger.get(), &m_run);
}

NrFr2NsftFramework::~NrFr2NsftFramework() = default;

void NrFr2NsftFramework::DumpActionInfo(ListModeCommands commands, const TestActions& actions) {
    DumpFr2ActionInfo(*m_logger, commands, actions);
}

bool NrFr2NsftFramework::InitMemeber() {
    m_logger->Log(kInfo, "%s()", "QUORCalibrationLibrary::NrFr2NsftFramework::InitMemeber");
    m_stepGenerator = std::make_unique<NrFr2StepGenerator>(m_handleId, m_logger.get(), &m_run);
    m_sequenceOptimizer = std::make_unique<NrFr2ListSequenceOptimizer>(m_logger.get());
    m_actionGenerator = std::make_unique<NrFr2ListActionGenerator>(m_logger.get(), &m_run);
    m_commandGenerator =
        std::make_unique<NrFr2CommandGenerator>(m_handleId, m_logger.get(), &m_run);
    m_reportGenerator = std::make_unique<NrFr2ReportGenerator>(m_handleId, m_logger.get(),
                                                               m_reportManager.get(), &m_run);
    return true;
}

bool NrFr2NsftFramework::InitCommonTestInfo(IItemHandle* handle, uint32_t handleId) {
    TestSettings& s = m_testSettings;
    s.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    s.nsftErrorStatus->SetRatItemMode(RAT_INDEX_NR_FR2, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    s.infoStatus = std::make_unique<CQuorInfoStatus>();
    s.infoStatus->SetRatItemMode(RAT_INDEX_NR_FR2, ITEM_INDEX_NSFT, MODE_INDEX_LIST);

    S_MMRF_UE_CAPABILITY mmrf{};
    handle->GetMmrfUeCapability(&mmrf);
    m_run.aifOnlySupported = (mmrf.items[kMmrfSupportPhoneEnv] & 1u) != 0 ? 1 : 0;
    S_NR_UE_CAPABILITY_RECORD nr{};
    handle->GetNrUeCapability(&nr);
    m_run.fr2SfftSupport = nr.capability.calibrationItems[kNrFr2SfftSupport] >> 3;

    s.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();
    s.timingInfoAgent->SetNrFr2Defaults();

    m_reader = std::make_unique<CNrFr2NsftDelegatorClass>(handle, handleId, *s.nsftErrorStatus);
    m_reader->SetFullRbAllowed(true);
    m_run.reader = m_reader.get();
    return true;
}

bool NrFr2NsftFramework::InitCommonTestFlags(uint8_t flags[kTestFlagCount]) {
    const StartConfigImage& start = m_handle->GetStartConfig();
    const bool traditional = start.Flag(START_FLAG_NR_FR2_NSFT_TRADITIONAL);
    flags[0] = start.Flag(START_FLAG_NR_FR2_NSFT_TX) ? 1 : 0;
    flags[1] = start.Flag(START_FLAG_NR_FR2_NSFT_RX) ? 1 : 0;
    flags[2] = traditional ? 1 : 0;
    flags[3] = traditional ? 0 : 1;
    flags[4] = start.Flag(START_FLAG_NR_FR2_NSFT_MULTIPORT) ? 1 : 0;
    return flags[4] != 0;
}

int NrFr2SettingLoader::LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings,
                                    TIniFile* cfg, CommonTestInfo& info, TxTestcases& /*tx*/,
                                    RxTestcases& /*rx*/) {
    m_logger->Log(kInfo, "%s()", "QUORCalibrationLibrary::NrFr2SettingLoader::LoadSetting");
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (cfg == nullptr || m_run->reader == nullptr) {
        status.SetError(1002, ErrorDetailNullPointer("cfg").c_str());
        m_logger->Log(kError, "[LoadSetting] %s", status.GetStatusText());
        return 1;
    }
    ListModeTimingInfo defaults;
    settings.timingInfoAgent->GetTimingInfo(defaults);
    Fr2ListSettings& read = m_run->settings;
    read = Fr2ListSettings{};
    m_run->txCriteria = Fr2TxCheckCriteria{};
    m_run->rxMeasurementCount = 0;
    Fr2ListCriteriaReaders criteria;
    // The framework's own readers and their defaults (the lower NR ACLR limit is -30 dB here,
    // -35 dB in the step mode).
    criteria.tx = [&] {
        TxCheckCriteria limits;
        ParseTxCheckCriteria(cfg, nr_fr2_rows::kCommonSection, limits);
        m_run->txCriteria = Fr2TxCriteriaOf(limits);
    };
    criteria.rx = [&] {
        RxCheckCriteria limits;
        ParseRxCheckCriteria(cfg, nr_fr2_rows::kCommonSection, limits);
        m_run->rxMeasurementCount = limits.rssi.measurementCount;
    };
    const int loaded =
        LoadFr2ListSettings(cfg, testFlags[0] != 0, testFlags[1] != 0, defaults, *m_run->reader,
                            Fr2InstrumentPorts(m_handleId), status, read, m_logger, criteria);
    // The configured level holds from the common settings on, before the cases are printed
    // (the loader set it as soon as it read it).
    m_logger->SetMinimumLevel(read.list.logLevel);
    // The sync cases are read before the test cases: their warnings come first.
    for (const std::string& skipped : read.skippedSyncCases) {
        m_logger->Log(kWarning, "%s", skipped.c_str());
    }
    for (const std::string& text : read.caseTexts) {
        m_logger->Log(kLevel0, "%s", text.c_str());
    }
    if (loaded != 0) {
        m_logger->Log(kError, "[LoadSetting] %s", status.GetStatusText());
        return 1;
    }
    const Fr2NsftCommonConfig& common = read.common;
    info.enableRxSfft = 1;
    info.enableTxSfft = 1;
    info.enableAmpr = common.mprMode;
    info.txTestBandwidths = common.txMeasurementBandwidthsMhz;
    info.rxTestBandwidths = common.rxMeasurementBandwidthsMhz;
    info.downlinkSyncPower = common.downlinkSyncPowerDbm;
    info.debugLogPath = Utf8ToWide(read.list.debugLogPath);
    info.timingInfo = read.list.timing;
    info.retryCountByStep = read.list.retryCountByStep;

    Fr2ListPlanFacts& facts = m_run->facts;
    facts = Fr2ListPlanFacts{};
    facts.aifOnlyTest = common.aifOnlyTest;
    facts.aifOnlySupported = m_run->aifOnlySupported;
    facts.fr2SfftSupport = m_run->fr2SfftSupport;
    facts.txBandwidths = common.txMeasurementBandwidthsMhz;
    facts.rxBandwidths = common.rxMeasurementBandwidthsMhz;
    facts.enableRxSfft = info.enableRxSfft;
    m_run->reports = Fr2ListReports{};
    m_logger->Log(kInfo,
                  "TX test cases: %d, RX test cases: %d, TX sync cases: %d, RX sync cases: %d",
                  static_cast<int>(read.tx.size()), static_cast<int>(read.rx.size()),
                  static_cast<int>(read.list.txSyncCases.size()),
                  static_cast<int>(read.list.rxSyncCases.size()));
    return 0;
}

int NrFr2StepGenerator::GenerateStep(CommonTestInfo& /*info*/, TestSettings& settings,
                                     TxTestcases& /*tx*/, RxTestcases& /*rx*/, TestSteps& steps) {
    if (!GenerateFr2ListSteps(m_run->facts, m_run->settings.tx, m_run->settings.rx,
                              Fr2InstrumentPorts(m_handleId), *settings.nsftErrorStatus, steps)) {
        m_logger->Log(kError, "[GenerateStep] %s", settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    for (const TestStep& step : steps) {
        m_logger->Log(kDetail, "%s", JsonText(step).c_str());
    }
    return 0;
}

int NrFr2ListSequenceOptimizer::OptimizeStepSequence(CommonTestInfo& /*info*/,
                                                     TestSettings& /*settings*/,
                                                     TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                                     TestSteps& steps) {
    OrderFr2ListSteps(steps);
    return 0;
}

int NrFr2ListActionGenerator::GenerateAction(CommonTestInfo& /*info*/, TestSettings& settings,
                                             TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                             TestSteps& steps, ListModeCommands& commands,
                                             TestActions& actions) {
    std::vector<std::string> errors;
    const int r = GenerateFr2ListActions(steps, m_run->settings.list.rxSyncCases, m_run->facts,
                                         *settings.nsftErrorStatus, commands, actions, &errors);
    for (const std::string& line : errors) {
        m_logger->Log(kError, "%s", line.c_str());
    }
    if (r != 0) {
        m_logger->Log(kError, "[GenerateAction] %s", settings.nsftErrorStatus->GetStatusText());
        return r;
    }
    DumpFr2ActionInfo(*m_logger, commands, actions);
    return 0;
}

}  // namespace QUORCalibrationLibrary
