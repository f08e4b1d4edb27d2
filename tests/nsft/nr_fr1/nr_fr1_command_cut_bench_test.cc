#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nr_fr1_bench_fixture.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace {

using nr_fr1_testing::ActionsOf;
using nr_fr1_testing::NrFr1FrameworkBenchTest;
using nr_fr1_testing::RecordingFramework;

std::string Powers(int count, const char* value) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += k == 0 ? "" : ",";
        text += value;
    }
    return text;
}

size_t CountOf(const ListModeCommand& command, uint32_t subAction) {
    size_t n = 0;
    for (const uint32_t action : ActionsOf(command)) {
        n += action == subAction ? 1 : 0;
    }
    return n;
}

// 150 Tx powers of one case: the instrument's list holds 100 Tx steps (the bench's limit) and
// the phone 60 in one synchronisation (the CFG's default).
TEST_F(NrFr1FrameworkBenchTest, TxStepsCutAtTheInstrumentListAndTheSyncLimit) {
    ASSERT_EQ(quorsim::nsft::InstrumentLimits(Id()).maxTxSteps, 100u);
    UseCfg(
        "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "Enable Query Adjusted Tx Power Info From Target=0\n"
        "SFFT List Mode Total Time (ms) In One Sync=100000000\n"
        "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
        "Uplink Power (dBm)=" +
        Powers(150, "10") + "\n");
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    ASSERT_EQ(framework.commands.size(), 2u);
    const struct { size_t syncs, updates; } want[] = {{2, 98}, {1, 49}};  // 60 + 40 steps, then 50
    for (size_t k = 0; k < 2; ++k) {
        const ListModeCommand& command = framework.commands[k];
        EXPECT_EQ(CountOf(command, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX), want[k].syncs) << k;
        EXPECT_EQ(CountOf(command, DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE), want[k].updates)
            << k;
        EXPECT_EQ(CountOf(command, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ), want[k].syncs - 1) << k;
        EXPECT_EQ(ActionsOf(command).back(), DUT_LIST_MODE_ACTION_TYPE_TEST_STOP) << k;
    }
}

