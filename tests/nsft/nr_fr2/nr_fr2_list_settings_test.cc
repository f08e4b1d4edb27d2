// What the NR FR2 list mode reads beyond the traditional test: the framework keys of the
// common section, the framework's form of the cases (limits as deltas) and the sync cases
// filed by port pair. Expected values are the CFG text's, or the defaults the configuration
// format gives, written out here.

#include <gtest/gtest.h>

#include <algorithm>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/config_row_table_test_support.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/nr_fr2/nr_fr2_list_rows.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "nsft/tas/tas_cfg_text.h"

namespace QUORCalibrationLibrary {
namespace {

class NrFr2ListSettings : public ::testing::Test {
  protected:
    TIniFile* Cfg(const std::string& text) {
        m_file = std::make_unique<CfgFile>(text);
        return m_file->File();
    }
    Fr2ListCommon Common(const std::string& text) {
        CDefaultListModeTimingInfoAgent agent;
        agent.SetNrFr2Defaults();
        ListModeTimingInfo defaults;
        agent.GetTimingInfo(defaults);
        Fr2ListCommon common;
        ReadFr2ListCommon(Cfg(text), defaults, m_status, common);
        return common;
    }
    Fr2TxTestCase ReadTx(const std::string& text, const char* section) {
        Fr2TxTestCase c;
        c.testCase = 1;
        m_engine.ParseTxTestCase(Cfg(text), section, c);
        return c;
    }
    Fr2RxTestCase ReadRx(const std::string& text, const char* section) {
        Fr2RxTestCase c;
        c.testCase = 1;
        m_engine.ParseRxTestCase(Cfg(text), section, c);
        return c;
    }

