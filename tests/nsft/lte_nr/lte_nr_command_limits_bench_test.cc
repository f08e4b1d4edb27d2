#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "lte_nr_bench_settings.h"
#include "lte_nr_list_framework_double.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"
#include "target/dynamic_test_support.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;

// The framework's own choice of switches is not under test here; only the sort and the print.
class SortAndPrint : public LteNrFr1SequenceOptimizer {
  public:
    using LteNrFr1SequenceOptimizer::LteNrFr1SequenceOptimizer;
    int OptimizeStepSequence(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                             TestSteps&) override {
        ADD_FAILURE() << "the framework's slot is not part of this test";
        return 1;
    }
};

// The V8-interface LTE bench phone: Tx route 1 and Rx route 5 are paths of band 1; Tx FE 2 of
// band 1 sits on car kit 4, Rx FE 3 on 6 (main) and 7 (diversity).
class LteNrCommandLimitsBenchTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        lte_nr_testing::UseDornCarkitPhone(Id());
        logger_ = std::make_unique<TestFrameworkLogger>(id_, handle_);
        logger_->SetMinimumLevel(0);
        lte_nr_testing::BuildBenchSettings(Handle(), RAT_INDEX_LTE, *logger_, settings_);
        band1_.bandNo = 1;
        band1_.scs = 15;
        band1_.duplexMode = 1;
        band1_.bandwidthList = {20};
    }
    TestStep Step(uint32_t type, uint16_t route, uint8_t powerStep) const {
        TestStep step;
        step.rat = kStepRatLte;
        step.testType = type;
        step.testcase = &band1_;
        step.bandwidth = 20;
        step.powerStepIndex = powerStep;
        step.fr1Param = {19500, 21400, route, 1, 4, 6, 7};
        return step;
    }
    // The Tx step counts of the commands the steps fill, a step opening a new command where
    // the limits say so.
    std::vector<uint32_t> TxStepsPerCommand(const LteNrCommandLimits& limits,
                                            const TestSteps& steps) {
        LteNrCommandLimitRules rules(*logger_);
        std::vector<uint32_t> commands;
        LteNrCurrentCounts current;
        LteNrLatestStep latest;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i == 0 || rules.IsNeedNewCommand(limits, latest, current, steps[i], [&] {
                    return rules.IsMeetDutCmdSizeLimit(limits, current, steps[i],
                                                       kNrFr1CommandSizes);
                })) {
                commands.push_back(0);
                current = {};
            }
            ++commands.back();
            ++current.commandTxSteps;
            latest = LteNrLatestStep::Of(steps[i]);
        }
        return commands;
    }

    std::unique_ptr<TestFrameworkLogger> logger_;
    TestSettings settings_;
    TxTestcase band1_;
};

TEST_F(LteNrCommandLimitsBenchTest, CommandsSplitAtTheInstrumentsTxStepLimit) {
    quorsim::NsftInstrumentLimits bench;
    bench.maxTxSteps = 8;
    bench.maxTotalSteps = 200;
    bench.maxRxSteps = 100;
    bench.maxTotalTimeMs = 6000;
    quorsim::nsft::SetInstrumentLimits(Id(), bench);
    LteNrCommandLimits limits;
    limits.portCheck = limits.waveformCheck = 1;
    ASSERT_EQ(ReadNrInstrumentListLimits(id_, settings_.nsftErrorStatus.get(), &limits), 0u);
    EXPECT_EQ(limits.maxInstTxSteps, 8u);
    EXPECT_EQ(limits.maxInstSteps, 200u);
    EXPECT_EQ(limits.maxInstRxSteps, 100u);
    EXPECT_EQ(limits.maxInstTimeMs, 6000u);

    TestSteps steps;
    for (uint8_t power = 0; power < 20; ++power) {
        steps.push_back(Step(TEST_TYPE_PUSCH_TX, 1, power));
    }
    EXPECT_EQ(TxStepsPerCommand(limits, steps), (std::vector<uint32_t>{8, 8, 4}));
    EXPECT_EQ(LinesWith("[IsMeetInstStepCountLimit] Need to change command due to step count - "
                        "MaxCount:( 200 / 8 / 100), CurCount:( 8 / 8 / 0), "
                        "NextCount:( 9 / 9 / 0)"),
              2u);

    // A total below the Tx limit splits first.
    bench.maxTotalSteps = 5;
    quorsim::nsft::SetInstrumentLimits(Id(), bench);
    ASSERT_EQ(ReadNrInstrumentListLimits(id_, settings_.nsftErrorStatus.get(), &limits), 0u);
    EXPECT_EQ(TxStepsPerCommand(limits, steps), (std::vector<uint32_t>{5, 5, 5, 5}));
}

