/*
 * Runs the traditional NR FR2 non-signalling test in three stages that must be called in order.
 * ParseNsftConfig fills the case lists and limits, StartTest turns the cases into steps and the
 * steps into lists of actions and carries them out, and StartCheck judges the reports held in the
 * cases. Steps and actions name a case by its number and a power step by its index, so most
 * methods look the case up again through TxCase or RxCase. Errors are recorded in m_errorStatus
 * and thrown as a copy of it. Where a method tests the result of a phone or instrument call
 * itself, it goes through ReturnedCalls() and picks its own error code.
 */
#include "nsft/nr_fr2/nr_fr2_trad_v8_class.h"

#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_rows.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

using namespace nr_fr2_v8;

namespace {

constexpr auto kInfoStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(8100);
constexpr auto kInfoDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(8101);
// An index into the capability items, not a bit number; AifOnlyMode tests bit 0 of that item.
constexpr size_t kMmrfSupportPhoneEnv = 81;
// The highest section number looked for, separately for TX and for RX; a case section numbered
// 1001 is not read.
constexpr uint16_t kMaxCases = 1000;
// A count of keys that start at 0, so the last one read is AWV299.
constexpr uint16_t kMaxRxAwvs = 300;
// The pause handed to SwitchSp6t as a callback. It is separate from the configured sleep that
// follows a successful switch.
constexpr uint32_t kSwitchSettleMs = 100;

std::string JoinList(const std::vector<uint32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before each value but the first, so 100 and 200 give "100, 200" and
        // an empty list gives an empty text.
        text += (i != 0 ? ", " : "") + std::to_string(values[i]);
    }
    return text;
}

}  // namespace

// The delegator receives m_errorStatus by reference, so a refusal while it parses is recorded in
// the same object that Fail uses. Both status objects get the same RAT, item and mode, which keeps
// information and error reports under one heading.
CNrFr2TradNsftV8Class::CNrFr2TradNsftV8Class(IItemHandle* owner, uint32_t handleId)
    : INrFr2NsftInterface(owner, handleId),
      m_delegator(owner, handleId, m_errorStatus),
      m_capability(owner) {
    m_startBanner = "-------------- NR FR2 Traditional NSFT V8 start --------------";
    m_endBanner = "--------------- NR FR2 Traditional NSFT V8 end ---------------";
    m_startStatusCode = kInfoStart;
    m_endStatusCode = kInfoDone;
    m_displayName = "[NR FR2 NSFT]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR_FR2, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR_FR2, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
}

// The stop runs whether the test passed, failed or was not started at all, so the phone is asked
// to leave test mode whenever this object goes away.
CNrFr2TradNsftV8Class::~CNrFr2TradNsftV8Class() {
    // The helper stops the phone's NR test mode and only logs a failure.
    CQUORCalLibTargetNrFr2RfStopHelper stop(m_handleId);
}

// Returns a temporary string, so a caller may use its c_str() only within the same statement, as
// the log calls here do.
std::string CNrFr2TradNsftV8Class::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::CNrFr2TradNsftV8Class::") + operation;
}