    std::unique_ptr<CfgFile> m_file;
    CQuorErrorStatus m_status;
    CNrFr2NsftDelegatorClass m_engine{nullptr, 0, m_status};
};

TEST_F(NrFr2ListSettings, MissingKeysGiveTheListDefaultsAndKeysTheirValues) {
    const Fr2ListCommon defaults = Common("[FR2 NSFT Common Settings]\n");
    EXPECT_EQ(defaults.debugLogPath, "");
    EXPECT_EQ(defaults.logLevel, 2);
    EXPECT_EQ(defaults.retryCountByStep, 0);
    EXPECT_FLOAT_EQ(defaults.timing.downlinkSyncTime, 30.0f);
    EXPECT_FLOAT_EQ(defaults.timing.uplinkSyncTime, 18.0f);
    EXPECT_FLOAT_EQ(defaults.timing.freqSwitchTime, 30.0f);
    EXPECT_FLOAT_EQ(defaults.timing.routeSwitchTime, 10.0f);
    EXPECT_FLOAT_EQ(defaults.timing.nsftTxStartTime, 15.0f);
    EXPECT_FLOAT_EQ(defaults.timing.nsftTxStopTime, 5.0f);
    EXPECT_FLOAT_EQ(defaults.timing.txStepWidth, 10.0f);
    EXPECT_FLOAT_EQ(defaults.timing.rxStepWidth, 30.0f);

    const Fr2ListCommon set = Common(
        "[FR2 NSFT Common Settings]\nDebug Log Path = /tmp/fr2_cmd.json\nLog Level = 4\n"
        "LIST_DOWNLINK_SYNC_TIME = 25.5\nLIST_UPLINK_SYNC_TIME = 17.25\n"
        "LIST_FREQ_SWITCH_TIME = 12.9\nLIST_ROUTE_SWITCH_TIME = 0\n"
        "NR_NSFT_TX_START_TIME = 14.5\nNR_NSFT_TX_STOP_TIME = 4.5\n"
        "LIST_TX_STEP_WIDTH = 70000\nLIST_RX_STEP_WIDTH = 31.99\n"
        "NSFT Retry Count By Step = 3\n");
    EXPECT_EQ(set.debugLogPath, "/tmp/fr2_cmd.json");
    EXPECT_EQ(set.logLevel, 4);
    EXPECT_EQ(set.retryCountByStep, 3);
    EXPECT_FLOAT_EQ(set.timing.downlinkSyncTime, 25.5f);
    EXPECT_FLOAT_EQ(set.timing.uplinkSyncTime, 17.25f);
    EXPECT_FLOAT_EQ(set.timing.freqSwitchTime, 12.0f);  // whole milliseconds
    EXPECT_FLOAT_EQ(set.timing.routeSwitchTime, 0.0f);
    EXPECT_FLOAT_EQ(set.timing.nsftTxStartTime, 14.5f);
    EXPECT_FLOAT_EQ(set.timing.nsftTxStopTime, 4.5f);
    // Held at the longest width the sequencer counts: 70000 wrapped would be 4464 ms.
    EXPECT_FLOAT_EQ(set.timing.txStepWidth, 65535.0f);
    EXPECT_FLOAT_EQ(set.timing.rxStepWidth, 31.0f);
}

TEST_F(NrFr2ListSettings, ValuesWithoutMeaningAreRefusedWithTheirKeyAndValue) {
    struct Case {
        const char* line;
        const char* detail;
    };
    for (const Case& c : {
             Case{"LIST_UPLINK_SYNC_TIME = -1", "LIST_UPLINK_SYNC_TIME, value:-1"},
             Case{"LIST_TX_STEP_WIDTH = -0.5", "LIST_TX_STEP_WIDTH, value:-0.5"},
             Case{"NSFT Retry Count By Step = 2147483647",
                  "NSFT Retry Count By Step, value:2147483647"},
             Case{"LIST_FREQ_SWITCH_TIME = fast", "LIST_FREQ_SWITCH_TIME, value:fast"},
         }) {
        SCOPED_TRACE(c.line);
        try {
            Common(std::string("[FR2 NSFT Common Settings]\n") + c.line + "\n");
            ADD_FAILURE() << "not refused";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 1002);
            EXPECT_EQ(thrown.GetDetail(),
                      std::string("Section:[FR2 NSFT Common Settings], Keyword:") + c.detail);
        }
    }
}

TEST(NrFr2ListRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    config_row_testing::RowTableChecker("", "", 1002)
        .RefusesOutsideAndOtherKinds(nr_fr2_list_rows::kListCommonRows);
}

TEST_F(NrFr2ListSettings, CaseLimitsBecomeDeltasToTheStepPower) {
    const char* tx = "FR2 NSFT TX Test Case_1";
    const Fr2TxTestCase read = ReadTx(
        "[FR2 NSFT TX Test Case_1]\nAnt-V TX Beam Book index = 5\nUplink Bandwidth(MHz) = 100\n"
        "Uplink Frequency(1KHz) = 28000000\nUplink SCS(KHz) = 120\nRB Length = 66, 32\n"
        "Expected Power (dBm) = 10, -4\nTX Power Upper Bound (dBm) = 13, 0\n"
        "TX Power Lower Bound (dBm) = 7, -9.5\n",
        tx);
    const Fr2ListTxCase c = MakeFr2ListTxCase(read, 4);
    EXPECT_EQ(c.rat, 2);
    EXPECT_EQ(c.testCaseNo, 1);
    EXPECT_EQ(c.testCaseIndex, 4);
    EXPECT_EQ(c.bandNo, 257);
    EXPECT_EQ(c.bandIndex, 0xFFFF);
    EXPECT_EQ(c.frequency, 28000000u);
    EXPECT_EQ(c.bandwidthList, std::vector<uint8_t>{100});
    EXPECT_EQ(c.scs, 120);
    EXPECT_EQ(c.txAimCfg.enablePolarV, 1);
    EXPECT_EQ(c.txAimCfg.awvV_Idx, 5);
    ASSERT_EQ(c.txTestStepCfg.size(), 2u);
    EXPECT_FLOAT_EQ(c.txTestStepCfg[0].targetPower, 10.0f);
    EXPECT_FLOAT_EQ(c.txTestStepCfg[0].powerHighDelta, 3.0f);
    EXPECT_FLOAT_EQ(c.txTestStepCfg[0].powerLowDelta, -3.0f);
    EXPECT_FLOAT_EQ(c.txTestStepCfg[1].powerHighDelta, 4.0f);
    EXPECT_FLOAT_EQ(c.txTestStepCfg[1].powerLowDelta, -5.5f);
    EXPECT_EQ(c.txTestStepCfg[1].rbLength, 32);
    EXPECT_FALSE(c.txTestStepCfg[1].obwCheck);

    const char* rx = "FR2 NSFT RX Test Case_1";
    const std::string rxText =
        "[FR2 NSFT RX Test Case_1]\nAnt-V AWV index = 3\nDownlink Frequency(1KHz) = 28000000\n"
        "Downlink Power (dBm) = -80, -60\nRSSI Upper Bound (dBm) = -75, -50\n"
        "RSSI Lower Bound (dBm) = -85, -70\nRSSI Test Bit Map = 1, 0\nSEN Test Bit Map = 0, 1\n";
    const Fr2RxTestCase readRx = ReadRx(rxText, rx);
    const Fr2ListRxCase r = MakeFr2ListRxCase(readRx, 0, Cfg(rxText), rx, m_status);
    ASSERT_EQ(r.rxTestStepCfg.size(), 2u);
    EXPECT_FLOAT_EQ(r.rxTestStepCfg[0].dlPower, -80.0f);
    EXPECT_FLOAT_EQ(r.rxTestStepCfg[0].rssiHighDelta, 5.0f);
    EXPECT_FLOAT_EQ(r.rxTestStepCfg[0].rssiLowDelta, -5.0f);
    EXPECT_FLOAT_EQ(r.rxTestStepCfg[1].rssiHighDelta, 10.0f);
    EXPECT_FLOAT_EQ(r.rxTestStepCfg[1].rssiLowDelta, -10.0f);
    EXPECT_TRUE(r.rxTestStepCfg[0].rssiCheck);
    EXPECT_FALSE(r.rxTestStepCfg[0].snrCheck);
    EXPECT_FALSE(r.rxTestStepCfg[1].rssiCheck);
    EXPECT_TRUE(r.rxTestStepCfg[1].snrCheck);
    EXPECT_EQ(r.rxTestStepCfg[1].antMask, -1);
    EXPECT_FLOAT_EQ(r.SenUpperBound, -98.0f);
    EXPECT_FLOAT_EQ(r.SenLowerBound, -100.0f);
    EXPECT_FLOAT_EQ(r.sensPower, -1.0f);
    EXPECT_EQ(r.desenseMcsMode, 255);
    EXPECT_EQ(r.rxAimCfg.awvV_Idx, 3);
}

// A TX case without its uplink bandwidth is a 50 MHz case when the list mode reads it and a
// 5 MHz case for the step mode.
TEST_F(NrFr2ListSettings, AnUplinkBandwidthLeftOutIsFiftyMhzInTheListMode) {
    const char* section = "FR2 NSFT TX Test Case_1";
    const std::string text =
        "[FR2 NSFT TX Test Case_1]\nAnt-V TX Beam Book index = 5\n"
        "Uplink Frequency(1KHz) = 28000000\nRB Length = 32\n";
    for (const bool list : {true, false}) {
        SCOPED_TRACE(list ? "list mode" : "step mode");
        m_engine.UseLoaderTags(list);
        const Fr2TxTestCase read = ReadTx(text, section);
        EXPECT_EQ(read.txBandwidthMhz, list ? 50u : 5u);
        EXPECT_EQ(MakeFr2ListTxCase(read, 0).bandwidthList,
                  std::vector<uint8_t>{static_cast<uint8_t>(list ? 50 : 5)});
    }
    m_engine.UseLoaderTags(false);
}

// The list mode reads "FULL RB" as the whole allocation of the case's SCS and bandwidth: 66
// RBs of 120 kHz fill 100 MHz; an SCS that FR2 has not cannot be converted.
TEST_F(NrFr2ListSettings, FullRbIsTheWholeAllocationOfTheCasesScsAndBandwidth) {
    m_engine.SetFullRbAllowed(true);
    const char* section = "FR2 NSFT TX Test Case_1";
    const std::string head =
        "[FR2 NSFT TX Test Case_1]\nAnt-V TX Beam Book index = 5\nUplink Bandwidth(MHz) = 100\n"
        "Uplink Frequency(1KHz) = 28000000\nExpected Power (dBm) = 1, 2, 3, 4\n";
    const Fr2TxTestCase full = ReadTx(head + "Uplink SCS(KHz) = 120\n", section);
    ASSERT_EQ(full.stepCfgVec.size(), 4u);  // the other lists decide the count
    for (const Fr2TxPowerStep& s : full.stepCfgVec) {
        EXPECT_EQ(s.rbLength, 66);
    }
    try {
        ReadTx(head + "Uplink SCS(KHz) = 30\n", section);
        ADD_FAILURE() << "an FR1 SCS was converted";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 3000);
    }
}

