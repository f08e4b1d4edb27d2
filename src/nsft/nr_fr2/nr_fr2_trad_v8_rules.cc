/*
 * Plans the step-mode test as plain data and judges what its measurements bring back. The settings
 * pick the test modes, the cases are expanded into one step per power step, and the planner
 * answers with exactly one action list per step, in the same order. It carries the last configured
 * OTA loss target from step to step, so the lists hold only when run in order from the first. A
 * plan that cannot be made ends in a thrown Fr2PlanRefusal and yields no partial result. The
 * functions at the end work on outcomes instead: they choose the beam index, retry the switch,
 * average reception reports and file TX measurements.
 */
#include "nsft/nr_fr2/nr_fr2_trad_v8_rules.h"

#include <algorithm>
#include <cstdio>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace nr_fr2_v8 {
namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::";
constexpr char kCaseNotFound[] = "Logic error, testcase not found";

// The array's size is deduced from its initialisers, so a value past the last name gives an empty
// string instead of reading beyond the table. The value is the index, which means a table's order
// has to follow the numbering of its enum.
template <size_t N>
const char* NameOf(const char* const (&names)[N], uint32_t value) {
    return value < N ? names[value] : "";
}

// The format carries the whole line; its first field is the qualified operation.
std::string Line(const char* operation, const char* format, int value) {
    // The line is cut at 199 characters plus the terminator. The format must take a string first
    // and an int second.
    char text[200];
    std::snprintf(text, sizeof text, format, (std::string(kQualified) + operation).c_str(), value);
    return text;
}

// Being noreturn, it lets the callers use a looked-up case straight after their null test, with no
// else branch.
[[noreturn]] void Refuse(int32_t code, std::string detail, std::string line) {
    throw Fr2PlanRefusal{code, std::move(detail), std::move(line)};
}

// The section of a case as its refusal names it, cut at 50 characters.
std::string CaseSection(const char* format, uint16_t number) {
    // The formats used here need at most 27 characters, 22 of text and five digits, so the cut
    // does not touch them.
    char section[51];
    std::snprintf(section, sizeof section, format, number);
    return section;
}

