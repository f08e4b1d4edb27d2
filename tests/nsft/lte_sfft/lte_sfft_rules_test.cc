#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/bands/band_tables.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"
#include "nsft/lte_sfft/lte_sfft_action_generator.h"
#include "nsft/lte_sfft/lte_sfft_command_generator.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"
#include "nsft/lte_sfft/lte_sfft_setting_loader.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "portable/platform_time.h"
#include "sub_action_names.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_sfft_testing;  // the sub-action names

TEST(LteSfftRulesTest, SyncSubActionsPerModeAndTestType) {
    using M = LteSfftMode;
    struct Case {
        M mode;
        uint32_t type;
        bool accepted;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {M::kRxTrigger, TEST_TYPE_PUSCH_TX, true, {TRIGGER, WINDOW}},
        {M::kRxTrigger, TEST_TYPE_MIX_RX, true, {TRIGGER, WINDOW, RSSI, RESET, REPORT}},
        {M::kRxTrigger, TEST_TYPE_SENS_RX, true, {TRIGGER, WINDOW, SEN}},
        {M::kBift, TEST_TYPE_PUSCH_TX, true, {NO_SYNC, FETCH}},
        {M::kBift, TEST_TYPE_MIX_RX, false, {}},
        {M::kBift, TEST_TYPE_SENS_RX, false, {}},
        {M::kTxTrigger, TEST_TYPE_PUSCH_TX, true, {SYNC_TX}},
        {M::kTxTrigger, TEST_TYPE_MIX_RX, true, {DUMMY, STOP, RSSI, RESET, REPORT}},
        {M::kTxTrigger, TEST_TYPE_SENS_RX, true, {DUMMY, STOP, SEN}},
        // Any other test type appends nothing, in every mode, and is no failure.
        {M::kRxTrigger, TEST_TYPE_INVALID, true, {}},
        {M::kBift, TEST_TYPE_INVALID, true, {}},
        {M::kTxTrigger, TEST_TYPE_INVALID, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + "/" + std::to_string(c.type));
        std::vector<uint32_t> got;
        EXPECT_EQ(LteSfftSyncSubActions(c.mode, c.type, &got), c.accepted);
        EXPECT_EQ(got, c.want);
    }
    // The downlink trigger is chosen before BIFT.
    CommonTestInfo info;
    info.enableBift = 1;
    EXPECT_EQ(LteSfftModeOf(info), LteSfftMode::kBift);
    info.enableTriggerByRx = 1;
    EXPECT_EQ(LteSfftModeOf(info), LteSfftMode::kRxTrigger);
}

TEST(LteSfftRulesTest, RssiSubActionsFollowTheLatestStep) {
    struct Case {
        bool byRx;
        uint32_t latest;
        bool sameSetup, restartDue;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {false, TEST_TYPE_PUSCH_TX, false, false, {STOP, RSSI, RESET, REPORT}},
        {false, TEST_TYPE_MIX_RX, true, false, {RX_UPDATE, RESET, REPORT}},
        {true, TEST_TYPE_MIX_RX, true, true, {STOP, RESTART, RSSI, RESET, REPORT}},
        {true, TEST_TYPE_MIX_RX, true, false, {RX_UPDATE, RESET, REPORT}},
        {true, TEST_TYPE_SENS_RX, false, false, {STOP, FREQ, RSSI, RESET, REPORT}},
        {true, TEST_TYPE_INVALID, false, false, {RSSI, RESET, REPORT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byRx) + "/" + std::to_string(c.latest) + "/" +
                     std::to_string(c.sameSetup) + std::to_string(c.restartDue));
        EXPECT_EQ(LteSfftRssiSubActions(c.byRx, c.latest, c.sameSetup, c.restartDue), c.want);
    }
}

TEST(LteSfftRulesTest, ArrangementAndLimitsFromTheSettings) {
    LteSfftRunInfo run;
    run.instSettings.maxTotalSteps = 200;
    run.instSettings.maxRxSteps = 100;
    run.instSettings.maxTxSteps = 100;
    run.instSettings.maxTotalTimeMs = 10000;
    run.instSettings.broadcastSupported = 1;
    run.instSettings.waveformChangeSupported = 1;
    struct Case {
        uint8_t bift, withInstrument, broadcast, changeWaveform, instBroadcast;
        bool isBroadcast, samePort, sameWaveform, instrumentLimits;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, true, true, true, true},
        {0, 0, 1, 0, 0, false, true, true, true},    // the instrument cannot broadcast
        {0, 0, 0, 1, 1, false, true, false, true},   // waveform changes within a list
        {1, 0, 1, 0, 1, true, false, false, false},  // the phone alone
        {1, 1, 1, 0, 1, true, true, false, true},    // BIFT measured by the instrument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CommonTestInfo info;
        info.enableBift = c.bift;
        info.enableBiftTestWithInstrument = c.withInstrument;
        info.enableRxPortBroadcast = c.broadcast;
        info.changeWaveformInSequence = c.changeWaveform;
        run.instSettings.broadcastSupported = c.instBroadcast;
        const LteSfftArrangement a = LteSfftArrangementOf(info, run);
        EXPECT_EQ(a.isBroadcast, c.isBroadcast);
        EXPECT_EQ(a.isNeedSamePort, c.samePort);
        EXPECT_EQ(a.isNeedSameWaveform, c.sameWaveform);
        const LteNrCommandLimits limits = LteSfftCommandLimitsOf(info, run);
        EXPECT_EQ(limits.maxInstSteps, c.instrumentLimits ? 200u : 4294967295u);
        EXPECT_EQ(limits.maxInstRxSteps, c.instrumentLimits ? 100u : 4294967295u);
        EXPECT_EQ(limits.maxInstTimeMs, c.instrumentLimits ? 10000u : 4294967295u);
        EXPECT_EQ(limits.maxDutRequestBytes, 61440u);
        EXPECT_EQ(limits.maxDutConfirmBytes, 61440u);
    }

    // Step times: sums of the settings' times, cut to whole milliseconds.
    CommonTestInfo info;
    ListModeTimingInfo& t = info.timingInfo;
    t.txStartTime = 4.6f, t.stopTime = 1.3f, t.txFetchTime = 2.2f, t.routeSwitchTime = 0.5f;
    t.rxRssiResetCounterTime = 0.4f, t.rxRssiStartTime = 3.3f, t.rxRssiGetReportTime = 0.7f;
    t.rxSensTime = 9.9f, t.rxSensWithoutFoeTime = 6.1f;
    run.maxDutTxStepCountInOneSync = 60;
    run.maxDutRxStepCountInOneSync = 190;
    run.maxDutTotalTimeInOneSync = 3300;
    LteNrCommandLimits limits = LteSfftCommandLimitsOf(info, run);
    EXPECT_EQ(limits.txStepTimeMs, 6u);      // 4.6 + 1.3 + 0.5
    EXPECT_EQ(limits.txStepOverheadMs, 1u);  // 1.3 + 0.5
    EXPECT_EQ(limits.rssiStepTimeMs, 6u);    // 0.4 + 3.3 + 0.7 + 1.3 + 0.5
    EXPECT_EQ(limits.sensStepTimeMs, 11u);   // 9.9 + 1.3
    EXPECT_EQ(limits.sensSameBandStepTimeMs, 7u);
    EXPECT_EQ(limits.maxDutSyncTxSteps, 60u);
    EXPECT_EQ(limits.maxDutSyncRxSteps, 190u);
    EXPECT_EQ(limits.maxDutSyncTimeMs, 3300u);
    info.enableBift = 1;  // the fetch joins each Tx step
    limits = LteSfftCommandLimitsOf(info, run);
    EXPECT_EQ(limits.txStepTimeMs, 8u);
    EXPECT_EQ(limits.txStepOverheadMs, 4u);
}

