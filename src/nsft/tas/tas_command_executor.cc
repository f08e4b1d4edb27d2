/*
 * Turns each planned action into a call on the RAT's strategy and gathers what the fetches
 * measure. The two public action entries share one path: the action's index picks a command, the
 * command's first step supplies the route, states and car kits, and a switch on the action type
 * makes the call. Request views link a step to its test case and power step, while report builders
 * copy the step's identity and leave the measurements as NaN until a fetch. The strategy and the
 * reports are shared by all actions, so a port, power or signal set by one action is what a later
 * fetch works with. The post action comes last, because it stops the RF and sorts the reports.
 */
#include "nsft/tas/tas_command_executor.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr int32_t kInternalError = 3000;
// Returned when an action could not be carried out and its cause is already in the status and the
// log; Execute relies on this to avoid logging it a second time.
constexpr int kUnknownAction = 1;
// Lies outside the 0 to 255 of a uint8_t car kit, so it cannot be mistaken for a configured one.
constexpr int kNoPortCarkit = -1;
// A power step with exactly this target asks for the route's maximum power instead of a fixed
// level. 999 is exact in a float, so comparing with == is reliable.
constexpr float kRouteMaximumMarker = 999.0f;

int Carkit(uint8_t carkit) {
    return static_cast<int>(carkit);
}

// Leaves targetDbm alone, since the step holds only the index of its power step; the Tx fetch
// fills it from the request view. The power starts as NaN, so a fetch that writes nothing cannot
// look like a reading.
TasTxStepReport TxReportOf(const ListModeStepInfo& step) {
    TasTxStepReport r;
    r.bandwidth = step.bandwidth;
    r.route = static_cast<uint16_t>(step.fr1Param.route);
    r.powerStepIndex = step.powerStepIndex;
    r.txCarkit = step.fr1Param.txCarkit;
    r.rxmCarkit = step.fr1Param.rxmCarkit;
    r.rxdCarkit = step.fr1Param.rxdCarkit;
    r.txState = step.txState;
    r.rxState = step.rxState;
    r.txPowerDbm = std::numeric_limits<double>::quiet_NaN();
    return r;
}

// The attribute makes the compiler check the arguments against the pattern (argument 1, values
// from argument 2 on), which is why callers widen small fields with unsigned{} to match %u.
std::string Text(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* pattern, ...) {
    // vsnprintf cuts a longer line to 255 characters and still terminates it, so an overlong name
    // shortens the text but never overruns the buffer.
    char line[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(line, sizeof line, pattern, args);
    va_end(args);
    return line;
}

}  // namespace

// Builds the text without logging it, and takes the path lookup as a function, so it needs neither
// the settings nor a route agent. Generation 5 returns before any lookup; 6 and 7 read two
// attributes first.
TasStepInfoLine TasStepInfoText(const char* ratName, uint8_t generation,
                                const ListModeStepInfo& step, const TasPathQuery& query) {
    const bool lte = std::string(ratName) == "LTE";
    const std::string name = std::string("QUORCalibrationLibrary::") +
                             (lte ? "LteTasActionStrategy" : "NrTasActionStrategy") +
                             "::PrintStepInfo";
    // Every action type other than the RSSI one counts as Tx, both for the prefix and for the side
    // of the route that is queried.
    const bool tx = step.actionType != DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    const char* prefix = tx ? "TX" : "RX";
    const unsigned route = step.fr1Param.route;
    const unsigned txState = step.txState;
    const unsigned rxState = step.rxState;
    if (generation == 5) {
        return {kInfo, Text("%s TestCase(%u), Route(%u), Bandwidth(%u) PowerStepIndex(%u), "
                            "TRxState(%u,%u)",
                            prefix, unsigned{step.testCaseNo}, route, unsigned{step.bandwidth},
                            unsigned{step.powerStepIndex}, txState, rxState)};
    }
    // Rejected before the query, so past this point the generation is 6 or 7 and the two-way
    // choices below are complete.
    if (generation != 6 && generation != 7) {
        return {kError, Text(lte ? "%s [Fail Cause] Illegal generation cause check property fail"
                                 : "%s [Fail Cause] Illegal generation cause TX set check "
                                   "property fail",
                             name.c_str())};
    }
    constexpr int32_t kAttrFe = 2;
    constexpr int32_t kAttrSx = 3;
    constexpr int32_t kAttrFeLg = 5;
    uint32_t fe = 0, third = 0;
    // Maps each attribute id to the variable that receives its value. Generation 6 asks for ids 2
    // and 3, generation 7 for ids 2 and 5; the second answer lands in `third` either way, and only
    // its label differs in the text.
    const std::map<int32_t, uint32_t*> asked = {{kAttrFe, &fe},
                                                {generation == 6 ? kAttrSx : kAttrFeLg, &third}};
    // An empty query is tested first, because calling an empty std::function throws; it then gives
    // the same error line as a failed read.
    if (!query || !query(tx, static_cast<uint16_t>(route), asked)) {
        return {kError, Text("%s [Fail Cause] Illegal verify index cause get attribute fail",
                             name.c_str())};
    }
    const std::string head = Text(
        "%s TestCase(%u), VerifyIndex(%u), FE(%u), %s(%u), Bandwidth(%u), PowerStepIndex(%u), ",
        prefix, unsigned{step.testCaseNo}, route, fe, generation == 6 ? "SX" : "FE_LGP", third,
        unsigned{step.bandwidth}, unsigned{step.powerStepIndex});
    // LTE pads each state to two places and NR does not: states 3 and 0 read "TRxState( 3, 0)" for
    // LTE and "TRxState(3,0)" for NR. Whatever parses these lines depends on the difference.
    return {kInfo, head + Text(lte ? "TRxState(%2u,%2u)" : "TRxState(%u,%u)", txState, rxState)};
}

