// The phone's request of an NR FR2 list command, entry by entry, worked out by hand from the
// cases: a TX case of two power steps on the H polarisation of head 1, its port pair's TX and
// RX sync cases and the AWV list of the RX sync case.

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr_fr2/nr_fr2_list_json.h"
#include "nsft/nr_fr2/nr_fr2_list_plan.h"
#include "nsft/nr_fr2/nr_fr2_list_request.h"
#include "platform/quor_core_nr_fr2_records.h"

namespace QUORCalibrationLibrary {
namespace {

// The key under which both sync cases are stored. It has to equal what Ports returns, or the
// planned steps would not find their sync cases.
constexpr Fr2PortPair kPair{5, 2};

// Stands in for the port lookup and ignores the band and polarisation it is given, so each step in
// this file lands on the same port pair.
bool Ports(uint16_t, uint32_t, uint16_t* inst, uint16_t* sw) {
    *inst = 5;
    *sw = 2;
    return true;
}

// Backoffs are given in dB here; the request carries them times 256.
TxTestStepCfg TxStep(float backoffV, float backoffH, int16_t offset, uint16_t length, uint8_t mcs) {
    TxTestStepCfg s;
    s.backoffPowerPolarV = backoffV;
    s.backoffPowerPolarH = backoffH;
    s.rbOffset = offset;
    s.rbLength = length;
    s.mcsMode = mcs;
    return s;
}

// A template because TX and RX cases share these header fields. It leaves testCaseIndex alone, so
// the sync cases set theirs separately.
template <class Case>
void Head(Case& c, uint16_t no, uint32_t khz) {
    c.rat = 2;
    c.testCaseNo = no;
    c.bandNo = 257;
    c.frequency = khz;
    c.bandwidthList = {100};
    c.scs = 120;
}

// The fixture owns the whole chain from cases to request. The inputs hold pointers to its maps and
// AWV list, and the steps, commands and actions stay in members, so a test can inspect the request
// after Build returns.
class NrFr2ListRequest : public ::testing::Test {
  protected:
    NrFr2ListRequest() {
        Head(m_tx, 1, 28000000);
        m_tx.slotConfig = 15;
        // In order: head 1, bank 2, V off, H on, the V beam and the H beam. The H beam has a high
        // byte so that a test can see the request take the low one.
        m_tx.txAimCfg = {1, 2, 0, 1, 0, 0x0105};
        // The steps differ in each field the test compares except the V backoff, which shows that
        // the second one travels as an update with its own values.
        m_tx.txTestStepCfg = {TxStep(0, -1.5f, 3, 32, 2), TxStep(0, 2.25f, 0, 66, 4)};

        Fr2ListTxCase txSync;
        Head(txSync, 1, 27900000);
        txSync.testCaseIndex = kFr2SyncCaseIndex;
        txSync.slotConfig = 15;
        txSync.txAimCfg = {1, 0, 0, 1, 0, 7};
        // Offset 10, length 10 and MCS 3 are there to be ignored: the sync entry sends a full
        // allocation at MCS 1 and takes just the backoffs from this step.
        txSync.txTestStepCfg = {TxStep(0.5f, -0.75f, 10, 10, 3)};
        m_txSync.emplace(kPair, txSync);

        Fr2ListRxCase rxSync;
        Head(rxSync, 2, 28000000);
        rxSync.testCaseIndex = kFr2SyncCaseIndex;
        // Bank 3 differs from the TX case's bank 2, so the downlink sync entry reveals which case
        // it was built from. The last number is the H AWV index, and it must match the AWV in the
        // list below.
        rxSync.rxAimCfg = {1, 3, 0, 1, 0, 4};
        RxTestStepCfg s;
        s.dlPower = -85.7f;
        s.mcsMode = 1;
        rxSync.rxTestStepCfg = {s};
        m_rxSync.emplace(kPair, rxSync);

        Fr2AwvSetting awv;
        awv.awvIdx = 4;
        awv.antMask = 0x00F0;
        for (uint8_t j = 0; j < 16; ++j) {
            // Gives 0, 1, 2, 3 repeating, so element 5 holds 1 and element 15 holds 3. Multiples
            // of four hold 0 and could not be told from an element left unset.
            awv.awvPhaseShift[j] = static_cast<uint8_t>(j % 4);
        }
        m_awvs.push_back(awv);
        // These are pointers, not copies: changing a map or the list changes what the next Build
        // sees, and whatever they point at must live until Build is done.
        m_inputs.txSyncCases = &m_txSync;
        m_inputs.rxSyncCases = &m_rxSync;
        m_inputs.awvs = &m_awvs;
        m_inputs.rxMeasurementCount = 10;
    }

