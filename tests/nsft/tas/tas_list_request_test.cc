// The phone's request of a TAS list-mode command, byte by byte: the offsets and values are
// those of the sequencer's records, filled from the test cases written here.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_request.h"

namespace QUORCalibrationLibrary {
namespace {

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class TasListRequestTest : public ::testing::Test {
  protected:
    TasListRequestTest() {
        tx_.bandNo = 3;
        tx_.duplexMode = 1;
        TxTestStepCfg first;
        first.rbOffset = 2;
        first.rbLength = 60;  // more than the 50 RBs of the channel
        first.mcsMode = 1;
        first.targetPower = 21.5f;
        TxTestStepCfg second = first;
        second.targetPower = 999.0f;  // the route's maximum
        second.rbLength = 12;
        tx_.txTestStepCfg = {first, second};
        rx_.bandNo = 78;
        rx_.duplexMode = 0;
        rx_.scs = 30;
        context_.settings.afcDac = 0x1000;
        context_.settings.phyCellId = 7;
        context_.settings.testMprMode = true;
        context_.rxMeasCount = 4;
        context_.targetDbm = [](const ListModeStepInfo&, const TxTestStepCfg& p) {
            return p.targetPower == 999.0f ? std::optional<double>(23.0)
                                           : std::optional<double>(p.targetPower);
        };
    }

    ListModeStepInfo Entry(uint32_t action, const TestcaseHead& testcase, uint32_t route,
                           uint8_t powerStep = 0) const {
        ListModeStepInfo e;
        e.actionType = action;
        e.testcase = &testcase;
        e.bandwidth = 50;
        e.powerStepIndex = powerStep;
        e.fr1Param.ulFrequency = 17475;
        e.fr1Param.dlFrequency = 18425;
        e.fr1Param.route = route;
        e.txState = 1;
        e.rxState = 2;
        return e;
    }

    TxTestcase tx_;
    RxTestcase rx_;
    TasListRequestContext context_;
};

TEST_F(TasListRequestTest, LteTxCommandCarriesEachRecordAtItsOffset) {
    ListModeCommand command;
    command.listModeStepInfoVec = {
        Entry(DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE, tx_, 7),
        Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 7),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, tx_, 8, 1),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, tx_, 8),
        Entry(DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT, tx_, 8),
    };
    const TasListRequest request = BuildTasListRequest(LteTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    // 5 units, force TAS 8, PUSCH 84, Tx update 12, stop none, force TAS 8.
    ASSERT_EQ(request.bytes.size(), 5u * 8 + 8 + 84 + 12 + 8);
    const auto& b = request.bytes;
    EXPECT_EQ(At<uint16_t>(b, 0), 0x8082);
    EXPECT_EQ(At<uint16_t>(b, 4), 40);  // first record right after the units
    EXPECT_EQ(At<uint16_t>(b, 8), 101);
    EXPECT_EQ(At<uint16_t>(b, 12), 48);

    EXPECT_EQ(At<uint16_t>(b, 40), 48);  // LTE force TAS: rat, enable, states
    EXPECT_EQ(b[42], 1);
    EXPECT_EQ(b[43], 1);
    EXPECT_EQ(b[44], 2);

    const size_t tx = 48;
    EXPECT_EQ(b[tx + 0], 1);
    EXPECT_EQ(At<int16_t>(b, tx + 2), 0x1000);
    EXPECT_EQ(b[tx + 4], 1);
    EXPECT_EQ(b[tx + 6], 3);
    EXPECT_EQ(b[tx + 7], 1);
    EXPECT_EQ(At<uint16_t>(b, tx + 10), 17475);
    EXPECT_EQ(At<uint16_t>(b, tx + 12), 7);
    EXPECT_EQ(b[tx + 15], 2);
    EXPECT_EQ(b[tx + 16], 50);  // held to the channel's RBs
    EXPECT_EQ(b[tx + 17], 1);
    EXPECT_EQ(At<int16_t>(b, tx + 18), static_cast<int16_t>(21.5 * 256));
    EXPECT_EQ(b[tx + 22], 1);
    EXPECT_EQ(At<uint16_t>(b, tx + 24), 7);
    EXPECT_EQ(b[tx + 29], 0);
    EXPECT_EQ(At<uint16_t>(b, tx + 30), 17475);

    const size_t upd = tx + 84;
    EXPECT_EQ(b[upd + 0], 15);  // a new route
    EXPECT_EQ(At<uint16_t>(b, upd + 2), 8);
    EXPECT_EQ(At<int16_t>(b, upd + 4), 23 * 256);
    EXPECT_EQ(b[upd + 6], 2);
    EXPECT_EQ(b[upd + 7], 12);
    EXPECT_EQ(b[upd + 8], 1);

    EXPECT_EQ(At<uint16_t>(b, upd + 12), 48);  // the closing reset forces nothing
    EXPECT_EQ(b[upd + 14], 0);
    EXPECT_EQ(b[upd + 15], 0);
}

TEST_F(TasListRequestTest, NrRxRecordAndItsForceTas) {
    ListModeCommand command;
    ListModeStepInfo rssi = Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, rx_, 31);
    rssi.fr1Param.dlFrequency = 3500010;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE, rx_, 31), rssi,
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, rx_, 31)};
    const TasListRequest request = BuildTasListRequest(NrTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    ASSERT_EQ(request.bytes.size(), 3u * 8 + 8 + 80 + 4);
    const auto& b = request.bytes;
    EXPECT_EQ(At<uint16_t>(b, 24), 64);
    const size_t rx = 32;
    EXPECT_EQ(b[rx + 0], 3);
    EXPECT_EQ(b[rx + 4], 4);
    EXPECT_EQ(At<uint32_t>(b, rx + 8), 3500010u);
    EXPECT_EQ(At<uint32_t>(b, rx + 12), 1u);  // 30 kHz
    EXPECT_EQ(At<uint16_t>(b, rx + 16), 78);
    EXPECT_EQ(At<uint16_t>(b, rx + 36), 31);
    EXPECT_EQ(At<uint32_t>(b, rx + 80), 1u);  // the frequency change's bitmap
}

TEST_F(TasListRequestTest, AStepWithoutAPowerItCanSendIsRefused) {
    context_.targetDbm = [](const ListModeStepInfo&, const TxTestStepCfg& p) {
        return p.targetPower == 999.0f ? std::nullopt : std::optional<double>(p.targetPower);
    };
    ListModeCommand command;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 7, 1)};
    const TasListRequest unknownMaximum =
        BuildTasListRequest(LteTasListRow(), {}, context_, command);
    EXPECT_EQ(unknownMaximum.layout.error, 3000u);
    EXPECT_TRUE(unknownMaximum.bytes.empty());

    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 7, 5)};
    EXPECT_EQ(BuildTasListRequest(LteTasListRow(), {}, context_, command).layout.error, 3000u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
