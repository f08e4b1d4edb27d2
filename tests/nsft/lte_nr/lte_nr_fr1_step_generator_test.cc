#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "lte_nr_bench_settings.h"
#include "lte_nr_stage_stand_ins.h"
#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;

// The framework's own order of the generators plays no part here.
using Generator = lte_nr_testing::StepGeneratorStandIn;

// The V8-interface LTE bench phone: Tx verify index 1 (band 1, 1920 to 1980 MHz) on car kit
// 4, synchronised and triggered by Rx verify index 5 (band 1) on car kits 6 (main) and 7
// (diversity). The instrument library wires car kit 4 to Tx port 3, 6 and 7 to Rx ports 5
// and 6.
class StepGeneratorTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0] = {{2, 1, 4, 0}};
        carkits.routes[1] = {{3, 1, 6, 7}};
        quorsim::capability::Describe(Id(), carkits);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 4, 0, 3);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 6, 1, 5);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 7, 1, 6);
        logger_ = std::make_unique<TestFrameworkLogger>(id_, handle_);
        logger_->SetMinimumLevel(0);
        lte_nr_testing::BuildBenchSettings(Handle(), RAT_INDEX_LTE, *logger_, settings_);
        settings_.rfPortHandle = std::make_unique<CRfPortHandleClass>(
            id_, RAT_INDEX_LTE, settings_.nsftErrorStatus.get());
        ASSERT_TRUE(settings_.routeAgent->GetRxToTxPseudoTRxRoute(&settings_.pseudoTRxRoutes));
        settings_.txRouteTable = {{1, {1}}};
        generator_ = std::make_unique<Generator>(id_, logger_.get());

        // Two bandwidths of which one is tested, in 100 kHz units inside the path's range.
        tx_.resize(1);
        tx_[0].testCaseNo = 4;
        tx_[0].bandNo = 1;
        tx_[0].bandwidthList = {2, 3};
        tx_[0].ulFrequency = 19500;
        tx_[0].testTxRouteVec = {1};
        tx_[0].txTestStepCfg.resize(2);
        info_.txTestBandwidths = {2};
        rx_.resize(1);
        rx_[0].testCaseNo = 6;
        rx_[0].bandNo = 1;
        rx_[0].bandwidthList = {2};
        rx_[0].dlFrequency = 21400;
        rx_[0].testRxRouteVec = {5};
        rx_[0].rxTestStepCfg.resize(2);
        rx_[0].rxTestStepCfg[0].antMask = 3;
        rx_[0].rxTestStepCfg[1].antMask = 1;
        rx_[0].rxTestStepCfg[1].snrCheck = true;
        info_.rxTestBandwidths = {2};
    }
    struct Want {
        uint32_t type;
        uint8_t mask, tx, rxm, rxd;
        uint16_t port;
        uint8_t index;
    };
    void ExpectSteps(const std::vector<Want>& want, const char* what) {
        ASSERT_EQ(steps_.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            const TestStep& s = steps_[i];
            EXPECT_EQ(s.testType, want[i].type) << what << " " << i;
            EXPECT_EQ(s.fr1Param.antennaMask, want[i].mask) << what << " " << i;
            EXPECT_EQ(s.fr1Param.txCarkit, want[i].tx) << what << " " << i;
            EXPECT_EQ(s.fr1Param.rxmCarkit, want[i].rxm) << what << " " << i;
            EXPECT_EQ(s.fr1Param.rxdCarkit, want[i].rxd) << what << " " << i;
            EXPECT_EQ(s.instPortNo, want[i].port) << what << " " << i;
            EXPECT_EQ(s.powerStepIndex, want[i].index) << what << " " << i;
            EXPECT_EQ(s.switchPortNo, 0);
            EXPECT_EQ(s.txState + s.rxState, 0);
        }
    }

    std::unique_ptr<TestFrameworkLogger> logger_;
    TestSettings settings_;
    CommonTestInfo info_;
    std::unique_ptr<Generator> generator_;
    TxTestcases tx_;
    RxTestcases rx_;
    TestSteps steps_;
};

