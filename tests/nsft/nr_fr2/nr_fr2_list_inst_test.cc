// The instrument's list of an NR FR2 list command, worked out by hand from the command's
// entries, the cases and the configured timing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr_fr2/nr_fr2_list_inst.h"

namespace QUORCalibrationLibrary {
namespace {

// The entry keeps the pointer c, so the case must outlive the command it goes into. A null case
// stands for an entry that belongs to none, such as a stop or an end, and gives testCaseNo 0xFFFF;
// the bandwidth stays 100 either way.
ListModeStepInfo Entry(uint32_t type, const TestcaseHead* c, uint8_t step = 0) {
    ListModeStepInfo e;
    e.rat = 2;
    e.actionType = type;
    e.testcase = c;
    e.bandwidth = 100;
    e.powerStepIndex = step;
    e.testCaseNo = c != nullptr ? c->testCaseNo : 0xFFFF;
    return e;
}

// The inputs and the commands point at the fixture's own members instead of copying them. A test
// can therefore change m_tx or a sync case after construction and the next build sees it.
class NrFr2InstListTest : public ::testing::Test {
  protected:
    NrFr2InstListTest() {
        // Apart from the switch time these are the widths the first test expects: 18 and 30 for
        // the syncs, 15 for the start, 10 for each measured step and 5 for the stop.
        m_timing.uplinkSyncTime = 18;
        m_timing.downlinkSyncTime = 30;
        m_timing.nsftTxStartTime = 15;
        m_timing.nsftTxStopTime = 5;
        m_timing.txStepWidth = 10;
        m_timing.freqSwitchTime = 30;
        m_tx.rat = 2;
        m_tx.testCaseNo = 4;
        m_tx.bandNo = 257;
        m_tx.frequency = 28000000;
        m_tx.scs = 120;
        m_tx.slotConfig = 15;
        // The allocation of 32 from 2 and MCS 3 differ from the 66 and 1 expected of the uplink
        // sync, so a measured step built with the sync's settings would show.
        TxTestStepCfg s0;
        s0.targetPower = 12;
        s0.rbOffset = 2;
        s0.rbLength = 32;
        s0.mcsMode = 3;
        s0.txPowerCheck = true;
        s0.aclrCheck = true;
        TxTestStepCfg s1;
        s1.targetPower = 6;
        s1.obwCheck = true;  // not the instrument's
        // The power steps go in before m_tx is copied, so the sync case carries them too and the
        // 12 dBm expected of the uplink sync exists in both.
        m_tx.txTestStepCfg = {s0, s1};
        Fr2ListTxCase txSync = m_tx;
        txSync.testCaseNo = 1;
        // The measured case is at 28.0 GHz, the TX sync case at 27.9 and the RX sync case at 27.8,
        // so each expected frequency tells which case a step read.
        txSync.frequency = 27900000;
        m_txSync.emplace(Fr2PortPair{1, 3}, txSync);
        Fr2ListRxCase rxSync;
        rxSync.testCaseNo = 2;
        rxSync.bandNo = 257;
        rxSync.frequency = 27800000;
        rxSync.scs = 120;
        RxTestStepCfg r;
        // This cell power belongs to the downlink sync step; the uplink sync step is expected to
        // carry the -55.5 of the inputs instead.
        r.dlPower = -60;
        rxSync.rxTestStepCfg = {r};
        m_rxSync.emplace(Fr2PortPair{1, 3}, rxSync);
        m_inputs.timing = &m_timing;
        m_inputs.downlinkSyncPowerDbm = -55.5;
        m_inputs.txSyncCases = &m_txSync;
        m_inputs.rxSyncCases = &m_rxSync;
        // Ports 1 and 3 are the key under which both sync cases were filed; a pair without an
        // entry there makes the build fail.
        m_action.instPortNo = 1;
        m_action.switchPortNo = 3;
    }
    // A list step has the index of its entry, so the tests count in this order: 0 and 1 are the
    // syncs, 3 and 4 the measured steps, 5 and 6 the stop and the end.
    ListModeCommand TxCommand() const {
        ListModeCommand c;
        c.listModeStepInfoVec = {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &m_tx),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_RX, &m_tx),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_TX_START, &m_tx),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &m_tx, 0),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &m_tx, 1),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_TX_STOP, nullptr),
                                 Entry(DUT_LIST_MODE_ACTION_TYPE_END, nullptr)};
        return c;
    }
    // The cast is unchecked, so the index must be that of an uplink sync or a measured step. The
    // downlink sync and the frequency change carry other types, and the stop and the end carry
    // null.
    const NrFr2TradTxStepConfig& Tx(size_t step) const {
        return *static_cast<const NrFr2TradTxStepConfig*>(m_list.Steps().at(step).stepInfo);
    }

    ListModeTimingInfo m_timing;
    Fr2ListTxCase m_tx;
    std::map<Fr2PortPair, Fr2ListTxCase> m_txSync;
    std::map<Fr2PortPair, Fr2ListRxCase> m_rxSync;
    Fr2InstListInputs m_inputs;
    TestAction m_action;
    CQuorErrorStatus m_status;
    Fr2InstList m_list;
};

