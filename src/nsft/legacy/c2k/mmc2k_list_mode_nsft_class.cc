/*
 * Pairs a phone plan with an instrument plan for each group of cases, runs them by plan index and
 * gathers both answers in m_listResults, one record per step. ConstructDutTestPlan must come
 * first: it empties the earlier plans and results, and ConstructTesterTestPlan copies path and
 * cases from the phone plans it leaves, so one index names the same plan on both sides. RunDutPlan
 * stores the phone's counts after its command, and TranslateTesterListModeResult later adds the
 * uplink values and sets the record count. CheckTestResult needs that count to hand the records to
 * the cases and have the base class judge them.
 */
#include "nsft/legacy/c2k/mmc2k_list_mode_nsft_class.h"

#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "items/base/c2k/c2k_text.h"
#include "nsft/legacy/c2k/c2k_list_mode_nsft_class.h"
#include "platform/instrument_c2k_fhc_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

// Added to a plan's computed running time to form the command's timeout, so the phone still has
// time to answer after its last frame.
constexpr unsigned int kPlanWaitMarginMs = 5000;
// Frames counted for each RSSI level on top of the step's own frames when AppendDutPlan works out
// how long a plan runs.
constexpr uint32_t kRssiFramesPerLevel = 3;
constexpr unsigned int kMainAntenna = 0;
// The antenna value for diversity is 2 while kDiversityPath is 1, so a plan's path must not be
// passed on as the antenna mode.
constexpr unsigned int kDiversityAntenna = 2;
constexpr int32_t kToolException = 3000;
// CheckTestResult compares against this code to tell a missed limit from any other error, so the
// code must stay reserved for failed comparisons.
constexpr int32_t kCheckFailed = 4000;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr int32_t kListModeFailed = 4006;
constexpr int32_t kFetchFailed = 5004;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kSettingsFailed = 5013;
constexpr int32_t kPlanConfigFailed = 5014;

}  // namespace

// The report record is allocated once and reused by the plans, which is why RunDutPlan clears it
// before its command.
CMMC2kListModeNsftClass::CMMC2kListModeNsftClass(IItemHandle* owner, uint32_t handleId)
    : CMMC2kNsftClass(owner, handleId), m_report(std::make_unique<MmC2kListReport>()) {
    UseListModeIdentity();
    std::memset(m_report.get(), 0, sizeof *m_report);
}

CMMC2kListModeNsftClass::~CMMC2kListModeNsftClass() = default;

void CMMC2kListModeNsftClass::ParseNsftConfig() {
    Log(m_handleId, "CMMC2kListModeNsftClass::ParseNsftConfig()");
    // The base parse rebuilds the case groups the plans are cut from. The block after it only adds
    // the four power limits that AppendTesterPlan copies into the instrument plans.
    CMMC2kNsftClass::ParseNsftConfig();
    RunLoggingFailures(m_handleId,
                       "QUORCalibrationLibrary::CMMC2kListModeNsftClass::ParseCommonConfig",
                       m_errorStatus, [&] {
                           ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
                           const C2kListPowerWindows windows = ReadC2kListPowerWindows(reader);
                           m_peakMaxDbm = windows.peakMaxDbm;
                           m_peakMinDbm = windows.peakMinDbm;
                           // The expected maximum has no fallback here. With a peak window of 20
                           // to 30 and an expected maximum of 28 given without a minimum, the
                           // expected window becomes 20 to 28.
                           m_expectedMaxDbm = windows.expectedMaxDbm;
                           // Without its minimum the expected pair keeps the peak minimum.
                           m_expectedMinDbm = windows.expectedMinGiven ? windows.expectedMinDbm
                                                                       : windows.peakMinDbm;
                       });
}