TasRxStepReport TasRxReportOf(const ListModeStepInfo& step) {
    TasRxStepReport r;
    r.bandwidth = step.bandwidth;
    r.route = static_cast<uint16_t>(step.fr1Param.route);
    r.powerStepIndex = step.powerStepIndex;
    r.antennaMask = step.fr1Param.antennaMask;
    r.txCarkit = step.fr1Param.txCarkit;
    r.rxmCarkit = step.fr1Param.rxmCarkit;
    r.rxdCarkit = step.fr1Param.rxdCarkit;
    r.txState = step.txState;
    r.rxState = step.rxState;
    // Both start as NaN separately, so a fetch that writes only one of them leaves the other
    // marked as unmeasured.
    r.rxmRssiDbm = r.rxdRssiDbm = std::numeric_limits<double>::quiet_NaN();
    return r;
}

// The cast is unchecked: the caller must pass a step whose test case really is a Tx one, as the
// action type implies. With three power steps, indexes 0 to 2 pass and 3 returns false, leaving
// `out` untouched.
bool TasTxRequestOf(const ListModeStepInfo& step, TasTxRequestStep& out) {
    const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
        return false;
    }
    // The view holds pointers into the step and its test case, so it is valid only while both stay
    // in place and the power step list is not resized.
    out.step = &step;
    out.testcase = testcase;
    out.power = &testcase->txTestStepCfg[step.powerStepIndex];
    out.targetDbm = out.power->targetPower;
    return true;
}

// Same rules as the Tx view, but the step's test case must be an Rx one. There is no target to
// copy; the downlink power is read through `power`.
bool TasRxRequestOf(const ListModeStepInfo& step, TasRxRequestStep& out) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return false;
    }
    out.step = &step;
    out.testcase = testcase;
    out.power = &testcase->rxTestStepCfg[step.powerStepIndex];
    return true;
}

bool LteNrFr1TasCommandExecutor::TxRequestOf(TestSettings& settings, const ListModeStepInfo& step,
                                             TasTxRequestStep& out) {
    if (!TasTxRequestOf(step, out)) {
        return false;
    }
    // Only the view's target is replaced; the configured power step keeps its 999. For a route
    // maximum of 23.5 dBm, targetDbm becomes 23.5 while power->targetPower still reads 999, so the
    // lookup is made again each time the request is built.
    if (out.power->targetPower == kRouteMaximumMarker) {
        // Starts at the marker, so a lookup that writes nothing hands 999 on unchanged.
        float maximum = kRouteMaximumMarker;
        const auto mhz =
            static_cast<uint32_t>(m_strategy->ConvertBandwidthToDisplayValue(step.bandwidth));
        lte_nr::GetTxRouteMaxPower(*m_logger, settings, mhz,
                                   static_cast<uint16_t>(step.fr1Param.route), &maximum);
        out.targetDbm = maximum;
    }
    return true;
}