    // The planned command of the cases and its request.
    int Build(const std::vector<Fr2ListTxCase>& tx, const std::vector<Fr2ListRxCase>& rx) {
        Fr2ListPlanFacts facts;
        facts.txBandwidths = {100};
        facts.rxBandwidths = {100};
        // An EXPECT, because the ASSERT macros return without a value and Build returns an int.
        // The later steps therefore run even if this one fails.
        EXPECT_TRUE(GenerateFr2ListSteps(facts, tx, rx, Ports, m_status, m_steps));
        // The steps are put in order before the actions are made from them, since the commands are
        // formed from that sequence.
        OrderFr2ListSteps(m_steps);
        EXPECT_EQ(GenerateFr2ListActions(m_steps, m_rxSync, facts, m_status, m_commands, m_actions,
                                         nullptr),
                  0);
        EXPECT_EQ(m_commands.size(), 1u);
        const TestAction* command = nullptr;
        for (const TestAction& a : m_actions) {
            // The list command is found by target and type among the planned actions; if there
            // were several, the last would be taken.
            if (a.actionTarget == ACTION_TARGET_DUT &&
                a.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD) {
                command = &a;
            }
        }
        if (command == nullptr || m_commands.empty()) {
            ADD_FAILURE() << "no list command planned";
            // -1 marks a plan without a command, apart from the 1 that a refused request returns,
            // so a test expecting 1 can't pass on a failed plan.
            return -1;
        }
        return BuildFr2ListRequest(m_commands[0], *command, m_inputs, m_status, m_request,
                                   &m_errors);
    }
    template <class Record>
    Record Info(size_t entry) const {
        // The bytes are copied into a real record instead of casting the buffer, which avoids
        // alignment and aliasing trouble. The record must be trivially copyable and fit inside the
        // entry's info bytes; at() throws if there is no such entry.
        Record r{};
        std::memcpy(&r, m_request.entries.at(entry).info, sizeof r);
        return r;
    }

