// The instrument's list of a TAS list-mode command: its step types, widths and offsets are
// worked out here from the timing the test configures.

#include <gtest/gtest.h>

#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_inst.h"

namespace QUORCalibrationLibrary {
namespace {

struct Seq {
    uint32_t action;
    uint32_t route;
};

ListModeCommand Command(const std::vector<Seq>& seq) {
    ListModeCommand command;
    for (const Seq& s : seq) {
        ListModeStepInfo info;
        info.actionType = s.action;
        info.fr1Param.route = s.route;
        command.listModeStepInfoVec.push_back(info);
    }
    return command;
}

TasListTiming Timing() {
    TasListTiming t;
    t.switchTasState = 5;
    t.txStart = 20;
    t.stop = 15;
    t.txUpdate = 2.5f;
    t.switchRoute = 1.5f;
    t.switchFrequency = 10;
    t.rxRssiResetCounter = 1.25f;
    t.rxRssiStart = 3.5f;
    t.rxRssiGetReport = 2.5f;
    t.rxRssiUpdate = 2.25f;
    t.otfc = true;
    t.otfcOffset = 4;
    return t;
}

constexpr uint32_t kTas = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE;
constexpr uint32_t kTasDefault = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT;
constexpr uint32_t kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
constexpr uint32_t kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
constexpr uint32_t kTxUpd = DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
constexpr uint32_t kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
constexpr uint32_t kRxUpd = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
constexpr uint32_t kReset = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER;
constexpr uint32_t kGet = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT;
constexpr uint32_t kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
constexpr uint32_t kFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ;

TEST(TasInstList, LteCommandFollowsThePhoneStepByStep) {
    const ListModeCommand command = Command({{kTas, 7},
                                             {kSyncTx, 7},
                                             {kTxUpd, 7},
                                             {kTas, 8},
                                             {kTxUpd, 8},
                                             {kStop, 8},
                                             {kFreq, 8},
                                             {kTasDefault, 9},
                                             {kDummy, 99},
                                             {kStop, 9},
                                             {kTas, 20},
                                             {kRssi, 20},
                                             {kReset, 20},
                                             {kGet, 20},
                                             {kRxUpd, 21},
                                             {kReset, 21},
                                             {kGet, 21},
                                             {kStop, 21},
                                             {kTasDefault, 21}});
    const auto list = BuildTasInstList(LteTasListRow(), Timing(), -50.0f, command);
    struct Want {
        uint32_t type;
        uint16_t width, offset;
        float dl;
        TasInstRecord record;
        size_t entry;
    };
    using R = TasInstRecord;
    const Want want[] = {
        {8, 20, 4, -50, R::kTx, 1},                  // Tx start with the OTFC offset
        {3, 2, 4, -100, R::kTx, 2},                  // same route, no switch before
        {3, 2 + 5 + 1, 5 + 1 + 4, -100, R::kTx, 4},  // after a TAS switch, on a new route
        {9, 15, 0, 0, R::kNone, 5},                  // stop of a running uplink
        {6, 10, 0, -50, R::kTxDummy, 6 + 2},         // retunes to the dummy uplink two steps on
        {8, 20, 4, -50, R::kTxDummy, 8},
        {9, 15, 0, 0, R::kNone, 9},
        {4, 7 + 5, 0, 0, R::kRx, 11},  // reset + start + report = 7.25, then the switch
        {4, 6 + 1, 0, 0, R::kRx, 14},  // reset + update + report = 6, on a new Rx route
        {10, 15, 0, 0, R::kNone, 17},  // stop after the report read
    };
    ASSERT_EQ(list.size(), std::size(want));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].stepType, want[i].type) << i;
        EXPECT_EQ(list[i].widthMs, want[i].width) << i;
        EXPECT_EQ(list[i].offsetWidthMs, want[i].offset) << i;
        EXPECT_FLOAT_EQ(list[i].dlSyncPowerDbm, want[i].dl) << i;
        EXPECT_EQ(list[i].record, want[i].record) << i;
        EXPECT_EQ(list[i].recordEntry, want[i].entry) << i;
    }
}

TEST(TasInstList, RatsDifferInTheSwitchTheyChargeAndTheRxWidth) {
    // A TAS reset before an update is charged on NR only; the NR Rx step is its start alone.
    const ListModeCommand command =
        Command({{kSyncTx, 3}, {kTasDefault, 3}, {kTxUpd, 3}, {kStop, 3}, {kTas, 4}, {kRssi, 4}});
    const auto lte = BuildTasInstList(LteTasListRow(), Timing(), -60.0f, command);
    const auto nr = BuildTasInstList(NrTasListRow(), Timing(), -60.0f, command);
    ASSERT_EQ(lte.size(), 4u);
    ASSERT_EQ(nr.size(), 4u);
    EXPECT_EQ(lte[1].widthMs, 2);
    EXPECT_EQ(nr[1].widthMs, 2 + 5);
    EXPECT_EQ(lte[3].widthMs, 7 + 5);
    EXPECT_EQ(nr[3].widthMs, 3 + 5);

    TasListTiming noOtfc = Timing();
    noOtfc.otfc = false;
    EXPECT_EQ(BuildTasInstList(NrTasListRow(), noOtfc, -60.0f, command)[0].offsetWidthMs, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
