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

size_t IndexOf(const std::string& part) {
    for (size_t i = 0; i < Lines().size(); ++i) {
        if (Lines()[i].find(part) != std::string::npos)
            return i;
    }
    return Lines().size();
}

// Each direction's lines follow its own headline; the failed lookups are error lines, so a
// log kept at the error level still shows them.
TEST_F(TasStages, StepLinesFollowTheirDirectionAndLookupFailuresAreErrors) {
    // One Tx case on car kit 2, and an entry whose diversity path is the dummy car kit: no Rx
    // sync for the Tx step. The run has no route agent, so the Tx route's CID is unreadable.
    TxTestcase t;
    t.testCaseNo = 1;
    t.bandNo = 3;
    t.bandwidthList = {50};
    t.txTestStepCfg.resize(1);
    tx.push_back(t);
    data.txExtras = {TasTxCaseExtra{-1, {2}}};
    data.verifyList = {Entry(3, 30, 40, 2, 0, 254)};
    LteNrFr1TasStepGenerator stage(0, &logger, 6, &data);
    TestSteps steps;
    ASSERT_EQ(stage.GenerateStep(info, settings, tx, rx, steps), 0);
    ASSERT_EQ(steps.size(), 3u);  // one Tx step, the Rx main and diversity steps

    const std::vector<std::string> order = {
        "Generate Tx Step",
        "Not found: txRoute(30) to txCid(-1)",
        "[GetRxSyncRouteCarkitFromTasInfoTable] Can't find Rx Sync carkit in TAS verify "
        "Inforamtion table.",
        "Generate Rx Step",
        "[GetTxTriggerRouteCarkit] ",
        "Step Count:(3)"};
    size_t previous = 0;
    for (const std::string& part : order) {
        const size_t at = IndexOf(part);
        ASSERT_LT(at, Lines().size()) << part;
        EXPECT_GE(at, previous) << part;
        previous = at;
    }

    Lines().clear();
    logger.SetMinimumLevel(5);
    TestSteps again;
    stage.GenerateStep(info, settings, tx, rx, again);
    EXPECT_TRUE(Logged("Not found: txRoute(30) to txCid(-1)"));
    EXPECT_TRUE(Logged("[GetRxSyncRouteCarkitFromTasInfoTable] Can't find Rx Sync carkit"));
    EXPECT_TRUE(Logged("[GetTxTriggerRouteCarkit] "));
    EXPECT_FALSE(Logged("Generate Tx Step"));
    EXPECT_FALSE(Logged("Step Count:("));
}

// The optimizer prints the steps in their new order with their TAS states; a step of an
// unknown type ends the print without its closing line.
TEST_F(TasStages, SortedStepsArePrintedInTheirNewOrder) {
    TxTestcase t;
    t.testCaseNo = 1;
    t.bandNo = 3;
    t.scs = 15;
    t.duplexMode = 1;
    TestStep rxStep;
    rxStep.rat = kStepRatLte;
    rxStep.testType = TEST_TYPE_MIX_RX;
    rxStep.testcase = &t;
    rxStep.bandwidth = 50;
    rxStep.fr1Param.ulFrequency = 19500;
    rxStep.fr1Param.dlFrequency = 21400;
    rxStep.fr1Param.route = 40;
    rxStep.fr1Param.antennaMask = 2;
    rxStep.fr1Param.txCarkit = 1;
    rxStep.fr1Param.rxmCarkit = 0;
    rxStep.fr1Param.rxdCarkit = 1;
    rxStep.txState = 1;
    rxStep.rxState = 2;
    TestStep txStep = rxStep;
    txStep.testType = TEST_TYPE_PUSCH_TX;
    txStep.fr1Param.route = 30;
    txStep.fr1Param.antennaMask = 0;
    txStep.powerStepIndex = 3;
    txStep.rxState = 0;
    TestSteps steps = {rxStep, txStep};
    LteNrFr1TasSequenceOptimizer stage(&logger, &data);
    ASSERT_EQ(stage.OptimizeStepSequence(info, settings, tx, rx, steps), 0);
    ASSERT_EQ(steps[0].testType, TEST_TYPE_PUSCH_TX);  // same keys before the test type
    EXPECT_LT(IndexOf("---------- Sorted Steps ----------"),
              IndexOf("[LTE] Bw: 50,  Scs: 15,  Carkit:( 1 / 0 / 1),  UlFreq:   19500,  "
                      "DlFreq:   21400,  TestType: Tx Pusch,  ,  StepIndex: 3,  AntMask: 0, "
                      "TxState: 1, RxState: 0"));
    EXPECT_LT(IndexOf("TestType: Tx Pusch"),
              IndexOf("[LTE] Bw: 50,  Scs: 15,  Carkit:( 1 / 0 / 1),  UlFreq:   19500,  "
                      "DlFreq:   21400,  TestType:  Rx Rssi,  ,  StepIndex: 0,  AntMask: 2, "
                      "TxState: 1, RxState: 2"));
    EXPECT_LT(IndexOf("TestType:  Rx Rssi"), IndexOf("-------------------------------------"));
    EXPECT_TRUE(Logged("Step Count:(2)"));

    Lines().clear();
    steps[1].testType = 9;
    stage.OptimizeStepSequence(info, settings, tx, rx, steps);
    EXPECT_TRUE(
        Logged("QUORCalibrationLibrary::LteNrFr1TasSequenceOptimizer::PrintSortedSteps() "
               "testType(9) error, return"));
    EXPECT_FALSE(Logged("-------------------------------------"));

    Lines().clear();
    TestSteps none;
    stage.OptimizeStepSequence(info, settings, tx, rx, none);
    EXPECT_TRUE(Logged("Step Count:(0)"));
    EXPECT_TRUE(Logged("---------- Sorted Steps ----------"));
    EXPECT_TRUE(Logged("-------------------------------------"));
}

