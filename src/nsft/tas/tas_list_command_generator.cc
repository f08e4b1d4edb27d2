#include "nsft/tas/tas_list_command_generator.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "items/base/lte/lte_utility_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/tas/tas_command_executor.h"
#include "nsft/tas/tas_list_confirm.h"
#include "nsft/tas/tas_list_results.h"
#include "nsft/tas/tas_step_generation.h"
#include "platform/checked_calls.h"
#include "platform/instrument_nr_sfft_list_records.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr int32_t kToolFlow = 3000;
constexpr int32_t kListModeFailed = 4006;
constexpr int32_t kPreSettingFailed = 5009;
constexpr int32_t kListConfigFailed = 5014;
constexpr int32_t kListStartFailed = 5003;
constexpr int32_t kFetchFailed = 5004;
constexpr uint16_t kRequestOpMode = 2;
constexpr float kRouteMaximumMarker = 999.0f;
constexpr char kPlanError[] = "Plan arrangement error";
constexpr int32_t kStopFailed = 5015;

bool IsTx(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}
bool IsRx(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
           action == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
}

void SortedUnique(std::vector<uint8_t>* v) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
}

int LtePreSetting(int handle, const TestSettings& settings, std::string* json) {
    const LteNsftListPreSetting record = LteListPreSettingOf(settings);
    *json = LteListPreSettingJson(record);
    return ReturnedCalls().VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r(handle, &record);
}
int NrPreSetting(int handle, const TestSettings&, std::string* json) {
    // Bandwidth 0 and the trigger by the phone's uplink: the list's own steps name the rest.
    const NrSfftListPreSetting record{};
    *json = "{\"ucBandWidth\":0,\"triggerMode\":0,\"_strcutSize\":2}";
    return ReturnedCalls().VANTIX_NR_NSFT_ListMode_PreSetting_r(handle, &record);
}
int LteConfig(int handle, const SfftListCmd* command) {
    return ReturnedCalls().VANTIX_LTE_SFFT_List_Config_r(handle, command);
}
int NrConfig(int handle, const SfftListCmd* command) {
    return ReturnedCalls().VANTIX_NRFR1_SFFT_List_Config_r(handle, command);
}
int LteStart(int handle) {
    return ReturnedCalls().VANTIX_LTE_SFFT_List_Start_r(handle, 0, 0);
}
int NrStart(int handle) {
    return ReturnedCalls().VANTIX_NRFR1_SFFT_List_Start_r(handle, 0, 0);
}
// The fetch into a result of the RAT's entries, handed back as the entries' bytes.
template <typename Entry, typename Result, typename Call>
int FetchEntries(Call call, std::vector<uint8_t>* bytes, uint32_t* count) {
    std::vector<Entry> entries(*count);
    Result result{*count, entries.data()};
    const int answer = call(&result);
    const auto* first = reinterpret_cast<const uint8_t*>(entries.data());
    bytes->assign(first, first + entries.size() * sizeof(Entry));
    *count = result.stepCount;
    return answer;
}
int LteFetch(int handle, const SfftListCmd* command, std::vector<uint8_t>* bytes, uint32_t* count) {
    return FetchEntries<LteSfftListTxResult, LteSfftListResult>(
        [&](LteSfftListResult* result) {
            return ReturnedCalls().VANTIX_LTE_SFFT_List_FetchListMode_r(handle, command, result);
        },
        bytes, count);
}
int NrFetch(int handle, const SfftListCmd* command, std::vector<uint8_t>* bytes, uint32_t* count) {
    return FetchEntries<NrSfftListTxResult, NrSfftListResult>(
        [&](NrSfftListResult* result) {
            return ReturnedCalls().VANTIX_NRFR1_SFFT_List_FetchResult_r(handle, command, result);
        },
        bytes, count);
}
int LteStop(int handle) {
    return ReturnedCalls().VANTIX_LTE_NSFT_ListMode_Stop_r(handle, 1);
}
int NrStop(int handle) {
    return ReturnedCalls().VANTIX_NR_NSFT_ListMode_Stop_r(handle, 1);
}
QUOR_RESULT LteDut(int handle, unsigned int timeoutMs, const SfftListHeader* header,
                   const uint8_t* request, unsigned int requestSize, unsigned short* reserved,
                   uint8_t* confirm, unsigned int confirmSize) {
    return ReturnedCalls().QUOR_ERf_SfftListModeStart_V8_r(
        handle, timeoutMs, header, request, requestSize, reserved, confirm, confirmSize);
}
QUOR_RESULT NrDut(int handle, unsigned int timeoutMs, const SfftListHeader* header,
                  const uint8_t* request, unsigned int requestSize, unsigned short* reserved,
                  uint8_t* confirm, unsigned int confirmSize) {
    return ReturnedCalls().QUOR_NRf_Sfft_List_Mode_Start_V8_r(
        handle, timeoutMs, header, request, requestSize, reserved, confirm, confirmSize);
}