    Fr2ListTxCase m_tx;
    std::map<Fr2PortPair, Fr2ListTxCase> m_txSync;
    std::map<Fr2PortPair, Fr2ListRxCase> m_rxSync;
    std::list<Fr2AwvSetting> m_awvs;
    Fr2ListRequestInputs m_inputs;
    CQuorErrorStatus m_status;
    std::vector<TestStep> m_steps;
    std::vector<ListModeCommand> m_commands;
    std::vector<TestAction> m_actions;
    Fr2ListRequest m_request;
    std::vector<std::string> m_errors;
};

TEST_F(NrFr2ListRequest, ATxCommandSendsItsSyncsThePuschAndTheUpdateAsFiveEntries) {
    const std::vector<Fr2ListTxCase> tx = {m_tx};
    ASSERT_EQ(Build(tx, {}), 0);
    EXPECT_EQ(m_request.header.stepCount, 5);
    std::vector<uint32_t> types;
    for (const Fr2SfftListEntry& e : m_request.entries) {
        types.push_back(e.type);
    }
    // By position: the uplink sync, the downlink sync, the measured PUSCH, the update to power
    // step 1 and the closing entry. The uplink sync and the measured PUSCH share type 80 and
    // differ in their mode field.
    EXPECT_EQ(types, (std::vector<uint32_t>{80, 34, 80, 66, 69}));
    // The update and the closing entry are sent but not listed as reporting, so a position in
    // reporting is not in general a position in entries.
    ASSERT_EQ(m_request.reporting.size(), 3u);
    EXPECT_EQ(m_request.reporting[0].actionType, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX);
    EXPECT_EQ(m_request.reporting[1].actionType, DUT_LIST_MODE_ACTION_TYPE_SYNC_RX);
    EXPECT_EQ(m_request.reporting[2].actionType, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX);

    // The uplink sync: the sync case's head, bank, H beam and first step's backoffs, a full
    // allocation of 120 kHz over 100 MHz (66 RBs) at MCS 1 and slot format 1.
    const auto sync = Info<QUOR_NR_FR2_PUSCH_TX_REQ>(0);
    EXPECT_EQ(sync.one0, 1);
    // Mode 2 goes with the tone value of 1000 below; the measured PUSCH has mode 1 and tone 0.
    EXPECT_EQ(sync.mode, 2u);
    EXPECT_EQ(sync.headIdx, 1);
    EXPECT_EQ(sync.bankIdx, 0);
    EXPECT_EQ(sync.one12, 1);
    EXPECT_EQ(sync.txBeamIdx, 7);
    EXPECT_EQ(sync.toneValue, 1000u);
    // The sync case asks for 15, but the sync entry sends 1. The measured PUSCH below keeps its
    // case's 15.
    EXPECT_EQ(sync.slotConfig, 1);
    EXPECT_EQ(sync.bandNo, 257);
    // Backoffs scale by 256 and keep their sign: 0.5 gives 128 and -0.75 gives -192.
    EXPECT_EQ(sync.backoffV256, 128);
    EXPECT_EQ(sync.backoffH256, -192);
    EXPECT_EQ(sync.rbOffset, 0);
    EXPECT_EQ(sync.rbLength, 66);
    EXPECT_EQ(sync.mcsMode, 1u);
    // The subcarrier spacing travels as a code, 3 for 120 kHz, and the bandwidth of 100 MHz
    // travels in kHz.
    EXPECT_EQ(sync.scs, 3u);
    EXPECT_EQ(sync.ulFrequencyKhz, 27900000u);
    EXPECT_EQ(sync.bandwidth, 100000u);
    EXPECT_EQ(sync.zero80, 1);  // the cell

    // The downlink sync: the RX sync case's AWV on H, its cell power in 1/32 dBm cut toward
    // zero (-85.7 x 32 = -2742.4), listening for the tone 9600 kHz off.
    const auto rx = Info<QUOR_NR_FR2_MIX_RX_REQ>(1);
    // 7 marks the downlink sync; the RSSI entry in the next test carries 3 in the same field.
    EXPECT_EQ(rx.one0, 7);
    EXPECT_EQ(rx.headIdx, 1);
    EXPECT_EQ(rx.bankIdx, 3);
    EXPECT_EQ(rx.one13, 1);
    // V is off in the sync case, so its mask and elements stay zero while H takes them from AWV 4.
    EXPECT_EQ(rx.awvMaskV, 0);
    EXPECT_EQ(rx.awvMaskH, 0x00F0);
    EXPECT_EQ(rx.awvH[5], 1);
    EXPECT_EQ(rx.awvH[15], 3);
    EXPECT_EQ(rx.awvV[5], 0);
    EXPECT_EQ(rx.one320, 1);
    EXPECT_EQ(rx.dlPower32, -2742);
    EXPECT_EQ(rx.toneOffsetKhz, 9600);
    EXPECT_EQ(rx.measurementCount, 10);
    EXPECT_EQ(rx.dlFrequencyKhz, 28000000u);
    EXPECT_EQ(rx.mcsMode, 1u);
    EXPECT_EQ(rx.scs, 3u);

    // The measured PUSCH of power step 0: beam 0x0105's low byte, -1.5 dB as -384.
    const auto pusch = Info<QUOR_NR_FR2_PUSCH_TX_REQ>(2);
    EXPECT_EQ(pusch.mode, 1u);
    EXPECT_EQ(pusch.bankIdx, 2);
    EXPECT_EQ(pusch.txBeamIdx, 5);
    EXPECT_EQ(pusch.toneValue, 0u);
    EXPECT_EQ(pusch.slotConfig, 15);
    EXPECT_EQ(pusch.backoffV256, 0);
    EXPECT_EQ(pusch.backoffH256, -384);
    EXPECT_EQ(pusch.rbOffset, 3);
    EXPECT_EQ(pusch.rbLength, 32);
    EXPECT_EQ(pusch.mcsMode, 2u);
    EXPECT_EQ(pusch.ulFrequencyKhz, 28000000u);

    // Power step 1 as an update of the running PUSCH: 2.25 dB as 576.
    const auto update = Info<Fr2SfftTxCfgUpdate>(3);
    EXPECT_EQ(update.tddSlotConfig, 15);
    // Index 0 is V and index 1 is H, the same order as the two backoff fields of the PUSCH record.
    EXPECT_EQ(update.backoff256[0], 0);
    EXPECT_EQ(update.backoff256[1], 576);
    EXPECT_EQ(update.vrbStart, 0);
    EXPECT_EQ(update.vrbLength, 66);
    EXPECT_EQ(update.mcsMode, 4);
    EXPECT_EQ(update.scs, 3);
    // The update record is much shorter than the info area, and Info reads just its front, so the
    // rest is checked here to be zero and free of leftovers.
    for (size_t b = sizeof(Fr2SfftTxCfgUpdate); b < kFr2SfftEntryInfoBytes; ++b) {
        ASSERT_EQ(m_request.entries[3].info[b], 0) << b;
    }
}

TEST_F(NrFr2ListRequest, AnRssiStepOfAnHOnlyCaseSendsNoVElements) {
    Fr2ListRxCase c;
    Head(c, 3, 28000000);
    // V is off, H is on, and the H index 4 names the one AWV in the fixture's list.
    c.rxAimCfg = {1, 1, 0, 1, 0, 4};
    RxTestStepCfg s;
    s.rssiCheck = true;
    // In 1/32 dBm this is -60 x 32 = -1920 exactly, with nothing to cut off.
    s.dlPower = -60.0f;
    s.mcsMode = 2;
    c.rxTestStepCfg = {s};
    const std::vector<Fr2ListRxCase> rx = {c};
    ASSERT_EQ(Build({}, rx), 0);
    ASSERT_EQ(m_request.entries.size(), 4u);  // sync TX, sync RX, RSSI, end
    const auto rssi = Info<QUOR_NR_FR2_MIX_RX_REQ>(2);
    EXPECT_EQ(rssi.one0, 3);
    EXPECT_EQ(rssi.awvMaskV, 0);
    EXPECT_EQ(rssi.awvMaskH, 0x00F0);
    // Element 1 is compared because its H value is 1; element 0 is 0 in the AWV itself and would
    // not show whether V had been left out.
    EXPECT_EQ(rssi.awvV[1], 0);
    EXPECT_EQ(rssi.awvH[1], 1);
    EXPECT_EQ(rssi.dlPower32, -1920);
    EXPECT_EQ(rssi.mcsMode, 2u);
}

// Planning succeeds in each case, as Build itself expects, so the 1 comes from building the
// request. The detail text separates a missing AWV from the other three causes, which share one
// message.
TEST_F(NrFr2ListRequest, WhatTheRequestCannotBeBuiltFromFailsTheCommandWith3000) {
    struct Case {
        const char* name;
        int rxAwv;           // the RX case's V AWV index
        bool training;       // "Smart Beamforming"
        bool noTxSync;       // the pair has no TX sync case
        bool emptyTxSync;    // the TX sync case has no power step
        const char* detail;  // of the 3000
    };
    for (const Case& c : {
             Case{"an AWV the list lacks", 9, false, false, false, "NULL pointer:verAwvSettingPtr"},
             Case{"RX AWV training", 4, true, false, false, "Plan arrangement error"},
             Case{"no TX sync case", 4, false, true, false, "Plan arrangement error"},
             Case{"a TX sync case without a step", 4, false, false, true, "Plan arrangement error"},
         }) {
        SCOPED_TRACE(c.name);
        // One fixture serves all four cases. The plan, the messages and the status are emptied
        // first, because Build expects exactly one command and the checks below must see this
        // case's status alone.
        m_steps.clear();
        m_commands.clear();
        m_actions.clear();
        m_errors.clear();
        m_status = CQuorErrorStatus();
        // The sync map is changed in a copy, so the cases that follow start again from the
        // complete one.
        std::map<Fr2PortPair, Fr2ListTxCase> txSync = m_txSync;
        if (c.noTxSync) {
            txSync.clear();
        }
        if (c.emptyTxSync) {
            txSync.at(kPair).txTestStepCfg.clear();
        }
        m_inputs.txSyncCases = &txSync;
        Fr2ListRxCase rx;
        Head(rx, 3, 28000000);
        // Here V is on and H is off, so the fifth number, the V AWV index, is the one looked up: 4
        // is in the list and 9 is not.
        rx.rxAimCfg = {1, 1, 1, 0, static_cast<uint16_t>(c.rxAwv), 0};
        rx.enableRxAwvTrain = c.training ? 1 : 0;
        RxTestStepCfg s;
        s.rssiCheck = true;
        rx.rxTestStepCfg = {s};
        const std::vector<Fr2ListRxCase> cases = {rx};
        EXPECT_EQ(Build({}, cases), 1);
        EXPECT_EQ(m_status.GetCode(), 3000);
        EXPECT_STREQ(m_status.GetDetail(), c.detail);
        // The request member isn't cleared between the cases, so this also shows that a failed
        // build leaves no entries in it.
        EXPECT_TRUE(m_request.entries.empty());
        if (c.rxAwv == 9) {
            ASSERT_FALSE(m_errors.empty());
            EXPECT_EQ(m_errors[0], "RX testcase(3) awvV_Idx(9) find failed");
        }
        // The inputs still point at this pass's local map, which is about to be destroyed, so they
        // go back to the fixture's own.
        m_inputs.txSyncCases = &m_txSync;
    }
}

TEST(NrFr2ListTiming, ThePhoneTakesTheFrequencySwitchAndTxStepInWholeMilliseconds) {
    ListModeTimingInfo timing;
    timing.freqSwitchTime = 30;
    timing.txStepWidth = 10;
    const Fr2SfftListTiming set = MakeFr2ListTiming(timing);
    EXPECT_EQ(set.freqTuningTimeMs, 30u);
    EXPECT_EQ(set.txStepWidthMs, 10u);
    // The fraction is cut, not rounded: 12.9 becomes 12.
    timing.freqSwitchTime = 12.9f;
    // The phone's field is unsigned, so a negative time has to become 0 rather than wrap to a huge
    // number.
    timing.txStepWidth = -1.0f;
    const Fr2SfftListTiming cut = MakeFr2ListTiming(timing);
    EXPECT_EQ(cut.freqTuningTimeMs, 12u);
    EXPECT_EQ(cut.txStepWidthMs, 0u);
}

// The command log names every field of an entry's parameters as the phone's interface does, in
// record order, nested as its groups: bytes placed at their offsets come back under their names.
TEST(NrFr2ListRequestJson, EntriesNameEachFieldAtItsOffset) {
    // Copies as many bytes as the value's type has, so the braces in the calls below set the
    // field's width: uint16_t{257} writes two bytes and a plain 257 would write four.
    const auto put = [](Fr2SfftListEntry& e, size_t offset, auto value) {
        std::memcpy(e.info + offset, &value, sizeof value);
    };
    // Starts as all zeros, so a field that no call writes is expected in the text as 0.
    Fr2SfftListEntry pusch{};
    pusch.type = 80;
    put(pusch, 0, uint8_t{1});
    put(pusch, 4, int32_t{2});
    // Three fields in a row: the head at 8, the bank at 10 and the beam count at 12. The count of
    // 2 limits the printed beam list to [7,9].
    put(pusch, 8, uint16_t{1});
    put(pusch, 10, uint16_t{3});
    put(pusch, 12, uint8_t{2});
    put(pusch, 13, uint8_t{7});
    put(pusch, 14, uint8_t{9});
    put(pusch, 15, uint8_t{5});  // beyond the beam count: not listed
    put(pusch, 24, uint32_t{11});
    put(pusch, 28, uint32_t{12});
    // A negative value shows that the gain is read as signed; an unsigned reading would print a
    // large positive number.
    put(pusch, 32, int32_t{-13});
    put(pusch, 36, int32_t{1});
    put(pusch, 40, int32_t{1000});
    put(pusch, 44, uint8_t{1});
    put(pusch, 45, uint8_t{0});
    put(pusch, 48, uint8_t{0});
    put(pusch, 49, uint8_t{1});
    put(pusch, 50, uint16_t{257});
    // Printed raw, 128 and -64, not turned back into dB.
    put(pusch, 52, int16_t{128});
    put(pusch, 54, int16_t{-64});
    put(pusch, 56, uint16_t{32});
    put(pusch, 58, uint16_t{66});
    put(pusch, 60, int32_t{1});
    put(pusch, 64, int32_t{3});
    put(pusch, 68, uint32_t{28000000});
    put(pusch, 72, int32_t{4});
    put(pusch, 76, uint8_t{0});
    put(pusch, 77, uint8_t{1});
    put(pusch, 78, uint8_t{0});
    put(pusch, 80, uint16_t{1});
    put(pusch, 84, int32_t{0});
    Fr2SfftListEntry mix{};
    mix.type = 34;
    put(mix, 0, uint8_t{3});
    put(mix, 4, uint16_t{2});
    put(mix, 6, uint16_t{1});
    // The count of path records. It is 1, so the text holds a single rfcInfo group of 36 bytes:
    // two masks of two bytes, then two rows of sixteen elements.
    put(mix, 13, uint8_t{1});
    put(mix, 14, uint16_t{3});
    put(mix, 16, uint16_t{0});
    put(mix, 18, uint8_t{12});
    put(mix, 19, uint8_t{40});
    put(mix, 320, uint8_t{1});
    put(mix, 326, uint16_t{258});
    put(mix, 336, int32_t{2});
    put(mix, 340, int32_t{3});
    put(mix, 344, uint32_t{26000000});
    put(mix, 348, int32_t{5});
    put(mix, 354, uint16_t{10});
    // The power lies far behind the other receive parameters in the record, and is printed as the
    // stored -2576, not as -80.5 dBm.
    put(mix, 556, int16_t{-2576});
    put(mix, 560, int32_t{1000});
    Fr2SfftListEntry update{};
    update.type = 66;
    put(update, 0, uint8_t{1});
    // The update record has a layout of its own, with the backoffs already at offset 2, so the
    // entry's type has to choose how its bytes are read.
    put(update, 2, int16_t{256});
    put(update, 4, int16_t{0});
    put(update, 6, uint16_t{4});
    put(update, 8, uint16_t{32});
    put(update, 12, int32_t{2});
    put(update, 16, int32_t{3});
    // The second AWV row, which belongs to the mask that is 0; nothing was written there.
    const std::string zeros16 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    const std::string expected =
        "{\"NL1TST_FR2_SFFT_ReqPdu0\":{\"_strcutSize\":568,\"type\":\"NL1TST_FR2_PUSCH_TX_2(80)\","
        "\"sfft_info\":{\"_strcutSize\":368,\"puschOpMode\":1,\"forcePuschTxReq\":{"
        "\"_strcutSize\":84,\"forceParam\":{\"_strcutSize\":44,\"signalType\":2,\"head_id\":1,"
        "\"bank id\":3,\"beam count\":2,\"tx_beam_idx\":[7,9],\"txGain\":{\"_strcutSize\":12,"
        "\"rfGainGear\":11,\"ifGainGear\":12,\"bbGain\":-13},\"tpcCtrlMode\":1,"
        "\"sine_tone_offset\":1000,\"force_beam_info_enable\":1,\"force_path_enable\":0},"
        "\"txParam\":{\"_strcutSize\":40,\"enableMimo\":0,\"tddSlotConfig\":1,\"band\":257,"
        "\"rfcPowerBackoff\":[128,-64],\"vrbStart\":32,\"vrbLength\":66,\"mcsMode\":1,\"scs\":3,"
        "\"ulFrequency\":28000000,\"ulBandwidth\":4,\"sulFreqShift\":0,\"mprDisable\":1,"
        "\"enableCsr\":0,\"cellId\":1,\"networkSelection\":0}}}},"
        "\"NL1TST_FR2_SFFT_ReqPdu1\":{\"_strcutSize\":568,"
        "\"type\":\"NL1TST_FR2_START_MIX_RX_TX(34)\",\"sfft_info\":{\"_strcutSize\":564,"
        "\"mixRxOpMode\":3,\"forceRsrpRsrqCmd\":{\"_strcutSize\":352,\"rxForceParam\":{"
        "\"_strcutSize\":320,\"headId\":2,\"bankId\":1,\"pathParam\":{\"_strcutSize\":294,"
        "\"rtxType\":0,\"sx\":0,\"rfPath\":[0,0],\"rtxAwv\":0,\"awvCount\":1,\"rfcInfo\":[{"
        "\"_strcutSize\":36,\"logAntMask\":[3,0],\"awv\":[[12,40,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
        + zeros16 +
        "]}]},\"rxGainParam\":{\"_strcutSize\":12,\"rfGainGear\":0,\"ifGainGear\":0,"
        "\"bbGain\":0},\"agcCtrlMode\":0,\"forceAwvEnable\":1,\"forcePathEnable\":0},"
        "\"rxMixParam\":{\"_strcutSize\":32,\"enableMimo\":0,\"tddSlotConfig\":0,\"band\":258,"
        "\"rfcPowerBackoff\":[0,0],\"vrbStart\":0,\"vrbLength\":0,\"mcsMode\":2,\"scs\":3,"
        "\"dlFrequency\":26000000,\"dlBandwidth\":5,\"enableTx\":0,\"measCnt\":10}},"
        "\"dl_power\":-2576,\"tone_offset\":1000}},"
        "\"NL1TST_FR2_SFFT_ReqPdu2\":{\"_strcutSize\":568,\"type\":\"NL1TST_FR2_TX_CFG_UPDATE(66)\","
        "\"sfft_info\":{\"_strcutSize\":20,\"tddSlotConfig\":1,\"rfcPowerBackoff\":[256,0],"
        "\"vrbStart\":4,\"vrbLength\":32,\"mcsMode\":2,\"scs\":3}}}";
    // The whole text is compared at once, so a field that is renamed, moved, nested elsewhere or
    // read at another offset fails the test. The ReqPdu number is the entry's position in the
    // list.
    EXPECT_EQ(Fr2ListEntriesJson({pusch, mix, update}), expected);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
