/*
 * Turns a flat list of test steps into list-mode commands for the phone and the ordered actions
 * that run them on phone and instrument. GenerateAction walks the steps and decides for each
 * whether it needs a new command, a new sync inside the current command or just a further entry.
 * Entries pass through AddSubAction, which also updates the running counters in m_current that the
 * limit rules consult. m_latest holds the previous step and m_syncWaveform the waveform last
 * synchronised to, so steps must be handled in order and both updated at the right moment. The
 * print functions at the end log the finished plan and change nothing in it.
 */
#include "nsft/lte_nr/lte_nr_action_generator.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_route_rules.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr uint32_t kFourTones = 4;

// True when the phone's built-in measurement runs without the instrument. The action list then
// holds phone actions only, with no presetting, port, start or fetch for an instrument.
bool IsPhoneMeasuringAlone(const CommonTestInfo& info) {
    return info.enableBift && !info.enableBiftTestWithInstrument;
}

// Null when there is no feature manager or it has no such feature. Both callers below turn that
// into a plain answer, one tone or not enabled.
NsftFeatureRx4ToneSens* FourToneSens(TestSettings& settings) {
    return settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
}

uint32_t ToneCount(TestSettings& settings) {
    NsftFeatureRx4ToneSens* feature = FourToneSens(settings);
    return feature ? feature->GetToneCount() : 1;
}

bool IsFourToneSensEnabled(TestSettings& settings) {
    NsftFeatureRx4ToneSens* feature = FourToneSens(settings);
    return feature && feature->IsEnabled();
}

// The test-type and target-power texts of an entry; false for an action that is no step.
bool StepTexts(const ListModeStepInfo& step, const char** type, std::string* power) {
    // Both casts are made before the kind of step is known, and at most one fits. Each case of the
    // switch must therefore read only the pointer that matches its action. A null test case stays
    // null through the cast and ends in "INV".
    const auto* tx = static_cast<const TxTestcase*>(step.testcase);
    const auto* rx = static_cast<const RxTestcase*>(step.testcase);
    auto rxPower = [&] {
        // An index past the test case's steps reads as invalid, never past the list.
        if (rx == nullptr || step.powerStepIndex >= rx->rxTestStepCfg.size()) {
            return std::string("INV");
        }
        char text[16];
        std::snprintf(text, sizeof text, "%.0f", rx->rxTestStepCfg[step.powerStepIndex].dlPower);
        return std::string(text);
    };
    switch (step.actionType) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH: {
            *type = "Tx Pusch";
            if (tx == nullptr || step.powerStepIndex >= tx->txTestStepCfg.size()) {
                *power = "INV";
                return true;
            }
            // A target whose whole part is 999 stands for maximum power and prints as "MAX", so
            // 999.0 and 999.4 both do. Other values are rounded to a whole number: 23.0 prints
            // "23".
            const float target = tx->txTestStepCfg[step.powerStepIndex].targetPower;
            char text[16];
            std::snprintf(text, sizeof text, "%.0f", target);
            *power = std::trunc(target) == 999 ? "MAX" : text;
            return true;
        }
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            *type = "Tx Pusch", *power = "DMY";
            return true;
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
            *type = "Rx Rssi", *power = rxPower();
            return true;
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
            *type = "Rx Sens", *power = rxPower();
            return true;
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            *type = "Rx Start", *power = "TRI";
            return true;
        // Both texts are filled here too, so a caller that ignores the return value, as
        // PrintListModeStepInfo does, still has something valid to print.
        default:
            *type = "Invalid", *power = "INV";
            return false;
    }
}

// The entries a command print shows with their step line.
bool IsPrintedAsStep(uint32_t actionType) {
    // Narrower than the set StepTexts knows: the Tx fetch and the Rx result actions have texts
    // there but are absent here, so a command print shows just their names.
    switch (actionType) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
            return true;
        default:
            return false;
    }
}

}  // namespace