// The instrument's port table of the tests: head h, polarisation p is instrument port h + 1,
// switch port 2h + p + 1; head 2 has no ports.
bool Ports(uint16_t head, uint32_t polar, uint16_t* inst, uint16_t* sw) {
    if (head == 2) {
        return false;
    }
    *inst = static_cast<uint16_t>(head + 1);
    *sw = static_cast<uint16_t>(2 * head + polar + 1);
    return true;
}

TEST_F(NrFr2ListSettings, SyncCasesAreFiledByPortPairAndTheFirstOfAPairServesIt) {
    std::map<Fr2PortPair, Fr2ListRxCase> rx;
    std::vector<std::string> skipped;
    Fr2ListRxCase both;
    both.testCaseNo = 1;
    both.frequency = 27500000;
    Fr2AimTestCfg aim;
    aim.headIdx = 1;
    aim.enablePolarV = 1;
    aim.enablePolarH = 1;
    ASSERT_TRUE(
        AddFr2SyncCase(rx, both, aim, "FR2 NSFT RX Sync Case_1", Ports, m_status, &skipped));
    ASSERT_EQ(rx.size(), 2u);  // under the V ports and the H ports
    EXPECT_EQ(rx.at({2, 3}).testCaseNo, 1);
    EXPECT_EQ(rx.at({2, 4}).testCaseNo, 1);

    Fr2ListRxCase second = both;
    second.testCaseNo = 2;
    second.frequency = 28000000;
    aim.enablePolarH = 0;
    ASSERT_TRUE(
        AddFr2SyncCase(rx, second, aim, "FR2 NSFT RX Sync Case_2", Ports, m_status, &skipped));
    EXPECT_EQ(rx.at({2, 3}).frequency, 27500000u);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0],
              "[FR2 NSFT RX Sync Case_2]: Redefine Intrument Port(2) & Switch Port(3) in sync "
              "case(2)& sync case(1), Skip sync case(2)");

    aim.headIdx = 2;
    EXPECT_FALSE(
        AddFr2SyncCase(rx, second, aim, "FR2 NSFT RX Sync Case_3", Ports, m_status, &skipped));
    EXPECT_EQ(m_status.GetCode(), 5005);
    EXPECT_EQ(rx.size(), 2u);
}

