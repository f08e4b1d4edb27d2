#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_request_json.h"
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
        in.triggerByRx = true;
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
    command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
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
    ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << failure;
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
    command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 2), f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP)};
    NrSfftRxTriggerHeader header{};
    ASSERT_TRUE(NrFr1RxTriggerHeaderOf(f.in, command, &header));
    EXPECT_EQ(header.header.opMode, 1);
    EXPECT_EQ(header.header.count, 4);
    EXPECT_EQ(header.header.trigger.stage, 0u);
    EXPECT_EQ(header.header.trigger.triggerAntMask, 2);  // sub-action 2's mask
    EXPECT_EQ(header.header.trigger.band, 41);
    // Its JSON text for the debug log: the list part and the trigger.
    EXPECT_EQ(NrFr1RxTriggerHeaderJson(header),
              "{\"NL1TSTCmd_Sfft_List_Rx_Trigger_ReqParam\":{\"cmdline_list_mode_cmd\":"
              "{\"op_mode\":1,\"cmdline_req_cnt\":4},\"rx_trigger_cmd\":{\"rat\":1,"
              "\"dl_power\":-2080,\"trigger_power_offset\":112,\"trigger_ant_mask\":2,"
              "\"band\":41,\"verify_idx\":62,\"dl_freq_khz\":2593000,\"bw_khz\":20000,"
              "\"dl_signal_type\":2,\"timeout_ms\":2000,\"rx_trigger_stage\":0}}}");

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
    } cases[] = {{"dummy Tx start without the Rx step two places later",
                  DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, false, false},
                 {"Rx update", DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, false, false}};
    for (const auto& c : cases) {
        NrFr1InstListInputs in = f.in;
        in.pseudoTRx = c.pseudoTRx;
        in.fourToneInForce = c.fourTone;
        ListModeCommand command;
        command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
            f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX), f.Step(c.action)};
        NrFr1DutRequest request;
        std::string failure;
        EXPECT_FALSE(BuildNrFr1ListRequest(in, command, &request, &failure)) << c.name;
        EXPECT_NE(failure.find("Index:(1)"), std::string::npos) << c.name << ": " << failure;
    }
}

// A sensitivity step past its case's Rx power steps (the case holds two) has no downlink to
// search with: the request is refused at that sub-action.
TEST(NrFr1RxTriggerRequest, ASensitivityStepPastItsCasesPowerStepsIsRefused) {
    Fixture f;
    for (const uint8_t powerStep : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(unsigned{powerStep});
        ListModeCommand command;
        ListModeStepInfo sens = f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 1);
        sens.powerStepIndex = powerStep;
        command.listModeStepInfoVec =
            std::vector<ListModeStepInfo>{f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1), sens,
                                          f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP)};
        NrFr1DutRequest request;
        std::string failure;
        const bool built = BuildNrFr1ListRequest(f.in, command, &request, &failure);
        EXPECT_EQ(built, powerStep == 1) << failure;
        if (!built) {
            EXPECT_NE(failure.find("Index:(1)"), std::string::npos) << failure;
        }
    }
}