// What one step can add: the request and confirm bytes of the sub-actions it brings (the
// unit sizes of the sequencer records), with the stop that closes its command.
TEST(LteSfftRulesTest, CommandSizeHoldsTheWorstStepAtTheBufferEnd) {
    TestFrameworkLogger logger(1, nullptr);
    LteNrCommandLimitRules rules(logger);
    LteNrCommandLimits limits;
    TxTestcase tx;
    RxTestcase rx;
    TestStep txStep, rssiStep, sensStep;
    txStep.testType = TEST_TYPE_PUSCH_TX, txStep.testcase = &tx;
    rssiStep.testType = TEST_TYPE_MIX_RX, rssiStep.testcase = &rx;
    sensStep.testType = TEST_TYPE_SENS_RX, sensStep.testcase = &rx;
    struct Case {
        const char* what;
        LteSfftMode mode;
        bool fourTone, perTone;
        const TestStep* step;
        uint32_t request, confirm;  // the step's worst case
    };
    const Case cases[] = {
        // Stop, frequency change, Tx sync (100 / 12), closing stop.
        {"Tx, new sync", LteSfftMode::kTxTrigger, false, false, &txStep, 8 + 12 + 100 + 8,
         8 + 8 + 12 + 8},
        // Stop, frequency change, no-sync Tx (92 / 12), fetch (12 / 28), closing stop.
        {"BIFT Tx", LteSfftMode::kBift, false, false, &txStep, 8 + 12 + 92 + 12 + 8,
         8 + 8 + 12 + 28 + 8},
        // Stop, change, dummy sync, stop, RSSI (36 / 16), reset, report (8 / 260), stop.
        {"RSSI", LteSfftMode::kTxTrigger, false, false, &rssiStep,
         8 + 12 + 100 + 8 + 36 + 8 + 8 + 8, 8 + 8 + 12 + 8 + 16 + 8 + 260 + 8},
        // Four tones with per-tone reports: 56 / 104.
        {"four-tone sensitivity", LteSfftMode::kTxTrigger, true, true, &sensStep,
         8 + 12 + 100 + 8 + 56 + 8, 8 + 8 + 12 + 8 + 104 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LteNrCommandSizeRow sizes = LteSfftWorstCaseStepSizes(c.mode, c.fourTone, c.perTone);
        LteNrCurrentCounts current;
        current.requestBytes = 61440 - c.request;
        current.confirmBytes = 61440 - c.confirm;
        EXPECT_TRUE(rules.IsMeetDutCmdSizeLimit(limits, current, *c.step, sizes));
        ++current.requestBytes;
        EXPECT_FALSE(rules.IsMeetDutCmdSizeLimit(limits, current, *c.step, sizes));
        --current.requestBytes, ++current.confirmBytes;
        EXPECT_FALSE(rules.IsMeetDutCmdSizeLimit(limits, current, *c.step, sizes));
    }
}

TEST(LteSfftRulesTest, AdjustedPowerRequestOfATxStep) {
    TxTestcase testcase;
    testcase.bandNo = 3;
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &testcase;
    step.bandwidth = 3;
    step.fr1Param.route = 11;
    step.fr1Param.ulFrequency = 17475;
    TxTestStepCfg cfg;
    cfg.rbOffset = 12;
    cfg.rbLength = 38;
    cfg.mcsMode = 2;
    struct Case {
        float power;
        bool ampr;
        int16_t txPower;
        uint16_t flags;
    };
    const Case cases[] = {
        {23.0f, true, 5888, 0},
        {10.99f, true, 2813, 0},
        {-10.5f, false, -2688, 1},
        {-0.004f, true, -1, 0},  // toward zero: -1.024 becomes -1
        // A route's maximum from the phone (1/32 dBm in 16 bits) past the field's ends.
        {127.99609375f, true, 32767, 0},
        {128.0f, true, 32767, 0},
        {2047.96875f, true, 32767, 0},
        {-200.0f, true, -32768, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        const AdjustedTxPowerRequest r = LteAdjustedTxPowerRequest(step, cfg, c.power, c.ampr);
        EXPECT_EQ(r.rat, 0u);
        EXPECT_EQ(r.verifyIndex, 11);
        EXPECT_EQ(r.band, 3);
        EXPECT_EQ(r.frequency, 1747500u);
        EXPECT_EQ(r.bandwidth, 3u);
        EXPECT_EQ(r.rbStart, 12);
        EXPECT_EQ(r.rbLength, 38);
        EXPECT_EQ(r.scs, 0u);
        EXPECT_EQ(r.mcs, 2u);
        EXPECT_EQ(r.txPower, c.txPower);
        EXPECT_EQ(r.flags, c.flags);
    }
}

TEST(LteSfftRulesTest, BandIndicatorNeedsTheBandPrefixAndDigits) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t band;
    };
    const Case cases[] = {{"BAND7", true, 7},   {"BAND41", true, 41}, {"BAND255", true, 255},
                          {"7", false, 0},      {"", false, 0},       {"B1", false, 0},
                          {"BAND", false, 0},   {"band7", false, 0},  {"BAND 7", false, 0},
                          {"BAND7x", false, 0}, {"BAND0", false, 0},  {"BAND65536", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t band = 0;
        EXPECT_EQ(ParseLteBandIndicator(c.text, &band), c.ok);
        if (c.ok) {
            EXPECT_EQ(band, c.band);
        }
    }
}

// Sub-action costs as the sequencer counts them, on a generator whose counters the test reads.
class CostGenerator : public LteNsftSfftActionGenerator {
  public:
    using LteNsftSfftActionGenerator::AddSubActionSync;
    using LteNsftSfftActionGenerator::GetStepFrequency;
    using LteNsftSfftActionGenerator::InitCommandLimitInfo;
    using LteNsftSfftActionGenerator::LteNsftSfftActionGenerator;
    using LteNsftSfftActionGenerator::UpdateCurrentLimitInfo;
    const LteNrCurrentCounts& Current() const { return m_current; }
};

TEST(LteSfftRulesTest, SubActionCostsTimeStepsAndBytes) {
    TestFrameworkLogger logger(1, nullptr);
    LteSfftRunInfo run;
    CostGenerator generator(&logger, &run);
    CommonTestInfo info;
    ListModeTimingInfo& t = info.timingInfo;
    t.txStartTime = 9.5f, t.stopTime = 1.5f, t.routeSwitchTime = 0.6f, t.freqSwitchTime = 2.2f;
    t.triggerByRxOpenRxWindowTime = 3.7f, t.triggerByRxRestartSequencerTime = 1.9f;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    generator.InitCommandLimitInfo(info, settings);

    TxTestcase tx;
    tx.bandNo = 1;
    tx.txTestStepCfg.resize(1);
    tx.txTestStepCfg[0].txStartTime = 7.8f;
    tx.txTestStepCfg[0].txUpdateTime = 2.7f;
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    step.testcase = &tx;
    step.fr1Param.route = 10;
    LteNrLatestStep latest;
    latest.route = 10;

    struct Want {
        uint32_t subAction;
        uint32_t route;  // the latest step's
        uint32_t timeMs, request, confirm, txSteps, syncTx, restartIndex;
    };
    const Want wants[] = {
        {TRIGGER, 10, 0, 44, 20, 0, 0, 0},  // bytes, no time
        {WINDOW, 10, 3, 56, 28, 0, 0, 0},
        {SYNC_TX, 10, 3 + 7, 156, 40, 1, 1, 0},    // the power step's start time
        {UPDATE, 10, 10 + 2, 176, 48, 2, 2, 0},    // same route: no switch
        {UPDATE, 11, 12 + 3, 196, 56, 3, 3, 0},    // another route: 2.7 + 0.6
        {FETCH, 10, 15, 208, 84, 3, 4, 0},         // no fetch time set; Tx count in sync only
        {FREQ, 10, 15 + 2, 220, 92, 3, 4, 7},      // after the seventh sub-action
        {RESTART, 10, 17 + 1, 232, 100, 3, 4, 7},  // before its own (index 7)
        {STOP, 10, 18 + 1, 240, 108, 3, 4, 7},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.subAction);
        latest.route = w.route;
        ASSERT_TRUE(generator.UpdateCurrentLimitInfo(latest, info, settings, step, w.subAction));
        const LteNrCurrentCounts& c = generator.Current();
        EXPECT_EQ(c.commandTimeMs, w.timeMs);
        EXPECT_EQ(c.syncTimeMs, w.timeMs);
        EXPECT_EQ(c.requestBytes, w.request);
        EXPECT_EQ(c.confirmBytes, w.confirm);
        EXPECT_EQ(c.commandTxSteps, w.txSteps);
        EXPECT_EQ(c.syncTxSteps, w.syncTx);
        EXPECT_EQ(c.restartSequencerStep, w.restartIndex);
    }
    EXPECT_EQ(generator.Current().currentSequencerStep, 9u);

    // A sub-action the LTE sequencer does not run leaves the counts as they were.
    const LteNrCurrentCounts before = generator.Current();
    EXPECT_FALSE(generator.UpdateCurrentLimitInfo(latest, info, settings, step,
                                                  DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE));
    EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "Invalid ENUM:E_DUT_LIST_MODE_ACTION");
    EXPECT_EQ(generator.Current().requestBytes, before.requestBytes);
    EXPECT_EQ(generator.Current().currentSequencerStep, before.currentSequencerStep);

    // Band centres in 100 kHz: band 1 at 1950 / 2140 MHz; a band the table lacks has none.
    uint32_t ul = 1, dl = 1;
    EXPECT_TRUE(generator.GetStepFrequency(1, &ul, &dl));
    EXPECT_EQ(ul, 19500u);
    EXPECT_EQ(dl, 21400u);
    EXPECT_FALSE(generator.GetStepFrequency(999, &ul, &dl));
    EXPECT_EQ(ul, 0u);
    EXPECT_EQ(dl, 0u);
}