// With an instrument that takes long lists, the phone's 61,440-byte confirm closes the
// command: an RSSI step's report is 184 bytes of it. No command the phone is sent may pass the
// buffer, and no step is lost.
TEST_F(NrFr1FrameworkBenchTest, RssiStepsCutAtThePhonesConfirmBuffer) {
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = limits.maxRxSteps = limits.maxTxSteps = 100000;
    quorsim::nsft::SetInstrumentLimits(Id(), limits);
    std::string cfg =
        "[NR NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=10\n"
        "SFFT List Mode Max Rx Step In One Sync=100000\n"
        "SFFT List Mode Total Time (ms) In One Sync=100000000\n";
    for (int n = 0; n < 2; ++n) {
        cfg += "[NR NSFT Test Case_" + std::to_string(n) +
               "]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\nDownlink Power (dBm)=" +
               Powers(255, "-60") + "\n";
    }
    UseCfg(cfg);
    RecordingFramework framework(handle_, id_, {false, true, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    ASSERT_GE(framework.commands.size(), 2u);
    // The phone's confirm records (bytes): the dummy sync 24, a stop 8, a frequency change 8,
    // an RSSI report 184.
    auto confirmBytes = [](uint32_t action) -> uint32_t {
        switch (action) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
                return 24;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                return 184;
            default:
                return 8;
        }
    };
    size_t rssiSteps = 0;
    for (const ListModeCommand& command : framework.commands) {
        uint32_t total = 0;
        for (const uint32_t action : ActionsOf(command)) {
            total += confirmBytes(action);
        }
        EXPECT_LE(total, 61440u);
        rssiSteps += CountOf(command, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
    }
    EXPECT_EQ(rssiSteps, 510u);
    // The first command is closed only when the most one more Rx step can add to the confirm
    // (a new sync and stop 40, a waveform change 8, its report 184, the closing stop 8; a
    // restart 8) would no longer fit behind what it holds before its closing stop.
    uint32_t first = 0;
    for (const uint32_t action : ActionsOf(framework.commands[0])) {
        first += confirmBytes(action);
    }
    EXPECT_GT(first - 8u + 248u, 61440u);
}

// Four bands on one phone: n1 and n3 FDD, n41 TDD, the downlink-only n75. A Tx case of n75 is
// not read; each Tx band opens its own synchronisation; the n75 Rx step is synchronised by a Tx
// route of another band at that band's uplink centre.
TEST_F(NrFr1FrameworkBenchTest, FourBandsOfOnePhone) {
    UseListBands();
    std::string cfg =
        "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "RX Measurement Bandwidth(MHz)=10\nEnable Query Adjusted Tx Power Info From Target=0\n";
    int n = 0;
    for (const char* band : {"n1", "n3", "n41", "n75"}) {
        cfg += "[NR NSFT Test Case_" + std::to_string(n++) + "]\nBAND Indicator=" + band +
               "\nUplink Bandwidth(MHz)=10\nUplink Power (dBm)=20\n";
    }
    for (const char* band : {"n1", "n75"}) {
        cfg += "[NR NSFT Test Case_" + std::to_string(n++) + "]\nBAND Indicator=" + band +
               "\nDownlink Bandwidth(MHz)=10\nDownlink Power (dBm)=-60\n";
    }
    UseCfg(cfg);
    RecordingFramework framework(handle_, id_, {true, true, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    // The phone's band rows, in its order.
    std::vector<uint16_t> bands, rxOnly;
    const auto rows = quorsim::dynamic::Profile(Id()).lists[1].at(0);
    for (size_t at = 0; at + sizeof(MMTST_TRX_BAND_INFO_T) <= rows.size();
         at += sizeof(MMTST_TRX_BAND_INFO_T)) {
        MMTST_TRX_BAND_INFO_T row{};
        std::memcpy(&row, rows.data() + at, sizeof row);
        bands.push_back(row.band);
        if (row.rxOnly != 0) {
            rxOnly.push_back(row.band);
        }
    }
    EXPECT_EQ(rxOnly, std::vector<uint16_t>{75});
    EXPECT_EQ(framework.Settings().rxOnlyBands, rxOnly);
    EXPECT_EQ(framework.Settings().supportedBands, bands);
    std::vector<uint16_t> txBands;
    for (const TxTestcase& tx : framework.Tx()) {
        txBands.push_back(tx.bandNo);
        // 3GPP: n41 is TDD and its default spacing 30 kHz; n1 and n3 FDD at 15 kHz.
        EXPECT_EQ(tx.duplexMode, tx.bandNo == 41 ? 0 : 1) << tx.bandNo;
        EXPECT_EQ(tx.scs, tx.bandNo == 41 ? 1 : 0) << tx.bandNo;
    }
    EXPECT_EQ(txBands, (std::vector<uint16_t>{1, 3, 41}));
    size_t syncs = 0, rssi = 0;
    std::vector<uint16_t> syncBands;
    for (const ListModeCommand& command : framework.commands) {
        for (const ListModeStepInfo& entry : command.listModeStepInfoVec) {
            const uint16_t band = entry.testcase != nullptr ? entry.testcase->bandNo : 0;
            if (entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX) {
                ++syncs;
                syncBands.push_back(band);
            }
            rssi += entry.actionType == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ? 1 : 0;
            if (entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY && band == 75) {
                // n1, n3 and n41 uplink centres (3GPP, whole MHz).
                EXPECT_TRUE(entry.fr1Param.ulFrequency == 1950000u ||
                            entry.fr1Param.ulFrequency == 1747000u ||
                            entry.fr1Param.ulFrequency == 2593000u)
                    << entry.fr1Param.ulFrequency;
                EXPECT_NE(entry.fr1Param.route, 63u);
            }
        }
        EXPECT_EQ(ActionsOf(command).back(), DUT_LIST_MODE_ACTION_TYPE_TEST_STOP);
    }
    EXPECT_EQ(syncs, 3u);
    std::sort(syncBands.begin(), syncBands.end());
    EXPECT_EQ(syncBands, (std::vector<uint16_t>{1, 3, 41}));
    EXPECT_EQ(rssi, 2u);
}

// With the received signal triggering the list, an RSSI step on another band changes the
// frequency in the running sequence, with no stop before it.
TEST_F(NrFr1FrameworkBenchTest, RxTriggerRssiOnANewBandChangesFrequencyWithoutAStop) {
    UseListBands();
    std::string cfg =
        "[NR NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=10\n"
        "List Mode Trigger Mode=RX\n";
    int n = 0;
    for (const char* band : {"n1", "n3"}) {
        cfg += "[NR NSFT Test Case_" + std::to_string(n++) + "]\nBAND Indicator=" + band +
               "\nDownlink Bandwidth(MHz)=10\nDownlink Power (dBm)=-60\n";
    }
    UseCfg(cfg);
    RecordingFramework framework(handle_, id_, {false, true, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    ASSERT_EQ(framework.commands.size(), 1u);
    const std::vector<uint32_t> want = {
        DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,
        DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,       DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
        DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,       DUT_LIST_MODE_ACTION_TYPE_TEST_STOP};
    EXPECT_EQ(ActionsOf(framework.commands[0]), want);
    const auto& entries = framework.commands[0].listModeStepInfoVec;
    EXPECT_NE(entries[2].testcase->bandNo, entries[4].testcase->bandNo);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