TEST_F(NrFr2InstListTest, EachEntryGivesATimedStepAndTheTxStepsAreMeasuredInOrder) {
    ASSERT_EQ(m_list.Build(TxCommand(), m_action, m_inputs, m_status, nullptr), 0);
    std::vector<std::string> steps;
    for (const NrFr2ListStep& s : m_list.Steps()) {
        steps.push_back(std::to_string(s.stepType) + "@" + std::to_string(s.stepWidthMs));
    }
    EXPECT_EQ(steps,
              (std::vector<std::string>{"1@18.000000", "2@30.000000", "8@15.000000", "3@10.000000",
                                        "3@10.000000", "9@5.000000", "0@0.000000"}));
    EXPECT_EQ(m_list.Steps()[5].stepInfo, nullptr);
    EXPECT_EQ(m_list.Steps()[6].stepInfo, nullptr);
    // PUSCH_TX and TX_CONFIG_UPDATE both become step type 3 and each adds a measurement; the
    // uplink sync transmits as well but adds none.
    ASSERT_EQ(m_list.TxMeasurements().size(), 2u);
    EXPECT_EQ(m_list.TxMeasurements()[1].powerStepIndex, 1);

    // The uplink sync: the TX sync case's frequency, full allocation, MCS 1, slot format 1.
    EXPECT_EQ(Tx(0).ulFrequencyKhz, 27900000u);
    EXPECT_FLOAT_EQ(Tx(0).targetPowerDbm, 12.0f);
    EXPECT_FLOAT_EQ(Tx(0).dlSyncPowerDbm, -55.5f);
    EXPECT_EQ(Tx(0).rbLength, 66);
    EXPECT_EQ(Tx(0).mcsMode, 1);
    EXPECT_EQ(Tx(0).tddSlotConfig, 1);
    // The first flag stays 0 here although power step 0 asks for checks: the sync is not measured.
    EXPECT_EQ(Tx(0).checks[0], 0);
    // The downlink sync: the RX sync case's frequency and cell power, a tone 9600 kHz off.
    const auto& rx = *static_cast<const NrFr2ListRxConfig*>(m_list.Steps()[1].stepInfo);
    EXPECT_EQ(rx.dlFrequencyKhz, 27800000u);
    EXPECT_FLOAT_EQ(rx.dlSyncPowerDbm, -60.0f);
    EXPECT_EQ(rx.syncMode, 1);
    EXPECT_EQ(rx.toneOffsetKhz, 9600u);
    // The measured steps: their power step's power, allocation and checks.
    EXPECT_FLOAT_EQ(Tx(3).targetPowerDbm, 12.0f);
    EXPECT_EQ(Tx(3).rbOffset, 2);
    EXPECT_EQ(Tx(3).rbLength, 32);
    EXPECT_EQ(Tx(3).mcsMode, 3);
    EXPECT_EQ(Tx(3).tddSlotConfig, 15);
    EXPECT_EQ(Tx(3).ulFrequencyKhz, 28000000u);
    // Of the nine flags two are set, for the two checks that power step 0 asks for.
    EXPECT_EQ(std::vector<uint8_t>(Tx(3).checks, Tx(3).checks + 9),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(Tx(4).targetPowerDbm, 6.0f);
    EXPECT_EQ(std::vector<uint8_t>(Tx(4).checks, Tx(4).checks + 9),
              std::vector<uint8_t>(9, 0));  // an OBW check is not the instrument's
}

TEST_F(NrFr2InstListTest, InAifOnlyModeTheMeasuredStepsListenAtTheCasesIf) {
    // The map is keyed by case number, here the 4 of m_tx. The downlink map is empty but not null,
    // and the build still succeeds with a SYNC_RX entry in the command.
    const std::map<uint16_t, uint32_t> uplink = {{4, 8400000}};
    const std::map<uint16_t, uint32_t> downlink = {};
    m_inputs.uplinkIfKhz = &uplink;
    m_inputs.downlinkIfKhz = &downlink;
    ListModeCommand command = TxCommand();
    // Put in after the two syncs, the change takes index 2 and moves PUSCH_TX from 3 to 4, which
    // is why Tx(4) is read below.
    command.listModeStepInfoVec.insert(command.listModeStepInfoVec.begin() + 2,
                                       Entry(DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &m_tx));
    ASSERT_EQ(m_list.Build(command, m_action, m_inputs, m_status, nullptr), 0);
    EXPECT_EQ(Tx(4).ulFrequencyKhz, 8400000u);
    // The frequency change keeps the case's RF.
    EXPECT_EQ(static_cast<const NrFr2ListFrequency*>(m_list.Steps()[2].stepInfo)->frequencyKhz,
              28000000u);
}

TEST_F(NrFr2InstListTest, AnEntryTheListCannotTimeFailsWith3000) {
    struct Case {
        const char* name;
        uint32_t action;
        bool dropSync;
    };
    // The second row appends a plain END, so the missing sync case is the sole reason for its
    // failure.
    for (const Case& c :
         {Case{"an unknown action", DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, false},
          Case{"no sync case for the ports", DUT_LIST_MODE_ACTION_TYPE_END, true}}) {
        SCOPED_TRACE(c.name);
        std::map<Fr2PortPair, Fr2ListTxCase> none;
        m_inputs.txSyncCases = c.dropSync ? &none : &m_txSync;
        ListModeCommand command = TxCommand();
        // The bad entry comes after seven good ones, yet no step of theirs may remain in the list
        // once the build fails.
        command.listModeStepInfoVec.push_back(Entry(c.action, nullptr));
        // A fresh status keeps the first round's 3000 from passing for the second round's.
        m_status = CQuorErrorStatus();
        std::vector<std::string> errors;
        EXPECT_EQ(m_list.Build(command, m_action, m_inputs, m_status, &errors), 1);
        EXPECT_EQ(m_status.GetCode(), 3000);
        EXPECT_STREQ(m_status.GetDetail(), "Plan arrangement error");
        EXPECT_TRUE(m_list.Steps().empty());
        EXPECT_EQ(errors.size(), 1u);
    }
}

// Each transmitting and receiving entry gives its band, head, polarisation and direction: the
// syncs take their head from the port pair's sync cases.
TEST_F(NrFr2InstListTest, TheOtaLossesNameEveryBandHeadPolarisationAndDirectionUsed) {
    m_tx.txAimCfg.headIdx = 1;
    // The sync case is a copy with its own head: 2 here against 1 in m_tx shows which of them the
    // SYNC_TX loss was taken from.
    m_txSync.at({1, 3}).txAimCfg.headIdx = 2;
    ListModeCommand command = TxCommand();
    ListModeStepInfo h = Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &m_tx, 0);
    // The other entries leave the polarisation at its default, which the losses give as 0, so this
    // is the sole one expected with a 1.
    h.fr2stepInfo.polar = 1;
    command.listModeStepInfoVec.insert(command.listModeStepInfoVec.begin() + 4, h);
    std::vector<NrFr2OtaPortSetting> losses;
    ASSERT_EQ(BuildFr2OtaLosses(command, m_action, m_inputs, m_status, losses, nullptr), 0);
    std::vector<std::string> texts;
    for (const NrFr2OtaPortSetting& l : losses) {
        // The last number is the direction: 0 for a transmitting entry, 1 for a receiving one.
        texts.push_back(std::to_string(l.rfBand) + "," + std::to_string(l.headIdx) + "," +
                        std::to_string(l.polarIdx) + "," + std::to_string(l.portType));
    }
    // SYNC_TX (the sync case's head 2), SYNC_RX (its head 0), PUSCH V, PUSCH H; the update,
    // start, stop and end send none.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"257,2,0,0", "257,0,0,1", "257,1,0,0", "257,1,1,0"}));

    // losses still holds the four settings of the call above, so finding it empty afterwards shows
    // that a failing call clears it.
    std::map<Fr2PortPair, Fr2ListRxCase> none;
    m_inputs.rxSyncCases = &none;
    std::vector<std::string> errors;
    EXPECT_EQ(BuildFr2OtaLosses(command, m_action, m_inputs, m_status, losses, &errors), 1);
    EXPECT_EQ(m_status.GetCode(), 3000);
    EXPECT_STREQ(m_status.GetDetail(), "NULL pointer:rxTestcase");
    EXPECT_TRUE(losses.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("can't find rx sync case for instPortNo(1), switchPortNo(3)"),
              std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