// The error is set before the log line, because the line prints the status text made from it.
// Callers rely on this method not returning: FindCase has no return after it, and the dispatchers
// end their default case with it.
void CNrFr2TradNsftV8Class::Fail(const char* operation, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(operation).c_str(), m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

// Translates the planner's own exception type into the status exception thrown elsewhere in this
// class. The planner supplies the complete log line, so no qualified name is added.
void CNrFr2TradNsftV8Class::Refused(const Fr2PlanRefusal& refusal) {
    LogError(m_handleId, "%s", refusal.line.c_str());
    m_errorStatus.SetError(refusal.code, refusal.detail.c_str());
    throw CQuorErrorStatus(m_errorStatus);
}

// Matches the case number of the section, not the position in the list: with sections 2 and 5
// present, number 5 finds the second entry. If a number occurred twice, the first entry would win.
// The reference stays valid while that entry is in the list, because std::list does not move its
// elements.
template <class Case>
Case& CNrFr2TradNsftV8Class::FindCase(std::list<Case>& cases, const char* operation,
                                      const Action& a, const char* trx) {
    for (Case& c : cases) {
        if (c.testCase == a.testCaseNo) {
            return c;
        }
    }
    LogError(m_handleId,
             std::strcmp(trx, "TX") == 0 ? "%s() Can not find TX testcase(%d)"
                                         : "%s() Can not find RX testcase(%d)",
             Qualified(operation).c_str(), a.testCaseNo);
    Fail(operation, 3000, "Logic error, testcase not found");
}

// powerStep counts from 0 but is logged from 1. With three steps, index 2 is the last one
// accepted, and index 3 is refused and logged as PowerStep(4). A case without steps refuses any
// index.
template <class Case>
void CNrFr2TradNsftV8Class::CheckStepExist(const Case& c, uint8_t powerStep, const char* operation,
                                           const char* trx, const char* steps) {
    if (powerStep >= c.stepCfgVec.size()) {
        LogError(m_handleId, "%s() %s testcase(%d) does not have %sPowerStep(%d)",
                 Qualified(operation).c_str(), trx, c.testCase,
                 std::strcmp(trx, "TX") == 0 ? "tx" : "rx", powerStep + 1);
        // The steps argument is the name of the array as the error detail shows it, not the array
        // itself.
        Fail(operation, 3000, ErrorDetailIndexOutOfRange(steps));
    }
}

void CNrFr2TradNsftV8Class::CheckStepExistInTxCase(const Fr2TxTestCase& c, uint8_t powerStep,
                                                   const char* operation) {
    CheckStepExist(c, powerStep, operation, "TX", "txTestCase.txTestCfg.stepCfgVec");
}

void CNrFr2TradNsftV8Class::CheckStepExistInRxCase(const Fr2RxTestCase& c, uint8_t powerStep,
                                                   const char* operation) {
    CheckStepExist(c, powerStep, operation, "RX", "rxTestCase.rxTestCfg.stepCfgVec");
}

// Once this returns, stepCfgVec[a.powerStep] may be indexed without another check, which
// PrintStepInfo depends on. Both the case number and the step index of the action must therefore
// be set before the call.
Fr2TxTestCase& CNrFr2TradNsftV8Class::TxCase(const char* operation, const Action& a) {
    Fr2TxTestCase& c = FindCase(m_txCases, operation, a, "TX");
    CheckStepExistInTxCase(c, a.powerStep, operation);
    return c;
}

Fr2RxTestCase& CNrFr2TradNsftV8Class::RxCase(const char* operation, const Action& a) {
    Fr2RxTestCase& c = FindCase(m_rxCases, operation, a, "RX");
    CheckStepExistInRxCase(c, a.powerStep, operation);
    return c;
}

// The common settings come first because the tone switch among them decides which TX sections are
// read. The case and AWV lists are cleared outside the flag tests, so a direction that is switched
// off ends up with an empty list instead of the cases of an earlier parse.
void CNrFr2TradNsftV8Class::ParseNsftConfig() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ParseNsftConfig");
    m_owner->CheckIfUserTerminate();
    TIniFile* cfg = m_owner->GetCfg();
    const StartConfigImage& start = m_owner->GetStartConfig();
    Log(m_handleId, "Start to parse common config ");
    // The bandwidth lists are appended to while parsing. Without this reset, a second parse of 100
    // and 200 would leave four entries.
    m_common = Fr2NsftCommonConfig{};
    m_delegator.ParseCommonConfig(cfg, m_common);

    m_txCases.clear();
    m_txAwvs.clear();
    if (start.Flag(START_FLAG_NR_FR2_NSFT_TX)) {
        Log(m_handleId, "Start to parse TX testcase");
        // In tone mode the tone sections take the place of the normal TX sections and the case
        // filter is not applied.
        m_delegator.ParseTxTestCaseConfig(cfg, m_txCases, kMaxCases,
                                          m_common.tonePowerUncertaintyTest != 0);
        Log(m_handleId, "Start to check if AWV settings in TX testcases are valid");
        m_delegator.CheckTxTestCaseAwvSetting(m_txCases);
        Log(m_handleId, "Start to parse TX check criteria");
        m_delegator.ParseTxCheckCriteria(cfg, m_txCriteria);
    }
    m_rxCases.clear();
    m_rxAwvs.clear();
    if (start.Flag(START_FLAG_NR_FR2_NSFT_RX)) {
        Log(m_handleId, "Start to parse RX AWV setting");
        // The AWV list has to be read before the RX cases are checked, because
        // CheckRxTestCaseAwvSetting is given both lists.
        m_delegator.ParseAwvSettings(cfg, m_rxAwvs, 0, kMaxRxAwvs);
        Log(m_handleId, "Start to parse RX testcase");
        m_delegator.ParseRxTestCaseConfig(cfg, m_rxCases, kMaxCases);
        Log(m_handleId, "Start to check if AWV settings in RX testcases are valid");
        m_delegator.CheckRxTestCaseAwvSetting(m_rxCases, m_rxAwvs);
        Log(m_handleId, "Start to parse RX check criteria");
        m_delegator.ParseRxCheckCriteria(cfg, m_rxCriteria);
    }
    // These two switches are read whichever directions are enabled, so a bad value here can fail a
    // parse in which both TX and RX are off.
    ConfigReader reader(cfg, m_errorStatus, 1002);
    m_disableTxCarrierSearch = reader.Flag(nr_fr2_v8_rows::kDisableTxCarrierSearch);
    m_frequencyBasedOtaLoss = reader.Flag(nr_fr2_v8_rows::kFrequencyBasedOtaLoss);
}