// A BIFT run has no Rx synchronisation: an Rx step opening one fails the generator with 3000
// "Invalid ENUM:E_TEST_TYPE", returns 1 and appends nothing.
TEST(LteSfftRulesTest, ABiftSyncForAnRxStepFailsAndAppendsNothing) {
    TestFrameworkLogger logger(1, nullptr);
    LteSfftRunInfo run;
    CostGenerator generator(&logger, &run);
    CommonTestInfo info;
    info.enableBift = 1;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    generator.InitCommandLimitInfo(info, settings);
    RxTestcase rx;
    rx.bandNo = 3;
    rx.rxTestStepCfg.resize(1);
    for (const uint32_t type : {TEST_TYPE_MIX_RX, TEST_TYPE_SENS_RX}) {
        SCOPED_TRACE(type);
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        TestStep step;
        step.testType = type;
        step.testcase = &rx;
        ListModeCommand command;
        EXPECT_EQ(generator.AddSubActionSync(info, settings, step, command), 1);
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
        EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "Invalid ENUM:E_TEST_TYPE");
        EXPECT_TRUE(command.listModeStepInfoVec.empty());
        EXPECT_EQ(generator.Current().currentSequencerStep, 0u);
    }
}

// The Rx sub-actions and the two Tx syncs without a power step of their own: each adds its
// whole milliseconds, its request and confirm bytes and its counts.
TEST(LteSfftRulesTest, RxSubActionCostsTimeCountsAndBytes) {
    TestFrameworkLogger logger(1, nullptr);
    LteSfftRunInfo run;
    CostGenerator generator(&logger, &run);
    CommonTestInfo info;
    ListModeTimingInfo& t = info.timingInfo;
    t.txStartTime = 9.5f, t.routeSwitchTime = 0.6f, t.rxRssiStartTime = 4.9f;
    t.rxRssiUpdateTime = 1.7f, t.rxRssiResetCounterTime = 0.9f, t.rxRssiGetReportTime = 2.5f;
    t.rxSensTime = 6.6f, t.waveformSwitchTime = 3.3f;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    generator.InitCommandLimitInfo(info, settings);

    RxTestcase rx;
    rx.bandNo = 3;
    TestStep rxStep;
    rxStep.testType = TEST_TYPE_MIX_RX;
    rxStep.testcase = &rx;
    rxStep.fr1Param.route = 20;
    TxTestcase tx;
    tx.bandNo = 1;
    tx.txTestStepCfg.resize(1);
    tx.txTestStepCfg[0].txStartTime = 7.8f;
    TestStep txStep;
    txStep.testType = TEST_TYPE_PUSCH_TX;
    txStep.testcase = &tx;
    txStep.fr1Param.route = 20;
    LteNrLatestStep latest;

    struct Want {
        uint32_t subAction;
        const TestStep* step;
        uint32_t route;  // the latest step's
        uint32_t timeMs, request, confirm, tx, rssi, sens, syncTx, syncRx;
    };
    const Want wants[] = {
        {DUMMY, &rxStep, 20, 9, 100, 12, 1, 0, 0, 1, 0},  // the settings' start time
        {RSSI, &rxStep, 20, 9 + 4, 136, 28, 1, 1, 0, 1, 1},
        {RESET, &rxStep, 20, 13 + 0, 144, 36, 1, 1, 0, 1, 1},
        {REPORT, &rxStep, 20, 13 + 2, 152, 296, 1, 1, 0, 1, 1},
        {RX_UPDATE, &rxStep, 20, 15 + 1, 168, 304, 1, 2, 0, 1, 2},  // same route
        {RX_UPDATE, &rxStep, 21, 16 + 2, 184, 312, 1, 3, 0, 1, 3},  // 1.7 + 0.6
        {SEN, &rxStep, 20, 18 + 6, 212, 340, 1, 3, 1, 1, 4},        // one tone
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, &rxStep, 20, 24 + 3, 224, 348, 1, 3, 1, 1, 4},
        {NO_SYNC, &txStep, 20, 27 + 7, 316, 360, 2, 3, 1, 2, 4},  // the power step's start
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.subAction);
        latest.route = w.route;
        ASSERT_TRUE(generator.UpdateCurrentLimitInfo(latest, info, settings, *w.step, w.subAction));
        const LteNrCurrentCounts& c = generator.Current();
        EXPECT_EQ(c.commandTimeMs, w.timeMs);
        EXPECT_EQ(c.syncTimeMs, w.timeMs);
        EXPECT_EQ(c.requestBytes, w.request);
        EXPECT_EQ(c.confirmBytes, w.confirm);
        EXPECT_EQ(c.commandTxSteps, w.tx);
        EXPECT_EQ(c.commandRxSteps[0], w.rssi);
        EXPECT_EQ(c.commandRxSteps[1], w.sens);
        EXPECT_EQ(c.syncTxSteps, w.syncTx);
        EXPECT_EQ(c.syncRxSteps, w.syncRx);
    }

    // A four-tone search is 56 request bytes; its confirm 104 with the per-tone reports and
    // 68 without; the one-tone search stays 28 / 28 whatever the report flag.
    const struct {
        bool fourTone, toneReports;
        uint32_t request, confirm;
    } searches[] = {{true, true, 56, 104}, {true, false, 56, 68}, {false, true, 28, 28}};
    for (const auto& s : searches) {
        SCOPED_TRACE(std::to_string(s.fourTone) + "/" + std::to_string(s.toneReports));
        const LteSubActionCost* cost = LteSubActionCostOf(SEN, s.fourTone, s.toneReports);
        ASSERT_NE(cost, nullptr);
        EXPECT_EQ(cost->requestBytes, s.request);
        EXPECT_EQ(cost->confirmBytes, s.confirm);
    }
}

