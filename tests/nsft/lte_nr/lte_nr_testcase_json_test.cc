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

// Only the FR2 cases (rat 2) carry their flags and antenna module behind the skipped reports;
// the LTE and FR1 forms stay as they were even when FR2 members are given.
TEST(LteNrTestcaseJson, FrTwoCasesAddTheirFlagsAndAntennaModule) {
    Fr2TxTestcaseJson tx;
    tx.enableMprMode = 1;
    tx.enableTxTonePuTest = 1;
    tx.enableBeamBookSearch = 1;
    tx.txAimCfg = {2, 5, 1, 0, 17, 300};
    Fr2RxTestcaseJson rx;
    rx.enableRxAwvTrain = 1;
    rx.rxAimCfg = {1, 3, 0, 1, 9, 65535};
    const std::string head =
        "\"Testcase\":{\"_strcutSize\":52,\"rat\":2,\"testCaseIndex\":0,\"testCaseNo\":7,"
        "\"bandIndex\":0,\"bandNo\":257,\"duplexMode\":0,\"frequency\":28000000,"
        "\"bandwidthList\":[],\"scs\":120}";
    TxTestcase txCase;
    txCase.rat = 2;
    txCase.testCaseNo = 7;
    txCase.bandNo = 257;
    txCase.frequency = 28000000;
    txCase.scs = 120;
    EXPECT_EQ(JsonText(txCase, tx),
              "{\"_strcutSize\":148," + head +
                  ",\"slotConfig\":0,\"txTestStepCfg\":[],\"txTestReportVec\":[\"SKIP\"],"
                  "\"enableMprMode\":1,\"enableTxTestTwoCombineMode\":0,"
                  "\"enableTxTonePuTest\":1,\"enableBeamBookSearch\":1,"
                  "\"txAimCfg\":{\"_strcutSize\":10,\"headIdx\":2,\"bankIdx\":5,"
                  "\"enablePolarV\":1,\"enablePolarH\":0,\"awvV_Idx/beamBookV_Idx\":17,"
                  "\"awvH_Idx/beamBookH_Idx\":300}}");
    RxTestcase rxCase;
    rxCase.rat = 2;
    rxCase.testCaseNo = 7;
    rxCase.bandNo = 257;
    rxCase.frequency = 28000000;
    rxCase.scs = 120;
    EXPECT_EQ(JsonText(rxCase, rx),
              "{\"_strcutSize\":192," + head +
                  ",\"sensPower\":0,\"SenUpperBound\":0,\"SenLowerBound\":0,"
                  "\"desenseRssiPower\":0,\"desenseSenPower\":0,\"desenseRbOffset\":0,"
                  "\"desenseRbLength\":0,\"desenseMcsMode\":0,\"rxTestStepCfg\":[],"
                  "\"rxTestReportVec\":[\"SKIP\"],\"enableRxAwvTrain\":1,"
                  "\"rxAimCfg\":{\"_strcutSize\":10,\"headIdx\":1,\"bankIdx\":3,"
                  "\"enablePolarV\":0,\"enablePolarH\":1,\"awvV_Idx/beamBookV_Idx\":9,"
                  "\"awvH_Idx/beamBookH_Idx\":65535}}");
    // An FR2 case without its members given writes them as 0.
    EXPECT_NE(JsonText(txCase).find("\"enableBeamBookSearch\":0,\"txAimCfg\":{\"_strcutSize\":10,"
                                    "\"headIdx\":0"),
              std::string::npos);
    for (const int32_t rat : {0, 1}) {
        SCOPED_TRACE(rat);
        txCase.rat = rat;
        rxCase.rat = rat;
        const std::string txEnd = ",\"txTestReportVec\":[\"SKIP\"]}";
        const std::string rxEnd = ",\"rxTestReportVec\":[\"SKIP\"]}";
        const std::string txText = JsonText(txCase, tx);
        const std::string rxText = JsonText(rxCase, rx);
        ASSERT_GT(txText.size(), txEnd.size());
        ASSERT_GT(rxText.size(), rxEnd.size());
        EXPECT_EQ(txText.substr(txText.size() - txEnd.size()), txEnd);
        EXPECT_EQ(rxText.substr(rxText.size() - rxEnd.size()), rxEnd);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