// A whole CFG: two TX sync cases on the same head (the second is skipped), an RX sync case on
// both polarisations, one TX and one RX case.
std::string WholeCfg(const std::string& txHead) {
    const std::string tx =
        "BAND Indicator = n257\nUplink Bandwidth(MHz) = 100\n"
        "Uplink Frequency(1KHz) = 28000000\nUplink SCS(KHz) = 120\n"
        "RB Length = 66\nExpected Power (dBm) = 12\n";
    return "[FR2 NSFT Common Settings]\nLIST_TX_STEP_WIDTH = 12\n"
           "[RX AWV List]\nAWV0 = 1,2,3,4,5,6,7,0\nAWV1 = 7,6,5,4,3,2,1,0\n"
           "[FR2 NSFT TX Sync Case_1]\nHead index = 1\nAnt-V TX Beam Book index = 4\n" +
           tx + "[FR2 NSFT TX Sync Case_2]\nHead index = 1\nAnt-V TX Beam Book index = 6\n" + tx +
           "[FR2 NSFT RX Sync Case_1]\nHead index = 1\nAnt-V AWV index = 0\n"
           "Ant-H AWV index = 1\nDownlink Frequency(1KHz) = 28000000\n"
           "Downlink Power (dBm) = -60\n"
           "[FR2 NSFT TX Test Case_1]\n" +
           txHead + "Ant-V TX Beam Book index = 4\n" + tx +
           "[FR2 NSFT RX Test Case_1]\nHead index = 1\nAnt-V AWV index = 0\n"
           "Downlink Frequency(1KHz) = 28000000\nDownlink Power (dBm) = -75\n"
           "RSSI Test Bit Map = 1\nSEN Test Bit Map = 1\n";
}

