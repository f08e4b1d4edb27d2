// The phone's request of a TAS list-mode command, byte by byte: the offsets and values are
// those of the sequencer's records, filled from the test cases written here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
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
    EXPECT_EQ(b[tx + 16], 60);  // the power step's length as it is, past the channel's 50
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

// Only the update holds the RB length to the channel: 60 RBs asked on a 50-RB channel.
TEST_F(TasListRequestTest, OnlyTheUpdateHoldsTheRbLengthToTheChannel) {
    tx_.txTestStepCfg[1].rbLength = 60;
    ListModeCommand command;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 7, 1),
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, tx_, 7, 1)};
    const TasListRequest request = BuildTasListRequest(LteTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    EXPECT_EQ(request.bytes[16 + 16], 60);      // the Tx step's vrbLength
    EXPECT_EQ(request.bytes[16 + 84 + 7], 50);  // the update's vrbLength
    EXPECT_EQ(request.bytes[16 + 84], 14);      // same route: MCS, RBs and power
}

// The debug print gives each unit and then the record it points at, read from what is sent.
TEST_F(TasListRequestTest, ThePrintShowsEachUnitAndItsRecord) {
    TasListTiming timing;
    timing.txStart = 30.7f;
    timing.txUpdate = 20.0f;
    timing.switchRoute = 2.6f;
    ListModeCommand command;
    command.listModeStepInfoVec = {
        Entry(DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE, tx_, 7),
        Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 7),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, tx_, 8, 1),
        Entry(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, tx_, 8),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, tx_, 8),
    };
    const TasListRequest request = BuildTasListRequest(LteTasListRow(), timing, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    const std::vector<std::string> expected = {
        "     [Req PDU Unit] Index:0,  CmdType: 32898,  CmdTime: 0,  ParamMemOffset: 40,  "
        "PduMemOffset: 48",
        "          [Force TAS] RatIndex: 48,  ForceEnable: 1,  TxTasState: 1,  RxTasState: 2",
        "     [Req PDU Unit] Index:1,  CmdType: 101,  CmdTime: 30,  ParamMemOffset: 48,  "
        "PduMemOffset: 132",
        "          [TX Step] UlCcNum: 1,  afvDac:4096 ,IsForceMode: 1",
        "          [TX Step] Band: 3,  DuplexMode: 1,  Freq: 17475,  UlBw: 3",
        "          [TX Step] Route: 7,  TxPower: 5504,  Mcs: 1,  RbStart: 2,  RbLength: 60",
        "          [TX Step] TddCfg: 0,  TddSfCfg: 0,  Network: 0,  CloseLoopDisable: 0,  "
        "AmprEnable: 1",
        "          [TX Step] CellId: 7,  enableCsr: 0",
        // Tx update 20 ms plus the route switch of 2.6 ms, truncated after the sum.
        "     [Req PDU Unit] Index:2,  CmdType: 126,  CmdTime: 22,  ParamMemOffset: 132,  "
        "PduMemOffset: 144",
        "          [TX Updt] ChangeBitmap: 15",
        "          [TX Updt] MCS(8): 1,  RbStart(4): 2,  RbLength(4): 12,  TxPower(2): 5888,  "
        "Route(1): 8",
        "     [Req PDU Unit] Index:3,  CmdType: 149,  CmdTime: 0,  ParamMemOffset: 144,  "
        "PduMemOffset: 148",
        "          [Freq Change] Bitmap: 1",
        "     [Req PDU Unit] Index:4,  CmdType: 7,  CmdTime: 0,  ParamMemOffset: 148,  "
        "PduMemOffset: 148",
    };
    EXPECT_EQ(request.lines, expected);
}

TEST_F(TasListRequestTest, TheNrPrintNamesItsOwnFields) {
    ListModeCommand command;
    ListModeStepInfo rssi = Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, rx_, 31);
    rssi.fr1Param.dlFrequency = 3500010;
    command.listModeStepInfoVec = {rssi};
    const TasListRequest request = BuildTasListRequest(NrTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    const std::vector<std::string> expected = {
        "     [Req PDU Unit] Index: 0,  CmdType: 92,  CmdTime: 0,  ParamMemOffset: 8,  "
        "PduMemOffset: 88",
        "          [RX Rssi] OpMode: 3",
        // 50 MHz at 30 kHz: 50000 kHz.
        "          [RX Rssi] Band: 78,  Freq: 3500010,  DlBw: 50000,  Scs: 1",
        "          [RX Rssi] Route: 31,  PowerMode: 0,  MeasureCount: 4,  TddSlotCfg: 0",
        "          [RX Rssi] EnableTx: 0,  TxRoute: 0,  TxPower: 0,  TxMcs: 0,  TxRbStart: 0,  "
        "TxRbLength: 0",
    };
    EXPECT_EQ(request.lines, expected);
}

