/*
 * Turns NR FR2 list test cases into test steps, and the ordered steps into list-mode commands plus
 * the actions that run them. Steps are generated and ordered first; the planner then walks them
 * once, keeping one command open and comparing a step with the one before it. A step either joins
 * that command with the entries it needs, or closes it and opens a new one. Commands and actions
 * are appended to the caller's vectors and tied together by command index. Steps hold pointers
 * into the case vectors, so those must stay unmoved while the steps are in use.
 */
#include "nsft/nr_fr2/nr_fr2_list_plan.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/status/error_detail.h"
#include "nsft/nr_fr2/nr_fr2_step_order.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolFlow = 3000;
// A joining step may be followed by the command's TX_STOP and END.
constexpr size_t kClosingEntries = 2;

bool Listed(const std::vector<uint32_t>& bandwidths, uint8_t bandwidth) {
    return std::find(bandwidths.begin(), bandwidths.end(), bandwidth) != bandwidths.end();
}

}  // namespace

// Loops over cases, power steps and polarisations (0 is V, 1 is H) in that order. A case is judged
// by its first bandwidth alone, and skipped when it has none. An RX case with two power steps,
// both polarisations and both checks enabled gives 2 x 2 x 2 = 8 steps; a TX case of the same
// shape gives 4. On a failed port lookup the steps appended so far stay in the vector.
bool GenerateFr2ListSteps(const Fr2ListPlanFacts& facts, const std::vector<Fr2ListTxCase>& tx,
                          const std::vector<Fr2ListRxCase>& rx, const Fr2PortLookup& ports,
                          CQuorErrorStatus& status, std::vector<TestStep>& steps) {
    // The case is taken by reference because its address goes into the step; passing a copy would
    // leave a dangling pointer.
    const auto stepOf = [](const TestcaseHead& c, uint32_t type, size_t index, uint32_t polar,
                           uint16_t inst, uint16_t sw) {
        TestStep step;
        step.rat = kStepRatNrFr2;
        step.testType = type;
        step.testcase = &c;
        step.bandwidth = c.bandwidthList.empty() ? 0 : c.bandwidthList.front();
        step.powerStepIndex = static_cast<uint8_t>(index);
        step.fr2Param.polar = static_cast<int32_t>(polar);
        step.instPortNo = inst;
        step.switchPortNo = sw;
        return step;
    };
    const auto lookup = [&](const Fr2AimTestCfg& aim, uint32_t polar, uint16_t& inst,
                            uint16_t& sw) {
        inst = kFr2NoPort;
        sw = kFr2NoPort;
        return ports(aim.headIdx, polar, &inst, &sw) ||
               FailFr2PortLookup(status, aim.headIdx, polar);
    };
    for (const Fr2ListTxCase& c : tx) {
        if (c.bandwidthList.empty() || !Listed(facts.txBandwidths, c.bandwidthList.front())) {
            continue;
        }
        const uint8_t enabled[2] = {c.txAimCfg.enablePolarV, c.txAimCfg.enablePolarH};
        for (size_t i = 0; i < c.txTestStepCfg.size(); ++i) {
            for (uint32_t polar = 0; polar < 2; ++polar) {
                uint16_t inst = 0, sw = 0;
                if (enabled[polar] == 0) {
                    continue;
                }
                if (!lookup(c.txAimCfg, polar, inst, sw)) {
                    return false;
                }
                steps.push_back(stepOf(c, TEST_TYPE_PUSCH_TX, i, polar, inst, sw));
            }
        }
    }
    for (const Fr2ListRxCase& c : rx) {
        if (c.bandwidthList.empty() || !Listed(facts.rxBandwidths, c.bandwidthList.front())) {
            continue;
        }
        const uint8_t enabled[2] = {c.rxAimCfg.enablePolarV, c.rxAimCfg.enablePolarH};
        for (size_t i = 0; i < c.rxTestStepCfg.size(); ++i) {
            const RxTestStepCfg& cfg = c.rxTestStepCfg[i];
            for (uint32_t polar = 0; polar < 2; ++polar) {
                uint16_t inst = 0, sw = 0;
                if (enabled[polar] == 0) {
                    continue;
                }
                if (!lookup(c.rxAimCfg, polar, inst, sw)) {
                    return false;
                }
                if (cfg.rssiCheck) {
                    steps.push_back(stepOf(c, TEST_TYPE_MIX_RX, i, polar, inst, sw));
                }
                if (facts.enableRxSfft != 0 && cfg.snrCheck) {
                    steps.push_back(stepOf(c, TEST_TYPE_SENS_RX, i, polar, inst, sw));
                }
            }
        }
    }
    return true;
}