TEST_F(LteNrCommandLimitsBenchTest, AFailedLimitQueryFailsAndKeepsNoLimitsOfIt) {
    quorsim::failures::Inject(
        {"VANTIX_NR_NSFT_GET_SpecificSettings_r", 1, 1, Id(), 6, "busy", 5011});
    LteNrCommandLimits limits;
    limits.maxInstTxSteps = 3;  // whatever held before stays
    EXPECT_EQ(ReadNrInstrumentListLimits(id_, settings_.nsftErrorStatus.get(), &limits), 1u);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 5011);
    EXPECT_EQ(limits.maxInstTxSteps, 3u);
    EXPECT_EQ(limits.maxInstSteps, 0u);
}

TEST_F(LteNrCommandLimitsBenchTest, SortedStepsPrintTheirPathsAndStopAtAnUnknownType) {
    SortAndPrint optimizer(logger_.get());
    TestSteps steps = {Step(TEST_TYPE_MIX_RX, 5, 0), Step(TEST_TYPE_PUSCH_TX, 1, 3)};
    steps[0].fr1Param.antennaMask = 2;
    optimizer.SortStepsTriggerByTx(false, true, true, steps);
    ASSERT_EQ(steps[0].testType, TEST_TYPE_PUSCH_TX);  // the main path before diversity alone
    steps.push_back(Step(7, 1, 0));
    optimizer.PrintSortedSteps(settings_, steps);
    EXPECT_EQ(LinesWith("Step Count:(3)"), 1u);
    EXPECT_EQ(LinesWith("[LTE] Bw: 20,  Scs: 15,  Carkit:( 4 / 6 / 7),  UlFreq:   19500,  "
                        "DlFreq:   21400,  TestType: Tx Pusch,  Band: 1,  TestPath: "),
              1u);
    EXPECT_EQ(LinesWith("StepIndex: 3,  AntMask: 1"), 1u);
    EXPECT_EQ(LinesWith("TestType:  Rx Rssi,  Band: 1,  TestPath: "), 1u);
    EXPECT_EQ(LinesWith("StepIndex: 0,  AntMask: 2"), 1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::LteNrFr1SequenceOptimizer::PrintSortedSteps() "
                        "testType(7) error, return"),
              1u);
    EXPECT_EQ(LinesWith("-------------------------------------"), 0u);
}