void PrintListModeStepInfo(TestFrameworkLogger& logger, TestSettings& settings,
                           const ListModeStepInfo& step, const char* prefix) {
    // StepTexts sets this on every path, so it is not null when it reaches the format below.
    const char* type = nullptr;
    std::string power;
    StepTexts(step, &type, &power);
    const std::string path = lte_nr::GetTestPathText(
        settings, static_cast<uint16_t>(step.fr1Param.route), StepDirectionOf(step.actionType));
    const Fr1StepParam& p = step.fr1Param;
    // The braces in unsigned{...} widen the small fields to what %u expects and refuse to compile
    // if a field ever becomes too wide. The power text is cut to four characters to keep the
    // columns aligned, and an entry without a test case prints an Scs of 0.
    logger.Log(kInfo,
               "%s, TestCase: %3u, Bw: %2u, Scs: %2u, Carkit:( %u/ %3u/ %3u), UlFreq: %7u, "
               "DlFreq: %7u, TestType: %8s, TargetPower: %4s, %s, StepIndex: %u, AntMask: %u, "
               "TxState: %u, RxState: %u",
               prefix, unsigned{step.testCaseNo}, unsigned{step.bandwidth},
               step.testcase ? unsigned{step.testcase->scs} : 0u, unsigned{p.txCarkit},
               unsigned{p.rxmCarkit}, unsigned{p.rxdCarkit}, p.ulFrequency,
               static_cast<uint32_t>(p.dlFrequency), type, power.substr(0, 4).c_str(), path.c_str(),
               unsigned{step.powerStepIndex}, unsigned{p.antennaMask}, unsigned{step.txState},
               unsigned{step.rxState});
}

// Records error 3000 in the settings' status and returns 1 for GenerateAction to pass on. The
// status pointer is used without a test, so it must be set.
int LteNrFr1ActionGenerator::FailInvalidTestType(TestSettings& settings) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    status.SetError(3000, ErrorDetailInvalidEnum("E_TEST_TYPE").c_str());
    m_logger->Log(kError, "[GenerateAction] %s", status.GetStatusText());
    return 1;
}