// The sensitivity search's unit: the one-tone record (146, 20 bytes) or, while the four-tone
// feature is in force, the four-tone one (150, 48 bytes). A four-tone search on the band of the
// command's previous one takes the time without frequency-error correction, until the
// sequencer restarts; the one-tone search always takes its own time.
TEST(LteSfftRulesTest, FourToneSearchesTakeTheirRecordAndTheirTimeRule) {
    const LteSfftSubActionRow* one = LteSfftSubActionRowOf(DUT_LIST_MODE_ACTION_TYPE_SEN_RX);
    const LteSfftSubActionRow* four = LteSfftSubActionRowOf(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, true);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(one->commandType, 146);
    EXPECT_EQ(one->recordBytes, 20);
    EXPECT_EQ(four->commandType, 150);
    EXPECT_EQ(four->recordBytes, 48);
    EXPECT_STREQ(four->typeName, "LTE_SFFT_List_RX_SNR_4_Tone_ID");
    // Other sub-actions keep their rows.
    EXPECT_EQ(LteSfftSubActionRowOf(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, true),
              LteSfftSubActionRowOf(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX));

    RxTestcase band3, band1;
    band3.bandNo = 3;
    band1.bandNo = 1;
    ListModeCommand command;
    const auto add = [&](uint32_t action, const RxTestcase* testcase) {
        ListModeStepInfo step;
        step.actionType = action;
        step.testcase = testcase;
        command.listModeStepInfoVec.push_back(step);
    };
    constexpr uint32_t kSens = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    add(kSens, &band3);
    add(kSens, &band3);
    add(kSens, &band1);
    add(kSens, &band1);
    add(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, nullptr);
    add(kSens, &band1);
    CommonTestInfo info;
    info.timingInfo.rxSensTime = 40;
    info.timingInfo.rxSensWithoutFoeTime = 15;
    info.timingInfo.triggerByRxRestartSequencerTime = 7;
    // Four tones: 40 + 15, 40 + 15, the restart's 7, 40 again; plus the 5,000 ms margin.
    EXPECT_EQ(LteSfftCommandTimeoutMs(info, command, true), 5157u);
    EXPECT_EQ(LteSfftCommandTimeoutMs(info, command, false), 5207u);
    // Six units of 8 bytes, five searches and the restart's 4-byte bitmap.
    EXPECT_EQ(LteSfftRequestBytes(command, true), 6u * 8 + 5 * 48 + 4);
    EXPECT_EQ(LteSfftRequestBytes(command, false), 6u * 8 + 5 * 20 + 4);
}

// The phone's time-out is the units' times plus 5 s in a 32-bit count of ms. Receive updates on
// one route at the longest update time a setting allows (100,000,000 ms) reach past that count
// within one command; the time-out then holds at the count's end.
TEST(LteSfftRulesTest, ATimeOutPastItsThirtyTwoBitCountHoldsAtItsEnd) {
    CommonTestInfo info;
    info.timingInfo.rxRssiUpdateTime = 100000000.0f;
    info.timingInfo.routeSwitchTime = 7;  // not taken: the route does not change
    const struct {
        size_t updates;
        uint32_t timeoutMs;
    } cases[] = {
        {1, 100005000u},
        {42, 4200005000u},
        {43, 4294967295u},  // 4,300,005,000 ms
        {600, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updates);
        ListModeCommand command;
        ListModeStepInfo update;
        update.actionType = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
        command.listModeStepInfoVec.assign(c.updates, update);
        EXPECT_EQ(LteSfftCommandTimeoutMs(info, command, false), c.timeoutMs);
    }
}