// The planner compares a step only with the command that is open, so steps of one port pair must
// lie together. Port pairs ordered A, B, A would cost three commands, and A, A, B only two.
void OrderFr2ListSteps(std::vector<TestStep>& steps) {
    ApplyNrFr2ListStepOrder(steps);
}

namespace {

bool IsRx(uint32_t type) {
    return type == TEST_TYPE_MIX_RX || type == TEST_TYPE_SENS_RX;
}

// An unknown type maps to the dummy action instead of failing here; Joining reports such a step
// when it joins a command.
uint32_t MeasurementOf(uint32_t testType) {
    switch (testType) {
        case TEST_TYPE_PUSCH_TX:
            return DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
        case TEST_TYPE_MIX_RX:
            return DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
        case TEST_TYPE_SENS_RX:
            return DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
        default:
            return DUT_LIST_MODE_ACTION_TYPE_DUMMY;
    }
}

// Only entries that stand for one polarisation carry it. Frequency changes and TX starts are built
// with ownPolar false and get kFr2NoPolar (2), which is neither V nor H.
ListModeStepInfo EntryOf(const TestStep& s, uint32_t type, bool ownPolar) {
    ListModeStepInfo e;
    e.rat = kStepRatNrFr2;
    e.bandwidth = s.bandwidth;
    e.testCaseNo = s.testcase->testCaseNo;
    e.testCaseIndex = s.testcase->testCaseIndex;
    e.powerStepIndex = s.powerStepIndex;
    e.testcase = s.testcase;
    e.actionType = type;
    e.fr2stepInfo.polar = ownPolar ? s.fr2Param.polar : kFr2NoPolar;
    return e;
}

// TX_STOP and END belong to no test case, so the case, power step and bandwidth fields hold
// all-ones fillers instead of the last step's data.
ListModeStepInfo ClosingEntry(uint32_t type) {
    ListModeStepInfo e;
    e.rat = kStepRatNrFr2;
    e.bandwidth = 0xFF;
    e.testCaseNo = 0xFFFF;
    e.testCaseIndex = 0xFFFF;
    e.powerStepIndex = 0xFF;
    e.actionType = type;
    e.fr2stepInfo.polar = kFr2NoPolar;
    return e;
}

TestAction ActionOf(uint32_t target, uint32_t type, int32_t mode, uint16_t inst, uint16_t sw,
                    uint32_t command) {
    TestAction a;
    a.actionTarget = target;
    a.actionType = type;
    a.actionMode = mode;
    a.instPortNo = inst;
    a.switchPortNo = sw;
    a.listModeStepInfoIndex = command;
    return a;
}

// The step's TX case; only TX steps point at one.
const Fr2ListTxCase& TxCaseOf(const TestStep& s) {
    return static_cast<const Fr2ListTxCase&>(*s.testcase);
}

// Decides whether a running TX can be updated in place rather than stopped and restarted. Only the
// beam index of the polarisation in use counts: two V steps with equal awvV_Idx match even when
// their awvH_Idx differ. Power and modulation are not compared, so steps that differ in those
// alone match.
bool SameTxConfiguration(const TestStep& a, const TestStep& b) {
    const Fr2ListTxCase& ca = TxCaseOf(a);
    const Fr2ListTxCase& cb = TxCaseOf(b);
    if (ca.frequency != cb.frequency || ca.bandNo != cb.bandNo || a.bandwidth != b.bandwidth ||
        a.fr2Param.polar != b.fr2Param.polar) {
        return false;
    }
    if (a.fr2Param.polar == 0) {
        return ca.txAimCfg.awvV_Idx == cb.txAimCfg.awvV_Idx;
    }
    if (a.fr2Param.polar == 1) {
        return ca.txAimCfg.awvH_Idx == cb.txAimCfg.awvH_Idx;
    }
    return true;
}

// Holds the state of one walk: the open command, and the type, frequency and address of the last
// step. Open comes first, then Next for the further steps in order, then Close once. The
// references and m_last point at the caller's objects, so the planner must not outlive them.
class Fr2ListPlanner {
  public:
    Fr2ListPlanner(const std::map<Fr2PortPair, Fr2ListRxCase>& rxSync, CQuorErrorStatus& status,
                   std::vector<ListModeCommand>& commands, std::vector<TestAction>& actions,
                   std::vector<std::string>* errors)
        : m_rxSync(rxSync),
          m_status(status),
          m_commands(commands),
          m_actions(actions),
          m_errors(errors) {}