TEST_F(StepGeneratorTest, TxStepsPerTestedBandwidthRouteAndPowerStep) {
    ASSERT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 0);
    ExpectSteps({{TEST_TYPE_PUSCH_TX, 0, 4, 6, 7, 3, 0}, {TEST_TYPE_PUSCH_TX, 0, 4, 6, 7, 3, 1}},
                "plain");
    EXPECT_EQ(steps_[0].testcase, &tx_[0]);
    EXPECT_EQ(steps_[0].bandwidth, 2);
    EXPECT_EQ(steps_[0].fr1Param.route, 1u);
    EXPECT_EQ(LinesWith("[GenerateTxStep] Bypass testcase by bandwidth - Testcase:(4), "
                        "Bandwidth:(3)"),
              1u);

    steps_.clear();
    info_.enableBift = 1;
    info_.bypassedCarkits = {6, 7};  // the sync path does not matter with BIFT
    ASSERT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 0);
    ExpectSteps(
        {{TEST_TYPE_PUSCH_TX, 0, 4, 255, 255, 3, 0}, {TEST_TYPE_PUSCH_TX, 0, 4, 255, 255, 3, 1}},
        "BIFT");

    struct Bypass {
        std::vector<uint8_t> carkits;
        uint32_t ulFrequency;
        const char* line;
    };
    const Bypass bypasses[] = {
        {{4}, 19500, "[GenerateTxStep] Bypass route by carkit - Testcase:(4), Band:(1), Tx "},
        {{},
         19801,
         "[GenerateTxStep] Bypass route by partial frequency - Testcase:(4), "
         "Band:(1), Freq:(19801)"},
    };
    info_.enableBift = 0;
    for (const Bypass& b : bypasses) {
        steps_.clear();
        info_.bypassedCarkits = b.carkits;
        tx_[0].ulFrequency = b.ulFrequency;
        EXPECT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 0) << b.line;
        EXPECT_TRUE(steps_.empty()) << b.line;
        EXPECT_EQ(LinesWith(b.line), 1u) << b.line;
    }
}

TEST_F(StepGeneratorTest, TxStepsFailWithoutAPathOrASyncPort) {
    struct Case {
        std::vector<uint16_t> routes;
        std::vector<uint8_t> bypassed;
        int32_t code;
        std::string detail;
    };
    const Case cases[] = {
        {{9}, {}, 4005, "Tx test path not found(9)"},
        // Verify index 2 has no Rx path that synchronises it.
        {{2}, {}, 4005, "Tx to Rx sync route not found"},
        {{1}, {6, 7}, 3000, "Both carkits of sync path are bypassed, Band: 1,  TestPath: "},
    };
    for (const Case& c : cases) {
        steps_.clear();
        tx_[0].testTxRouteVec = c.routes;
        info_.bypassedCarkits = c.bypassed;
        EXPECT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 1);
        EXPECT_TRUE(steps_.empty());
        EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), c.code);
        EXPECT_EQ(std::string(settings_.nsftErrorStatus->GetDetail()).rfind(c.detail, 0), 0u)
            << settings_.nsftErrorStatus->GetDetail();
    }
    const std::string detail = settings_.nsftErrorStatus->GetDetail();
    const std::string carkits = ", Carkit: 6/7";
    ASSERT_GT(detail.size(), carkits.size());
    EXPECT_EQ(detail.substr(detail.size() - carkits.size()), carkits) << detail;

    // The instrument library knows no port for the car kit: its failure ends the stage.
    quorsim::ResetBench();
    quorsim::dynamic::UseDornPhone(Id());
    info_.bypassedCarkits.clear();
    tx_[0].testTxRouteVec = {1};
    EXPECT_THROW(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), CQuorErrorStatus);
}

