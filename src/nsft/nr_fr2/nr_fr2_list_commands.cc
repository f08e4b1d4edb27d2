// Stage 5 of the NR FR2 list mode: each action on the phone, the instrument or the SP6T
// switch. An executor reports a failure by its result, the status and a level-5 line; it
// never throws.

#include <string>
#include <vector>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/nr_fr2/nr_fr2_list_framework.h"
#include "nsft/nr_fr2/nr_fr2_list_json.h"
#include "nsft/nr_fr2/nr_fr2_list_request.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_rules.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_nr_fr2_records.h"
#include "portable/platform_time.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kLevel0 = 0;
constexpr int32_t kDetail = 1;
constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr unsigned int kDutTimeoutMs = 3000;
constexpr uint32_t kSwitchSettleMs = 100;
constexpr char kNone[] = "\"NONE\"";
constexpr char kDutAction[] = "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteDutAction";
constexpr char kInstAction[] = "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteInstAction";
constexpr char kSwitchAction[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteSwitchAction";
constexpr char kListStart[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::GenerateDutListModeStartCommand";
constexpr char kInstInit[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::GenerateInstListInitCommand";
constexpr char kInstFetch[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::GenerateInstListFetchCommand";
constexpr char kOtaLoss[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::GenerateInstConfigOTALossCommand";
constexpr char kSp6tSwitch[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::ExecuteSp6tPortSwitch";
constexpr char kSp6tIsOn[] =
    "QUORCalibrationLibrary::NrFr2CommandGenerator::IsEqualToCurrentSp6tPort";
constexpr char kPlanError[] = "Plan arrangement error";

// A switch command the instrument refused: ends the attempts at once.
struct SwitchRefused {};

int Id(uint32_t handleId) {
    return static_cast<int>(handleId);
}

}  // namespace

int NrFr2CommandGenerator::InvalidType(TestSettings& settings, const char* enumName,
                                       const char* tag) {
    settings.nsftErrorStatus->SetError(3000, ErrorDetailInvalidEnum(enumName).c_str());
    m_logger->Log(kError, "[%s] %s", tag, settings.nsftErrorStatus->GetStatusText());
    return 1;
}

const ListModeCommand* NrFr2CommandGenerator::CommandOf(const ListModeCommands& commands,
                                                        const TestAction& action,
                                                        TestSettings& settings,
                                                        const char* tag) const {
    if (action.listModeStepInfoIndex >= commands.size()) {
        settings.nsftErrorStatus->SetError(
            3000, ErrorDetailIndexOutOfRange("listModeStepInfoIndex").c_str());
        m_logger->Log(kError, "[%s] %s", tag, settings.nsftErrorStatus->GetStatusText());
        return nullptr;
    }
    return &commands[action.listModeStepInfoIndex];
}

Fr2InstListInputs NrFr2CommandGenerator::InstInputs(const CommonTestInfo& info) const {
    Fr2InstListInputs inputs;
    inputs.handleId = m_handleId;
    inputs.timing = &info.timingInfo;
    inputs.downlinkSyncPowerDbm = info.downlinkSyncPower;
    inputs.txSyncCases = &m_run->settings.list.txSyncCases;
    inputs.rxSyncCases = &m_run->settings.list.rxSyncCases;
    if (m_aifOnly != 0) {
        inputs.uplinkIfKhz = &m_uplinkIfKhz;
        inputs.downlinkIfKhz = &m_downlinkIfKhz;
    }
    return inputs;
}

int NrFr2CommandGenerator::ExecutePostAction(CommonTestInfo& /*info*/, TestSettings& /*settings*/,
                                             TxTestcases& /*tx*/, RxTestcases& /*rx*/) {
    m_run->reports.Order();
    return 0;
}

int NrFr2CommandGenerator::ExecuteDutAction(CommonTestInfo& info, TestSettings& settings,
                                            TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                            ListModeCommands& commands, const TestAction& action) {
    switch (action.actionType) {
        case DUT_ACTION_TYPE_LIST_MODE_CMD:
            return GenerateDutListModeStartCommand(info, settings, commands, action);
        case DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG:
            return SetAifOnlyEnvironment(settings, action);
        case DUT_ACTION_TYPE_SET_TIMING:
            return GenerateDutSetTimingCommand(info, settings);
        case DUT_ACTION_TYPE_STOP:
        case DUT_ACTION_TYPE_PUSCH_TX_START:
        case DUT_ACTION_TYPE_MIX_RX_START:
        case DUT_ACTION_TYPE_RX_FETCH:
        case DUT_ACTION_TYPE_RESET_COUNTER:
        case DUT_ACTION_TYPE_AWV_TRAINING:
        case DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX:
            m_logger->Log(kError, "%s(): DUT Action Type:\"%s\" not support.", kDutAction,
                          NameOf(Vocabulary::kDutAction, action.actionType));
            return InvalidType(settings, "E_DUT_ACTION", "ExecuteDutAction");
        default:
            return InvalidType(settings, "E_DUT_ACTION", "ExecuteDutAction");
    }
}

int NrFr2CommandGenerator::GenerateDutListModeStartCommand(const CommonTestInfo& /*info*/,
                                                           TestSettings& settings,
                                                           const ListModeCommands& commands,
                                                           const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const ListModeCommand* command = CommandOf(commands, action, settings, "ExecuteDutAction");
    if (command == nullptr) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Dut Command");
    Fr2ListRequestInputs inputs;
    inputs.handleId = m_handleId;
    inputs.txSyncCases = &m_run->settings.list.txSyncCases;
    inputs.rxSyncCases = &m_run->settings.list.rxSyncCases;
    inputs.awvs = &m_run->settings.awvs;
    inputs.rxMeasurementCount = m_run->rxMeasurementCount;
    Fr2ListRequest request;
    std::vector<std::string> errors;
    if (BuildFr2ListRequest(*command, action, inputs, status, request, &errors) != 0) {
        for (const std::string& line : errors) {
            m_logger->Log(kError, "%s", line.c_str());
        }
        m_logger->Log(kError, "Generate Dut Command -- Failed");
        status.SetError(3000, kPlanError);
        return 1;
    }
    if (m_commandLog != nullptr) {
        LogCommand("QUOR_NRf_FR2_SFFT_List_mode_r", Fr2ListHeaderJson(request.header),
                   Fr2ListEntriesJson(request.entries));
    }
    m_logger->Log(kInfo, "Execute Dut Command -- FunctionCall:(QUOR_NRf_FR2_SFFT_List_mode_r)");
    std::vector<Fr2SfftListConfirm> confirms(request.reporting.size(), Fr2SfftListConfirm{});
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_SFFT_List_mode_r(
        Id(m_handleId), kDutTimeoutMs, &request.header, request.entries.data(),
        static_cast<unsigned int>(request.reporting.size()), confirms.data());
    if (r != 0) {
        m_logger->Log(
            kError,
            "Execute Dut Command -- Failed -- FunctionCall:(QUOR_NRf_FR2_SFFT_List_mode_r), "
            "QuorResult:(%d)",
            static_cast<int>(r));
        status.SetError(4006, nullptr);
        return 1;
    }
    m_logger->Log(kInfo,
                  "Execute Dut Command -- Done -- FunctionCall:(QUOR_NRf_FR2_SFFT_List_mode_r)");
    std::vector<std::string> lines;
    std::vector<std::string> figures;
    const int checked = CheckDutListModeStartConfirm(request.reporting, confirms, m_run->reports,
                                                     status, &lines, &figures, &m_run->settings);
    // The figures of the confirms filed come first: a failure ends the check after them.
    for (const std::string& line : figures) {
        m_logger->Log(kInfo, "%s", line.c_str());
    }
    for (const std::string& line : lines) {
        m_logger->Log(kError, "%s", line.c_str());
    }
    if (checked != 0) {
        m_logger->Log(kError, "%s(): Check confirm fail.", kListStart);
        return checked;
    }
    return 0;
}

int NrFr2CommandGenerator::GenerateDutSetTimingCommand(const CommonTestInfo& info,
                                                       TestSettings& settings) {
    const Fr2SfftListTiming timing = MakeFr2ListTiming(info.timingInfo);
    if (m_commandLog != nullptr) {
        LogCommand("NL1TST_FR2_Listmode_Timing", Fr2ListTimingJson(timing), kNone);
    }
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r(
        Id(m_handleId), kDutTimeoutMs, &timing);
    if (r != 0) {
        settings.nsftErrorStatus->SetError(
            4001, ErrorDetailCommand("QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r", r).c_str());
        m_logger->Log(kError, "[GenerateDutSetTimingCommand] %s",
                      settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::SetAifOnlyEnvironment(TestSettings& settings, const TestAction& action) {
    QUOR_MMRF_ENVIRONMENT_REQ request{};
    request.aifOnly = static_cast<uint8_t>(action.actionMode & 0xFF);
    const QUOR_RESULT r =
        ReturnedCalls().QUOR_MMRf_Set_Environment_r(Id(m_handleId), kDutTimeoutMs, &request);
    if (r != 0) {
        settings.nsftErrorStatus->SetError(
            4001, ErrorDetailCommand("QUOR_MMRf_Set_Environment_r", r).c_str());
        m_logger->Log(kError, "[ExecuteDutAction] %s", settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::ExecuteInstAction(CommonTestInfo& info, TestSettings& settings,
                                             TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                             ListModeCommands& commands, const TestAction& action) {
    if (Fr2AifOnly(*m_run)) {
        m_aifOnly = 1;
        // The phone's IFs follow its state: asked again before every instrument command.
        if (!QueryFr2ListIfs(m_handleId, *m_run, m_uplinkIfKhz, m_downlinkIfKhz,
                             *settings.nsftErrorStatus)) {
            m_logger->Log(kError, "[ExecuteInstAction] %s",
                          settings.nsftErrorStatus->GetStatusText());
            return 1;
        }
    }
    int r = 0;
    switch (action.actionType) {
        case INST_ACTION_TYPE_SET_PORT:
            return SetInstrumentPort(settings, action);
        case INST_ACTION_TYPE_LIST_MODE_PRESETTING:
            return PresetInstrument(settings);
        case INST_ACTION_TYPE_CONFIG_LOSS:
            r = GenerateInstConfigOTALossCommand(info, settings, commands, action);
            if (r != 0) {
                m_logger->Log(kError, "%s(): Set instrument OTA loss fail(%d).", kInstAction, r);
            }
            return r;
        case INST_ACTION_TYPE_LIST_MODE_START:
            r = GenerateInstListInitCommand(info, settings, commands, action);
            if (r != 0) {
                m_logger->Log(kError, "%s(): instrument List mode init fail(%d).", kInstAction, r);
            }
            return r;
        case INST_ACTION_TYPE_LIST_MODE_FETCH:
            r = GenerateInstListFetchCommand(info, settings, commands, action);
            if (r != 0) {
                m_logger->Log(kError, "%s(): instrument List mode fetch fail(%d).", kInstAction, r);
            }
            return r;
        default:
            return InvalidType(settings, "E_INST_ACTION", "ExecuteInstAction");
    }
}

int NrFr2CommandGenerator::SetInstrumentPort(TestSettings& settings, const TestAction& action) {
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_SetRfPortSetting", Fr2PortSettingJson(action.instPortNo), kNone);
    }
    const int r =
        ReturnedCalls().VANTIX_NRFR2_SetRfPortSetting(Id(m_handleId), action.instPortNo, 1, 1);
    if (r != 0) {
        settings.nsftErrorStatus->SetError(5005, nullptr);
        m_logger->Log(kError, "%s(): Set instrument port(%d) fail(%d)", kInstAction,
                      action.instPortNo, r);
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::PresetInstrument(TestSettings& settings) {
    const Fr2NsftCommonConfig& common = m_run->settings.common;
    const NrFr2ListPreSetting preset{common.phaseTrackingEnabled, common.uePowerClass};
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_NSFT_ListMode_PreSetting", Fr2PreSettingJson(preset), kNone);
    }
    const int r = ReturnedCalls().VANTIX_NRFR2_NSFT_ListMode_PreSetting(Id(m_handleId), &preset);
    if (r != 0) {
        m_logger->Log(kError, "%s(): Set instrument Pre-setting fail(%d)", kInstAction, r);
        settings.nsftErrorStatus->SetError(5009, "VANTIX_NRFR2_NSFT_ListMode_PreSetting");
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::GenerateInstConfigOTALossCommand(const CommonTestInfo& info,
                                                            TestSettings& settings,
                                                            const ListModeCommands& commands,
                                                            const TestAction& action) {
    const ListModeCommand* command = CommandOf(commands, action, settings, "ExecuteInstAction");
    if (command == nullptr) {
        return 1;
    }
    std::vector<NrFr2OtaPortSetting> losses;
    std::vector<std::string> errors;
    const int built = BuildFr2OtaLosses(*command, action, InstInputs(info),
                                        *settings.nsftErrorStatus, losses, &errors);
    for (const std::string& line : errors) {
        m_logger->Log(kError, "%s(): %s", kOtaLoss, line.c_str());
    }
    if (built != 0) {
        return 1;
    }
    if (losses.empty()) {
        return 0;
    }
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss", Fr2OtaLossJson(losses),
                   kNone);
    }
    const int r = ReturnedCalls().VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss(
        Id(m_handleId), static_cast<unsigned int>(losses.size()), losses.data());
    if (r != 0) {
        m_logger->Log(kError, "%s(): Set OTA Loss Fail.", kOtaLoss);
        settings.nsftErrorStatus->SetError(5012, nullptr);
        return 1;
    }
    return 0;
}

bool NrFr2CommandGenerator::BuildInstList(const CommonTestInfo& info, TestSettings& settings,
                                          const ListModeCommands& commands,
                                          const TestAction& action, const char* failureLine,
                                          Fr2InstList& list) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const ListModeCommand* command = CommandOf(commands, action, settings, "ExecuteInstAction");
    if (command == nullptr) {
        return false;
    }
    std::vector<std::string> errors;
    if (list.Build(*command, action, InstInputs(info), status, &errors) != 0) {
        for (const std::string& line : errors) {
            m_logger->Log(kError, "%s", line.c_str());
        }
        status.SetError(3000, kPlanError);
        m_logger->Log(kError, failureLine, status.GetStatusText());
        return false;
    }
    return true;
}

int NrFr2CommandGenerator::GenerateInstListInitCommand(const CommonTestInfo& info,
                                                       TestSettings& settings,
                                                       const ListModeCommands& commands,
                                                       const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    Fr2InstList list;
    if (!BuildInstList(info, settings, commands, action, "[GenerateInstListInitCommand] %s",
                       list)) {
        return 1;
    }
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_NSFT_ListMode_Init", Fr2InstListJson(list), kNone);
    }
    const NrFr2InstList sent = list.List();
    const int r = ReturnedCalls().VANTIX_NRFR2_NSFT_ListMode_Init(Id(m_handleId), &sent);
    if (r != 0) {
        m_logger->Log(kError, "%s(): Inst List Mode command fail(%d)", kInstInit, r);
        status.SetError(5003, "VANTIX_NRFR2_NSFT_ListMode_Init");
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::GenerateInstListFetchCommand(const CommonTestInfo& info,
                                                        TestSettings& settings,
                                                        const ListModeCommands& commands,
                                                        const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    Fr2InstList list;
    if (!BuildInstList(info, settings, commands, action, "[GenerateInstListFetchCommand] %s",
                       list)) {
        return 1;
    }
    const std::vector<ListModeStepInfo>& measured = list.TxMeasurements();
    if (measured.empty()) {
        return 0;
    }
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_NSFT_ListMode_Fetch", Fr2InstListJson(list), kNone);
    }
    std::vector<NrFr2ListTxResult> results(measured.size(), NrFr2ListTxResult{});
    NrFr2ListResults out{static_cast<uint32_t>(results.size()), results.data()};
    const NrFr2InstList sent = list.List();
    const int r = ReturnedCalls().VANTIX_NRFR2_NSFT_ListMode_Fetch(Id(m_handleId), &sent, &out);
    // Only what the instrument says it wrote counts: fewer results than Tx steps is a failed
    // fetch, not reports of zeros for the steps it left out.
    if (r != 0 || out.count < measured.size()) {
        m_logger->Log(kError, "%s(): VANTIX_NRFR2_NSFT_ListMode_Fetch fail", kInstFetch);
        status.SetError(5004, "VANTIX_NRFR2_NSFT_ListMode_Fetch");
        return 1;
    }
    if (FileFr2TxResults(measured, results, m_run->reports, status) != 0) {
        m_logger->Log(kError, "%s(): Can't find tx report in testcase.", kInstFetch);
        return 1;
    }
    return 0;
}

int NrFr2CommandGenerator::ExecuteSwitchAction(CommonTestInfo& /*info*/, TestSettings& settings,
                                               TxTestcases& /*tx*/, RxTestcases& /*rx*/,
                                               ListModeCommands& /*commands*/,
                                               const TestAction& action) {
    if (action.actionType != SWITCH_ACTION_TYPE_SWITCH_PORT) {
        return InvalidType(settings, "E_SWITCH_ACTION", "ExecuteSwitchAction");
    }
    const int r = ExecuteSp6tPortSwitch(settings, action);
    if (r != 0) {
        m_logger->Log(kError, "%s(): Switch Port fail(%d).", kSwitchAction, r);
    }
    return r;
}

bool NrFr2CommandGenerator::IsEqualToCurrentSp6tPort(uint16_t port) {
    unsigned int state = 0;
    if (ReturnedCalls().VANTIX_NRFR2_GetSwitchPortStatus(Id(m_handleId), port, &state) != 0) {
        // The list mode takes an unanswered query as a port not yet on: the set commands
        // that follow decide.
        m_logger->Log(kError, "%s() VANTIX_NRFR2_GetSwitchPortStatus SP6T control Failed!",
                      kSp6tIsOn);
        return false;
    }
    m_logger->Log(kLevel0, "%s() :wantedSp6tPort(%d) is %s", kSp6tIsOn, port,
                  state == 1 ? "On" : "Off");
    return state == 1;
}

int NrFr2CommandGenerator::ExecuteSp6tPortSwitch(TestSettings& settings, const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const uint16_t port = action.switchPortNo;
    if (m_commandLog != nullptr) {
        LogCommand("VANTIX_NRFR2_SetSwitchSetting", Fr2SwitchJson(port), kNone);
    }
    int count = 0;
    nr_fr2_v8::Sp6tSwitchOutcome outcome;
    try {
        outcome = nr_fr2_v8::SwitchSp6t(
            port, [this](uint16_t p) { return IsEqualToCurrentSp6tPort(p); },
            [this, &count](uint16_t p) {
                ++count;
                m_logger->Log(kDetail,
                              "VANTIX_NRFR2_SetSwitchSetting() switchPortNo(%d), "
                              "SwitchPortCount(%d)",
                              p, count);
                if (ReturnedCalls().VANTIX_NRFR2_SetSwitchSetting(Id(m_handleId), p) != 0) {
                    throw SwitchRefused{};
                }
                if (count >= 3) {
                    m_logger->Log(kError, "switch count >= 3. STOP!");
                }
            },
            [] { PauseMilliseconds(kSwitchSettleMs); });
    } catch (const SwitchRefused&) {
        status.SetError(5005, "Command failed: VANTIX_NRFR2_SetSwitchSetting");
        m_logger->Log(kError, "[ExecuteSp6tPortSwitch] %s", status.GetStatusText());
        m_logger->Log(kError, "%s() VANTIX_NRFR2_SetSwitchSetting SP6T control Failed!",
                      kSp6tSwitch);
        return 1;
    }
    if (!outcome.selected) {
        status.SetError(5005, nullptr);
        m_logger->Log(kError, "[ExecuteSp6tPortSwitch] %s", status.GetStatusText());
        m_logger->Log(kError, "Try to switch SP6T 3 times, but still set port failed. STOP! ");
        return 1;
    }
    if (outcome.successLine) {
        m_logger->Log(kDetail, "SP6T port control succeeded, switchPortNo(%d)", port);
    }
    const uint32_t settleMs = m_run->settings.common.sleepTimeAfterSwitchPortMs;
    if (settleMs >= 1) {
        m_logger->Log(kLevel0, "%s() Sleep(%d) after SP6T port control succeeded. START! ",
                      kSp6tSwitch, static_cast<int>(settleMs));
        PauseMilliseconds(settleMs);
        m_logger->Log(kLevel0, "%s() Sleep(%d) after SP6T port control succeeded. END! ",
                      kSp6tSwitch, static_cast<int>(settleMs));
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