// With pseudo-TRx on, an RSSI step of an FDD case on a route with a pseudo-Tx partner sends
// that Tx route with the case's uplink power and allocation; a TDD case, a route without a
// partner, or the setting off listens alone. The pseudo-TRx time applies whenever it is on.
TEST(NrFr1RxTriggerRequest, PseudoTxRssiStepsSendTheirPartnerRoutesUplink) {
    Fixture f;
    f.rx.desenseRssiPower = 12.5f;
    f.in.timing.rxRssiWithPseudoTRxTime = 12.8f;
    f.in.pseudoTRxRoutes = {{60, 50}};
    RxTestcase n1 = f.rx;
    n1.bandNo = 1;
    n1.duplexMode = 1;
    n1.scs = NR_SCS_15KHZ;
    const struct {
        const char* name;
        bool on;
        const RxTestcase* testcase;
        uint32_t route;
        bool pseudo;
    } cases[] = {
        {"FDD with a partner", true, &n1, 60, true},
        {"TDD", true, &f.rx, 60, false},
        {"no partner", true, &n1, 61, false},
        {"setting off", false, &n1, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NrFr1InstListInputs in = f.in;
        in.pseudoTRx = c.on;
        ListModeStepInfo rssiStep = f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 3);
        rssiStep.testcase = c.testcase;
        rssiStep.fr1Param.route = c.route;
        ListModeCommand command;
        command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
            f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1), rssiStep};
        NrFr1DutRequest request;
        std::string failure;
        ASSERT_TRUE(BuildNrFr1ListRequest(in, command, &request, &failure)) << failure;
        const SfftListUnit unit = UnitAt(request, 1);
        EXPECT_EQ(unit.type, 92);
        EXPECT_EQ(unit.value, c.on ? 12 : 7);
        const auto rssi = RecordOf<NrSfftRxRssiParam>(request, unit);
        EXPECT_EQ(rssi.rxRoute, c.route);
        EXPECT_EQ(rssi.txEnabled, c.pseudo ? 1 : 0);
        EXPECT_EQ(rssi.tddSlotConfig, c.pseudo ? 1 : 0);
        EXPECT_EQ(rssi.txRoute, c.pseudo ? 50 : 0);
        EXPECT_EQ(rssi.txPower, c.pseudo ? static_cast<int16_t>(12.5 * 256) : 0);
        EXPECT_EQ(rssi.vrbStart, c.pseudo ? 2 : 0);
        // 100 RBs asked, within n1's 106 at 20 MHz and 15 kHz.
        EXPECT_EQ(rssi.vrbLength, c.pseudo ? 100 : 0);
        EXPECT_EQ(rssi.mcsMode, c.pseudo ? 2u : 0u);
    }
}

// Four-tone searches: the first on a band estimates the frequency (full time), the next on the
// same band does not, a restarted sequencer estimates afresh, another band does again. Four
// tones at the feature's offsets for the bandwidth; a count of one sends the single tone.
TEST(NrFr1RxTriggerRequest, FourToneSearchesEstimateFrequencyOncePerBandAndRestart) {
    Fixture f;
    f.in.fourToneInForce = true;
    f.in.timing.rxSensWithoutFoeTime = 21.6f;
    f.in.toneOffsets = [](int bandwidthKhz, std::vector<int>* offsets) {
        *offsets = {-bandwidthKhz / 4, -bandwidthKhz / 8, bandwidthKhz / 8, bandwidthKhz / 4};
        return true;
    };
    RxTestcase n1 = f.rx;
    n1.bandNo = 1;
    ListModeStepInfo other = f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 1);
    other.testcase = &n1;
    ListModeCommand command;
    command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 3),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 1),
        other,
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP),
    };
    for (const uint32_t count : {4u, 1u}) {
        SCOPED_TRACE(count);
        f.in.fourToneCount = count;
        NrFr1DutRequest request;
        std::string failure;
        ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << failure;
        const struct {
            size_t index;
            uint16_t band;
            uint8_t mask, foe;
            uint16_t time;
        } want[] = {{1, 41, 1, 1, 40}, {2, 41, 3, 0, 21}, {4, 41, 1, 1, 40}, {5, 1, 1, 1, 40}};
        for (const auto& w : want) {
            SCOPED_TRACE(w.index);
            const SfftListUnit unit = UnitAt(request, w.index);
            EXPECT_EQ(unit.type, 95);
            EXPECT_EQ(unit.value, w.time);
            const auto sens = RecordOf<NrSfftRxSens4ToneParam>(request, unit);
            EXPECT_EQ(sens.band, w.band);
            EXPECT_EQ(sens.rxAntMask, w.mask);
            EXPECT_EQ(sens.doFoeCorrection, w.foe);
            EXPECT_EQ(sens.dlFrequencyKhz, 2593000u);
            EXPECT_EQ(sens.rxRoute, 62);
            EXPECT_EQ(sens.txEnabled, 1);
            EXPECT_EQ(sens.txPower, 23 * 256);
            EXPECT_EQ(sens.dlPower, static_cast<int16_t>(-95.5 * 32));
            EXPECT_EQ(sens.bandwidthRbs, kRb20Mhz30Khz);
            EXPECT_EQ(sens.txRbStart, 2);
            EXPECT_EQ(sens.txRbLength, kRb20Mhz30Khz);
            EXPECT_EQ(sens.dumpLengthUs, 1000);
            EXPECT_EQ(sens.toneCount, count);
            const int32_t four[] = {-5000, -2500, 2500, 5000};  // 20 MHz
            const int32_t one[] = {600, 0, 0, 0};
            for (size_t t = 0; t < 4; ++t) {
                EXPECT_EQ(sens.toneOffsetKhz[t], count == 4 ? four[t] : one[t]) << t;
            }
        }
    }
    // Four tones without offsets for the bandwidth cannot be sent.
    f.in.fourToneCount = 4;
    f.in.toneOffsets = [](int, std::vector<int>*) { return false; };
    NrFr1DutRequest request;
    std::string failure;
    EXPECT_FALSE(BuildNrFr1ListRequest(f.in, command, &request, &failure));
    EXPECT_NE(failure.find("Index:(1)"), std::string::npos) << failure;
}