// Each request unit carries its sub-action's whole milliseconds: a Tx update takes its power
// step's update time, plus the route-switch time when its route is not the previous Tx
// sub-action's; a receive update the same against the previous receive sub-action's route.
TEST(LteSfftRulesTest, AnUpdateOnAnotherRouteAddsTheRouteSwitchTimeToItsUnit) {
    TestFrameworkLogger logger(1, nullptr);
    CommonTestInfo info;
    info.timingInfo.routeSwitchTime = 4.6f;
    info.timingInfo.rxRssiStartTime = 3.2f;
    info.timingInfo.rxRssiUpdateTime = 1.7f;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcase tx;
    tx.bandNo = 1;
    tx.txTestStepCfg.resize(1);
    tx.txTestStepCfg[0].txUpdateTime = 2.7f;
    tx.txTestStepCfg[0].targetPower = 20.0f;
    RxTestcase rx;
    rx.bandNo = 1;
    rx.duplexMode = 1;
    ListModeCommand command;
    const auto add = [&](uint32_t action, uint32_t route, const TestcaseHead* testcase) {
        ListModeStepInfo step;
        step.actionType = action;
        step.testcase = testcase;
        step.bandwidth = 3;
        step.fr1Param.route = route;
        step.fr1Param.antennaMask = 3;
        command.listModeStepInfoVec.push_back(step);
    };
    constexpr uint32_t kTxUpdate = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
    constexpr uint32_t kRxUpdate = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
    add(kTxUpdate, 10, &tx);
    add(kTxUpdate, 10, &tx);
    add(kTxUpdate, 11, &tx);
    add(kTxUpdate, 11, &tx);
    add(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 20, &rx);
    add(kRxUpdate, 20, &rx);
    add(kRxUpdate, 21, &rx);
    std::vector<uint8_t> request;
    ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
    ASSERT_EQ(request.size(), 7u * 8 + 4 * 12 + 28 + 2 * 8);
    // Units 1 to 6: 2.7; 2.7 + 4.6; 2.7; 3.2; 1.7; 1.7 + 4.6, each cut to whole ms.
    const uint16_t times[] = {2, 7, 2, 3, 1, 6};
    for (size_t i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        SfftListUnit unit{};
        std::memcpy(&unit, request.data() + 8 * i, sizeof unit);
        EXPECT_EQ(unit.value, times[i - 1]);
    }
    // The Tx updates' 12-byte records after the seven units: the change bitmap at 0 is 14 (MCS,
    // RB, power) and 15 with the route when the route is not the previous Tx sub-action's; the
    // route at 2.
    const struct {
        uint16_t bitmap, route;
    } updates[] = {{14, 10}, {15, 11}, {14, 11}};
    for (size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        const uint8_t* record = request.data() + 7 * 8 + 12 * k;
        EXPECT_EQ(record[0] | record[1] << 8, updates[k - 1].bitmap);
        EXPECT_EQ(record[2] | record[3] << 8, updates[k - 1].route);
    }
}

// A receive update's record: its change bitmap 1 (paths), or 3 (paths and route) when its route
// is not the previous receive sub-action's; its two path switches from the antenna mask; its
// route at byte 4. The units take 8 bytes each, then the RSSI start's 28-byte record.
TEST(LteSfftRulesTest, AReceiveUpdateMarksARouteChangeAgainstThePreviousReceiveSubAction) {
    TestFrameworkLogger logger(1, nullptr);
    CommonTestInfo info;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    RxTestcase rx;
    rx.bandNo = 1;
    rx.duplexMode = 1;
    ListModeCommand command;
    const auto add = [&](uint32_t action, uint32_t route, uint8_t mask) {
        ListModeStepInfo step;
        step.actionType = action;
        step.testcase = &rx;
        step.bandwidth = 3;
        step.fr1Param.route = route;
        step.fr1Param.antennaMask = mask;
        command.listModeStepInfoVec.push_back(step);
    };
    constexpr uint32_t kRxUpdate = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
    add(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 20, 3);
    add(kRxUpdate, 20, 3);
    add(kRxUpdate, 21, 1);
    add(kRxUpdate, 21, 2);
    add(kRxUpdate, 20, 3);
    std::vector<uint8_t> request;
    ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
    ASSERT_EQ(request.size(), 5u * 8 + 28 + 4 * 8);
    const std::vector<uint8_t> records[] = {
        {1, 1, 1, 0, 20, 0, 0, 0},
        {3, 1, 0, 0, 21, 0, 0, 0},
        {1, 0, 1, 0, 21, 0, 0, 0},
        {3, 1, 1, 0, 20, 0, 0, 0},
    };
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const size_t at = 5 * 8 + 28 + 8 * k;
        EXPECT_EQ(std::vector<uint8_t>(request.begin() + at, request.begin() + at + 8), records[k]);
    }
}

