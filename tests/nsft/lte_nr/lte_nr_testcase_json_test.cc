#include <gtest/gtest.h>

#include <string>

#include "nsft/lte_nr/lte_nr_testcase_json.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNrTestcaseJson, TxCaseWritesItsHeadStepsRoutesAndTheSkippedReports) {
    TxTestcase testcase;
    testcase.rat = 1;
    testcase.testCaseIndex = 1;
    testcase.testCaseNo = 2;
    testcase.bandIndex = 3;
    testcase.bandNo = 41;
    testcase.duplexMode = 0;
    testcase.frequency = 2593000;
    testcase.bandwidthList = {40, 100};
    testcase.scs = 30;
    TxTestStepCfg step;
    step.txPowerCheck = step.semCheck = true;
    step.rbOffset = -3;
    step.rbLength = 255;
    step.targetPower = 999;
    step.powerHighDelta = 1.5f;
    step.powerLowDelta = -2.25f;
    step.mcsMode = 2;
    step.txStartTime = 5;
    step.backoffPowerPolarH = -0.5f;
    testcase.txTestStepCfg = {step};
    testcase.testTxRouteVec = {71, 72};
    const std::string stepText =
        "{\"_strcutSize\":56,\"txPowerCheck\":1,\"evmCheck\":0,\"aclrCheck\":0,\"semCheck\":1,"
        "\"obwCheck\":0,\"flatnessCheck\":0,\"gainErrCheck\":0,\"phaseErrCheck\":0,"
        "\"caLeakageCheck\":0,\"iqImbalanceCheck\":0,\"rbOffset\":-3,\"rbLength\":255,"
        "\"targetPower\":999,\"powerHighDelta\":1.5,\"powerLowDelta\":-2.25,"
        "\"evmUpperBound\":0,\"mcsMode\":2,\"txStartTime\":5,\"txUpdateTime\":0,"
        "\"txMeasOffset\":0,\"fr2TxTestStepCfg\":{ \"backoffPowerPolarV\":0,"
        "\"backoffPowerPolarH\":-0.5}}";
    EXPECT_EQ(JsonText(step), stepText);
    const std::string head =
        "{\"_strcutSize\":52,\"rat\":1,\"testCaseIndex\":1,\"testCaseNo\":2,\"bandIndex\":3,"
        "\"bandNo\":41,\"duplexMode\":0,\"frequency\":2593000,\"bandwidthList\":[40, 100],"
        "\"scs\":30}";
    EXPECT_EQ(JsonText(static_cast<const TestcaseHead&>(testcase)), head);
    testcase.txTestStepCfg.push_back(TxTestStepCfg{});
    const std::string plainStep =
        "{\"_strcutSize\":56,\"txPowerCheck\":0,\"evmCheck\":0,\"aclrCheck\":0,\"semCheck\":0,"
        "\"obwCheck\":0,\"flatnessCheck\":0,\"gainErrCheck\":0,\"phaseErrCheck\":0,"
        "\"caLeakageCheck\":0,\"iqImbalanceCheck\":0,\"rbOffset\":0,\"rbLength\":0,"
        "\"targetPower\":0,\"powerHighDelta\":0,\"powerLowDelta\":0,\"evmUpperBound\":0,"
        "\"mcsMode\":0,\"txStartTime\":0,\"txUpdateTime\":0,\"txMeasOffset\":0,"
        "\"fr2TxTestStepCfg\":{ \"backoffPowerPolarV\":0,\"backoffPowerPolarH\":0}}";
    EXPECT_EQ(JsonText(testcase), "{\"_strcutSize\":148,\"Testcase\":" + head +
                                      ",\"slotConfig\":0,\"txTestStepCfg\":[" + stepText + "," +
                                      plainStep +
                                      "],\"testTxRouteVec\":[ 71, 72],"
                                      "\"txTestReportVec\":[\"SKIP\"]}");

    // No steps: an empty array; no routes: no member.
    TxTestcase empty;
    EXPECT_EQ(JsonText(empty),
              "{\"_strcutSize\":148,\"Testcase\":{\"_strcutSize\":52,\"rat\":0,"
              "\"testCaseIndex\":0,\"testCaseNo\":0,\"bandIndex\":0,\"bandNo\":0,"
              "\"duplexMode\":0,\"frequency\":0,\"bandwidthList\":[],\"scs\":0},"
              "\"slotConfig\":0,\"txTestStepCfg\":[],\"txTestReportVec\":[\"SKIP\"]}");
}

TEST(LteNrTestcaseJson, RxCaseWritesItsSensitivityAndDesenseFieldsBeforeItsSteps) {
    RxTestcase testcase;
    testcase.rat = 1;
    testcase.testCaseNo = 3;
    testcase.bandNo = 79;
    testcase.frequency = 4700000;
    testcase.bandwidthList = {40};
    testcase.scs = 30;
    testcase.sensPower = -95.5f;
    testcase.desenseRssiPower = -60;
    testcase.desenseRbOffset = 12;
    testcase.desenseRbLength = 50;
    testcase.desenseMcsMode = 1;
    RxTestStepCfg a;
    a.rssiCheck = true;
    a.antMask = 3;
    a.dlPower = -75;
    a.rssiHighDelta = 3;
    a.rssiLowDelta = -3;
    RxTestStepCfg b;
    b.blerCheck = b.snrCheck = true;
    b.antMask = 2;
    b.mcsMode = 4;
    b.dlPower = -85.25f;
    testcase.rxTestStepCfg = {a, b};
    testcase.testRxRouteVec = {90};
    EXPECT_EQ(JsonText(b),
              "{\"_strcutSize\":24,\"rssiCheck\":0,\"blerCheck\":1,\"snrCheck\":1,\"antMask\":2,"
              "\"mcsMode\":4,\"dlPower\":-85.25,\"rssiHighDelta\":0,\"rssiLowDelta\":0}");
    EXPECT_EQ(
        JsonText(testcase),
        "{\"_strcutSize\":192,\"Testcase\":{\"_strcutSize\":52,\"rat\":1,\"testCaseIndex\":0,"
        "\"testCaseNo\":3,\"bandIndex\":0,\"bandNo\":79,\"duplexMode\":0,\"frequency\":4700000,"
        "\"bandwidthList\":[40],\"scs\":30},\"sensPower\":-95.5,\"SenUpperBound\":0,"
        "\"SenLowerBound\":0,\"desenseRssiPower\":-60,\"desenseSenPower\":0,"
        "\"desenseRbOffset\":12,\"desenseRbLength\":50,\"desenseMcsMode\":1,\"rxTestStepCfg\":["
        "{\"_strcutSize\":24,\"rssiCheck\":1,\"blerCheck\":0,\"snrCheck\":0,\"antMask\":3,"
        "\"mcsMode\":0,\"dlPower\":-75,\"rssiHighDelta\":3,\"rssiLowDelta\":-3},"
        "{\"_strcutSize\":24,\"rssiCheck\":0,\"blerCheck\":1,\"snrCheck\":1,\"antMask\":2,"
        "\"mcsMode\":4,\"dlPower\":-85.25,\"rssiHighDelta\":0,\"rssiLowDelta\":0}],"
        "\"testRxRouteVec\":[ 90],\"rxTestReportVec\":[\"SKIP\"]}");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