// The phone's Tx-triggered run on n1 (FDD, 15 kHz, 10 MHz: 52 RB): Tx route 50 synchronises
// on Rx route 60 (car kits 6 and 7, the diversity one bypassed); route 51 is a second Tx route.
struct TxFixture {
    TxTestcase tx;
    RxTestcase rx;
    NrFr1InstListInputs in;
    TxFixture() {
        tx.bandNo = 1;
        tx.duplexMode = 1;
        tx.scs = NR_SCS_15KHZ;
        TxTestStepCfg a;
        a.targetPower = 20.0f;
        a.rbOffset = 3;
        a.rbLength = 300;
        a.mcsMode = 2;
        a.txStartTime = 10.9f;
        a.txUpdateTime = 4.4f;
        a.txPowerCheck = true;
        a.evmCheck = true;
        TxTestStepCfg max = a;
        max.targetPower = 999.0f;
        tx.txTestStepCfg = {a, max};
        rx.bandNo = 1;
        rx.duplexMode = 1;
        rx.scs = NR_SCS_15KHZ;
        in.handleId = 4;
        in.ampr = true;
        in.rssiMeasurementCount = 10;
        in.timing.txStartTime = 12.6f;
        in.timing.routeSwitchTime = 1.5f;
        in.timing.txFetchTime = 3.3f;
        in.timing.freqSwitchTime = 6.9f;
        in.timing.rxRssiStartTime = 7.7f;
        in.timing.stopTime = 2.2f;
        in.routeBand = [](uint32_t route) { return static_cast<uint16_t>(route == 50 ? 1 : 0); };
        in.routeMaxPower = [](uint8_t, uint32_t route, float* dbm) {
            *dbm = 23.5f;
            return route == 51;
        };
        in.rxSyncRoute = [](uint32_t txRoute, uint16_t* rxRoute, uint8_t* rxm, uint8_t* rxd) {
            *rxRoute = 60, *rxm = 6, *rxd = 7;
            return txRoute == 50 || txRoute == 51;
        };
        in.rxRouteBand = [](uint32_t route) { return static_cast<uint16_t>(route == 60 ? 1 : 0); };
        in.bypassedCarkits = {7};
    }
    ListModeStepInfo Step(uint32_t action, uint32_t route, uint16_t powerStep = 0) const {
        ListModeStepInfo s;
        s.rat = kStepRatNrFr1;
        s.actionType = action;
        s.testcase = action == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX
                         ? static_cast<const TestcaseHead*>(&rx)
                         : &tx;
        s.powerStepIndex = powerStep;
        s.bandwidth = 10;
        s.fr1Param.ulFrequency = 1950000;
        s.fr1Param.dlFrequency = 2140000;
        s.fr1Param.route = route;
        s.fr1Param.antennaMask = 3;
        return s;
    }
};