// Needs both the configured setting and the phone's support. The setting is tested first, so the
// capability is requested only when the mode is wanted.
bool CNrFr2TradNsftV8Class::AifOnlyMode() {
    if (m_common.aifOnlyTest != 1) {
        return false;
    }
    // Starts as zeros, so an item that the call does not fill counts as not supported.
    S_MMRF_UE_CAPABILITY mmrf{};
    m_owner->GetMmrfUeCapability(&mmrf);
    // Looks at bit 0 alone: a value of 3 counts as support, a value of 2 does not.
    return (mmrf.items[kMmrfSupportPhoneEnv] & 1u) != 0;
}

// Outside this mode no frequency is queried, and the delegator then answers 0 when asked for the
// frequency of a case. It needs the parsed case lists, so it must come after ParseNsftConfig.
void CNrFr2TradNsftV8Class::GetAifFreqInfo() {
    if (AifOnlyMode()) {
        m_delegator.SetAifNameMode(1);
        m_delegator.QueryAifFrequencies(m_txCases, m_rxCases);
    }
}

// Plans everything before the first action runs: port map, settings, steps and then one action
// list per step. The full plan is printed first, so the log shows what was intended even when an
// early action fails. It may be called again for another try on the same parsed cases.
void CNrFr2TradNsftV8Class::StartTest() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::StartTest");
    m_owner->CheckIfUserTerminate();
    // Each try judges only what it measured: a failed value of an earlier try must not fail
    // the check of a try that passes. What the phone trained stays.
    for (Fr2TxTestCase& c : m_txCases) {
        c.switchReports.clear();
    }
    for (Fr2RxTestCase& c : m_rxCases) {
        c.switchReports.clear();
    }
    // The planner is given m_ports, so the map has to be filled before it is built.
    GetPortMappingInfo();
    GetAifFreqInfo();
    const StartConfigImage& start = m_owner->GetStartConfig();
    const Fr2TradTestSettings settings = InitTestSetting(
        start.Flag(START_FLAG_NR_FR2_NSFT_TX), start.Flag(START_FLAG_NR_FR2_NSFT_RX), m_common);
    PrintTestSetting(settings);

    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GenerateSteps");
    const std::vector<Fr2TradStep> steps = GenerateSteps(settings, m_txCases, m_rxCases);
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::SortSteps");
    PrintSteps(steps);

    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GenerateActions");
    Fr2TradActionPlanner::Options options;
    options.frequencyBasedOtaLoss = m_frequencyBasedOtaLoss;
    options.txBeamConversion = m_capability.IsFr2TxBeamIndexConversionSupported();
    options.aifOnly = AifOnlyMode();
    std::vector<Fr2TradActionList> actions;
    // With no steps the action list stays empty too. The two sizes then agree at 0, and the run
    // goes on to send the instrument presetting and nothing else.
    if (steps.empty()) {
        Log(m_handleId, "No steps to generate actions");
    } else {
        try {
            Fr2TradActionPlanner planner(m_ports, options, m_txCases, m_rxCases);
            actions = planner.Generate(steps);
        } catch (const Fr2PlanRefusal& refusal) {
            // Refused throws, so a plan that was turned down never reaches the printing or the
            // execution below.
            Refused(refusal);
        }
    }
    // Printing looks up the cases and compares the list sizes, so it can throw as well. It stands
    // outside the try block below, as no action has been started at this point.
    PrintStepsAndActions(steps, actions);
    // Catches any exception type, not just the status class, so the phone is stopped whatever
    // ended the run. The bare throw passes on the original exception with its type and code
    // unchanged.
    try {
        ExecuteActions(steps, actions);
    } catch (...) {
        // An action that failed leaves its step's STOP unrun: the phone must not go on
        // transmitting or receiving into the next try. The stop only logs its own failure.
        CQUORCalLibTargetNrFr2RfStopHelper stop(m_handleId);
        throw;
    }
}