    // Appends a command and its six actions, with the fetch last so that it follows the phone's
    // list. The entries begin with the TX and RX sync; a TX step at a frequency other than the
    // sync's then gets CHANGE_FREQ, TX_START and PUSCH_TX, five entries in all. A missing sync
    // case returns false with the command already partly built.
    bool Open(const TestStep& s) {
        const auto k = static_cast<uint32_t>(m_commands.size());
        m_commands.emplace_back();
        const uint16_t inst = s.instPortNo;
        const uint16_t sw = s.switchPortNo;
        m_actions.push_back(
            ActionOf(ACTION_TARGET_SWITCH, SWITCH_ACTION_TYPE_SWITCH_PORT, 0, inst, sw, k));
        m_actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT, 0, inst, sw, k));
        m_actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_CONFIG_LOSS, 0, inst, sw, k));
        m_actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START, 0, inst, sw, k));
        m_actions.push_back(
            ActionOf(ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 0, inst, sw, k));
        // An index and not a pointer, because later push_back calls may move the actions. It must
        // be set before the first Add, which finds the open command through it.
        m_current = m_actions.size() - 1;
        Add(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, true));
        Add(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_SYNC_RX, true));
        const auto sync = m_rxSync.find(Fr2PortPair{inst, sw});
        if (sync == m_rxSync.end()) {
            m_status.SetError(kToolFlow, ErrorDetailNullPointer("rxTestcase").c_str());
            Error("[CreateNewListModeCommand] " + std::string(m_status.GetStatusText()));
            Error(
                Format("Fail to find Rx sync Test at instPortNo(%d), switchPortNo(%d)", inst, sw));
            Error("for testStep: " + JsonText(s));
            return false;
        }
        // The sync leaves the phone on the sync case's frequency, so a step on the same one needs
        // no change.
        if (s.testcase->frequency != sync->second.frequency) {
            Add(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, false));
        }
        if (s.testType == TEST_TYPE_PUSCH_TX) {
            Add(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_TX_START, false));
        }
        Add(EntryOf(s, MeasurementOf(s.testType), true));
        m_actions.push_back(
            ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, 0, inst, sw, k));
        m_lastType = s.testType;
        m_lastFrequency = s.testcase->frequency;
        m_last = &s;
        return true;
    }

    // Tests the ports first, then the size. With 106 entries held and 3 to join, 106 + 3 + 2 = 111
    // still fits; with 107 held the sum is 112 and a new command is opened.
    bool Next(const TestStep& s) {
        const TestAction& command = m_actions[m_current];
        bool fresh = s.instPortNo != command.instPortNo || s.switchPortNo != command.switchPortNo;
        std::vector<ListModeStepInfo> join;
        uint32_t frequency = m_lastFrequency;
        if (!fresh) {
            if (!Joining(s, join, frequency)) {
                return false;
            }
            // Counted with what the step and the closing add, before they are added: a count
            // of the entries held alone lets a request grow past the phone's 63,488 bytes.
            fresh = Entries().size() + join.size() + kClosingEntries > kFr2MaxEntriesPerCommand;
        }
        if (fresh) {
            // Close has to run first: it writes to the command m_current names, and Open moves
            // m_current on. The entries in join are dropped, as Open builds the step's entries
            // from the sync up.
            Close();
            return Open(s);
        }
        for (const ListModeStepInfo& e : join) {
            Add(e);
        }
        m_lastType = s.testType;
        m_lastFrequency = frequency;
        m_last = &s;
        return true;
    }

    // TX_STOP goes before END only while TX is running, that is when the last step was a TX one.
    void Close() {
        if (m_lastType == TEST_TYPE_PUSCH_TX) {
            Add(ClosingEntry(DUT_LIST_MODE_ACTION_TYPE_TX_STOP));
        }
        Add(ClosingEntry(DUT_LIST_MODE_ACTION_TYPE_END));
    }

  private:
    // The entries s adds to the current command.
    bool Joining(const TestStep& s, std::vector<ListModeStepInfo>& join, uint32_t& frequency) {
        const uint32_t f = s.testcase->frequency;
        if (IsRx(s.testType)) {
            if (m_lastType == TEST_TYPE_PUSCH_TX) {
                join.push_back(ClosingEntry(DUT_LIST_MODE_ACTION_TYPE_TX_STOP));
            }
            if (f != frequency) {
                join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, false));
                frequency = f;
            }
            join.push_back(EntryOf(s, MeasurementOf(s.testType), true));
            return true;
        }
        // A step of unknown type still joins, with a dummy entry and an error line. The failure
        // comes later, if a TX step directly follows it.
        if (s.testType != TEST_TYPE_PUSCH_TX) {
            join.push_back(EntryOf(s, MeasurementOf(s.testType), true));
            Error(Format("Step.testType(%s)", NameOf(Vocabulary::kTestType, s.testType)));
            return true;
        }
        if (IsRx(m_lastType)) {
            if (f != frequency) {
                join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, false));
                frequency = f;
            }
            join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_TX_START, false));
            join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true));
            return true;
        }
        if (m_lastType != TEST_TYPE_PUSCH_TX) {
            m_status.SetError(kToolFlow, ErrorDetailInvalidEnum("E_TEST_TYPE").c_str());
            Error("[GenerateAction] " + std::string(m_status.GetStatusText()));
            return false;
        }
        if (SameTxConfiguration(s, *m_last)) {
            // The update is itself measured: it stands for the step's PUSCH.
            join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, true));
            return true;
        }
        // A different beam, polarisation or frequency needs a full restart: four entries, with the
        // frequency entry present even when the frequency stays the same.
        join.push_back(ClosingEntry(DUT_LIST_MODE_ACTION_TYPE_TX_STOP));
        join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, false));
        frequency = f;
        join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_TX_START, false));
        join.push_back(EntryOf(s, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true));
        return true;
    }

    std::vector<ListModeStepInfo>& Entries() {
        return m_commands[m_actions[m_current].listModeStepInfoIndex].listModeStepInfoVec;
    }
    void Add(const ListModeStepInfo& e) { Entries().push_back(e); }
    void Error(const std::string& line) {
        if (m_errors != nullptr) {
            m_errors->push_back(line);
        }
    }
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2))) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        return line;
    }

    const std::map<Fr2PortPair, Fr2ListRxCase>& m_rxSync;
    CQuorErrorStatus& m_status;
    std::vector<ListModeCommand>& m_commands;
    std::vector<TestAction>& m_actions;
    std::vector<std::string>* m_errors;
    size_t m_current = 0;
    uint32_t m_lastType = TEST_TYPE_INVALID;
    uint32_t m_lastFrequency = 0;
    const TestStep* m_last = nullptr;
};

}  // namespace

