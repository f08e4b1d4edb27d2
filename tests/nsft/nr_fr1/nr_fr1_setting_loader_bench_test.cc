/*
 * Runs the NR FR1 loading code on small configuration texts and checks what it accepts, refuses,
 * logs and sends. Each test composes a cfg, hands it over with UseCfg, builds a RecordingFramework
 * on the fixture's handle and calls RunCaught, then reads the outcome, the parsed settings or the
 * recorded commands. The log lines in target_testing::g_lines and the quorsim journal are shared
 * between runs, so tests that count or order entries clear them before the run. Capability words
 * are changed, and the handle reset, before the framework that should see them is built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nr_fr1_bench_fixture.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"

namespace QUORCalibrationLibrary {
namespace {

using nr_fr1_testing::NrFr1FrameworkBenchTest;
using nr_fr1_testing::RecordingFramework;

// Both texts end in a newline because more lines or a new section header are appended straight
// after them.
constexpr char kBandwidths[] =
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n";
// Holds no power line on purpose: each test adds its own power, MCS, offset or frequency lines,
// which still fall under case 0.
constexpr char kTxCase[] = "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n";

// The given lines land in the common section, after the two bandwidths. A test case may follow the
// result, since its header opens a new section, but lines that do not end in a newline would run
// into that header.
std::string Common(const std::string& lines) {
    return std::string("[NR NSFT Common Settings]\n") + kBandwidths + lines;
}

// Values a run cannot go on with, each refused with its code and naming its key.
TEST_F(NrFr1FrameworkBenchTest, RefusedValuesNameTheirKey) {
    // The first flag runs the Tx cases and the second the Rx cases, so each row sets the flag
    // whose settings it breaks. The last two rows write the common section by hand, because
    // Common() would supply the very bandwidth they need missing or zero. Edges worth knowing: MCS
    // 9 is refused here while 8 loads in StepListsFromTheTestCase, and an Rx Sens of 10 is refused
    // against 20 without FOE, while 20 against 20 passes in the Rx test below.
    const struct {
        const char* name;
        NrFr1RunFlags flags;
        std::string cfg;
        int32_t code;
        const char* key;
    } cases[] = {
        {"band without its n",
         {true, false, false, false},
         Common("") + "[NR NSFT Test Case_0]\nBAND Indicator=7\nUplink Power (dBm)=10\n",
         1002,
         "BAND Indicator"},
        {"band of another RAT",
         {true, false, false, false},
         Common("") + "[NR NSFT Test Case_0]\nBAND Indicator=B1\nUplink Power (dBm)=10\n",
         1002,
         "BAND Indicator"},
        {"MCS 9",
         {true, false, false, false},
         Common("") + kTxCase + "Uplink Power (dBm)=10,5\nUplink MCS=1,9\n",
         1002,
         "Uplink MCS"},
        {"uplink outside n1",
         {true, false, false, false},
         Common("") + kTxCase + "Uplink Power (dBm)=10\nUplink Frequency(1KHz)=2140000\n",
         1002,
         "Uplink Frequency(1KHz)"},
        {"deprecated sens key",
         {false, true, false, false},
         Common("SFFT List Mode Timing Info Sub Action Rx Sens With FOE=5\n"),
         1003,
         "Rx Sens With FOE"},
        {"sens shorter than without FOE",
         {false, true, false, false},
         Common("List Mode Trigger Mode=RX\nSFFT List Mode Timing Info Sub Action Rx Sens=10\n"
                "SFFT List Mode Timing Info Sub Action Rx Sens Without FOE=20\n"),
         1002,
         "SFFT List Mode Timing Info Sub Action Rx Sens"},
        {"no Tx bandwidth",
         {true, false, false, false},
         "[NR NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=10\n",
         1002,
         "TX Measurement Bandwidth(MHz)"},
        {"Tx bandwidth 0",
         {true, false, false, false},
         "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=0\n",
         1002,
         "TX Measurement Bandwidth(MHz)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(c.cfg);
        RecordingFramework framework(handle_, id_, c.flags);
        const auto outcome = framework.RunCaught();
        EXPECT_NE(outcome.result, 0);
        EXPECT_EQ(outcome.code, c.code);
        // Searches for the key within the detail, so the wording around it may change freely; the
        // whole detail is printed on a miss.
        EXPECT_NE(outcome.detail.find(c.key), std::string::npos) << outcome.detail;
        // A refusal has to come before any command is recorded, not midway through a run.
        EXPECT_TRUE(framework.commands.empty());
    }
}

// A test-case value refused names its reader, then the walk names the case: a production log
// shows which case of which RAT stopped the loading.
TEST_F(NrFr1FrameworkBenchTest, ARefusedTestCaseValueNamesItsReaderAndItsCase) {
    // Uses index 3 rather than 0, so the walk's log line must report the number taken from the
    // section header and not a count of cases read.
    const std::string rxCase =
        "[NR NSFT Test Case_3]\nBAND Indicator=n1\n"
        "Downlink Bandwidth(MHz)=10\nDownlink Power (dBm)=-60\n";
    const struct {
        const char* name;
        NrFr1RunFlags flags;
        std::string cfg;
        const char* reader;
        const char* key;
        const char* walk;
    } cases[] = {
        {"MCS 9",
         {true, false, false, false},
         Common("") + kTxCase + "Uplink Power (dBm)=10,5\nUplink MCS=1,9\n",
         "[ParseTestcaseTxStepMeasurementSetting] ",
         "Keyword:Uplink MCS, value:1,9",
         "[ParseTestcase] Parse Tx testcase failed - Rat:(NR), Testcase:(0)"},
        {"uplink outside n1",
         {true, false, false, false},
         Common("") + kTxCase + "Uplink Power (dBm)=10\nUplink Frequency(1KHz)=2140000\n",
         "[ParseTestcaseFrequency] ",
         "Keyword:Uplink Frequency(1KHz), value:2140000",
         "[ParseTestcase] Parse Tx testcase failed - Rat:(NR), Testcase:(0)"},
        {"downlink outside n1",
         {false, true, false, false},
         Common("") + rxCase + "Downlink Frequency(1KHz)=1950000\n",
         "[ParseTestcaseFrequency] ",
         "Keyword:Downlink Frequency(1KHz), value:1950000",
         "[ParseTestcase] Parse Rx testcase failed - Rat:(NR), Testcase:(3)"},
        {"band of another RAT",
         {true, false, false, false},
         Common("") + "[NR NSFT Test Case_0]\nBAND Indicator=B1\nUplink Power (dBm)=10\n",
         "[ParseTestcaseTxBand] ",
         "Keyword:BAND Indicator, value:B1",
         "[ParseTestcase] Parse Tx testcase failed - Rat:(NR), Testcase:(0)"},
        {"Rx band of another RAT",
         {false, true, false, false},
         Common("") + "[NR NSFT Test Case_3]\nBAND Indicator=B1\nDownlink Power (dBm)=-60\n",
         "[ParseTestcaseRxBand] ",
         "Keyword:BAND Indicator, value:B1",
         "[ParseTestcase] Parse Rx testcase failed - Rat:(NR), Testcase:(3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, lines left by the previous row would add to the counts: two rows share the
        // reader ParseTestcaseFrequency, and several expect the same walk line for case 0.
        target_testing::g_lines.clear();
        UseCfg(c.cfg);
        RecordingFramework framework(handle_, id_, c.flags);
        const auto outcome = framework.RunCaught();
        EXPECT_EQ(outcome.result, 1);  // the reader's 1, passed up by the walk
        EXPECT_EQ(outcome.code, 1002);
        size_t named = 0;
        for (const std::string& line : target_testing::g_lines) {
            // Reader and key must stand on the same line to count. The bool adds 0 or 1, so the
            // total is the number of such lines, and the check for exactly one also catches a
            // refusal logged twice.
            named +=
                line.find(c.reader) != std::string::npos && line.find(c.key) != std::string::npos;
        }
        EXPECT_EQ(named, 1u) << c.reader << c.key;
        EXPECT_EQ(target_testing::LinesWith(c.walk), 1u);
        EXPECT_TRUE(framework.commands.empty());
    }
}

TEST_F(NrFr1FrameworkBenchTest, StepListsFromTheTestCase) {
    // Each step takes one entry from every list. With only powers given, three powers make three
    // steps with offset 0, length 273 and MCS 1. Four powers with two offsets make two steps, so
    // the powers 10 and 5 are dropped.
    const struct {
        const char* name;
        std::string lines;
        std::vector<uint16_t> offsets, lengths;
        std::vector<uint8_t> mcs;
    } cases[] = {
        {"full RB", "Uplink Power (dBm)=20,10,0\n", {0, 0, 0}, {273, 273, 273}, {1, 1, 1}},
        {"fewer offsets cut the steps",
         "Uplink Power (dBm)=20,15,10,5\nRB offset=0,0\n",
         {0, 0},
         {273, 273},
         {1, 1}},
        {"listed lengths and MCS",
         "Uplink Power (dBm)=20,10\nRB offset=2,4\nRB Length=12,24\n"
         "Uplink MCS=0,8\n",
         {2, 4},
         {12, 24},
         {0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(Common("Enable Query Adjusted Tx Power Info From Target=0\n") + kTxCase + c.lines);
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        const auto outcome = framework.RunCaught();
        ASSERT_EQ(outcome.result, 0) << outcome.detail;
        // Must stop the test on failure, because the next line indexes the first case.
        ASSERT_EQ(framework.Tx().size(), 1u);
        const TxTestcase& tx = framework.Tx()[0];
        EXPECT_EQ(tx.bandNo, 1);
        EXPECT_EQ(tx.duplexMode, 1);  // n1 is FDD
        EXPECT_EQ(tx.scs, 0);         // 15 kHz, an FDD band's default
        // The cfg gives no uplink frequency, so this is the default: the middle of n1's uplink
        // range, 1920 to 1980 MHz, in kHz.
        EXPECT_EQ(tx.ulFrequency, 1950000u);
        std::vector<uint16_t> offsets, lengths;
        std::vector<uint8_t> mcs;
        // Spreads the steps into one vector per field, so that a wrong number of steps fails the
        // comparison just as a wrong value does.
        for (const TxTestStepCfg& step : tx.txTestStepCfg) {
            offsets.push_back(static_cast<uint16_t>(step.rbOffset));
            lengths.push_back(step.rbLength);
            mcs.push_back(step.mcsMode);
        }
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(mcs, c.mcs);
    }
}

TEST_F(NrFr1FrameworkBenchTest, RxCaseDefaultsAndTheSensPairThatPasses) {
    // Equal Sens values are the lowest pair accepted: the refusal tested above needs Rx Sens to be
    // the shorter one.
    UseCfg(Common("List Mode Trigger Mode=RX\nSFFT List Mode Timing Info Sub Action Rx Sens=20\n"
                  "SFFT List Mode Timing Info Sub Action Rx Sens Without FOE=20\n") +
           "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
           "Downlink Power (dBm)=-60\n");
    RecordingFramework framework(handle_, id_, {false, true, false, false});
    const auto outcome = framework.RunCaught();
    ASSERT_EQ(outcome.result, 0) << outcome.detail;
    ASSERT_EQ(framework.Rx().size(), 1u);
    const RxTestcase& rx = framework.Rx()[0];
    EXPECT_EQ(rx.dlFrequency, 2140000u);  // n1's downlink centre
    // No desense key appears in the cfg, so this value and the next four are the loader's
    // defaults.
    EXPECT_FLOAT_EQ(rx.desenseRssiPower, 23.0f);
    EXPECT_FLOAT_EQ(rx.desenseSenPower, 23.0f);
    EXPECT_EQ(rx.desenseRbOffset, 0);
    EXPECT_EQ(rx.desenseRbLength, 25);
    EXPECT_EQ(rx.desenseMcsMode, 2);
    EXPECT_EQ(framework.Info().enableTriggerByRx, 1);
    // The Rx trigger's own default limit.
    EXPECT_EQ(framework.GetNrTestInfo().maxDutRxStepCountInOneSync, 200u);
}

// The trigger mode text, BIFT and the sync-free switch decide the list trigger and the timing
// defaults: only "TX" selects the Tx-trigger timing, only "RX" triggers by the received signal.
TEST_F(NrFr1FrameworkBenchTest, TriggerModeTextBiftAndSyncFree) {
    // The text is compared by case: "rx" does not trigger by the received signal, yet it is not
    // "TX" either, so it loses the Tx-trigger timing. With no mode line the timing is that of
    // "TX". BIFT alone turns the list trigger off, sync-free turns it back on, and "RX" still wins
    // over both.
    const struct {
        const char* lines;
        uint8_t txTriggerListMode;
        uint8_t enableTriggerByRx;
        bool txTriggerTiming;
    } cases[] = {
        {"List Mode Trigger Mode=TX\n", 1, 0, true},
        {"List Mode Trigger Mode=RX\n", 0, 1, false},
        {"List Mode Trigger Mode=rx\n", 1, 0, false},
        {"Enable BIFT=1\n", 0, 0, true},
        {"Enable BIFT=1\nEnable Sync Free List Mode=1\n", 1, 0, true},
        {"Enable BIFT=1\nEnable Sync Free List Mode=1\nList Mode Trigger Mode=RX\n", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        UseCfg(Common(c.lines));
        RecordingFramework framework(handle_, id_, {false, true, false, false});
        // The outcome is not checked, as the cfg holds no test case; only the settings derived
        // from the common section matter here.
        framework.RunCaught();
        EXPECT_EQ(framework.Settings().txTriggerListMode, c.txTriggerListMode);
        EXPECT_EQ(framework.Info().enableTriggerByRx, c.enableTriggerByRx);
        // The expected time comes from the same defaults agent, filled with the timing choice of
        // the row, so the test follows the defaults table instead of repeating its numbers.
        CDefaultListModeTimingInfoAgent expected;
        ASSERT_TRUE(expected.SetNrFr1Defaults(MODEM_GEN_TYPE_ELVA, c.txTriggerTiming));
        ListModeTimingInfo want, got;
        expected.GetTimingInfo(want);
        ASSERT_NE(framework.Settings().timingInfoAgent, nullptr);
        framework.Settings().timingInfoAgent->GetTimingInfo(got);
        EXPECT_FLOAT_EQ(got.rxSensTime, want.rxSensTime);
    }
}

// The titles of the thirteen loading steps in the handle's log, in their order; the index of
// each title's first line, or none.
std::vector<size_t> TitleLines(const std::vector<std::string>& titles) {
    // A title that is not found adds nothing, so the result can be shorter than the input and its
    // indexes then no longer match the titles. Callers must compare the sizes before pairing them
    // up, or use the size alone as a count.
    std::vector<size_t> at;
    for (const std::string& title : titles) {
        for (size_t k = 0; k < target_testing::g_lines.size(); ++k) {
            const std::string& line = target_testing::g_lines[k];
            // Matches the end of the line, so any prefix is allowed, while a line that goes on
            // with "-- Failed" is not taken for a title. The length check comes first because the
            // subtraction is unsigned and would wrap on a shorter line.
            if (line.size() >= title.size() &&
                line.compare(line.size() - title.size(), title.size(), title) == 0) {
                at.push_back(k);
                break;
            }
        }
    }
    return at;
}

// The order matters: one test compares neighbours, and another counts how many titles were reached
// before a failure.
const std::vector<std::string> kLoadingTitles = {
    "Parse Tx Check Criteria",     "Parse Rx Check Criteria", "Parse Common Config",
    "Parse Trx Bandwidth",         "Parse Bypass Carkit",     "Parse And Bypass Tx Route",
    "Parse And Bypass Rx Route",   "Parse Testcase",          "Validate Testcase Band",
    "Set Testcase Tx Route",       "Set Testcase Rx Route",   "----- Test Mode Info -----",
    "----- Arrangement Info -----"};

TEST_F(NrFr1FrameworkBenchTest, LoadingRunsItsThirteenStepsInOrder) {
    UseCfg(Common("") + kTxCase + "Uplink Power (dBm)=10\n");
    target_testing::g_lines.clear();
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    ASSERT_EQ(framework.RunCaught().result, 0);
    const std::vector<size_t> at = TitleLines(kLoadingTitles);
    // Guards the loop below, which pairs each index with the title at the same position.
    ASSERT_EQ(at.size(), kLoadingTitles.size());
    for (size_t k = 1; k < at.size(); ++k) {
        EXPECT_LT(at[k - 1], at[k]) << kLoadingTitles[k];
    }
    // Then the route tables, the case as read and the test summary close the loading.
    const std::vector<std::string> printouts = {"----- Arrangement Info -----",
                                                "----- TX Route Table -----",
                                                "----- RX Route Table -----",
                                                "----- TX Testcase   0 -----",
                                                "Tx Power: 10",
                                                "Tx Trigger SFFT LM"};
    // The list starts with the last loading title, which ties this second chain of comparisons to
    // the end of the first.
    const std::vector<size_t> printed = TitleLines(printouts);
    ASSERT_EQ(printed.size(), printouts.size());
    for (size_t k = 1; k < printed.size(); ++k) {
        EXPECT_LT(printed[k - 1], printed[k]) << printouts[k];
    }
}

// A failing step ends loading at once: a common setting refused reads no bandwidth, an
// unsupported band attaches no route.
TEST_F(NrFr1FrameworkBenchTest, AFailingLoadingStepIsTheLast) {
    // A step logs its title before it can fail, so stepsRun includes the failing one: 3 ends at
    // "Parse Common Config", 9 at "Validate Testcase Band". Band n7 is well formed, so it passes
    // parsing in step 8 and is refused only by the validation, with 4005 instead of 1002.
    const struct {
        std::string cfg;
        int32_t code;
        const char* failure;
        size_t stepsRun;
    } cases[] = {
        {Common("SFFT List Mode Max Rx Step In One Sync=2\n"), 1002,
         "Parse common config -- Failed", 3},
        {Common("") + "[NR NSFT Test Case_0]\nBAND Indicator=n7\nUplink Power (dBm)=10\n", 4005,
         "Validate Testcase Band -- Failed", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        UseCfg(c.cfg);
        target_testing::g_lines.clear();
        RecordingFramework framework(handle_, id_, {true, false, false, false});
        const auto outcome = framework.RunCaught();
        EXPECT_NE(outcome.result, 0);
        EXPECT_EQ(outcome.code, c.code) << outcome.detail;
        EXPECT_EQ(target_testing::LinesWith(c.failure), 1u);
        // Titles that never appeared are left out of the result, so its size is the number of
        // steps started.
        EXPECT_EQ(TitleLines(kLoadingTitles).size(), c.stepsRun);
    }
}

// "max" is the route's maximum only where the phone tells it per route.
TEST_F(NrFr1FrameworkBenchTest, MaxPowerNeedsThePerRouteQuery) {
    // Gives only the Tx bandwidth, which is enough for a Tx run: loading gets past the bandwidths
    // and stops at the power with 4004.
    UseCfg("[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n" + std::string(kTxCase) +
           "Uplink Power (dBm)=max\n");
    RecordingFramework framework(handle_, id_, {true, false, false, false});
    const auto outcome = framework.RunCaught();
    EXPECT_NE(outcome.result, 0);
    EXPECT_EQ(outcome.code, 4004) << outcome.detail;
    EXPECT_NE(outcome.detail.find("support_per_route_max_prf_query"), std::string::npos);
    EXPECT_TRUE(framework.commands.empty());
}

// The waveform version the phone announces goes to the instrument; its band information is
// read only where the phone announces some (parameter bits 2 to 9 of the capability word).
TEST_F(NrFr1FrameworkBenchTest, WaveformVersionAndBandInformationAsAnnounced) {
    // The phone's own band information rows (id 0: band, duplex), in its order.
    std::vector<uint16_t> infoBands;
    // Rows are four bytes long with the band in the first two. The loop condition ignores an
    // incomplete row at the end, and memcpy reads the value without relying on alignment.
    const auto rows = quorsim::dynamic::Profile(Id()).bandInfo[1].at(0);
    for (size_t at = 0; at + 4 <= rows.size(); at += 4) {
        uint16_t band = 0;
        std::memcpy(&band, rows.data() + at, sizeof band);
        infoBands.push_back(band);
    }
    // Together with the mask check below (0x3FC covers bits 2 to 9), this makes sure the phone
    // really announces bands; otherwise the comparison of lists could pass with both empty.
    ASSERT_FALSE(infoBands.empty());
    const uint32_t announced =
        quorsim::capability::Profile(Id()).mmrf[quorsim::capability::kMmrfFirstItem + 109];
    ASSERT_NE(announced & 0x3FCu, 0u);
    quorsim::capability::SetMmrfItem(Id(), 97, quorsim::capability::Capable(5));
    handle_->ResetTargetInfo();
    UseCfg(Common(""));
    target_testing::g_lines.clear();
    quorsim::journal::Clear();
    {
        // The inner scope destroys this framework before the second one is built on the same
        // handle.
        RecordingFramework framework(handle_, id_, {false, true, false, false});
        ASSERT_EQ(framework.RunCaught().result, 0);
        EXPECT_EQ(framework.GetNrTestInfo().waveformVersion, 5);
        EXPECT_EQ(framework.GetNrTestInfo().extraBandInfoSupported, 1);
        EXPECT_EQ(framework.GetNrTestInfo().extraBandInfoBands, infoBands);
    }
    const auto entries = quorsim::journal::EntriesOf(Id());
    size_t presets = 0;
    for (const auto& entry : entries) {
        if (entry.function == "VANTIX_NR_NSFT_PreSetting_r") {
            ++presets;
            EXPECT_EQ(entry.fields, "version=5");
        }
    }
    // The field check inside the loop would pass unnoticed if nothing had been sent, so the count
    // must be exactly one.
    EXPECT_EQ(presets, 1u);
    EXPECT_EQ(target_testing::LinesWith("waveformVersion = 5"), 1u);

    // No version and no band information announced: neither is asked.
    quorsim::capability::SetMmrfItem(Id(), 97, 0);
    // Announced with parameter 0, the item has bits 2 to 9 clear, which is enough for the band
    // query to be skipped.
    quorsim::capability::SetMmrfItem(Id(), 109, quorsim::capability::Capable(0));
    handle_->ResetTargetInfo();
    UseCfg(Common(""));
    // Drops the version=5 entry of the first run, which would otherwise be counted by the check
    // for zero below.
    quorsim::journal::Clear();
    RecordingFramework framework(handle_, id_, {false, true, false, false});
    ASSERT_EQ(framework.RunCaught().result, 0);
    EXPECT_EQ(framework.GetNrTestInfo().waveformVersion, 0);
    EXPECT_EQ(framework.GetNrTestInfo().extraBandInfoSupported, 0);
    EXPECT_TRUE(framework.GetNrTestInfo().extraBandInfoBands.empty());
    EXPECT_EQ(Sent("VANTIX_NR_NSFT_PreSetting_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