// Judges the switch reports that the last StartTest left in the cases. When neither direction is
// enabled, pass stays true and the check succeeds.
void CNrFr2TradNsftV8Class::StartCheck() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::StartCheck");
    m_owner->CheckIfUserTerminate();
    const StartConfigImage& start = m_owner->GetStartConfig();
    bool pass = true;
    if (start.Flag(START_FLAG_NR_FR2_NSFT_TX)) {
        Log(m_handleId, "=== Start TX Check ===");
        pass = m_delegator.CheckTxTestCases(m_txCases, m_txCriteria);
    }
    if (start.Flag(START_FLAG_NR_FR2_NSFT_RX)) {
        Log(m_handleId, "=== Start RX Check ===");
        // The call stands to the left of the && so that it runs even after TX has failed. With the
        // operands swapped, a TX failure would skip the RX check and its result lines.
        pass = m_delegator.CheckRxTestCases(m_rxCases, m_rxCriteria, m_rxAwvs) && pass;
    }
    if (!pass) {
        // No detail is given here; the per-item result lines written by the delegator tell which
        // value failed.
        m_errorStatus.SetError(4000, "");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CNrFr2TradNsftV8Class::PrintTestSetting(const Fr2TradTestSettings& s) const {
    Log(m_handleId, "======= Test Settings ======= ");
    Log(m_handleId, "enableTxTest = %d", s.enableTxTest ? 1 : 0);
    Log(m_handleId, "enableRxTest = %d", s.enableRxTest ? 1 : 0);
    Log(m_handleId, "testTxBwMHZ = %s", JoinList(s.testTxBwMHZ).c_str());
    Log(m_handleId, "testRxBwMHZ = %s", JoinList(s.testRxBwMHZ).c_str());
    Log(m_handleId, "doPuschTxTestOneMode = %d", s.doPuschTxTestOneMode ? 1 : 0);
    Log(m_handleId, "doPuschTxTestTwoCombineMode = %d", s.doPuschTxTestTwoCombineMode ? 1 : 0);
    Log(m_handleId, "doMixRxTest = %d", s.doMixRxTest ? 1 : 0);
    Log(m_handleId, "doTxTonePuTest = %d", s.doTxTonePuTest ? 1 : 0);
    Log(m_handleId, "============================= ");
}

// Builds an action with just the two fields that the lookup reads, so that TxCase and RxCase can
// be reused. Printing is therefore also a test: a step that names an absent case or power step
// throws here instead of being logged.
void CNrFr2TradNsftV8Class::PrintStepInfo(const Fr2TradStep& step) {
    Action a;
    a.testCaseNo = step.testCaseNo;
    a.powerStep = step.powerStep;
    if (step.testTrx == kTx) {
        const Fr2TxTestCase& c = TxCase("PrintTxStepInfo", a);
        const Fr2TxPowerStep& s = c.stepCfgVec[step.powerStep];
        Log(m_handleId, "[TX] testType(%d:%s), testCase(%d), txPowerStep(%d), ", step.testType,
            TestTypeName(step.testType), c.testCase, step.powerStep + 1);
        Log(m_handleId,
            "bandNo(%d), headIdx(%d), bankIdx(%d), enablePolarV(%d), enablePolarH(%d), "
            "awvV_Idx(%d), awvH_Idx(%d)",
            c.bandNo, c.aim.headIdx, c.aim.bankIdx, c.aim.enablePolarV, c.aim.enablePolarH,
            c.aim.awvV_Idx, c.aim.awvH_Idx);
        Log(m_handleId,
            "ulFrequencyKhz(%d), txBandwidthMhz(%d), txScsKhz(%d), backoffPowerPolarV(%.3f), "
            "backoffPowerPolarH(%.3f)",
            c.ulFrequencyKhz, c.txBandwidthMhz, c.txScsKhz, s.backoffPowerPolarV,
            s.backoffPowerPolarH);
        Log(m_handleId, "rbOffset(%d), rbLength(%d), mcsMode(%d), slotConfig(%d)", s.rbOffset,
            s.rbLength, s.mcsMode, c.slotConfig);
    } else if (step.testTrx == kRx) {
        const Fr2RxTestCase& c = RxCase("PrintRxStepInfo", a);
        const Fr2RxPowerStep& s = c.stepCfgVec[step.powerStep];
        Log(m_handleId, "[RX] testType(%d:%s), testCase(%d), rxPowerStep(%d),", step.testType,
            TestTypeName(step.testType), c.testCase, step.powerStep + 1);
        Log(m_handleId,
            "bandNo(%d), headIdx(%d), bankIdx(%d), enablePolarV(%d), enablePolarH(%d), "
            "awvV_Idx(%d), awvH_Idx(%d)",
            c.bandNo, c.aim.headIdx, c.aim.bankIdx, c.aim.enablePolarV, c.aim.enablePolarH,
            c.aim.awvV_Idx, c.aim.awvH_Idx);
        Log(m_handleId,
            "dlFrequencyKhz(%d), rxBandwidthMhz(%d), rxScsKhz(%d), cellPower(%.3f), mcsMode(%d)",
            c.dlFrequencyKhz, c.rxBandwidthMhz, c.rxScsKhz, s.cellPower, s.mcsMode);
    } else {
        // An unknown direction is only noted, and the caller carries on.
        Log(m_handleId, "No print info");
    }
}

// The index counts from 0 and the log from 1, so steps[0] appears as Step 1.
void CNrFr2TradNsftV8Class::PrintStepHeader(size_t index, const Fr2TradStep& step) {
    Log(m_handleId, "<<< Step %4d :", static_cast<int>(index + 1));
    PrintStepInfo(step);
    Log(m_handleId, ">>>");
}

// Both callers walk the steps and take actions[n] for step n, so a shorter action list would be
// read past its end.
void CNrFr2TradNsftV8Class::CheckListSizes(const char* operation, size_t steps, size_t actions) {
    if (actions != steps) {
        LogError(m_handleId, "action list size != steps list size  (%d != %d)",
                 static_cast<int>(actions), static_cast<int>(steps));
        Fail(operation, 3000, "");
    }
}

void CNrFr2TradNsftV8Class::PrintSteps(const std::vector<Fr2TradStep>& steps) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::PrintSteps");
    Log(m_handleId, "================== Print Steps Start ==================");
    for (size_t n = 0; n < steps.size(); ++n) {
        PrintStepHeader(n, steps[n]);
    }
    Log(m_handleId, "================== Print Steps End ==================");
}