TEST_F(NrFr2ListSettings, TheLoaderFilesSyncCasesByPortPairAndReadsTheCasesAsked) {
    CDefaultListModeTimingInfoAgent agent;
    agent.SetNrFr2Defaults();
    ListModeTimingInfo defaults;
    agent.GetTimingInfo(defaults);
    Fr2ListSettings out;
    ASSERT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\n")), true, true, defaults, m_engine,
                                  Ports, m_status, out),
              0);
    EXPECT_FLOAT_EQ(out.list.timing.txStepWidth, 12.0f);
    // Left out, the list mode's two-combine mode is on; the step mode's reading keeps it off.
    EXPECT_EQ(out.common.txTwoCombineMode, 1);
    Fr2NsftCommonConfig stepMode;
    m_engine.ParseCommonConfig(Cfg(WholeCfg("Head index = 0\n")), stepMode);
    EXPECT_EQ(stepMode.txTwoCombineMode, 0);
    EXPECT_EQ(out.awvs.size(), 2u);
    ASSERT_EQ(out.list.txSyncCases.size(), 1u);  // head 1 V: ports (2, 3)
    EXPECT_EQ(out.list.txSyncCases.at({2, 3}).testCaseNo, 1);
    EXPECT_EQ(out.list.txSyncCases.at({2, 3}).testCaseIndex, 0xFFFF);
    ASSERT_EQ(out.skippedSyncCases.size(), 1u);
    EXPECT_EQ(out.skippedSyncCases[0],
              "[FR2 NSFT TX Sync Case_2]: Redefine Intrument Port(2) & Switch Port(3) in sync "
              "case(2)& sync case(1), Skip sync case(2)");
    ASSERT_EQ(out.list.rxSyncCases.size(), 2u);  // under (2, 3) and (2, 4)
    EXPECT_FLOAT_EQ(out.list.rxSyncCases.at({2, 4}).rxTestStepCfg.at(0).dlPower, -60.0f);
    ASSERT_EQ(out.tx.size(), 1u);
    EXPECT_EQ(out.tx[0].txAimCfg.headIdx, 0);
    EXPECT_EQ(out.tx[0].testCaseIndex, 0);
    ASSERT_EQ(out.rx.size(), 1u);
    EXPECT_TRUE(out.rx[0].rxTestStepCfg.at(0).snrCheck);

    // Only the RX cases when only RX is asked.
    Fr2ListSettings rxOnly;
    ASSERT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\n")), false, true, defaults,
                                  m_engine, Ports, m_status, rxOnly),
              0);
    EXPECT_TRUE(rxOnly.tx.empty());
    EXPECT_EQ(rxOnly.rx.size(), 1u);

    // A head outside the module fails the load with 1 and the refusal, not a throw.
    Fr2ListSettings refused;
    EXPECT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 3\n")), true, true, defaults, m_engine,
                                  Ports, m_status, refused),
              1);
    EXPECT_EQ(m_status.GetCode(), 1002);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT TX Test Case_1], Keyword:Head index, value:3");

    // A head the instrument has no ports for: 5005.
    Fr2ListSettings noPorts;
    EXPECT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\n") +
                                      "[FR2 NSFT TX Sync Case_3]\nHead index = 2\n"
                                      "Ant-V TX Beam Book index = 4\nRB Length = 66\n"),
                                  true, true, defaults, m_engine, Ports, m_status, noPorts),
              1);
    EXPECT_EQ(m_status.GetCode(), 5005);
}

