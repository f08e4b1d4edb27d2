#include "nsft/nr_fr1/nr_fr1_command_generator.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/lte_nr/lte_nr_request_print.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_request_json.h"
#include "nsft/nr_fr1/nr_fr1_result_order.h"
#include "portable/platform_time.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kToolFlow = 3000;
constexpr int32_t kListModeFailed = 4006;
constexpr const char* kPlanError = "Plan arrangement error";
// The phone needs a moment after arming before the downlink may start.
constexpr uint32_t kArmPauseMs = 100;

int Refuse(TestFrameworkLogger& logger, CQuorErrorStatus& status, int32_t code,
           const std::string& detail, const char* tag) {
    status.SetError(code, detail.c_str());
    logger.Log(kFailLevel, "[%s] %s", tag, status.GetStatusText());
    return 1;
}

// A test case's results in the order they are checked: the reports travel with a pointer to
// their case, so the cases themselves never move.
// The order's passes name a TAS state the list-mode reports do not carry (it is never a key
// here); the sort sees each report with one.
template <class Report>
struct KeyedReport : Report {
    uint32_t rxState = 0;
};

template <class Case, class Report>
struct SortedCase {
    const Case* testcase;
    uint8_t duplexMode;
    std::vector<Report>* reports;
    std::vector<KeyedReport<Report>> txTestReportVec, rxTestReportVec;
};

template <class Report>
void Restore(std::vector<KeyedReport<Report>>& keyed, std::vector<Report>* reports) {
    reports->assign(keyed.begin(), keyed.end());
}

template <class Case, class Report>
std::vector<SortedCase<Case, Report>> SortedCasesOf(const std::vector<Case>& cases,
                                                    LteNrStepReports& reports, bool tx) {
    std::vector<SortedCase<Case, Report>> out;
    for (const Case& testcase : cases) {
        SortedCase<Case, Report> entry{&testcase, testcase.duplexMode, nullptr, {}, {}};
        if constexpr (std::is_same_v<Report, TxStepReport>) {
            entry.reports = &reports.Tx(&testcase);
        } else {
            entry.reports = &reports.Rx(&testcase);
        }
        for (const Report& report : *entry.reports) {
            KeyedReport<Report> keyed;
            static_cast<Report&>(keyed) = report;
            (tx ? entry.txTestReportVec : entry.rxTestReportVec).push_back(keyed);
        }
        out.push_back(std::move(entry));
    }
    return out;
}
}  // namespace

NrFr1CommandGenerator::NrFr1CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                             LteNrStepReports* reports, const NrFr1TestInfo* nr,
                                             NrFr1ResultWalk* walk)
    : LteNrFr1CommandGenerator(handleId, logger, reports),
      m_nr(nr),
      m_walk(walk),
      m_instrument(handleId, logger) {}

const NrFr1InstListInputs& NrFr1CommandGenerator::InputsOf(CommonTestInfo& info,
                                                           TestSettings& settings) {
    if (!m_inputsKnown) {
        m_inputs = NrFr1InstListInputsOf(m_handleId, *m_logger, info, settings, *m_nr);
        m_inputsKnown = true;
    }
    return m_inputs;
}

// ---- phone actions ----

