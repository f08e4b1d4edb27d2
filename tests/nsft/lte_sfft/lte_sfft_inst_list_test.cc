#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nsft/lte_sfft/lte_sfft_inst_list.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string> g_logged;
void Keep(char* line) {
    g_logged.emplace_back(line);
}
size_t Count(const std::string& part) {
    size_t n = 0;
    for (const std::string& line : g_logged) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Band 3: uplink 1747.5 MHz and downlink 1842.5 MHz in the step's 100 kHz units; 5 MHz
// (bandwidth index 2) holds 25 resource blocks.
constexpr uint16_t kUl = 17475;
constexpr uint16_t kDl = 18425;

struct Cases {
    TxTestcase tx;
    RxTestcase rx;
    Cases() {
        tx.bandNo = 3;
        tx.duplexMode = 1;
        TxTestStepCfg a;
        a.txPowerCheck = a.aclrCheck = true;
        a.targetPower = 10.5f;
        a.rbOffset = 3;
        a.rbLength = 50;  // beyond the 25 blocks of 5 MHz
        a.mcsMode = 2;
        a.txStartTime = 4.7f;
        a.txUpdateTime = 2.5f;
        a.txMeasOffset = 9.9f;
        tx.txTestStepCfg = {a};
        rx.bandNo = 3;
        rx.duplexMode = 1;
        RxTestStepCfg r;
        r.dlPower = -95.5f;
        rx.rxTestStepCfg = {r};
    }
};

ListModeStepInfo Step(uint32_t action, const TestcaseHead* testcase, uint32_t route = 3,
                      uint8_t antennaMask = 3) {
    ListModeStepInfo s;
    s.actionType = action;
    s.testcase = testcase;
    s.bandwidth = 2;
    s.fr1Param.ulFrequency = kUl;
    s.fr1Param.dlFrequency = kDl;
    s.fr1Param.route = route;
    s.fr1Param.antennaMask = antennaMask;
    s.fr1Param.txCarkit = 4;
    s.fr1Param.rxmCarkit = 254;
    s.fr1Param.rxdCarkit = 7;
    return s;
}

class LteSfftInstListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_logged.clear();
        logger_.SetOutputMode(TestFrameworkLogger::kCallback);
        logger_.SetCallback(&Keep);
        logger_.SetMinimumLevel(0);
        ListModeTimingInfo& t = info_.timingInfo;
        t.freqSwitchTime = 6.9f;
        t.routeSwitchTime = 1.9f;
        t.waveformSwitchTime = 11.2f;
        t.otfcTxStepTimeOffset = 3;
        t.stopTime = 2.2f;
        t.txStartTime = 8.8f;
        t.txFetchTime = 5.6f;
        t.rxRssiStartTime = 7.7f;
        t.rxRssiUpdateTime = 3.3f;
        t.rxRssiResetCounterTime = 1.4f;
        t.rxRssiGetReportTime = 2.8f;
        t.rxSensTime = 40.9f;
        t.rxSensWithoutFoeTime = 21.5f;
        t.triggerByRxOpenRxWindowTime = 30.4f;
        t.triggerByRxRestartSequencerTime = 17.6f;
        info_.sfftTxDownlinkSyncPower = -70.0;
        info_.downlinkSyncPower = -65.0;
        ctx_.handles = {9};
    }
    bool Build(std::vector<ListModeStepInfo> steps) {
        ListModeCommand command;
        command.listModeStepInfoVec = std::move(steps);
        return list_.Build(logger_, info_, settings_, command, ctx_);
    }
    struct Expect {
        uint32_t type;
        uint16_t width;
    };
    void ExpectSteps(const std::vector<Expect>& expected) const {
        const SfftListCmd* c = list_.Command();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->stepCount, expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(c->stepCmd[k].stepType, expected[k].type) << "step " << k;
            EXPECT_EQ(c->stepCmd[k].stepWidthMs, expected[k].width) << "step " << k;
        }
    }

    TestFrameworkLogger logger_{3, nullptr};
    CommonTestInfo info_;
    TestSettings settings_;
    LteSfftInstListContext ctx_;
    LteSfftInstList list_;
    Cases c_;
};

