// The TAS stages on the framework's records: the step stage reports a missing Tx trigger
// route as 4005 and still keeps the Rx steps, and prints one row per step; the action stage
// accepts an empty step list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "nsft/tas/tas_report_generator.h"
#include "nsft/tas/tas_stages.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void Capture(char* text) {
    Lines().emplace_back(text);
}

bool Logged(const std::string& part) {
    for (const std::string& line : Lines()) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

MMTST_TAS_VERIFY_INFO_T Entry(uint16_t band, uint16_t txRoute, uint16_t rxRoute, uint8_t txKit,
                              uint8_t rxmKit, uint8_t rxdKit) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.band = band;
    e.txVerifyIndex = txRoute;
    e.rxVerifyIndex = rxRoute;
    e.txGroup[2] = txKit;
    e.rxGroup1[2] = rxmKit;
    e.rxGroup2[2] = rxdKit;
    return e;
}

class TasStages : public ::testing::Test {
  protected:
    TasStages() : logger(0, nullptr) {
        Lines().clear();
        logger.SetOutputMode(TestFrameworkLogger::kCallback);
        logger.SetCallback(&Capture);
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        info.txTestBandwidths = {50};
        info.rxTestBandwidths = {50};
        RxTestcase r;
        r.testCaseNo = 4;
        r.bandNo = 3;
        r.bandwidthList = {50};
        r.dlFrequency = 18050;
        r.rxTestStepCfg.resize(1);
        rx.push_back(r);
        data.verifyList = {Entry(3, 30, 40, 2, 0, 1)};
    }
    TestFrameworkLogger logger;
    CommonTestInfo info;
    TestSettings settings;
    TxTestcases tx;
    RxTestcases rx;
    TasRunData data;
};

TEST_F(TasStages, MissingTriggerRouteIs4005AndTheRxStepsStay) {
    LteNrFr1TasStepGenerator stage(0, &logger, 6, &data);
    TestSteps steps;
    ASSERT_EQ(stage.GenerateStep(info, settings, tx, rx, steps), 0);
    ASSERT_EQ(steps.size(), 2u);  // no broadcast: main, then diversity
    EXPECT_EQ(steps[0].fr1Param.antennaMask, 1);
    EXPECT_EQ(steps[1].fr1Param.antennaMask, 2);
    EXPECT_EQ(steps[0].fr1Param.txCarkit, 2);  // the entry's own Tx car kit
    EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 4005);
    EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(),
                 "Tx trigger path not found from CMR table, Band: 3");
    EXPECT_TRUE(Logged("Step Count:(2)"));
    EXPECT_TRUE(Logged("   2,   Rx Rssi,        4,           40,    3,        50"));

    // With broadcast wished and supported one step measures both paths.
    info.enableRxPortBroadcast = 1;
    data.rxBroadcastSupported = true;
    TestSteps broadcast;
    stage.GenerateStep(info, settings, tx, rx, broadcast);
    ASSERT_EQ(broadcast.size(), 1u);
    EXPECT_EQ(broadcast[0].fr1Param.antennaMask, 3);
    // Wished but not supported by the instrument: two steps again.
    data.rxBroadcastSupported = false;
    TestSteps unsupported;
    stage.GenerateStep(info, settings, tx, rx, unsupported);
    EXPECT_EQ(unsupported.size(), 2u);
}

TEST_F(TasStages, EmptyStepListGivesNoAction) {
    LteNrFr1TasActionGenerator stage(&logger);
    TestSteps steps;
    ListModeCommands commands;
    TestActions actions;
    EXPECT_EQ(stage.GenerateAction(info, settings, tx, rx, steps, commands, actions), 0);
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(Logged("[GenerateAction] Test step is empty, return successfully"));
}

// A list-mode step's check logs the step with its target and reported power; a failing one
// also names its route and car kits before it becomes a fail step.
TEST_F(TasStages, AFailedListStepIsLoggedWithItsRouteBeforeItsFailStep) {
    CQuorErrorStatus status;
    LteTasActionStrategy strategy(nullptr, &logger, &status, 0);
    ReportManager reports(nullptr, 0);
    TasStepReports stepReports;
    LteNrFr1TasReportGenerator generator(0, &logger, &reports, &strategy, 6, &stepReports, &data);
    TxTestcase t;
    t.testCaseNo = 2;
    t.bandNo = 3;
    t.bandwidthList = {50};
    TxTestStepCfg step;
    step.txPowerCheck = true;
    step.targetPower = 20.0f;
    step.powerHighDelta = step.powerLowDelta = 2.0f;
    t.txTestStepCfg = {step};
    TasTxStepReport tr;
    tr.route = 12;
    tr.txPowerDbm = 23.5;  // 1.5 dB above the window
    FailedStepList failed;
    EXPECT_EQ(generator.CheckAndPrintReportTxStep(info, settings, &t, &tr, failed), 0);
    EXPECT_TRUE(
        Logged("[CheckAndPrintReportTxStep] Testcase:(2), Band:(3), PowerStepIndex:(0), "
               "Target power: (20.000000), Report power: (23.500000)"));
    EXPECT_TRUE(
        Logged("[CheckAndPrintReportTxStep] Generate fail step - Testcase:(2), Band:(3), "
               "Tx "));
    EXPECT_EQ(failed.size(), 1u);

    RxTestcase& r = rx[0];
    r.rxTestStepCfg[0].rssiCheck = true;
    r.rxTestStepCfg[0].dlPower = -60.0f;
    r.rxTestStepCfg[0].rssiHighDelta = r.rxTestStepCfg[0].rssiLowDelta = 3.0f;
    TasRxStepReport rr;
    rr.route = 40;
    rr.antennaMask = 1;
    rr.txState = 1;
    rr.rxState = 2;
    rr.rxmRssiDbm = -70.0;  // 7 dB below
    EXPECT_EQ(generator.CheckAndPrintReportRxStep(info, settings, &r, &rr, failed), 0);
    EXPECT_TRUE(
        Logged("[CheckAndPrintReportRxStep] Generate fail step - Testcase:(4), Band:(3), "
               "Rx "));
    EXPECT_TRUE(Logged(", PowerStepIndex:(0), TxState:(1), RxState:(2)"));
    EXPECT_EQ(failed.size(), 2u);

    // A step within its window writes no fail step.
    tr.txPowerDbm = 21.0;
    Lines().clear();
    EXPECT_EQ(generator.CheckAndPrintReportTxStep(info, settings, &t, &tr, failed), 1);
    EXPECT_FALSE(Logged("Generate fail step"));
    EXPECT_EQ(failed.size(), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