int NrFr1CommandGenerator::ExecuteDutAction(CommonTestInfo& info, TestSettings& settings,
                                            TxTestcases&, RxTestcases&, ListModeCommands& commands,
                                            const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const uint32_t index = action.listModeStepInfoIndex;
    if (index >= commands.size()) {
        return Refuse(*m_logger, status, kToolFlow, ErrorDetailIndexOutOfRange("listModeCommands"),
                      "ExecuteDutAction");
    }
    const ListModeCommand& command = commands[index];
    int r = 0;
    if (action.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD) {
        m_logger->Log(kInfo, "[DUT  - Start List Mode - Command Index: %u]", index);
        PrintListModeCommandSummary(info, settings, commands, action);
        r = StartList(info, settings, command);
    } else if (action.actionType == DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD) {
        m_logger->Log(kInfo, "[DUT  - Get List Mode DUT Report- Command Index: %u]", index);
        r = QueryReport(info, settings, command);
    } else {
        return Refuse(*m_logger, status, kToolFlow, ErrorDetailInvalidEnum("E_DUT_ACTION"),
                      "ExecuteDutAction");
    }
    if (r != 0) {
        m_logger->Log(kFailLevel,
                      "[Command Index %d] Dut action failed, action type:(%d), fail:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType), r);
    }
    return r;
}

int NrFr1CommandGenerator::StartList(CommonTestInfo& info, TestSettings& settings,
                                     const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (command.listModeStepInfoVec.empty()) {
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteDutActionStartListMode");
    }
    m_logger->Log(kInfo, "Generate Dut Command");
    const NrFr1InstListInputs& inputs = InputsOf(info, settings);
    NrFr1DutRequest request;
    std::string failure;
    if (!BuildNrFr1ListRequest(inputs, command, &request, &failure)) {
        m_logger->Log(kFailLevel, "%s", failure.c_str());
        m_logger->Log(kFailLevel, "Generate Dut Command -- Failed");
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteDutActionStartListMode");
    }
    LogLteNrRequest(*m_logger, false, command, request.buffer.data(), request.buffer.size());
    if (info.enableTriggerByRx == 1) {
        return ArmPhone(command, request, status);
    }
    // Started by the phone's own Tx (or in BIFT): the phone plays the whole command and
    // answers its confirm at once.
    NrFr1ConfirmResult result;
    if (RunNrFr1TxList(m_handleId, *m_logger, inputs, command, request, &result, &status) != 0) {
        return ConfirmFailed(settings, command, result);
    }
    if (m_commandLog != nullptr) {
        LogCommand("QUOR_NRf_Sfft_List_Mode_Start_V8_r",
                   NrFr1TxHeaderJson(inputs.bift, request.count), NrFr1RequestJson(request));
    }
    return SaveDutReadings(settings, command, result) ? 0 : 1;
}

int NrFr1CommandGenerator::ArmPhone(const ListModeCommand& command, const NrFr1DutRequest& request,
                                    CQuorErrorStatus& status) {
    NrSfftRxTriggerHeader header{};
    if (command.listModeStepInfoVec.size() < 4) {
        m_logger->Log(kFailLevel, "Generate Dut Command -- Number of steps is less than expected");
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteDutActionStartListMode");
    }
    if (!NrFr1RxTriggerHeaderOf(m_inputs, command, &header)) {
        m_logger->Log(kFailLevel,
                      "Generate Dut Command -- Step type at index 2 is unexpected. Shoule be "
                      "RSSI or SEN");
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteDutActionStartListMode");
    }
    if (ArmNrFr1RxTriggerList(m_handleId, *m_logger, header, request, &status) != 0) {
        return 1;
    }
    if (m_commandLog != nullptr) {
        LogCommand("QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r", NrFr1RxTriggerHeaderJson(header),
                   NrFr1RequestJson(request));
    }
    PauseMilliseconds(kArmPauseMs);
    return 0;
}

int NrFr1CommandGenerator::ConfirmFailed(TestSettings& settings, const ListModeCommand& command,
                                         const NrFr1ConfirmResult& result) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (result.detailIsStep && result.failedIndex < command.listModeStepInfoVec.size()) {
        status.SetError(
            status.GetCode(),
            lte_nr::GetStepInfoText(settings, command.listModeStepInfoVec[result.failedIndex])
                .c_str());
    }
    m_logger->Log(kFailLevel, "Save Dut Result -- Failed: %s", status.GetStatusText());
    return 1;
}

int NrFr1CommandGenerator::QueryReport(CommonTestInfo& info, TestSettings& settings,
                                       const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (command.listModeStepInfoVec.empty()) {
        return Refuse(*m_logger, status, kToolFlow, kPlanError,
                      "ExecuteDutActionGetListModeReport");
    }
    const double delay = info.timingInfo.queryDutDelayTime;
    m_logger->Log(kInfo, "Query Rx result from DUT, after %.0f ms", delay);
    PauseMilliseconds(static_cast<uint32_t>(delay > 0 ? delay : 0));
    NrFr1ConfirmResult result;
    const NrFr1SensitivityForm form = NrFr1SensitivityFormOf(InputsOf(info, settings));
    if (QueryNrFr1RxTriggerReport(m_handleId, *m_logger, command,
                                  static_cast<float>(info.timingInfo.triggerByRxOpenRxWindowTime),
                                  form, &result, &status) != 0) {
        return ConfirmFailed(settings, command, result);
    }
    return SaveDutReadings(settings, command, result) ? 0 : 1;
}