// Returns 0 on success and non-zero at the first failure, with commands and actions then holding
// what was built so far. The two test case lists are not read, because each step carries a pointer
// to its own test case.
int LteNrFr1ActionGenerator::GenerateAction(CommonTestInfo& info, TestSettings& settings,
                                            TxTestcases&, RxTestcases&, TestSteps& steps,
                                            ListModeCommands& commands, TestActions& actions) {
    // Returns before the outputs are cleared, so for an empty step list commands and actions stay
    // as the caller passed them.
    if (steps.empty()) {
        m_logger->Log(kInfo, "[GenerateAction] Test step is empty, return successfully");
        return 0;
    }
    m_logger->Log(kInfo, "Initialize variable");
    commands.clear();
    actions.clear();
    // These members outlive a call. Without the reset, the first step would be compared with the
    // last step of an earlier run.
    m_latest = {};
    m_syncWaveform = {};
    m_current = {};
    InitCommandLimitInfo(info, settings);

    m_logger->Log(kInfo, "Create first command and add first test step");
    if (!m_rules.IsValidTestType(0, steps[0])) {
        return FailInvalidTestType(settings);
    }
    if (!IsPhoneMeasuringAlone(info)) {
        // Added once, in front of the actions of the first command. It takes no port of its own,
        // unlike the actions made by AddCommandActions.
        TestAction presetting;
        presetting.actionTarget = ACTION_TARGET_INST;
        presetting.instPortNo = presetting.switchPortNo = kNoActionPort;
        presetting.actionType = INST_ACTION_TYPE_LIST_MODE_PRESETTING;
        actions.push_back(presetting);
    }
    // Position of the latest phone action, through which the current command is found. Triggered
    // by Tx, with the presetting at 0, the first command takes actions 1 to 5 and the phone
    // command is number 4. Triggered by Rx, the report request at 5 is the last phone action, and
    // it names the same command.
    uint32_t actionIndex = 0;
    if (const int result =
            AddCommandActions(info, settings, steps[0], actionIndex, actions, commands)) {
        m_logger->Log(kError,
                      "[GenerateAction] Create new list mode command failed - StepIndex:(0)");
        return result;
    }
    const bool byRx = info.enableTriggerByRx != 0;
    // The receiver synchronises to the waveform of the command's first step when the list is
    // triggered by a mixed Rx signal.
    const bool syncToFirstStep =
        byRx && (info.triggerByRxSignalType == 1 || steps[0].testType == TEST_TYPE_MIX_RX);
    if (syncToFirstStep) {
        m_syncWaveform = LteNrSyncWaveform::Of(steps[0]);
    }
    m_latest = LteNrLatestStep::Of(steps[0]);
    m_logger->Log(kInfo, "Continue with other test step");

    const bool fourToneSens = IsFourToneSensEnabled(settings);
    for (size_t i = 1; i < steps.size(); ++i) {
        const TestStep& step = steps[i];
        const int index = static_cast<int>(i);
        if (!m_rules.IsValidTestType(index, step)) {
            return FailInvalidTestType(settings);
        }
        // Looked up again for each step, because AddCommandActions appends to commands and may
        // move its elements. For the same reason this reference must not be used after that call
        // in the branch below.
        ListModeCommand& command = commands[actions[actionIndex].listModeStepInfoIndex];
        // Passed as a callable, so the size is worked out when the rule asks for it, against
        // m_current as it stands at that moment.
        auto sizeFits = [&] { return IsMeetDutCmdSizeLimit(m_current, step); };
        int result = 0;
        if (m_rules.IsNeedNewCommand(m_limits, m_latest, m_current, step, sizeFits)) {
            // The order matters. The stop closes the old command and is still counted in
            // m_current, which is then cleared so that the sync of the new command starts its own
            // count.
            result =
                AddSubAction(info, settings, step, command, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
            if (result == 0) {
                m_current = {};
                result = AddCommandActions(info, settings, step, actionIndex, actions, commands);
                if (result != 0) {
                    m_logger->Log(kError,
                                  "[GenerateAction] Create new list mode command failed - "
                                  "StepIndex:(%d)",
                                  index);
                    return result;
                }
                if (byRx) {
                    // A new command starts with a new sync, so the remembered waveform is replaced
                    // by that of this step, or emptied when the list does not synchronise to its
                    // first step. An old value would hide or fake a waveform change later.
                    m_syncWaveform =
                        syncToFirstStep ? LteNrSyncWaveform::Of(step) : LteNrSyncWaveform{};
                }
            }
        } else if (m_rules.IsNeedNewSync(byRx, fourToneSens, m_limits, m_latest, m_current, step)) {
            // Only a preceding Tx or mixed Rx step is stopped before the frequency change. After a
            // sensitivity step the change follows directly.
            if (m_latest.testType == TEST_TYPE_PUSCH_TX || m_latest.testType == TEST_TYPE_MIX_RX) {
                result = AddSubAction(info, settings, step, command,
                                      DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
            }
            if (result == 0) {
                result = AddSubAction(info, settings, step, command,
                                      DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ);
            }
            if (result == 0) {
                // The command goes on, so just the sync part of the counters is reset, not all of
                // m_current as for a new command. It comes after the stop and frequency change and
                // before the new sync, which is then counted afresh.
                m_current.ResetSync();
                result = AddSubActionSync(info, settings, step, command);
                if (result != 0) {
                    m_logger->Log(kError,
                                  "[GenerateAction] Add sub action sync failed - StepIndex:(%d)",
                                  index);
                    return result;
                }
            }
        } else {
            // Neither a new command nor a new sync is needed, so the step joins the transmission
            // or reception that is already running.
            result = AddStep(info, settings, step, command);
        }
        // A sub-action that could not be built would leave the command short of a step, or
        // its counters wrong, while the stage reported success.
        if (result != 0) {
            m_logger->Log(kError, "[GenerateAction] Add sub action failed - StepIndex:(%d)", index);
            return result;
        }
        // Moved on only after the step has been built, since AddStep and AddSubAction still
        // compare with the step before it.
        m_latest = LteNrLatestStep::Of(step);
    }
    // The loop stops a command when the next one begins, so the last command has to be closed
    // here. With a single step the loop does not run and this is its only stop.
    ListModeCommand& last = commands[actions[actionIndex].listModeStepInfoIndex];
    if (const int result =
            AddSubAction(info, settings, steps.back(), last, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP)) {
        m_logger->Log(kError, "[GenerateAction] Add sub action failed - StepIndex:(%d)",
                      static_cast<int>(steps.size() - 1));
        return result;
    }
    PrintActions(info, settings, commands, actions);
    return 0;
}

// Adds the entries for a step that shares the current sync. The first sub-action that fails ends
// the chain, because each later one is added only while result is 0.
int LteNrFr1ActionGenerator::AddStep(CommonTestInfo& info, TestSettings& settings,
                                     const TestStep& step, ListModeCommand& command) {
    const bool byRx = info.enableTriggerByRx != 0;
    auto add = [&](uint32_t subAction) {
        return AddSubAction(info, settings, step, command, subAction);
    };
    int result = 0;
    switch (step.testType) {
        case TEST_TYPE_PUSCH_TX:
            result = add(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE);
            // When the phone's built-in measurement is on, the result is fetched by an entry in
            // the list right after the update.
            if (result == 0 && info.enableBift) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_TX_FETCH);
            }
            return result;
        case TEST_TYPE_MIX_RX:
            // The waveform change has to come before the measurement entry that relies on it.
            if (LteNrCommandLimitRules::IsWaveformChanged(m_syncWaveform, step, byRx)) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM);
            }
            if (result == 0) {
                result = AddRxRssiSubAction(m_latest, info, settings, step, command);
            }
            // Kept up to date only in a list triggered by Rx. On a failure it is written too,
            // which has no effect because GenerateAction then gives up.
            if (byRx) {
                m_syncWaveform = LteNrSyncWaveform::Of(step);
            }
            return result;
        default: {  // sensitivity
            const bool fourTones = ToneCount(settings) == kFourTones;
            // Coming from another type of step, the running test is stopped before the first
            // sensitivity entry. Consecutive sensitivity steps follow one another without a stop.
            if (m_latest.testType != TEST_TYPE_SENS_RX) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
            }
            // Waveform changes matter to a sensitivity step only with four tones. With one tone,
            // also the answer when the feature is missing, neither this entry nor the waveform
            // update below is made.
            if (result == 0 && fourTones &&
                LteNrCommandLimitRules::IsWaveformChanged(m_syncWaveform, step, byRx)) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM);
            }
            // Checked after any stop and waveform change were added, so the rule sees counters
            // that include them, and the restart lands directly before the measurement.
            if (result == 0 && m_rules.IsNeedSequencerRestart(byRx, m_limits, m_current)) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY);
            }
            if (result == 0) {
                result = add(DUT_LIST_MODE_ACTION_TYPE_SEN_RX);
            }
            if (byRx && fourTones) {
                m_syncWaveform = LteNrSyncWaveform::Of(step);
            }
            return result;
        }
    }
}