// Widths are whole milliseconds cut toward zero; a Tx measurement adds the route switch only
// on a route other than the last Tx step's, and OTFC adds its offset to the measurement offset.
TEST_F(LteSfftInstListTest, TxTriggeredStepsWidthsOffsetsAndInfos) {
    ctx_.otfcSupported = 1;
    ASSERT_TRUE(Build({
        Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c_.tx, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c_.tx, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.tx, 5),
    }));
    EXPECT_EQ(Count("Action Count = 4, Inst Step Count = 4, "), 1u);
    ExpectSteps({{8, 4}, {3, 2 + 1}, {3, 2}, {9, 2}});
    const SfftListCmd* c = list_.Command();
    EXPECT_EQ(c->isEnableOtfc, 1);
    EXPECT_EQ(c->triggerMode, 0);
    struct Want {
        float dlSync;
        uint16_t offset;
    };
    // 9.9 -> 9, + 3 of OTFC; the first update also waits the route switch (1.9 -> 1).
    const Want wants[] = {{-70.0f, 12}, {-100.0f, 1 + 9 + 3}, {-100.0f, 9 + 3}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const SfftListTxStepInfo* t = list_.TxInfo(k);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dlSyncPowerDbm, wants[k].dlSync);
        EXPECT_EQ(t->offsetWidthMs, wants[k].offset);
        EXPECT_EQ(t->checks[0], 1);
        EXPECT_EQ(t->checks[1], 0);
        EXPECT_EQ(t->checks[2], 1);
        EXPECT_EQ(t->band, 3);
        EXPECT_EQ(t->duplexMode, 1);
        EXPECT_EQ(t->ulFrequencyKhz, 1747500u);
        EXPECT_EQ(t->dlFrequencyKhz, (18425u + 6) * 100);
        EXPECT_EQ(t->txPowerDbm, 10.5f);
        EXPECT_EQ(t->mcsMode, 2);
        EXPECT_EQ(t->rbOffset, 3);
        EXPECT_EQ(t->rbLength, 25);
        EXPECT_EQ(t->txCarkit, 4);
        EXPECT_EQ(t->rxmCarkit, -1);  // 254: no car kit
        EXPECT_EQ(t->rxdCarkit, 7);
    }
    EXPECT_EQ(list_.TxInfo(3), nullptr);
    EXPECT_EQ(list_.TxInfo(4), nullptr);  // past the list
    EXPECT_EQ(list_.RxInfo(4), nullptr);
    EXPECT_EQ(c->stepCmd[3].stepInfo, nullptr);

    // In BIFT the downlink is the fixed 2140 MHz, no car kit takes the downlink and the update
    // also fetches.
    info_.enableBift = 1;
    ctx_.otfcSupported = 0;
    ASSERT_TRUE(Build({
        Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, &c_.tx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c_.tx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, &c_.tx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.tx, 3),
    }));
    // No sync: 4.7 + 5.6 -> 10, offset 4; update 2.5 + 5.6 -> 8, offset 2 + 9; a stop after a
    // start without sync stops the list, not the Tx.
    ExpectSteps({{8, 10}, {3, 8}, {8, 10}, {10, 2}});
    EXPECT_EQ(list_.TxInfo(0)->offsetWidthMs, 4);
    EXPECT_EQ(list_.TxInfo(0)->dlSyncPowerDbm, -100.0f);
    EXPECT_EQ(list_.TxInfo(1)->offsetWidthMs, 2 + 9);
    EXPECT_EQ(list_.TxInfo(1)->dlFrequencyKhz, 2140000u);
    EXPECT_EQ(list_.TxInfo(1)->rxdCarkit, -1);
    EXPECT_EQ(list_.Command()->isBift, 1);
}

