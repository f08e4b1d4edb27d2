#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"

namespace QUORCalibrationLibrary {
namespace {

// n41 TDD at 30 kHz, 20 MHz: 51 RB (3GPP).
constexpr uint32_t kRb20Mhz30Khz = 51;

struct Fixture {
    RxTestcase rx;
    NrFr1InstListInputs in;
    Fixture() {
        rx.bandNo = 41;
        rx.duplexMode = 0;
        rx.scs = NR_SCS_30KHZ;
        rx.sensPower = -95.5f;
        rx.desenseSenPower = 23.0f;
        rx.desenseRbOffset = 2;
        rx.desenseRbLength = 100;
        rx.desenseMcsMode = 2;
        RxTestStepCfg a;
        a.dlPower = -60.0f;
        rx.rxTestStepCfg = {a, a};
        in.handleId = 4;
        in.downlinkSyncPower = -65.0f;
        in.rxTriggerPowerOffset = 3.5f;
        in.triggerByRxSignalType = 2;
        in.rssiMeasurementCount = 10;
        in.timing.triggerByRxTimeout = 2000.9f;
        in.timing.triggerByRxOpenRxWindowTime = 30.4f;
        in.timing.rxRssiStartTime = 7.7f;
        in.timing.rxSensTime = 40.9f;
        in.timing.freqSwitchTime = 6.9f;
        in.timing.triggerByRxRestartSequencerTime = 17.6f;
        in.timing.stopTime = 2.2f;
    }
    ListModeStepInfo Step(uint32_t action, uint8_t mask = 3) const {
        ListModeStepInfo s;
        s.rat = kStepRatNrFr1;
        s.actionType = action;
        s.testcase = &rx;
        s.bandwidth = 20;
        s.fr1Param.dlFrequency = 2593000;
        s.fr1Param.route = 62;
        s.fr1Param.antennaMask = mask;
        return s;
    }
};

SfftListUnit UnitAt(const NrFr1DutRequest& request, size_t i) {
    SfftListUnit unit{};
    std::memcpy(&unit, request.buffer.data() + 8 * i, sizeof unit);
    return unit;
}

template <class Record>
Record RecordOf(const NrFr1DutRequest& request, const SfftListUnit& unit) {
    Record record{};
    EXPECT_EQ(unit.pduOffset - unit.paramOffset, sizeof(Record));
    std::memcpy(&record, request.buffer.data() + unit.paramOffset, sizeof record);
    return record;
}

TEST(NrFr1RxTriggerRequest, UnitsRecordsAndTimesOfATriggeredRun) {
    Fixture f;
    ListModeCommand command;
    command.listModeStepInfoVec = {
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 2),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP),
    };
    NrFr1DutRequest request;
    std::string failure;
    ASSERT_TRUE(BuildNrFr1RxTriggerRequest(f.in, command, &request, &failure)) << failure;
    ASSERT_EQ(request.count, 7);
    const struct {
        uint16_t type, time;
        size_t bytes;
    } want[] = {{0x810E, 9500, 36}, {87, 30, 4},  {92, 7, 80}, {87, 6, 4},
                {87, 17, 4},        {43, 40, 44}, {1, 2, 0}};
    size_t offset = 7 * 8;
    for (size_t i = 0; i < 7; ++i) {
        const SfftListUnit unit = UnitAt(request, i);
        EXPECT_EQ(unit.type, want[i].type) << i;
        EXPECT_EQ(unit.value, want[i].time) << i;
        EXPECT_EQ(unit.paramOffset, offset) << i;
        offset += want[i].bytes;
        EXPECT_EQ(unit.pduOffset, offset) << i;
    }
    EXPECT_EQ(request.buffer.size(), offset);

    const auto trigger = RecordOf<SfftRxTriggerParam>(request, UnitAt(request, 0));
    EXPECT_EQ(trigger.rat, 1u);
    EXPECT_EQ(trigger.dlPower, -65 * 32);
    EXPECT_EQ(trigger.triggerPowerOffset, 112);  // 3.5 dB in 1/32 dB
    EXPECT_EQ(trigger.triggerAntMask, 1);
    EXPECT_EQ(trigger.band, 41);
    EXPECT_EQ(trigger.verifyIndex, 62);
    EXPECT_EQ(trigger.dlFrequencyKhz, 2593000u);
    EXPECT_EQ(trigger.bandwidthKhz, 20000u);
    EXPECT_EQ(trigger.signalType, 2u);
    EXPECT_EQ(trigger.timeoutMs, 2000u);
    EXPECT_EQ(trigger.stage, 1u);

