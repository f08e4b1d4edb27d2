// The TAS list-mode settings read from a CFG text, and the time-out a one-step command gets
// from them. Every expectation is read off the CFG text or the defaults the test gives.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/tas/tas_cfg_text.h"
#include "nsft/tas/tas_list_settings.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// Small CFG texts go through ReadTasListSettings, and the limits, timing and burst flag that come
// out are compared with numbers worked out by hand. ReadFrom wraps that call and folds a thrown
// status into a Read, so one test can check either the settings or the refusal's code and detail.
// OneTxCommand supplies the actions that LayoutTasListRequest adds up into a time-out. Two tests
// step outside this path: one checks the default timing agent of each RAT, the other the lines
// TasArrangementLines prints from settings already read. The tests share constant text only, so
// their order does not matter.
struct Read {
    TasListSettings settings;
    int32_t code = 0;
    std::string detail;
};

// A refusal leaves `settings` as constructed, so a test has to look at `code` before it trusts
// them. The 1002 given to the reader is the code the refusal tests expect back. The section name
// is fixed, so each text must open with that header, and exceptions of other types pass through to
// the test runner.
Read ReadFrom(const std::string& text, bool otfc, const ListModeTimingInfo& defaults = {}) {
    CfgFile cfg(text);
    CQuorErrorStatus status;
    Read out;
    try {
        ConfigReader reader(cfg.File(), status, 1002);
        out.settings = ReadTasListSettings(reader, "LTE TAS Common Settings", defaults, otfc);
    } catch (const CQuorErrorStatus& thrown) {
        out.code = thrown.GetCode();
        out.detail = thrown.GetDetail();
    }
    return out;
}

// The text ends in a newline and holds one section, so tests can append further key lines and have
// them land in the same section. It sets no RSSI, frequency or route time; those stay at the
// defaults handed to the read.
const char kTiming[] =
    "[LTE TAS Common Settings]\n"
    "TAS List Mode Timing Info Sub Action Switch Tas State=5\n"
    "TAS List Mode Timing Info Sub Action Tx Start=20\n"
    "TAS List Mode Timing Info Sub Action Stop=15\n"
    "TAS List Mode Timing Info Sub Action Tx Update=2.5\n"
    "Otfc Tx Step Offset=20\n"
    "TAS List Mode Max Tx Step In One Sync=12\n"
    "TAS List Mode Max Rx Step In One Sync=30\n"
    "TAS List Mode Total Time (ms) In One Sync=900\n";

// The TAS state is switched twice, to the wanted state and back to the default, which is why the
// switch time counts twice in the time-outs below. Fields other than the action type keep their
// constructed values.
ListModeCommand OneTxCommand() {
    ListModeCommand command;
    for (uint32_t a : {DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE,
                       DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                       DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT}) {
        ListModeStepInfo info;
        info.actionType = a;
        command.listModeStepInfoVec.push_back(info);
    }
    return command;
}