// Run-wide actions come first, and the planner's six per command follow. With AIF-only on, a
// capability value of 2 and all steps in one command, that is 1 + 1 + 1 + 6 + 1 = 10 actions. An
// empty step list adds nothing and returns 0.
int GenerateFr2ListActions(const std::vector<TestStep>& steps,
                           const std::map<Fr2PortPair, Fr2ListRxCase>& rxSyncCases,
                           const Fr2ListPlanFacts& facts, CQuorErrorStatus& status,
                           std::vector<ListModeCommand>& commands, std::vector<TestAction>& actions,
                           std::vector<std::string>* errors) {
    if (steps.empty()) {
        return 0;
    }
    const bool aifOnly = facts.aifOnlyTest == 1 && facts.aifOnlySupported == 1;
    actions.push_back(ActionOf(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_PRESETTING, 0,
                               kFr2NoPort, kFr2NoPort, kFr2NoCommand));
    if (aifOnly) {
        actions.push_back(ActionOf(ACTION_TARGET_DUT, DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG, 1,
                                   kFr2NoPort, kFr2NoPort, kFr2NoCommand));
    }
    if (facts.fr2SfftSupport > 1) {
        actions.push_back(ActionOf(ACTION_TARGET_DUT, DUT_ACTION_TYPE_SET_TIMING, 0, kFr2NoPort,
                                   kFr2NoPort, kFr2NoCommand));
    }
    Fr2ListPlanner planner(rxSyncCases, status, commands, actions, errors);
    if (!planner.Open(steps.front())) {
        return 1;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        if (!planner.Next(steps[i])) {
            return 1;
        }
    }
    planner.Close();
    // The flag action before the commands carried mode 1; this one carries 0 and must come after
    // the last fetch.
    if (aifOnly) {
        actions.push_back(ActionOf(ACTION_TARGET_DUT, DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG, 0,
                                   kFr2NoPort, kFr2NoPort, kFr2NoCommand));
    }
    return 0;
}

const char* Fr2ListCommandLabel(Fr2ListCommandKind kind) {
    switch (kind) {
        case Fr2ListCommandKind::kDutList:
            return "QUOR_NRf_FR2_SFFT_List_mode_r";
        case Fr2ListCommandKind::kDutTiming:
            return "NL1TST_FR2_Listmode_Timing";
        case Fr2ListCommandKind::kInstPort:
            return "VANTIX_NRFR2_SetRfPortSetting";
        case Fr2ListCommandKind::kPreSetting:
            return "VANTIX_NRFR2_NSFT_ListMode_PreSetting";
        case Fr2ListCommandKind::kListInit:
            return "VANTIX_NRFR2_NSFT_ListMode_Init";
        case Fr2ListCommandKind::kListFetch:
            return "VANTIX_NRFR2_NSFT_ListMode_Fetch";
        case Fr2ListCommandKind::kOtaLoss:
            return "VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss";
        case Fr2ListCommandKind::kSwitchPort:
            return "VANTIX_NRFR2_SetSwitchSetting";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return "";
}

}  // namespace QUORCalibrationLibrary
