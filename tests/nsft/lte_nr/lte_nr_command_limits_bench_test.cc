#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "lte_nr_bench_settings.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"
#include "target/dynamic_test_support.h"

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
        quorsim::dynamic::UseDornPhone(Id());
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0] = {{2, 1, 4, 0}, {2, 3, 5, 0}};
        carkits.routes[1] = {{3, 1, 6, 7}};
        quorsim::capability::Describe(Id(), carkits);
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
            if (i == 0 ||
                rules.IsNeedNewCommand(limits, latest, current, steps[i], kNrFr1CommandSizes)) {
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

}  // namespace
}  // namespace QUORCalibrationLibrary
