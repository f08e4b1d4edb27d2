/*
 * Runs the NR FR1 list-mode framework against a simulated phone and instrument and checks the list
 * commands, step orders, error codes and log lines that a configuration text leads to. A test
 * loads its text with UseCfg, builds a RecordingFramework with four run flags, runs it, and then
 * reads the recorded commands and the error. The simulator's capabilities, injected failures, call
 * journal and sharing mode are set through free functions and live outside the framework, so they
 * have to be in place before the run. Where capabilities change, ResetTargetInfo follows before
 * the configuration is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nr_fr1_bench_fixture.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using nr_fr1_testing::ActionsOf;
using nr_fr1_testing::NrFr1FrameworkBenchTest;
using nr_fr1_testing::RecordingFramework;

// The text ends inside the common section, so a test can append more common keys directly, but
// only ahead of its first "[NR NSFT Test Case_" header. It also sets the adjusted-power query to
// 0, which is why tests that need the query write their own common section.
constexpr char kCommon[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n";

// The instrument call fails with 5011, yet the run has to report 5013 with an empty detail: the
// injected code is not passed through as it stands.
TEST_F(NrFr1FrameworkBenchTest, AnUnexplainedInstrumentCapabilityFailureIs5013) {
    UseCfg(kCommon);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_NR_NSFT_GET_SpecificSettings_r";
    spec.handle = Id();
    spec.result = -1;
    spec.errorCode = 5011;
    quorsim::failures::Inject(spec);
    // The first flag turns Tx on and the second Rx, as the named cases of SubActionsPerMode pair
    // them; the last two stay off in these tests.
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    EXPECT_NE(framework.Run(), 0);
    EXPECT_EQ(framework.GetErrorStatus().GetCode(), 5013);
    EXPECT_STREQ(framework.GetErrorStatus().GetDetail(), "");
    EXPECT_TRUE(framework.commands.empty());
    // A count of one shows that the failure came from this call and that the run did not try it
    // again.
    EXPECT_EQ(Sent("VANTIX_NR_NSFT_GET_SpecificSettings_r"), 1u);
}

// Rx is on as well here, so the Tx flag alone is enough to have the run refused. The detail has to
// name the key that the user must change.
TEST_F(NrFr1FrameworkBenchTest, RxTriggerWithTxEnabledIsRefused1002) {
    UseCfg(std::string(kCommon) + "List Mode Trigger Mode=RX\n");
    RecordingFramework framework(handle_, id_, {true, true, false, false});
    EXPECT_NE(framework.Run(), 0);
    EXPECT_EQ(framework.GetErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(framework.GetErrorStatus().GetDetail()).find("List Mode Trigger Mode"),
              std::string::npos);
    EXPECT_TRUE(framework.commands.empty());
}

TEST_F(NrFr1FrameworkBenchTest, RefusedSyncLimitsAndPowers) {
    // The step limits are checked whatever the run measures: the Rx limit of 3 is refused although
    // only Tx is on. None of these rows has a test case, so the refusal rests on the common
    // settings. Elsewhere an Rx limit of 4 and a Tx limit of 2 are accepted.
    const struct {
        const char* line;
        const char* key;
    } cases[] = {
        {"SFFT List Mode Max Rx Step In One Sync=3\n", "Max Rx Step In One Sync"},
        {"SFFT List Mode Max Tx Step In One Sync=0\n", "Max Tx Step In One Sync"},
        {"SFFT List Mode Total Time (ms) In One Sync=0\n", "Total Time (ms) In One Sync"},
    };
    for (const auto& c : cases) {
        UseCfg(std::string(kCommon) + c.line);
        // A new framework for each row keeps the error of one row from satisfying the checks of
        // the next.
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        EXPECT_NE(framework.Run(), 0) << c.line;
        EXPECT_EQ(framework.GetErrorStatus().GetCode(), 1002) << c.line;
        EXPECT_NE(std::string(framework.GetErrorStatus().GetDetail()).find(c.key),
                  std::string::npos)
            << framework.GetErrorStatus().GetDetail();
    }
    // Here the common settings are good and the refused value sits in a test case. The code is the
    // same 1002, but the detail has to quote the value itself.
    UseCfg(std::string(kCommon) +
           "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power (dBm)=998.9\n");
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    EXPECT_NE(framework.Run(), 0);
    EXPECT_EQ(framework.GetErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(framework.GetErrorStatus().GetDetail()).find("998.9"), std::string::npos)
        << framework.GetErrorStatus().GetDetail();
}

TEST_F(NrFr1FrameworkBenchTest, TxTriggerStepsSyncOnceAndCloseWithTestStop) {
    // Three powers give four entries: SYNC_TX carries the 20 dBm step, two config updates carry 10
    // and 0, and TEST_STOP closes the list.
    UseCfg(std::string(kCommon) +
           "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power (dBm)=20,10,0\n");
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    // RunCaught hands back result, code and detail in one value, whereas after Run the code and
    // detail are read from GetErrorStatus.
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    // This has to be an ASSERT, as commands[0] is read below and would be out of range on an empty
    // list.
    ASSERT_EQ(framework.commands.size(), 1u);
    std::vector<uint32_t> actions;
    for (const ListModeStepInfo& entry : framework.commands[0].listModeStepInfoVec) {
        actions.push_back(entry.actionType);
    }
    const std::vector<uint32_t> want = {
        DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
        DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP};
    EXPECT_EQ(actions, want);
    // The band's centre (3GPP n1 uplink 1920 to 1980 MHz) in kHz.
    EXPECT_EQ(framework.commands[0].listModeStepInfoVec[0].fr1Param.ulFrequency, 1950000u);
    // The configuration names no route, so 50 is what the run arrives at by itself.
    // AdjustedPowersAreWhatThePhoneWillSend describes the phone's power for that same route, so
    // the two have to change together.
    EXPECT_EQ(framework.commands[0].listModeStepInfoVec[0].fr1Param.route, 50u);
}

// The sub-actions each mode opens and continues a synchronisation with, from the CFG alone:
// two RSSI powers of one n1 case (broadcast to both paths, so one step each), or Tx powers.
TEST_F(NrFr1FrameworkBenchTest, SubActionsPerMode) {
    enum : uint32_t {
        kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
        kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
        kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
        kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
        kUpdate = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
        kFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
        kTrigger = DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
        kWindow = DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,
        kNoSync = DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX,
        kFetch = DUT_LIST_MODE_ACTION_TYPE_TX_FETCH,
        kSens = DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
        kRestart = DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY,
    };
    // With the Tx trigger these two powers give a dummy sync, a stop, two RSSI steps and a stop.
    // With the Rx trigger the opening pair is the trigger and the Rx window instead, and the rest
    // is the same.
    const std::string rxCase =
        "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
        "Downlink Power (dBm)=-60,-70\n";
    // The same case with its sensitivity step.
    const std::string rxSensCase = rxCase + "SNR Test Bit Map=1\n";
    // Holds no power line, so each Tx row must append its own, and it has to land after this text
    // to belong to the case.
    const std::string txCase =
        "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n";
    // In the Tx rows a limit of 2 cuts the powers 20,15,10,5,0 into 20,15 then 10,5 then 0. Each
    // group opens with SYNC_TX and ends with a stop, CHANGE_FREQ stands between groups, and the
    // last group has no update because it holds one power. With BIFT on there is no sync, and a
    // fetch follows each of the three powers. BIFT set to 2 gives the plain Tx trigger list.
    const struct {
        const char* name;
        NrFr1RunFlags flags;
        std::string cfg;
        std::vector<uint32_t> want;
    } cases[] = {
        {"Tx trigger, Rx",
         {false, true, false, false},
         std::string(kCommon) + rxCase,
         {kDummy, kStop, kRssi, kRssi, kStop}},
        {"Rx trigger, Rx",
         {false, true, false, false},
         std::string(kCommon) + "List Mode Trigger Mode=RX\n" + rxCase,
         {kTrigger, kWindow, kRssi, kRssi, kStop}},
        {"BIFT, Tx",
         {true, false, false, false},
         std::string(kCommon) + "Enable BIFT=1\n" + txCase + "Uplink Power (dBm)=20,10,0\n",
         {kNoSync, kFetch, kUpdate, kFetch, kUpdate, kFetch, kStop}},
        {"BIFT 2 is off",
         {true, false, false, false},
         std::string(kCommon) + "Enable BIFT=2\n" + txCase + "Uplink Power (dBm)=20,10\n",
         {kSyncTx, kUpdate, kStop}},
        {"Tx trigger, two Tx steps per sync",
         {true, false, false, false},
         std::string(kCommon) + "SFFT List Mode Max Tx Step In One Sync=2\n" + txCase +
             "Uplink Power (dBm)=20,15,10,5,0\n",
         {kSyncTx, kUpdate, kStop, kFreq, kSyncTx, kUpdate, kStop, kFreq, kSyncTx, kStop}},
        {"Tx trigger, RSSI then sensitivity",
         {false, true, false, false},
         std::string(kCommon) + rxSensCase,
         {kDummy, kStop, kRssi, kRssi, kStop, kSens, kStop}},
        {"Rx trigger, RSSI then sensitivity",
         {false, true, false, false},
         std::string(kCommon) + "List Mode Trigger Mode=RX\n" + rxSensCase,
         {kTrigger, kWindow, kRssi, kRssi, kStop, kSens, kStop}},
        // A sequencer of 4 Rx steps restarts once one step has passed since the last start.
        {"Rx trigger, restarts",
         {false, true, false, false},
         std::string(kCommon) +
             "List Mode Trigger Mode=RX\nSFFT List Mode Max Rx Step In One Sync=4\n" +
             "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
             "Downlink Power (dBm)=-60,-65,-70\n",
         {kTrigger, kWindow, kRssi, kStop, kRestart, kRssi, kStop, kRestart, kRssi, kStop}},
    };
    for (const auto& c : cases) {
        // Names the row in any failure below, since the rows share the same check lines.
        SCOPED_TRACE(c.name);
        UseCfg(c.cfg);
        RecordingFramework framework(handle_, id_, c.flags);
        const auto outcome = framework.RunCaught();
        ASSERT_EQ(outcome.result, 0) << outcome.detail;
        ASSERT_EQ(framework.commands.size(), 1u);
        EXPECT_EQ(ActionsOf(framework.commands[0]), c.want);
    }
}

// The phone's answer for each Tx step is what it will send: min(P, Pmax - MPR) + WPO by its
// power truth. Route 50 holds 23 dBm up to 10 MHz and 22 up to 20 (its Tx table and its
// limits are one truth); the phone adds 0.5 dB on n1. MCS mode 2
// (DFT-s QPSK) has no MPR inside the channel, mode 3 (CP 16QAM) 2 dB; RBs 10 to 29 of the 52 of
// 10 MHz at 15 kHz lie inside. A "max" step asks at the route's maximum.
TEST_F(NrFr1FrameworkBenchTest, AdjustedPowersAreWhatThePhoneWillSend) {
    // The tests that need the phone to answer the adjusted-power query set item 87 as capable
    // first.
    quorsim::capability::SetMmrfItem(Id(), 87, quorsim::capability::Capable(0));
    quorsim::capability::SetMmrfItem(Id(), 45, quorsim::capability::Capable(0));
    quorsim::mmrf_power::PowerProfile power;
    quorsim::mmrf_power::MaxPrfRoute route;
    // The number in bwNum has to match the entries of the two lists below, which pair up by index:
    // one upper bandwidth bound and one power for each.
    route.band = 1, route.compRoute = 50, route.bwNum = 2;
    route.boundariesKhz = {10000, 20000};
    // The powers are in steps of 1/32 dB: 23 dBm is 23 * 32 = 736 and 22 dBm is 22 * 32 = 704.
    route.maxPrf = {736, 704};
    power.maxPrfRoutes = {route};
    quorsim::mmrf_power::SetProfile(Id(), power);
    quorsim::nsft::TxPowerTruth truth;
    truth.wantedPowerOffsetDb[{quorsim::SimRat::kNr, 1}] = 0.5;
    quorsim::nsft::SetTxPowerTruth(Id(), truth);
    handle_->ResetTargetInfo();
    // Written without kCommon, which would turn the query off. Power, MCS, RB offset and RB length
    // are parallel lists, so step 1 is 20 dBm with MCS mode 3 on RBs 10 to 29 (10 + 20 - 1).
    UseCfg(
        "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
        "Uplink SCS(KHz)=15\nUplink Power (dBm)=25,20,max\nUplink MCS=2,3,2\n"
        "RB offset=10,10,10\nRB Length=20,20,20\n");
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    ASSERT_EQ(framework.commands.size(), 1u);
    // Indexed by powerStepIndex. Step 0 is min(25, 23 - 0) + 0.5 = 23.5, capped by the route. Step
    // 1 is min(20, 23 - 2) + 0.5 = 20.5: the 2 dB reduction leaves 21, so it does not bite. Step 2
    // asks for "max", which has to be looked up as the resolved 23, giving 23.5.
    const struct {
        float asked;
        double sends;
    } want[] = {{25.0f, 23.0 + 0.5}, {20.0f, 20.0 + 0.5}, {23.0f, 23.0 + 0.5}};
    size_t checked = 0;
    for (const ListModeStepInfo& entry : framework.commands[0].listModeStepInfoVec) {
        // Only these two actions carry a Tx power step in this list; the closing stop has none to
        // check.
        if (entry.actionType != DUT_LIST_MODE_ACTION_TYPE_SYNC_TX &&
            entry.actionType != DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE) {
            continue;
        }
        // Guards the index into want, which has just one row for each configured power.
        ASSERT_LT(entry.powerStepIndex, std::size(want));
        // The step is rebuilt from the recorded list entry, so the lookup uses the parameters that
        // really went into the command.
        TestStep step;
        step.testType = TEST_TYPE_PUSCH_TX;
        step.testcase = entry.testcase;
        step.bandwidth = entry.bandwidth;
        step.powerStepIndex = entry.powerStepIndex;
        step.fr1Param = entry.fr1Param;
        const AdjustedTxPowerRequest request = NrFr1AdjustedTxPowerRequest(
            id_, framework.Info(), step, want[entry.powerStepIndex].asked);
        // All four values are outputs of the lookup, but only the sent power and the offset are
        // compared below.
        float sends = 0, mpr = 0, wpo = 0, pcmax = 0;
        ASSERT_TRUE(
            framework.AdjustedPower().GetAdjustedTxPower(request, &sends, &mpr, &wpo, &pcmax))
            << unsigned{entry.powerStepIndex};
        // The tolerance of 1/256 dB is finer than the 1/32 dB steps of the route's table, so being
        // off by a single step fails.
        EXPECT_NEAR(sends, want[entry.powerStepIndex].sends, 1.0 / 256)
            << unsigned{entry.powerStepIndex};
        EXPECT_NEAR(wpo, 0.5, 1.0 / 32);
        ++checked;
    }
    // Without this count the test would pass if the loop skipped every entry.
    EXPECT_EQ(checked, 3u);
}

// Every phone and instrument call a good Tx and Rx run makes in stages 1 to 4, failed on its
// own, ends the run with a failure: never a pass on what the call would have told.
TEST_F(NrFr1FrameworkBenchTest, EachCallOfTheStagesFailedEndsTheRunFailed) {
    const std::string cfg =
        "[NR NSFT Common Settings]\n"
        "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
        "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
        "Uplink Power (dBm)=20,10\n"
        "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
        "Downlink Power (dBm)=-60\n";
    // Each call builds its own framework, so no state of an earlier run carries over. The commands
    // are copied out because the framework is gone once the lambda returns.
    auto run = [&](ListModeCommands* commands) {
        RecordingFramework framework(handle_, id_, {true, true, false, false});
        const auto outcome = framework.RunCaught();
        *commands = framework.commands;
        return outcome;
    };
    quorsim::capability::SetMmrfItem(Id(), 87, quorsim::capability::Capable(0));
    quorsim::capability::SetMmrfItem(Id(), 97, quorsim::capability::Capable(3));
    handle_->ResetTargetInfo();
    UseCfg(cfg);
    // Cleared after the setup, so that the journal holds the calls of the good run and not those
    // made while preparing it.
    quorsim::journal::Clear();
    ListModeCommands good;
    // The good run must pass first: if it failed by itself, a later failure would prove nothing
    // about the injected call.
    ASSERT_EQ(run(&good).result, 0);
    ASSERT_EQ(good.size(), 1u);
    const auto calls = testing_support::JournalCalls(Id());
    // The sweep covers only what the journal lists. These checks make sure the list holds the
    // instrument's capability read, the phone's power query and the instrument's preset, so that
    // it cannot quietly shrink.
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_NR_NSFT_GET_SpecificSettings_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_QueryAdjustedTxPowerInfo_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "VANTIX_NR_NSFT_PreSetting_r"));
    // One preset serves the whole run, although both Tx and Rx are on.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_NR_NSFT_PreSetting_r", Id()), 1u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    // Brings back the starting point of the good run, in the same order: target info first, then
    // the configuration.
    sweep.reset = [&] {
        handle_->ResetTargetInfo();
        UseCfg(cfg);
    };
    // The call is not looked at, because the demand is the same whichever one fails: a non-zero
    // result, a code of at least 999 and no command recorded.
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        ListModeCommands commands;
        const auto outcome = run(&commands);
        EXPECT_NE(outcome.result, 0);
        EXPECT_GE(outcome.code, 999);
        EXPECT_TRUE(commands.empty());
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// BIFT measures the phone's own Tx without a downlink: an Rx step in a BIFT run has nothing to
// synchronise to, also when it would join the Tx steps' synchronisation (same band and
// downlink here).
TEST_F(NrFr1FrameworkBenchTest, AnRxStepInBiftFails3000) {
    // Case_0 holds only an uplink power and Case_1 only a downlink power, and both run flags are
    // on, so the list would have to mix a Tx and an Rx step.
    UseCfg(std::string(kCommon) +
           "Enable BIFT=1\n[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power (dBm)=20\n[NR NSFT Test Case_1]\nBAND Indicator=n1\n"
           "Downlink Bandwidth(MHz)=10\nDownlink Power (dBm)=-60\n");
    RecordingFramework framework(handle_, id_, {true, true, false, false});
    const auto outcome = framework.RunCaught();
    EXPECT_NE(outcome.result, 0);
    EXPECT_EQ(outcome.code, 3000) << outcome.detail;
    EXPECT_EQ(outcome.detail, "Invalid ENUM:E_TEST_TYPE");
    EXPECT_TRUE(framework.commands.empty());
}

// A shared instrument forces the mode and says so; Tx and Rx together then cannot run.
TEST_F(NrFr1FrameworkBenchTest, PerCommandSharingForcesTheModeAndSaysSo) {
    quorsim::instrument::SetMultiDutTestMode(3);
    // The lines are cleared before UseCfg, so messages written while loading count as well as
    // those of the run.
    target_testing::g_lines.clear();
    UseCfg(std::string(kCommon) + "BIFT with instrument=1\n");
    {
        // The scope ends the first framework before the second configuration is loaded. The result
        // of this run is not checked; only its log lines matter.
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        framework.Run();
    }
    EXPECT_EQ(target_testing::LinesWith("In a Tx multi-DUTs context, BIFT is forcibly enabled."),
              1u);
    EXPECT_EQ(target_testing::LinesWith(
                  "BIFT with instrument is enable, multi-DUT will be performed sequentially."),
              1u);
    // Cleared again so that the counts of one below belong to the second run alone.
    target_testing::g_lines.clear();
    UseCfg(kCommon);
    // kCommon sets no trigger mode, so the refusal with 1002 can only come from the Rx trigger
    // that the shared instrument forces.
    RecordingFramework both(handle_, id_, {true, true, false, false});
    EXPECT_NE(both.Run(), 0);
    EXPECT_EQ(both.GetErrorStatus().GetCode(), 1002);
    EXPECT_EQ(target_testing::LinesWith("In a Rx multi-DUTs context, Rx Trigger LM is forcibly "
                                        "enabled."),
              1u);
    EXPECT_EQ(target_testing::LinesWith("Rx trigger mode only supports Rx test, please uncheck Tx "
                                        "item or change trigger mode to Tx."),
              1u);
    // The mode belongs to the simulator and outlives this test's frameworks, so it has to be put
    // back. The checks above are EXPECTs, which let the body go on after a failure; an ASSERT
    // would return before this line.
    quorsim::instrument::SetMultiDutTestMode(0);
}

// The loader's and the step stage's progress lines are information (level 2): "Log Level=3"
// hides them and "Log Level=2" shows each once. Only lines written after the common settings
// are read can show it.
TEST_F(NrFr1FrameworkBenchTest, ProgressLinesAreInformationLines) {
    // The Rx line is expected even though the run has Rx off, and the adjusted-power line even
    // though kCommon sets the query to 0: they mark that a stage was entered, not that it had
    // work.
    const char* const progress[] = {"Parse Trx Bandwidth", "Parse Testcase", "Generate Tx Step",
                                    "Generate Rx Step With", "Get Adjusted Tx Power Info"};
    // A line is written when its own level is at least the configured one, so level 2 lines pass
    // at 2 and are dropped at 3.
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        UseCfg(std::string(kCommon) + "Log Level=" + std::to_string(level) +
               "\n[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
               "Uplink Power (dBm)=20\n");
        // Cleared after UseCfg, so only lines written during the run are counted.
        target_testing::g_lines.clear();
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        const auto outcome = framework.RunCaught();
        ASSERT_EQ(outcome.result, 0) << outcome.detail;
        for (const char* line : progress) {
            EXPECT_EQ(target_testing::LinesWith(line), level == 2 ? 1u : 0u) << line;
        }
    }
}

// The phone refusing the adjusted-power query is a failed phone command: 4001 naming it, the
// step stage fails and no command is built. The failure line is an error line (level 5):
// "Log Level=5" shows it, "Log Level=6" hides it.
TEST_F(NrFr1FrameworkBenchTest, ARefusedAdjustedPowerQueryFailsTheStepStageWith4001) {
    quorsim::capability::SetMmrfItem(Id(), 87, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    for (const int level : {5, 6}) {
        SCOPED_TRACE(level);
        // Leaves out the key that kCommon uses to turn the query off, as the query must be sent
        // for its refusal to show.
        UseCfg("[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\nLog Level=" +
               std::to_string(level) +
               "\n[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
               "Uplink Power (dBm)=20,10\n");
        // Journal, failure and log lines are set up afresh in each pass; otherwise the second
        // level would count the query and the error line of the first.
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = "QUOR_MMRf_QueryAdjustedTxPowerInfo_r";
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        target_testing::g_lines.clear();
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        const auto outcome = framework.RunCaught();
        EXPECT_NE(outcome.result, 0);
        EXPECT_EQ(outcome.code, 4001);
        EXPECT_EQ(outcome.detail, "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
        // Two powers are configured but only one query goes out: the first refusal ends the stage,
        // with no second try.
        EXPECT_EQ(Sent("QUOR_MMRf_QueryAdjustedTxPowerInfo_r"), 1u);
        EXPECT_EQ(target_testing::LinesWith("Get Adjusted Tx Power Info -- Failed"),
                  level == 5 ? 1u : 0u);
        EXPECT_TRUE(framework.commands.empty());
    }
}

// Triggered by the phone's downlink, the list runs every RSSI step before any sensitivity step,
// band after band within each kind; triggered by the phone's Tx, each band's steps stay
// together (RSSI, then sensitivity). Same port and same waveform (the switches' defaults).
TEST_F(NrFr1FrameworkBenchTest, TheRxTriggerOrdersStepsByTheirKindBeforeTheirBand) {
    UseListBands();
    // The n3 case stands before the n1 case, so the expected order of band 1 before band 3 shows
    // that steps are sorted by band and not taken in configuration order.
    const std::string cases =
        "[NR NSFT Test Case_0]\nBAND Indicator=n3\nDownlink Bandwidth(MHz)=10\n"
        "Downlink Power (dBm)=-60\nSNR Test Bit Map=1\n"
        "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
        "Downlink Power (dBm)=-60\nSNR Test Bit Map=1\n";
    constexpr uint32_t kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    constexpr uint32_t kSens = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    using Order = std::vector<std::pair<uint32_t, uint16_t>>;
    // Each pair is an action and its band number. Both rows hold the same four steps; only the
    // sort key that comes first differs, kind for RX and band for TX.
    const struct {
        const char* trigger;
        Order want;
    } runs[] = {
        {"RX", {{kRssi, 1}, {kRssi, 3}, {kSens, 1}, {kSens, 3}}},
        {"TX", {{kRssi, 1}, {kSens, 1}, {kRssi, 3}, {kSens, 3}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.trigger);
        UseCfg(std::string(kCommon) + "List Mode Trigger Mode=" + run.trigger + "\n" + cases);
        RecordingFramework framework(handle_, id_, {false, true, false, false});
        const auto outcome = framework.RunCaught();
        ASSERT_EQ(outcome.result, 0) << outcome.detail;
        Order order;
        // The steps are gathered across all commands, so the check does not depend on how the list
        // is divided among them.
        for (const ListModeCommand& command : framework.commands) {
            for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
                // Sync, trigger, window and stop entries differ between the two modes and are left
                // out; only the measuring steps are compared.
                if (entry.actionType == kRssi || entry.actionType == kSens) {
                    ASSERT_NE(entry.testcase, nullptr);
                    order.emplace_back(entry.actionType, entry.testcase->bandNo);
                }
            }
        }
        EXPECT_EQ(order, run.want);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