bool NrFr1CommandGenerator::SaveDutReadings(TestSettings& settings, const ListModeCommand& command,
                                            const NrFr1ConfirmResult& result) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    CRfPortHandleClass* port = settings.rfPortHandle.get();
    for (const NrFr1BiftReading& reading : result.bift) {
        if (reading.stepIndex >= command.listModeStepInfoVec.size()) {
            Refuse(*m_logger, status, kToolFlow, ErrorDetailIndexOutOfRange("listModeStepInfoVec"),
                   "SaveDutResultTxFetch");
            return false;
        }
        const ListModeStepInfo& step = command.listModeStepInfoVec[reading.stepIndex];
        PrintListModeStepInfo(*m_logger, settings, step, "[SaveDutResultTxFetch]");
        TxStepReport* report = m_reports->GetOrCreateTxStepReport(step, m_logger);
        if (report == nullptr) {
            Refuse(*m_logger, status, kToolFlow, ErrorDetailNullPointer("stepReport"),
                   "SaveDutResultTxFetch");
            return false;
        }
        // The phone's own reading at its antenna: no cable in between.
        report->txPowerBift = reading.powerDbm;
        report->evmBift = reading.evmPct;
        report->aclrBiftLower = reading.aclrLowerDb;
        report->aclrBiftUpper = reading.aclrUpperDb;
    }
    for (const NrFr1RxReading& reading : result.readings) {
        if (reading.stepIndex >= command.listModeStepInfoVec.size()) {
            Refuse(*m_logger, status, kToolFlow, ErrorDetailIndexOutOfRange("listModeStepInfoVec"),
                   "SaveDutResult");
            return false;
        }
        const ListModeStepInfo& step = command.listModeStepInfoVec[reading.stepIndex];
        PrintListModeStepInfo(
            *m_logger, settings, step,
            reading.sensitivity ? "[SaveDutResultRxSens]" : "[SaveDutResultRxRssi]");
        RxStepReport* report =
            m_reports->GetOrCreateRxStepReport(step, reading.sensitivity, m_logger);
        if (report == nullptr) {
            Refuse(*m_logger, status, kToolFlow, ErrorDetailNullPointer("stepReport"),
                   "SaveDutResult");
            return false;
        }
        for (uint32_t path = 0; path < 2; ++path) {
            if ((report->resultAntennaMask & (1u << path)) == 0) {
                continue;
            }
            // Port kind 1 is the main path's car kit, 2 the diversity one's; the step's kind
            // decides whether the loss adds (a level heard) or comes off (a level sent).
            if (reading.sensitivity) {
                double sensitivity = reading.sensitivityDbm[path];
                double snr = reading.snrDb[path];
                AddCableLossOffset(*m_logger, step, path + 1, port, &sensitivity);
                AddCableLossOffset(*m_logger, step, path + 1, port, &snr);
                (path == 0 ? report->prxSensitivity : report->drxSensitivity) = sensitivity;
                (path == 0 ? report->prxSnr : report->drxSnr) = snr;
                if (reading.toneReports) {
                    double rssi = reading.rssiDb[path];
                    AddCableLossOffset(*m_logger, step, path + 1, port, &rssi);
                    (path == 0 ? report->prxRssi : report->drxRssi) = rssi;
                    // The tones' frequency errors are the phone's own, whatever the cables.
                    for (size_t tone = 0; tone < 4; ++tone) {
                        report->toneFrequencyError[2 * tone + path] =
                            reading.toneFrequencyErrorHz[2 * tone + path];
                    }
                }
            } else {
                double rssi = reading.rssiDb[path];
                AddCableLossOffset(*m_logger, step, path + 1, port, &rssi);
                (path == 0 ? report->prxRssi : report->drxRssi) = rssi;
            }
        }
    }
    return true;
}

// ---- instrument actions ----