// Only the first step of a command is used, even if the command holds more. The result points into
// `commands`, which must not change while the action runs.
const ListModeStepInfo* LteNrFr1TasCommandExecutor::StepOf(TestSettings& settings,
                                                           const ListModeCommands& commands,
                                                           const TestAction& action) const {
    if (action.listModeStepInfoIndex >= commands.size() ||
        commands[action.listModeStepInfoIndex].listModeStepInfoVec.empty()) {
        settings.nsftErrorStatus->SetError(
            kInternalError, ErrorDetailIndexOutOfRange("listModeStepInfoIndex").c_str());
        m_logger->Log(kError, "[TAS] %s", settings.nsftErrorStatus->GetStatusText());
        return nullptr;
    }
    return &commands[action.listModeStepInfoIndex].listModeStepInfoVec.front();
}

int LteNrFr1TasCommandExecutor::ExecutePostAction(CommonTestInfo&, TestSettings&, TxTestcases&,
                                                  RxTestcases&) {
    // The measurements are in; a stop that fails now changes none of them.
    m_strategy->StopRf();
    // Sorting comes after the last AddTx and AddRx, and runs whether or not the stop succeeded.
    m_reports->SortReports();
    return 0;
}

// Refuses every switch action without looking at the action or its step: a plan for this flow is
// made of DUT and instrument actions only.
int LteNrFr1TasCommandExecutor::ExecuteSwitchAction(CommonTestInfo&, TestSettings& settings,
                                                    TxTestcases&, RxTestcases&, ListModeCommands&,
                                                    const TestAction&) {
    settings.nsftErrorStatus->SetError(kInternalError,
                                       "Unkonwn switch action, should not have switch action");
    m_logger->Log(kError, "[ExecuteSwitchAction] %s", settings.nsftErrorStatus->GetStatusText());
    return kUnknownAction;
}

// Shared body of the DUT and instrument entries; `dut` selects the action switch and the wording
// of the log.
int LteNrFr1TasCommandExecutor::Execute(CommonTestInfo& info, TestSettings& settings,
                                        ListModeCommands& commands, const TestAction& action,
                                        bool dut) {
    const ListModeStepInfo* step = StepOf(settings, commands, action);
    if (step == nullptr) {
        return kUnknownAction;
    }
    // Only a CQuorErrorStatus is turned into a return code here; any other exception type passes
    // through to the caller.
    try {
        const int result =
            dut ? Dut(info, settings, *step, action) : Inst(info, settings, *step, action);
        // Logs the codes that come back from a strategy call. Code 1 is left out because Dut and
        // Inst log their own refusals before returning it.
        if (result != 0 && result != kUnknownAction) {
            if (dut) {
                m_logger->Log(
                    kError, "[Command Index %u] Dut action failed, action type:(%d), fail:(%d)",
                    action.listModeStepInfoIndex, static_cast<int>(action.actionType), result);
            } else {
                m_logger->Log(kError,
                              "[Command Index %d] Instrument action failed, action type:(%d)",
                              static_cast<int>(action.listModeStepInfoIndex),
                              static_cast<int>(action.actionType));
            }
        }
        return result;
    } catch (const CQuorErrorStatus& thrown) {
        // A port that cannot be switched ends the action as a failed command does.
        *settings.nsftErrorStatus = thrown;
        m_logger->Log(kError, "%s %s", dut ? "[ExecuteDutAction]" : "[ExecuteInstAction]",
                      thrown.GetStatusText());
        return kUnknownAction;
    }
}

// The test case lists are not needed here, since each step already points to its own test case.
int LteNrFr1TasCommandExecutor::ExecuteDutAction(CommonTestInfo& info, TestSettings& settings,
                                                 TxTestcases&, RxTestcases&,
                                                 ListModeCommands& commands,
                                                 const TestAction& action) {
    return Execute(info, settings, commands, action, true);
}

int LteNrFr1TasCommandExecutor::ExecuteInstAction(CommonTestInfo& info, TestSettings& settings,
                                                  TxTestcases&, RxTestcases&,
                                                  ListModeCommands& commands,
                                                  const TestAction& action) {
    return Execute(info, settings, commands, action, false);
}

void LteNrFr1TasCommandExecutor::PrintStepInfo(TestSettings& settings,
                                               const ListModeStepInfo& step) const {
    // Captures the settings by reference, which is fine because the query is used only within this
    // call. Without a route agent it answers false, and the step line becomes an error line.
    const TasPathQuery query = [&settings](bool tx, uint16_t route,
                                           const std::map<int32_t, uint32_t*>& asked) {
        if (settings.routeAgent == nullptr)
            return false;
        return tx ? settings.routeAgent->GetTxTestPathAttribute(route, asked)
                  : settings.routeAgent->GetRxTestPathAttribute(route, asked);
    };
    const TasStepInfoLine line =
        TasStepInfoText(m_strategy->RatName(), m_strategy->InterfaceGeneration(), step, query);
    // The text is passed as an argument, not as the format, so a percent sign in it would be
    // printed as it is.
    m_logger->Log(line.level, "%s", line.text.c_str());
}

