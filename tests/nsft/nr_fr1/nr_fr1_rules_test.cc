/*
 * Checks the NR FR1 list-mode rules: bandwidth indices, when port and waveform must stay the same,
 * what a sub-action costs in time and bytes, how a power request is filled, and how the command
 * stage prints and refuses. Rules that are plain functions are compared with tables of inputs and
 * results. Printing and refusals are seen through a logger whose callback copies the text into one
 * list shared by the whole file, so a test that reads the log must clear that list first. Test
 * cases are linked to steps by pointer and have to outlive the calls that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "nsft/framework/list_mode_timing.h"
#include "nsft/nr_fr1/nr_fr1_action_generator.h"
#include "nsft/nr_fr1/nr_fr1_command_generator.h"
#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"
#include "nsft/nr_fr1/nr_fr1_steps.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// Global because the logger takes a plain function as its callback, which has no object to keep
// the lines in.
std::vector<std::string> g_logged;
void Keep(char* text) {
    g_logged.emplace_back(text);
}
// Looks for the text anywhere within a kept line, so whatever the logger puts around it does not
// matter. A false result means that no line kept since the last clear contains it.
bool Logged(const std::string& line) {
    for (const std::string& text : g_logged) {
        if (text.find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Index 0 is shared by 5 MHz and by bandwidths outside the table, such as 55 or 110, so a 0 alone
// does not tell a caller that the bandwidth was 5 MHz.
TEST(NrFr1BandwidthIndex, EveryTableBandwidthAndTheOnesOutside) {
    const struct {
        uint8_t mhz;
        uint32_t index;
    } cases[] = {{10, 1},  {15, 2},   {20, 3}, {25, 4},  {30, 5},  {35, 6},
                 {40, 7},  {45, 8},   {50, 9}, {60, 10}, {70, 11}, {80, 12},
                 {90, 13}, {100, 14}, {5, 0},  {55, 0},  {0, 0},   {110, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetNrBandwidthIndex(c.mhz), c.index) << unsigned{c.mhz};
    }
}

TEST(NrFr1Arrangement, BiftInstrumentAndSwitchRequests) {
    // The port may change if BIFT runs without the instrument, or if a switch is both requested
    // and supported. The waveform may change under BIFT with or without the instrument, or on a
    // supported request. So the fifth row keeps its port but not its waveform, and the last row
    // frees the port as well through its supported request.
    const struct {
        uint8_t bift, withInstrument, portRequest, portSupport, waveRequest, waveSupport;
        bool samePort, sameWaveform;
    } cases[] = {
        {0, 0, 0, 1, 0, 1, true, true},    // nothing asked
        {0, 0, 1, 1, 1, 1, false, false},  // asked and supported
        {0, 0, 1, 0, 1, 0, true, true},    // asked, not supported
        {1, 0, 0, 0, 0, 0, false, false},  // BIFT alone: the phone measures itself
        {1, 1, 0, 0, 0, 0, true, false},   // BIFT with the instrument keeps its port
        {1, 1, 1, 1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        CommonTestInfo info;
        info.enableBift = c.bift;
        info.enableBiftTestWithInstrument = c.withInstrument;
        info.switchPortInSequence = c.portRequest;
        info.changeWaveformInSequence = c.waveRequest;
        NrNsftSpecificSettings inst{};
        inst.portSwitchSupported = c.portSupport;
        inst.waveformChangeSupported = c.waveSupport;
        const NrFr1Arrangement a = NrFr1ArrangementOf(info, inst);
        EXPECT_EQ(a.isNeedSamePort, c.samePort) << unsigned{c.bift} << unsigned{c.portRequest};
        EXPECT_EQ(a.isNeedSameWaveform, c.sameWaveform) << unsigned{c.bift};
    }
    CommonTestInfo info;
    info.enableRxPortBroadcast = 1;
    NrNsftSpecificSettings inst{};
    // Broadcast needs both sides: the request alone leaves it off, and it turns on once the
    // instrument supports it.
    EXPECT_FALSE(NrFr1ArrangementOf(info, inst).isBroadcast);
    inst.broadcastSupported = 1;
    EXPECT_TRUE(NrFr1ArrangementOf(info, inst).isBroadcast);
}

class NrFr1PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list outlives a single test. Without this, lines from an earlier test could satisfy
        // a check or break one that expects a line to be absent.
        g_logged.clear();
        logger_.SetOutputMode(TestFrameworkLogger::kCallback);
        logger_.SetCallback(&Keep);
        // The lowest minimum used here, so that information lines are not held back.
        logger_.SetMinimumLevel(0);
    }
    TestFrameworkLogger logger_{3, nullptr};
    CommonTestInfo info_;
    TestSettings settings_;
    NrFr1TestInfo nr_;
};

TEST_F(NrFr1PrinterTest, BiftWithoutInstrumentSwitchesPortsInOneSequence) {
    // BIFT without the instrument already frees port and waveform. That is why isNeedSameWaveform
    // is expected to be 0 although no waveform change is requested.
    info_.enableBift = 1;
    info_.switchPortInSequence = 1;
    nr_.instSettings.portSwitchSupported = 1;
    nr_.waveformVersion = 3;
    const uint8_t flags[kTestFlagCount] = {1, 0, 0, 1, 0};
    PrintListModeTestModeInfo(logger_, flags, info_, settings_, nr_);
    PrintListModeArrangementAndTimingInfo(logger_, info_, settings_, nr_);
    EXPECT_TRUE(Logged("waveformVersion = 3"));
    EXPECT_TRUE(Logged("Tx testMode = BIFT"));
    EXPECT_TRUE(Logged("enableBiftTestWithInstrument = 0"));
    EXPECT_TRUE(Logged("enableSwitchPortInOneSeq = 1"));
    EXPECT_TRUE(Logged("isNeedSamePort = 0"));
    EXPECT_TRUE(Logged("isNeedSameWaveform = 0"));
}

TEST_F(NrFr1PrinterTest, TxOffPrintsNoTxLinesAndTimingShowsDefaultAndSetting) {
    // A request without support has no effect, so isNeedSameWaveform is expected to stay 1.
    info_.changeWaveformInSequence = 1;  // the instrument cannot
    info_.timingInfo.rxSensTime = 130.5f;
    info_.timingInfo.otfcTxStepTimeOffset = 4;
    // The defaults are read back from the same agent the printer uses, so the expected line
    // follows the defaults and only the setting, 130.5, is fixed here.
    settings_.timingInfoAgent = std::make_unique<CDefaultListModeTimingInfoAgent>();
    ASSERT_TRUE(settings_.timingInfoAgent->SetNrFr1Defaults(MODEM_GEN_TYPE_ELVA, false));
    ListModeTimingInfo defaults;
    settings_.timingInfoAgent->GetTimingInfo(defaults);
    // The first flag is clear and the second set: the Tx lines must be missing while the Rx mode
    // is still printed.
    const uint8_t flags[kTestFlagCount] = {0, 1, 0, 1, 0};
    PrintListModeTestModeInfo(logger_, flags, info_, settings_, nr_);
    PrintListModeArrangementAndTimingInfo(logger_, info_, settings_, nr_);
    for (const char* txLine :
         {"Tx testMode", "enableCheckAclrByPowerClass", "enableOtfc", "enableSwitchPortInOneSeq"}) {
        EXPECT_FALSE(Logged(txLine)) << txLine;
    }
    EXPECT_TRUE(Logged("Rx testMode = Sync Free List Mode Trigger By Tx"));
    EXPECT_TRUE(Logged("isNeedSameWaveform = 1"));
    char line[96];
    // 130.5 is exact in binary, so one decimal prints it without rounding.
    std::snprintf(line, sizeof line, "rxSensTime (default %.1f) = 130.5 ms",
                  static_cast<double>(defaults.rxSensTime));
    EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(Logged("= 4 ms"));
    EXPECT_FALSE(Logged("rxRssiUpdateTime"));
}

// What a sub-action costs, against the phone sequencer's table.
TEST(NrFr1SubActionCost, TimesBytesAndCounters) {
    CommonTestInfo info;
    ListModeTimingInfo& t = info.timingInfo;
    // All the times set here and in the Tx step differ from one another, so a cost taken from the
    // wrong field shows up as a wrong number.
    t.txStartTime = 9, t.stopTime = 2, t.freqSwitchTime = 3, t.routeSwitchTime = 1.5f;
    t.rxRssiStartTime = 6, t.rxRssiWithPseudoTRxTime = 8, t.rxSensTime = 20,
    t.rxSensWithoutFoeTime = 12, t.triggerByRxOpenRxWindowTime = 4;
    TxTestcase tx;
    tx.txTestStepCfg.resize(1);
    // The step's own start time takes precedence over the general one: a Tx sub-action costs 7 ms,
    // while the dummy, which does not use the step's value, costs the general 9 ms.
    tx.txTestStepCfg[0].txStartTime = 7;
    tx.txTestStepCfg[0].txUpdateTime = 2.75f;
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &tx;
    step.fr1Param.route = 5;
    LteNrLatestStep latest;
    // Same route as the step, so the update row below holds the bare 2.75 ms with no switch time.
    latest.route = 5;
    const struct {
        uint32_t subAction;
        double ms;
        uint32_t request, confirm;
    } rows[] = {
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, 9, 104, 24},
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 7, 104, 24},
        {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, 7, 104, 24},
        {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 2.75, 28, 8},
        {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 6, 88, 184},
        {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 20, 52, 28},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 3, 12, 8},
        {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 2, 8, 8},
        {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 0, 44, 20},
        {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, 4, 12, 8},
    };
    // Base costs, with all three trailing flags off. The later calls change one condition or a few
    // and compare against these rows.
    for (const auto& row : rows) {
        const NrFr1SubActionCost cost =
            NrFr1SubActionCostOf(row.subAction, info, step, latest, false, false, false);
        EXPECT_TRUE(cost.known) << row.subAction;
        EXPECT_DOUBLE_EQ(cost.timeMs, row.ms) << row.subAction;
        EXPECT_EQ(cost.requestBytes, row.request) << row.subAction;
        EXPECT_EQ(cost.confirmBytes, row.confirm) << row.subAction;
    }
    // Another route adds its switch time to an update.
    latest.route = 6;
    EXPECT_DOUBLE_EQ(NrFr1SubActionCostOf(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, info, step,
                                          latest, false, false, false)
                         .timeMs,
                     4.25);
    // Four tones: the same band needs no frequency-error search; reports per tone are bigger.
    const NrFr1SubActionCost same = NrFr1SubActionCostOf(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, info,
                                                         step, latest, true, true, true);
    EXPECT_DOUBLE_EQ(same.timeMs, 12);
    EXPECT_EQ(same.requestBytes, 72u);
    EXPECT_EQ(same.confirmBytes, 104u);
    // With only the first flag set the confirm grows from 28 to 68 bytes; with all three set it
    // was 104.
    EXPECT_EQ(NrFr1SubActionCostOf(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, info, step, latest, true,
                                   false, false)
                  .confirmBytes,
              68u);
    // With pseudo TRx enabled, the RSSI time comes from its own setting, 8 ms, in place of 6 ms.
    info.enableRxPseudoTRx = 1;
    EXPECT_DOUBLE_EQ(NrFr1SubActionCostOf(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, info, step, latest,
                                          false, false, false)
                         .timeMs,
                     8);
    // The LTE-only sub-actions are no NR sub-action.
    for (const uint32_t lteOnly :
         {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,
          DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT}) {
        // The known flag is how a caller learns that a sub-action has no NR cost; it has to be
        // looked at before the times and sizes are used.
        EXPECT_FALSE(NrFr1SubActionCostOf(lteOnly, info, step, latest, false, false, false).known);
    }
}

TEST(NrFr1AdjustedTxPowerRequest, BandwidthBySpacingPowerAndMprFlag) {
    TxTestcase tx;
    tx.bandNo = 41;
    tx.txTestStepCfg.resize(1);
    tx.txTestStepCfg[0].rbOffset = 3;
    tx.txTestStepCfg[0].rbLength = 50;
    tx.txTestStepCfg[0].mcsMode = 2;
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &tx;
    step.bandwidth = 20;
    step.fr1Param.route = 12;
    step.fr1Param.ulFrequency = 2593000;
    CommonTestInfo info;
    info.enableAmpr = 1;
    // 3GPP 38.101-1: 20 MHz holds 106 RBs at 15 kHz, 51 at 30 kHz.
    const struct {
        // The spacing is an index: 0 for 15 kHz, 1 for 30 kHz. The request carries the bandwidth
        // in resource blocks rather than MHz, and index 2 gives 0 at this bandwidth.
        uint16_t scs;
        uint32_t rbs;
    } spacings[] = {{0, 106}, {1, 51}, {2, 0}};
    for (const auto& s : spacings) {
        // The step points to this test case, so the new spacing takes effect in the next call
        // without rebuilding the step.
        tx.scs = s.scs;
        const AdjustedTxPowerRequest r = NrFr1AdjustedTxPowerRequest(1, info, step, 20.5f);
        EXPECT_EQ(r.bandwidth, s.rbs) << s.scs;
        EXPECT_EQ(r.scs, s.scs);
    }
    const AdjustedTxPowerRequest r = NrFr1AdjustedTxPowerRequest(1, info, step, -10.3f);
    EXPECT_EQ(r.rat, 1u);
    // The verify index carries the step's route, 12.
    EXPECT_EQ(r.verifyIndex, 12);
    EXPECT_EQ(r.band, 41);
    EXPECT_EQ(r.frequency, 2593000u);
    EXPECT_EQ(r.rbStart, 3);
    EXPECT_EQ(r.rbLength, 50);
    EXPECT_EQ(r.mcs, 2u);
    EXPECT_EQ(r.txPower, -2636);  // -10.3 x 256 = -2636.8, toward zero
    // The flag is inverted: it is 0 while A-MPR is enabled and becomes 1 when it is disabled.
    EXPECT_EQ(r.flags, 0);
    info.enableAmpr = 0;
    EXPECT_EQ(NrFr1AdjustedTxPowerRequest(1, info, step, 0).flags, 1);
}

// A route's maximum as the phone gives it (a 16-bit word of 1/32 dBm, up to 2047.96875 dBm)
// may lie past the request's field of 1/256 dBm: it is sent as the field's end.
TEST(NrFr1AdjustedTxPowerRequest, APowerPastItsSixteenBitFieldTakesTheFieldsEnd) {
    TxTestcase tx;
    tx.txTestStepCfg.resize(1);
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &tx;
    CommonTestInfo info;
    // In 1/256 dBm, 127.99609375 is exactly 32767 and -128 exactly -32768, so both ends still fit.
    // 128 would be 32768, one too many for the signed field, and -200 would be -51200; without the
    // clamp they could not be represented.
    const struct {
        float dbm;
        int16_t field;
    } cases[] = {{127.99609375f, 32767},
                 {128.0f, 32767},
                 {2047.96875f, 32767},
                 {-128.0f, -32768},
                 {-200.0f, -32768}};
    for (const auto& c : cases) {
        EXPECT_EQ(NrFr1AdjustedTxPowerRequest(1, info, step, c.dbm).txPower, c.field) << c.dbm;
    }
}

// The command summary names each Tx step's MCS from the NR modulation table, which has nine
// names (0 "DFT-s-BPSK" to 8 "DFT-s-256QAM"). A mode of 9 or above has no name there: the
// summary must still name only table entries (it never reads past the table), and the steps
// within the table keep their own names.
class NrFr1SummaryProbe : public NrFr1CommandGenerator {
  public:
    using LteNrFr1CommandGenerator::PrintListModeCommandSummary;
    using NrFr1CommandGenerator::NrFr1CommandGenerator;
};

TEST(NrFr1CommandSummary, AnMcsPastTheNineNamesPrintsNoNameFromBeyondTheTable) {
    const std::vector<std::string> names = {"DFT-s-BPSK",  "CP-QPSK",     "DFT-s-QPSK",
                                            "CP-16QAM",    "DFT-s-16QAM", "CP-64QAM",
                                            "DFT-s-64QAM", "CP-256QAM",   "DFT-s-256QAM"};
    TxTestcase testcase;
    testcase.testCaseNo = 4;
    testcase.bandNo = 78;
    testcase.bandwidthList = {100};
    // Both ends of the table, the first mode past it and one far past it. The valid modes stand
    // first and last, so the invalid ones in between must not disturb either name.
    const uint8_t modes[] = {8, 9, 200, 0};
    ListModeCommands commands(1);
    for (uint32_t k = 0; k < 4; ++k) {
        TxTestStepCfg step;
        step.mcsMode = modes[k];
        step.targetPower = 10.0f;
        step.rbLength = 50;
        testcase.txTestStepCfg.push_back(step);
        ListModeStepInfo entry;
        entry.rat = kStepRatNrFr1;
        entry.actionType = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
        // The entry refers to the test case, and powerStepIndex selects the step within it, so
        // entry k reads modes[k].
        entry.testcase = &testcase;
        entry.powerStepIndex = k;
        commands[0].listModeStepInfoVec.push_back(entry);
    }
    g_logged.clear();
    TestFrameworkLogger logger(0, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&Keep);
    LteNrStepReports reports;
    NrFr1TestInfo nr;
    NrFr1ResultWalk walk;
    // The probe makes the summary printer callable from here, so it can be run without executing a
    // command.
    NrFr1SummaryProbe generator(0, &logger, &reports, &nr, &walk);
    CommonTestInfo info;
    TestSettings settings;
    TestAction action;
    action.listModeStepInfoIndex = 0;
    generator.PrintListModeCommandSummary(info, settings, commands, action);
    const std::string title = "MCS: ";
    const auto line = std::find_if(g_logged.begin(), g_logged.end(), [&](const std::string& l) {
        return l.find(title) != std::string::npos;
    });
    // Stops the test if the title was not printed, because the iterator is dereferenced next.
    ASSERT_NE(line, g_logged.end());
    std::string values = line->substr(line->find(title) + title.size());
    // A trailing line end would stick to the last name and make it differ from its table entry.
    while (!values.empty() && (values.back() == '\n' || values.back() == '\r')) {
        values.pop_back();
    }
    // The names in first-occurrence order: mode 8's, then mode 0's; whatever the summary
    // shows for 9 and 200 is no text from past the table.
    std::vector<std::string> listed;
    for (size_t from = 0;;) {
        // Cuts the list at each comma and space. At the last name comma is npos, the length is
        // then larger than what remains, and substr stops at the end of the text. Empty pieces are
        // dropped, so an empty name for an invalid mode is accepted.
        const size_t comma = values.find(", ", from);
        const std::string token = values.substr(from, comma - from);
        if (!token.empty()) {
            listed.push_back(token);
        }
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 2;
    }
    for (const std::string& token : listed) {
        EXPECT_NE(std::find(names.begin(), names.end(), token), names.end()) << token;
    }
    // Must come before front and back, which need a list that is not empty.
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed.front(), "DFT-s-256QAM");
    EXPECT_EQ(listed.back(), "DFT-s-BPSK");
}

// The command stage's own refusals, each before anything is sent: an unknown phone or
// instrument action type names its enumeration, a switch action has no place in NR FR1, and a
// command without sub-actions is a plan error. Each sets 3000, logs its tag with the status
// text at the fatal level 5 (gone at a minimum of 6) and answers 1, the one failure code of
// the stage's operations; a known action is announced first, at the information level 2.
TEST(NrFr1CommandRefusals, EachNamesItsCauseAtTheFatalLevelAndAnswersOne) {
    // Zero sub-actions make a known action fail as a plan error; the rows for unknown types and
    // the switch action carry one sub-action, so an empty command cannot be the cause of their
    // refusal.
    const struct {
        const char* name;
        uint32_t target;
        uint32_t type;
        size_t subActions;
        const char* detail;
        const char* tag;
        const char* announcement;  // at the information level 2; "" none
    } cases[] = {
        {"unknown phone action", ACTION_TARGET_DUT, 99, 1, "Invalid ENUM:E_DUT_ACTION",
         "[ExecuteDutAction] ", ""},
        {"start without sub-actions", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 0,
         "Plan arrangement error", "[ExecuteDutActionStartListMode] ",
         "[DUT  - Start List Mode - Command Index: 0]"},
        {"report query without sub-actions", ACTION_TARGET_DUT,
         DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD, 0, "Plan arrangement error",
         "[ExecuteDutActionGetListModeReport] ",
         "[DUT  - Get List Mode DUT Report- Command Index: 0]"},
        {"switch action", ACTION_TARGET_SWITCH, 0, 1,
         "Unkonwn switch action, NR FR1 should not have switch action", "[ExecuteSwitchAction] ",
         ""},
        {"unknown instrument action", ACTION_TARGET_INST, 99, 1, "Invalid ENUM:E_INST_ACTION",
         "[ExecuteInstAction] ", ""},
        {"ports and loss without sub-actions", ACTION_TARGET_INST,
         INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS, 0, "Plan arrangement error",
         "[ExecuteInstActionSetPortAndLoss] ", "[INST - Set Port & Loss - Command Index: 0]"},
        {"fetch without sub-actions", ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, 0,
         "Plan arrangement error", "[ExecuteInstActionFetchResult] ",
         "[INST - Fetch Tx Result - Command Index: 0]"},
    };
    for (const auto& c : cases) {
        // A line appears when its level is at least the minimum. Level 2 shows announcement and
        // refusal, 3 drops the announcement, 5 is the last that keeps the refusal, and 6 drops
        // both.
        for (const int32_t level : {2, 3, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", minimum level " + std::to_string(level));
            g_logged.clear();
            TestFrameworkLogger logger(0, nullptr);
            logger.SetOutputMode(TestFrameworkLogger::kCallback);
            logger.SetCallback(&Keep);
            logger.SetMinimumLevel(level);
            LteNrStepReports reports;
            NrFr1TestInfo nr;
            NrFr1ResultWalk walk;
            NrFr1CommandGenerator generator(0, &logger, &reports, &nr, &walk);
            CommonTestInfo info;
            info.enableTriggerByRx = 1;
            TestSettings settings;
            // A new status for each run, so that a code or detail from an earlier refusal cannot
            // make this one pass.
            settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
            TxTestcases tx;
            RxTestcases rx;
            ListModeCommands commands(1);
            commands[0].listModeStepInfoVec.resize(c.subActions);
            TestAction action;
            action.actionTarget = c.target;
            action.actionType = c.type;
            // Points the action at commands[0], the index that the announcements print.
            action.listModeStepInfoIndex = 0;
            int r = 0;
            if (c.target == ACTION_TARGET_DUT) {
                r = generator.ExecuteDutAction(info, settings, tx, rx, commands, action);
            } else if (c.target == ACTION_TARGET_INST) {
                r = generator.ExecuteInstAction(info, settings, tx, rx, commands, action);
            } else {
                r = generator.ExecuteSwitchAction(info, settings, tx, rx, commands, action);
            }
            EXPECT_EQ(r, 1);
            // Result, code and detail are the same at every minimum level; the level affects only
            // what is logged.
            EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
            EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), c.detail);
            // Built after the call, because the status text has to be that of the refusal just
            // made.
            const std::string line = std::string(c.tag) + settings.nsftErrorStatus->GetStatusText();
            // Compared in both directions: the line must be present up to level 5 and absent at 6.
            EXPECT_EQ(Logged(line), level <= 5) << line;
            // An empty announcement skips the check; it does not assert that nothing was
            // announced.
            if (*c.announcement != 0) {
                EXPECT_EQ(Logged(c.announcement), level <= 2) << c.announcement;
            }
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