// An RSSI start on an FDD case whose Rx route has a pseudo-Tx partner, with pseudo-TRx on,
// carries the pseudo Tx: mode 3 at byte 2, the case's uplink power in 1/256 dB at 18, its RB
// start, its RB length clamped to the bandwidth's 50 RBs and its MCS at 20 to 22, the partner's
// route at 24. A route without a partner, or a TDD case, keeps mode 2 and zeros there.
TEST(LteSfftRulesTest, AnRssiStartCarriesThePseudoTxOfItsRoutesPartner) {
    TestFrameworkLogger logger(1, nullptr);
    CommonTestInfo info;
    info.enableRxPseudoTRx = 1;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    settings.pseudoTRxRoutes = {{20, 10}, {23, 14}};
    RxTestcase fdd, tdd;
    fdd.bandNo = 1;
    fdd.duplexMode = 1;
    fdd.desenseRssiPower = 21.5f;
    fdd.desenseRbOffset = 3;
    fdd.desenseRbLength = 100;
    fdd.desenseMcsMode = 2;
    tdd = fdd;
    tdd.bandNo = 41;
    tdd.duplexMode = 0;
    struct Case {
        const char* name;
        const RxTestcase* testcase;
        uint16_t route;
        std::vector<uint8_t> bytes18To25;
        uint8_t mode;
    };
    const Case cases[] = {
        {"partner", &fdd, 20, {0x80, 0x15, 3, 50, 2, 0, 10, 0}, 3},  // 5504 = 21.5 x 256
        {"no partner", &fdd, 21, {0, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"TDD", &tdd, 23, {0, 0, 0, 0, 0, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListModeCommand command;
        ListModeStepInfo step;
        step.actionType = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
        step.testcase = c.testcase;
        step.bandwidth = 3;
        step.fr1Param.route = c.route;
        step.fr1Param.antennaMask = 3;
        command.listModeStepInfoVec.push_back(step);
        std::vector<uint8_t> request;
        ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
        ASSERT_EQ(request.size(), 8u + 28);
        const uint8_t* r = request.data() + 8;
        EXPECT_EQ(r[2], c.mode);
        EXPECT_EQ(r[12] | r[13] << 8, c.route);
        EXPECT_EQ(std::vector<uint8_t>(r + 18, r + 26), c.bytes18To25);
    }
}

// BIFT's Tx start without sync: its unit (type 101, the power step's start time in whole ms,
// its record right after the unit and 84 bytes long) and its record byte by byte.
TEST(LteSfftRulesTest, ATxStartWithoutSyncCarriesItsPowerStepAndItsStartTime) {
    TestFrameworkLogger logger(1, nullptr);
    CommonTestInfo info;
    info.enableAmpr = 1;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcase tx;
    tx.bandNo = 3;
    tx.txTestStepCfg.resize(1);
    TxTestStepCfg& power = tx.txTestStepCfg[0];
    power.txStartTime = 6.9f;
    power.txUpdateTime = 2.0f;
    power.targetPower = 20.0f;
    power.rbOffset = 2;
    power.rbLength = 50;  // past the 25 RBs of 5 MHz
    power.mcsMode = 1;
    ListModeCommand command;
    ListModeStepInfo step;
    step.actionType = DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX;
    step.testcase = &tx;
    step.bandwidth = 2;
    step.fr1Param.route = 11;
    step.fr1Param.ulFrequency = 17475;
    command.listModeStepInfoVec.push_back(step);
    std::vector<uint8_t> request;
    ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
    ASSERT_EQ(request.size(), 8u + 84);
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.begin() + 8),
              (std::vector<uint8_t>{101, 0, 6, 0, 8, 0, 92, 0}));
    std::vector<uint8_t> record(84, 0);
    const std::pair<size_t, uint8_t> fields[] = {
        {0, 1},                                     // one uplink carrier
        {2, 0x00},  {3, 0x10},                      // AFC DAC 4096
        {4, 1},                                     // forced
        {6, 3},     {7, 1},                         // band 3, FDD (no TDD configuration)
        {10, 0x43}, {11, 0x44},                     // 17475
        {12, 3},                                    // cell 3
        {14, 2},    {15, 2},    {16, 25}, {17, 1},  // 5 MHz, RB 2 + 25, MCS 1
        {18, 0x00}, {19, 0x14},                     // 20 dBm x 256
        {22, 1},                                    // AMPR
        {24, 11},                                   // route
    };
    for (const auto& [at, value] : fields) {
        record[at] = value;
    }
    EXPECT_EQ(std::vector<uint8_t>(request.begin() + 8, request.end()), record);

    // On TDD band 41: duplex 0, TDD configuration 3, special subframe configuration 7.
    tx.bandNo = 41;
    ASSERT_TRUE(BuildLteSfftRequest(logger, info, settings, command, &request));
    ASSERT_EQ(request.size(), 8u + 84);
    for (const auto& [at, value] : {std::pair<size_t, uint8_t>{6, 41}, {7, 0}, {8, 3}, {9, 7}}) {
        record[at] = value;
    }
    EXPECT_EQ(std::vector<uint8_t>(request.begin() + 8, request.end()), record);
}

// Each LTE bandwidth code's width in MHz; any other code is 5 MHz.
TEST(LteSfftRules, EachBandwidthCodeHasItsWidth) {
    const std::pair<uint8_t, double> cases[] = {{0, 1.4}, {1, 3},  {2, 5}, {3, 10},
                                                {4, 15},  {5, 20}, {6, 5}, {255, 5}};
    for (const auto& [code, mhz] : cases) {
        EXPECT_DOUBLE_EQ(LteBandwidthMhzExact(code), mhz) << +code;
    }
}

// The resource blocks of each LTE bandwidth code (1.4, 3, 5, 10, 15, 20 MHz); any other code is
// 5 MHz.
TEST(LteSfftRules, EachBandwidthCodeHasItsResourceBlocks) {
    const std::pair<uint8_t, uint16_t> cases[] = {{0, 6},  {1, 15},  {2, 25}, {3, 50},
                                                  {4, 75}, {5, 100}, {6, 25}, {255, 25}};
    for (const auto& [code, rbs] : cases) {
        EXPECT_EQ(LteMaxRbOf(code), rbs) << +code;
    }
}

// The instrument's list presetting, 7 bytes: mode 1, setting type 0, bandwidth code 2, whether
// FDD and TDD bands are among the cases, FDD physical cell 3, TDD cell 0.
TEST(LteSfftRules, ThePresettingRecordNamesTheDuplexModesOfTheCases) {
    static_assert(sizeof(LteNsftListPreSetting) == 7, "the instrument's 7-byte record");
    const struct { uint8_t fdd, tdd; } cases[] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        TestSettings settings;
        settings.hasFddTestcase = c.fdd;
        settings.hasTddTestcase = c.tdd;
        const LteNsftListPreSetting record = LteListPreSettingOf(settings);
        uint8_t bytes[7];
        std::memcpy(bytes, &record, sizeof bytes);
        const std::vector<uint8_t> want = {1, 0, 2, c.fdd, c.tdd, 3, 0};
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), want);
    }
}

// After a command, only a measuring sub-action the phone answers "not calibrated" (2) marks its
// case's band: each band once, first seen first, fails with 4006. The collecting lines are
// information (level 2), the verdict lines errors (level 5).
std::vector<std::string> g_calibrationLines;
void KeepCalibrationLine(char* text) {
    g_calibrationLines.emplace_back(text);
}

TEST(LteSfftRules, OnlyMeasuringSubActionsMarkTheirBandNotCalibrated) {
    const uint32_t measuring[] = {
        DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,    DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
        DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TX_FETCH,
        DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,    DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT,
        DUT_LIST_MODE_ACTION_TYPE_SEN_RX,     DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX};
    const uint32_t other[] = {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                              DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
                              DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
                              DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE,
                              DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,
                              DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY};
    std::vector<TxTestcase> cases(40);
    for (size_t b = 0; b < cases.size(); ++b) {
        cases[b].bandNo = static_cast<uint16_t>(b);
    }
    std::vector<ListModeStepInfo> steps;
    std::vector<uint16_t> results;
    auto add = [&](uint32_t type, uint16_t band, uint16_t result) {
        ListModeStepInfo step;
        step.actionType = type;
        step.testcase = &cases[band];
        steps.push_back(step);
        results.push_back(result);
    };
    // Band b + 1 for the measuring kind b, band 20 + k for the other kind k; band 1 again, and a
    // measuring sub-action on band 30 that measured.
    for (size_t k = 0; k < std::size(measuring); ++k) {
        add(measuring[k], static_cast<uint16_t>(k + 1), 2);
        if (k < std::size(other)) {
            add(other[k], static_cast<uint16_t>(20 + k), 2);
        }
    }
    add(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 1, 2);
    add(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 30, 0);

    TestFrameworkLogger logger(0, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&KeepCalibrationLine);
    for (const int level : {2, 3, 6}) {
        SCOPED_TRACE(level);
        logger.SetMinimumLevel(level);
        g_calibrationLines.clear();
        CQuorErrorStatus status;
        EXPECT_EQ(IsAllBandsCalibrated(logger, results, steps, status), 1);
        EXPECT_EQ(status.GetCode(), 4006);
        EXPECT_STREQ(status.GetDetail(), "Band 1,2,3,4,5,6,7,8 is not calibrated before testing");
        std::vector<std::string> want;
        if (level <= 2) {
            want.push_back("Collecting bands are not calibrated.");
            for (size_t k = 0; k < std::size(measuring); ++k) {
                want.push_back("PDU_UNIT[" + std::to_string(k < std::size(other) ? 2 * k : k + 6) +
                               "].cnf_result=2, band=" + std::to_string(k + 1));
            }
            want.push_back("PDU_UNIT[14].cnf_result=2, band=1");
        }
        if (level <= 5) {
            want.push_back(
                "[SaveDutResult] Confirm result failed -- Bands 1,2,3,4,5,6,7,8 are not "
                "calibrated");
            want.push_back(
                std::string(
                    "QUORCalibrationLibrary::LteNrFr1CommandGenerator::IsAllBandsCalibrated() ") +
                status.GetStatusText());
        }
        EXPECT_EQ(g_calibrationLines, want);
    }
    // Nothing marked: no verdict, the status as it was.
    CQuorErrorStatus status;
    const std::vector<uint16_t> measured(results.size(), 0);
    EXPECT_EQ(IsAllBandsCalibrated(logger, measured, steps, status), 0);
    EXPECT_EQ(status.GetCode(), CQuorErrorStatus().GetCode());
}