// The phone's time-out is the units' times plus 5 s in a 32-bit count of ms. RSSI units at the
// longest sub-action time a setting allows (1,000,000 ms) pass that count within one command's
// buffer of units; the time-out then holds at the count's end.
TEST(NrFr1TxTriggerRequest, ATimeOutPastItsThirtyTwoBitCountHoldsAtItsEnd) {
    TxFixture f;
    f.in.timing.rxRssiStartTime = 1000000.0f;
    const struct {
        size_t units;
        uint32_t timeoutMs;
    } cases[] = {
        {1, 1005000u},
        {4294, 4294005000u},
        {4295, 4294967295u},  // 4,295,005,000 ms
        {6000, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        ListModeCommand command;
        command.listModeStepInfoVec.assign(c.units, f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 60));
        EXPECT_EQ(NrFr1CommandTimeoutMs(f.in, command), c.timeoutMs);
    }
}

// A little-endian field of the request at a byte offset.
template <class Field>
Field At(const NrFr1DutRequest& request, size_t offset) {
    Field field{};
    std::memcpy(&field, request.buffer.data() + offset, sizeof field);
    return field;
}

TEST(NrFr1TxTriggerRequest, UnitsRecordsTimesAndTimeoutOfATxTriggeredRun) {
    TxFixture f;
    ListModeCommand command;
    command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 50),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 51, 1),  // a new route, "max"
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 51),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 51),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, 50),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 0),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 60),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, 50),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 0),
    };
    command.listModeStepInfoVec[6].fr1Param.antennaMask = 2;
    NrFr1DutRequest request;
    std::string failure;
    ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << failure;
    ASSERT_EQ(request.count, 9);
    const struct {
        uint16_t type, time;
        size_t bytes;
    } want[] = {{3, 10, 96}, {89, 5, 20}, {89, 4, 20}, {98, 3, 4}, {3, 12, 96},
                {87, 6, 4},  {92, 7, 80}, {3, 10, 96}, {1, 2, 0}};
    size_t offset = 9 * 8;
    std::vector<size_t> records;
    for (size_t i = 0; i < 9; ++i) {
        const SfftListUnit unit = UnitAt(request, i);
        EXPECT_EQ(unit.type, want[i].type) << i;
        EXPECT_EQ(unit.value, want[i].time) << i;
        EXPECT_EQ(unit.paramOffset, offset) << i;
        records.push_back(offset);
        offset += want[i].bytes;
        EXPECT_EQ(unit.pduOffset, offset) << i;
    }
    EXPECT_EQ(request.buffer.size(), offset);
    // Each sub-action's time, the update's route switch and the trigger's wait left out, + 5 s.
    EXPECT_EQ(NrFr1CommandTimeoutMs(f.in, command), 5063u);

    const size_t sync = records[0];
    EXPECT_EQ(At<uint8_t>(request, sync), 2);       // synchronised
    EXPECT_EQ(At<uint16_t>(request, sync + 4), 1);  // band
    EXPECT_EQ(At<uint8_t>(request, sync + 6), 1);   // TDD slots: FDD
    EXPECT_EQ(At<uint32_t>(request, sync + 8), 1950000u);
    EXPECT_EQ(At<uint16_t>(request, sync + 14), 0);    // cell
    EXPECT_EQ(At<uint32_t>(request, sync + 16), 52u);  // RBs of 10 MHz at 15 kHz
    EXPECT_EQ(At<uint16_t>(request, sync + 20), 3);
    EXPECT_EQ(At<uint16_t>(request, sync + 22), 52);  // 300 asked, the channel holds 52
    EXPECT_EQ(At<uint32_t>(request, sync + 28), 2u);
    EXPECT_EQ(At<int16_t>(request, sync + 32), 20 * 256);
    EXPECT_EQ(At<uint8_t>(request, sync + 40), 1);  // closed loop off
    EXPECT_EQ(At<uint8_t>(request, sync + 41), 0);  // A-MPR on
    EXPECT_EQ(At<uint16_t>(request, sync + 42), 50);
    EXPECT_EQ(At<uint16_t>(request, sync + 44), 60);  // the Rx sync route
    EXPECT_EQ(At<uint16_t>(request, sync + 46), 1);
    EXPECT_EQ(At<uint32_t>(request, sync + 48), 2140000u);
    EXPECT_EQ(At<uint8_t>(request, sync + 52), 1);  // only the main car kit is not bypassed

    EXPECT_EQ(At<uint8_t>(request, records[1] + 4), 31);     // route changed
    EXPECT_EQ(At<int16_t>(request, records[1] + 10), 6016);  // the route's 23.5 dBm
    EXPECT_EQ(At<uint16_t>(request, records[1] + 12), 51);
    EXPECT_EQ(At<uint8_t>(request, records[2] + 4), 30);  // same route
    EXPECT_EQ(At<int16_t>(request, records[2] + 10), 20 * 256);
    EXPECT_EQ(At<uint16_t>(request, records[2] + 8), 52);  // clamped
    EXPECT_EQ(At<uint32_t>(request, records[2] + 16), 2u);
    EXPECT_EQ(At<uint32_t>(request, records[3]), 3u);  // fetch: power and EVM

    const size_t dummy = records[4];
    EXPECT_EQ(At<uint8_t>(request, dummy), 2);
    EXPECT_EQ(At<uint16_t>(request, dummy + 4), 1);  // the Tx route's band
    EXPECT_EQ(At<uint16_t>(request, dummy + 20), 0);
    EXPECT_EQ(At<uint16_t>(request, dummy + 22), 52);
    EXPECT_EQ(At<uint32_t>(request, dummy + 28), 1u);
    EXPECT_EQ(At<int16_t>(request, dummy + 32), 5120);  // 20 dBm
    EXPECT_EQ(At<uint16_t>(request, dummy + 44), 60);   // the RSSI step two places later
    EXPECT_EQ(At<uint8_t>(request, dummy + 52), 2);     // and its antenna mask
    EXPECT_EQ(At<uint32_t>(request, records[5]), 1u);   // a frequency change without trigger

    const size_t forced = records[7];
    EXPECT_EQ(At<uint8_t>(request, forced), 1);
    EXPECT_EQ(At<uint16_t>(request, forced + 14), 1);  // cell
    EXPECT_EQ(At<uint16_t>(request, forced + 44), 0);  // no sync route
}

