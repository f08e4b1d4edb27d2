// The instrument's list command of a TAS list-mode command as the instrument takes it: each
// list step's Tx or Rx record, worked out field by field from the test case (the figures a
// CFG would give) and the context, never from the builder's own tables.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_inst_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kTas = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE;
constexpr uint32_t kTasDefault = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT;
constexpr uint32_t kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
constexpr uint32_t kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
constexpr uint32_t kTxUpd = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
constexpr uint32_t kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
constexpr uint32_t kReset = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER;
constexpr uint32_t kGet = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT;
constexpr uint32_t kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
constexpr uint32_t kFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ;

class TasInstCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Band 3, 10 MHz (50 RBs): 1747.5 MHz up, 1842.5 MHz down (100 kHz units).
        tx.bandNo = rx.bandNo = 3;
        tx.duplexMode = rx.duplexMode = 1;
        TxTestStepCfg p0;
        p0.txPowerCheck = true;
        p0.aclrCheck = true;
        p0.targetPower = 21.5f;
        p0.rbOffset = 3;
        p0.rbLength = 255;  // more than the channel holds
        p0.mcsMode = 2;
        TxTestStepCfg p1 = p0;
        p1.targetPower = 999.0f;  // the route's maximum
        p1.rbLength = 12;
        tx.txTestStepCfg = {p0, p1};
        RxTestStepCfg r0;
        r0.dlPower = -70.0f;
        rx.rxTestStepCfg = {r0};
        context.dlSyncPowerDbm = -55.0f;
        context.targetDbm = [](const ListModeStepInfo&, const TxTestStepCfg& p) {
            return std::optional<double>(p.targetPower == 999.0f ? 23.25 : p.targetPower);
        };
        context.pathBand = [](uint32_t route) -> uint16_t { return route == 40 ? 7 : 0; };
        context.duplexOfBand = [](uint16_t) -> uint8_t { return 1; };
        timing.switchTasState = 5;
        timing.txStart = 20;
        timing.txUpdate = 20;
        timing.stop = 15;
        timing.switchFrequency = 10;
        timing.rxRssiStart = 3;
        timing.rxRssiResetCounter = 1;
        timing.rxRssiGetReport = 2;
        timing.switchRoute = 1;
    }
    ListModeStepInfo Step(uint32_t action, const TestcaseHead* head, uint8_t power = 0) const {
        ListModeStepInfo s;
        s.actionType = action;
        s.testcase = head;
        s.powerStepIndex = power;
        s.bandwidth = 50;
        s.fr1Param.ulFrequency = 17475;
        s.fr1Param.dlFrequency = 18425;
        s.fr1Param.route = 12;
        s.fr1Param.antennaMask = 3;
        s.fr1Param.txCarkit = 4;
        s.fr1Param.rxmCarkit = 5;
        s.fr1Param.rxdCarkit = 6;
        return s;
    }

    TxTestcase tx;
    RxTestcase rx;
    TasInstCommandContext context;
    TasListTiming timing;
};

TEST_F(TasInstCommandTest, TxStartAndUpdateCarryTheirPowerStepsAndTheShiftedDownlink) {
    ListModeCommand command;
    command.listModeStepInfoVec = {Step(kTas, &tx),  Step(kSyncTx, &tx, 0),
                                   Step(kTas, &tx),  Step(kTxUpd, &tx, 1),
                                   Step(kStop, &tx), Step(kTasDefault, &tx)};
    timing.otfc = true;
    timing.otfcOffset = 7;
    const auto built = BuildTasInstCommand(LteTasListRow(), timing, context, command, true);
    ASSERT_EQ(built->error, 0u) << built->errorText;
    const SfftListCmd& list = built->Command();
    ASSERT_EQ(list.stepCount, 3u);
    EXPECT_EQ(list.isEnableOtfc, 1);
    EXPECT_EQ(list.stepCmd, built->Steps().data());
    EXPECT_EQ(list.stepCmd[0].stepType, 8u);  // Tx start
    EXPECT_EQ(list.stepCmd[1].stepType, 3u);  // Tx update
    EXPECT_EQ(list.stepCmd[2].stepType, 9u);  // Tx stop after a Tx step
    EXPECT_EQ(list.stepCmd[2].stepInfo, nullptr);

    const auto* start = static_cast<const SfftListTxStepInfo*>(list.stepCmd[0].stepInfo);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->checks[0], 1);
    EXPECT_EQ(start->checks[1], 0);
    EXPECT_EQ(start->checks[2], 1);
    EXPECT_EQ(start->band, 3);
    EXPECT_EQ(start->duplexMode, 1);
    EXPECT_EQ(start->ulFrequencyKhz, 1747500u);
    EXPECT_EQ(start->dlFrequencyKhz, 1843100u);  // 600 kHz above the step's downlink
    EXPECT_EQ(start->bandwidth, 3);              // 10 MHz
    EXPECT_FLOAT_EQ(start->txPowerDbm, 21.5f);
    EXPECT_EQ(start->mcsMode, 2);
    EXPECT_EQ(start->rbOffset, 3);
    EXPECT_EQ(start->rbLength, 50);  // clamped to the channel
    EXPECT_FLOAT_EQ(start->dlSyncPowerDbm, -55.0f);
    EXPECT_EQ(start->offsetWidthMs, 7);  // the OTFC offset
    EXPECT_EQ(start->txCarkit, 4);
    EXPECT_EQ(start->rxmCarkit, 5);
    EXPECT_EQ(start->rxdCarkit, 6);

    // The update right after a state switch: 20 + 5 ms wide, offset 5 + the OTFC's 7, no
    // downlink, the route's maximum for the 999 marker.
    const auto* update = static_cast<const SfftListTxStepInfo*>(list.stepCmd[1].stepInfo);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(list.stepCmd[1].stepWidthMs, 25);
    EXPECT_EQ(update->offsetWidthMs, 12);
    EXPECT_FLOAT_EQ(update->dlSyncPowerDbm, -100.0f);
    EXPECT_FLOAT_EQ(update->txPowerDbm, 23.25f);
    EXPECT_EQ(update->rbLength, 12);
}