// A measuring sub-action whose step names no test case has no report to save into: the saver
// fails the confirm with 3000 "NULL pointer:stepReport" instead of passing it unsaved. The
// confirm is written byte by byte: 8-byte units (index, result, record offset, record end), then
// the records.
void Put16(std::vector<uint8_t>& buffer, size_t at, uint16_t value) {
    buffer[at] = static_cast<uint8_t>(value & 0xFF);
    buffer[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutUnit(std::vector<uint8_t>& buffer, uint16_t index, uint16_t result, uint16_t record,
             uint16_t end) {
    Put16(buffer, 8u * index, index);
    Put16(buffer, 8u * index + 2, result);
    Put16(buffer, 8u * index + 4, record);
    Put16(buffer, 8u * index + 6, end);
}

TEST(LteSfftRules, ASaverWithoutATestCaseFailsTheConfirm) {
    struct Case {
        const char* name;
        std::vector<uint32_t> subActions;
        void (*write)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"Tx fetch",
         {FETCH},
         [](std::vector<uint8_t>& c) {
             PutUnit(c, 0, 1, 8, 28);
             Put16(c, 12, 736);  // 23 dBm
         }},
        {"one-tone sensitivity",
         {SEN},
         [](std::vector<uint8_t>& c) {
             PutUnit(c, 0, 1, 8, 28);
             c[8 + 1] = 1;                                    // AntMask: Rx main; Status 0
             Put16(c, 8 + 16, static_cast<uint16_t>(-3200));  // -100 dBm
         }},
        {"RSSI report",
         {RSSI, RESET, DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT},
         [](std::vector<uint8_t>& c) {
             PutUnit(c, 0, 1, 24, 32);
             c[24] = 1;  // parameter result 1, L1 status 0
             PutUnit(c, 1, 0, 0, 0);
             PutUnit(c, 2, 1, 32, 284);
             c[32] = 1;                                       // one measurement
             Put16(c, 34, static_cast<uint16_t>(-60 * 128));  // -60 dBm on path 0
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListModeCommand command;
        for (const uint32_t type : c.subActions) {
            ListModeStepInfo step;
            step.actionType = type;
            command.listModeStepInfoVec.push_back(step);
        }
        std::vector<uint8_t> confirm(61440, 0);
        c.write(confirm);
        TestFrameworkLogger logger(6, nullptr);
        LteNrStepReports reports;
        LteSfftRunInfo run;
        LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
        CommonTestInfo info;
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        // A recordless unit (the counter reset, offset 0) is not a record out of range.
        int saved = 0;
        EXPECT_NO_THROW(saved = generator.SaveDutResult(info, settings, command, confirm));
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
        EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "NULL pointer:stepReport");
    }
    // The same Tx fetch on a step of a test case whose power step checks the power only is saved.
    TxTestcase tx;
    tx.txTestStepCfg.resize(1);
    tx.txTestStepCfg[0].txPowerCheck = true;
    ListModeCommand command;
    ListModeStepInfo step;
    step.actionType = FETCH;
    step.testcase = &tx;
    command.listModeStepInfoVec.push_back(step);
    std::vector<uint8_t> confirm(61440, 0);
    cases[0].write(confirm);
    confirm[8] = 1;  // BiftCnfValidBitmap: Tx power
    TestFrameworkLogger logger(6, nullptr);
    LteNrStepReports reports;
    LteSfftRunInfo run;
    LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
    CommonTestInfo info;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    EXPECT_EQ(generator.SaveDutResult(info, settings, command, confirm), 0);
    const TxStepReport* saved = reports.FindTx(step);
    ASSERT_NE(saved, nullptr);
    EXPECT_DOUBLE_EQ(saved->txPowerBift, 23.0);
}

// An RSSI report averages each path over its first samples: all ten of the record's when it
// counts more, its count when fewer; a count of 0 fails the confirm (4006) and saves nothing.
// Path 0's samples lie at 2 + 2k of the 252-byte report, path 1's at 22 + 2k.
TEST(LteSfftRules, AnRssiReportAveragesAtMostItsTenSamplesPerPath) {
    struct Case {
        uint8_t count;
        int16_t path0[10], path1[10];
        int saved;
        double main, diversity;
    };
    const Case cases[] = {
        {12,
         {-60, -60, -60, -60, -60, -60, -60, -60, -60, -60},
         {-70, -70, -70, -70, -70, -70, -70, -70, -70, -70},
         0,
         -60.0,
         -70.0},
        {3,
         {-50, -60, -70, -100, -100, -100, -100, -100, -100, -100},
         {-55, -65, -75, -100, -100, -100, -100, -100, -100, -100},
         0,
         -60.0,
         -65.0},
        {0, {-60}, {-70}, 1, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.count));
        RxTestcase rx;
        rx.bandNo = 1;
        ListModeCommand command;
        for (const uint32_t type :
             std::vector<uint32_t>{RSSI, RESET, DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT}) {
            ListModeStepInfo step;
            step.actionType = type;
            step.testcase = &rx;
            step.fr1Param.route = 21;
            step.fr1Param.antennaMask = 3;
            step.fr1Param.rxmCarkit = 1;
            step.fr1Param.rxdCarkit = 2;
            command.listModeStepInfoVec.push_back(step);
        }
        std::vector<uint8_t> confirm(61440, 0);
        PutUnit(confirm, 0, 1, 24, 32);
        confirm[24] = 1;  // parameter result 1, L1 status 0
        PutUnit(confirm, 1, 0, 0, 0);
        PutUnit(confirm, 2, 1, 32, 284);
        confirm[32] = c.count;
        for (size_t k = 0; k < 10; ++k) {
            Put16(confirm, 34 + 2 * k, static_cast<uint16_t>(c.path0[k] * 128));
            Put16(confirm, 54 + 2 * k, static_cast<uint16_t>(c.path1[k] * 128));
        }
        TestFrameworkLogger logger(6, nullptr);
        LteNrStepReports reports;
        LteSfftRunInfo run;
        LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
        CommonTestInfo info;
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        EXPECT_EQ(generator.SaveDutResult(info, settings, command, confirm), c.saved);
        const RxStepReport* report = reports.FindRx(command.listModeStepInfoVec[0]);
        if (c.saved != 0) {
            EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 4006);
            EXPECT_TRUE(report == nullptr || (report->prxRssi == 0 && report->drxRssi == 0));
            continue;
        }
        ASSERT_NE(report, nullptr);
        EXPECT_DOUBLE_EQ(report->prxRssi, c.main);
        EXPECT_DOUBLE_EQ(report->drxRssi, c.diversity);
    }
}