TEST_F(StepGeneratorTest, RxStepsPerPathWithoutBroadcastAndOnePerStepWithIt) {
    struct Case {
        bool broadcast;
        uint8_t triggerByRx;
        std::vector<uint8_t> bypassed;
        std::vector<Want> steps;
    };
    const Case cases[] = {
        {false,
         0,
         {},
         {{TEST_TYPE_MIX_RX, 1, 4, 6, 7, 5, 0},
          {TEST_TYPE_MIX_RX, 2, 4, 6, 7, 6, 0},
          {TEST_TYPE_SENS_RX, 1, 4, 6, 7, 5, 1}}},
        {false, 0, {6}, {{TEST_TYPE_MIX_RX, 2, 4, 6, 7, 6, 0}}},
        {true,
         0,
         {},
         {{TEST_TYPE_MIX_RX, 3, 4, 6, 7, 5, 0}, {TEST_TYPE_SENS_RX, 1, 4, 6, 7, 5, 1}}},
        {true, 0, {6}, {{TEST_TYPE_MIX_RX, 2, 4, 6, 7, 6, 0}}},
        {true,
         0,
         {7},
         {{TEST_TYPE_MIX_RX, 1, 4, 6, 7, 5, 0}, {TEST_TYPE_SENS_RX, 1, 4, 6, 7, 5, 1}}},
        {true,
         1,
         {},
         {{TEST_TYPE_MIX_RX, 3, 0, 6, 7, 5, 0}, {TEST_TYPE_SENS_RX, 1, 0, 6, 7, 5, 1}}},
        {false, 0, {6, 7}, {}},
    };
    for (const Case& c : cases) {
        steps_.clear();
        info_.bypassedCarkits = c.bypassed;
        info_.enableTriggerByRx = c.triggerByRx;
        const int result =
            c.broadcast
                ? generator_->GenerateRxStepWithRxBroadcast(info_, settings_, rx_, steps_, 0)
                : generator_->GenerateRxStepWithoutRxBroadcast(info_, settings_, rx_, steps_, 0);
        EXPECT_EQ(result, 0);
        ExpectSteps(c.steps, c.broadcast ? "broadcast" : "per path");
    }
    EXPECT_EQ(LinesWith("[GenerateRxStepWithRxBroadcast] Bypass step by carkit and antenna mask - "
                        "Testcase:(6), Band:(1), Rx "),
              1u)
        << "main bypassed: the main-only sensitivity step goes";

    // No Tx route left to trigger the Rx route.
    steps_.clear();
    info_.enableTriggerByRx = 0;
    info_.bypassedCarkits = {4};
    EXPECT_EQ(generator_->GenerateRxStepWithoutRxBroadcast(info_, settings_, rx_, steps_, 0), 1);
    EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), 4005);
    EXPECT_TRUE(steps_.empty());
}

// An NR FR1 case gives its frequencies in kHz and an LTE case in 100 kHz: the RAT decides
// the scale of the path's range check (1920 to 1980 MHz here).
TEST_F(StepGeneratorTest, TheRatScalesTheFrequencyOfThePartialBandCheck) {
    struct Case {
        uint32_t rat;
        uint32_t ulFrequency;
        bool bypassed;
    };
    const Case cases[] = {
        {0, 19500, false},  {0, 19801, true}, {1, 1950000, false},
        {1, 1980100, true}, {1, 19500, true},  // 19.5 MHz read as kHz lies far below the path
    };
    for (const Case& c : cases) {
        steps_.clear();
        target_testing::g_lines.clear();
        tx_[0].ulFrequency = c.ulFrequency;
        ASSERT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, c.rat), 0);
        EXPECT_EQ(steps_.empty(), c.bypassed) << c.rat << " " << c.ulFrequency;
        EXPECT_EQ(LinesWith("[GenerateTxStep] Bypass route by partial frequency - Testcase:(4), "
                            "Band:(1), Freq:(" +
                            std::to_string(c.ulFrequency) + "), Tx Band: 1,  TestPath: "),
                  c.bypassed ? 1u : 0u)
            << c.rat << " " << c.ulFrequency;
        for (const TestStep& step : steps_) {
            EXPECT_EQ(step.rat, c.rat);
        }
    }
}

TEST_F(StepGeneratorTest, AFailedTxStepNamesItsCaseRouteAndStep) {
    // A route without a test path: the route is named by its verify index.
    tx_[0].testTxRouteVec = {9};
    EXPECT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 1);
    EXPECT_EQ(LinesWith("[GenerateTxStep] Fail to create Tx test step - Testcase:(4), Band:(1), "
                        "Verify Index(9)"),
              1u);
    // The sync path's two car kits bypassed: the first power step cannot be filled.
    tx_[0].testTxRouteVec = {1};
    info_.bypassedCarkits = {6, 7};
    EXPECT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 1);
    EXPECT_EQ(LinesWith("[FillTxTestStep] "), 1u);
    EXPECT_EQ(LinesWith("[GenerateTxStep] Fail to create Tx test step - Testcase:(4), Band:(1), "
                        "Tx Band: 1,  TestPath: "),
              1u);
    EXPECT_EQ(LinesWith(", Carkit:(4), Step Index:(0)"), 1u);
    EXPECT_EQ(LinesWith("Step Index:(1)"), 0u);
    EXPECT_TRUE(steps_.empty());
}