void CMMC2kListModeNsftClass::StartTest() {
    Log(m_handleId, "CMMC2kListModeNsftClass::StartTest()");
    GetUeCapabilityV3(m_handleId);
    // The word is read after the capability query above. Any value other than 1, not just 0,
    // counts as no list mode and fails with code 4004.
    if (GetV3ListModeWord() != 1) {
        FailAs(kCapabilityNotSupported,
               "This modem version doesn't support NSFT list mode, please use normal mode or "
               "upgrade modem version",
               std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::StartTest"));
    }
    StartListModeTest();
}

void CMMC2kListModeNsftClass::StartCheck() {
    Log(m_handleId, "CMMC2kListModeNsftClass::StartCheck()");
    if (!StartListModeCheck()) {
        FailAs(kCheckFailed, "",
               std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::StartCheck"));
    }
}

// Counts main and diversity plans together, so two main plans with their diversity twins give 4.
// The count is 0 until ConstructDutTestPlan has run.
uint32_t CMMC2kListModeNsftClass::GetNumberOfTestPlans() {
    Log(m_handleId, "CMMC2kListModeNsftClass::GetNumberOfTestPlans()");
    return static_cast<uint32_t>(m_dutPlans.size());
}

void CMMC2kListModeNsftClass::TesterPreSetting() {
    Log(m_handleId, "CMMC2kListModeNsftClass::TesterPreSetting()");
    try {
        // The record is built inside the try as well, so a failure to build it is reported with
        // the same code as a failure of the call.
        const C2kNsftPreSetting record = PreSettingRecord();
        Calls().VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &record,
                                                       sizeof record);
    } catch (...) {
        FailAs(kPresettingFailed, "VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r",
               std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::TesterPreSetting"));
    }
}

// Walks each group in its own order and cuts it where the band class changes or the plan is full.
// Cases 0 to 4 with band classes 0, 0, 1, 1, 0 give the plans {0, 1}, {2, 3} and {4}: nothing is
// sorted, so a band that comes back gets another plan. No plan returned is empty, which
// InitiateTesterTestPlan needs when it reads the band of step 0.
std::vector<std::vector<uint32_t>> CMMC2kListModeNsftClass::PlanCaseLists() const {
    // A plan's ports and losses are those of its first step's band: a step of another band
    // class starts a plan of its own, or it would be measured through the wrong cable.
    std::vector<std::vector<uint32_t>> plans;
    for (const auto& [key, cases] : TxPortCaseGroups()) {
        std::vector<uint32_t> plan;
        for (uint32_t index : cases) {
            // The limit is tested before the step is added, so the step that would be one too many
            // opens the next plan instead.
            if (!plan.empty() && (m_cases[plan.front()].bandClass != m_cases[index].bandClass ||
                                  plan.size() >= kC2kListMaxSteps)) {
                plans.push_back(plan);
                plan.clear();
            }
            plan.push_back(index);
        }
        if (!plan.empty()) {
            plans.push_back(plan);
        }
    }
    return plans;
}

// Builds the phone's side of one plan and the running time its command is given. firstResult is
// the record in m_listResults that takes step 0; step k goes to firstResult + k.
void CMMC2kListModeNsftClass::AppendDutPlan(uint8_t path, const std::vector<uint32_t>& cases,
                                            uint32_t firstResult) {
    const bool main = path == kMainPath;
    const uint32_t tx = m_common.txPowerTest ? m_common.txPowerCount : 0;
    const uint32_t rssiLevels =
        m_common.rssiTest ? (main ? m_common.rssiCount : m_common.drxRssiCount) : 0;
    DutPlan entry;
    entry.path = path;
    entry.cases = cases;
    entry.firstResult = firstResult;
    entry.plan = std::make_unique<MmC2kListPlan>();
    MmC2kListPlan& plan = *entry.plan;
    std::memset(&plan, 0, sizeof plan);
    uint32_t frames = 0;
    for (uint32_t k = 0; k < cases.size(); ++k) {
        C2kNsftCaseConfig& config = m_cases[cases[k]];
        // This is a reference, so the capped count is written back into m_cases and the case
        // afterwards holds the number of frames the phone is asked for. A main plan caps
        // ferFrames, a diversity plan drxFerFrames.
        uint32_t& ferFrames = main ? config.ferFrames : config.drxFerFrames;
        ferFrames = C2kListCappedFrames(ferFrames);
        const uint32_t floor = main ? MmC2kListMainFloor(tx) : kMmC2kListDiversityFloor;
        // The first step is computed apart from the rest, and the floor depends on the path: for a
        // main plan it follows the number of Tx levels, for a diversity plan it is fixed.
        // AppendTesterPlan must feed in the same values, or the phone and the instrument would
        // move to the next step at different frames.
        plan.stepFrames[k] = static_cast<uint8_t>(MmC2kListStepFrames(k == 0, ferFrames, floor));
        plan.bandClass[k] = static_cast<uint16_t>(config.bandClass);
        plan.channel[k] = static_cast<uint16_t>(config.channel);
        plan.rate[k] = kC2kPowerUpRate;
        plan.radioConfiguration[k] = kC2kRadioConfiguration;
        plan.ferFrames[k] = static_cast<uint16_t>(ferFrames);
        plan.rssiLevelCount[k] = static_cast<uint8_t>(rssiLevels);
        // The diversity plan's steps keep the main plan's Tx levels: the phone transmits the
        // same uplink while it counts on the other receiver.
        if (m_common.txPowerTest) {
            plan.txLevelCount[k] = static_cast<uint8_t>(m_common.txPowerCount);
            std::memcpy(plan.txLevelDbm[k], m_common.txPowerDbm, sizeof plan.txLevelDbm[k]);
        }
        // RSSI levels are no input to the step length, so their frames are added here: a step of
        // 60 frames with 4 levels counts 60 + 3 * 4 = 72 frames.
        frames += plan.stepFrames[k] + kRssiFramesPerLevel * rssiLevels;
    }
    plan.stepCount = static_cast<uint8_t>(cases.size());
    entry.durationMs = kC2kFrameMs * frames;
    m_dutPlans.push_back(std::move(entry));
}

void CMMC2kListModeNsftClass::ConstructDutTestPlan() {
    Log(m_handleId, "CMMC2kListModeNsftClass::ConstructDutTestPlan()");
    // The three lists are matched by index and so are emptied together. The instrument plans have
    // to be constructed again after each call of this method.
    m_dutPlans.clear();
    m_testerPlans.clear();
    m_testerResults.clear();
    // Every try measures afresh: nothing of an earlier try may be judged.
    std::memset(m_listResults, 0, sizeof m_listResults);
    m_listResultCount = 0;
    S_VANTIX_C2K_SPECIFIC_SETTINGS_T settings{};
    if (!AnsweredCalls().VANTIX_C2K_GET_SpecificSettings_r(static_cast<int>(m_handleId),
                                                           &settings)) {
        FailAs(
            kSettingsFailed, "VANTIX_C2K_GET_SpecificSettings_r",
            std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::ConstructDutTestPlan"));
    }
    const std::vector<std::vector<uint32_t>> plans = PlanCaseLists();
    // A running step offset: main plans of 3 and 2 steps start at records 0 and 3.
    uint32_t first = 0;
    for (const auto& cases : plans) {
        AppendDutPlan(kMainPath, cases, first);
        first += static_cast<uint32_t>(cases.size());
    }
    // Diversity plans need both the two-port flag and the diversity RSSI test. Without the
    // two-port flag StoreReport takes the RSSI of both receivers from the main plans.
    if (!ItemFlag(START_FLAG_C2K_RXD_TWO_PORT) || !m_common.drxRssiTest) {
        return;
    }
    // The diversity plans fill the list results again from the first record.
    first = 0;
    // The same case lists are used in the same order. After main plans 0 and 1 the diversity plans
    // become 2 and 3, starting again at the records their main twins started at, where they fill
    // other fields.
    for (const auto& cases : plans) {
        AppendDutPlan(kDiversityPath, cases, first);
        first += static_cast<uint32_t>(cases.size());
    }
}

// Builds the instrument's side of a plan from the same cases and frame rules as the phone's side.
// A diversity plan keeps the Tx level count of 0 left by the memset, since the instrument measures
// no uplink for it.
void CMMC2kListModeNsftClass::AppendTesterPlan(uint8_t path, const std::vector<uint32_t>& cases) {
    const bool main = path == kMainPath;
    TesterPlan entry;
    entry.path = path;
    entry.plan = std::make_unique<C2kListTesterPlan>();
    C2kListTesterPlan& plan = *entry.plan;
    std::memset(&plan, 0, sizeof plan);
    plan.listModeFlag = GetV3ListModeWord() == 1 ? 1 : 0;
    plan.cellSearchPowerDbm = m_common.cellSearchDbm;
    plan.peakMaxDbm = m_peakMaxDbm;
    plan.peakMinDbm = m_peakMinDbm;
    plan.expectedMaxDbm = m_expectedMaxDbm;
    plan.expectedMinDbm = m_expectedMinDbm;
    const uint32_t tx = m_common.txPowerTest ? m_common.txPowerCount : 0;
    for (uint32_t k = 0; k < cases.size(); ++k) {
        const C2kNsftCaseConfig& config = m_cases[cases[k]];
        const uint16_t channel = static_cast<uint16_t>(config.channel);
        // A step with an unsupported band or channel fails the construction with code 4004 and is
        // not skipped: leaving it out would shift the steps after it against the phone's plan.
        if (!IsBandSupportedV3(m_handleId, config.bandClass, GetConfiguredBandMask()) ||
            !IsValidChannel(config.bandClass, &channel)) {
            FailAs(kCapabilityNotSupported,
                   C2kText("==> Band Class(%u) or UARFCN(%u) is not supported", config.bandClass,
                           config.channel),
                   std::string(
                       "QUORCalibrationLibrary::CMMC2kListModeNsftClass::ConstructTesterTestPlan"));
        }
        // The losses are the ports': the RF port handling compensates them per plan.
        plan.bandClass[k] = static_cast<uint8_t>(config.bandClass);
        plan.channel[k] = config.channel;
        plan.ferLevelDbm[k] = main ? config.ferLevelDbm : config.drxFerLevelDbm;
        const uint32_t frames = C2kListCappedFrames(main ? config.ferFrames : config.drxFerFrames);
        const uint32_t floor = main ? MmC2kListMainFloor(tx) : kMmC2kListDiversityFloor;
        plan.stepFrames[k] = static_cast<uint16_t>(MmC2kListStepFrames(k == 0, frames, floor));
    }
    plan.stepCount = static_cast<uint8_t>(cases.size());
    if (m_common.rssiTest) {
        plan.rssiLevelCount = main ? m_common.rssiCount : m_common.drxRssiCount;
        std::memcpy(plan.rssiLevelDbm, main ? m_common.rssiDbm : m_common.drxRssiDbm,
                    sizeof plan.rssiLevelDbm);
    }
    if (main && m_common.txPowerTest) {
        plan.txLevelCount = m_common.txPowerCount;
        std::memcpy(plan.txLevelDbm, m_common.txPowerDbm, sizeof plan.txLevelDbm);
    }
    // Main plans come before the diversity plans, so adding a result for main plans only still
    // keeps result i in line with plan i. The preset stepCount is what FetchTestResult later
    // compares the instrument's answer with.
    if (main) {
        auto result = std::make_unique<C2kListTesterResult>();
        std::memset(result.get(), 0, sizeof *result);
        result->stepCount = plan.stepCount;
        result->txLevelCount = plan.txLevelCount;
        m_testerResults.push_back(std::move(result));
    }
    m_testerPlans.push_back(std::move(entry));
}

void CMMC2kListModeNsftClass::ConstructTesterTestPlan() {
    Log(m_handleId, "CMMC2kListModeNsftClass::ConstructTesterTestPlan()");
    for (const DutPlan& plan : m_dutPlans) {
        AppendTesterPlan(plan.path, plan.cases);
    }
}

void CMMC2kListModeNsftClass::InitiateTesterTestPlan(uint32_t planIndex) {
    Log(m_handleId, "CMMC2kListModeNsftClass::InitiateTesterTestPlan()");
    if (planIndex >= m_testerPlans.size()) {
        return;
    }
    const TesterPlan& entry = m_testerPlans[planIndex];
    try {
        // Step 0 speaks for the whole plan, because PlanCaseLists never mixes band classes in one.
        // The Tx port is switched for diversity plans too, as the phone transmits during them as
        // well; only the receive port depends on the path.
        const uint32_t band = entry.plan->bandClass[0];
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(entry.path == kMainPath ? kC2kMainPathType : kC2kDiversityPathType,
                              band);
        Calls().VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(
            static_cast<int>(m_handleId), entry.plan.get(),
            static_cast<unsigned int>(sizeof *entry.plan));
    } catch (...) {
        FailAs(
            kPlanConfigFailed, "",
            std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::InitiateTesterTestPlan"));
    }
}

// Wraps one plan in test mode: enter, switch to the diversity antenna if the plan needs it, run,
// exit, switch back. A main plan leaves the antenna mode untouched, so it relies on the previous
// diversity plan having restored it. An index past the last plan is ignored.
void CMMC2kListModeNsftClass::InitiateDutTestPlan(uint32_t planIndex) {
    Log(m_handleId, "CMMC2kListModeNsftClass::InitiateDutTestPlan()");
    if (planIndex >= m_dutPlans.size()) {
        return;
    }
    const int id = static_cast<int>(m_handleId);
    const std::string name =
        std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::InitiateDutTestPlan");
    const MmC2kNsftControlRequest control{0};
    const auto exitTestMode = [&] {
        MmC2kNsftStatusConfirm confirm{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_NsftExitTestMode_r(
            id, kC2kNsftTimeoutMs, &control, &confirm);
        if (result != 0 || confirm.status != 0) {
            FailAs(kCommandFailed,
                   CommandFailureDetail("QUOR_MMC2K_NsftExitTestMode_r", result, confirm.status),
                   name);
        }
    };
    const bool diversity = m_dutPlans[planIndex].path == kDiversityPath;
    // Tells the handler below whether the phone must still be switched back. It is set only after
    // the switch to diversity succeeded and cleared only after the switch back did, so a failed
    // return to the main antenna is tried once more.
    bool onDiversityAntenna = false;
    const auto mainAntenna = [&] {
        const QUOR_RESULT result =
            ReturnedCalls().QUOR_MMC2K_SetRxAntennaMode_r(id, kC2kNsftTimeoutMs, kMainAntenna);
        if (result != 0) {
            FailAs(kCommandFailed, ErrorDetailCommand("QUOR_MMC2K_SetRxAntennaMode_r", result),
                   name);
        }
        onDiversityAntenna = false;
    };
    try {
        MmC2kNsftStatusConfirm confirm{};
        const QUOR_RESULT entered = ReturnedCalls().QUOR_MMC2K_NsftEnterTestMode_r(
            id, kC2kNsftTimeoutMs, &control, &confirm);
        if (entered != 0 || confirm.status != 0) {
            FailAs(kCommandFailed,
                   CommandFailureDetail("QUOR_MMC2K_NsftEnterTestMode_r", entered, confirm.status),
                   name);
        }
        if (diversity) {
            const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_SetRxAntennaMode_r(
                id, kC2kNsftTimeoutMs, kDiversityAntenna);
            if (result != 0) {
                FailAs(kCommandFailed, ErrorDetailCommand("QUOR_MMC2K_SetRxAntennaMode_r", result),
                       name);
            }
            onDiversityAntenna = true;
        }
        RunDutPlan(planIndex);
        // If this exit fails, the handler below sends the command again before it passes the
        // failure on.
        exitTestMode();
        if (diversity) {
            mainAntenna();
        }
    } catch (...) {
        // The phone goes back to its main receiver and leaves test mode on every way out; the
        // first failure stands.
        if (onDiversityAntenna && ReturnedCalls().QUOR_MMC2K_SetRxAntennaMode_r(
                                      id, kC2kNsftTimeoutMs, kMainAntenna) != 0) {
            LogError(m_handleId, "%s() QUOR_MMC2K_SetRxAntennaMode_r failed", name.c_str());
        }
        // The cleanup commands only log a failure, because a throw from here would replace the
        // exception being handled.
        MmC2kNsftStatusConfirm confirm{};
        if (ReturnedCalls().QUOR_MMC2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs, &control,
                                                          &confirm) != 0) {
            LogError(m_handleId, "%s() QUOR_MMC2K_NsftExitTestMode_r failed", name.c_str());
        }
        // The rethrow sorts the exception by type: the library's own status types leave unchanged,
        // anything else leaves as code 3000 under this method's name.
        try {
            throw;
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
            throw;
        } catch (...) {
            FailAs(kToolException, name, name);
        }
    }
}

// Expects a valid index and a phone already in test mode on the plan's antenna, both arranged by
// InitiateDutTestPlan, whose name its failures also carry.
void CMMC2kListModeNsftClass::RunDutPlan(uint32_t planIndex) {
    const DutPlan& entry = m_dutPlans[planIndex];
    const std::string name =
        std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::InitiateDutTestPlan");
    Log(m_handleId, "QUOR_MMC2K_NsftListMode_r(): iIteratorIndex=%u", planIndex);
    // Without this, a command that returns before filling the report would leave an earlier plan's
    // status and counts to be read as its own.
    std::memset(m_report.get(), 0, sizeof *m_report);
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_NsftListMode_r(
        static_cast<int>(m_handleId), entry.durationMs + kPlanWaitMarginMs, entry.plan.get(),
        m_report.get());
    if (result != 0 || m_report->status != 0) {
        FailAs(kListModeFailed,
               CommandFailureDetail("QUOR_MMC2K_NsftListMode_r", result, m_report->status), name);
    }
    // A count that is not the plan's names other steps than those it ran.
    if (m_report->stepCount != entry.plan->stepCount) {
        LogError(m_handleId, "%s() the phone reports %u steps of a %u-step plan", name.c_str(),
                 m_report->stepCount, entry.plan->stepCount);
        FailAs(kListModeFailed,
               CommandFailureDetail("QUOR_MMC2K_NsftListMode_r", result, m_report->status), name);
    }
    StoreReport(entry, *m_report);
}

// Files step k of a report under record firstResult + k and drops steps that would fall past the
// end of the array. Main and diversity plans write separate FER fields, so a diversity plan can
// share its main twin's records without overwriting them.
void CMMC2kListModeNsftClass::StoreReport(const DutPlan& plan, const MmC2kListReport& report) {
    const bool main = plan.path == kMainPath;
    const bool twoPort = ItemFlag(START_FLAG_C2K_RXD_TWO_PORT);
    const uint32_t levels = main ? m_common.rssiCount : m_common.drxRssiCount;
    const double* values = main ? m_common.rssiDbm : m_common.drxRssiDbm;
    const double* deltas = main ? m_common.rssiDeltaDb : m_common.drxRssiDeltaDb;
    for (uint32_t k = 0; k < plan.cases.size() && plan.firstResult + k < kC2kNsftCaseCount; ++k) {
        C2kNsftTestResult& result = m_listResults[plan.firstResult + k];
        const uint32_t bad = report.badFrames[k];
        const uint32_t total = report.totalFrames[k];
        Log(m_handleId, "Bad frames=%u, Total frames=%u", bad, total);
        if (main) {
            result.badFrames = bad;
            result.totalFrames = total;
            // Mends a step whose phone counted no frames passing its FER row at 0 %.
            result.ferPct = C2kFerPercent(bad, total);
        } else {
            result.drxBadFrames = bad;
            result.drxTotalFrames = total;
            result.drxFerPct = C2kFerPercent(bad, total);
        }
        for (uint32_t j = 0; m_common.rssiTest && j < levels && j < kMmC2kListMaxRssiLevels; ++j) {
            Log(m_handleId, "RSSI level %u=%f, RSSI main=%f, RSSI rxd=%f, Limit Delta=%.2f", j + 1,
                values[j], report.mainDbm[k][j], report.diversityDbm[k][j], deltas[j]);
            // Without the two-port flag both conditions hold and one main report supplies both
            // receivers. With it, a main plan writes only mainRssiDbm and a diversity plan only
            // drxRssiDbm, so the reading of the other receiver never reaches the record.
            if (!twoPort || main) {
                result.mainRssiDbm[j] = report.mainDbm[k][j];
            }
            if (!twoPort || !main) {
                result.drxRssiDbm[j] = report.diversityDbm[k][j];
            }
        }
    }
}

void CMMC2kListModeNsftClass::FetchTestResult(uint32_t planIndex) {
    Log(m_handleId, "CMMC2kListModeNsftClass::FetchTestResult()");
    // With two main and two diversity plans there are two results: indexes 0 and 1 are fetched, 2
    // and 3 return here.
    if (planIndex >= m_testerResults.size()) {
        return;  // a diversity plan: the instrument measured no uplink
    }
    C2kListTesterResult& result = *m_testerResults[planIndex];
    // Kept before the fetch, because the call is handed the same record to fill, stepCount
    // included.
    const uint32_t planned = result.stepCount;
    try {
        Calls().VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(static_cast<int>(m_handleId),
                                                                &result, sizeof result);
        // Results of other steps than the plan's would be judged as the plan's.
        if (result.stepCount != planned) {
            LogError(m_handleId, "%s() the instrument reports %u steps of a %u-step plan",
                     "QUORCalibrationLibrary::CMMC2kListModeNsftClass::FetchTestResult",
                     result.stepCount, planned);
            // The handler below catches this, so a wrong step count is reported with the same code
            // as a failed fetch.
            throw kFetchFailed;
        }
    } catch (...) {
        FailAs(kFetchFailed,
               std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::FetchTestResult"),
               std::string("QUORCalibrationLibrary::CMMC2kListModeNsftClass::FetchTestResult"));
    }
    LogC2kListTesterResult(m_handleId, result, m_common);
}

// Nothing is left to do here, since StoreReport has already filed the phone's values by the time a
// plan's command is done.
void CMMC2kListModeNsftClass::TranslateDutListModeResult() {
    Log(m_handleId, "CMMC2kListModeNsftClass::TranslateDutListModeResult()");
}

void CMMC2kListModeNsftClass::TranslateTesterListModeResult() {
    Log(m_handleId, "CMMC2kListModeNsftClass::TranslateTesterListModeResult()");
    // n runs on across the plans just as firstResult did, so a step's uplink values join the
    // phone's counts in one record: after a plan of 3 steps, step 0 of the next goes to record 3.
    // This relies on FetchTestResult refusing a step count that differs from the plan's.
    uint32_t n = 0;
    for (const auto& entry : m_testerResults) {
        const C2kListTesterResult& result = *entry;
        for (uint32_t k = 0; k < result.stepCount && n < kC2kNsftCaseCount; ++k, ++n) {
            CopyC2kListTesterStep(result, k, m_common, m_listResults[n]);
        }
    }
    // Until this is set the count is 0 and CheckTestResult would copy nothing to the cases.
    m_listResultCount = n;
}

// The call for plan 0 judges the cases of all plans at once, so it must come after every plan has
// been run and translated. Any other index answers true without looking at a result.
bool CMMC2kListModeNsftClass::CheckTestResult(uint32_t planIndex) {
    Log(m_handleId, "CMMC2kListModeNsftClass::CheckTestResult()");
    if (planIndex != 0) {
        return true;
    }
    CopyListModeResults(m_listResults, m_listResultCount);
    try {
        // The qualified name matters: a virtual call would pick this class's own StartCheck, which
        // starts the list mode check instead of comparing the results.
        CMMC2kNsftClass::StartCheck();
    } catch (const CQuorErrorStatus& status) {
        // Only a failed comparison fails the plan; any other error ends the test as it is.
        if (status.GetCode() != kCheckFailed) {
            throw;
        }
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
