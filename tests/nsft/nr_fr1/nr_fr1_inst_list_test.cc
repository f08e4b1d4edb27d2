/*
 * Builds commands from hand-made steps, turns them into instrument lists and checks the records,
 * the JSON text and the log lines that result. Test cases, steps and timings come from small
 * helpers; a step points at its test case, and Generate reads command and timings together to give
 * each instrument step its type, width and information. Rejected commands are checked by their
 * exact reason text. The log test collects lines in one global vector, which has to be cleared
 * before each call whose lines are counted. The last test leaves the lists aside and checks which
 * car kits a command's steps open on each side.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_inst_actions.h"
#include "nsft/nr_fr1/nr_fr1_inst_command.h"
#include "nsft/nr_fr1/nr_fr1_request_json.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// n1 FDD at 15 kHz, 20 MHz (106 RB); n41 TDD at 30 kHz, 100 MHz (273 RB): the 3GPP tables.
constexpr uint32_t kRb20Mhz15Khz = 106;
constexpr uint32_t kRb100Mhz30Khz = 273;

// One Tx and one Rx test case, each with two power steps, so the valid power step indexes are 0
// and 1. The steps built from them keep raw pointers to these members, so the object has to live
// until the list is generated. The fractional times make it visible where a value is cut to whole
// milliseconds: 4.7 becomes 4, 2.5 becomes 2 and 9.9 becomes 9.
struct Cases {
    TxTestcase tx;
    RxTestcase rx;
    Cases() {
        tx.bandNo = 1;
        tx.duplexMode = 1;
        tx.scs = NR_SCS_15KHZ;
        TxTestStepCfg a;
        a.txPowerCheck = a.evmCheck = a.caLeakageCheck = true;
        a.targetPower = 10.5f;
        a.rbOffset = 3;
        // This value is expected to come out as the whole carrier, 106 blocks at 20 MHz and 15
        // kHz, whereas the 50 of the second step is passed on unchanged.
        a.rbLength = 255;
        a.mcsMode = 2;
        a.txStartTime = 4.7f;
        a.txUpdateTime = 2.5f;
        a.txMeasOffset = 9.9f;
        TxTestStepCfg b = a;
        // Resolved through routeMaxPower rather than sent as it is, so a step using this power
        // step has to be on a route and bandwidth for which that callback has an answer.
        b.targetPower = 999.0f;
        b.rbLength = 50;
        b.aclrCheck = true;
        tx.txTestStepCfg = {a, b};
        rx.bandNo = 1;
        rx.duplexMode = 1;
        rx.scs = NR_SCS_15KHZ;
        RxTestStepCfg r0;
        r0.dlPower = -60.0f;
        RxTestStepCfg r1;
        r1.dlPower = -95.5f;
        rx.rxTestStepCfg = {r0, r1};
    }
};

// A step with everything the generator may read already filled in; tests vary the action, case,
// power step, route and antenna mask. The test case is kept by pointer and not copied, so it must
// outlive the step. Two steps with the same route argument count as no route switch, which changes
// the expected widths.
ListModeStepInfo Step(uint32_t action, const TestcaseHead* testcase, uint8_t powerStep = 0,
                      uint32_t route = 3, uint8_t antennaMask = 3) {
    ListModeStepInfo s;
    s.rat = kStepRatNrFr1;
    s.actionType = action;
    s.testcase = testcase;
    s.bandwidth = 20;
    s.powerStepIndex = powerStep;
    s.fr1Param.ulFrequency = 1950000;
    // The expected downlink frequency depends on the kind of step: the Tx sync start, the Rx
    // window and the ordinary sensitivity step come out 600 kHz higher, at 2140600, while RSSI and
    // four-tone steps keep 2140000.
    s.fr1Param.dlFrequency = 2140000;
    s.fr1Param.route = route;
    s.fr1Param.antennaMask = antennaMask;
    s.fr1Param.txCarkit = 4;
    s.fr1Param.rxmCarkit = 254;
    s.fr1Param.rxdCarkit = 7;
    return s;
}

// Timings for the generator, chosen so that no two give the same whole number of milliseconds: 6,
// 1, 11, 3, 2, 8, 5, 7, 13, 40, 21, 30 and 17. An expected width can therefore be traced to the
// timing it came from. Keep them distinct when changing one. The Rx handle list stays empty here,
// in which case an Rx step names handleId alone.
NrFr1InstListInputs Inputs() {
    NrFr1InstListInputs in;
    in.handleId = 9;
    in.sfftTxDownlinkSyncPower = -70.0f;
    in.downlinkSyncPower = -65.0f;
    in.timing.freqSwitchTime = 6.9f;
    in.timing.routeSwitchTime = 1.9f;
    in.timing.waveformSwitchTime = 11.2f;
    in.timing.otfcTxStepTimeOffset = 3;
    in.timing.stopTime = 2.2f;
    in.timing.txStartTime = 8.8f;
    in.timing.txFetchTime = 5.6f;
    in.timing.rxRssiStartTime = 7.7f;
    in.timing.rxRssiWithPseudoTRxTime = 13.3f;
    in.timing.rxSensTime = 40.9f;
    in.timing.rxSensWithoutFoeTime = 21.5f;
    in.timing.triggerByRxOpenRxWindowTime = 30.4f;
    in.timing.triggerByRxRestartSequencerTime = 17.6f;
    // Route 8 is the one route on another band, n41; every other number lies on n1, the band of
    // both test cases.
    in.routeBand = [](uint32_t route) -> uint16_t { return route == 8 ? 41 : 1; };
    in.routeMaxPower = [](uint8_t bandwidth, uint32_t route, float* dbm) {
        // A maximum exists just for route 5 at 20 MHz. Elsewhere the callback returns false and
        // leaves the output untouched, so a step with the 999 power has to use that pair.
        if (bandwidth != 20 || route != 5) {
            return false;
        }
        *dbm = 23.5f;
        return true;
    };
    return in;
}

// The list of a command of these steps; fails the test when it cannot be generated.
void Generate(NrFr1InstList* list, const NrFr1InstListInputs& in,
              std::vector<ListModeStepInfo> steps) {
    // The command is gone when this helper returns, yet the tests read the list afterwards, so the
    // list may not refer back to the command's steps.
    ListModeCommand command;
    command.listModeStepInfoVec = std::move(steps);
    std::string failure;
    // A fatal assertion leaves just the function it stands in. Callers wrap this helper in
    // ASSERT_NO_FATAL_FAILURE so that the test itself also stops instead of reading a list that
    // was never made.
    ASSERT_TRUE(list->Generate(in, command, &failure)) << failure;
}

struct Expect {
    uint32_t type;
    uint16_t width;
};

// Compares type and width step by step. The count is asserted first because it bounds the loop:
// with a shorter list, Step(k) would otherwise be asked for entries that do not exist.
void ExpectSteps(const NrFr1InstList& list, const std::vector<Expect>& expected) {
    ASSERT_EQ(list.Record().stepCount, expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(list.Step(k).stepType, expected[k].type) << "step " << k;
        EXPECT_EQ(list.Step(k).stepWidthMs, expected[k].width) << "step " << k;
    }
}

// Follows a synchronised start, an update on a new route at the route's maximum, an update on the
// same route and the stop. Here each time is cut to whole milliseconds before it is added: the
// first update takes 2 + 1 = 3, while 2.5 + 1.9 = 4.4 cut afterwards would give 4.
TEST(NrFr1InstList, TxTriggeredStepsWidthsOffsetsAndPowers) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.otfc = true;
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in,
                 {
                     Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 0, 3),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c.tx, 1, 5),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c.tx, 0, 5),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 5),
                 }));
    EXPECT_EQ(list.Record().isEnableOtfc, 1);
    EXPECT_EQ(list.Record().triggerMode, 0);
    // Start 4.7 -> 4; update 2.5 -> 2, plus the route switch 1.9 -> 1 on the new route only.
    ExpectSteps(
        list,
        {{kInstListTxStart, 4}, {kInstListSfftTx, 3}, {kInstListSfftTx, 2}, {kInstListTxStop, 2}});
    // The two updates count as measurements; the start and the stop do not, although the start
    // carries Tx step information too.
    EXPECT_EQ(list.TxMeasureCount(), 2u);

    const NrSfftListTxStepInfo* start = list.TxInfo(0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->offsetWidthMs, 12);  // 9.9 -> 9, plus the OTFC offset 3
    EXPECT_FLOAT_EQ(start->dlSyncPowerDbm, -70.0f);
    EXPECT_FLOAT_EQ(start->txPowerDbm, 10.5f);
    EXPECT_EQ(start->ulFrequencyKhz, 1950000u);
    EXPECT_EQ(start->dlFrequencyKhz, 2140600u);
    EXPECT_EQ(start->rbLength, kRb20Mhz15Khz);
    EXPECT_EQ(start->rbOffset, 3);
    EXPECT_EQ(start->mcsMode, 2);
    // The array holds the checks in a fixed order: 0 is Tx power and 2 is ACLR, which the first
    // power step leaves off and the second turns on. Carrier leakage has a field of its own
    // outside the array.
    EXPECT_EQ(start->checks[0], 1);
    EXPECT_EQ(start->checks[2], 0);
    EXPECT_EQ(start->carrierLeakageCheck, 1);
    EXPECT_EQ(start->txCarkit, 4);
    EXPECT_EQ(start->rxmCarkit, -1);  // car kit 254: none
    EXPECT_EQ(start->rxdCarkit, 7);
    EXPECT_EQ(start->tddSlotConfig, 1);

    const NrSfftListTxStepInfo* update = list.TxInfo(1);
    ASSERT_NE(update, nullptr);
    // Only the synchronised start gets the configured sync level of -70; an update, like the
    // no-sync start in the BIFT test, carries -100.
    EXPECT_FLOAT_EQ(update->dlSyncPowerDbm, -100.0f);
    // The route switch time lengthens the offset as well as the width, so the measurement still
    // begins the same time after the switch is over. The next update stays on route 5 and loses
    // that 1 ms again.
    EXPECT_EQ(update->offsetWidthMs, 1 + 9 + 3);
    EXPECT_FLOAT_EQ(update->txPowerDbm, 23.5f);  // "max": the route's maximum at 20 MHz
    EXPECT_EQ(update->rbLength, 50);
    EXPECT_EQ(update->checks[2], 1);
    EXPECT_EQ(list.TxInfo(2)->offsetWidthMs, 9 + 3);
    // A stop has no information record, so code that walks the steps must expect a null pointer
    // here.
    EXPECT_EQ(list.Step(3).stepInfo, nullptr);
}

// BIFT adds the times first and cuts the sum afterwards, unlike the ordinary Tx list. The start
// shows it: 4.7 + 5.6 = 10.3 gives 10, where cutting each part first would give 4 + 5 = 9.
TEST(NrFr1InstList, BiftSumsTheUpdateAndOffsetAndNeverSwitchesRxPorts) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.bift = true;
    in.switchPortInOneSeq = true;
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in,
                 {
                     Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, &c.tx, 0, 3),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c.tx, 0, 3),
                     Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, &c.tx, 0, 3),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 3),
                 }));
    EXPECT_EQ(list.Record().isBift, 1);
    // The one request to switch ports within the sequence sets three flags in an ordinary list,
    // but under BIFT it reaches the Tx flag alone.
    EXPECT_EQ(list.Record().isSwitchTxPort, 1);
    EXPECT_EQ(list.Record().isSwitchRxmPort, 0);
    EXPECT_EQ(list.Record().isSwitchRxdPort, 0);
    // No-sync start 4.7 + 5.6 = 10.3 -> 10; update with fetch 2.5 + 5.6 = 8.1 -> 8; a stop
    // after a no-sync start stops the transmitter.
    ExpectSteps(list, {{kInstListTxStart, 10},
                       {kInstListSfftTx, 8},
                       {kInstListTxStart, 10},
                       {kInstListTxStop, 2}});
    // The start's offset matches the case's start time, 4.7 cut to 4, and not its measurement
    // offset of 9.9.
    EXPECT_EQ(list.TxInfo(0)->offsetWidthMs, 4);
    EXPECT_FLOAT_EQ(list.TxInfo(0)->dlSyncPowerDbm, -100.0f);
    EXPECT_EQ(list.TxInfo(1)->offsetWidthMs, 12);  // 2.5 + 9.9 = 12.4 -> 12
    EXPECT_EQ(list.TxInfo(1)->dlFrequencyKhz, 2140000u);
    // Both downlink car kits are dropped for BIFT. The step itself names diversity car kit 7,
    // which the ordinary Tx list passes on.
    EXPECT_EQ(list.TxInfo(1)->rxmCarkit, -1);
    EXPECT_EQ(list.TxInfo(1)->rxdCarkit, -1);
}

// A dummy start borrows little from its case: the subcarrier spacing is used, but power, MCS,
// resource blocks and checks are the generator's own values. Band and duplex mode follow the
// route, so route 8 turns an n1 FDD case into an n41 TDD step.
TEST(NrFr1InstList, DummySyncTakesTheRouteBandAndItsTddSlots) {
    Cases c;
    c.tx.scs = NR_SCS_30KHZ;
    NrFr1InstListInputs in = Inputs();
    in.burstMode = true;
    ListModeStepInfo dummy = Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, &c.tx, 0, 8);
    // Overrides the helper's 20 MHz; together with the 30 kHz spacing set on the case this selects
    // the 273 block row.
    dummy.bandwidth = 100;
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in, {dummy, Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx)}));
    // The width comes from the timing's own Tx start time, 8.8 cut to 8, and not from the case's
    // 4.7 that a synchronised start uses.
    ExpectSteps(list, {{kInstListTxStart, 8}, {kInstListTxStop, 2}});
    const NrSfftListTxStepInfo* info = list.TxInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->band, 41);
    EXPECT_EQ(info->duplexMode, 0);
    // Burst mode selects 15 on a TDD band; the FDD start of the first test carries 1.
    EXPECT_EQ(info->tddSlotConfig, 15);
    EXPECT_FLOAT_EQ(info->txPowerDbm, 20.0f);
    EXPECT_EQ(info->mcsMode, 1);
    EXPECT_EQ(info->rbLength, kRb100Mhz30Khz);
    EXPECT_EQ(info->offsetWidthMs, 0);  // no OTFC
    for (uint8_t check : info->checks) {
        EXPECT_EQ(check, 0);
    }
}

// A Tx step marks a customisation band only when the phone gives extra band information and
// the case's band is among its extra bands; a dummy start on an FDD route's band is FDD (1).
TEST(NrFr1InstList, CustomisationBandAndTheDummyStartsFddMode) {
    Cases c;
    const struct {
        const char* name;
        bool supported;
        std::vector<uint16_t> extraBands;
        uint8_t want;
    } cases[] = {{"band 1 among the extra bands", true, {3, 1}, 1},
                 {"band 1 not among them", true, {3}, 0},
                 {"no extra band information", false, {1}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NrFr1InstListInputs in = Inputs();
        in.extraBandInfoSupported = k.supported;
        in.extraBands = k.extraBands;
        NrFr1InstList list;
        ASSERT_NO_FATAL_FAILURE(Generate(&list, in,
                                         {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 0, 3),
                                          Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 3)}));
        ASSERT_NE(list.TxInfo(0), nullptr);
        EXPECT_EQ(list.TxInfo(0)->band, 1);
        EXPECT_EQ(list.TxInfo(0)->customizationBand, k.want);
    }
    NrFr1InstList dummy;
    ASSERT_NO_FATAL_FAILURE(Generate(&dummy, Inputs(),
                                     {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, &c.tx, 0, 3),
                                      Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx)}));
    ASSERT_NE(dummy.TxInfo(0), nullptr);
    EXPECT_EQ(dummy.TxInfo(0)->band, 1);
    EXPECT_EQ(dummy.TxInfo(0)->duplexMode, 1);
}

// A dummy start sent on a route of another band than its case's (route 8 lies on n41, the case
// on n1) carries the route's band, while the customization mark still names the case's band.
TEST(NrFr1InstList, ADummyOnAnotherBandsRouteMarksItsCasesBand) {
    Cases c;
    const struct {
        const char* name;
        std::vector<uint16_t> extraBands;
        uint8_t want;
    } cases[] = {{"the case's band n1 is an extra band", {1}, 1},
                 {"only the route's band n41 is", {41}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NrFr1InstListInputs in = Inputs();
        in.extraBandInfoSupported = true;
        in.extraBands = k.extraBands;
        NrFr1InstList list;
        ASSERT_NO_FATAL_FAILURE(
            Generate(&list, in,
                     {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, &c.tx, 0, 8),
                      Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 8)}));
        ASSERT_NE(list.TxInfo(0), nullptr);
        EXPECT_EQ(list.TxInfo(0)->band, 41);
        EXPECT_EQ(list.TxInfo(0)->customizationBand, k.want);
    }
}

// Nine actions become seven instrument steps, so the index of an instrument step is not the index
// of its action. A frequency change or a sequencer restart takes its type, level and signal from
// the next Rx step but keeps its own width. The frequency change has to look past the Rx update
// that stands between it and its RSSI step.
TEST(NrFr1InstList, RxTriggeredListFollowsTheChangesToTheNextRxStep) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.triggerByRx = true;
    in.rxHandles = {9, 10, 11};
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in,
                 {
                     Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c.rx),
                     Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0, 3, 2),
                     Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 1),
                 }));
    EXPECT_EQ(list.Record().triggerMode, 1);
    // The trigger and the Rx update are the phone's own: neither counted nor sent.
    ExpectSteps(list, {{kInstListTriggerByRx, 30},
                       {kInstListSfftRxRssi, 7},
                       {kInstListSfftRxRssi, 6},
                       {kInstListSfftRxRssi, 7},
                       {kInstListSfftRxSens, 17},
                       {kInstListSfftRxSens, 40},
                       {kInstListStop, 2}});
    // An Rx-triggered list without Tx steps leaves no Tx results to fetch.
    EXPECT_EQ(list.TxMeasureCount(), 0u);

    const SfftListRxStepInfo* window = list.RxInfo(0);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->rxPowerDbm, -65.0f);
    EXPECT_EQ(window->isRxSnr, 1);  // signal type 2
    EXPECT_EQ(window->dlFrequencyKhz, 2140600u);

    const SfftListRxStepInfo* diversity = list.RxInfo(1);
    ASSERT_NE(diversity, nullptr);
    EXPECT_FLOAT_EQ(diversity->rxPowerDbm, -60.0f);
    EXPECT_EQ(diversity->isRxSnr, 0);
    EXPECT_EQ(diversity->dlFrequencyKhz, 2140000u);
    EXPECT_EQ(diversity->rxmCarkit, static_cast<int8_t>(0xFF));  // mask 2: no main path
    EXPECT_EQ(diversity->rxdCarkit, 7);
    EXPECT_EQ(diversity->handleCount, 3u);
    EXPECT_EQ(diversity->handles[2], 11u);

    // Instrument step 4 is the sequencer restart, action 6 of the command. It already sends the
    // signal and the -95.5 dBm of the sensitivity step behind it, for 17 ms, before that step's
    // own 40 ms begin.
    const SfftListRxStepInfo* restart = list.RxInfo(4);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->isRxSnr, 1);
    EXPECT_FLOAT_EQ(restart->rxPowerDbm, -95.5f);
    EXPECT_EQ(list.RxInfo(5)->dlFrequencyKhz, 2140600u);
    EXPECT_EQ(list.Step(6).stepInfo, nullptr);
}

// The list's JSON text for the debug log: each step's information under its record size, the
// Tx checks from the first (the Tx power check) on, and every handle an Rx step names.
TEST(NrFr1InstList, TheJsonTextGivesEachStepsInformationWhole) {
    // The fragments fix the order of the keys and the record sizes together, 52 bytes for Tx and
    // 160 for Rx. Adding, moving or resizing a field of either record changes the text expected
    // here.
    Cases c;
    NrFr1InstListInputs in = Inputs();
    NrFr1InstList tx;
    ASSERT_NO_FATAL_FAILURE(Generate(&tx, in,
                                     {
                                         Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 0, 3),
                                         Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 3),
                                     }));
    const std::string txJson = NrFr1InstListJson(tx);
    // Step a: Tx power and EVM checked, ACLR not.
    const std::string txFragment =
        "\"stepInfoPtr\":{\"_strcutSize\":52,\"isTxPowerCheck\":1,\"isEvmCheck\":1,"
        "\"isAclrCheck\":0,";
    EXPECT_NE(txJson.find(txFragment), std::string::npos) << txJson;
    EXPECT_NE(txJson.find("\"isCaLeakageCheck\":1,"), std::string::npos) << txJson;
    // A step without information is written as the quoted word NULL, so the key is present for
    // every kind of step.
    EXPECT_NE(txJson.find("\"stepInfoPtr\":\"NULL\""), std::string::npos) << "the stop: " << txJson;

    in.triggerByRx = true;
    in.rxHandles = {9, 10, 11};
    NrFr1InstList rx;
    ASSERT_NO_FATAL_FAILURE(Generate(&rx, in,
                                     {
                                         Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c.rx),
                                         Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0, 3, 2),
                                         Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 0),
                                     }));
    const std::string rxJson = NrFr1InstListJson(rx);
    EXPECT_NE(rxJson.find("\"stepInfoPtr\":{\"_strcutSize\":160,\"isRxSnr\":"), std::string::npos)
        << rxJson;
    // The closing brace is part of the expected text: the handles end the object, and just the
    // three in use are written, not all the slots of the record.
    EXPECT_NE(rxJson.find("\"quorHandleCount\":3,\"quorHandles\":[9,10,11]}"), std::string::npos)
        << rxJson;
}

// Lines the logger handed over, in order. The callback is a plain function pointer that can carry
// no state, hence the global; clear it before each call whose lines are to be counted.
std::vector<std::string> g_logged;
void Keep(char* line) {
    // Builds a string from the text, so the line stays valid whatever the logger does with its
    // buffer after the callback returns.
    g_logged.emplace_back(line);
}
// The index of the first logged line holding the text; the count of lines when none does.
size_t FirstLogged(const std::string& text) {
    for (size_t i = 0; i < g_logged.size(); ++i) {
        if (g_logged[i].find(text) != std::string::npos) {
            return i;
        }
    }
    // Being one past the last index, this value makes a comparison with the size a test for
    // presence, and a missing line never looks earlier than a found one.
    return g_logged.size();
}
// Counts lines and not occurrences: a line holding the text twice adds one.
size_t CountLogged(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : g_logged) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// With a logger the walk logs its counts first, then each index a changing step of an
// Rx-triggered list looks at for its next Rx step, also when none follows; the print shows the
// header, each step and its information, the Tx lines with the carrier-leakage flag and the
// SCS, the Rx lines with the SCS.
TEST(NrFr1InstList, TheWalkAndThePrintLogEachStep) {
    Cases c;
    TestFrameworkLogger logger{3, nullptr};
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&Keep);
    logger.SetMinimumLevel(0);
    const unsigned scs = static_cast<unsigned>(c.tx.scs);
    NrFr1InstListInputs in = Inputs();
    in.triggerByRx = true;
    NrFr1InstList list;
    ListModeCommand command;
    command.listModeStepInfoVec = {
        Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0),
        Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c.rx, 0),
        Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 0),
    };
    std::string failure;
    g_logged.clear();
    ASSERT_TRUE(list.Generate(in, command, &failure, &logger)) << failure;
    // Two of the seven actions are Rx triggers, which belong to the phone and give no instrument
    // step, so five remain.
    const size_t counts = FirstLogged("Action Count = 7, Inst Step Count = 5, ");
    ASSERT_LT(counts, g_logged.size());
    // The frequency change is action 3. It looks at index 4, finds a trigger, goes on to index 5
    // and stops there at the RSSI step, which makes two lines.
    EXPECT_EQ(CountLogged("Change freq or restart sequenser, next Rx idx = "), 2u);
    EXPECT_LT(counts, FirstLogged("Change freq or restart sequenser, next Rx idx = 4"));
    EXPECT_LT(FirstLogged("Change freq or restart sequenser, next Rx idx = 4"),
              FirstLogged("Change freq or restart sequenser, next Rx idx = 5"));
    EXPECT_LT(FirstLogged("Change freq or restart sequenser, next Rx idx = 5"), g_logged.size());
    // Drops the lines of the walk, so that the counts below concern the print alone.
    g_logged.clear();
    list.Print(logger);
    EXPECT_EQ(CountLogged("[Inst Cmd] Bift: 0,  EnableOtfc: 0,  SwitchTxPort: 0,  SwitchRxmPort: "
                          "0,  SwitchRxdPort: 0, triggerMode:1, StepCount: 5"),
              1u);
    EXPECT_EQ(CountLogged("     [Step Cmd] Index: "), 5u);
    // Steps 1 and 2 share type 4, RSSI, because the frequency change takes the type of the step it
    // leads to. The widths tell them apart: 7 for the measurement and 6 for the change.
    EXPECT_EQ(CountLogged("     [Step Cmd] Index: 1,  StepType: 4,  StepWidthMs: 7"), 1u);
    EXPECT_EQ(CountLogged("     [Step Cmd] Index: 2,  StepType: 4,  StepWidthMs: 6"), 1u);
    // The window, both RSSI steps and the change to the second; the stop has no information.
    EXPECT_EQ(CountLogged("          [Rx Step] IsRxSnr: "), 4u);
    // Three of the four Rx steps match: both RSSI steps and the change between them. The window is
    // left out because it carries the SNR signal at 2140600.
    EXPECT_EQ(CountLogged("          [Rx Step] IsRxSnr: 0,  Band: 1,  DuplexMode: 1,  UlFreq: "
                          "1950000,  DlFreq: 2140000,  Bandwidth: 20,  SCS: " +
                          std::to_string(scs)),
              3u);
    // The Rx information keeps the step's car kits as they are: 254 is -2 as a signed byte.
    EXPECT_EQ(CountLogged("          [Rx Step] RxPower: -60.000000,  TxCarkit: 4,  RxmCarkit: -2,"
                          "  RxdCarkit: 7"),
              3u);
    EXPECT_EQ(CountLogged("[Tx Step]"), 0u);

    // A changing step with no Rx step after it looks at every later index and fails.
    command.listModeStepInfoVec = {
        Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
        Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c.rx, 0),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 0),
    };
    g_logged.clear();
    EXPECT_FALSE(list.Generate(in, command, &failure, &logger));
    EXPECT_EQ(failure,
              "[GenerateInstCommand] Fail to generate instrument command, no next rx step");
    // The counts are made and logged before the walk begins, so they come first even when the walk
    // then fails. They include the frequency change that cannot be completed.
    EXPECT_EQ(FirstLogged("Action Count = 3, Inst Step Count = 3, "), 0u);
    EXPECT_EQ(CountLogged("Change freq or restart sequenser, next Rx idx = 2"), 1u);
    EXPECT_EQ(CountLogged("Change freq or restart sequenser, next Rx idx = "), 1u);

    // A Tx-triggered list: its start and measurement steps print their three Tx lines.
    in = Inputs();
    in.otfc = true;
    command.listModeStepInfoVec = {
        Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 0, 3),
        Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &c.tx, 1, 5),
        Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx, 0, 5),
    };
    // The same list object is filled again after the failed attempt, this time without a logger,
    // which Generate accepts.
    ASSERT_TRUE(list.Generate(in, command, &failure)) << failure;
    g_logged.clear();
    list.Print(logger);
    EXPECT_EQ(CountLogged("[Inst Cmd] Bift: 0,  EnableOtfc: 1,  SwitchTxPort: 0,  SwitchRxmPort: "
                          "0,  SwitchRxdPort: 0, triggerMode:0, StepCount: 3"),
              1u);
    EXPECT_EQ(CountLogged("     [Step Cmd] Index: 0,  StepType: 8,  StepWidthMs: 4"), 1u);
    // The update moves from route 3 to route 5, so its width is 2 + 1 = 3. Type 3 is the Tx
    // measurement, type 8 above the Tx start.
    EXPECT_EQ(CountLogged("     [Step Cmd] Index: 1,  StepType: 3,  StepWidthMs: 3"), 1u);
    EXPECT_EQ(CountLogged("          [Tx Step] TxPowerCheck: 1,  EvmCheck: 1,  AclrCheck: 0,  "
                          "SemCheck: 0,  ObwCheck: 0,  FlatnessCheck: 0,  GainErrorCheck: 0,  "
                          "PhaseErrorCheck: 0,  CaLeakageCheck: 1"),
              1u);
    // The offset is 9 from the case plus the 3 of OTFC, and the downlink shows the 600 kHz shift
    // of a synchronised start.
    EXPECT_EQ(CountLogged("          [Tx Step] Band: 1,  DuplexMode: 1,  UlFreq: 1950000,  DlFreq: "
                          "2140600,  Bandwidth: 20,  SCS: " +
                          std::to_string(scs) + ",  DlSyncPower: -70.000000,  OffsetWidthMs: 12"),
              1u);
    EXPECT_EQ(CountLogged("          [Tx Step] TxPower: 10.500000,  MCS: 2,  RbOffset: 3,  "
                          "RbLength: " +
                          std::to_string(kRb20Mhz15Khz) +
                          ",  TxCarkit: 4,  RxmCarkit: -1,  RxdCarkit: 7"),
              1u);
    EXPECT_EQ(CountLogged("          [Tx Step] TxPower: 23.500000,  MCS: 2,  RbOffset: 3,  "
                          "RbLength: 50,  TxCarkit: 4,  RxmCarkit: -1,  RxdCarkit: 7"),
              1u);
    // One such line each for the start and the update; the stop has no information to print.
    EXPECT_EQ(CountLogged("          [Tx Step] TxPowerCheck: "), 2u);
    EXPECT_EQ(CountLogged("[Rx Step]"), 0u);
}

// The first sensitivity step takes the full 40 ms. The second, on the same band with no restart
// between, takes the shorter 21 ms. A sequencer restart ends that saving, so the step after it
// takes 40 ms again.
TEST(NrFr1InstList, FourToneSensitivityOnOneBandUntilTheSequencerRestarts) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.triggerByRx = true;
    in.fourToneInForce = true;
    in.fourToneCount = 4;
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in,
                 {
                     Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
                     Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &c.rx, 1),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 1),
                 }));
    ExpectSteps(list, {{kInstListTriggerByRx, 30},
                       {kInstListRxSens4Tone, 40},
                       {kInstListRxSens4Tone, 21},
                       {kInstListRxSens4Tone, 17},
                       {kInstListRxSens4Tone, 40},
                       {kInstListStop, 2}});
    // A four-tone step is not marked as SNR and stays on the plain downlink frequency, whereas an
    // ordinary sensitivity step is marked and shifted by 600 kHz.
    EXPECT_EQ(list.RxInfo(1)->isRxSnr, 0);
    EXPECT_EQ(list.RxInfo(1)->dlFrequencyKhz, 2140000u);
}

// Seven actions give a count of six, since the Rx update is left out. The restart and the waveform
// change are counted but not written under the Tx trigger, so the written steps close up and two
// untouched entries remain behind the stop. The waveform time of 11 appears nowhere, and pseudo
// TRx widens the RSSI step from 7 to 13.
TEST(NrFr1InstList, TxTriggerKeepsZeroStepsForItsUnsentChangesAndPseudoTRxWidth) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.pseudoTRx = true;
    NrFr1InstList list;
    ASSERT_NO_FATAL_FAILURE(
        Generate(&list, in,
                 {
                     Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 0, 3),
                     Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, &c.rx, 0),
                     Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx, 0),
                 }));
    ExpectSteps(list, {{kInstListTxStart, 4},
                       {kInstListFreqChange, 6},
                       {kInstListSfftRxRssi, 13},
                       {kInstListStop, 2},
                       {kInstListWait, 0},
                       {kInstListWait, 0}});
    // A frequency change followed by an Rx step carries an empty Tx step information.
    const NrSfftListTxStepInfo* change = list.TxInfo(1);
    // The record has to exist although it is blank: the pointer is set, while band and frequency
    // stay zero.
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->band, 0);
    EXPECT_EQ(change->ulFrequencyKhz, 0u);
    // The leftover entries behind the stop have no information record, so their pointer must be
    // null.
    EXPECT_EQ(list.Step(4).stepInfo, nullptr);
}

// Each command breaks one rule of the walk. The stop comes first with no step to end, a change has
// no suitable step after it, or a power step index lies outside the case: both cases hold two
// power steps, so 2 and 5 are out of range. Generate then returns false and gives the reason
// behind a common prefix.
TEST(NrFr1InstList, CommandsThatCannotBeAListFailWithTheirReason) {
    Cases c;
    const struct {
        const char* name;
        bool triggerByRx;
        std::vector<ListModeStepInfo> steps;
        const char* reason;
    } cases[] = {
        {"stop first",
         false,
         {Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx)},
         "invalid stop at first step"},
        {"frequency change last",
         false,
         {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx),
          Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &c.tx)},
         "change frequency with no next Tx sync step"},
        {"change without a next Rx step",
         true,
         {Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
          Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &c.rx),
          Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.rx)},
         "no next rx step"},
        {"power step past the case",
         false,
         {Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &c.tx, 2),
          Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &c.tx)},
         "step without its power step or Tx route maximum"},
        {"Rx power step past the case",
         true,
         {Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx),
          Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &c.rx, 5)},
         "step without its power step or Tx route maximum"},
    };
    for (const auto& k : cases) {
        NrFr1InstListInputs in = Inputs();
        in.triggerByRx = k.triggerByRx;
        ListModeCommand command;
        command.listModeStepInfoVec = k.steps;
        NrFr1InstList list;
        std::string failure;
        EXPECT_FALSE(list.Generate(in, command, &failure)) << k.name;
        EXPECT_EQ(
            failure,
            std::string("[GenerateInstCommand] Fail to generate instrument command, ") + k.reason)
            << k.name;
    }
}

TEST(NrFr1InstList, AnOnlyTriggerStepGivesAnEmptyListAndHandlesStopAt32) {
    Cases c;
    NrFr1InstListInputs in = Inputs();
    in.triggerByRx = true;
    ListModeCommand only;
    only.listModeStepInfoVec = {Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, &c.rx)};
    NrFr1InstList list;
    std::string failure;
    ASSERT_TRUE(list.Generate(in, only, &failure)) << failure;
    EXPECT_EQ(list.Record().stepCount, 0u);
    // Success does not imply a step array: when the phone's own trigger is the sole action, the
    // count is 0 and the pointer null, so the count must be checked before the array is read.
    EXPECT_EQ(list.Record().stepCmd, nullptr);

    for (uint32_t h = 0; h < 40; ++h) {
        in.rxHandles.push_back(100 + h);
    }
    ListModeCommand window;
    window.listModeStepInfoVec = {Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &c.rx)};
    ASSERT_TRUE(list.Generate(in, window, &failure)) << failure;
    // Forty handles, 100 to 139, are offered and the first 32 kept, which makes the last one 100 +
    // 31 = 131. The rest are dropped without a failure.
    EXPECT_EQ(list.RxInfo(0)->handleCount, 32u);
    EXPECT_EQ(list.RxInfo(0)->handles[31], 131u);
    in.rxHandles.clear();
    ASSERT_TRUE(list.Generate(in, window, &failure)) << failure;
    // With no handles given, the step names the DUT's own handle, 9 from the inputs. Generating
    // into the same list also replaces the earlier 32.
    EXPECT_EQ(list.RxInfo(0)->handleCount, 1u);
    EXPECT_EQ(list.RxInfo(0)->handles[0], 9u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// Sets just what the car kit collection is tested on: the action, the antenna mask and the three
// car kits. It names no test case, so these steps are not meant for generating a list.
ListModeStepInfo CarkitStep(uint32_t action, uint8_t mask, uint8_t tx, uint8_t rxm, uint8_t rxd) {
    ListModeStepInfo s;
    s.actionType = action;
    s.fr1Param.antennaMask = mask;
    s.fr1Param.txCarkit = tx;
    s.fr1Param.rxmCarkit = rxm;
    s.fr1Param.rxdCarkit = rxd;
    return s;
}

// In an Rx step, mask bit 1 selects the main car kit and bit 2 the diversity one. In the first
// case the RSSI step with mask 1 gives 7 and not 8, and the sensitivity step with mask 2 gives 6
// and not 7. The stop's car kit 5 is ignored despite mask 3. A Tx car kit counts even with mask 0,
// and both results are sorted without repeats.
TEST(NrFr1CommandCarkits, DistinctPerSideOpenedOnceAndTheirLimits) {
    using V = std::vector<uint8_t>;
    const uint32_t tx = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
    const uint32_t rssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    const uint32_t sens = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    const uint32_t stop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
    const struct {
        const char* name;
        bool bift;
        // Car kits to leave out of the Rx result. In the last case no Rx step exists, so the first
        // step's 6 and 7 are taken and the bypassed 7 is removed.
        V bypassed;
        std::vector<ListModeStepInfo> steps;
        V tx, rxList;
    } cases[] = {
        {"repeated car kits once, sensitivity counts",
         false,
         {},
         {CarkitStep(tx, 0, 9, 1, 2), CarkitStep(tx, 0, 4, 1, 2), CarkitStep(tx, 0, 9, 1, 2),
          CarkitStep(rssi, 1, 0, 7, 8), CarkitStep(sens, 2, 0, 7, 6), CarkitStep(stop, 3, 0, 5, 5)},
         {4, 9},
         {6, 7}},
        {"BIFT opens no downlink port",
         true,
         {},
         {CarkitStep(tx, 0, 4, 6, 7), CarkitStep(rssi, 3, 4, 6, 7)},
         {4},
         {}},
        {"no Rx path named: the first step's, unless bypassed",
         false,
         {7},
         {CarkitStep(tx, 3, 4, 6, 7), CarkitStep(stop, 3, 4, 1, 2)},
         {4},
         {6}},
    };
    for (const auto& c : cases) {
        ListModeCommand command;
        command.listModeStepInfoVec = c.steps;
        NrFr1CommandCarkits carkits;
        EXPECT_TRUE(CollectNrFr1CommandCarkits(c.bift, c.bypassed, command, &carkits)) << c.name;
        EXPECT_EQ(carkits.txList, c.tx) << c.name;
        EXPECT_EQ(carkits.rxList, c.rxList) << c.name;
    }

    ListModeCommand many;
    for (uint8_t k = 0; k < 17; ++k) {
        many.listModeStepInfoVec.push_back(CarkitStep(tx, 0, k, 1, 2));
    }
    NrFr1CommandCarkits carkits;
    // Seventeen different Tx car kits, 0 to 16, are one too many and the collection reports
    // failure. With the last step removed, sixteen are accepted, which is the limit.
    EXPECT_FALSE(CollectNrFr1CommandCarkits(false, {}, many, &carkits));
    many.listModeStepInfoVec.pop_back();
    EXPECT_TRUE(CollectNrFr1CommandCarkits(false, {}, many, &carkits));
    EXPECT_EQ(carkits.txList.size(), 16u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