// The loader's refusals of a case step and of an RX AWV carry its own tags with the status
// text; the same reading outside the loader keeps the reader's line.
TEST_F(NrFr2ListSettings, TheLoadersRefusalsCarryItsTags) {
    CDefaultListModeTimingInfoAgent agent;
    agent.SetNrFr2Defaults();
    ListModeTimingInfo defaults;
    agent.GetTimingInfo(defaults);
    const auto loaded = [&](const std::string& cfg) {
        testing_support::CapturedLog log;
        Fr2ListSettings out;
        EXPECT_EQ(
            LoadFr2ListSettings(Cfg(cfg), true, true, defaults, m_engine, Ports, m_status, out), 1);
        EXPECT_EQ(m_status.GetCode(), 1002);
        return log.TextsOf(0);
    };
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // An AWV index the RX AWV list does not hold.
    std::string cfg = WholeCfg("Head index = 0\n");
    const std::string awv0 = "[FR2 NSFT RX Test Case_1]\nHead index = 1\nAnt-V AWV index = 0\n";
    cfg.replace(cfg.find(awv0), awv0.size(),
                "[FR2 NSFT RX Test Case_1]\nHead index = 1\nAnt-V AWV index = 5\n");
    std::vector<std::string> lines = loaded(cfg);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT RX Test Case_1], Keyword:Ant-V AWV index, value:5");
    EXPECT_TRUE(has(lines, std::string("[CheckRxTestCaseAwvSetting] ") + m_status.GetStatusText()));
    // A TX test case uplink outside n257 (26.5 to 29.5 GHz).
    cfg = WholeCfg("Head index = 0\nUplink Frequency(1KHz) = 40000000\n");
    lines = loaded(cfg);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT TX Test Case_1], Keyword:Uplink Frequency(1KHz), "
                 "value:40000000");
    EXPECT_TRUE(
        has(lines, std::string("[ParseTxTestCaseConfigByStep] ") + m_status.GetStatusText()));
    // Outside the loader the reader logs its own line.
    testing_support::CapturedLog log;
    std::list<Fr2RxTestCase> cases(1);
    cases.front().testCase = 1;
    cases.front().aim.enablePolarV = 1;
    cases.front().aim.awvV_Idx = 5;
    EXPECT_THROW(m_engine.CheckRxTestCaseAwvSetting(cases, {}), CQuorErrorStatus);
    for (const std::string& line : log.TextsOf(0)) {
        EXPECT_EQ(line.find("[CheckRxTestCaseAwvSetting]"), std::string::npos) << line;
    }
}