// An unknown target or type is printed here and does not stop the listing. The same action is
// refused with an error once ExecuteActions or one of its dispatchers reaches it.
void CNrFr2TradNsftV8Class::PrintAction(uint32_t m, const Action& a) const {
    switch (a.actionTarget) {
        case kDut:
            return PrintDutAction(m, a);
        case kInst:
            return PrintInstAction(m, a);
        case kSp6t:
            return PrintSp6tAction(m, a);
        default:
            Log(m_handleId, "<<< Action %4d : [?] Unknown actionTarget(enum value:%d), >>>", m,
                a.actionTarget);
    }
}

void CNrFr2TradNsftV8Class::PrintDutAction(uint32_t m, const Action& a) const {
    const uint32_t t = a.actionType;
    // The test relies on the action types being numbered without gaps between these two names. A
    // type added after the last one needs this bound moved, or it would be printed as unknown.
    if (t >= kDutStop && t <= kDutSetAifOnlyFlag) {
        Log(m_handleId, "<<< Action %4d : [DUT] %d:%s, >>>", m, t, DutActionName(t));
    } else {
        Log(m_handleId, "<<< Action %4d : [DUT] Unknown dutActionType(enum value:%d)", m, t);
    }
}

void CNrFr2TradNsftV8Class::PrintInstAction(uint32_t m, const Action& a) const {
    const uint32_t t = a.actionType;
    // The two types that print an extra field are tested before the general range, so that the
    // range branch cannot take them first.
    if (t == kInstTxFetch) {
        Log(m_handleId, "<<< Action %4d : [INST] %d:%s, fetchId(%d) >>>", m, t, InstActionName(t),
            a.fetchId);
    } else if (t == kInstConfigOtaLoss) {
        Log(m_handleId, "<<< Action %4d : [INST] %d:%s, instPortNo(%d), switchPolar(%s)>>>", m, t,
            InstActionName(t), a.instPortNo, PolarName(a.switchPolar));
    } else if (t >= kInstTxInit && t <= kInstRxChangeToSyncPower) {
        Log(m_handleId, "<<< Action %4d : [INST] %d:%s, instPortNo(%d) >>>", m, t,
            InstActionName(t), a.instPortNo);
    } else {
        Log(m_handleId, "<<< Action %4d : [INST] Unknown instActionType(enum value%d), >>>", m, t);
    }
}

void CNrFr2TradNsftV8Class::PrintSp6tAction(uint32_t m, const Action& a) const {
    const uint32_t t = a.actionType;
    if (t == kSp6tSwitchPort) {
        Log(m_handleId, "<<< Action %4d : [SP6T] %d:%s, switchPortNo(%d), >>>", m, t,
            Sp6tActionName(t), a.switchPortNo);
    } else {
        Log(m_handleId, "<<< Action %4d : [SP6T] Unknown sp6tActionType(enum value%d), >>>", m, t);
    }
}

// The action number runs on across steps: if step 1 has three actions, step 2 begins with Action
// 4. ExecuteActions counts in the same way, so a number in the execution log can be found again in
// this listing.
void CNrFr2TradNsftV8Class::PrintStepsAndActions(const std::vector<Fr2TradStep>& steps,
                                                 const std::vector<Fr2TradActionList>& actions) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::PrintStepsAndActions");
    Log(m_handleId, "================== Print Actions Start ==================");
    CheckListSizes("PrintStepsAndActions", steps.size(), actions.size());
    uint32_t m = 0;
    for (size_t n = 0; n < steps.size(); ++n) {
        PrintStepHeader(n, steps[n]);
        Log(m_handleId, "<<<<<< Actions for step %4d >>>>>>", static_cast<int>(n + 1));
        for (const Action& a : actions[n]) {
            PrintAction(++m, a);
        }
    }
    Log(m_handleId, "================== Print Actions End ==================");
}