std::vector<std::string> g_logged;
void KeepLogged(char* text) {
    g_logged.emplace_back(text);
}
void NoPause(uint32_t) {}
bool Logged(const std::string& part) {
    for (const std::string& line : g_logged) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The phone's confirm buffer is 61,440 bytes: a command whose confirm fills it exactly (7,680
// sub-actions of an 8-byte unit and no record) is queried, not refused as a plan error.
TEST(LteSfftRules, AConfirmFillingTheWholeBufferIsQueried) {
    ListModeCommands commands(1);
    for (int k = 0; k < 61440 / 8; ++k) {
        ListModeStepInfo step;
        step.actionType = STOP;
        commands[0].listModeStepInfoVec.push_back(step);
    }
    g_logged.clear();
    TestFrameworkLogger logger(0, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&KeepLogged);
    LteNrStepReports reports;
    LteSfftRunInfo run;
    LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
    CommonTestInfo info;
    info.enableTriggerByRx = 1;
    TestSettings settings;
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcases tx;
    RxTestcases rx;
    TestAction action;
    action.actionTarget = ACTION_TARGET_DUT;
    action.actionType = DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD;
    action.listModeStepInfoIndex = 0;
    const PauseHandler previous = SetPauseHandler(&NoPause);
    generator.ExecuteDutAction(info, settings, tx, rx, commands, action);
    SetPauseHandler(previous);
    EXPECT_FALSE(Logged("Collect Buffer Size Failed"));
    EXPECT_STRNE(settings.nsftErrorStatus->GetDetail(), "Plan arrangement error");
    EXPECT_TRUE(
        Logged("Execute Dut Command -- FunctionCall:(QUOR_ERf_SfftListModeReportQuery_V9_r)"));
}

// Every phone and instrument operation refuses a command without sub-actions as a plan error
// (3000 "Plan arrangement error"), logs its own tag with the status text at the fatal level 5
// and answers 1, before anything is sent; the operation's announcement comes first, at the
// information level 2. A logger's minimum of 3 drops the announcement, 6 the refusal line too;
// the refusal stays.
TEST(LteSfftRules, EachOperationRefusesACommandWithoutSubActions) {
    const struct {
        const char* name;
        uint32_t target;
        uint32_t type;
        uint8_t triggerByRx;
        const char* line;
        const char* announcement;  // at the information level 2
    } cases[] = {
        {"Tx-form start", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 0,
         "[ExecuteDutActionStartListMode] ", "[DUT  - Start List Mode - Command Index: 0]"},
        {"Rx-trigger start", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 1,
         "[ExecuteDutActionStartListMode] ", "[DUT  - Start List Mode - Command Index: 0]"},
        {"report query", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD, 1,
         "[ExecuteDutActionGetListModeReport] ",
         "[DUT  -  Get List Mode DUT Report- - Command Index: 0]"},
        {"ports and loss", ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS, 0,
         "[ExecuteInstActionSetPortAndLoss] ", "[INST - Set Port & Loss - Command Index: 0]"},
        {"list configuration", ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_CONFIG, 0,
         "[ExecuteInstActionConfigListMode] ", "[INST - Config List Mode - Command Index: 0]"},
        {"Tx result fetch", ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, 0,
         "[ExecuteInstActionFetchResult] ", "[INST - Fetch Tx Result - Command Index: 0]"},
    };
    const PauseHandler previous = SetPauseHandler(&NoPause);
    for (const auto& c : cases) {
        for (const int32_t level : {2, 3, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", minimum level " + std::to_string(level));
            g_logged.clear();
            TestFrameworkLogger logger(0, nullptr);
            logger.SetOutputMode(TestFrameworkLogger::kCallback);
            logger.SetCallback(&KeepLogged);
            logger.SetMinimumLevel(level);
            LteNrStepReports reports;
            LteSfftRunInfo run;
            LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
            CommonTestInfo info;
            info.enableTriggerByRx = c.triggerByRx;
            TestSettings settings;
            settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
            TxTestcases tx;
            RxTestcases rx;
            ListModeCommands commands(1);
            TestAction action;
            action.actionTarget = c.target;
            action.actionType = c.type;
            action.listModeStepInfoIndex = 0;
            const int r =
                c.target == ACTION_TARGET_DUT
                    ? generator.ExecuteDutAction(info, settings, tx, rx, commands, action)
                    : generator.ExecuteInstAction(info, settings, tx, rx, commands, action);
            EXPECT_EQ(r, 1);
            EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
            EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "Plan arrangement error");
            const std::string line =
                std::string(c.line) + settings.nsftErrorStatus->GetStatusText();
            EXPECT_EQ(Logged(line), level <= 5) << line;
            EXPECT_EQ(Logged(c.announcement), level <= 2) << c.announcement;
        }
    }
    SetPauseHandler(previous);
}

// A one-tone sensitivity record whose Status is not 0 (measured) fails the confirm with 4006
// and saves nothing: Status 1 is the phone's fatal error, and any other non-zero Status is
// taken as a failure too rather than passing a phone that could not measure.
TEST(LteSfftRules, ASensitivityRecordThatIsNotMeasuredFailsTheConfirmUnsaved) {
    for (const int8_t status : {1, 2, -1}) {
        SCOPED_TRACE(static_cast<int>(status));
        RxTestcase rx;
        RxTestStepCfg cfg;
        cfg.snrCheck = true;
        rx.rxTestStepCfg = {cfg};
        ListModeCommand command;
        ListModeStepInfo step;
        step.actionType = SEN;
        step.testcase = &rx;
        step.fr1Param.antennaMask = 1;
        command.listModeStepInfoVec.push_back(step);
        std::vector<uint8_t> confirm(61440, 0);
        PutUnit(confirm, 0, 1, 8, 28);
        confirm[8] = static_cast<uint8_t>(status);
        confirm[8 + 1] = 1;                                    // AntMask: Rx main
        Put16(confirm, 8 + 16, static_cast<uint16_t>(-3200));  // -100 dBm
        TestFrameworkLogger logger(6, nullptr);
        LteNrStepReports reports;
        LteSfftRunInfo run;
        LteNsftSfftCommandGenerator generator(0, &logger, &reports, &run);
        CommonTestInfo info;
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        EXPECT_EQ(generator.SaveDutResult(info, settings, command, confirm), 1);
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 4006);
        EXPECT_EQ(reports.FindRx(step), nullptr) << "a report was made for an unmeasured step";
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