// The RSSI samples of each list-mode Rx step: 1 by default, as configured, and refused where the
// one-byte fields of the phone's and the instrument's records cannot carry it.
// The TAS run's default list timing of each RAT, in milliseconds; every other time is 0.
TEST(TasListSettings, TheTasDefaultTimingOfEachRat) {
    struct Times {
        // The rows below fill these members by position, so the order here must match the order of
        // the numbers there.
        float freq, route;
        uint16_t otfc;
        float stop, txStart, txUpdate, rssiStart, rssiUpdate, rssiReset, rssiReport, tas;
    };
    const struct {
        bool nr;
        Times want;
    } cases[] = {
        {false, {5, 10, 20, 15, 20, 20, 48, 15, 15, 2, 5}},
        {true, {5, 15, 30, 15, 20, 20, 15, 15, 15, 2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr ? "NR" : "LTE");
        // A new agent for each RAT keeps one RAT's defaults from carrying over into the other's
        // check.
        CDefaultListModeTimingInfoAgent agent;
        c.nr ? agent.SetNrTasDefaults() : agent.SetLteTasDefaults();
        ListModeTimingInfo t;
        agent.GetTimingInfo(t);
        EXPECT_EQ(t.freqSwitchTime, c.want.freq);
        EXPECT_EQ(t.routeSwitchTime, c.want.route);
        EXPECT_EQ(t.otfcTxStepTimeOffset, c.want.otfc);
        EXPECT_EQ(t.stopTime, c.want.stop);
        EXPECT_EQ(t.txStartTime, c.want.txStart);
        EXPECT_EQ(t.txUpdateTime, c.want.txUpdate);
        EXPECT_EQ(t.rxRssiStartTime, c.want.rssiStart);
        EXPECT_EQ(t.rxRssiUpdateTime, c.want.rssiUpdate);
        EXPECT_EQ(t.rxRssiResetCounterTime, c.want.rssiReset);
        EXPECT_EQ(t.rxRssiGetReportTime, c.want.rssiReport);
        EXPECT_EQ(t.tasSwitchTime, c.want.tas);
        // These are the times without a column in Times. A time added to ListModeTimingInfo is
        // checked only once it is listed here, and a failure shows the value and the RAT but not
        // which field it was.
        for (const float other :
             {t.waveformSwitchTime, t.txFetchTime, t.rxSensTime, t.rxSensWithoutFoeTime,
              t.rxRssiWithPseudoTRxTime, t.triggerByRxTimeout, t.triggerByRxOpenRxWindowTime,
              t.triggerByRxRestartSequencerTime, t.queryDutDelayTime, t.downlinkSyncTime,
              t.uplinkSyncTime, t.nsftTxStopTime, t.nsftTxStartTime, t.txStepWidth,
              t.rxStepWidth}) {
            EXPECT_EQ(other, 0.0f);
        }
    }
}

TEST(TasListSettings, TheRxMeasurementCountIsConfigured) {
    // The text has no such key, so this 1 is the reader's own default.
    EXPECT_EQ(ReadFrom(kTiming, false).settings.rxMeasCount, 1u);
    const Read four = ReadFrom(std::string(kTiming) + "RX Measurement Count=4\n", false);
    ASSERT_EQ(four.code, 0) << four.detail;
    EXPECT_EQ(four.settings.rxMeasCount, 4u);
    EXPECT_EQ(
        ReadFrom(std::string(kTiming) + "RX Measurement Count=255\n", false).settings.rxMeasCount,
        255u);
    // Cut to one byte, 256 would become 0, which is itself an accepted count, so the wrong number
    // would pass unnoticed if it were not refused.
    const Read wide = ReadFrom(std::string(kTiming) + "RX Measurement Count=256\n", false);
    EXPECT_EQ(wide.code, 1002);
    EXPECT_EQ(wide.detail,
              "Section:[LTE TAS Common Settings], Keyword:RX Measurement Count, value:256");
    // The key is a count: 0 is one, a negative number is not.
    const Read none = ReadFrom(std::string(kTiming) + "RX Measurement Count=0\n", false);
    ASSERT_EQ(none.code, 0) << none.detail;
    EXPECT_EQ(none.settings.rxMeasCount, 0u);
    EXPECT_EQ(ReadFrom(std::string(kTiming) + "RX Measurement Count=-1\n", false).code, 1002);
}

TEST(TasListSettings, CfgTextGivesLimitsTimingAndTheTimeout) {
    const Read plain = ReadFrom(kTiming, false);
    ASSERT_EQ(plain.code, 0) << plain.detail;
    // These three differ from the 60, 190 and 3300 that apply without the keys, so they can only
    // have come from the text.
    EXPECT_EQ(plain.settings.limits.maxSyncTxSteps, 12u);
    EXPECT_EQ(plain.settings.limits.maxSyncRxSteps, 30u);
    EXPECT_EQ(plain.settings.limits.maxSyncTimeMs, 900u);
    EXPECT_FLOAT_EQ(plain.settings.timing.txUpdate, 2.5f);
    EXPECT_TRUE(ReadFrom(std::string(kTiming) + "Enable Burst Mode=1\n", false).settings.burstMode);
    // 5000 + switch TAS 5 + Tx start 20 + stop 15 + switch TAS 5.
    EXPECT_EQ(
        LayoutTasListRequest(LteTasListRow(), plain.settings.timing, OneTxCommand()).timeoutMs,
        5045u);

    // With the on-the-fly DPD the Tx start and update take the 20 ms offset.
    const Read otfc = ReadFrom(kTiming, true);
    ASSERT_EQ(otfc.code, 0) << otfc.detail;
    EXPECT_FLOAT_EQ(otfc.settings.timing.txStart, 40.0f);
    EXPECT_FLOAT_EQ(otfc.settings.timing.txUpdate, 22.5f);
    // The offset is kept beside times that already include it. The time-out adds it once: 5000 + 5
    // + 40 + 15 + 5 = 5065. The update time of 22.5 plays no part, as the command has no update
    // action.
    EXPECT_EQ(otfc.settings.timing.otfcOffset, 20);
    EXPECT_EQ(LayoutTasListRequest(LteTasListRow(), otfc.settings.timing, OneTxCommand()).timeoutMs,
              5065u);
}

TEST(TasListSettings, MissingKeysKeepTheDefaults) {
    ListModeTimingInfo defaults;
    defaults.tasSwitchTime = 7;
    defaults.txStartTime = 11;
    defaults.stopTime = 3;
    const Read read = ReadFrom("[LTE TAS Common Settings]\n", false, defaults);
    ASSERT_EQ(read.code, 0) << read.detail;
    // The three step and time budgets are not among the values this test sets; the read supplies
    // them itself.
    EXPECT_EQ(read.settings.limits.maxSyncTxSteps, 60u);
    EXPECT_EQ(read.settings.limits.maxSyncRxSteps, 190u);
    EXPECT_EQ(read.settings.limits.maxSyncTimeMs, 3300u);
    EXPECT_FALSE(read.settings.burstMode);
    // With the switch time counted twice the sum is 5028.
    EXPECT_EQ(LayoutTasListRequest(LteTasListRow(), read.settings.timing, OneTxCommand()).timeoutMs,
              5000u + 7 + 11 + 3 + 7);
}

TEST(TasListSettings, RefusesBudgetsAndTimesWithoutMeaning) {
    // Each text holds a single bad value, so the refusal can only come from that one. Cut to 16
    // bits, 70000 would read as 4464, and the low byte of 256 is 0, so narrowing before the check
    // would hide both.
    const char* const texts[] = {
        "TAS List Mode Max Tx Step In One Sync=0\n",
        "TAS List Mode Total Time (ms) In One Sync=-5\n",
        "TAS List Mode Timing Info Sub Action Tx Start=-1\n",
        "TAS List Mode Timing Info Sub Action Stop=70000\n",
        "Enable Burst Mode=256\n",
    };
    for (const char* line : texts) {
        const Read read = ReadFrom(std::string("[LTE TAS Common Settings]\n") + line, false);
        EXPECT_EQ(read.code, 1002) << line;
        EXPECT_NE(read.detail.find("Section:[LTE TAS Common Settings]"), std::string::npos)
            << read.detail;
    }
}

// An instrument step's width is the sum of the times it spans, in 16 bits of ms: each time
// fits on its own, but a sum past 65535 ms is refused naming the step's own time; a sum of
// exactly 65535 ms is kept.
TEST(TasListSettings, AStepWhoseTimesAddUpPastItsWidthIsRefusedNamingItsTime) {
    const std::string kKey = "TAS List Mode Timing Info Sub Action ";
    // The first row adds up to 30000 + 30000 + 5535 = 65535 and is kept; the refused rows each
    // reach 65536. The third gets there as 60000 + 5000 + 536, which shows that the TAS switch
    // counts towards the Rx step too. The last two share one text: the offset of 1 tips 65535 over
    // only when `otfc` is set. The refusal quotes the configured value, not the sum.
    const struct {
        std::string lines;
        bool otfc;
        std::string refused;  // the detail's keyword and value, empty when kept
    } cases[] = {
        {kKey + "Rx Rssi Reset Counter=30000\n" + kKey + "Rx Rssi Start=30000\n" + kKey +
             "Rx Rssi Get Report=5535\n",
         false, ""},
        {kKey + "Rx Rssi Reset Counter=30000\n" + kKey + "Rx Rssi Start=30000\n" + kKey +
             "Rx Rssi Get Report=5536\n",
         false, "Keyword:" + kKey + "Rx Rssi Start, value:30000"},
        {kKey + "Rx Rssi Reset Counter=30000\n" + kKey + "Rx Rssi Start=30000\n" + kKey +
             "Rx Rssi Get Report=5000\n" + kKey + "Switch Tas State=536\n",
         false, "Keyword:" + kKey + "Rx Rssi Start, value:30000"},
        {kKey + "Rx Rssi Update=60000\n" + kKey + "Switch Route=5000\n" + kKey +
             "Switch Tas State=536\n",
         false, "Keyword:" + kKey + "Rx Rssi Update, value:60000"},
        {kKey + "Tx Update=65000\n" + kKey + "Switch Route=500\n" + kKey + "Switch Tas State=36\n",
         false, "Keyword:" + kKey + "Tx Update, value:65000"},
        {kKey + "Tx Start=65535\nOtfc Tx Step Offset=1\n", true,
         "Keyword:" + kKey + "Tx Start, value:65535"},
        {kKey + "Tx Start=65535\nOtfc Tx Step Offset=1\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const Read read = ReadFrom("[LTE TAS Common Settings]\n" + c.lines, c.otfc);
        if (c.refused.empty()) {
            EXPECT_EQ(read.code, 0) << read.detail;
            continue;
        }
        EXPECT_EQ(read.code, 1002);
        EXPECT_EQ(read.detail, "Section:[LTE TAS Common Settings], " + c.refused);
    }
}

// The arrangement print: the CFG's limits and timing with their defaults, the in-sequence
// switches shown as the need for one port and one waveform (a switch on needs neither).
TEST(TasListSettings, TheArrangementPrintShowsTheSwitchesLimitsAndTiming) {
    // The same defaults go to the read and to the print. Keys that kTiming leaves out therefore
    // show equal numbers in both columns, such as 6.0 and 6.0 for the RSSI start.
    ListModeTimingInfo defaults;
    defaults.stopTime = 3;
    defaults.txStartTime = 11;
    defaults.txUpdateTime = 4;
    defaults.rxRssiStartTime = 6;
    defaults.freqSwitchTime = 1.5f;
    defaults.routeSwitchTime = 2;
    defaults.tasSwitchTime = 7;
    Read read = ReadFrom(kTiming, false, defaults);
    ASSERT_EQ(read.code, 0) << read.detail;
    // The CFG text sets none of these four, so they are filled in by hand after the read.
    read.settings.limits.rxBroadcast = true;
    read.settings.limits.maxInstSteps = 300;
    read.settings.limits.maxInstTxSteps = 120;
    read.settings.limits.maxInstRxSteps = 180;
    TasArrangementInputs in;
    // Only the port switch is on, so the print shows 0 for the same port and 1 for the same
    // waveform.
    in.switchPortInSequence = true;
    in.maxInstTimeMs = 4000;
    const std::vector<std::string> lte = TasArrangementLines(in, read.settings, defaults);
    const std::vector<std::string> expected = {
        "----- Arrangement & Timing Info -----",
        "isBroadcast = 1",
        "isNeedSamePort = 0",
        "isNeedSameWaveform = 1",
        "maxInstTotalTime (ms) = 4000",
        "maxInstTotalStepCount = 300",
        "maxInstTxStepCount = 120",
        "maxInstRxStepCount = 180",
        "maxDutTxStepCountInOneSync = 12",
        "maxDutRxStepCountInOneSync = 30",
        "maxDutTotalTimeInOneSync (ms) = 900",
        "----------------------------",
        "----- Timing Info -----",
        "stopTime (default 3.0) = 15.0 ms",
        "txStartTime (default 11.0) = 20.0 ms",
        "txUpdateTime (default 4.0) = 2.5 ms",
        "rxRssiStartTime (default 6.0) = 6.0 ms",
        "freqSwitchTime (default 1.5) = 1.5 ms",
        "routeSwitchTime (default 2.0) = 2.0 ms",
        "tasSwitchTime (default 7.0) = 5.0 ms",
        "----------------------------",
    };
    // Comparing the whole vector pins the order, the number of lines and the one-decimal format.
    EXPECT_EQ(lte, expected);

    // NR: its own headline and the key line under the timing headline; the other switch.
    in.lte = false;
    in.switchPortInSequence = false;
    in.changeWaveformInSequence = true;
    read.settings.limits.rxBroadcast = false;
    const std::vector<std::string> nr = TasArrangementLines(in, read.settings, defaults);
    // This has to stop the test on failure, since the checks below index up to 14. The extra key
    // line sits at 13 and moves the stop time from 13 to 14.
    ASSERT_EQ(nr.size(), expected.size() + 1);
    EXPECT_EQ(nr[0], "----- Arrangement Info -----");
    EXPECT_EQ(nr[1], "isBroadcast = 0");
    EXPECT_EQ(nr[2], "isNeedSamePort = 1");
    EXPECT_EQ(nr[3], "isNeedSameWaveform = 0");
    EXPECT_EQ(nr[12], "----- Timing Info -----");
    EXPECT_EQ(nr[13], "- Key (ms) = Default Time / Config Time -");
    EXPECT_EQ(nr[14], "stopTime (default 3.0) = 15.0 ms");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
