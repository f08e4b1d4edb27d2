/*
 * Turns the ordered TAS steps into list-mode commands and a flat list of actions that runs them.
 * GenerateAction gives the planner a lookup for a band's Tx trigger route, takes over the planned
 * commands, then adds one presetting and four actions per command, tied to it by index. The result
 * is 0 for success or no steps; a planning error gives 1, with the cause in nsftErrorStatus and
 * the partial lists kept.
 */
#include "nsft/tas/tas_list_action_generator.h"

#include <algorithm>

#include "foundation/status/quor_status.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/tas/tas_step_generation.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr uint32_t kCarkitPathTx = 0;
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint32_t kTriggerMissing = 4005;

// The command argument is a position in the commands list, stored in listModeStepInfoIndex;
// switchPortNo is left at the no-port marker for every action.
TestAction ActionOf(uint32_t target, uint32_t type, uint32_t command, uint16_t port) {
    TestAction a;
    a.actionTarget = target;
    a.actionMode = 0;
    a.instPortNo = port;
    a.switchPortNo = kNoPort;
    a.listModeStepInfoIndex = command;
    a.actionType = type;
    return a;
}

// The instrument port of the step that opened the command.
uint16_t PortOf(const ListModeCommand& command, const TestSteps& steps) {
    for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
        for (const TestStep& s : steps) {
            // A command entry is traced back to its step by comparing all of these fields, since
            // one route can recur with another power step or TAS state.
            if (s.testcase == e.testcase && s.fr1Param.route == e.fr1Param.route &&
                s.fr1Param.txCarkit == e.fr1Param.txCarkit &&
                s.fr1Param.rxmCarkit == e.fr1Param.rxmCarkit &&
                s.fr1Param.rxdCarkit == e.fr1Param.rxdCarkit &&
                s.powerStepIndex == e.powerStepIndex && s.txState == e.txState &&
                s.rxState == e.rxState) {
                return s.instPortNo;
            }
        }
    }
    // Fallback when no entry matches. It needs at least one step, which the early return in
    // GenerateAction ensures.
    return steps.front().instPortNo;
}

}  // namespace

int LteNrFr1TasListModeActionGenerator::GenerateAction(CommonTestInfo& info, TestSettings& settings,
                                                       TxTestcases&, RxTestcases&, TestSteps& steps,
                                                       ListModeCommands& commands,
                                                       TestActions& actions) {
    if (steps.empty()) {
        m_logger->Log(kInfo, "[GenerateAction] Test step is empty, return successfully");
        return 0;
    }
    m_logger->Log(kInfo, "Initialize variable");
    commands.clear();
    actions.clear();
    // A mixed-Rx sync starts on the band's Tx trigger route, the dummy uplink.
    const std::vector<uint8_t> bypassed = info.bypassedCarkits;
    // The lookup holds a reference to settings, so it must not be kept beyond this call.
    TasTriggerLookup trigger = [this, &settings, bypassed](uint16_t band, TasTriggerPath* path) {
        const auto carkitOf = [&settings](uint16_t route) -> uint8_t {
            return settings.carkitMappingAgent != nullptr
                       ? settings.carkitMappingAgent->GetCarkit(route, kCarkitPathTx)
                       : kTasNoCarkit;
        };
        uint16_t route = 0;
        uint8_t carkit = 0;
        if (!FindTasTxTrigger(settings.txRouteTable, carkitOf, bypassed, band, route, carkit)) {
            return kTriggerMissing;
        }
        path->route = route;
        path->carkit = carkit;
        for (const RouteTableEntry& entry : settings.txRouteTable) {
            if (std::find(entry.testPaths.begin(), entry.testPaths.end(), route) !=
                entry.testPaths.end()) {
                path->pathBand = entry.band;
                break;
            }
        }
        // If the trigger route belongs to another band, the path takes that band's centre
        // frequencies: a lookup for band 41 whose route is listed under band 38 asks for those of
        // 38. For the same band the frequencies are left as they came in.
        if (path->pathBand != 0 && path->pathBand != band) {
            TasBandCentreFrequencies(m_rat.lte, path->pathBand, &path->ulFrequency,
                                     &path->dlFrequency);
        }
        return 0u;
    };
    const TasListPlan plan =
        TasListPlanner(m_rat, m_limits, m_timing, trigger, *m_logger).Plan(steps);
    // A failed plan leaves what it built: the commands so far and their actions, the
    // pre-setting first once the first step has opened a command.
    commands = plan.commands;
    if (!commands.empty()) {
        actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_PRESETTING, 0, kNoPort));
    }
    for (uint32_t c = 0; c < commands.size(); ++c) {
        const uint16_t port = PortOf(commands[c], steps);
        actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS, c, port));
        // The instrument's list is started before the phone's sequencer command and fetched after
        // it. Two commands thus give 1 + 2 x 4 = 9 actions in all.
        actions.push_back(ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START, c, port));
        actions.push_back(ActionOf(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, c, port));
        actions.push_back(ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, c, port));
    }
    if (plan.error != 0) {
        settings.nsftErrorStatus->SetError(static_cast<int32_t>(plan.error),
                                           plan.errorText.c_str());
        // A stage line from the planner replaces only the log text; the status gets the error text
        // either way.
        if (plan.stageLine.empty()) {
            m_logger->Log(kError, "[GenerateAction] %s", settings.nsftErrorStatus->GetStatusText());
        } else {
            m_logger->Log(kError, "%s", plan.stageLine.c_str());
        }
        return 1;
    }
    PrintListModeActions(*m_logger, info, settings, commands, actions);
    return 0;
}

}  // namespace QUORCalibrationLibrary