int NrFr1CommandGenerator::ExecuteInstAction(CommonTestInfo& info, TestSettings& settings,
                                             TxTestcases&, RxTestcases&, ListModeCommands& commands,
                                             const TestAction& action) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const uint32_t index = action.listModeStepInfoIndex;
    static const ListModeCommand kNone;
    const ListModeCommand& command = index < commands.size() ? commands[index] : kNone;
    const bool triggerByRx = info.enableTriggerByRx == 1;
    uint32_t r = 0;
    switch (action.actionType) {
        case INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS:
            m_logger->Log(kInfo, "[INST - Set Port & Loss - Command Index: %u]", index);
            r = static_cast<uint32_t>(SetPortAndLoss(info, settings, command));
            break;
        case INST_ACTION_TYPE_LIST_MODE_PRESETTING:
            m_logger->Log(kInfo, "[INST - Pre Setting - Command Index: %u]", index);
            r = m_instrument.PreSetting(triggerByRx, &status);
            if (r == 0) {
                LogCommand("VANTIX_NR_NSFT_ListMode_PreSetting_r",
                           std::string("{\"_strcutSize\":2,\"ucBandWidth\":0,\"triggerMode\":") +
                               (triggerByRx ? "1" : "0") + "}",
                           "\"NONE\"");
            }
            break;
        case INST_ACTION_TYPE_LIST_MODE_CONFIG: {
            m_logger->Log(kInfo, "[INST - Config List Mode - Command Index: %u]", index);
            NrFr1InstListInputs inputs = InputsOf(info, settings);
            if (NrFr1RxHandlesOf(m_handleId, info.perCommandLock != 0, &inputs.rxHandles,
                                 &status) != 0) {
                r = 1;
                break;
            }
            r = m_instrument.ConfigList(inputs, command, &status);
            if (r == 0 && m_commandLog != nullptr) {
                LogCommand("VANTIX_NRFR1_SFFT_List_Config_r",
                           NrFr1InstListJson(m_instrument.List()), "\"NONE\"");
            }
            break;
        }
        case INST_ACTION_TYPE_LIST_MODE_START:
            m_logger->Log(kInfo, "[INST - Start List Mode - Command Index: %u]", index);
            r = m_instrument.StartList(triggerByRx, info.enableBift != 0, &status);
            if (r == 0) {
                LogCommand("VANTIX_NRFR1_SFFT_List_Start_r",
                           std::string("{\"enableTriggerByRx\":") + (triggerByRx ? "1" : "0") +
                               ",\"isBift\":" + (info.enableBift != 0 ? "1" : "0") + "}",
                           "\"NONE\"");
            }
            break;
        case INST_ACTION_TYPE_LIST_MODE_FETCH:
            m_logger->Log(kInfo, "[INST - Fetch Tx Result - Command Index: %u]", index);
            if (m_instrument.FetchResults(command, &status) != 0) {
                r = 1;
                break;
            }
            LogCommand("VANTIX_NRFR1_SFFT_List_FetchResult_r",
                       "{\"S_VANTIX_NRFR1_SFFT_LIST_RESULT\":{\"stepCount\":" +
                           std::to_string(m_instrument.FetchedCount()) + "}}",
                       "\"NONE\"");
            r = SaveInstResults(settings, command) ? 0 : 1;
            break;
        default:
            return Refuse(*m_logger, status, kToolFlow, ErrorDetailInvalidEnum("E_INST_ACTION"),
                          "ExecuteInstAction");
    }
    if (r != 0) {
        m_logger->Log(kFailLevel, "[Command Index %d] Instrument action failed, action type:(%d)",
                      static_cast<int>(index), static_cast<int>(action.actionType));
    }
    return static_cast<int>(r);
}

bool NrFr1CommandGenerator::SaveInstResults(TestSettings& settings,
                                            const ListModeCommand& command) {
    for (const NrFr1SavedTxResult& saved : m_instrument.Saved()) {
        if (saved.stepIndex >= command.listModeStepInfoVec.size()) {
            Refuse(*m_logger, *settings.nsftErrorStatus, kToolFlow,
                   ErrorDetailIndexOutOfRange("listModeStepInfoVec"), "SaveInstResultTxStep");
            return false;
        }
        const ListModeStepInfo& step = command.listModeStepInfoVec[saved.stepIndex];
        PrintListModeStepInfo(*m_logger, settings, step, "[SaveInstResultTxStep]");
        TxStepReport* report = m_reports->GetOrCreateTxStepReport(step, m_logger);
        if (report == nullptr) {
            Refuse(*m_logger, *settings.nsftErrorStatus, kToolFlow,
                   ErrorDetailNullPointer("stepReport"), "SaveInstResultTxStep");
            return false;
        }
        const NrSfftListTxResult& r = saved.result;
        double power = r.powerDbm;
        AddCableLossOffset(*m_logger, step, 0, settings.rfPortHandle.get(), &power);
        FillTxStepReport(r, power, report);
        report->carrierLeakage = r.carrierLeakageDb;
    }
    return true;
}