// A step that cannot be created is an error line (level 5), a bypassed one information (level
// 2): each is written at its own "Log Level" and hidden one level above it.
TEST_F(StepGeneratorTest, FailureAndBypassLinesAreWrittenAtTheirOwnLevels) {
    const char* const txFailure =
        "[GenerateTxStep] Fail to create Tx test step - Testcase:(4), Band:(1), Verify Index(9)";
    const char* const rxFailure =
        "[GenerateRxStepWithoutRxBroadcast] Fail to create Rx test step - Testcase:(6), "
        "Band:(1), Verify Index(9)";
    const char* const bypass =
        "[GenerateTxStep] Bypass testcase by bandwidth - Testcase:(4), Bandwidth:(3)";
    // The untested bandwidth first: its bypass is logged before the tested one fails.
    tx_[0].bandwidthList = {3, 2};
    tx_[0].testTxRouteVec = {9};
    rx_[0].testRxRouteVec = {9};
    for (const int32_t level : {2, 3, 5, 6}) {
        SCOPED_TRACE(level);
        logger_->SetMinimumLevel(level);
        target_testing::g_lines.clear();
        EXPECT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 1);
        EXPECT_EQ(generator_->GenerateRxStepWithoutRxBroadcast(info_, settings_, rx_, steps_, 0),
                  1);
        EXPECT_TRUE(steps_.empty());
        EXPECT_EQ(LinesWith(txFailure), level <= 5 ? 1u : 0u);
        EXPECT_EQ(LinesWith(rxFailure), level <= 5 ? 1u : 0u);
        EXPECT_EQ(LinesWith(bypass), level <= 2 ? 1u : 0u);
    }
}

TEST_F(StepGeneratorTest, ThePrintShowsEveryStepAndStopsAtAnUnknownType) {
    tx_[0].scs = 15;
    rx_[0].scs = 30;
    rx_[0].dlFrequency = 2140000;  // an NR case, in kHz
    ASSERT_EQ(generator_->GenerateTxStep(info_, settings_, tx_, steps_, 0), 0);
    ASSERT_EQ(generator_->GenerateRxStepWithRxBroadcast(info_, settings_, rx_, steps_, 1), 0);
    target_testing::g_lines.clear();
    generator_->PrintGeneratedSteps(settings_, steps_);
    struct Line {
        const char* head;
        const char* tail;
    };
    const Line want[] = {
        {"[LTE] Type: Tx Pusch,  Testcase:   4,  Bw:  2,  Scs: 15,  Band: 1,  TestPath: ",
         ",  AntMask: 0,  StepIndex: 0,  Carkit:( 4 / 6 / 7)"},
        {"[LTE] Type: Tx Pusch,  Testcase:   4,  Bw:  2,  Scs: 15,  Band: 1,  TestPath: ",
         ",  AntMask: 0,  StepIndex: 1,  Carkit:( 4 / 6 / 7)"},
        {"[NR] Type:  Rx Rssi,  Testcase:   6,  Bw:  2,  Scs: 30,  Band: 1,  TestPath: ",
         ",  AntMask: 3,  StepIndex: 0,  Carkit:( 4 / 6 / 7)"},
        {"[NR] Type:  Rx Sens,  Testcase:   6,  Bw:  2,  Scs: 30,  Band: 1,  TestPath: ",
         ",  AntMask: 1,  StepIndex: 1,  Carkit:( 4 / 6 / 7)"},
    };
    const std::vector<std::string>& lines = target_testing::g_lines;
    auto at = [&lines](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) {
                return i;
            }
        }
        return lines.size();
    };
    const size_t count = at("Step Count:(4)");
    const size_t title = at("---------- Generated Steps ----------");
    ASSERT_LT(count, lines.size());
    ASSERT_EQ(title, count + 1);
    ASSERT_GE(lines.size(), title + 6);
    for (size_t i = 0; i < 4; ++i) {
        const std::string& line = lines[title + 1 + i];
        const size_t head = line.find(want[i].head);
        EXPECT_NE(head, std::string::npos) << line;
        const std::string tail = want[i].tail;
        EXPECT_TRUE(line.size() > tail.size() &&
                    line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            << line;
    }
    EXPECT_NE(lines[title + 5].find("-------------------------------------"), std::string::npos);

    // A step of no known type ends the print without its closing line.
    steps_.insert(steps_.begin() + 1, steps_[0]);
    steps_[1].testType = 7;
    target_testing::g_lines.clear();
    generator_->PrintGeneratedSteps(settings_, steps_);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::LteNrFr1StepGenerator::PrintGeneratedSteps() "
                        "testType(7) error, return"),
              1u);
    EXPECT_EQ(LinesWith("Type: Tx Pusch"), 1u);
    EXPECT_EQ(LinesWith("-------------------------------------"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
