/*
 * Runs the LTE sync-free list-mode framework against a simulated phone and instrument and checks
 * what it loads, plans, logs and refuses. A test writes CFG text and start flags, builds a fresh
 * StagedFramework, calls RunStages and then inspects the status, the loaded settings, the test
 * steps, the list-mode commands cut from them and the actions that would run them. The simulated
 * bench, the phone handle, the captured log lines, the call journal and the injected failures are
 * shared state that outlives a single framework. So the order matters: change the phone profile,
 * call ResetTargetInfo, write the CFG, clear the lines or the journal, and then build the
 * framework. The last test repeats whole runs with one recorded call failing at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lte_sfft_bench_phone.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_power.h"
#include "sub_action_names.h"
#include "support/each_call_fails.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_sfft_testing::kVi10MaxPower;
using lte_sfft_testing::kVi11MaxPower;
using lte_sfft_testing::StagedFramework;
using target_testing::LinesWith;

// Both constants are offsets that SetUpBench adds to kMmrfFirstItem, not absolute positions in the
// mmrf row. With this one marked capable, the Tx trigger test expects supportPerRouteMaxPowerQuery
// to be 1.
constexpr size_t kPerRouteMaxPrfItem = 45;
constexpr size_t kAdjustedPowerItem = 87;

// Two Tx cases (band 1 at 23 dBm and at the route's maximum, band 3 at 10 dBm), two Rx cases
// (an RSSI step at -60 dBm on band 1, a sensitivity step on band 41), and a Tx case on the
// Rx-only band 29 that is never read. Every case at 5 MHz (the default), QPSK over the full
// allocation.
const std::string kCases =
    "[LTE NSFT Test Case_0]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
    "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=23,max\n"
    "Tx Power Test Bit Map=1,1\n"
    "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
    "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=10\nTx Power Test Bit Map=1\n"
    "[LTE NSFT Test Case_2]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
    "Downlink Frequency(100Khz)=21400\nDownlink Power (dBm)=-60\nRSSI Test Bit Map=1\n"
    "[LTE NSFT Test Case_3]\nBAND Indicator=BAND41\nUplink Frequency(100Khz)=25930\n"
    "Downlink Frequency(100Khz)=25930\nSNR Test Bit Map=1\n"
    "SFFT RX Downlink Sensitivity Power (dBm)=-90\n"
    "[LTE NSFT Test Case_4]\nBAND Indicator=BAND29\nUplink Power (dBm)=5\n";

// The wanted-power offsets the phone adds, dB.
constexpr double kWpoBand1 = 0.4;
// Negative, so that the sign of the offset is tested as well: a 10 dBm target on band 3 must come
// out as 9.7 dBm, not 10.3.
constexpr double kWpoBand3 = -0.3;
// LTE QPSK over more RBs than the 5 MHz threshold (8): 1 dB.
constexpr double kMprQpskOver = 1.0;

// Bench and helpers shared by the tests below. A test may change the profile, the limits or the
// multi-DUT mode after SetUp, and it builds a framework only once those are in place.
class LteSfftFrameworkTest : public target_testing::DynamicPhoneTest {
  protected:
    LteSfftFrameworkTest() : DynamicPhoneTest(27) {}

    // The base goes first, because SetUpBench already needs the phone's Id() and handle_.
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        SetUpBench();
    }
    // Kept apart from SetUp so that the failing-call sweep can build the same bench again after
    // ResetBench without running the base set-up twice.
    void SetUpBench() {
        quorsim::dynamic::UseElvaPhone(Id());
        lte_sfft_testing::UseListModePhone(Id());
        // The profile is fetched, changed in two entries and written back whole, so the other
        // capabilities chosen by the two calls above stay as they were.
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.mmrf[quorsim::capability::kMmrfFirstItem + kPerRouteMaxPrfItem] =
            quorsim::capability::Capable(0);
        profile.mmrf[quorsim::capability::kMmrfFirstItem + kAdjustedPowerItem] =
            quorsim::capability::Capable(0);
        quorsim::capability::SetProfile(Id(), profile);
        // Must follow SetProfile. The tests that alter the profile later repeat this pair in the
        // same order, so that the next framework asks the phone about its capabilities again.
        handle_->ResetTargetInfo();
        quorsim::nsft::TxPowerTruth truth;
        // Offsets are keyed by radio and band. Only bands 1 and 3 get one, as these are the bands
        // of the Tx cases that are read.
        truth.wantedPowerOffsetDb[{quorsim::SimRat::kLte, 1}] = kWpoBand1;
        truth.wantedPowerOffsetDb[{quorsim::SimRat::kLte, 3}] = kWpoBand3;
        quorsim::nsft::SetTxPowerTruth(Id(), truth);
        quorsim::NsftInstrumentLimits limits;
        // These figures are compared one by one in the Tx trigger test and again in the printed
        // arrangement block, so a change here has to be made there too. They are roomy enough that
        // the five steps of kCases do not reach them.
        limits.maxTotalSteps = 200;
        limits.maxRxSteps = 100;
        limits.maxTxSteps = 100;
        limits.maxTotalTimeMs = 10000;
        limits.broadcastSupported = true;
        limits.waveformChangeSupported = true;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        // This mode takes no phone id, so it belongs to the bench as a whole. It is set to 0
        // before and after a test, because one test sets it to 3.
        quorsim::instrument::SetMultiDutTestMode(0);
    }
    // Puts the shared mode back before the base takes the phone down, so it cannot leak into the
    // next test.
    void TearDown() override {
        quorsim::instrument::SetMultiDutTestMode(0);
        DynamicPhoneTest::TearDown();
    }
    // Sets the two direction flags and writes a CFG made of the common section followed by kCases.
    // The text in common must be empty or end in a line break, because kCases starts straight away
    // with a section header: without the break, "Enable BIFT=1" and "[LTE NSFT Test Case_0]" would
    // share one line.
    void Use(bool tx, bool rx, const std::string& common) {
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, tx ? 1 : 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, rx ? 1 : 0);
        mmrf_testing::UseCfgText(handle_, folder_,
                                 "[LTE NSFT Common Settings]\n" + common + kCases);
    }
    // Gives a new framework per run, so steps, commands and status of an earlier run cannot mix
    // with the next. Call it after the CFG and the flags are set.
    std::unique_ptr<StagedFramework> Framework() {
        return std::make_unique<StagedFramework>(handle_, id_, ITEM_INDEX_NSFT);
    }
    // Reduces a command to its sub-action types in order, so that a whole command can be compared
    // with one literal list. Routes, powers and times are dropped and need checks of their own.
    static std::vector<uint32_t> SubActions(const ListModeCommand& command) {
        std::vector<uint32_t> types;
        for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
            types.push_back(entry.actionType);
        }
        return types;
    }
    // Reduces the planned actions to pairs of target and type. The target is kept because the
    // instrument and the phone each have their own set of action types.
    static std::vector<std::pair<uint32_t, uint32_t>> Actions(const TestActions& actions) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const TestAction& action : actions) {
            out.emplace_back(action.actionTarget, action.actionType);
        }
        return out;
    }
    // The part of a step that fixes its place in the order: its type, the case it came from, the
    // index of the power within that case, and the phone route it uses.
    struct WantStep {
        uint32_t type;
        uint16_t testCaseNo;
        uint8_t powerStep;
        uint32_t route;
    };
    // Compares the sorted steps with the wanted ones by position. The size is asserted first so
    // that the loop cannot index past the end. That assertion leaves only this helper, so the
    // calling test still goes on to its later checks.
    static void ExpectOrder(const TestSteps& steps, const std::vector<WantStep>& want) {
        ASSERT_EQ(steps.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(steps[i].testType, want[i].type);
            EXPECT_EQ(steps[i].testcase->testCaseNo, want[i].testCaseNo);
            EXPECT_EQ(steps[i].powerStepIndex, want[i].powerStep);
            EXPECT_EQ(steps[i].fr1Param.route, want[i].route);
        }
    }

    // Lines of level 2: a Tx and Rx run at "Log Level=2" writes each once, at 3 none.
    void ExpectInformationLines(const std::vector<const char*>& names) {
        // Level 2 has to show a name exactly once and level 3 has to hide it, which proves both
        // that the line exists and that its level is 2. Testing at 3 alone would also pass if the
        // line had vanished or been renamed.
        for (const int level : {2, 3}) {
            SCOPED_TRACE(level);
            Use(true, true, "Log Level=" + std::to_string(level) + "\n");
            // The captured lines pile up across runs. Without this, the level 3 pass would still
            // find the lines of the level 2 pass and fail.
            target_testing::g_lines.clear();
            auto framework = Framework();
            ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
            for (const char* name : names) {
                EXPECT_EQ(LinesWith(name), level == 2 ? 1u : 0u) << name;
            }
        }
    }

    // Holds the CFG file that UseCfgText writes. As a member it lasts for the whole test, so a
    // second framework can read the same file, as several tests rely on.
    testing_support::TemporaryFolder folder_;
};

using namespace lte_sfft_testing;  // the sub-action names
// This pair and the ones below have the shape that Actions returns, target first and type second,
// so they can be put straight into the expected lists.
constexpr std::pair<uint32_t, uint32_t> kPresetting{ACTION_TARGET_INST,
                                                    INST_ACTION_TYPE_LIST_MODE_PRESETTING};
constexpr std::pair<uint32_t, uint32_t> kPort{ACTION_TARGET_INST,
                                              INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS};
constexpr std::pair<uint32_t, uint32_t> kConfig{ACTION_TARGET_INST,
                                                INST_ACTION_TYPE_LIST_MODE_CONFIG};
constexpr std::pair<uint32_t, uint32_t> kStart{ACTION_TARGET_INST,
                                               INST_ACTION_TYPE_LIST_MODE_START};
constexpr std::pair<uint32_t, uint32_t> kFetch{ACTION_TARGET_INST,
                                               INST_ACTION_TYPE_LIST_MODE_FETCH};
// The phone's list-mode command. Under the Tx trigger it comes after the instrument's start, under
// the Rx trigger before it, and in a BIFT run it is the only action.
constexpr std::pair<uint32_t, uint32_t> kDutCommand{ACTION_TARGET_DUT,
                                                    DUT_ACTION_TYPE_LIST_MODE_CMD};
// Reads the results back from the phone. It takes the place of kFetch in the Rx-triggered run,
// where no result is fetched from the instrument.
constexpr std::pair<uint32_t, uint32_t> kDutReport{ACTION_TARGET_DUT,
                                                   DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD};

// Follows one run through all its results: bench limits, common settings, cases, sorted steps,
// commands and actions. Both directions are on and the common section is empty, so the settings
// seen here are defaults.
TEST_F(LteSfftFrameworkTest, TxTriggerRunBuildsTheCommonInfoStepsOrderAndCommands) {
    Use(true, true, "");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();

    // What the phone and the instrument told the framework.
    TestSettings& s = framework->Settings();
    // Band 29 stands in the supported list as well as in the Rx-only list. Support alone therefore
    // does not let a Tx case through, which is why case 4 is missing further down.
    EXPECT_EQ(s.supportedBands, (std::vector<uint16_t>{1, 3, 41, 29}));
    EXPECT_EQ(s.rxOnlyBands, (std::vector<uint16_t>{29}));
    EXPECT_EQ(s.supportPerRouteMaxPowerQuery, 1);
    const LteNsftSpecificSettings& inst = framework->Run().instSettings;
    EXPECT_EQ(inst.maxTotalSteps, 200u);
    EXPECT_EQ(inst.maxRxSteps, 100u);
    EXPECT_EQ(inst.maxTxSteps, 100u);
    EXPECT_EQ(inst.maxTotalTimeMs, 10000u);
    EXPECT_EQ(inst.broadcastSupported, 1);
    // The two lines come from one run: the arrangement block is printed at loading and again after
    // the steps are sorted.
    EXPECT_EQ(LinesWith("maxInstTotalStepCount = 200"), 2u);  // loaded, then sorted

    // The settings: defaults of the common section, Tx trigger.
    const CommonTestInfo& info = framework->Info();
    EXPECT_EQ(info.enableTriggerByRx, 0);
    EXPECT_EQ(info.enableBift, 0);
    EXPECT_EQ(info.enableRxPortBroadcast, 1);
    EXPECT_EQ(info.enableAmpr, 1);
    EXPECT_EQ(info.enableCloseLoop, 1);
    EXPECT_EQ(info.txRxCombine, 1);
    EXPECT_DOUBLE_EQ(info.downlinkSyncPower, -50.0);
    EXPECT_DOUBLE_EQ(info.sfftTxDownlinkSyncPower, -76.0);
    // Bandwidths are held as codes, not in MHz. Code 2 is 5 MHz, the same number that the
    // adjusted-power request below uses.
    EXPECT_EQ(info.txTestBandwidths, (std::vector<uint32_t>{2}));
    // The phone's limits for one synchronisation are separate from the instrument's limits above.
    // The Rx figure depends on the trigger: 190 here, 200 in the Rx-triggered run.
    EXPECT_EQ(framework->Run().maxDutTxStepCountInOneSync, 60u);
    EXPECT_EQ(framework->Run().maxDutRxStepCountInOneSync, 190u);
    EXPECT_EQ(framework->Run().maxDutTotalTimeInOneSync, 3300u);
    // The warning is expected although the CFG asks for no four-tone sensitivity: the Tx trigger
    // alone brings it out.
    EXPECT_EQ(LinesWith("TX Trigger SFFT LM dose not support 4 tone sensitivity."), 1u);
    EXPECT_EQ(LinesWith("Tx testMode = Sync Free List Mode Trigger By Tx"), 1u);

    // The cases: the band-29 Tx case is not read.
    ASSERT_EQ(framework->Tx().size(), 2u);
    EXPECT_EQ(framework->Tx()[0].bandNo, 1);
    // The duplex mode is 1 for FDD and 0 for TDD, as band 41 shows below. Sorting by it puts band
    // 41 last.
    EXPECT_EQ(framework->Tx()[0].duplexMode, 1);
    // The word "max" is loaded as the mark 999 and is turned into the route's own maximum later,
    // when the powers are worked out. The refusal of 998.9 in the settings test keeps ordinary
    // numbers away from this mark.
    EXPECT_EQ(framework->Tx()[0].txTestStepCfg[1].targetPower, 999.0f);
    // A length of 255 is the mark for the full allocation and not a count of resource blocks. It
    // is what a case without "RB Length" gets.
    EXPECT_EQ(framework->Tx()[0].txTestStepCfg[0].rbLength, 255);
    EXPECT_EQ(framework->Tx()[1].bandNo, 3);
    ASSERT_EQ(framework->Rx().size(), 2u);
    EXPECT_EQ(framework->Rx()[1].bandNo, 41);
    EXPECT_EQ(framework->Rx()[1].duplexMode, 0);

    // FDD before TDD, car kits together, then the test type.
    ExpectOrder(framework->steps, {{TEST_TYPE_PUSCH_TX, 0, 0, 10},
                                   {TEST_TYPE_PUSCH_TX, 0, 1, 10},
                                   {TEST_TYPE_MIX_RX, 2, 0, 20},
                                   {TEST_TYPE_PUSCH_TX, 1, 0, 11},
                                   {TEST_TYPE_SENS_RX, 3, 0, 23}});

    // Five steps make three commands: the two band 1 powers with the band 1 RSSI step, then band
    // 3, then band 41.
    ASSERT_EQ(framework->commands.size(), 3u);
    // The first power brings the synchronisation, and the second only updates the transmitter
    // within it. After the stop, the RSSI step runs without a sync of its own, because the Tx
    // steps before it have already synchronised the instrument.
    EXPECT_EQ(SubActions(framework->commands[0]),
              (std::vector<uint32_t>{SYNC_TX, UPDATE, STOP, RSSI, RESET, REPORT, STOP}));
    EXPECT_EQ(SubActions(framework->commands[1]), (std::vector<uint32_t>{SYNC_TX, STOP}));
    // This command holds no Tx step, yet the phone's transmission is the trigger. A dummy
    // transmission is therefore put in front and stopped before the receiver is measured.
    EXPECT_EQ(SubActions(framework->commands[2]), (std::vector<uint32_t>{DUMMY, STOP, SEN, STOP}));
    // The dummy sync of the band-41 sensitivity step transmits on its pair's Tx index.
    EXPECT_EQ(framework->commands[2].listModeStepInfoVec[0].fr1Param.route, 14u);
    // The presetting happens once for the run and the five other actions once per command, 1 + 3 *
    // 5 = 16 in all. The instrument is started before the phone command goes out, since it is the
    // phone's transmission that triggers it.
    std::vector<std::pair<uint32_t, uint32_t>> want = {kPresetting};
    for (int c = 0; c < 3; ++c) {
        want.insert(want.end(), {kPort, kConfig, kStart, kDutCommand, kFetch});
    }
    EXPECT_EQ(Actions(framework->actions), want);
}

// Rebuilds the power request of each Tx step by hand and compares the agent's answers with figures
// worked out from the bench's own tables.
TEST_F(LteSfftFrameworkTest, AdjustedPowersAreThePhonesOwnFigures) {
    Use(true, false, "");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    // The CFG's targets, the route maximum of index 10 at 5 MHz for "max".
    struct Want {
        uint16_t band, route;
        double target, pmax, wpo;
    };
    // The rows follow the sorted order of the Tx steps. The second is the "max" step, whose target
    // is the route maximum itself. The maximum powers are held in 1/32 dB, hence the division.
    const Want wants[] = {{1, 10, 23.0, kVi10MaxPower[0] / 32.0, kWpoBand1},
                          {1, 10, kVi10MaxPower[0] / 32.0, kVi10MaxPower[0] / 32.0, kWpoBand1},
                          {3, 11, 10.0, kVi11MaxPower[0] / 32.0, kWpoBand3}};
    CMmrfAdjustedTxPowerAgent& agent = *framework->Settings().adjustedTxPowerAgent;
    // Counts the Tx steps met. The assertion in the loop stops a surplus step from reading past
    // the table, and the final count catches a missing one, which the loop by itself would let
    // pass.
    size_t checked = 0;
    for (const TestStep& step : framework->steps) {
        if (step.testType != TEST_TYPE_PUSCH_TX) {
            continue;
        }
        ASSERT_LT(checked, std::size(wants));
        const Want& w = wants[checked++];
        SCOPED_TRACE(checked);
        AdjustedTxPowerRequest request{};
        request.rat = 0;
        request.verifyIndex = w.route;
        request.band = w.band;
        // The step holds its frequency in the file's 100 kHz units and the request takes kHz:
        // 19500 becomes 1,950,000.
        request.frequency = step.fr1Param.ulFrequency * 100u;
        request.bandwidth = 2;
        request.rbLength = 255;
        // Powers travel in 1/256 dB, cut towards zero: 23 dBm is 5888. The mark 999 would give
        // 255,744, which does not fit into 16 bits, so the request needs the resolved maximum and
        // not the mark.
        request.txPower = static_cast<int16_t>(std::trunc(w.target * 256));
        EXPECT_EQ(step.fr1Param.route, w.route);
        float adjusted = 0, mpr = 0, wpo = 0, pcmax = 0;
        ASSERT_TRUE(agent.GetAdjustedTxPower(request, &adjusted, &mpr, &wpo, &pcmax));
        // The 1 dB reduction lowers the ceiling and not the target, and the offset is added after
        // the limit. With a maximum of at least 24 dBm, the 23 dBm step gives 23 + 0.4 = 23.4,
        // while the "max" step gives the maximum - 1 + 0.4.
        const double expected = std::min(w.target, w.pmax - kMprQpskOver) + w.wpo;
        // The tolerances allow for rounding to fixed-point steps. The offset gets the widest one,
        // a whole 1/32 dB: 0.4 dB is 12.8 such steps and cannot be met exactly.
        EXPECT_NEAR(adjusted, expected, 1.0 / 128);
        EXPECT_NEAR(mpr, kMprQpskOver, 1.0 / 256);
        EXPECT_NEAR(wpo, w.wpo, 1.0 / 32);
    }
    EXPECT_EQ(checked, 3u);
}

// A spent step or time budget opens a new synchronisation inside the first command.
TEST_F(LteSfftFrameworkTest, SyncLimitsCutTheSynchronisations) {
    struct Case {
        const char* common;
        std::vector<uint32_t> first;
    };
    // With one Tx step allowed, the second band 1 power needs a new synchronisation, while the
    // RSSI step may still follow it. With a budget of 1 ms, every step is already too long by
    // itself; each is still run, alone in its synchronisation, and the RSSI step then needs a
    // dummy transmission.
    const Case cases[] = {
        {"SFFT List Mode Max Tx Step In One Sync=1\n",
         {SYNC_TX, STOP, FREQ, SYNC_TX, STOP, RSSI, RESET, REPORT, STOP}},
        {"SFFT List Mode Total Time (ms) In One Sync=1\n",
         {SYNC_TX, STOP, FREQ, SYNC_TX, STOP, FREQ, DUMMY, STOP, RSSI, RESET, REPORT, STOP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.common);
        Use(true, true, c.common);
        auto framework = Framework();
        ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
        // The number of commands stays at three as with the defaults: these limits cut
        // synchronisations and not commands.
        ASSERT_EQ(framework->commands.size(), 3u);
        EXPECT_EQ(SubActions(framework->commands[0]), c.first);
    }
}

// 265 RSSI steps of one synchronisation: the first brings a dummy sync, stop, RSSI, reset and
// report (confirm 12 + 8 + 16 + 8 + 260 = 304 bytes), each further one an Rx update, reset and
// report (8 + 8 + 260 = 276). A step that could still bring a new synchronisation with its
// report and the closing stop (328) must fit: the 223rd step would pass 61,440 bytes
// (304 + 221 * 276 + 328 = 61,628 > 61,440 >= 304 + 220 * 276 + 328) and opens command 2.
TEST_F(LteSfftFrameworkTest, CommandsCloseBeforeThePeerBufferFills) {
    // The step and time limits are raised far beyond 265 steps here, and again in the CFG below
    // for one synchronisation. Only the byte size is then left to close a command.
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = limits.maxRxSteps = limits.maxTxSteps = 1000;
    limits.maxTotalTimeMs = 10000000;
    quorsim::nsft::SetInstrumentLimits(Id(), limits);
    std::string powers, bits;
    // 255 entries keep the power indices at 0 to 254, within the eight bits that the index is
    // compared in. The other ten steps come from case 6. Both lists end in a comma, and the total
    // of 265 shows that this adds no step.
    for (int k = 0; k < 255; ++k) {
        powers += "-60,", bits += "1,";
    }
    // The flags are set by hand because Use would append kCases.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    // Both cases share band, frequencies and bandwidth, so their steps have the same set-up and
    // can follow one another as plain receiver updates.
    const std::string rxCase =
        "BAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\n";
    mmrf_testing::UseCfgText(handle_, folder_,
                             "[LTE NSFT Common Settings]\nTest Case Filter=5,6\n"
                             "SFFT List Mode Max Rx Step In One Sync=1000\n"
                             "SFFT List Mode Total Time (ms) In One Sync=10000000\n"
                             "[LTE NSFT Test Case_5]\n" +
                                 rxCase + "Downlink Power (dBm)=" + powers +
                                 "\nRSSI Test Bit Map=" + bits + "\n[LTE NSFT Test Case_6]\n" +
                                 rxCase +
                                 "Downlink Power (dBm)=-61,-61,-61,-61,-61,-61,-61,-61,-61,-61\n"
                                 "RSSI Test Bit Map=1,1,1,1,1,1,1,1,1,1\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    ASSERT_EQ(framework->steps.size(), 265u);
    ASSERT_EQ(framework->commands.size(), 2u);
    // Counts the entries of one sub-action type in a command.
    auto count = [](const ListModeCommand& command, uint32_t type) {
        size_t n = 0;
        for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
            n += entry.actionType == type ? 1 : 0;
        }
        return n;
    };
    const ListModeCommand& first = framework->commands[0];
    // An RSSI step appears either as a fresh start or as an update, so the sum of both is the
    // number of steps in the command. It has to equal the number of reports.
    EXPECT_EQ(count(first, RSSI) + count(first, RX_UPDATE), 222u);
    EXPECT_EQ(count(first, REPORT), 222u);
    // The opening step takes five entries (dummy, stop, RSSI, reset, report), the 221 others take
    // three each, and the closing stop is one more: 669.
    EXPECT_EQ(first.listModeStepInfoVec.size(), 5u + 3u * 221u + 1u);
    const ListModeCommand& second = framework->commands[1];
    // The rest of the 265 steps: 265 - 222 = 43.
    EXPECT_EQ(count(second, RSSI) + count(second, RX_UPDATE), 43u);
    // A synchronisation does not carry over into a new command, so the second one opens with its
    // own dummy transmission although the set-up has not changed.
    EXPECT_EQ(SubActions(second).front(), DUMMY);
    EXPECT_EQ(SubActions(second).back(), STOP);
    // The second figure of each pair is the one that reaches the limit: 304 + 221 * 276 = 61300
    // bytes are in use, and 328 more make 61628. The first figures stay far below 61440. The line
    // appears once, as the remaining 43 steps do not fill the second command.
    EXPECT_EQ(LinesWith("[IsMeetDutCmdSizeLimit] Need to change command due to command size - "
                        "MaxSize:( 61440 / 61440), CurSize:( 7232 / 61300), "
                        "NextSize:( 7420 / 61628)"),
              1u);
}

// The counterpart of the Tx trigger test: receiver steps only, with the phone waiting for the
// instrument's signal.
TEST_F(LteSfftFrameworkTest, RxTriggerRunOpensEachCommandWithTheTrigger) {
    Use(false, true, "List Mode Trigger Mode=RX\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    EXPECT_EQ(framework->Info().enableTriggerByRx, 1);
    // Under the Tx trigger the default is 190. The absent four-tone warning two lines further on
    // likewise depends on the trigger.
    EXPECT_EQ(framework->Run().maxDutRxStepCountInOneSync, 200u);
    EXPECT_EQ(LinesWith("Rx testMode = Sync Free List Mode Trigger By Rx"), 1u);
    EXPECT_EQ(LinesWith("TX Trigger SFFT LM dose not support"), 0u);
    ExpectOrder(framework->steps, {{TEST_TYPE_MIX_RX, 2, 0, 20}, {TEST_TYPE_SENS_RX, 3, 0, 23}});
    ASSERT_EQ(framework->commands.size(), 2u);
    // A trigger and the opening of the receive window stand where the Tx-triggered run has a dummy
    // transmission, so no step here transmits.
    EXPECT_EQ(SubActions(framework->commands[0]),
              (std::vector<uint32_t>{TRIGGER, WINDOW, RSSI, RESET, REPORT, STOP}));
    EXPECT_EQ(SubActions(framework->commands[1]),
              (std::vector<uint32_t>{TRIGGER, WINDOW, SEN, STOP}));
    std::vector<std::pair<uint32_t, uint32_t>> want = {kPresetting};
    // Two actions differ from the Tx trigger. The phone gets its command before the instrument
    // starts, so that it is already waiting for the signal, and the results are then read from the
    // phone.
    for (int c = 0; c < 2; ++c) {
        want.insert(want.end(), {kPort, kConfig, kDutCommand, kStart, kDutReport});
    }
    EXPECT_EQ(Actions(framework->actions), want);
}

// Under the Rx trigger an RSSI step on the set-up of the RSSI step before it (band, downlink,
// bandwidth, waveform) only updates the receiver; one on another downlink stops, changes the
// frequency and starts anew. Each is then reset and reported.
TEST_F(LteSfftFrameworkTest, RxTriggerRssiStepsUpdateOnTheirSetUpAndChangeFrequencyOffIt) {
    // Own cases are written instead of kCases, because the test needs two steps on one set-up next
    // to one on another downlink.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    mmrf_testing::UseCfgText(
        handle_, folder_,
        "[LTE NSFT Common Settings]\nList Mode Trigger Mode=RX\n"
        "[LTE NSFT Test Case_0]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19400\n"
        "Downlink Frequency(100Khz)=21300\nDownlink Power (dBm)=-65\nRSSI Test Bit Map=1\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nDownlink Power (dBm)=-60,-70\n"
        "RSSI Test Bit Map=1,1\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    // The 2130.0 MHz step comes before the two at 2140.0 MHz, so the run has one change of
    // downlink and one repeat of the set-up.
    ExpectOrder(
        framework->steps,
        {{TEST_TYPE_MIX_RX, 0, 0, 20}, {TEST_TYPE_MIX_RX, 1, 0, 20}, {TEST_TYPE_MIX_RX, 1, 1, 20}});
    ASSERT_EQ(framework->commands.size(), 1u);
    // The first report is followed by stop, frequency change and a new RSSI start, with no second
    // trigger. The -70 dBm step shares the downlink of the -60 dBm step and needs just an update.
    // All three steps fit into one command.
    EXPECT_EQ(SubActions(framework->commands[0]),
              (std::vector<uint32_t>{TRIGGER, WINDOW, RSSI, RESET, REPORT, STOP, FREQ, RSSI, RESET,
                                     REPORT, RX_UPDATE, RESET, REPORT, STOP}));
}

// In a BIFT run the phone measures its own transmission, so neither synchronisation nor instrument
// actions are planned.
TEST_F(LteSfftFrameworkTest, BiftRunIsOnePhoneCommandThatFetchesEachStep) {
    Use(true, false, "Enable BIFT=1\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    EXPECT_EQ(LinesWith("Tx testMode = BIFT"), 1u);
    EXPECT_EQ(LinesWith("isNeedSameWaveform = 0"), 2u);
    ExpectOrder(framework->steps, {{TEST_TYPE_PUSCH_TX, 0, 0, 10},
                                   {TEST_TYPE_PUSCH_TX, 0, 1, 10},
                                   {TEST_TYPE_PUSCH_TX, 1, 0, 11}});
    // The phone measures alone: no Rx car kit on its steps.
    EXPECT_EQ(framework->steps[0].fr1Param.rxmCarkit, 255);
    ASSERT_EQ(framework->commands.size(), 1u);
    // Each of the three powers is followed by its own fetch. The move to band 3 is a stop and a
    // frequency change inside the same command, whereas the Tx-triggered run opens a new command
    // there.
    EXPECT_EQ(
        SubActions(framework->commands[0]),
        (std::vector<uint32_t>{NO_SYNC, FETCH, UPDATE, FETCH, STOP, FREQ, NO_SYNC, FETCH, STOP}));
    EXPECT_EQ(Actions(framework->actions),
              (std::vector<std::pair<uint32_t, uint32_t>>{kDutCommand}));
}

// With several phones on one instrument, the framework overrides the mode that the CFG asks for:
// BIFT for a Tx run and the Rx trigger for an Rx run.
TEST_F(LteSfftFrameworkTest, SharedInstrumentForcesTheModes) {
    quorsim::instrument::SetMultiDutTestMode(3);
    {
        // The CFG does not contain "Enable BIFT", so the value 1 checked below comes from the
        // shared mode. With the instrument taking part, the phones take turns.
        Use(true, false, "BIFT with instrument=1\n");
        auto framework = Framework();
        ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
        EXPECT_EQ(framework->Info().enableBift, 1);
        EXPECT_EQ(framework->Info().perCommandLock, 0);
        EXPECT_EQ(LinesWith("In a Tx multi-DUTs context, BIFT is forcibly enabled."), 1u);
        EXPECT_EQ(LinesWith("BIFT with instrument is enable, multi-DUT will be performed "
                            "sequentially."),
                  1u);
    }
    {
        // The CFG names no trigger, so a single phone would run this by the Tx trigger. Here the
        // Rx trigger is forced, which cannot serve the selected Tx items, and loading fails with
        // 1. The detail therefore shows "Rx" for a key that the file does not hold.
        Use(true, true, "");
        auto framework = Framework();
        EXPECT_EQ(framework->RunStages(), 1);
        EXPECT_EQ(framework->Status().GetCode(), 1002);
        EXPECT_STREQ(framework->Status().GetDetail(),
                     "Section:[LTE NSFT Common Settings], Keyword:List Mode Trigger Mode, "
                     "value:Rx");
        EXPECT_EQ(LinesWith("In a Rx multi-DUTs context, Rx Trigger LM is forcibly enabled."), 1u);
        EXPECT_EQ(LinesWith("Rx trigger mode only supports Rx test, please uncheck Tx item or "
                            "change trigger mode to Tx."),
                  1u);
    }
}

// An Rx run triggered by the phone's Tx has no four-tone sensitivity: on a phone that has it,
// the configured feature is switched off with a warning; the Rx trigger keeps it.
TEST_F(LteSfftFrameworkTest, TheTxTriggerSwitchesTheFourToneSensitivityOff) {
    const char* const kLine =
        "[Warning] [ParseCommonConfig] TX Trigger SFFT LM dose not support 4 tone sensitivity. "
        "4 tone sensitivity is forcibly disabled.";
    constexpr size_t kRxSfftVersionItem = 60;  // version 4: four tones, with their results
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    // An offset again, this time from the first calibration item of the lte row. The value given
    // to Capable is the version that the feature reads.
    profile.lte[quorsim::capability::kLteFirstCalibrationItem + kRxSfftVersionItem] =
        quorsim::capability::Capable(4);
    quorsim::capability::SetProfile(Id(), profile);
    handle_->ResetTargetInfo();
    // The same phone and the same tone count run under both triggers, so the trigger is the only
    // thing that can explain a difference.
    for (const auto& [mode, off] : {std::pair<const char*, bool>{"TX", true}, {"RX", false}}) {
        SCOPED_TRACE(mode);
        // Without this, the warning of the TX pass would still be counted in the RX pass.
        target_testing::g_lines.clear();
        Use(false, true,
            std::string("Sensitivity Tone Count=4\nList Mode Trigger Mode=") + mode + "\n");
        auto framework = Framework();
        ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
        EXPECT_EQ(LinesWith(kLine), off ? 1u : 0u);
        // The feature object exists under both triggers, and just its configured state is switched
        // off. The null check comes first so that a missing feature ends the test instead of being
        // dereferenced.
        NsftFeatureRx4ToneSens* tones = framework->Settings().featureManager->Rx4ToneSens();
        ASSERT_NE(tones, nullptr);
        EXPECT_EQ(tones->IsConfigEnabled(), !off);
    }
}

TEST_F(LteSfftFrameworkTest, CommonSettingsRules) {
    // "Enable BIFT" is on only at 1.
    Use(true, false, "Enable BIFT=2\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    EXPECT_EQ(framework->Info().enableBift, 0);

    // A phone with OTFC takes the offset on its Tx step times.
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.lte[quorsim::capability::kLteFirstCalibrationItem + 64] =
        quorsim::capability::Capable(0);
    quorsim::capability::SetProfile(Id(), profile);
    handle_->ResetTargetInfo();
    Use(true, false,
        "SFFT List Mode Timing Info Sub Action Tx Start=5\n"
        "SFFT List Mode Timing Info Sub Action Tx Update=2.5\nLTE_NSFT_OTFC_TX_STEP_OFFSET=3\n");
    // The new framework is built and assigned before it runs, so the CFG and the profile of this
    // part must both be in place by here.
    framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    // The offset of 3 ms is added to the configured times: 5 + 3 = 8 for the start and 2.5 + 3 =
    // 5.5 for the update.
    EXPECT_FLOAT_EQ(framework->Info().timingInfo.txStartTime, 8.0f);
    EXPECT_FLOAT_EQ(framework->Info().timingInfo.txUpdateTime, 5.5f);
    EXPECT_EQ(LinesWith(") = 8.0 ms"), 2u);  // txStartTime, loaded and sorted

    // The trigger text: only "TX" loads the Tx-trigger timing, only "RX" triggers by Rx.
    auto loaded = [&](const char* mode) {
        // Returns the trigger flag and the sensitivity time of one run. The result is checked with
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        Use(false, true, std::string("List Mode Trigger Mode=") + mode + "\n");
        auto run = Framework();
        EXPECT_EQ(run->RunStages(), 0) << mode << " " << run->Status().GetStatusText();
        return std::make_pair(run->Info().enableTriggerByRx, run->Info().timingInfo.rxSensTime);
    };
    // Lower-case "rx" matches neither word. The run is not triggered by Rx, and yet it gets the
    // 145 ms of the Rx timing, because the Tx timing is loaded for "TX" alone. The two texts are
    // compared separately and with their case.
    const auto tx = loaded("TX"), rx = loaded("RX"), lower = loaded("rx");
    EXPECT_EQ(tx.first, 0);
    EXPECT_EQ(rx.first, 1);
    EXPECT_EQ(lower.first, 0);
    // The phone is of the later generation: its sensitivity step takes 115 ms by Tx trigger
    // and 145 ms by Rx trigger.
    EXPECT_FLOAT_EQ(tx.second, 115.0f);
    EXPECT_FLOAT_EQ(rx.second, 145.0f);
    EXPECT_FLOAT_EQ(lower.second, 145.0f);

    // With the Rx trigger the sensitivity time may equal the time without FOE, not fall below.
    for (const auto& [sens, passes] : {std::pair<const char*, bool>{"40", true}, {"39.5", false}}) {
        Use(false, true,
            std::string("List Mode Trigger Mode=RX\n"
                        "SFFT List Mode Timing Info Sub Action Rx Sens Without FOE=40\n"
                        "SFFT List Mode Timing Info Sub Action Rx Sens=") +
                sens + "\n");
        auto run = Framework();
        EXPECT_EQ(run->RunStages(), passes ? 0 : 1) << sens;
        if (!passes) {
            EXPECT_EQ(run->Status().GetCode(), 1002);
            EXPECT_STREQ(run->Status().GetDetail(),
                         "Section:[LTE NSFT Common Settings], Keyword:SFFT List Mode Timing Info "
                         "Sub Action Rx Sens, value:39.5");
        }
    }
}

// The LTE readers of the criteria and of each case: the modulation limits and OBW maxima with
// the LTE defaults, the step settings cut to the shortest list, "MCS Mode" converted for every
// step unless "Uplink MCS" names each, and the desense settings with their defaults.
TEST_F(LteSfftFrameworkTest, TheLteCriteriaAndCaseReadersTakeTheirKeysAndDefaults) {
    // The flags are set by hand, as this test brings its own cases. Case 1 holds Tx and Rx keys
    // together and is expected in both lists.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    const std::string cases =
        "[LTE NSFT Test Case_0]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=20,10,0,-10\nRB offset=0,2\n"
        "MCS Mode=64\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
        "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=20,10,0\nUplink MCS=1,3\n"
        "RB Length=12,24,36\nDownlink Power (dBm)=-60\nRSSI Test Bit Map=1\n"
        "Desense RSSI Power=10.5\nDesense Sensitivity Power=-3\nDesense RB offset=4\n"
        "Desense RB Length=12\nDesense MCS=2\n"
        "[LTE NSFT Test Case_2]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nDownlink Power (dBm)=-70\nRSSI Test Bit Map=1\n";
    // The common lines of one run and the EVM limits expected from them, indexed by modulation
    // with 64QAM at 2.
    struct Criteria {
        const char* common;
        double evm[4];
    };
    // The general EVM key replaces all four defaults, and a key for one modulation goes before the
    // general one. With 9 in general and 7 for 64QAM, index 2 gets 7 and the others 9.
    const Criteria criteria[] = {
        {"", {17.5, 12.5, 8.0, 3.5}},
        {"MAX EVM (%rms)=9\nMAX 10MHz OBW (MHz)=9.5\n", {9.0, 9.0, 9.0, 9.0}},
        {"MAX EVM (%rms)=9\nMAX EVM (%rms) 64QAM=7\n", {9.0, 9.0, 7.0, 9.0}},
    };
    for (const Criteria& c : criteria) {
        SCOPED_TRACE(c.common);
        mmrf_testing::UseCfgText(handle_, folder_,
                                 std::string("[LTE NSFT Common Settings]\n") + c.common + cases);
        auto framework = Framework();
        ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
        const TxCheckCriteria& tx = framework->Info().txCheckCriteria;
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(tx.modulation.maxEvm[m], c.evm[m]) << m;
        }
        EXPECT_EQ(tx.modulation.maxFrequencyError, 0.1);
        EXPECT_EQ(tx.modulation.minFrequencyError, -0.1);
        EXPECT_EQ(tx.modulation.maxIqOffset, -20.0);
        EXPECT_EQ(tx.modulation.minIqOffset, -500.0);
        EXPECT_EQ(tx.modulation.maxMagnitudeError, 10.0);
        EXPECT_EQ(tx.modulation.minMagnitudeError, 0.0);
        EXPECT_EQ(tx.modulation.maxPhaseError, 3.0);
        EXPECT_EQ(tx.modulation.minPhaseError, -3.0);
        const bool obwKey = std::string(c.common).find("OBW") != std::string::npos;
        // The maxima are indexed by bandwidth code. The 10 MHz key changes index 3 alone, and the
        // neighbours must keep their defaults.
        const double obw[] = {1.4, 3.0, 5.0, obwKey ? 9.5 : 10.0, 15.0, 20.0};
        for (int b = 0; b < 6; ++b) {
            EXPECT_EQ(tx.obw.lteMaxObw[b], obw[b]) << b;
        }
    }

    // Reads the CFG that the last pass of the loop left in place. Its cases are the same in all
    // three passes, so the checks below do not depend on which criteria came last.
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    struct TxWant {
        size_t steps;
        std::vector<uint8_t> mcs;
        std::vector<int16_t> offsets;
        std::vector<uint16_t> lengths;
    };
    // Case 0: two offsets cut four powers to two; 64 is 64QAM (2); the full allocation.
    // Case 1: two modulations cut three powers to two, the lengths follow.
    const TxWant want[] = {{2, {2, 2}, {0, 2}, {255, 255}}, {2, {1, 3}, {0, 0}, {12, 24}}};
    ASSERT_EQ(framework->Tx().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TxTestcase& t = framework->Tx()[i];
        ASSERT_EQ(t.txTestStepCfg.size(), want[i].steps) << i;
        for (size_t k = 0; k < want[i].steps; ++k) {
            EXPECT_EQ(t.txTestStepCfg[k].mcsMode, want[i].mcs[k]) << i << " " << k;
            EXPECT_EQ(t.txTestStepCfg[k].rbOffset, want[i].offsets[k]) << i << " " << k;
            EXPECT_EQ(t.txTestStepCfg[k].rbLength, want[i].lengths[k]) << i << " " << k;
        }
        EXPECT_EQ(t.scs, 15);
    }
    ASSERT_EQ(framework->Rx().size(), 2u);
    // The Rx list starts at case 1, since case 0 has no receiver keys. The case number is checked
    // so that the desense values are known to belong to the right case.
    const RxTestcase& set = framework->Rx()[0];
    EXPECT_EQ(set.testCaseNo, 1);
    EXPECT_FLOAT_EQ(set.desenseRssiPower, 10.5f);
    EXPECT_FLOAT_EQ(set.desenseSenPower, -3.0f);
    EXPECT_EQ(set.desenseRbOffset, 4);
    EXPECT_EQ(set.desenseRbLength, 12);
    EXPECT_EQ(set.desenseMcsMode, 2);
    // Case 2 gives no desense key, so these are the defaults: 23 dBm for both powers, offset 0,
    // the full-allocation mark 255 and modulation 0.
    const RxTestcase& defaults = framework->Rx()[1];
    EXPECT_EQ(defaults.testCaseNo, 2);
    EXPECT_FLOAT_EQ(defaults.desenseRssiPower, 23.0f);
    EXPECT_FLOAT_EQ(defaults.desenseSenPower, 23.0f);
    EXPECT_EQ(defaults.desenseRbOffset, 0);
    EXPECT_EQ(defaults.desenseRbLength, 255);
    EXPECT_EQ(defaults.desenseMcsMode, 0);
    EXPECT_EQ(defaults.ulFrequency, 19500u);
    EXPECT_EQ(defaults.dlFrequency, 21400u);
}

// A case naming no modulation takes "MCS Mode" 4, which is no modulation order of its own: QPSK.
// "Uplink MCS" numbers are the steps' modulation bytes as written, whatever their value.
TEST_F(LteSfftFrameworkTest, StepModulationsDefaultToQpskAndTakeAnyByte) {
    // Neither case has receiver keys, so just the Tx flag matters here.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
    mmrf_testing::UseCfgText(
        handle_, folder_,
        "[LTE NSFT Common Settings]\n"
        "[LTE NSFT Test Case_0]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=20,10\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=20,10,0\nUplink MCS=4,9,255\n");
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    // The number 4 has two readings. As the default of "MCS Mode" it is converted and ends as 0,
    // but written under "Uplink MCS" it stays 4. Three modulations with three powers also cut
    // nothing.
    const std::vector<uint8_t> want[] = {{0, 0}, {4, 9, 255}};
    ASSERT_EQ(framework->Tx().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TxTestcase& t = framework->Tx()[i];
        ASSERT_EQ(t.txTestStepCfg.size(), want[i].size()) << i;
        for (size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_EQ(t.txTestStepCfg[k].mcsMode, want[i][k]) << i << " " << k;
        }
    }
}

// Loading prints what it loaded: the mode block and the arrangement and timing block, each
// line at its place. The settings and the bench's instrument limits give every value.
TEST_F(LteSfftFrameworkTest, LoadingPrintsTheModeArrangementAndTimingBlocks) {
    // The values are chosen so that the printed figures can be told from the bench's limits and
    // the usual defaults, for example 7, 6 and 900 where the Tx trigger test sees 60, 190 and
    // 3300.
    Use(true, true,
        "Enable Check ACLR By Power Class=1\nEnable Burst Mode=0\nLTE_NSFT_TEST_MPR_MODE=1\n"
        "LTE_NSFT_Disable Close Loop=1\nEnable Rx Desense Test=1\nDisable RX Port Broadcast=0\n"
        "Enable Sensitivity Dump=1\nLTE_NSFT_TEST_CHANGE_WAVEFORM_IN_A_SEQUENCE=1\n"
        "SFFT List Mode Max Tx Step In One Sync=7\nSFFT List Mode Max Rx Step In One Sync=6\n"
        "SFFT List Mode Total Time (ms) In One Sync=900\n"
        "SFFT List Mode Timing Info Sub Action Stop=1.5\nLTE_NSFT_OTFC_TX_STEP_OFFSET=3\n"
        "SFFT List Mode Timing Info Sub Action Rx Sens=42.5\n");
    target_testing::g_lines.clear();
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    const std::vector<std::string>& lines = target_testing::g_lines;
    // Compares the end of a line only, as a captured line may carry a prefix. The length is tested
    // first, because the subtraction of unsigned sizes would wrap on a line shorter than the tail.
    auto endsWith = [](const std::string& line, const std::string& tail) {
        return line.size() >= tail.size() &&
               line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Gives the index of the first line ending in the title, or the number of lines if there is
    // none. That value makes the ASSERT_LT below fail instead of letting the checks run past the
    // end.
    auto blockAt = [&](const std::string& title) {
        for (size_t k = 0; k < lines.size(); ++k) {
            if (endsWith(lines[k], title)) {
                return k;
            }
        }
        return lines.size();
    };
    // The mode block, the arrangement block and the title of the timing block are expected as one
    // unbroken run of lines. Some keys are inverse: "LTE_NSFT_Disable Close Loop=1" prints as
    // enableCloseLoop = 0, and "Disable RX Port Broadcast=0" as enableBroadcast = 1.
    const std::vector<std::string> mode = {
        "----- Test Mode Info -----",
        "enableListMode = 1",
        "enableMultiPort = 0",
        "enableTx = 1",
        "Tx testMode = Sync Free List Mode Trigger By Tx",
        "enableCheckAclrByPowerClass = 1",
        "enableBurstMode = 0",
        "enableAmpr = 1",
        "enableCloseLoop = 0",
        "enableOtfc = 0",
        "enableRx = 1",
        "Rx testMode = Sync Free List Mode Trigger By Tx",
        "enablePseudoTx = 1",
        "enableBroadcast = 1",
        "enableSensitivityDump = 1",
        "----------------------------",
        "----- Arrangement Info -----",
        "isBroadcast = 1",
        "isNeedSameWaveform = 0",
        "maxInstTotalTime (ms) = 10000",
        "maxInstTotalStepCount = 200",
        "maxInstTxStepCount = 100",
        "maxInstRxStepCount = 100",
        "maxDutTxStepCountInOneSync = 7",
        "maxDutRxStepCountInOneSync = 6",
        "maxDutTotalTimeInOneSync (ms) = 900",
        "----------------------------",
        "----- Timing Info -----",
    };
    const size_t first = blockAt(mode[0]);
    ASSERT_LT(first + mode.size(), lines.size());
    for (size_t k = 0; k < mode.size(); ++k) {
        EXPECT_TRUE(endsWith(lines[first + k], mode[k])) << lines[first + k] << " / " << mode[k];
    }
    // One line per timing value, its default first; the two set above carry their values.
    const std::vector<std::pair<std::string, std::string>> timing = {
        {"stopTime", " = 1.5 ms"},
        {"txStartTime", ""},
        {"txUpdateTime", ""},
        {"txFetchTime", ""},
        {"rxRssiStartTime", ""},
        {"rxRssiUpdateTime", ""},
        {"rxRssiResetCounterTime", ""},
        {"rxRssiGetReportTime", ""},
        {"rxSensTime", " = 42.5 ms"},
        {"rxSensWithoutFoeTime", ""},
        {"freqSwitchTime", ""},
        {"routeSwitchTime", ""},
        {"triggerByRxTimeout", ""},
        {"triggerByRxOpenRxWindowTime", ""},
        {"triggerByRxRestartSequencerTime", ""},
        {"otfcTxStepTimeOffset", " = 3 ms"},
    };
    // The expected list above ends with the timing title, so the line after it holds the first
    // timing value.
    const size_t times = first + mode.size();
    // The strict comparison leaves room for the closing rule, which is read at times +
    // timing.size().
    ASSERT_LT(times + timing.size(), lines.size());
    for (size_t k = 0; k < timing.size(); ++k) {
        const std::string& line = lines[times + k];
        EXPECT_NE(line.find(timing[k].first + " (default "), std::string::npos) << line;
        // An empty entry means that the value was not set here. Then just the unit at the end is
        // checked, so a change of a default does not break this test.
        EXPECT_TRUE(endsWith(line, timing[k].second.empty() ? " ms" : timing[k].second)) << line;
    }
    EXPECT_TRUE(endsWith(lines[times + timing.size()], "----------------------------"));
    // The sequence optimiser prints the arrangement once more after sorting.
    size_t arrangements = 0;
    for (const std::string& line : lines) {
        arrangements += endsWith(line, "----- Arrangement Info -----") ? 1 : 0;
    }
    EXPECT_EQ(arrangements, 2u);
}

// After the mode and arrangement blocks, loading prints both route tables, each case it read
// (the band-29 case is never read; frequencies in the 100 kHz units of the file) and the test
// summary, in that order.
TEST_F(LteSfftFrameworkTest, LoadingEndsWithTheRouteTablesTheCasesAndTheSummary) {
    Use(true, true, "");
    target_testing::g_lines.clear();
    auto framework = Framework();
    ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
    const std::vector<std::string>& lines = target_testing::g_lines;
    // Finds the first line at or after an index that contains the text, or gives the number of
    // lines if there is none, which the assertion below turns into a failure.
    auto firstWith = [&](const std::string& text, size_t from) {
        for (size_t k = from; k < lines.size(); ++k) {
            if (lines[k].find(text) != std::string::npos) {
                return k;
            }
        }
        return lines.size();
    };
    const std::vector<std::string> order = {
        "----- Arrangement Info -----",
        "----- TX Route Table -----",
        "----- RX Route Table -----",
        "----- TX Testcase   0 -----",
        "Band:  1,  UlFreq:   19500,  DlFreq:   21400,  BW: ",
        "----- TX Testcase   1 -----",
        "Band:  3,  UlFreq:   17475,  DlFreq:   18425,  BW: ",
        "Tx Power: 10",
        "----- RX Testcase   2 -----",
        "Rx Rssi Power: -60",
        "----- RX Testcase   3 -----",
        "Band: 41,  UlFreq:   25930,  DlFreq:   25930,  BW: ",
        "Rx Sens Power : -90",
        "Tx Trigger SFFT LM",
    };
    // Each search starts at the line where the last one matched, so a text found only earlier in
    // the log counts as missing. Lines in between are allowed.
    size_t at = 0;
    for (const std::string& text : order) {
        at = firstWith(text, at);
        ASSERT_LT(at, lines.size()) << text << " missing or out of order";
    }
    // Case 4 is the Tx case on the Rx-only band 29.
    EXPECT_EQ(LinesWith("----- TX Testcase   4 -----"), 0u);
    EXPECT_EQ(LinesWith("----- TX Route Table -----"), 1u);
    // Unlike the arrangement block, the route table and the summary are printed once per run.
    EXPECT_EQ(LinesWith("Tx Trigger SFFT LM"), 1u);
}

// Each loading step names itself as information (level 2): "Log Level=3" hides the names of
// the steps after the common settings are read, "Log Level=2" shows each once.
TEST_F(LteSfftFrameworkTest, LoadingStepNamesAreInformationLines) {
    ExpectInformationLines({"Parse Trx Bandwidth", "Parse Bypass Carkit",
                            "Parse And Bypass Tx Route", "Parse And Bypass RX Route",
                            "Parse Testcase", "Validate Testcase Band", "Set Testcase Tx Route",
                            "Set Testcase Rx Route"});
}

// The step stage's progress lines are information (level 2): "Log Level=3" hides them and
// "Log Level=2" shows each once.
TEST_F(LteSfftFrameworkTest, StepStageProgressLinesAreInformationLines) {
    ExpectInformationLines(
        {"Generate Tx Step", "Generate Rx Step With", "Get Adjusted Tx Power Info"});
}

// The phone refusing the adjusted-power query fails the step stage with 4001 naming the
// command; its lines are errors (level 5): "Log Level=5" shows them, "Log Level=6" hides them.
TEST_F(LteSfftFrameworkTest, ARefusedAdjustedPowerQueryFailsTheStepStageAtErrorLevel) {
    // Level 5 must show the error lines and level 6 must hide them. The status is the same for
    // both, since the log level affects the printing alone.
    for (const int level : {5, 6}) {
        SCOPED_TRACE(level);
        Use(true, false, "Log Level=" + std::to_string(level) + "\n");
        quorsim::FailureSpec refusal;
        refusal.function = "QUOR_MMRf_QueryAdjustedTxPowerInfo_r";
        refusal.handle = Id();
        // Injected after the CFG is written and before the framework runs, for this phone's handle
        // only.
        quorsim::failures::Inject(refusal);
        target_testing::g_lines.clear();
        auto framework = Framework();
        EXPECT_NE(framework->RunStages(), 0);
        EXPECT_EQ(framework->Status().GetCode(), 4001);
        EXPECT_STREQ(framework->Status().GetDetail(),
                     "Command: QUOR_MMRf_QueryAdjustedTxPowerInfo_r");
        const size_t expected = level == 5 ? 1u : 0u;
        EXPECT_EQ(LinesWith("[GetAdjustedTxPowerInfo] "), expected);
        EXPECT_EQ(LinesWith("Get Adjusted Tx Power Info -- Failed"), expected);
        // Cleared at the end of each pass, so that the next one starts with nothing but its own
        // refusal.
        quorsim::failures::Clear();
    }
    // A whole run ends with the failed stage's result: 1.
    quorsim::FailureSpec refusal;
    refusal.function = "QUOR_MMRf_QueryAdjustedTxPowerInfo_r";
    refusal.handle = Id();
    quorsim::failures::Inject(refusal);
    auto whole = Framework();
    // The call names GeneralTestFramework because Run() on the staged framework is the accessor
    // that returns the run data, as used in the tests above. Only the qualified name reaches the
    // whole run.
    EXPECT_EQ(whole->GeneralTestFramework::Run(), 1);
    EXPECT_EQ(whole->Status().GetCode(), 4001);
}

// The extra band information is asked only of a phone that announces it: the bench phone's
// band-information rows hold band 1.
TEST_F(LteSfftFrameworkTest, ExtraBandInformationOnlyWhereAnnounced) {
    // The announcing phone comes first, because the other pass takes the capability away and does
    // not put it back.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        if (!announced) {
            quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
            // Here 0 is the raw entry of a capability that is not announced. It differs from
            // Capable(0), which SetUpBench uses to announce one.
            profile.mmrf[quorsim::capability::kMmrfFirstItem + 109] = 0;
            quorsim::capability::SetProfile(Id(), profile);
            handle_->ResetTargetInfo();
        }
        Use(true, true, "");
        // Cleared just before the framework is built, so the count below belongs to this run.
        // Otherwise the query made in the first pass would be counted in the second.
        quorsim::journal::Clear();
        auto framework = Framework();
        ASSERT_EQ(framework->RunStages(), 0) << framework->Status().GetStatusText();
        EXPECT_EQ(framework->Run().extraBandInfoSupported, announced ? 1 : 0);
        EXPECT_EQ(framework->Run().extraBands,
                  announced ? std::vector<uint16_t>{1} : std::vector<uint16_t>{});
        // Looks at the calls as well as the result: an empty list could also come from a query
        // that returned nothing.
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r", Id()) > 0,
                  announced);
    }
}

TEST_F(LteSfftFrameworkTest, RefusedSettingsNameTheirKey) {
    // One refusal: lines for the common section or an extra case, with the status code and the
    // exact detail text to expect.
    struct Case {
        const char* common;
        const char* caseLines;
        int code;
        const char* detail;
    };
    // Several values sit just past what the phone's number formats hold: 2048 dB is 65536 in 1/32
    // dB, one more than 16 unsigned bits take; 128 dBm is 32768 in 1/256 dBm, one more than 16
    // signed bits take; and -1100 dBm is -35200 in 1/32 dB, below -32768.
    const Case cases[] = {
        {"SFFT List Mode Max Rx Step In One Sync=3\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:SFFT List Mode Max Rx Step In One Sync, "
         "value:3"},
        {"SFFT List Mode Max Tx Step In One Sync=0\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:SFFT List Mode Max Tx Step In One Sync, "
         "value:0"},
        // The sync downlink and the trigger offset travel in 1/32 dB, signed and unsigned.
        {"Downlink Sync Power (dBm)=1e300\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:Downlink Sync Power (dBm), value:1e300"},
        {"Downlink Sync Power (dBm)=-1100\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:Downlink Sync Power (dBm), value:-1100"},
        {"Rx Trigger Power Offset (dB)=-1\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:Rx Trigger Power Offset (dB), value:-1"},
        {"Rx Trigger Power Offset (dB)=2048\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:Rx Trigger Power Offset (dB), value:2048"},
        {"", "[LTE NSFT Test Case_9]\nBAND Indicator=BAND1\nUplink Power (dBm)=998.9\n", 1002,
         "Section:[LTE NSFT Test Case_9], Keyword:Uplink Power (dBm), value:998.9"},
        {"", "[LTE NSFT Test Case_9]\nBAND Indicator=B1\nUplink Power (dBm)=1\n", 1002,
         "Section:[LTE NSFT Test Case_9], Keyword:BAND Indicator, value:B1"},
        // A step's modulation is one byte.
        {"",
         "[LTE NSFT Test Case_9]\nBAND Indicator=BAND1\nUplink Power (dBm)=1\n"
         "Uplink MCS=256\n",
         1002, "Section:[LTE NSFT Test Case_9], Keyword:Uplink MCS, value:256"},
        // The desense Tx powers travel in 1/256 dBm in 16 bits.
        {"", "[LTE NSFT Test Case_9]\nBAND Indicator=BAND1\nDesense RSSI Power=128\n", 1002,
         "Section:[LTE NSFT Test Case_9], Keyword:Desense RSSI Power, value:128"},
        {"", "[LTE NSFT Test Case_9]\nBAND Indicator=BAND1\nDesense Sensitivity Power=1e300\n",
         1002, "Section:[LTE NSFT Test Case_9], Keyword:Desense Sensitivity Power, value:1e300"},
        // A measurement bandwidth key holding no number leaves an enabled direction without
        // a bandwidth: refused with the key and an empty value.
        {"TX Measurement Bandwidth(MHz)=nan\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:"},
        {"RX Measurement Bandwidth(MHz)=\n", "", 1002,
         "Section:[LTE NSFT Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:"},
        {"SFFT List Mode Timing Info Sub Action Rx Sens With FOE=5\n", "", 1003,
         "Deprecated keyword: 'SFFT List Mode Timing Info Sub Action Rx Sens With FOE'. Please "
         "use the new keyword: 'SFFT List Mode Timing Info Sub Action Rx Sens Without FOE' "
         "instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.common + std::string(c.caseLines));
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        // The extra case is placed after kCases, whose own cases are valid, so a refusal can come
        // only from the line under test. Loading fails with 1 in each of them.
        mmrf_testing::UseCfgText(
            handle_, folder_,
            std::string("[LTE NSFT Common Settings]\n") + c.common + kCases + c.caseLines);
        auto framework = Framework();
        EXPECT_EQ(framework->RunStages(), 1);
        EXPECT_EQ(framework->Status().GetCode(), c.code);
        if (c.detail != nullptr) {
            EXPECT_STREQ(framework->Status().GetDetail(), c.detail);
        }
    }
}

// The list settings refused: the instrument's own error, and 5013 where it names none (no
// record, or the library's general 5011).
TEST_F(LteSfftFrameworkTest, InstrumentSettingsFailureIsTheInstrumentsErrorOr5013) {
    // One way for the settings call to fail: whether the instrument leaves an error record, the
    // code in that record and the code the run must report.
    struct Case {
        const char* what;
        bool record;
        uint32_t recordCode;
        int32_t code;
    };
    // Only a specific code such as 5004 is passed on. 5011 says no more than that something failed
    // and becomes 5013, just like a missing record.
    const Case cases[] = {{"no record", false, 0, 5013},
                          {"general record", true, 5011, 5013},
                          {"named record", true, 5004, 5004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(true, true, "");
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_NSFT_GET_SpecificSettings_r";
        spec.handle = Id();
        spec.errorCode = c.recordCode;
        quorsim::failures::Inject(spec);
        // To stage a missing record, the query for the last error is made to fail too. That takes
        // a second failure besides the refused settings call.
        if (!c.record) {
            quorsim::FailureSpec noRecord;
            noRecord.function = "VANTIX_Common_GetLastError_r";
            noRecord.handle = Id();
            quorsim::failures::Inject(noRecord);
        }
        auto framework = Framework();
        // The result is -1 here, against 1 for a refused CFG value and 2 for a failure while the
        // steps are built.
        EXPECT_EQ(framework->RunStages(), -1);
        EXPECT_EQ(framework->Status().GetCode(), c.code);
        // Shows that both calls were really made. Without it, the "no record" case could pass
        // although the error query had never been tried.
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "every injected failure was met";
        quorsim::failures::Clear();
    }
}

// The route's table ends at 10 MHz: a 20 MHz step at "max" has no maximum to send.
TEST_F(LteSfftFrameworkTest, MaximumPowerWithoutRouteMaximumFails4005) {
    Use(true, false, "TX Measurement Bandwidth(MHz)=20\n");
    // Replaces the phone's table of maximum powers with a single row for route 10, cut to count 1.
    // The route is therefore known, and it is the bandwidth that finds no figure.
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        quorsim::dynamic::Rows& maxima = p.lists[0][9];
        maxima.clear();
        MMTST_TX_INFO_V9_T row = lte_sfft_testing::MaxPowerRow(10, kVi10MaxPower);
        row.count = 1;
        quorsim::dynamic::Append(&maxima, row);
    });
    handle_->ResetTargetInfo();
    std::string cases = kCases;
    const std::string power = "Uplink Power (dBm)=23,max\n";
    // Puts the bandwidth into case 0 alone, ahead of its power line. The searched text must stay
    // identical to the line in kCases, because insert throws when find returns no position.
    cases.insert(cases.find(power), "Uplink Bandwidth(MHz)=20\n");
    // Replaces the CFG that Use wrote above; the flags it set remain in force.
    mmrf_testing::UseCfgText(
        handle_, folder_, "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=20\n" + cases);
    auto framework = Framework();
    // Loading accepts the case, and the failure comes in the next stage, when "max" is to be
    // replaced by a number. The 10 in the detail is the route.
    EXPECT_EQ(framework->RunStages(), 2);
    EXPECT_EQ(framework->Status().GetCode(), 4005);
    EXPECT_STREQ(framework->Status().GetDetail(), "Tx route max power not found(10)");
    // A whole run ends with the failed stage's result: 1.
    auto whole = Framework();
    EXPECT_EQ(whole->GeneralTestFramework::Run(), 1);
    EXPECT_EQ(whole->Status().GetCode(), 4005);
}

// Adds the run mode as a parameter to the same bench and helpers.
class LteSfftEachCallFailsTest : public LteSfftFrameworkTest,
                                 public ::testing::WithParamInterface<int> {};

// Makes one good run to record the calls, then repeats the run once per recorded call with that
// call failing. A call whose error the framework ignored would end with 0 and be caught here.
TEST_P(LteSfftEachCallFailsTest, AnyFailedCallFailsTheStages) {
    const int mode = GetParam();
    // Writes the flags and the CFG of one mode: 0 is Tx and Rx by the Tx trigger, 1 is Rx by the
    // Rx trigger, and any other value is BIFT. It is a lambda because the sweep has to repeat it
    // after each reset.
    auto use = [&] {
        if (mode == 0) {
            Use(true, true, "");
        } else if (mode == 1) {
            Use(false, true, "List Mode Trigger Mode=RX\n");
        } else {
            Use(true, false, "Enable BIFT=1\n");
        }
    };
    use();
    // The journal is emptied after the set-up, so the calls that follow belong to the run alone.
    quorsim::journal::Clear();
    ASSERT_EQ(Framework()->RunStages(), 0);
    const auto calls = lte_sfft_testing::CallsThatMustFail(Id());
    // Guards against a sweep that proves nothing: with an empty or tiny list of calls it would
    // pass without testing much. The next two checks name calls that the list must contain in all
    // three modes.
    ASSERT_GT(calls.size(), 5u);
    EXPECT_TRUE(testing_support::CallsInclude(calls, "VANTIX_LTE_NSFT_GET_SpecificSettings_r"));
    EXPECT_TRUE(testing_support::CallsInclude(calls, "VANTIX_Common_GetMultiDutTestMode_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        // The order counts. ResetBench comes first, the phone and its limits are built again, then
        // the CFG is written, and the journal is cleared last so that the set-up calls do not
        // appear in it.
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        SetUpBench();
        use();
        quorsim::journal::Clear();
    };
    // A failure that leaves the stages as a thrown status ends the run as it would end Run.
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        // Both ways of failing are accepted, a non-zero result with a status code or a thrown
        // status. A failure without a code is not accepted in either.
        auto framework = Framework();
        try {
            EXPECT_NE(framework->RunStages(), 0);
            EXPECT_NE(framework->Status().GetCode(), 0);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_NE(thrown.GetCode(), 0);
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The values are the modes that the lambda in the test tells apart. A new mode needs a branch
// there, or it would run as BIFT.
INSTANTIATE_TEST_SUITE_P(Modes, LteSfftEachCallFailsTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace QUORCalibrationLibrary