// The downlink-triggered list with the four-tone search in force: four tones send the 4-tone
// kind without the SNR offset; a search on the band of the one before skips the correction
// time, until a sequencer restart; one tone keeps the single-tone kind 600 kHz above.
TEST_F(LteSfftInstListTest, SensitivitySearchesFollowTheFourToneFeature) {
    info_.enableTriggerByRx = 1;
    info_.triggerByRxSignalType = 2;
    std::vector<ListModeStepInfo> steps = {
        Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c_.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c_.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c_.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c_.rx, 3, 1),
        Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c_.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c_.rx),
    };
    for (ListModeStepInfo& s : steps) {
        s.fr1Param.rxmCarkit = 8;
    }
    struct Case {
        bool inForce;
        uint32_t tones;
        uint32_t kind;
        uint16_t second;  // the width of the second search, on the same band
    };
    const Case cases[] = {{true, 4, 13, 21}, {true, 1, 5, 21}, {false, 4, 5, 40}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.inForce) + "/" + std::to_string(k.tones));
        ctx_.fourToneInForce = k.inForce;
        ctx_.toneCount = k.tones;
        g_logged.clear();
        ASSERT_TRUE(Build(steps));
        EXPECT_EQ(Count("Action Count = 6, Inst Step Count = 5, "), 1u);
        EXPECT_EQ(Count("Change freq or restart sequenser, next Rx idx = 5"), 1u);
        ExpectSteps({{11, 30}, {k.kind, 40}, {k.kind, k.second}, {k.kind, 17}, {k.kind, 40}});
        const bool snr = k.kind == 5;
        for (size_t s = 1; s < 5; ++s) {
            SCOPED_TRACE(s);
            const SfftListRxStepInfo* r = list_.RxInfo(s);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->isRxSnr, snr ? 1 : 0);
            EXPECT_EQ(r->dlFrequencyKhz, 1842500u + (snr ? 600 : 0));
            EXPECT_EQ(r->ulFrequencyKhz, 1747500u);
            EXPECT_EQ(r->rxPowerDbm, -95.5f);
            EXPECT_EQ(r->band, 3);
            EXPECT_EQ(r->rxmCarkit, 8);
            EXPECT_EQ(r->rxdCarkit, s == 2 ? -1 : 7);  // the second search: main path only
            EXPECT_EQ(r->handleCount, 1u);
            EXPECT_EQ(r->handles[0], 9u);
        }
        // The window opens at the downlink sync level; signal type 2 is the SNR tone.
        const SfftListRxStepInfo* window = list_.RxInfo(0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->rxPowerDbm, -65.0f);
        EXPECT_EQ(window->isRxSnr, 1);
        // The 4-tone search prints its step line only.
        EXPECT_EQ(Count("[Rx Step] IsRxSnr:"), 0u);
        list_.Print(logger_);
        EXPECT_EQ(Count("     [Step Cmd] Index: "), 5u);
        EXPECT_EQ(Count("          [Rx Step] IsRxSnr: "), snr ? 5u : 1u);
        EXPECT_EQ(Count("          [Rx Step] RxPower: "), snr ? 5u : 1u);
        EXPECT_EQ(Count("[Inst Cmd] Bift: 0,  EnableOtfc: 0,  SwitchTxPort: 0,  SwitchRxmPort: "
                        "0,  SwitchRxdPort: 0, triggerMode:1, StepCount: 5"),
                  1u);
    }
}

// A downlink level update is the reset counter, update and report times, and waits the route
// switch only on a route other than the last RSSI step's (the Tx steps' route does not count);
// a stop after it stops the list. A band of the extra-band list marks its Tx info.
TEST_F(LteSfftInstListTest, DownlinkUpdatesWaitTheSwitchOnlyOnANewRxRoute) {
    ctx_.extraBandInfoSupported = 1;
    ctx_.extraBands = {3};
    ASSERT_TRUE(Build({
        Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c_.rx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, &c_.rx, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, &c_.rx, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, &c_.rx, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.rx, 5),
    }));
    // RSSI: 1.4 + 7.7 + 2.8 -> 11; update: 1.4 + 3.3 + 2.8 -> 7, + 1 (1.9) on a new route.
    ExpectSteps({{8, 4}, {4, 11}, {4, 7}, {4, 7 + 1}, {4, 7}, {10, 2}});
    ASSERT_NE(list_.TxInfo(0), nullptr);
    EXPECT_EQ(list_.TxInfo(0)->customizationBand, 1);
    for (size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        const SfftListRxStepInfo* r = list_.RxInfo(k);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->isRxSnr, 0);
        EXPECT_EQ(r->dlFrequencyKhz, 1842500u);
        EXPECT_EQ(r->rxPowerDbm, -95.5f);
    }
    ctx_.extraBands = {7};
    ASSERT_TRUE(Build({Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx, 5),
                       Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.tx, 5)}));
    EXPECT_EQ(list_.TxInfo(0)->customizationBand, 0);
}