// Each TX and RX test case read keeps its section's flags and gives the JSON text the loader
// logs; a case refused after another keeps the text of the one read before it.
TEST_F(NrFr2ListSettings, EachCaseReadHasItsFlagsAndItsText) {
    CDefaultListModeTimingInfoAgent agent;
    agent.SetNrFr2Defaults();
    ListModeTimingInfo defaults;
    agent.GetTimingInfo(defaults);
    Fr2ListSettings out;
    ASSERT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\nNR_FR2_NSFT_TEST_MPR_MODE = 0\n"
                                               "TX Two Combine Mode = 1\n")),
                                  true, true, defaults, m_engine, Ports, m_status, out),
              0);
    ASSERT_EQ(out.tx.size(), 1u);
    EXPECT_EQ(out.tx[0].enableMprMode, 0);
    EXPECT_EQ(out.tx[0].enableTxTestTwoCombineMode, 1);
    EXPECT_EQ(out.tx[0].enableTxTonePuTest, 0);
    // The sync case's section sets none: the defaults.
    EXPECT_EQ(out.list.txSyncCases.at({2, 3}).enableMprMode, 1);
    ASSERT_EQ(out.caseTexts.size(), 2u);  // TX case 1, then RX case 1
    for (const char* member :
         {"\"testCaseNo\":1", "\"enableMprMode\":0", "\"enableTxTestTwoCombineMode\":1",
          "\"enableTxTonePuTest\":0", "\"txAimCfg\":{"}) {
        EXPECT_NE(out.caseTexts[0].find(member), std::string::npos) << member;
    }
    EXPECT_NE(out.caseTexts[1].find("\"rxAimCfg\":{"), std::string::npos) << out.caseTexts[1];

    // A second TX case with a head the module lacks: case 1's text stays.
    std::string refused = WholeCfg("Head index = 0\n");
    refused +=
        "[FR2 NSFT TX Test Case_2]\nHead index = 3\nAnt-V TX Beam Book index = 4\n"
        "BAND Indicator = n257\nUplink Frequency(1KHz) = 28000000\nRB Length = 66\n";
    Fr2ListSettings partial;
    EXPECT_EQ(
        LoadFr2ListSettings(Cfg(refused), true, true, defaults, m_engine, Ports, m_status, partial),
        1);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT TX Test Case_2], Keyword:Head index, value:3");
    ASSERT_EQ(partial.caseTexts.size(), 1u);
    EXPECT_NE(partial.caseTexts[0].find("\"testCaseNo\":1"), std::string::npos);
}

// The framework's step records take the section's bit maps check by check; the last case
// number read is 1000, for the RX sync cases and the tone sections alike; a case flag that is
// no number is refused with its section.
TEST_F(NrFr2ListSettings, StepFlagsCaseNumbersAndCaseFlagsAsConfigured) {
    CDefaultListModeTimingInfoAgent agent;
    agent.SetNrFr2Defaults();
    ListModeTimingInfo defaults;
    agent.GetTimingInfo(defaults);
    Fr2ListSettings out;
    ASSERT_EQ(
        LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\nSEM Test Bit Map = 1\n"
                                         "Phase Error Test Bit Map = 1\nEVM Test Bit Map = 0\n"
                                         "Enable TX Tone Power Uncertainty Test = 1\n") +
                                "[FR2 NSFT RX Sync Case_1000]\nHead index = 0\n"
                                "Ant-V AWV index = 0\nDownlink Frequency(1KHz) = 28000000\n"
                                "BER Test Bit Map = 1\n"),
                            true, true, defaults, m_engine, Ports, m_status, out),
        0);
    ASSERT_EQ(out.tx.size(), 1u);
    ASSERT_FALSE(out.tx[0].txTestStepCfg.empty());
    const TxTestStepCfg& step = out.tx[0].txTestStepCfg[0];
    EXPECT_TRUE(step.semCheck);
    EXPECT_TRUE(step.phaseErrCheck);
    EXPECT_FALSE(step.evmCheck);
    EXPECT_EQ(out.tx[0].enableTxTonePuTest, 1);
    // Head 0 V: the sync case 1000 filed under its ports, its BER check on.
    uint16_t inst = 0, sw = 0;
    ASSERT_TRUE(Ports(0, 0, &inst, &sw));
    ASSERT_EQ(out.list.rxSyncCases.count({inst, sw}), 1u);
    const Fr2ListRxCase& sync = out.list.rxSyncCases.at({inst, sw});
    EXPECT_EQ(sync.testCaseNo, 1000);
    ASSERT_FALSE(sync.rxTestStepCfg.empty());
    EXPECT_TRUE(sync.rxTestStepCfg[0].blerCheck);

    // Tone mode reads the tone sections up to 1000.
    Fr2ListSettings tone;
    ASSERT_EQ(LoadFr2ListSettings(
                  Cfg("[FR2 Tone Test Common Settings]\nEnable TX Tone Power Uncertainty Test = 1\n"
                      "[FR2 NSFT Tone Test Case_1000]\nAnt-V TX Beam Book index = 2\n"
                      "Uplink Frequency(1KHz) = 28000000\nRB Length = 5\n"),
                  true, false, defaults, m_engine, Ports, m_status, tone),
              0);
    ASSERT_EQ(tone.tx.size(), 1u);
    EXPECT_EQ(tone.tx[0].testCaseNo, 1000);

    Fr2ListSettings refused;
    EXPECT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\nTX Two Combine Mode = maybe\n")),
                                  true, true, defaults, m_engine, Ports, m_status, refused),
              1);
    EXPECT_EQ(m_status.GetCode(), 1002);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT TX Test Case_1], Keyword:TX Two Combine Mode, value:maybe");
}