// The generator starts with the log, the report files and the caller's callback all off: a
// check made before the run's report set-up reaches none of them. The UT output is not its own.
TEST_F(TasStages, TheReportGeneratorStartsWithItsThreeOutputsOff) {
    CQuorErrorStatus status;
    LteTasActionStrategy strategy(nullptr, &logger, &status, 0);
    ReportManager reports(nullptr, 0);
    reports.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
    reports.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    reports.SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    TasStepReports stepReports;
    LteNrFr1TasReportGenerator generator(0, &logger, &reports, &strategy, 6, &stepReports, &data);
    EXPECT_FALSE(reports.IsReportTypeEnabled(REPORT_TYPE_QYX_LOG));
    EXPECT_FALSE(reports.IsReportTypeEnabled(REPORT_TYPE_REPORT));
    EXPECT_FALSE(reports.IsReportTypeEnabled(REPORT_TYPE_EXT_CB));
    EXPECT_TRUE(reports.IsReportTypeEnabled(REPORT_TYPE_UT_REPORT));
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

// An Rx fail step takes its Tx car kit from the band's Tx trigger route; with none in the
// route table the run learns of it (4005) and the step names no Tx car kit, while its port is
// still that of the path it measures.
TEST_F(TasStages, AnRxFailStepWithoutATxTriggerRouteNamesNoTxCarkit) {
    CQuorErrorStatus status;
    LteTasActionStrategy strategy(nullptr, &logger, &status, 0);
    ReportManager reports(nullptr, 0);
    TasStepReports stepReports;
    LteNrFr1TasReportGenerator generator(0, &logger, &reports, &strategy, 6, &stepReports, &data);
    RxTestcase& r = rx[0];
    r.rxTestStepCfg[0].rssiCheck = true;
    r.rxTestStepCfg[0].dlPower = -60.0f;
    r.rxTestStepCfg[0].rssiHighDelta = r.rxTestStepCfg[0].rssiLowDelta = 3.0f;
    TasRxStepReport rr;
    rr.route = 40;
    rr.antennaMask = 1;
    rr.txCarkit = 2;  // the entry's own Tx car kit, kept when the step was generated
    rr.rxmCarkit = 0;
    rr.rxdCarkit = 1;
    rr.rxmRssiDbm = -70.0;  // 7 dB below
    settings.txRouteTable.clear();
    FailedStepList failed;
    EXPECT_EQ(generator.CheckAndPrintReportRxStep(info, settings, &r, &rr, failed), 0);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front().fr1Param.txCarkit, 255);
    EXPECT_EQ(failed.front().fr1Param.rxmCarkit, 0);
    EXPECT_EQ(failed.front().fr1Param.antennaMask, 1);
    EXPECT_TRUE(Logged("[GenerateRxFailStep] Can not find Tx trigger route from CMR table..."));
    EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 4005);
    EXPECT_EQ(std::string(settings.nsftErrorStatus->GetDetail()),
              "Tx trigger path not found from CMR table, Band: 3");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