// A case that succeeds in building its request returns the strategy's code directly; a `break`
// leads to the refusal after the switch, which serves both an unlisted action type and a step with
// no usable power step.
int LteNrFr1TasCommandExecutor::Dut(CommonTestInfo&, TestSettings& settings,
                                    const ListModeStepInfo& step, const TestAction& action) {
    const uint32_t index = action.listModeStepInfoIndex;
    TasRxRequestStep rx;
    switch (action.actionType) {
        case DUT_ACTION_TYPE_STOP:
            m_logger->Log(kInfo, "[DUT  - Tx_STOP Index: %u]", index);
            return static_cast<int>(m_strategy->StopRf());
        case DUT_ACTION_TYPE_SWITCH_STATE:
            m_logger->Log(kInfo, "[DUT  - DUT_ACTION_TYPE_SWITCH_STATE Index: %u]", index);
            // Logged before the switch, so the log names the step even when forcing the state
            // fails.
            PrintStepInfo(settings, step);
            return static_cast<int>(m_strategy->SwitchTasState(step.txState, step.rxState));
        case DUT_ACTION_TYPE_PUSCH_TX_START: {
            m_logger->Log(kInfo, "[DUT  - TX_PUSCH_START Index: %u]", index);
            TasTxRequestStep tx;
            if (!TxRequestOf(settings, step, tx)) {
                break;
            }
            return static_cast<int>(m_strategy->TxPUSCH(tx));
        }
        case DUT_ACTION_TYPE_RX_SYNC:
            m_logger->Log(kInfo, "[DUT  - RX_SYNC Index: %u]", index);
            if (!TasRxRequestOf(step, rx)) {
                break;
            }
            return static_cast<int>(m_strategy->RxStartMix(rx));
        case DUT_ACTION_TYPE_RESET_COUNTER:
            m_logger->Log(kInfo, "[DUT  - RESET_COUNTER Index: %u]", index);
            return static_cast<int>(m_strategy->ResetCounter());
        case DUT_ACTION_TYPE_MIX_RX_START: {
            m_logger->Log(kInfo, "[DUT  - RX_FETCH Index: %u]", index);
            m_logger->Log(kInfo, "antennaMask: %u", step.fr1Param.antennaMask);
            TasRxStepReport report = TasRxReportOf(step);
            // The code is held back until the report has been added; returning it straight away
            // would lose the report of a failed fetch.
            const uint32_t result = m_strategy->FetchRxRssi(&report.rxmRssiDbm, &report.rxdRssiDbm);
            m_reports->AddRx(step.testcase, report);
            return static_cast<int>(result);
        }
        default:
            break;
    }
    settings.nsftErrorStatus->SetError(kInternalError,
                                       ErrorDetailInvalidEnum("E_DUT_ACTION").c_str());
    m_logger->Log(kError, "[ExecuteDutAction] %s", settings.nsftErrorStatus->GetStatusText());
    return kUnknownAction;
}