// Fills a table of two entries per head with an instrument port and a switch port. The planner
// works from this table, so it holds no port numbers of its own from the configuration.
void CNrFr2TradNsftV8Class::GetPortMappingInfo() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GetPortMappingInfo");
    uint16_t inst = 0;
    uint16_t sw = 0;
    for (unsigned head = 0; head < kHeads; ++head) {
        for (unsigned p = 0; p < 2; ++p) {
            Calls().VANTIX_NRFR2_GetInstSwitchPort_r(static_cast<int>(m_handleId), head, p, &inst,
                                                     &sw);
            m_ports.instPort[head][p] = inst;
            m_ports.switchPort[head][p] = sw;
        }
    }
}

// Takes its two values from the common settings and leaves the rest of the structure at zero.
// ExecuteActions calls it once, ahead of the first step.
void CNrFr2TradNsftV8Class::ExecuteInstPresetting() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstPresetting");
    NrFr2TradPreSetting setting{};
    setting.phaseTracking = m_common.phaseTrackingEnabled;
    setting.uePowerClass = m_common.uePowerClass;
    Calls().VANTIX_NRFR2_TRAD_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting);
}

// Runs the lists strictly in order, and an exception from any action ends the whole run. The
// cleanup after such a failure is done by the catch block in StartTest, not here.
void CNrFr2TradNsftV8Class::ExecuteActions(const std::vector<Fr2TradStep>& steps,
                                           const std::vector<Fr2TradActionList>& actions) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteActions");
    ExecuteInstPresetting();
    Log(m_handleId, "================== Execute Actions Start ==================");
    CheckListSizes("ExecuteActions", steps.size(), actions.size());
    uint32_t m = 0;
    for (size_t n = 0; n < steps.size(); ++n) {
        PrintStepHeader(n, steps[n]);
        // Asked once per step, before its first action, so a user's request seen here does not cut
        // a step between its own actions.
        m_owner->CheckIfUserTerminate();
        for (const Action& a : actions[n]) {
            ++m;
            Log(m_handleId, "<<< Action %4d Start >>>", m);
            const uint64_t begin = QueryPerformanceCount();
            switch (a.actionTarget) {
                case kDut:
                    ExecuteDutAction(a);
                    break;
                case kInst:
                    ExecuteInstAction(a);
                    break;
                case kSp6t:
                    ExecuteSp6tAction(a);
                    break;
                default:
                    // Fail throws, so an action with an unknown target gets a Start line in the
                    // log but no End line. The same holds for an action that fails inside its
                    // dispatcher.
                    Fail("ExecuteActions", 3000, ErrorDetailInvalidEnum("E_ACTION_TARGET"));
            }
            // The counter is divided by 1000000, which turns nanoseconds into whole milliseconds:
            // 2500000 is logged as 2.
            Log(m_handleId, "<<< Action %4d End (Time diff = %d ms) >>>", m,
                static_cast<int>((QueryPerformanceCount() - begin) / 1000000));
        }
    }
    Log(m_handleId, "================== Execute Actions End ==================");
}

// Hands over by action type; the action is passed on only where the operation needs its case, step
// or flag. A new type needs a case here as well as a place in the range that PrintDutAction tests.
void CNrFr2TradNsftV8Class::ExecuteDutAction(const Action& a) {
    switch (a.actionType) {
        case kDutStop:
            return ExecuteDutStop();
        case kDutPuschTxStart:
            return ExecuteDutPuschTxStart(a);
        case kDutMixRxStart:
            return ExecuteDutMixRxStart(a);
        case kDutRxFetch:
            return ExecuteDutRxFetch(a);
        case kDutResetCounter:
            return ExecuteDutResetCounter();
        case kDutAwvTraining:
            return ExecuteDutAwvTraining(a);
        case kDutConvertTxBeamIdx:
            return ExecuteDutConvertTxBeamIdx(a);
        case kDutSetAifOnlyFlag:
            return ExecuteDutSetAifOnlyFlag(a);
        default:
            Fail("ExecuteDutAction", 3000, ErrorDetailInvalidEnum("E_DUT_ACTION_TYPE"));
    }
}