TEST(NrFr1TxTriggerRequest, TxStartsThatCannotBeBuiltAreRefused) {
    const struct {
        const char* name;
        uint32_t action, route;
        uint16_t powerStep;
        std::vector<uint8_t> bypassed;
        bool syncRouteWithoutBand;
        const char* reason;  // the path a failed band look-up names, with its route
    } cases[] = {
        {"both sync car kits bypassed",
         DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
         50,
         0,
         {6, 7},
         false,
         nullptr},
        {"no Rx sync route", DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 52, 0, {}, false, nullptr},
        {"max without the route's maximum",
         DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX,
         50,
         1,
         {},
         false,
         nullptr},
        {"power step past the case",
         DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,
         50,
         2,
         {},
         false,
         nullptr},
        {"dummy start on a route without a band",
         DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
         51,
         0,
         {},
         false,
         "Get Tx test path band info failed(51)"},
        {"sync route without a band",
         DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
         50,
         0,
         {},
         true,
         "Get Rx test path band info failed(60)"},
    };
    for (const auto& c : cases) {
        TxFixture f;
        f.in.bypassedCarkits = c.bypassed;
        if (c.syncRouteWithoutBand) {
            f.in.rxRouteBand = [](uint32_t) { return uint16_t{0}; };
        }
        ListModeCommand command;
        command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
            f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 0), f.Step(c.action, c.route, c.powerStep),
            f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 0),
            f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 60)};
        NrFr1DutRequest request;
        std::string failure;
        EXPECT_FALSE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << c.name;
        EXPECT_NE(failure.find("Index:(1)"), std::string::npos) << c.name << ": " << failure;
        if (c.reason != nullptr) {
            EXPECT_NE(failure.find(std::string("[GenerateDutCommand] ") + c.reason + " - "),
                      std::string::npos)
                << c.name << ": " << failure;
        }
    }
}