// The LTE mixed-Rx sequence: the dummy uplink on its trigger path's band at the fixed 20 dBm,
// 25 RBs and MCS 0; the RSSI record of the TDD case; each Rx update with its paths, the route
// bit only when the route changes.
TEST_F(TasListRequestTest, LteDummyRssiAndRxUpdatesCarryTheirRecords) {
    context_.pathBand = [](uint32_t route) -> uint16_t { return route == 40 ? 7 : 0; };
    ListModeCommand command;
    ListModeStepInfo diversity = Entry(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, rx_, 31);
    diversity.fr1Param.antennaMask = 2;
    ListModeStepInfo both = Entry(DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, rx_, 32);
    both.fr1Param.antennaMask = 3;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, tx_, 40),
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, tx_, 40),
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, rx_, 31), diversity,
                                   both};
    const TasListRequest request = BuildTasListRequest(LteTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    // Five units, the dummy's 84 bytes, no record for the stop, RSSI 28, two updates of 8.
    ASSERT_EQ(request.bytes.size(), 5u * 8 + 84 + 28 + 8 + 8);
    const auto& b = request.bytes;
    const size_t dummy = 40;
    EXPECT_EQ(b[dummy + 6], 7);
    EXPECT_EQ(b[dummy + 15], 0);
    EXPECT_EQ(b[dummy + 16], 25);
    EXPECT_EQ(b[dummy + 17], 0);
    EXPECT_EQ(At<int16_t>(b, dummy + 18), 0x1400);
    const size_t rssi = dummy + 84;
    EXPECT_EQ(b[rssi + 0], 1);
    EXPECT_EQ(b[rssi + 1], 0);
    EXPECT_EQ(b[rssi + 2], 2);  // no Tx sync
    EXPECT_EQ(b[rssi + 3], 4);
    EXPECT_EQ(At<uint16_t>(b, rssi + 4), 18425);
    EXPECT_EQ(b[rssi + 8], 2);  // TDD
    EXPECT_EQ(b[rssi + 9], 7);
    EXPECT_EQ(At<uint16_t>(b, rssi + 12), 31);
    const size_t update = rssi + 28;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + update, b.begin() + update + 8),
              (std::vector<uint8_t>{1, 0, 1, 0, 31, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + update + 8, b.begin() + update + 16),
              (std::vector<uint8_t>{3, 1, 1, 0, 32, 0, 0, 0}));
    const auto printed = [&request](const std::string& line) {
        return std::count(request.lines.begin(), request.lines.end(), line);
    };
    EXPECT_EQ(printed("          [RX Rssi] OpMode: 1"), 1);
    EXPECT_EQ(printed("          [RX Rssi] Band: 78,  DuplexMode: 0,  Freq: 18425,  DlBw: 3"), 1);
    EXPECT_EQ(printed("          [RX Rssi] Route: 31,  MeasureCount: 4,  TddCfg: 2,  TddSfCfg: 7"),
              1);
    EXPECT_EQ(printed("          [RX Rssi] Mode: 2,  TxRoute: 0,  TxPower: 0,  TxMcs: 0,  "
                      "TxRbStart: 0,  TxRbLength: 0"),
              1);
    EXPECT_EQ(
        printed("          [RX Updt] Bitmap: 1,  EnablePath0: 0,  EnablePath1: 1,  Route: 31"), 1);
    EXPECT_EQ(
        printed("          [RX Updt] Bitmap: 3,  EnablePath0: 1,  EnablePath1: 1,  Route: 32"), 1);
}

// The NR Tx sequence: an update on a new route sets the route bit (31), on the same route not
// (30); the Tx step's print names its band, frequency, bandwidth and spacing.
TEST_F(TasListRequestTest, NrTxUpdatesAndTheTxStepPrint) {
    tx_.scs = 30;
    ListModeCommand command;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, tx_, 5),
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, tx_, 6),
                                   Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, tx_, 6)};
    const TasListRequest request = BuildTasListRequest(NrTasListRow(), {}, context_, command);
    ASSERT_EQ(request.layout.error, 0u) << request.layout.errorText;
    ASSERT_EQ(request.bytes.size(), 3u * 8 + 96 + 20 + 20);
    const size_t update = 24 + 96;
    EXPECT_EQ(request.bytes[update + 4], 31);
    EXPECT_EQ(request.bytes[update + 20 + 4], 30);
    EXPECT_EQ(At<uint16_t>(request.bytes, update + 12), 6);
    // 50 MHz at 30 kHz: 50000 kHz.
    EXPECT_EQ(std::count(request.lines.begin(), request.lines.end(),
                         "          [TX Step] Band: 3,  UlFreq: 17475,  UlBw: 50000,  Scs: 1"),
              1);
}

// A step the RAT's sequencer has no command for names itself and builds nothing.
TEST_F(TasListRequestTest, AnActionTheRatCannotSendIsNamed) {
    ListModeCommand command;
    ListModeStepInfo reset = Entry(DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, rx_, 31, 2);
    reset.testCaseNo = 5;
    command.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, rx_, 31), reset};
    const TasListRequest request = BuildTasListRequest(NrTasListRow(), {}, context_, command);
    EXPECT_EQ(request.layout.error, 3000u);
    EXPECT_EQ(request.layout.requestBytes, 0u);
    EXPECT_EQ(request.layout.errorText,
              "[GenerateDutCommand] Invalid action type - Index:(1), ActionType:(" +
                  std::to_string(DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER) +
                  "), Testcase:(5), Route:(31), PowerStepIndex:(2)");
    EXPECT_TRUE(request.lines.empty());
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