TEST_F(LteSfftInstListTest, EdgeListsAndFailures) {
    // Only the trigger itself: nothing for the instrument.
    ASSERT_TRUE(Build({Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c_.rx)}));
    ExpectSteps({});
    // Under the Tx trigger a restart and a waveform change are counted but make no step: the
    // list ends with that many zero steps.
    ASSERT_TRUE(Build({
        Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx),
        Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c_.tx),
        Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, &c_.tx),
        Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c_.tx),
        Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c_.rx),
    }));
    // The frequency change before an Rx step keeps an all-zero Tx info; the RSSI step is the
    // reset counter, start and report times (1.4 + 7.7 + 2.8 -> 11).
    ExpectSteps({{8, 4}, {6, 6}, {4, 11}, {0, 0}, {0, 0}});
    const SfftListTxStepInfo* change = list_.TxInfo(1);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->band, 0);
    EXPECT_EQ(change->ulFrequencyKhz, 0u);
    EXPECT_EQ(change->txPowerDbm, 0.0f);
    EXPECT_EQ(list_.Command()->stepCmd[3].stepInfo, nullptr);

    struct Failure {
        uint8_t byRx;
        std::vector<ListModeStepInfo> steps;
        const char* text;
    };
    const Failure failures[] = {
        {0,
         {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx),
          Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c_.tx)},
         "[GenerateInstCommand] Fail to generate instrument command, change frequency with no "
         "next Tx sync step"},
        {1,
         {Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c_.rx),
          Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c_.rx),
          Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.rx)},
         "[GenerateInstCommand] Fail to generate instrument command, no next rx step"},
        {0,
         {Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.tx),
          Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx)},
         "[GenerateInstCommand] Fail to generate instrument command, invalid stop at first step"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.text);
        info_.enableTriggerByRx = f.byRx;
        g_logged.clear();
        EXPECT_FALSE(Build(f.steps));
        EXPECT_EQ(Count(f.text), 1u);
    }
}

// The JSON dump: every header flag, the step kinds by name and value, each info with its size
// and fields in record order, "NULL" for a step without one.
TEST_F(LteSfftInstListTest, JsonDumpNamesEveryStepAndField) {
    ctx_.otfcSupported = 1;
    ASSERT_TRUE(Build({
        Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c_.tx),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c_.tx),
    }));
    EXPECT_EQ(list_.Json(),
              "{\"S_VANTIX_SFFT_LIST_CMD\":{\"isBift\":0,\"isEnableOtfc\":1,\"isSwitchTxPort\":0,"
              "\"isSwitchRxmPort\":0,\"isSwitchRxdPort\":0,\"triggerMode\":0,\"stepCount\":2,"
              "\"stepCmd\":[{\"S_VANTIX_SFFT_LIST_STEP_CMD [0]\":{\"stepType\":"
              "\"E_INST_LIST_MODE_STEP_TYPE_TX_START (8)\",\"stepWidthMs\":4,\"stepInfoPtr\":{"
              "\"_strcutSize\":52,\"isTxPowerCheck\":1,\"isEvmCheck\":0,\"isAclrCheck\":1,"
              "\"isSemCheck\":0,\"isObwCheck\":0,\"isFlatnessCheck\":0,\"isGainErrCheck\":0,"
              "\"isPhaseErrCheck\":0,\"isCustomizationBand\":0,\"band\":3,\"duplexMode\":1,"
              "\"ulFrequencyKhz\":1747500,\"dlFrequencyKhz\":1843100,\"bandwidth\":2,"
              "\"txPower\":10.5,\"mcsMode\":2,\"rbOffset\":3,\"rbLength\":25,\"dlSyncPower\":-70,"
              "\"offsetWidthMs\":12,\"txCarkit\":4,\"rxmCarkit\":-1,\"rxdCarkit\":7}}},"
              "{\"S_VANTIX_SFFT_LIST_STEP_CMD [1]\":{\"stepType\":"
              "\"E_INST_LIST_MODE_STEP_TYPE_TX_STOP (9)\",\"stepWidthMs\":2,"
              "\"stepInfoPtr\":\"NULL\"}}]}}");
    list_.Print(logger_);
    EXPECT_EQ(Count("     [Step Cmd] Index: 0,  StepType: 8,  StepWidthMs: 4"), 1u);
    EXPECT_EQ(Count("          [Tx Step] TxPowerCheck: 1,  EvmCheck: 0,  AclrCheck: 1,  SemCheck: "
                    "0,  ObwCheck: 0,  FlatnessCheck: 0,  GainErrorCheck: 0,  PhaseErrorCheck: 0"),
              1u);
    EXPECT_EQ(Count("          [Tx Step] Band: 3,  DuplexMode: 1,  UlFreq: 1747500,  DlFreq: "
                    "1843100,  Bandwidth: 2,  DlSyncPower: -70.000000,  OffsetWidthMs: 12"),
              1u);
    EXPECT_EQ(Count("          [Tx Step] TxPower: 10.500000,  MCS: 2,  RbOffset: 3,  RbLength: "
                    "25,  TxCarkit: 4,  RxmCarkit: -1,  RxdCarkit: 7"),
              1u);
    EXPECT_EQ(Count("     [Step Cmd] Index: 1,  StepType: 9,  StepWidthMs: 2"), 1u);
    EXPECT_EQ(Count("[Tx Step]"), 3u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