// The request's JSON text for the debug log: each unit's command type by name, its time and
// offsets, then its record under the record's name with the size member and the fields the
// request holds, in layout order.
TEST(NrFr1RequestJson, UnitsAndRecordsReadBackByName) {
    TxFixture f;
    ListModeCommand command;
    command.listModeStepInfoVec = std::vector<ListModeStepInfo>{
        f.Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 50),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 51, 1),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 51),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 0),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 60),
        f.Step(DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 0),
    };
    NrFr1DutRequest request;
    std::string failure;
    ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << failure;
    const std::string json = NrFr1RequestJson(request);
    const char* fragments[] = {
        "{\"NL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [0]\":{\"test_cmd_type\":"
        "\"NRFR1_SFFT_List_TX_ID (3)\",\"test_cmd_time_ms\":10,\"req_param_mem_offset\":48,"
        "\"req_pdu_mem_offset\":144}",
        ",\"NRfTestCmd_StartPuschTxCaV7 [0]\":{\"_strcutSize\":96,\"puschOpMode\":2,"
        "\"NL1TSTCmd_StartSfftPuschTx_ReqParam\":{\"_strcutSize\":92,\"band\":1,"
        "\"tddSlotConfig\":1,\"ulFrequency\":1950000,\"sulFreqShift\":0,\"cellId\":0,"
        "\"ulBandwidth\":52,\"vrbStart\":3,\"vrbLength\":52,\"txScs\":0,\"mcsMode\":2,"
        "\"txPowerValue\":5120,\"networkSelection\":0,\"txCloseLoopDisbl\":1,\"bypassAmpr\":0,"
        "\"txRoute\":50,\"syncRoute\":60,\"syncBand\":1,\"syncFreq\":2140000,\"syncRxMask\":1}}",
        "\"NRFR1_SFFT_List_TRX_UPDATE (89)\"",
        "\"NL1TSTCmd_TRX_UPDT_V8_ReqParam [1]\":{\"_strcutSize\":20,\"op_mode\":0,"
        "\"NL1TSTCmd_StartForcePuschUpdtV8_ReqParam\":{\"_strcutSize\":16,\"chg_bitmap\":31,"
        "\"tddSlotConfig\":1,\"vrbStart\":3,\"vrbLength\":52,\"txPowerValue\":6016,"
        "\"txRoute\":51,\"mcsMode\":2}}",
        "\"NL1TSTCmd_FetchTxIndicator_ReqParam [2]\":{\"_strcutSize\":4,\"bift_req_bitmap\":3}",
        "\"Change Freq Bitmap [3]\":{\"_strcutSize\":4,\"Bitmap\":1}",
        "\"NRfTestCmd_StartMixRxCaV7 [4]\":{\"_strcutSize\":80,\"startMixRxOpMode\":3,"
        "\"NL1TSTCmd_StartForceMixRx_ReqParam\":{\"_strcutSize\":76,\"measCnt\":10,"
        "\"dlFrequency\":2140000,\"trxScs\":0,\"band\":1,\"tddSlotConfig\":0,\"scs_15_enum\":52,",
        ",\"NL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [5]\":{\"test_cmd_type\":"
        "\"NRFR1_SFFT_List_STOP_ID (1)\",\"test_cmd_time_ms\":2,\"req_param_mem_offset\":252,"
        "\"req_pdu_mem_offset\":252}}",  // 6 units, then 96 + 20 + 4 + 4 + 80
    };
    for (const char* fragment : fragments) {
        EXPECT_NE(json.find(fragment), std::string::npos) << fragment << "\nin " << json;
    }
    EXPECT_EQ(json.find("[5]\":{\"_strcutSize"), std::string::npos) << "the stop has no record";

    // At 30 kHz the downlink bandwidth is named by its own spacing: 10 MHz is 24 RB there.
    f.rx.scs = NR_SCS_30KHZ;
    NrFr1DutRequest wide;
    ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &wide, &failure)) << failure;
    const std::string wideJson = NrFr1RequestJson(wide);
    EXPECT_NE(wideJson.find("\"scs_30_enum\":24,"), std::string::npos) << wideJson;
    EXPECT_EQ(wideJson.find("scs_15_enum"), std::string::npos) << wideJson;

    EXPECT_EQ(NrFr1TxHeaderJson(true, 6),
              "{\"NL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":3,\"cmdline_req_cnt\":6}}");
    EXPECT_EQ(NrFr1TxHeaderJson(false, 6),
              "{\"NL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":0,\"cmdline_req_cnt\":6}}");
}