uint8_t LteDuplexOfBand(uint32_t handleId, uint16_t band) {
    return CLteUtilityClass(handleId, nullptr).GetDuplexModeFromBand(band, false, {}) ? 1 : 0;
}
uint8_t NrDuplexOfBand(uint32_t, uint16_t band) {
    return CNrUtilityClass::IsTddBand(band) ? 0 : 1;
}

}  // namespace

// What one RAT's stage 5 calls and says; everything else is the same.
struct TasListCallRow {
    const TasListRatRow& (*rat)();
    uint32_t ratKind;
    const char* switchText;
    const char* missingTxCarkit;
    int32_t missingTxCarkitLevel;
    const char *preSetting, *config, *start, *fetch, *stop, *dut;
    int (*PreSet)(int, const TestSettings&, std::string*);
    int (*Config)(int, const SfftListCmd*);
    int (*Start)(int);
    int (*Fetch)(int, const SfftListCmd*, std::vector<uint8_t>*, uint32_t*);
    int (*Stop)(int);
    QUOR_RESULT(*Dut)
    (int, unsigned int, const SfftListHeader*, const uint8_t*, unsigned int, unsigned short*,
     uint8_t*, unsigned int);
    uint8_t (*DuplexOfBand)(uint32_t, uint16_t);
};

namespace {

const TasListCallRow kLteCalls{&LteTasListRow,
                               6,
                               "Unkonwn switch action, LTE should not have switch action",
                               "Tx Carkit is not found",
                               kError,
                               "VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r",
                               "VANTIX_LTE_SFFT_List_Config_r",
                               "VANTIX_LTE_SFFT_List_Start_r",
                               "VANTIX_LTE_SFFT_List_FetchListMode_r",
                               "VANTIX_LTE_NSFT_ListMode_Stop_r",
                               "QUOR_ERf_SfftListModeStart_V8_r",
                               &LtePreSetting,
                               &LteConfig,
                               &LteStart,
                               &LteFetch,
                               &LteStop,
                               &LteDut,
                               &LteDuplexOfBand};
const TasListCallRow kNrCalls{&NrTasListRow,
                              7,
                              "Unkonwn switch action, NR FR1 should not have switch action",
                              "No Tx Carkit",
                              kInfo,
                              "VANTIX_NR_NSFT_ListMode_PreSetting_r",
                              "VANTIX_NRFR1_SFFT_List_Config_r",
                              "VANTIX_NRFR1_SFFT_List_Start_r",
                              "VANTIX_NRFR1_SFFT_List_FetchResult_r",
                              "VANTIX_NR_NSFT_ListMode_Stop_r",
                              "QUOR_NRf_Sfft_List_Mode_Start_V8_r",
                              &NrPreSetting,
                              &NrConfig,
                              &NrStart,
                              &NrFetch,
                              &NrStop,
                              &NrDut,
                              &NrDuplexOfBand};

}  // namespace

LteNrFr1TasListModeCommandGenerator::LteNrFr1TasListModeCommandGenerator(
    const TasListCallRow& calls, uint32_t handleId, TestFrameworkLogger* logger,
    TasActionStrategy* strategy, TasStepReports* reports, const TasListRunSettings& run)
    : CommandGenerator(handleId, logger),
      m_calls(calls),
      m_strategy(strategy),
      m_reports(reports),
      m_run(run) {}