// The listing is ordinary information (level 2) and the refusal of an unknown type an error
// (level 5): the CFG's "Log Level" drops the listing at 3 and keeps the error, at 6 drops both.
TEST_F(LteNrCommandLimitsBenchTest, SortedStepsListAtInformationLevelAndRefuseAtErrorLevel) {
    SortAndPrint optimizer(logger_.get());
    const TestSteps steps = {Step(TEST_TYPE_PUSCH_TX, 1, 0), Step(7, 1, 0)};
    const char* listing[] = {"Step Count:(2)", "---------- Sorted Steps ----------",
                             "[LTE] Bw: 20,  Scs: 15,  Carkit:( 4 / 6 / 7)"};
    const char* refusal =
        "QUORCalibrationLibrary::LteNrFr1SequenceOptimizer::PrintSortedSteps() testType(7) "
        "error, return";
    const struct {
        int32_t minimum;
        size_t listed, refused;
    } cases[] = {{2, 1, 1}, {3, 0, 1}, {5, 0, 1}, {6, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        target_testing::g_lines.clear();
        logger_->SetMinimumLevel(c.minimum);
        optimizer.PrintSortedSteps(settings_, steps);
        for (const char* line : listing) {
            EXPECT_EQ(LinesWith(line), c.listed) << line;
        }
        EXPECT_EQ(LinesWith(refusal), c.refused);
    }
    // A full listing closes with its rule line, at the same level as the rest.
    target_testing::g_lines.clear();
    logger_->SetMinimumLevel(2);
    optimizer.PrintSortedSteps(settings_, {steps[0]});
    EXPECT_EQ(LinesWith("-------------------------------------"), 1u);
    target_testing::g_lines.clear();
    logger_->SetMinimumLevel(3);
    optimizer.PrintSortedSteps(settings_, {steps[0]});
    EXPECT_EQ(LinesWith("-------------------------------------"), 0u);
}

TEST_F(LteNrCommandLimitsBenchTest, GeneratedCommandsHoldTheInstrumentsTxStepsAndEndStopped) {
    quorsim::NsftInstrumentLimits bench;
    bench.maxTxSteps = 8;
    quorsim::nsft::SetInstrumentLimits(Id(), bench);
    LteNrCommandLimits limits;
    limits.portCheck = limits.waveformCheck = 1;
    limits.maxDutSyncTxSteps = limits.maxDutSyncRxSteps = 100;
    limits.maxDutSyncTimeMs = 100000;
    ASSERT_EQ(ReadNrInstrumentListLimits(id_, settings_.nsftErrorStatus.get(), &limits), 0u);
    lte_nr_testing::ListFrameworkGenerator generator(logger_.get(), limits);
    band1_.txTestStepCfg.resize(20);
    TestSteps steps;
    for (uint8_t power = 0; power < 20; ++power) {
        steps.push_back(Step(TEST_TYPE_PUSCH_TX, 1, power));
    }
    CommonTestInfo info;
    TxTestcases tx;
    RxTestcases rx;
    ListModeCommands commands;
    TestActions actions;
    ASSERT_EQ(generator.GenerateAction(info, settings_, tx, rx, steps, commands, actions), 0);
    ASSERT_EQ(commands.size(), 3u);
    std::vector<size_t> txEntries;
    for (const ListModeCommand& command : commands) {
        size_t count = 0;
        for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
            count += entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
                     entry.actionType == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
        }
        txEntries.push_back(count);
        EXPECT_EQ(command.listModeStepInfoVec.back().actionType,
                  DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
    }
    EXPECT_EQ(txEntries, (std::vector<size_t>{8, 8, 4}));
    EXPECT_EQ(actions.size(), 1u + 3 * 5);
    EXPECT_EQ(LinesWith("Test Action Count:(16) / List Mode Command Count:(3)"), 1u);
    EXPECT_EQ(LinesWith("[Action 9] [DUT - Start List Mode - Command Index: 1]"), 1u);
    EXPECT_EQ(LinesWith("[Action 0] [INST - Pre Setting - Command Index: 0]"), 1u);
    EXPECT_EQ(LinesWith("        0, <SYNC_TX             >, TestCase:   0, Bw: 20, Scs: 15, "
                        "Carkit:( 4/   6/   7), UlFreq:   19500, DlFreq:   21400, TestType: Tx "
                        "Pusch, TargetPower:    0, Band: 1,  TestPath: "),
              3u);
    EXPECT_EQ(LinesWith("        8, <TEST_STOP           >"), 2u);
}

TEST_F(LteNrCommandLimitsBenchTest, ADummyTxSyncTakesTheTriggerRouteAndItsBandsUplink) {
    ASSERT_TRUE(settings_.routeAgent->GetRxToTxPseudoTRxRoute(&settings_.pseudoTRxRoutes));
    settings_.txRouteTable = {{3, {2}}, {1, {1}}};
    RxTestcase rxCase;
    rxCase.bandNo = 1;
    rxCase.scs = 15;
    rxCase.duplexMode = 1;
    rxCase.rxTestStepCfg.resize(1);
    TestStep step = Step(TEST_TYPE_MIX_RX, 5, 0);
    step.testcase = &rxCase;
    LteNrCommandLimits limits;
    limits.maxInstSteps = limits.maxInstTxSteps = limits.maxInstRxSteps = 10;
    struct Row {
        std::vector<uint8_t> bypassed;
        int result;
        uint32_t route, carkit, ulFrequency;
    };
    // Tx route 1 (band 1, car kit 4) triggers Rx route 5; with car kit 4 bypassed route 2
    // (band 3, car kit 5) does, on band 3's uplink; with both bypassed none does.
    const Row rows[] = {{{}, 0, 1, 4, 19500}, {{4}, 0, 2, 5, 17475}, {{4, 5}, 1, 0, 0, 0}};
    for (const Row& r : rows) {
        lte_nr_testing::ListFrameworkGenerator generator(logger_.get(), limits);
        generator.bandFrequencies[3] = {17475, 18425};
        CommonTestInfo info;
        info.bypassedCarkits = r.bypassed;
        TxTestcases tx;
        RxTestcases rx;
        TestSteps steps = {step};
        ListModeCommands commands;
        TestActions actions;
        EXPECT_EQ(generator.GenerateAction(info, settings_, tx, rx, steps, commands, actions),
                  r.result);
        ASSERT_EQ(commands.size(), 1u);
        if (r.result != 0) {
            EXPECT_TRUE(commands[0].listModeStepInfoVec.empty());
            EXPECT_EQ(LinesWith("[AddSubAction] Add dummy Tx sync failed - Rx Band: 1"), 1u);
            continue;
        }
        ASSERT_EQ(commands[0].listModeStepInfoVec.size(), 3u);
        const ListModeStepInfo& dummy = commands[0].listModeStepInfoVec[0];
        EXPECT_EQ(dummy.actionType, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY);
        EXPECT_EQ(dummy.fr1Param.route, r.route);
        EXPECT_EQ(dummy.fr1Param.txCarkit, r.carkit);
        EXPECT_EQ(dummy.fr1Param.ulFrequency, r.ulFrequency);
        EXPECT_EQ(dummy.fr1Param.dlFrequency, 21400);  // the Rx step's downlink
        EXPECT_EQ(dummy.fr1Param.antennaMask, 0);
        // The measured entry stays on the Rx route.
        EXPECT_EQ(commands[0].listModeStepInfoVec[1].fr1Param.route, 5u);
    }
}

// The action list names each action of a command in its run order: with an instrument
// triggered by the phone's Tx the list is armed before the phone starts and fetched after it;
// triggered by the instrument's downlink the phone listens first and is asked for its report;
// the phone measuring alone has its command only.
TEST_F(LteNrCommandLimitsBenchTest, TheActionListNamesEachActionInItsRunOrder) {
    LteNrCommandLimits limits;
    limits.maxInstSteps = limits.maxInstTxSteps = limits.maxInstRxSteps = 10;
    limits.maxDutSyncTxSteps = limits.maxDutSyncRxSteps = 10;
    limits.maxDutSyncTimeMs = 100000;
    band1_.txTestStepCfg.resize(1);
    const struct {
        const char* name;
        bool triggerByRx, bift;
        std::vector<std::string> lines;
    } cases[] = {
        {"Tx trigger",
         false,
         false,
         {"[Action 0] [INST - Pre Setting - Command Index: 0]", "[Command Index 0]",
          "[Action 1] [INST - Set Port & Loss - Command Index: 0]",
          "[Action 2] [INST - Config List Mode - Command Index: 0]",
          "[Action 3] [INST - Start List Mode - Command Index: 0]",
          "[Action 4] [DUT - Start List Mode - Command Index: 0]",
          "[Action 5] [INST - Fetch Tx Result - Command Index: 0]"}},
        {"Rx trigger",
         true,
         false,
         {"[Action 0] [INST - Pre Setting - Command Index: 0]", "[Command Index 0]",
          "[Action 1] [INST - Set Port & Loss - Command Index: 0]",
          "[Action 2] [INST - Config List Mode - Command Index: 0]",
          "[Action 3] [DUT - Start List Mode - Command Index: 0]",
          "[Action 4] [INST - Start List Mode - Command Index: 0]",
          "[Action 5] [DUT - Get List Mode Report - Command Index: 0]"}},
        {"phone alone",
         false,
         true,
         {"[Command Index 0]", "[Action 0] [DUT - Start List Mode - Command Index: 0]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target_testing::g_lines.clear();
        lte_nr_testing::ListFrameworkGenerator generator(logger_.get(), limits);
        CommonTestInfo info;
        info.enableTriggerByRx = c.triggerByRx ? 1 : 0;
        info.enableBift = c.bift ? 1 : 0;
        TxTestcases tx;
        RxTestcases rx;
        TestSteps steps = {Step(TEST_TYPE_PUSCH_TX, 1, 0)};
        ListModeCommands commands;
        TestActions actions;
        ASSERT_EQ(generator.GenerateAction(info, settings_, tx, rx, steps, commands, actions), 0);
        // The action lines in the order logged, the command's entry lines left out.
        std::vector<std::string> logged;
        for (const std::string& line : target_testing::g_lines) {
            for (const char* tag : {"[Action ", "[Command Index "}) {
                const size_t at = line.find(tag);
                if (at != std::string::npos) {
                    logged.push_back(line.substr(at));
                }
            }
        }
        EXPECT_EQ(logged, c.lines);
    }
}

// Under the Rx trigger, with the four-tone feature at four tones, a sensitivity step becomes
// the sync waveform and a later one on another waveform (here 10 MHz after 20) is announced
// by a waveform change; at one tone the sensitivity steps follow each other unannounced.
TEST_F(LteNrCommandLimitsBenchTest, FourToneSensitivityStepsAnnounceAWaveformChange) {
    ASSERT_NE(settings_.featureManager, nullptr);
    NsftFeatureRx4ToneSens* tones = settings_.featureManager->Rx4ToneSens();
    ASSERT_NE(tones, nullptr);
    RxTestcase rxCase;
    rxCase.bandNo = 1;
    rxCase.scs = 15;
    rxCase.duplexMode = 1;
    rxCase.rxTestStepCfg.resize(3);
    TestSteps steps;
    for (uint8_t power = 0; power < 3; ++power) {
        TestStep step = Step(TEST_TYPE_SENS_RX, 5, power);
        step.testcase = &rxCase;
        step.bandwidth = power < 2 ? 20 : 10;
        steps.push_back(step);
    }
    LteNrCommandLimits limits;
    limits.maxInstSteps = limits.maxInstTxSteps = limits.maxInstRxSteps = 10;
    limits.maxDutSyncTxSteps = limits.maxDutSyncRxSteps = 10;
    limits.maxDutSyncTimeMs = 100000;
    const struct {
        uint32_t toneCount;
        std::vector<uint32_t> entries;
    } cases[] = {
        {4,
         {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
          DUT_LIST_MODE_ACTION_TYPE_SEN_RX, DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM,
          DUT_LIST_MODE_ACTION_TYPE_SEN_RX, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP}},
        {1,
         {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
          DUT_LIST_MODE_ACTION_TYPE_SEN_RX, DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
          DUT_LIST_MODE_ACTION_TYPE_TEST_STOP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toneCount);
        tones->SetToneCount(c.toneCount);
        lte_nr_testing::ListFrameworkGenerator generator(logger_.get(), limits);
        CommonTestInfo info;
        info.enableTriggerByRx = 1;
        TxTestcases tx;
        RxTestcases rx;
        TestSteps sorted = steps;
        ListModeCommands commands;
        TestActions actions;
        ASSERT_EQ(generator.GenerateAction(info, settings_, tx, rx, sorted, commands, actions), 0);
        ASSERT_EQ(commands.size(), 1u);
        std::vector<uint32_t> entries;
        for (const ListModeStepInfo& entry : commands[0].listModeStepInfoVec) {
            entries.push_back(entry.actionType);
        }
        EXPECT_EQ(entries, c.entries);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