TEST_F(TasInstCommandTest, DummyUplinkAndRxStepRecords) {
    ListModeCommand command;
    ListModeStepInfo dummy = Step(kDummy, &rx);
    dummy.fr1Param.route = 40;  // a trigger route on band 7
    ListModeStepInfo rssi = Step(kRssi, &rx);
    rssi.fr1Param.antennaMask = 2;  // diversity only
    command.listModeStepInfoVec = {
        Step(kTasDefault, &rx), dummy,           Step(kStop, &rx), Step(kTas, &rx), rssi,
        Step(kReset, &rx),      Step(kGet, &rx), Step(kStop, &rx)};
    const auto built = BuildTasInstCommand(LteTasListRow(), timing, context, command, false);
    ASSERT_EQ(built->error, 0u) << built->errorText;
    ASSERT_EQ(built->Command().stepCount, 4u);
    const SfftListTxStepInfo* d = built->TxOf(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->band, 7);
    EXPECT_FLOAT_EQ(d->txPowerDbm, 20.0f);
    EXPECT_EQ(d->rbLength, 25);
    EXPECT_EQ(d->mcsMode, 0);
    for (uint8_t check : d->checks) {
        EXPECT_EQ(check, 0);
    }
    EXPECT_EQ(built->Command().stepCmd[1].stepType, 9u);   // the dummy's stop
    EXPECT_EQ(built->Command().stepCmd[3].stepType, 10u);  // a stop after an Rx step
    const SfftListRxStepInfo* r = built->RxOf(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(built->Command().stepCmd[2].stepType, 4u);
    // Reset 1 + start 3 + read 2 ms, and the 5 ms state switch before it.
    EXPECT_EQ(built->Command().stepCmd[2].stepWidthMs, 11);
    EXPECT_EQ(r->band, 3);
    EXPECT_EQ(r->ulFrequencyKhz, 1747500u);
    EXPECT_EQ(r->dlFrequencyKhz, 1842500u);
    EXPECT_FLOAT_EQ(r->rxPowerDbm, -70.0f);
    EXPECT_EQ(r->rxmCarkit, -1);  // 255: the main path does not listen
    EXPECT_EQ(r->rxdCarkit, 6);
}

// The NR dummy's burst byte (38): 15 for a TDD case in burst mode, worked out again from the
// trigger path's band when that band is TDD; 1 otherwise.
TEST_F(TasInstCommandTest, TheNrDummyBurstByteFollowsTheCaseAndATddTriggerBand) {
    struct Case {
        const char* name;
        uint8_t caseDuplex, pathDuplex;  // 0 TDD, 1 FDD
        bool burst;
        uint8_t expected;
    };
    const Case cases[] = {
        {"TDD case, FDD trigger band", 0, 1, true, 15},
        {"FDD case, TDD trigger band", 1, 0, true, 15},
        {"FDD case, FDD trigger band", 1, 1, true, 1},
        {"TDD case and band, no burst", 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rx.duplexMode = c.caseDuplex;
        const uint8_t pathDuplex = c.pathDuplex;
        context.duplexOfBand = [pathDuplex](uint16_t) { return pathDuplex; };
        context.burstMode = c.burst;
        context.maxRbCount = [](const ListModeStepInfo&) -> uint16_t { return 51; };
        ListModeStepInfo dummy = Step(kDummy, &rx);
        dummy.fr1Param.route = 40;
        ListModeCommand command;
        command.listModeStepInfoVec = {dummy, Step(kStop, &rx)};
        const auto built = BuildTasInstCommand(NrTasListRow(), timing, context, command, false);
        ASSERT_EQ(built->error, 0u) << built->errorText;
        const SfftListTxStepInfo* d = built->TxOf(0);
        ASSERT_NE(d, nullptr);
        uint8_t bytes[sizeof *d];
        std::memcpy(bytes, d, sizeof bytes);
        EXPECT_EQ(bytes[38], c.expected);
        EXPECT_EQ(d->duplexMode, c.pathDuplex);
    }
}

TEST_F(TasInstCommandTest, CommandsTheInstrumentCannotFollowAreRefused) {
    const struct {
        const char* why;
        std::vector<uint32_t> actions;
    } cases[] = {
        {"stop first", {kStop, kTas, kSyncTx}},
        {"frequency change with nothing two steps on", {kTas, kSyncTx, kFreq}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        ListModeCommand command;
        for (uint32_t a : c.actions) {
            command.listModeStepInfoVec.push_back(Step(a, &tx));
        }
        const auto built = BuildTasInstCommand(LteTasListRow(), timing, context, command, false);
        EXPECT_EQ(built->error, 3000u) << c.why;
        EXPECT_EQ(built->Command().stepCount, 0u) << c.why;
    }
    // A Tx step whose route maximum is unknown cannot be measured against anything.
    context.targetDbm = [](const ListModeStepInfo&, const TxTestStepCfg&) {
        return std::optional<double>();
    };
    ListModeCommand command;
    command.listModeStepInfoVec = {Step(kTas, &tx), Step(kSyncTx, &tx), Step(kStop, &tx)};
    EXPECT_EQ(BuildTasInstCommand(LteTasListRow(), timing, context, command, false)->error, 3000u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