// Appends one entry to the command and updates the counters for it. Apart from the action type an
// entry is a copy of the step's data, with one exception: a dummy Tx sync in a list triggered by
// Tx gets another route, car kit and, if needed, uplink frequency.
int LteNrFr1ActionGenerator::AddSubAction(CommonTestInfo& info, TestSettings& settings,
                                          const TestStep& step, ListModeCommand& command,
                                          uint32_t subAction) {
    ListModeStepInfo entry;
    entry.rat = static_cast<int32_t>(step.rat);
    entry.bandwidth = step.bandwidth;
    entry.testCaseNo = step.testcase ? step.testcase->testCaseNo : 0;
    entry.testCaseIndex = step.testcase ? step.testcase->testCaseIndex : 0;
    entry.powerStepIndex = step.powerStepIndex;
    entry.testcase = step.testcase;
    entry.actionType = subAction;
    entry.fr1Param = step.fr1Param;
    if (!info.enableTriggerByRx && subAction == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY) {
        // The Rx step's receiver is synchronised by the Tx route that triggers its route.
        const uint16_t band = step.testcase ? step.testcase->bandNo : 0;
        const auto rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        uint16_t txRoute = 0;
        uint8_t txCarkit = 0;
        if (lte_nr::GetTxTriggerRouteCarkit(*m_logger, settings, info.bypassedCarkits, band,
                                            rxRoute, &txRoute, &txCarkit) != 0) {
            std::string text;
            lte_nr::GetRxRouteCarkitText(*m_logger, settings, rxRoute, &text);
            m_logger->Log(kError, "[AddSubAction] Add dummy Tx sync failed - %s", text.c_str());
            // Leaves before the entry is appended, so a dummy sync without a trigger route does
            // not get into the command.
            return 1;
        }
        entry.fr1Param.route = txRoute;
        entry.fr1Param.txCarkit = txCarkit;
        // The step index and antenna mask copied from the Rx step have no meaning for the Tx route
        // that now stands in the entry, so both are set to 0.
        entry.powerStepIndex = 0;
        entry.fr1Param.antennaMask = 0;
        const uint16_t txBand = lte_nr::GetTestPathBand(settings, txRoute, kStepDirectionTx);
        if (txBand == 0) {
            // Large enough: 34 characters of text, at most 5 digits of a 16-bit route and the
            // closing bracket make 40, plus the terminator.
            char detail[51];
            std::snprintf(detail, sizeof detail, "Get Tx test path band info failed(%u)",
                          unsigned{txRoute});
            CQuorErrorStatus& status = *settings.nsftErrorStatus;
            status.SetError(4005, detail);
            m_logger->Log(kInfo, "%s() %s",
                          "QUORCalibrationLibrary::LteNrFr1ActionGenerator::AddSubAction",
                          status.GetStatusText());
            return 1;
        }
        // On the same band the copied uplink is already right. If an Rx step on band 3 is
        // triggered by a route of band 1, the entry gets the uplink of band 1 and keeps its own
        // downlink. The downlink read here is not used.
        if (txBand != band) {
            uint32_t ul = 0, dl = 0;
            // Without the trigger band's uplink the dummy sync would transmit on the Rx
            // band's uplink, which the trigger route cannot carry.
            if (!GetStepFrequency(txBand, &ul, &dl)) {
                m_logger->Log(kError, "[AddSubAction] Get step frequency failed - Band:(%u)",
                              unsigned{txBand});
                return 1;
            }
            entry.fr1Param.ulFrequency = ul;
        }
    }
    // The entry goes in first and is then counted, with the original step and not the rewritten
    // entry. A false from the counter update makes the call fail, although the entry is already in
    // the command.
    command.listModeStepInfoVec.push_back(entry);
    return UpdateCurrentLimitInfo(m_latest, info, settings, step, subAction) ? 0 : 1;
}