LteTasListModeCommandGenerator::LteTasListModeCommandGenerator(uint32_t handleId,
                                                               TestFrameworkLogger* logger,
                                                               TasActionStrategy* strategy,
                                                               TasStepReports* reports,
                                                               const TasListRunSettings& run)
    : LteNrFr1TasListModeCommandGenerator(kLteCalls, handleId, logger, strategy, reports, run) {}

NrTasListModeCommandGenerator::NrTasListModeCommandGenerator(uint32_t handleId,
                                                             TestFrameworkLogger* logger,
                                                             TasActionStrategy* strategy,
                                                             TasStepReports* reports,
                                                             const TasListRunSettings& run)
    : LteNrFr1TasListModeCommandGenerator(kNrCalls, handleId, logger, strategy, reports, run) {}

uint16_t LteNrFr1TasListModeCommandGenerator::PortBand(const ListModeStepInfo& step) const {
    return TasInstrumentPortBand(m_calls.ratKind,
                                 step.testcase != nullptr ? step.testcase->bandNo : 0);
}

int LteNrFr1TasListModeCommandGenerator::InstrumentOutcome(TestSettings& settings, int result,
                                                           const char* name, int32_t code) {
    return ListInstrumentOutcome(*m_logger, m_handleId, result, name, code, "Execute Inst Command",
                                 *settings.nsftErrorStatus);
}

bool LteNrFr1TasListModeCommandGenerator::EmptyCommand(TestSettings& settings,
                                                       const ListModeCommand& command,
                                                       const char* where) {
    if (!command.listModeStepInfoVec.empty()) {
        return false;
    }
    settings.nsftErrorStatus->SetError(kToolFlow, kPlanError);
    m_logger->Log(kError, "[%s] %s", where, settings.nsftErrorStatus->GetStatusText());
    return true;
}

TasInstCommandContext LteNrFr1TasListModeCommandGenerator::InstContext(
    TestSettings& settings) const {
    TasInstCommandContext context;
    context.dlSyncPowerDbm = m_run.dlSyncPowerDbm;
    const TasListRequestContext request = RequestContext(settings);
    context.targetDbm = request.targetDbm;
    context.pathBand = request.pathBand;
    const uint32_t handleId = m_handleId;
    const auto duplexOf = m_calls.DuplexOfBand;
    context.duplexOfBand = [handleId, duplexOf](uint16_t band) { return duplexOf(handleId, band); };
    context.burstMode = m_run.burstMode;
    context.maxRbCount = [handleId](const ListModeStepInfo& step) -> uint16_t {
        const auto scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(
            step.testcase != nullptr ? step.testcase->scs : 15));
        return static_cast<uint16_t>(CNrUtilityClass::GetMaxRbCount(handleId, step.bandwidth, scs));
    };
    return context;
}

TasListRequestContext LteNrFr1TasListModeCommandGenerator::RequestContext(
    TestSettings& settings) const {
    TasListRequestContext context;
    context.settings = m_strategy->RequestSettings();
    context.rxMeasCount = m_run.rxMeasCount;
    TestFrameworkLogger* logger = m_logger;
    TasActionStrategy* strategy = m_strategy;
    context.targetDbm = [logger, strategy, &settings](const ListModeStepInfo& step,
                                                      const TxTestStepCfg& power) {
        if (power.targetPower != kRouteMaximumMarker) {
            return std::optional<double>(power.targetPower);
        }
        float maximum = kRouteMaximumMarker;
        const auto mhz =
            static_cast<uint32_t>(strategy->ConvertBandwidthToDisplayValue(step.bandwidth));
        lte_nr::GetTxRouteMaxPower(*logger, settings, mhz,
                                   static_cast<uint16_t>(step.fr1Param.route), &maximum);
        return maximum == kRouteMaximumMarker ? std::nullopt : std::optional<double>(maximum);
    };
    context.pathBand = [&settings](uint32_t route) -> uint16_t {
        for (const RouteTableEntry& entry : settings.txRouteTable) {
            if (std::find(entry.testPaths.begin(), entry.testPaths.end(), route) !=
                entry.testPaths.end()) {
                return entry.band;
            }
        }
        return 0;
    };
    return context;
}