// A request of units alone (no records): each unit the buffer holds whole is written, the
// last one ending at the buffer's end included; a count past the buffer stops there.
TEST(NrFr1RequestJson, UnitsUpToTheBuffersEnd) {
    NrFr1DutRequest request;
    // Two stop units (type 1, 2 ms, offsets 16 and 16), each field 16-bit little-endian.
    request.buffer = {1, 0, 2, 0, 16, 0, 16, 0, 1, 0, 2, 0, 16, 0, 16, 0};
    request.count = 3;
    const std::string json = NrFr1RequestJson(request);
    EXPECT_NE(json.find(",\"NL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [1]\":{\"test_cmd_type\":"
                        "\"NRFR1_SFFT_List_STOP_ID (1)\",\"test_cmd_time_ms\":2,"
                        "\"req_param_mem_offset\":16,\"req_pdu_mem_offset\":16}}"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("[2]"), std::string::npos) << json;
}

// A dummy start takes its sync from the sub-action two places later: as the second-to-last
// sub-action it has none and fails; one place earlier it is built.
TEST(NrFr1TxTriggerRequest, ADummyStartNeedsTheSubActionTwoPlacesLater) {
    TxFixture f;
    for (const bool lastButOne : {true, false}) {
        ListModeCommand command;
        command.listModeStepInfoVec =
            std::vector<ListModeStepInfo>{f.Step(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, 50),
                                          f.Step(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 0)};
        if (!lastButOne) {
            command.listModeStepInfoVec.push_back(f.Step(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 60));
        }
        NrFr1DutRequest request;
        std::string failure;
        EXPECT_EQ(BuildNrFr1ListRequest(f.in, command, &request, &failure), !lastButOne) << failure;
    }
}

// A TDD case's starts and updates use the burst slots when burst mode is on; the closed-loop
// and A-MPR switches set their two bytes the other way round.
TEST(NrFr1TxTriggerRequest, TddBurstSlotsAndTheLoopAndAmprBytes) {
    const struct {
        const char* name;
        uint8_t duplex;  // of the case: 0 TDD
        bool burst, closeLoop, ampr;
        uint8_t slots, loopByte, amprByte;
    } cases[] = {
        {"FDD, burst on", 1, true, false, true, 1, 1, 0},
        {"TDD, burst off", 0, false, true, false, 1, 0, 1},
        {"TDD, burst on", 0, true, true, true, 15, 0, 0},
    };
    for (const auto& c : cases) {
        TxFixture f;
        f.tx.duplexMode = c.duplex;
        f.in.burstMode = c.burst;
        f.in.closeLoop = c.closeLoop;
        f.in.ampr = c.ampr;
        ListModeCommand command;
        command.listModeStepInfoVec =
            std::vector<ListModeStepInfo>{f.Step(DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, 50),
                                          f.Step(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 50)};
        NrFr1DutRequest request;
        std::string failure;
        ASSERT_TRUE(BuildNrFr1ListRequest(f.in, command, &request, &failure)) << failure;
        const size_t start = UnitAt(request, 0).paramOffset;
        const size_t update = UnitAt(request, 1).paramOffset;
        EXPECT_EQ(At<uint8_t>(request, start + 6), c.slots) << c.name;
        EXPECT_EQ(At<uint8_t>(request, update + 5), c.slots) << c.name;
        EXPECT_EQ(At<uint8_t>(request, start + 40), c.loopByte) << c.name;
        EXPECT_EQ(At<uint8_t>(request, start + 41), c.amprByte) << c.name;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