// Opens a new command, adds the actions that run it and fills in its first sync. The order of the
// actions is the order of execution, and it depends on which side waits for the other's signal.
int LteNrFr1ActionGenerator::AddCommandActions(CommonTestInfo& info, TestSettings& settings,
                                               const TestStep& step, uint32_t& actionIndex,
                                               TestActions& actions, ListModeCommands& commands) {
    commands.emplace_back();
    // Shared by all actions added below, so that configuring, starting and fetching refer to the
    // same command.
    const auto commandIndex = static_cast<uint32_t>(commands.size() - 1);
    auto add = [&](uint32_t target, uint32_t type) {
        TestAction action;
        action.actionTarget = target;
        action.instPortNo = step.instPortNo;
        action.switchPortNo = kNoActionPort;
        action.listModeStepInfoIndex = commandIndex;
        action.actionType = type;
        actions.push_back(action);
        // Leaves the caller's index at the last phone action added. The caller then reaches the
        // new command through it.
        if (target == ACTION_TARGET_DUT) {
            actionIndex = static_cast<uint32_t>(actions.size() - 1);
        }
    };
    if (IsPhoneMeasuringAlone(info)) {
        add(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD);
    } else if (!info.enableTriggerByRx) {
        // The instrument's list is armed before the phone's Tx triggers it.
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS);
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG);
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START);
        add(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD);
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH);
    } else {
        // The phone's sequencer listens before the instrument's signal triggers it.
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS);
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG);
        add(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD);
        add(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START);
        add(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD);
    }
    // The new command is still the last one here, so back() is the one the actions above point to.
    return AddSubActionSync(info, settings, step, commands.back());
}

void LteNrFr1ActionGenerator::PrintActions(const CommonTestInfo& info, TestSettings& settings,
                                           const ListModeCommands& commands,
                                           const TestActions& actions) const {
    PrintListModeActions(*m_logger, info, settings, commands, actions);
}

void LteNrFr1ActionGenerator::PrintListModeCommandSteps(TestSettings& settings,
                                                        const ListModeCommand& command) const {
    // Qualified with the namespace because the plain name would find this member and hide the free
    // function that does the printing.
    QUORCalibrationLibrary::PrintListModeCommandSteps(*m_logger, settings, command);
}