int NrFr1CommandGenerator::SetPortAndLoss(CommonTestInfo& info, TestSettings& settings,
                                          const ListModeCommand& command) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    NrFr1CommandCarkits carkits;
    if (command.listModeStepInfoVec.empty() ||
        !CollectNrFr1CommandCarkits(info.enableBift != 0, info.bypassedCarkits, command,
                                    &carkits)) {
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteInstActionSetPortAndLoss");
    }
    CRfPortHandleClass* port = settings.rfPortHandle.get();
    if (port == nullptr) {
        return Refuse(*m_logger, status, kToolFlow, ErrorDetailNullPointer("rfPortHandle"),
                      "ExecuteInstActionSetPortAndLoss");
    }
    const ListModeStepInfo& first = command.listModeStepInfoVec.front();
    const uint16_t band = first.testcase != nullptr ? first.testcase->bandNo : 0;
    if (carkits.tx.empty() && info.enableTriggerByRx != 1) {
        return Refuse(*m_logger, status, kToolFlow, kPlanError, "ExecuteInstActionSetPortAndLoss");
    }
    const bool multiDut = info.perCommandLock != 0;
    const auto rx = [](const std::vector<uint8_t>& list) {
        return list.empty() ? int8_t{-1} : static_cast<int8_t>(list.front());
    };
    try {
        m_logger->Log(kInfo, "Switch Port");
        if (!carkits.tx.empty()) {
            port->SwitchTxPort(band, static_cast<int8_t>(carkits.tx.front()));
        }
        const bool broadcast = info.enableRxPortBroadcast &&
                               m_nr->instSettings.broadcastSupported && !carkits.rxm.empty() &&
                               !carkits.rxd.empty();
        if (multiDut) {
            port->SwitchRxPortBroadcastForMultiDutsContext(band, rx(carkits.rxm), rx(carkits.rxd));
        } else if (broadcast) {
            port->SwitchRxPortBroadcast(band, rx(carkits.rxm), rx(carkits.rxd));
        } else {
            if (!carkits.rxd.empty()) {
                port->SwitchRxPort(band, rx(carkits.rxd), true);
            }
            if (!carkits.rxm.empty()) {
                port->SwitchRxPort(band, rx(carkits.rxm), false);
            }
        }
        m_logger->Log(kInfo, "Set Cable Loss");
        m_logger->Log(kInfo,
                      "Execute Inst Command -- FunctionCall:(ConfigMultiCarkitAvgCableLoss)");
        std::vector<uint32_t> handles{m_handleId};
        const bool listed = info.enableTriggerByRx == 1 && multiDut;
        if (listed && NrFr1RxHandlesOf(m_handleId, true, &handles, &status) != 0) {
            m_logger->Log(kFailLevel, "[ExecuteInstActionSetPortAndLoss] %s",
                          status.GetStatusText());
            return 1;
        }
        ConfigCarkitLossPerHandle(*port, RAT_INDEX_NR, handles, listed, band, carkits.txList,
                                  carkits.rxList, &status);
    } catch (const CQuorErrorStatus& thrown) {
        // A failed switch or loss is this action's failure, reported like any other.
        status = thrown;
        m_logger->Log(kFailLevel, "[ExecuteInstActionSetPortAndLoss] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

int NrFr1CommandGenerator::ExecuteSwitchAction(CommonTestInfo&, TestSettings& settings,
                                               TxTestcases&, RxTestcases&, ListModeCommands&,
                                               const TestAction&) {
    return Refuse(*m_logger, *settings.nsftErrorStatus, kToolFlow,
                  "Unkonwn switch action, NR FR1 should not have switch action",
                  "ExecuteSwitchAction");
}

void NrFr1CommandGenerator::SortListModeCommands(TxTestcases& tx, RxTestcases& rx) {
    auto txCases = SortedCasesOf<TxTestcase, TxStepReport>(tx, *m_reports, true);
    auto rxCases = SortedCasesOf<RxTestcase, RxStepReport>(rx, *m_reports, false);
    SortNrFr1TestcaseResults(txCases, rxCases);
    m_walk->tx.clear();
    m_walk->rx.clear();
    for (auto& entry : txCases) {
        Restore(entry.txTestReportVec, entry.reports);
        m_walk->tx.push_back(entry.testcase);
    }
    for (auto& entry : rxCases) {
        Restore(entry.rxTestReportVec, entry.reports);
        m_walk->rx.push_back(entry.testcase);
    }
}

int NrFr1CommandGenerator::StopInstrumentListMode(TestSettings& settings) {
    if (m_instrument.StopList(settings.nsftErrorStatus.get()) != 0) {
        return 1;
    }
    LogCommand("VANTIX_NR_NSFT_ListMode_Stop_r", "{\"isSyncFree\":1}", "\"NONE\"");
    return 0;
}

}  // namespace QUORCalibrationLibrary