// Changing to sync power is the one operation here that takes no action argument, so it does not
// depend on a case or a port number.
void CNrFr2TradNsftV8Class::ExecuteInstAction(const Action& a) {
    switch (a.actionType) {
        case kInstTxInit:
            return ExecuteInstTxInit(a);
        case kInstTxFetch:
            return ExecuteInstTxFetch(a);
        case kInstRxInit:
            return ExecuteInstRxInit(a);
        case kInstRxChangeToTestPower:
            return ExecuteInstChangeToRxTestPower(a);
        case kInstSetVsgToVsa:
            return ExecuteInstSetVsgToVsa(a);
        case kInstSetVsaToVsg:
            return ExecuteInstSetVsaToVsg(a);
        case kInstConfigOtaLoss:
            return ExecuteInstConfigOTALoss(a);
        case kInstRxChangeToSyncPower:
            return ExecuteInstChangeToSyncPower();
        default:
            Fail("ExecuteInstAction", 3000, ErrorDetailInvalidEnum("E_INST_ACTION_TYPE"));
    }
}

// Asks for the state of one given port; a status of 1 means it is selected, and any other value
// counts as off. A failed query throws 5005 instead of answering false, so a control error is not
// mistaken for a port that still has to be switched.
bool CNrFr2TradNsftV8Class::IsEqualToCurrentSp6tPort(uint16_t port) {
    unsigned int status = 0;
    if (ReturnedCalls().VANTIX_NRFR2_GetSwitchPortStatus(static_cast<int>(m_handleId), port,
                                                         &status) != 0) {
        LogError(m_handleId, "%s() VANTIX_NRFR2_GetSwitchPortStatus SP6T control Failed!",
                 "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::IsEqualToCurrentSp6tPort");
        Fail("IsEqualToCurrentSp6tPort", 5005, "");
    }
    Log(m_handleId, "%s() :wantedSp6tPort(%d) is %s",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::IsEqualToCurrentSp6tPort", port,
        status == 1 ? "On" : "Off");
    return status == 1;
}

void CNrFr2TradNsftV8Class::ExecuteSp6tAction(const Action& a) {
    switch (a.actionType) {
        case kSp6tSwitchPort:
            return ExecuteSp6tPortSwitch(a);
        default:
            Fail("ExecuteSp6tAction", 3000, ErrorDetailInvalidEnum("E_SP6T_ACTION_TYPE"));
    }
}

// Leaves the retry logic to SwitchSp6t and supplies the three things it works with: a test of the
// port, a command that selects it and a pause. The two callbacks that talk to the switch can throw
// through Fail, which leaves SwitchSp6t at once without a further try.
void CNrFr2TradNsftV8Class::ExecuteSp6tPortSwitch(const Action& a) {
    const uint16_t w = a.switchPortNo;
    Log(m_handleId, "%s() Switch SP6T port to switchPortNo(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteSp6tPortSwitch", w);
    // Used for the log lines inside the callback; the lines after the call take their number from
    // outcome.commands. It is captured by reference, which is valid because the callback is not
    // used after this method returns.
    int count = 0;
    const Sp6tSwitchOutcome outcome = SwitchSp6t(
        w, [this](uint16_t port) { return IsEqualToCurrentSp6tPort(port); },
        [this, &count](uint16_t port) {
            ++count;
            Log(m_handleId, "VANTIX_NRFR2_SetSwitchSetting() switchPortNo(%d), SwitchPortCount(%d)",
                port, count);
            if (ReturnedCalls().VANTIX_NRFR2_SetSwitchSetting(static_cast<int>(m_handleId), port) !=
                0) {
                LogError(m_handleId, "%s() VANTIX_NRFR2_SetSwitchSetting SP6T control Failed!",
                         "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteSp6tPortSwitch");
                Fail("ExecuteSp6tPortSwitch", 5005, "");
            }
            // This only writes a line. Ending the attempts is up to SwitchSp6t, which reports the
            // result through outcome.selected.
            if (count >= 3) {
                Log(m_handleId, "switch count >= 3. STOP!");
            }
        },
        [] { PauseMilliseconds(kSwitchSettleMs); });
    // Reached when the commands themselves went through but the port was still not selected,
    // whereas a failed call has already thrown 5005 from the callbacks.
    if (!outcome.selected) {
        LogError(m_handleId,
                 "SP6T port control failed, %s testCaseNo(%d), powerStep(%d), switchPortNo(%d), "
                 "SwitchPortCount(%d)",
                 TrxName(a.testTrx), a.testCaseNo, a.powerStep + 1, w, outcome.commands);
        LogError(m_handleId, "Try to switch SP6T 3 times, but still set port failed. STOP! ");
        Fail("ExecuteSp6tPortSwitch", 5005, "");
    }
    if (outcome.successLine) {
        Log(m_handleId,
            "SP6T port control succeeded, %s testCaseNo(%d), powerStep(%d), switchPortNo(%d), "
            "SwitchPortCount(%d)",
            TrxName(a.testTrx), a.testCaseNo, a.powerStep + 1, w, outcome.commands);
    }
    // An additional wait set by the user, on top of the settling pause. It depends on the port
    // being selected, not on how many commands that took, and 0 turns it off.
    const uint32_t sleepMs = m_common.sleepTimeAfterSwitchPortMs;
    if (sleepMs > 0) {
        const std::string name =
            std::string("QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteSp6tPortSwitch");
        Log(m_handleId, "%s() Sleep(%d) after SP6T port control succeeded. START! ", name.c_str(),
            sleepMs);
        PauseMilliseconds(sleepMs);
        Log(m_handleId, "%s() Sleep(%d) after SP6T port control succeeded. END! ", name.c_str(),
            sleepMs);
    }
}