void PrintListModeActions(TestFrameworkLogger& logger, const CommonTestInfo& info,
                          TestSettings& settings, const ListModeCommands& commands,
                          const TestActions& actions) {
    logger.Log(kInfo, "Test Action Count:(%d) / List Mode Command Count:(%d)",
               static_cast<int>(actions.size()), static_cast<int>(commands.size()));
    for (size_t n = 0; n < actions.size(); ++n) {
        const TestAction& action = actions[n];
        const auto at = static_cast<unsigned>(n);
        const unsigned command = action.listModeStepInfoIndex;
        const bool dut = action.actionTarget == ACTION_TARGET_DUT;
        const bool inst = action.actionTarget == ACTION_TARGET_INST;
        if (dut && action.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD) {
            // The command heading is otherwise printed by the port action of the instrument. When
            // the phone measures alone there is no such action, so it is printed here.
            if (IsPhoneMeasuringAlone(info)) {
                logger.Log(kInfo, "[Command Index %d]", static_cast<int>(command));
            }
            logger.Log(kInfo, "[Action %u] [DUT - Start List Mode - Command Index: %u]", at,
                       command);
            // The index comes from the action and is checked before use, so an action that points
            // past the commands prints its own line and no steps.
            if (command < commands.size()) {
                PrintListModeCommandSteps(logger, settings, commands[command]);
            }
        } else if (dut && action.actionType == DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD) {
            logger.Log(kInfo, "[Action %u] [DUT - Get List Mode Report - Command Index: %u]", at,
                       command);
        } else if (inst && action.actionType == INST_ACTION_TYPE_LIST_MODE_PRESETTING) {
            logger.Log(kInfo, "[Action %u] [INST - Pre Setting - Command Index: %u]", at, command);
        } else if (inst && action.actionType == INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS) {
            logger.Log(kInfo, "[Command Index %d]", static_cast<int>(command));
            logger.Log(kInfo, "[Action %u] [INST - Set Port & Loss - Command Index: %u]", at,
                       command);
        } else if (inst && action.actionType == INST_ACTION_TYPE_LIST_MODE_CONFIG) {
            logger.Log(kInfo, "[Action %u] [INST - Config List Mode - Command Index: %u]", at,
                       command);
        } else if (inst && action.actionType == INST_ACTION_TYPE_LIST_MODE_START) {
            logger.Log(kInfo, "[Action %u] [INST - Start List Mode - Command Index: %u]", at,
                       command);
        } else if (inst && action.actionType == INST_ACTION_TYPE_LIST_MODE_FETCH) {
            logger.Log(kInfo, "[Action %u] [INST - Fetch Tx Result - Command Index: %u]", at,
                       command);
        } else {
            // Catches a target and type that do not belong together as well as unknown types, so
            // every action gets a line and the numbering has no gaps.
            logger.Log(kInfo, "[Action %u] [Invalid]", at);
        }
    }
    logger.Log(kInfo, "-----------------------------");
}

void PrintListModeCommandSteps(TestFrameworkLogger& logger, TestSettings& settings,
                               const ListModeCommand& command) {
    for (size_t k = 0; k < command.listModeStepInfoVec.size(); ++k) {
        const ListModeStepInfo& entry = command.listModeStepInfoVec[k];
        const std::string name = ListModeShortName(entry.actionType);
        char prefix[64];
        // The prefix is 33 characters for a name of up to 20. A longer name widens it, and beyond
        // 50 characters snprintf cuts it to fit the 64 bytes.
        std::snprintf(prefix, sizeof prefix, "     %4d, <%-20s>", static_cast<int>(k),
                      name.c_str());
        if (IsPrintedAsStep(entry.actionType)) {
            PrintListModeStepInfo(logger, settings, entry, prefix);
        } else if (entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE ||
                   entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT) {
            logger.Log(kInfo, "%s TxState: %u, RxState: %u", prefix, unsigned{entry.txState},
                       unsigned{entry.rxState});
        } else {
            logger.Log(kInfo, "%s", prefix);
        }
    }
}

}  // namespace QUORCalibrationLibrary