// Follows the same pattern as Dut: return on a strategy call, `break` to the common refusal.
int LteNrFr1TasCommandExecutor::Inst(CommonTestInfo& info, TestSettings& settings,
                                     const ListModeStepInfo& step, const TestAction& action) {
    const uint32_t index = action.listModeStepInfoIndex;
    TasTxRequestStep tx;
    TasRxRequestStep rx;
    switch (action.actionType) {
        case INST_ACTION_TYPE_TX_PRESETTING:
            m_logger->Log(kInfo, "[INST - TX_PRESETTING - Command Index: %u]", index);
            return static_cast<int>(m_strategy->TxPresetting(step.bandwidth));
        case INST_ACTION_TYPE_TX_INIT:
            m_logger->Log(kInfo, "[INST - TX_INIT - Command Index: %u]", index);
            if (!TxRequestOf(settings, step, tx)) {
                break;
            }
            return static_cast<int>(m_strategy->OpenTxGPRF(tx));
        case INST_ACTION_TYPE_TX_FETCH: {
            m_logger->Log(kInfo, "[INST - TX_FETCH - Command Index: %u]", index);
            TasTxStepReport report = TxReportOf(step);
            // Resolves the target again so the report shows the route's maximum instead of 999. A
            // missing power step does not stop the fetch; the report then keeps its default
            // target.
            if (TxRequestOf(settings, step, tx)) {
                report.targetDbm = tx.targetDbm;
            }
            const uint32_t result = m_strategy->FetchTxResult(&report.txPowerDbm);
            m_reports->AddTx(step.testcase, report);
            return static_cast<int>(result);
        }
        case INST_ACTION_TYPE_RX_PRESETTING:
            m_logger->Log(kInfo, "[INST - RX_PRESETTING - Command Index: %u]", index);
            return static_cast<int>(m_strategy->RxPresetting(step.bandwidth));
        case INST_ACTION_TYPE_RX_INIT:
            m_logger->Log(kInfo, "[INST - RX_INIT - Command Index: %u]", index);
            if (!TasRxRequestOf(step, rx)) {
                break;
            }
            return static_cast<int>(m_strategy->OpenRxGPRF(rx));
        case INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER:
            m_logger->Log(kInfo, "[INST - RX_CHANGE_TO_SYNC_POWER - Command Index: %u]", index);
            // The sync power comes from the common test information and is the same for all steps,
            // whereas the test power below belongs to the step's own power step.
            return static_cast<int>(m_strategy->ChangeCellPower(info.downlinkSyncPower));
        case INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER:
            m_logger->Log(kInfo, "[INST - RX_CHANGE_TO_TEST_POWER - Command Index: %u]", index);
            if (!TasRxRequestOf(step, rx)) {
                break;
            }
            return static_cast<int>(m_strategy->ChangeCellPower(rx.power->dlPower));
        case INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS: {
            const bool sync = m_strategy->RequestSettings().isSync;
            const uint8_t mask = step.fr1Param.antennaMask;
            m_logger->Log(kInfo, "[INST - SET_PORT_AND_CONFIG_LOSS - Command Index: %u]", index);
            m_logger->Log(kInfo,
                          "Route=%u, txCarkit = %u, rxmCarkit = %u, rxdCarkit = %u, "
                          "antennaMask = %u, stepType=%d, IsSync=%d",
                          step.fr1Param.route, step.fr1Param.txCarkit, step.fr1Param.rxmCarkit,
                          step.fr1Param.rxdCarkit, mask, static_cast<int>(step.actionType),
                          sync ? 1 : 0);
            const bool txStep = step.actionType == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
            // Bit 0 of the mask selects the rxm car kit and bit 1 the rxd one: mask 1 gives rxm
            // alone, 2 rxd alone, 3 both and 0 neither.
            int rxm = (mask & 1u) != 0 ? Carkit(step.fr1Param.rxmCarkit) : kNoPortCarkit;
            int rxd = (mask & 2u) != 0 ? Carkit(step.fr1Param.rxdCarkit) : kNoPortCarkit;
            if (txStep) {
                // A Tx step carries no antenna mask: with the sync on, the phone hears the
                // cell on its sync car kits; without it, on none.
                rxm = sync ? Carkit(step.fr1Param.rxmCarkit) : kNoPortCarkit;
                rxd = sync ? Carkit(step.fr1Param.rxdCarkit) : kNoPortCarkit;
            }
            // An RSSI step gets no Tx port. With mask 2 and rxd car kit 7 the call is
            // SwitchPort(band, -1, -1, 7); a PUSCH step on Tx car kit 4 with the sync off gives
            // SwitchPort(band, 4, -1, -1).
            const int txKit = step.actionType == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX
                                  ? kNoPortCarkit
                                  : Carkit(step.fr1Param.txCarkit);
            // A step without a test case still switches its port, with band 0.
            const uint16_t band = step.testcase != nullptr ? step.testcase->bandNo : 0;
            return static_cast<int>(m_strategy->SwitchPort(band, txKit, rxm, rxd));
        }
        default:
            break;
    }
    // Reached through `break` only, so the strategy's main call for this action has not been made
    // when this error is set.
    settings.nsftErrorStatus->SetError(kInternalError,
                                       ErrorDetailInvalidEnum("E_INST_ACTION").c_str());
    m_logger->Log(kError, "[ExecuteInstAction] %s", settings.nsftErrorStatus->GetStatusText());
    return kUnknownAction;
}

}  // namespace QUORCalibrationLibrary