void CNrFr2TradNsftV8Class::ExecuteInstSetPortFunc(const Action& a, uint8_t vsa, uint8_t vsg) {
    Log(m_handleId, "%s() instPortNo(%d), enableVSA(%d), enableVSG(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstSetPortFunc", a.instPortNo, vsa,
        vsg);
    Calls().VANTIX_NRFR2_SetRfPortSetting(static_cast<int>(m_handleId), a.instPortNo, vsa, vsg);
}

// VSA is switched on and VSG off for the action's instrument port; ExecuteInstSetVsaToVsg passes
// the same two flags the other way round.
void CNrFr2TradNsftV8Class::ExecuteInstSetVsgToVsa(const Action& a) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstSetVsgToVsa");
    ExecuteInstSetPortFunc(a, 1, 0);
}

void CNrFr2TradNsftV8Class::ExecuteInstSetVsaToVsg(const Action& a) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstSetVsaToVsg");
    ExecuteInstSetPortFunc(a, 0, 1);
}

// The action carries a case number but no band or head, so both are taken from the case. A TX
// action is configured for port type 1 and then 0, an RX action for port type 1 alone. For band
// 257, head 0 and switchPolar 1, TX makes the calls (257, 0, 1, 1) and (257, 0, 1, 0).
void CNrFr2TradNsftV8Class::ExecuteInstConfigOTALoss(const Action& a) {
    Log(m_handleId, "%s() testTrx(%s), currentSwitchPolar(%s)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstConfigOTALoss",
        TrxName(a.testTrx), PolarName(a.switchPolar));
    // Reduced to 0 or 1, so any non-zero polarisation is treated as 1.
    const uint8_t polar = a.switchPolar != 0 ? 1 : 0;
    const auto configure = [&](uint16_t band, uint16_t head, uint32_t portType) {
        Log(m_handleId, "bandNo(%d), headIdx(%d), polarIdx(%d), portType(%d)", band, head, polar,
            portType);
        Calls().VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(static_cast<int>(m_handleId), band, head,
                                                       polar, portType);
    };
    if (a.testTrx == kTx) {
        const Fr2TxTestCase& c = TxCase("ExecuteInstConfigOTALoss", a);
        configure(c.bandNo, c.aim.headIdx, 1);
        configure(c.bandNo, c.aim.headIdx, 0);
    } else if (a.testTrx == kRx) {
        const Fr2RxTestCase& c = RxCase("ExecuteInstConfigOTALoss", a);
        configure(c.bandNo, c.aim.headIdx, 1);
    } else {
        // A direction that is neither TX nor RX is an error here, unlike in PrintStepInfo, because
        // there is no case to take the band from.
        Fail("ExecuteInstConfigOTALoss", 3000, ErrorDetailInvalidEnum("E_NR_FR2_TRX"));
    }
}

// Unlike the stop helper, which only logs a failure, this planned stop ends the run with 4001. The
// exception then reaches the catch block in StartTest, where the helper makes one more attempt to
// stop the phone.
void CNrFr2TradNsftV8Class::ExecuteDutStop() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutStop");
    const QUOR_RESULT r =
        ReturnedCalls().QUOR_NRf_TestStop_V7_r(static_cast<int>(m_handleId), 5000);
    if (r != 0) {
        LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
        Fail("ExecuteDutStop", 4001, ErrorDetailCommand("QUOR_NRf_TestStop_V7_r", r));
    }
}

// Sends the flag that the planner stored in the action. The request starts as zeros, so its other
// fields go out as 0. A failure is reported as 4001 with the command's name and result, and the
// remaining actions are not run.
void CNrFr2TradNsftV8Class::ExecuteDutSetAifOnlyFlag(const Action& a) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutSetAifOnlyFlag");
    QUOR_MMRF_ENVIRONMENT_REQ request{};
    request.aifOnly = static_cast<uint8_t>(a.aifOnlyFlag);
    const QUOR_RESULT r =
        ReturnedCalls().QUOR_MMRf_Set_Environment_r(static_cast<int>(m_handleId), 10000, &request);
    if (r != 0) {
        Fail("ExecuteDutSetAifOnlyFlag", 4001,
             ErrorDetailCommand("QUOR_MMRf_Set_Environment_r", r));
    }
}

}  // namespace QUORCalibrationLibrary