// An empty list matches nothing, so a run with no measurement bandwidths for a direction gets no
// steps for it.
bool Listed(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// A new test type needs its name here at the same position as its enum value, and also a case in
// the planner's Generate, which refuses types it does not know.
const char* TestTypeName(uint32_t type) {
    static const char* const kNames[] = {"TEST_TYPE_INVALID", "TEST_TYPE_PUSCH_TX",
                                         "TEST_TYPE_MIX_RX", "TEST_TYPE_PUSCH_TX_TWO_COMBINE_MODE",
                                         "TEST_TYPE_PUSCH_TX_TONE_PU_MODE"};
    return NameOf(kNames, type);
}
const char* DutActionName(uint32_t type) {
    static const char* const kNames[] = {
        "DUT_ACTION_TYPE_INVALID",          "DUT_ACTION_TYPE_STOP",
        "DUT_ACTION_TYPE_PUSCH_TX_START",   "DUT_ACTION_TYPE_MIX_RX_START",
        "DUT_ACTION_TYPE_RX_FETCH",         "DUT_ACTION_TYPE_RESET_COUNTER",
        "DUT_ACTION_TYPE_AWV_TRAINING",     "DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX",
        "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG"};
    return NameOf(kNames, type);
}
const char* InstActionName(uint32_t type) {
    static const char* const kNames[] = {"INST_ACTION_TYPE_INVALID",
                                         "INST_ACTION_TYPE_TX_INIT",
                                         "INST_ACTION_TYPE_TX_FETCH",
                                         "INST_ACTION_TYPE_RX_INIT",
                                         "INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER",
                                         "INST_ACTION_TYPE_SET_VSG_TO_VSA",
                                         "INST_ACTION_TYPE_SET_VSA_TO_VSG",
                                         "INST_ACTION_TYPE_CONFIG_OTA_LOSS",
                                         "INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER"};
    return NameOf(kNames, type);
}
const char* Sp6tActionName(uint32_t type) {
    static const char* const kNames[] = {"SP6T_ACTION_TYPE_INVALID",
                                         "SP6T_ACTION_TYPE_SWITCH_PORT"};
    return NameOf(kNames, type);
}
const char* TrxName(uint32_t trx) {
    static const char* const kNames[] = {"RX", "TX"};
    return NameOf(kNames, trx);
}
// The same numbering, 0 for V and 1 for H, indexes the port tables, the beam indices and the
// per-polarisation results.
const char* PolarName(uint32_t polarisation) {
    static const char* const kNames[] = {"V", "H"};
    return NameOf(kNames, polarisation);
}

// Either special mode replaces the plain PUSCH test. With both configured, both run and only the
// plain one is dropped; with neither, the defaults of the settings struct stand.
Fr2TradTestSettings InitTestSetting(bool tx, bool rx, const Fr2NsftCommonConfig& common) {
    Fr2TradTestSettings s;
    s.enableTxTest = tx;
    s.enableRxTest = rx;
    s.testTxBwMHZ = common.txMeasurementBandwidthsMhz;
    s.testRxBwMHZ = common.rxMeasurementBandwidthsMhz;
    if (common.txTwoCombineMode != 0) {
        s.doPuschTxTestOneMode = false;
        s.doPuschTxTestTwoCombineMode = true;
    }
    if (common.tonePowerUncertaintyTest != 0) {
        s.doPuschTxTestOneMode = false;
        s.doTxTonePuTest = true;
    }
    return s;
}

// The power step is the index into the case's stepCfgVec. A case numbered 7 with three entries
// gives (7,0), (7,1) and (7,2); one without entries gives nothing. Step 0 has to come first within
// its case, because beam training is planned there and later steps use what it found.
void GenerateTxSteps(const Fr2TradTestSettings& settings, const std::list<Fr2TxTestCase>& tx,
                     std::vector<Fr2TradStep>& steps, uint32_t testType) {
    for (const Fr2TxTestCase& c : tx) {
        if (!Listed(settings.testTxBwMHZ, c.txBandwidthMhz)) {
            continue;
        }
        for (size_t k = 0; k < c.stepCfgVec.size(); ++k) {
            steps.push_back({c.testCase, static_cast<uint8_t>(k), kTx, testType});
        }
    }
}

// Filters by the RX bandwidth list, which is separate from the TX one, and keeps step 0 ahead of
// its case's other steps for the sake of AWV training.
void GenerateRxSteps(const Fr2TradTestSettings& settings, const std::list<Fr2RxTestCase>& rx,
                     std::vector<Fr2TradStep>& steps, uint32_t testType) {
    for (const Fr2RxTestCase& c : rx) {
        if (!Listed(settings.testRxBwMHZ, c.rxBandwidthMhz)) {
            continue;
        }
        for (size_t k = 0; k < c.stepCfgVec.size(); ++k) {
            steps.push_back({c.testCase, static_cast<uint8_t>(k), kRx, testType});
        }
    }
}

// Steps are grouped by mode, not by case: a mode goes through all its cases before the next mode
// begins, and reception comes last. With two-combine and tone both on, a TX case therefore appears
// twice, under different test types.
std::vector<Fr2TradStep> GenerateSteps(const Fr2TradTestSettings& settings,
                                       const std::list<Fr2TxTestCase>& tx,
                                       const std::list<Fr2RxTestCase>& rx) {
    std::vector<Fr2TradStep> steps;
    if (settings.enableTxTest) {
        if (settings.doPuschTxTestOneMode) {
            GenerateTxSteps(settings, tx, steps, kPuschTx);
        }
        if (settings.doPuschTxTestTwoCombineMode) {
            GenerateTxSteps(settings, tx, steps, kPuschTxTwoCombine);
        }
        if (settings.doTxTonePuTest) {
            GenerateTxSteps(settings, tx, steps, kPuschTxTone);
        }
    }
    if (settings.enableRxTest) {
        GenerateRxSteps(settings, rx, steps, kMixRx);
    }
    return steps;
}

// Returns the first case with the number, so of duplicates only the earliest is planned. The
// pointer refers into the caller's list and lasts as long as that element does.
const Fr2TxTestCase* FindTxTestCase(const std::list<Fr2TxTestCase>& cases, uint16_t number) {
    for (const Fr2TxTestCase& c : cases) {
        if (c.testCase == number) {
            return &c;
        }
    }
    return nullptr;
}

const Fr2RxTestCase* FindRxTestCase(const std::list<Fr2RxTestCase>& cases, uint16_t number) {
    for (const Fr2RxTestCase& c : cases) {
        if (c.testCase == number) {
            return &c;
        }
    }
    return nullptr;
}

Fr2TradActionPlanner::Fr2TradActionPlanner(const Fr2PortTable& ports, const Options& options,
                                           const std::list<Fr2TxTestCase>& tx,
                                           const std::list<Fr2RxTestCase>& rx)
    : m_ports(ports), m_options(options), m_tx(tx), m_rx(rx) {}

std::vector<Fr2TradActionList> Fr2TradActionPlanner::Generate(
    const std::vector<Fr2TradStep>& steps) {
    // A new plan must not inherit the loss target of the previous one, or its first configuration
    // could be skipped.
    m_tracked.reset();
    std::vector<Fr2TradActionList> lists;
    for (size_t i = 0; i < steps.size(); ++i) {
        Fr2TradActionList list;
        // The flag is raised before the first step's actions and lowered after the last step's. A
        // plan of one step carries both in the same list, and an empty plan carries neither.
        if (i == 0) {
            AddAifOnlyFlagAction(list, 1);
        }
        switch (steps[i].testType) {
            case kPuschTx:
            case kPuschTxTwoCombine:
            case kPuschTxTone:
                GeneratePuschTxActions(steps[i], list);
                break;
            case kMixRx:
                GenerateMixRxActions(steps[i], list);
                break;
            default:
                Refuse(3000, ErrorDetailInvalidEnum("E_TEST_TYPE"),
                       std::string(kQualified) + "GenerateActions() Invalid ENUM:E_TEST_TYPE");
        }
        if (i + 1 == steps.size()) {
            AddAifOnlyFlagAction(list, 0);
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

void Fr2TradActionPlanner::AddAifOnlyFlagAction(Fr2TradActionList& list, uint32_t flag) const {
    if (!m_options.aifOnly) {
        return;
    }
    Fr2TradAction a;
    a.actionTarget = kDut;
    a.actionType = kDutSetAifOnlyFlag;
    a.testCaseNo = 0xFFFF;
    a.powerStep = 0xFF;
    a.aifOnlyFlag = flag;
    list.push_back(a);
}

// Leaves the loss out only when it follows the frequency, the call is not forced, and band, head,
// polarisation and direction all equal the last target. For example, three power steps of a V-only
// case configure it once, at the first. A forced call still updates the tracked target, so the
// next comparison is made against what was really set last.
void Fr2TradActionPlanner::ConfigureOtaLoss(const Fr2TradAction& inst, const OtaTarget& target,
                                            Fr2TradActionList& list, bool always) {
    if (!always && m_options.frequencyBasedOtaLoss && m_tracked && *m_tracked == target) {
        return;
    }
    Fr2TradAction a = inst;
    a.actionType = kInstConfigOtaLoss;
    list.push_back(a);
    m_tracked = target;
}

// Plans one polarisation of a TX step, from routing to the phone's stop. The caller must have
// checked the head index, since it goes straight into the port tables. The order matters: the port
// generates and the switch is set before any training, and the port is turned to analysing only
// after the PUSCH has started.
void Fr2TradActionPlanner::AppendTxPass(const Fr2TxTestCase& c, const Fr2TradStep& step, uint32_t p,
                                        bool train, Fr2TradActionList& list) {
    const uint16_t h = c.aim.headIdx;
    Fr2TradAction base;
    base.testTrx = step.testTrx;
    base.testCaseNo = step.testCaseNo;
    base.powerStep = step.powerStep;
    base.switchPolar = p;
    base.toneMode = step.testType == kPuschTxTone ? 1 : 0;
    Fr2TradAction dut = base;
    dut.actionTarget = kDut;
    Fr2TradAction inst = base;
    inst.actionTarget = kInst;
    // Fetch 1 marks the pass's own polarisation in two-combine mode and 2 the opposite one; 0 is
    // used in the other modes. FilesTxFetch decides by this number which results are kept.
    inst.fetchId = step.testType == kPuschTxTwoCombine ? 1 : 0;
    inst.instPortNo = m_ports.instPort[h][p];
    Fr2TradAction sp6t;
    sp6t.actionTarget = kSp6t;
    sp6t.actionType = kSp6tSwitchPort;
    sp6t.testTrx = step.testTrx;
    sp6t.testCaseNo = step.testCaseNo;
    sp6t.powerStep = step.powerStep;
    sp6t.switchPortNo = m_ports.switchPort[h][p];
    const auto append = [&list](Fr2TradAction a, uint32_t type) {
        a.actionType = type;
        list.push_back(a);
    };

    append(inst, kInstSetVsaToVsg);
    ConfigureOtaLoss(inst, {c.bandNo, h, p, kTx}, list, false);
    list.push_back(sp6t);
    // Training listens to the instrument's downlink, so the RX setup comes first, and the phone is
    // stopped again before the PUSCH setup begins.
    if (train) {
        append(inst, kInstRxInit);
        append(dut, kDutAwvTraining);
        append(dut, kDutStop);
        if (m_options.txBeamConversion) {
            // One training serves both polarisations. A V pass converts V and, when the case
            // enables it, H as well; an H pass starts at 1 and converts only H.
            for (uint32_t q = p; q < 2; ++q) {
                if (q == p || (q == 1 && c.aim.enablePolarH != 0)) {
                    Fr2TradAction convert = dut;
                    convert.switchPolar = q;
                    append(convert, kDutConvertTxBeamIdx);
                }
            }
        }
    }
    append(inst, kInstTxInit);
    append(dut, kDutPuschTxStart);
    // The phone's action goes in by reference and may come back with the other polarisation, which
    // the stop below then carries.
    AddTxMeasureActions(c, p, step, list, dut, inst, sp6t);
    append(dut, kDutStop);
}

// Fetches the pass's own polarisation and, in two-combine mode, the opposite one too, while the
// same PUSCH keeps running. Only the instrument side is re-routed between the two fetches; the
// phone gets no new start.
void Fr2TradActionPlanner::AddTxMeasureActions(const Fr2TxTestCase& c, uint32_t p,
                                               const Fr2TradStep& step, Fr2TradActionList& list,
                                               Fr2TradAction& dut, Fr2TradAction& inst,
                                               Fr2TradAction& sp6t) {
    const uint16_t h = c.aim.headIdx;
    const auto append = [&list](Fr2TradAction a, uint32_t type) {
        a.actionType = type;
        list.push_back(a);
    };
    append(inst, kInstSetVsgToVsa);
    append(inst, kInstTxFetch);
    if (step.testType == kPuschTxTwoCombine) {
        const uint32_t q = p == 0 ? 1 : 0;
        Fr2TradAction other = inst;
        other.instPortNo = m_ports.instPort[h][q];
        other.switchPolar = q;
        dut.switchPolar = q;
        Fr2TradAction otherSwitch = sp6t;
        otherSwitch.switchPortNo = m_ports.switchPort[h][q];
        list.push_back(otherSwitch);
        // Mends a second fetch on a port an earlier step left generating, which measures
        // nothing: the other polarisation's own instrument port is told to analyse first.
        if (other.instPortNo != inst.instPortNo) {
            append(other, kInstSetVsgToVsa);
        }
        // Forced, because the tracked target is still this pass's own polarisation. Afterwards it
        // names the opposite one, so the next step's first pass sees a changed target and
        // configures the loss again.
        ConfigureOtaLoss(other, {c.bandNo, h, q, kTx}, list, true);
        other.fetchId = 2;
        append(other, kInstTxFetch);
    }
}

// Checks that the case exists, that its head is in the tables and that a polarisation is enabled,
// in that order and before any action is added, then plans V ahead of H.
void Fr2TradActionPlanner::GeneratePuschTxActions(const Fr2TradStep& step, Fr2TradActionList& list) {
    const Fr2TxTestCase* c = FindTxTestCase(m_tx, step.testCaseNo);
    if (c == nullptr) {
        Refuse(3000, kCaseNotFound,
               Line("GeneratePuschTxActions", "%s() Can not find TX testcase(%d)", step.testCaseNo));
    }
    if (c->aim.headIdx >= kHeads) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "%s() Head index = %d is invalid, should be in range 0 to %d",
                      (std::string(kQualified) + "GeneratePuschTxActions").c_str(),
                      c->aim.headIdx, kHeads - 1);
        Refuse(3000, "Head index is invalid, should be in range 0 to 2.", text);
    }
    const bool v = c->aim.enablePolarV != 0;
    const bool h = c->aim.enablePolarH != 0;
    if (!v && !h) {
        Refuse(1002,
               ErrorDetailSectionKeywordValue(
                   CaseSection("FR2 NSFT TX Test Case_%d", c->testCase).c_str(),
                   "Ant-V TX Beam Book index, Ant-H TX Beam Book index", "NULL"),
               std::string(kQualified) + "GeneratePuschTxActions() CFG - Invalid value");
    }
    // Training belongs to the first power step alone; later steps reuse its beam. Tone steps never
    // train, which matches PuschBeamIndex giving them the configured index.
    const bool train =
        step.powerStep == 0 && c->enableBeamBookSearch == 1 && step.testType != kPuschTxTone;
    if (v) {
        AppendTxPass(*c, step, 0, train, list);
    }
    if (h) {
        // H trains only when no V pass did it already, because the V pass's training also covers
        // the conversion for H.
        AppendTxPass(*c, step, 1, train && !v, list);
    }
}

// Plans one reception step: a full pass on the first enabled polarisation and, when both are
// enabled, a shorter second pass on H. With fixed AWVs and one shared instrument port, that second
// pass is just the switch, the loss, a counter reset and a fetch.
void Fr2TradActionPlanner::GenerateMixRxActions(const Fr2TradStep& step, Fr2TradActionList& list) {
    const Fr2RxTestCase* c = FindRxTestCase(m_rx, step.testCaseNo);
    if (c == nullptr) {
        Refuse(3000, kCaseNotFound,
               Line("GenerateMixRxActions", "%s() Can not find RX testcase(%d)", step.testCaseNo));
    }
    const bool v = c->aim.enablePolarV != 0;
    const bool hOn = c->aim.enablePolarH != 0;
    if (!v && !hOn) {
        Refuse(1002,
               ErrorDetailSectionKeywordValue(
                   CaseSection("FR2 NSFT RX Test Case_%d", c->testCase).c_str(),
                   "Ant-V AWV index, Ant-H AWV index", "NULL"),
               std::string(kQualified) + "GenerateMixRxActions() CFG - Invalid value");
    }
    const uint32_t first = v ? 0 : 1;
    // An index past the last head is taken as the last one here, whereas the TX side refuses it.
    const uint16_t h = std::min<uint16_t>(c->aim.headIdx, kHeads - 1);
    // The two flags differ after step 0: later steps no longer train but still use the trained
    // AWVs, so they too must restart the reception for H.
    const bool useTrained = c->enableRxAwvTrain == 1;
    const bool train = useTrained && step.powerStep == 0;

    Fr2TradAction dut;
    dut.actionTarget = kDut;
    dut.testTrx = step.testTrx;
    dut.testCaseNo = step.testCaseNo;
    dut.powerStep = step.powerStep;
    dut.switchPolar = first;
    Fr2TradAction inst = dut;
    inst.actionTarget = kInst;
    inst.instPortNo = m_ports.instPort[h][first];
    Fr2TradAction sp6t = dut;
    sp6t.actionTarget = kSp6t;
    sp6t.actionType = kSp6tSwitchPort;
    sp6t.switchPolar = 0;
    sp6t.switchPortNo = m_ports.switchPort[h][first];
    const auto append = [&list](Fr2TradAction a, uint32_t type) {
        a.actionType = type;
        list.push_back(a);
    };

    append(inst, kInstSetVsaToVsg);
    ConfigureOtaLoss(inst, {c->bandNo, h, first, kRx}, list, false);
    list.push_back(sp6t);
    append(inst, kInstRxInit);
    if (train) {
        append(dut, kDutAwvTraining);
        append(dut, kDutStop);
    }
    append(dut, kDutMixRxStart);
    // Reception starts at the sync power and is lowered or raised to the step's level afterwards.
    // The counters are reset only then, so blocks received before the change do not count in the
    // result.
    append(inst, kInstRxChangeToTestPower);
    append(dut, kDutResetCounter);
    append(dut, kDutRxFetch);
    if (!(v && hOn)) {
        append(dut, kDutStop);
        return;
    }
    // The H pass: with fixed AWVs the reception started above listens on both polarisations,
    // so only the instrument is re-routed; trained AWVs restart it with H's.
    const bool portsDiffer = m_ports.instPort[h][0] != m_ports.instPort[h][1];
    // Changed before the stop below, so that stop already carries H although it ends the V
    // reception.
    dut.switchPolar = 1;
    inst.switchPolar = 1;
    sp6t.switchPortNo = m_ports.switchPort[h][1];
    if (train || useTrained) {
        append(dut, kDutStop);
    }
    inst.instPortNo = m_ports.instPort[h][1];
    // When both polarisations share an instrument port it is already generating with the step's
    // setup, so neither the direction nor the RX setup is repeated.
    if (portsDiffer) {
        append(inst, kInstSetVsaToVsg);
    }
    list.push_back(sp6t);
    ConfigureOtaLoss(inst, {c->bandNo, h, 1, kRx}, list, true);
    if (portsDiffer) {
        append(inst, kInstRxInit);
        // The new port's downlink starts at the sync power; the reception that goes on from
        // the first pass must hear the step's cell power again.
        if (!train && !useTrained) {
            append(inst, kInstRxChangeToTestPower);
        }
    }
    // The restarted reception, and any training before it, begins at the sync power again. The
    // shared port would otherwise still be at the test power left by the first pass.
    if (train || useTrained) {
        append(inst, kInstRxChangeToSyncPower);
        if (train) {
            append(dut, kDutAwvTraining);
            append(dut, kDutStop);
        }
        if (useTrained) {
            append(dut, kDutMixRxStart);
            append(inst, kInstRxChangeToTestPower);
        }
    }
    append(dut, kDutResetCounter);
    append(dut, kDutRxFetch);
    append(dut, kDutStop);
}

// Keeps a measurement from being filed twice in two-combine mode. With V and H both enabled, the V
// pass's second fetch measures H, but H has its own pass, so that fetch is dropped. With only V
// enabled there is no H pass, and the second fetch is the sole source for H.
bool FilesTxFetch(const Fr2TradAction& fetch, const Fr2TxTestCase& c) {
    if (fetch.fetchId == 0 || fetch.fetchId == 1) {
        return true;
    }
    const uint8_t ownPass = fetch.switchPolar == 0 ? c.aim.enablePolarV : c.aim.enablePolarH;
    return ownPass == 0;
}

// An empty answer means the case relies on a beam search that has not delivered an index yet, and
// the caller must not take it for beam 0. Configured indices are reduced to their low eight bits,
// so 261 becomes 5.
std::optional<uint8_t> PuschBeamIndex(const Fr2TxTestCase& c, uint32_t polarisation, bool tone) {
    const int p = polarisation == 0 ? 0 : 1;
    if (!tone && c.enableBeamBookSearch != 0) {
        if (c.txBeamTrained == 0) {
            return std::nullopt;
        }
        return c.txBeamIdx[p];
    }
    return static_cast<uint8_t>((p == 0 ? c.aim.awvV_Idx : c.aim.awvH_Idx) & 0xFF);
}

// Asks before it commands, so a port that is already on costs no command. At most three commands
// are sent, each followed by a pause before the port is asked again. If it comes on after the
// second, the loop ends normally and successLine is set; after the third, selected holds the last
// answer and successLine is not set.
Sp6tSwitchOutcome SwitchSp6t(uint16_t port, const std::function<bool(uint16_t)>& isOn,
                             const std::function<void(uint16_t)>& set,
                             const std::function<void()>& pause) {
    Sp6tSwitchOutcome outcome;
    while (!isOn(port)) {
        ++outcome.commands;
        set(port);
        pause();
        if (outcome.commands >= 3) {
            outcome.selected = isOn(port);
            return outcome;
        }
    }
    outcome.selected = true;
    outcome.successLine = true;
    return outcome;
}

// An empty report returns false and leaves the result untouched, which also keeps the division
// below from meeting zero.
bool CalculateMixRxResult(const NrMixRxV7Report& report, Fr2RxMeasurement& result) {
    if (report.count == 0) {
        return false;
    }
    result.measRptCnt = report.count;
    // The count may exceed the samples the report can hold, so the average covers only the stored
    // ones, while measRptCnt keeps the full count for the validity check.
    const int n = std::min<int>(report.count, kNrMixRxSamples);
    for (int q = 0; q < 2; ++q) {
        double rssi = 0;
        double rsrp = 0;
        for (int i = 0; i < n; ++i) {
            // Raw readings are in steps of 1/128: samples of 256 and 384 are 2.0 and 3.0 and
            // average to 2.5.
            rssi += report.rssi[q][i] / 128.0;
            rsrp += report.rsrp[q][i] / 128.0;
        }
        result.rssi[q] = rssi / n;
        result.rsrp[q] = rsrp / n;
        // The report has one pair of block counters for both polarisations, so each slot receives
        // the same numbers.
        result.crcOk[q] = report.goodBlocks;
        result.crcNg[q] = report.errorBlocks;
    }
    return true;
}

// Both polarisations need enough blocks, good and bad together, and the report count must suffice
// as well. The limits are inclusive: 90 good and 10 bad blocks satisfy a demand for 100.
bool CheckRxTestBerValid(const Fr2RxMeasurement& result, uint16_t berTestBlocks,
                         uint16_t measurementCount) {
    // Summed in 64 bits: two counters near the top cannot wrap into enough blocks.
    for (int q = 0; q < 2; ++q) {
        if (uint64_t{result.crcOk[q]} + result.crcNg[q] < berTestBlocks) {
            return false;
        }
    }
    return result.measRptCnt >= measurementCount;
}

// Port and polarisation form the key together. The pointer goes into the vector and is lost once a
// new report is appended and the storage moves.
Fr2TxSwitchReport* FindTxSwitchReport(std::vector<Fr2TxSwitchReport>& reports, uint16_t switchPort,
                                      uint32_t polarisation) {
    for (Fr2TxSwitchReport& report : reports) {
        if (report.switchPortNo == switchPort && report.switchPolar == polarisation) {
            return &report;
        }
    }
    return nullptr;
}

// Repeated measurements of the same port and polarisation collect in one report in the order they
// were taken; the first one creates it. Filing only through here keeps each pair unique.
void FileTxMeasurement(std::vector<Fr2TxSwitchReport>& reports, uint16_t switchPort,
                       uint32_t polarisation, const Fr2TxMeasurement& measurement) {
    if (Fr2TxSwitchReport* report = FindTxSwitchReport(reports, switchPort, polarisation)) {
        report->results.push_back(measurement);
        return;
    }
    reports.push_back({switchPort, {measurement}, polarisation});
}

}  // namespace nr_fr2_v8
}  // namespace QUORCalibrationLibrary