// While the loader reads, its lines carry its own qualified names and never the reader's: the
// AWV list's headline, each converted phase and each AWV read, the TX AWV check's headline; a
// TX case whose head is 3 logs the range line and then the operation with the status text.
TEST_F(NrFr2ListSettings, TheLoadersLinesNameTheLoader) {
    CDefaultListModeTimingInfoAgent agent;
    agent.SetNrFr2Defaults();
    ListModeTimingInfo defaults;
    agent.GetTimingInfo(defaults);
    const auto count = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    const auto nameNoReader = [](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("CNrFr2NsftDelegatorClass"), std::string::npos) << line;
        }
    };
    {
        testing_support::CapturedLog log;
        Fr2ListSettings out;
        ASSERT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 0\n")), true, true, defaults,
                                      m_engine, Ports, m_status, out),
                  0);
        const std::vector<std::string> lines = log.TextsOf(0);
        EXPECT_EQ(count(lines, "QUORCalibrationLibrary::NrFr2SettingLoader::ParseAwvSettings()"),
                  1);
        EXPECT_EQ(
            count(lines, "QUORCalibrationLibrary::NrFr2SettingLoader::CheckTxTestCaseAwvSetting()"),
            1);
        EXPECT_EQ(count(lines, "[RX AWV List]: AWV0 1,2,3,4,5,6,7,0"), 1);
        EXPECT_EQ(
            count(lines,
                  "[RX AWV List]: AWV1 awvIdx(1) antMask(255) awvPhaseShift(7,6,5,4,3,2,1,0,)"),
            1);
        // AWV0 and AWV1 each hold the phases 0 to 7 once: one line per phase and list.
        for (int phase = 0; phase <= 7; ++phase) {
            EXPECT_EQ(count(lines, std::to_string(phase)), 2) << phase;
        }
        nameNoReader(lines);
    }
    testing_support::CapturedLog log;
    Fr2ListSettings out;
    EXPECT_EQ(LoadFr2ListSettings(Cfg(WholeCfg("Head index = 3\n")), true, true, defaults, m_engine,
                                  Ports, m_status, out),
              1);
    EXPECT_EQ(m_status.GetCode(), 1002);
    EXPECT_STREQ(m_status.GetDetail(),
                 "Section:[FR2 NSFT TX Test Case_1], Keyword:Head index, value:3");
    const std::vector<std::string> lines = log.TextsOf(0);
    const std::string range =
        "QUORCalibrationLibrary::NrFr2SettingLoader::ParseAimTestCfg() [FR2 NSFT TX Test Case_1] "
        "Head index = 3 is invalid, should be in range 0 to 2";
    const std::string refused = "QUORCalibrationLibrary::NrFr2SettingLoader::ParseAimTestCfg() " +
                                std::string(m_status.GetStatusText());
    const auto at = std::find(lines.begin(), lines.end(), range);
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), refused);
    nameNoReader(lines);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