double LteNrFr1TasListModeCommandGenerator::WithLossOffset(TestSettings& settings,
                                                           const ListModeStepInfo& step,
                                                           uint32_t kind, double value) const {
    CRfPortHandleClass* port = settings.rfPortHandle.get();
    if (port == nullptr) {
        return value;
    }
    const uint8_t carkit = kind == 0   ? step.fr1Param.txCarkit
                           : kind == 1 ? step.fr1Param.rxmCarkit
                                       : step.fr1Param.rxdCarkit;
    const auto index = static_cast<int8_t>(carkit);
    const double offset =
        kind == 0
            ? port->GetTxCableLossOffsetByCarkitIdx(PortBand(step), step.fr1Param.ulFrequency,
                                                    index, index)
            : port->GetRxCableLossOffsetByCarkitIdx(
                  PortBand(step), static_cast<uint32_t>(step.fr1Param.dlFrequency), index, index);
    return value + offset;
}

int LteNrFr1TasListModeCommandGenerator::ExecuteInstAction(CommonTestInfo&, TestSettings& settings,
                                                           TxTestcases&, RxTestcases&,
                                                           ListModeCommands& commands,
                                                           const TestAction& action) {
    const uint32_t index = action.listModeStepInfoIndex;
    static const ListModeCommand kNone;
    const ListModeCommand& command = index < commands.size() ? commands[index] : kNone;
    int r = 0;
    switch (action.actionType) {
        case INST_ACTION_TYPE_LIST_MODE_PRESETTING:
            m_logger->Log(kInfo, "[INST - Pre Setting - Command Index: %u]", index);
            r = PreSetting(settings);
            break;
        case INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS:
            m_logger->Log(kInfo, "[INST - Set Port & Loss - Command Index: %u]", index);
            r = SetPortAndLoss(settings, command);
            break;
        case INST_ACTION_TYPE_LIST_MODE_START:
            m_logger->Log(kInfo, "[INST - Start List Mode - Command Index: %u]", index);
            r = ConfigListMode(settings, command);
            break;
        case INST_ACTION_TYPE_LIST_MODE_FETCH:
            m_logger->Log(kInfo, "[INST - Fetch Tx Result - Command Index: %u]", index);
            r = FetchTxResults(settings, command);
            break;
        default:
            settings.nsftErrorStatus->SetError(kToolFlow,
                                               ErrorDetailInvalidEnum("E_INST_ACTION").c_str());
            m_logger->Log(kError, "[ExecuteInstAction] %s",
                          settings.nsftErrorStatus->GetStatusText());
            return 1;
    }
    if (r != 0) {
        m_logger->Log(kError, "[Command Index %d] Instrument action failed, action type:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType));
    }
    return r;
}

int LteNrFr1TasListModeCommandGenerator::ExecuteDutAction(CommonTestInfo&, TestSettings& settings,
                                                          TxTestcases&, RxTestcases&,
                                                          ListModeCommands& commands,
                                                          const TestAction& action) {
    if (action.actionType != DUT_ACTION_TYPE_LIST_MODE_CMD) {
        settings.nsftErrorStatus->SetError(kToolFlow,
                                           ErrorDetailInvalidEnum("E_DUT_ACTION").c_str());
        m_logger->Log(kError, "[ExecuteDutAction] %s", settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
    const uint32_t index = action.listModeStepInfoIndex;
    static const ListModeCommand kNone;
    m_logger->Log(kInfo, "[DUT  - Start List Mode - Command Index: %u]", index);
    const int r = StartDutList(settings, index < commands.size() ? commands[index] : kNone);
    if (r != 0) {
        m_logger->Log(kError, "[Command Index %d] Dut action failed, action type:(%d), fail:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType), r);
    }
    return r;
}

int LteNrFr1TasListModeCommandGenerator::ExecuteSwitchAction(CommonTestInfo&,
                                                             TestSettings& settings, TxTestcases&,
                                                             RxTestcases&, ListModeCommands&,
                                                             const TestAction&) {
    settings.nsftErrorStatus->SetError(kToolFlow, m_calls.switchText);
    m_logger->Log(kError, "[ExecuteSwitchAction] %s", settings.nsftErrorStatus->GetStatusText());
    return 1;
}

int LteNrFr1TasListModeCommandGenerator::ExecutePostAction(CommonTestInfo&, TestSettings& settings,
                                                           TxTestcases&, RxTestcases&) {
    m_reports->SortReports();
    return StopInstrumentListMode(settings);
}

int LteNrFr1TasListModeCommandGenerator::StopInstrumentListMode(TestSettings& settings) {
    const char* name = m_calls.stop;
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    const int result = m_calls.Stop(static_cast<int>(m_handleId));
    if (InstrumentOutcome(settings, result, name, kStopFailed) != 0) {
        return 1;
    }
    LogCommand(name, "{\"isSyncFree\":1}", "\"NONE\"");
    return 0;
}

int LteNrFr1TasListModeCommandGenerator::PreSetting(TestSettings& settings) {
    const char* name = m_calls.preSetting;
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    std::string json;
    const int result = m_calls.PreSet(static_cast<int>(m_handleId), settings, &json);
    if (InstrumentOutcome(settings, result, name, kPreSettingFailed) != 0) {
        return 1;
    }
    LogCommand(name, json, "\"NONE\"");
    return 0;
}

int LteNrFr1TasListModeCommandGenerator::SetPortAndLoss(TestSettings& settings,
                                                        const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(settings, command, "ExecuteInstActionSetPortAndLoss")) {
        return 1;
    }
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    std::vector<uint8_t> tx, rxm, rxd;
    for (const ListModeStepInfo& step : steps) {
        if (IsTx(step.actionType)) {
            tx.push_back(step.fr1Param.txCarkit);
        } else if (IsRx(step.actionType)) {
            if ((step.fr1Param.antennaMask & 1u) != 0) {
                rxm.push_back(step.fr1Param.rxmCarkit);
            }
            if ((step.fr1Param.antennaMask & 2u) != 0) {
                rxd.push_back(step.fr1Param.rxdCarkit);
            }
        }
    }
    SortedUnique(&tx);
    SortedUnique(&rxm);
    SortedUnique(&rxd);
    if (rxm.empty() && rxd.empty()) {
        // A step without Rx car kits names none (255): nothing to switch or load for it.
        if (steps[0].fr1Param.rxmCarkit != kTasNoCarkit) {
            rxm.push_back(steps[0].fr1Param.rxmCarkit);
        }
        if (steps[0].fr1Param.rxdCarkit != kTasNoCarkit) {
            rxd.push_back(steps[0].fr1Param.rxdCarkit);
        }
    }
    std::vector<uint8_t> rxAll = rxm;
    rxAll.insert(rxAll.end(), rxd.begin(), rxd.end());
    SortedUnique(&rxAll);
    if (tx.size() > kCarkitListCapacity || rxAll.size() > kCarkitListCapacity) {
        // The instrument's car-kit lists hold 16; more would be cut off unseen.
        status.SetError(kToolFlow, kPlanError);
        m_logger->Log(kError, "[ExecuteInstActionSetPortAndLoss] %s", status.GetStatusText());
        return 1;
    }
    m_logger->Log(kInfo, "Switch Port");
    const uint16_t band = PortBand(steps[0]);
    if (tx.empty()) {
        m_logger->Log(m_calls.missingTxCarkitLevel, "%s", m_calls.missingTxCarkit);
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    CRfPortHandleClass* port = settings.rfPortHandle.get();
    if (port == nullptr) {
        status.SetError(kToolFlow, ErrorDetailNullPointer("rfPortHandle").c_str());
        return 1;
    }
    try {
        port->SwitchTxPort(band, static_cast<int8_t>(tx[0]));
        if (m_run.rxBroadcast && !rxm.empty() && !rxd.empty()) {
            port->SwitchRxPortBroadcast(band, static_cast<int8_t>(rxm[0]),
                                        static_cast<int8_t>(rxd[0]));
        } else {
            if (!rxd.empty()) {
                port->SwitchRxPort(band, static_cast<int8_t>(rxd[0]), true);
            }
            if (!rxm.empty()) {
                port->SwitchRxPort(band, static_cast<int8_t>(rxm[0]), false);
            }
        }
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[ExecuteInstActionSetPortAndLoss] %s", status.GetStatusText());
        return 1;
    }
    m_logger->Log(kInfo, "Set Cable Loss");
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(ConfigMultiCarkitAvgCableLoss)");
    try {
        port->ConfigMultiCarkitAvgCableLoss(band, CarkitListOf(tx), CarkitListOf(rxAll), 0);
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(
            kError,
            "Execute Inst Command -- Failed -- FunctionCall:(ConfigMultiCarkitAvgCableLoss)");
        return 1;
    }
    return 0;
}

int LteNrFr1TasListModeCommandGenerator::ConfigListMode(TestSettings& settings,
                                                        const ListModeCommand& command) {
    if (EmptyCommand(settings, command, "ExecuteInstActionConfigListMode")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Inst Command");
    m_logger->Log(kInfo, "Action Count = %d, Inst Step Count = %d, ",
                  static_cast<int>(command.listModeStepInfoVec.size()),
                  static_cast<int>(CountTasInstSteps(command).total));
    m_inst = BuildTasInstCommand(m_calls.rat(), m_run.timing, InstContext(settings), command,
                                 m_run.timing.otfc);
    if (m_inst->error != 0) {
        m_logger->Log(kError, "%s", m_inst->errorText.c_str());
        m_logger->Log(kError, "Generate Inst Command Failed -- Failed");
        settings.nsftErrorStatus->SetError(kToolFlow, kPlanError);
        m_inst.reset();
        return 1;
    }
    const SfftListCmd& list = m_inst->Command();
    m_logger->Log(kInfo,
                  "[Inst Cmd] Bift: %d,  EnableOtfc: %d,  SwitchTxPort: %d,  SwitchRxmPort: %d,  "
                  "SwitchRxdPort: %d, triggerMode:%d, StepCount: %d",
                  list.isBift, list.isEnableOtfc, list.isSwitchTxPort, list.isSwitchRxmPort,
                  list.isSwitchRxdPort, list.triggerMode, static_cast<int>(list.stepCount));
    for (uint32_t k = 0; k < list.stepCount; ++k) {
        m_logger->Log(1, "     [Step Cmd] Index: %u,  StepType: %u,  StepWidthMs: %u", k,
                      list.stepCmd[k].stepType, unsigned{list.stepCmd[k].stepWidthMs});
        PrintInstRecords(k);
    }
    const char* config = m_calls.config;
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", config);
    int result = m_calls.Config(static_cast<int>(m_handleId), &list);
    if (InstrumentOutcome(settings, result, config, kListConfigFailed) != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Execute Inst Command -- Done -- FunctionCall:(%s)", config);
    const char* start = m_calls.start;
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", start);
    result = m_calls.Start(static_cast<int>(m_handleId));
    if (InstrumentOutcome(settings, result, start, kListStartFailed) != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Execute Inst Command -- Done -- FunctionCall:(%s)", start);
    return 0;
}

void LteNrFr1TasListModeCommandGenerator::PrintInstRecords(size_t step) const {
    // NR's records also print the carrier-leakage check (byte 8) and the subcarrier spacing.
    const bool lte = m_calls.rat().lte;
    if (const SfftListTxStepInfo* t = m_inst->TxOf(step)) {
        if (lte) {
            m_logger->Log(1,
                          "          [Tx Step] TxPowerCheck: %d,  EvmCheck: %d,  AclrCheck: %d,  "
                          "SemCheck: %d,  ObwCheck: %d,  FlatnessCheck: %d,  GainErrorCheck: %d,  "
                          "PhaseErrorCheck: %d",
                          t->checks[0], t->checks[1], t->checks[2], t->checks[3], t->checks[4],
                          t->checks[5], t->checks[6], t->checks[7]);
            m_logger->Log(1,
                          "          [Tx Step] Band: %u,  DuplexMode: %u,  UlFreq: %u,  DlFreq: "
                          "%u,  Bandwidth: %u,  DlSyncPower: %f,  OffsetWidthMs: %u",
                          unsigned{t->band}, unsigned{t->duplexMode}, t->ulFrequencyKhz,
                          t->dlFrequencyKhz, unsigned{t->bandwidth}, t->dlSyncPowerDbm,
                          unsigned{t->offsetWidthMs});
        } else {
            m_logger->Log(1,
                          "          [Tx Step] TxPowerCheck: %d,  EvmCheck: %d,  AclrCheck: %d,  "
                          "SemCheck: %d,  ObwCheck: %d,  FlatnessCheck: %d,  GainErrorCheck: %d,  "
                          "PhaseErrorCheck: %d,  CaLeakageCheck: %d",
                          t->checks[0], t->checks[1], t->checks[2], t->checks[3], t->checks[4],
                          t->checks[5], t->checks[6], t->checks[7], t->customizationBand);
            m_logger->Log(1,
                          "          [Tx Step] Band: %u,  DuplexMode: %u,  UlFreq: %u,  DlFreq: "
                          "%u,  Bandwidth: %u,  SCS: %u,  DlSyncPower: %f,  OffsetWidthMs: %u",
                          unsigned{t->band}, unsigned{t->duplexMode}, t->ulFrequencyKhz,
                          t->dlFrequencyKhz, unsigned{t->bandwidth}, unsigned{t->reserved25[0]},
                          t->dlSyncPowerDbm, unsigned{t->offsetWidthMs});
        }
        m_logger->Log(1,
                      "          [Tx Step] TxPower: %f,  MCS: %u,  RbOffset: %d,  RbLength: %u,  "
                      "TxCarkit: %d,  RxmCarkit: %d,  RxdCarkit: %d",
                      t->txPowerDbm, unsigned{t->mcsMode}, t->rbOffset, unsigned{t->rbLength},
                      t->txCarkit, t->rxmCarkit, t->rxdCarkit);
    } else if (const SfftListRxStepInfo* r = m_inst->RxOf(step)) {
        if (lte) {
            m_logger->Log(1,
                          "          [Rx Step] IsRxSnr: %d,  Band: %u,  DuplexMode: %u,  UlFreq: "
                          "%u,  DlFreq: %u,  Bandwidth: %u",
                          r->isRxSnr, unsigned{r->band}, unsigned{r->duplexMode}, r->ulFrequencyKhz,
                          r->dlFrequencyKhz, unsigned{r->bandwidth});
        } else {
            m_logger->Log(1,
                          "          [Rx Step] IsRxSnr: %d,  Band: %u,  DuplexMode: %u,  UlFreq: "
                          "%u,  DlFreq: %u,  Bandwidth: %u,  SCS: %u",
                          r->isRxSnr, unsigned{r->band}, unsigned{r->duplexMode}, r->ulFrequencyKhz,
                          r->dlFrequencyKhz, unsigned{r->bandwidth}, unsigned{r->scs});
        }
        m_logger->Log(1,
                      "          [Rx Step] RxPower: %f,  TxCarkit: %d,  RxmCarkit: %d,  RxdCarkit: "
                      "%d",
                      r->rxPowerDbm, r->txCarkit, r->rxmCarkit, r->rxdCarkit);
    }
}

int LteNrFr1TasListModeCommandGenerator::StartDutList(TestSettings& settings,
                                                      const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (EmptyCommand(settings, command, "ExecuteDutActionStartListMode")) {
        return 1;
    }
    m_logger->Log(kInfo, "Generate Dut Command");
    const TasListRequest request =
        BuildTasListRequest(m_calls.rat(), m_run.timing, RequestContext(settings), command);
    if (request.layout.requestBytes == 0) {
        if (!request.layout.errorText.empty()) {
            m_logger->Log(kError, "%s", request.layout.errorText.c_str());
        }
        m_logger->Log(kError, "Generate Dut Command -- Collect Buffer Size Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    if (request.layout.error != 0 || request.bytes.empty()) {
        m_logger->Log(kError, "Generate Dut Command -- Failed");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    for (const std::string& line : request.lines) {
        m_logger->Log(1, "%s", line.c_str());
    }
    SfftListHeader header{};
    header.opMode = kRequestOpMode;
    header.count = static_cast<uint16_t>(command.listModeStepInfoVec.size());
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    m_logger->Log(kInfo, "Execute Dut Command -- FunctionCall:(%s)", m_calls.dut);
    const QUOR_RESULT result =
        m_calls.Dut(static_cast<int>(m_handleId), request.layout.timeoutMs, &header,
                    request.bytes.data(), static_cast<unsigned int>(request.bytes.size()),
                    &reserved, confirm.data(), static_cast<unsigned int>(confirm.size()));
    if (result != 0) {
        m_logger->Log(kError, "Execute Dut Command -- Failed -- FunctionCall:(%s), QuorResult:(%d)",
                      m_calls.dut, static_cast<int>(result));
        status.SetError(kListModeFailed, "");
        return 1;
    }
    m_logger->Log(kInfo, "Execute Dut Command -- Done -- FunctionCall:(%s)", m_calls.dut);
    m_logger->Log(kInfo, "Save Dut Result");
    for (size_t i = 0; i < command.listModeStepInfoVec.size(); ++i) {
        SfftListUnit unit{};
        std::memcpy(&unit, confirm.data() + i * sizeof unit, sizeof unit);
        m_logger->Log(1,
                      "     [Cnf PDU Unit] Index: %u,  Result: %u,  ParamMemOffset: %u,  "
                      "PduMemOffset: %u",
                      unsigned{unit.type}, unsigned{unit.value}, unsigned{unit.paramOffset},
                      unsigned{unit.pduOffset});
    }
    const TasListConfirmCheck check =
        CheckTasListConfirm(m_calls.rat(), command, confirm.data(), confirm.size());
    for (const std::string& line : check.lines) {
        m_logger->Log(1, "%s", line.c_str());
    }
    const auto& steps = command.listModeStepInfoVec;
    // The RSSI of the units before a failure are the phone's as well: they are kept.
    for (const TasListRxRssi& rx : check.rx) {
        const ListModeStepInfo& step = steps[rx.entryIndex];
        TasRxStepReport report = TasRxReportOf(step);
        if (rx.hasMain) {
            report.rxmRssiDbm = WithLossOffset(settings, step, 1, rx.rxMain);
        }
        if (rx.hasDiversity) {
            report.rxdRssiDbm = WithLossOffset(settings, step, 2, rx.rxDiversity);
        }
        m_reports->PutRx(step.testcase, report);
    }
    if (check.error != 0) {
        if (!check.message.empty()) {
            m_logger->Log(kError, "%s", check.message.c_str());
        }
        status.SetError(static_cast<int32_t>(check.error), check.detail.c_str());
        m_logger->Log(kError, "Save Dut Result -- Failed");
        return 1;
    }
    return 0;
}

int LteNrFr1TasListModeCommandGenerator::FetchTxResults(TestSettings& settings,
                                                        const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (m_inst == nullptr) {
        m_logger->Log(kError,
                      "[GenerateInstResult] Fail to generate instrument result, mInstCommand is "
                      "NULL");
        status.SetError(kToolFlow, kPlanError);
        return 1;
    }
    auto count = static_cast<uint32_t>(TasListResultCount(command));
    std::vector<uint8_t> entries;
    const char* name = m_calls.fetch;
    m_logger->Log(kInfo, "Execute Inst Command -- FunctionCall:(%s)", name);
    const int answer =
        m_calls.Fetch(static_cast<int>(m_handleId), &m_inst->Command(), &entries, &count);
    if (InstrumentOutcome(settings, answer, name, kFetchFailed) != 0) {
        return 1;
    }
    m_logger->Log(kInfo, "Execute Inst Command -- Done -- FunctionCall:(%s)", name);
    const TasListTxResults read =
        ReadTasListTxResults(m_calls.rat(), command, entries.data(), count);
    if (read.error != 0) {
        status.SetError(static_cast<int32_t>(read.error),
                        ErrorDetailIndexOutOfRange("stepCount").c_str());
        m_logger->Log(kError, "Save Inst Result -- Failed");
        return 1;
    }
    const TasListRequestContext context = RequestContext(settings);
    for (const TasListTxResult& r : read.results) {
        const ListModeStepInfo& step = command.listModeStepInfoVec[r.entryIndex];
        TasTxStepReport report = r.report;
        report.txPowerDbm = WithLossOffset(settings, step, 0, report.txPowerDbm);
        const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
        if (testcase != nullptr && step.powerStepIndex < testcase->txTestStepCfg.size()) {
            report.targetDbm =
                context.targetDbm(step, testcase->txTestStepCfg[step.powerStepIndex])
                    .value_or(testcase->txTestStepCfg[step.powerStepIndex].targetPower);
        }
        m_reports->PutTx(step.testcase, report);
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