    const uint32_t bitmaps[] = {256, 4, 1};
    const size_t dummies[] = {1, 3, 4};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(RecordOf<uint32_t>(request, UnitAt(request, dummies[k])), bitmaps[k]) << k;
    }

    const auto rssi = RecordOf<NrSfftRxRssiParam>(request, UnitAt(request, 2));
    EXPECT_EQ(rssi.opMode, 3);
    EXPECT_EQ(rssi.measurementCount, 10);
    EXPECT_EQ(rssi.band, 41);
    EXPECT_EQ(rssi.spacing, 1u);
    EXPECT_EQ(rssi.dlBandwidthRbs, kRb20Mhz30Khz);
    EXPECT_EQ(rssi.rxRoute, 62);
    EXPECT_EQ(rssi.txEnabled, 0);

    const auto sens = RecordOf<NrSfftRxSensitivityParam>(request, UnitAt(request, 5));
    EXPECT_EQ(sens.rxAntMask, 1);
    EXPECT_EQ(sens.dlPower, static_cast<int16_t>(-95.5 * 32));
    EXPECT_EQ(sens.txPower, 23 * 256);
    EXPECT_EQ(sens.bandwidthRbs, kRb20Mhz30Khz);
    EXPECT_EQ(sens.txRbStart, 2);
    EXPECT_EQ(sens.txRbLength, kRb20Mhz30Khz);  // 100 RBs asked, the channel holds 51
    EXPECT_EQ(sens.amprBypassed, 1);
    EXPECT_EQ(sens.closeLoopDisabled, 1);
}

TEST(NrFr1RxTriggerRequest, HeaderFromTheFirstMeasurementAndItsRefusals) {
    Fixture f;
    ListModeCommand command;
    command.listModeStepInfoVec = {f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1),
                                   f.Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY),
                                   f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 2),
                                   f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP)};
    NrSfftRxTriggerHeader header{};
    ASSERT_TRUE(NrFr1RxTriggerHeaderOf(f.in, command, &header));
    EXPECT_EQ(header.header.opMode, 1);
    EXPECT_EQ(header.header.count, 4);
    EXPECT_EQ(header.header.trigger.stage, 0u);
    EXPECT_EQ(header.header.trigger.triggerAntMask, 2);  // sub-action 2's mask
    EXPECT_EQ(header.header.trigger.band, 41);

    ListModeCommand shortOne = command;
    shortOne.listModeStepInfoVec.pop_back();
    EXPECT_FALSE(NrFr1RxTriggerHeaderOf(f.in, shortOne, &header));
    ListModeCommand noMeasurement = command;
    noMeasurement.listModeStepInfoVec[2].actionType = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ;
    EXPECT_FALSE(NrFr1RxTriggerHeaderOf(f.in, noMeasurement, &header));
}

TEST(NrFr1RxTriggerRequest, SubActionsThisFormDoesNotBuildAreRefused) {
    Fixture f;
    const struct {
        const char* name;
        uint32_t action;
        bool pseudoTRx, fourTone;
    } cases[] = {{"Tx sync", DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, false, false},
                 {"Rx update", DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, false, false},
                 {"pseudo-Tx RSSI", DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, true, false},
                 {"four tones", DUT_LIST_MODE_ACTION_TYPE_SEN_RX, false, true}};
    for (const auto& c : cases) {
        NrFr1InstListInputs in = f.in;
        in.pseudoTRx = c.pseudoTRx;
        in.fourToneInForce = c.fourTone;
        ListModeCommand command;
        command.listModeStepInfoVec = {f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX),
                                       f.Step(c.action)};
        NrFr1DutRequest request;
        std::string failure;
        EXPECT_FALSE(BuildNrFr1RxTriggerRequest(in, command, &request, &failure)) << c.name;
        EXPECT_NE(failure.find("Index:(1)"), std::string::npos) << c.name << ": " << failure;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
