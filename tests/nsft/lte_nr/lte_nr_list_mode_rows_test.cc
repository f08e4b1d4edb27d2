// The list-mode rows the LTE and NR frameworks share: the report query's confirm type per
// sub-action (the phone interface's numbers) and which sub-action times each RAT's loader reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNrConfirmTypes, EachSubActionNamesItsRatsConfirm) {
    const struct {
        uint32_t action;
        uint16_t lte, nr, lteFourTone, nrFourTone;
    } cases[] = {
        {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 99, 92, 99, 92},
        {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 146, 43, 150, 95},
        {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, 100, 0xFFFF, 100, 0xFFFF},
        {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, 6, 0xFFFF, 6, 0xFFFF},
        {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, 136, 0xFFFF, 136, 0xFFFF},
        {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 0x810E, 0x810E, 0x810E, 0x810E},
        {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 149, 87, 149, 87},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 149, 87, 149, 87},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, 149, 87, 149, 87},
        {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, 149, 87, 149, 87},
        {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, 149, 87, 149, 87},
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
        {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    };
    ListModeCommand command;
    std::vector<uint16_t> lte, nr, lteFour, nrFour;
    for (const auto& c : cases) {
        ListModeStepInfo step;
        step.actionType = c.action;
        command.listModeStepInfoVec.push_back(step);
        lte.push_back(c.lte);
        nr.push_back(c.nr);
        lteFour.push_back(c.lteFourTone);
        nrFour.push_back(c.nrFourTone);
    }
    EXPECT_EQ(LteNrConfirmTypesOf(command, kStepRatLte, false), lte);
    EXPECT_EQ(LteNrConfirmTypesOf(command, kStepRatNrFr1, false), nr);
    EXPECT_EQ(LteNrConfirmTypesOf(command, kStepRatLte, true), lteFour);
    EXPECT_EQ(LteNrConfirmTypesOf(command, kStepRatNrFr1, true), nrFour);
}

// The sub-actions whose unit time is one timing value whatever the command: each value set
// apart from the others, so a sub-action that reads its neighbour's time shows. The Tx
// starts, updates and the LTE Rx update depend on their power step or the route before
// them and take nothing from here; the trigger's time is the phone's fixed 9,500 ms.
TEST(LteNrFixedTimes, EachSubActionTakesItsOwnTimingValue) {
    ListModeTimingInfo timing;
    timing.txStartTime = 11.0f;
    timing.txFetchTime = 12.0f;
    timing.rxRssiStartTime = 13.0f;
    timing.rxSensTime = 14.0f;
    timing.freqSwitchTime = 15.0f;
    timing.waveformSwitchTime = 16.0f;
    timing.triggerByRxOpenRxWindowTime = 17.0f;
    timing.triggerByRxRestartSequencerTime = 18.0f;
    timing.stopTime = 19.0f;
    timing.rxRssiResetCounterTime = 20.0f;
    timing.rxRssiGetReportTime = 21.0f;
    // Values no fixed sub-action reads.
    timing.txUpdateTime = 31.0f;
    timing.routeSwitchTime = 32.0f;
    timing.rxRssiUpdateTime = 33.0f;
    timing.rxSensWithoutFoeTime = 34.0f;
    timing.triggerByRxTimeout = 35.0f;
    const struct {
        uint32_t action;
        float ms;
    } cases[] = {
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, 11.0f},
        {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 12.0f},
        {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, 13.0f},
        {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, 14.0f},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, 15.0f},
        {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, 16.0f},
        {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, 17.0f},
        {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, 18.0f},
        {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 19.0f},
        {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, 20.0f},
        {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, 21.0f},
        {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, 9500.0f},
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 0.0f},
        {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, 0.0f},
        {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 0.0f},
        {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(LteNrFixedSubActionTime(timing, c.action), c.ms) << c.action;
    }
}

// Each RAT reads its own times under its keys; a key in the file the RAT does not read leaves
// its time at 0, and an absent key takes the timing agent's default.
TEST(LteNrTiming, EachRatReadsItsOwnTimesUnderItsKeys) {
    const char* section = "Common";
    const std::string text =
        "[Common]\n"
        "LTE_NSFT_FREQ_SWITCH_TIME=1.5\nNR_NSFT_FREQ_SWITCH_TIME=2.5\n"
        "SFFT List Mode Timing Info Sub Action Rx Rssi Update=3.5\n"
        "SFFT List Mode Timing Info Sub Action Rx Rssi Start With Tx=4.5\n"
        "SFFT List Mode Timing Info Sub Action Tx Start=5.5\n"
        "OTFC=7\n";
    const std::string path = ::testing::TempDir() + "lte_nr_timing_" +
                             std::to_string(reinterpret_cast<uintptr_t>(&text)) + ".cfg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    TIniFile cfg(path.c_str());
    CQuorErrorStatus status;
    ConfigReader reader(&cfg, status, 1002);
    const ConfigRow time{"", "", ConfigKind::kReal, "ms", 0, 60000, "0", "a time"};
    const ConfigRow otfc{"", "OTFC", ConfigKind::kInteger, "ms", 0, 65535, "0", "offset"};
    ListModeTimingInfo defaults;
    defaults.stopTime = 9.0f;
    defaults.waveformSwitchTime = 8.0f;
    const ListModeTimingInfo lte =
        ReadLteNrTiming(reader, time, otfc, section, kStepRatLte, defaults);
    const ListModeTimingInfo nr =
        ReadLteNrTiming(reader, time, otfc, section, kStepRatNrFr1, defaults);
    EXPECT_FLOAT_EQ(lte.freqSwitchTime, 1.5f);
    EXPECT_FLOAT_EQ(nr.freqSwitchTime, 2.5f);
    EXPECT_FLOAT_EQ(lte.rxRssiUpdateTime, 3.5f);
    EXPECT_FLOAT_EQ(nr.rxRssiUpdateTime, 0.0f);
    EXPECT_FLOAT_EQ(lte.rxRssiWithPseudoTRxTime, 0.0f);
    EXPECT_FLOAT_EQ(nr.rxRssiWithPseudoTRxTime, 4.5f);
    EXPECT_FLOAT_EQ(lte.txStartTime, 5.5f);
    EXPECT_FLOAT_EQ(nr.txStartTime, 5.5f);
    EXPECT_FLOAT_EQ(lte.stopTime, 9.0f);
    EXPECT_FLOAT_EQ(nr.waveformSwitchTime, 8.0f);
    EXPECT_EQ(lte.otfcTxStepTimeOffset, 7);
    EXPECT_EQ(nr.otfcTxStepTimeOffset, 7);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
