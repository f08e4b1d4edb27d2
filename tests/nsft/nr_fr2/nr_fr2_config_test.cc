// The NR FR2 engine's reading of a whole CFG: the common settings, the case sections with
// their power steps, the filters and the AWV lists. Every expected value is the CFG text's
// (or the default the configuration format gives), written out here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "handle/handle_test_support.h"
#include "items/base/config_row_table_test_support.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

namespace QUORCalibrationLibrary {
namespace {

// A TX section of n257 with a V beam and RB lengths of 8 steps unless `extra` (read first:
// the first of two equal keys holds) gives its own.
std::string TxSection(int number, const std::string& extra) {
    // The header comes first and `extra` directly after it, so `extra` must end each of its lines
    // with a newline or it would run into the Ant-V key. The eight RB lengths are needed because
    // the default RB length is refused.
    return "[FR2 NSFT TX Test Case_" + std::to_string(number) + "]\n" + extra +
           "Ant-V TX Beam Book index = 5\nRB Length = 10,10,10,10,10,10,10,10\n";
}

// Each test writes CFG text to a real file, opens it with the INI reader and hands that to one
// engine. gtest builds a new fixture for every test, so nothing parsed in one test reaches
// another.
class NrFr2Config : public ::testing::Test {
  protected:
    // The returned reader belongs to m_cfg and is valid only until the next call, which overwrites
    // the same file and replaces the reader. A test that needs the same text twice can pass
    // m_cfg.get() again.
    TIniFile* Cfg(const std::string& text) {
        const std::string path = m_folder.File("fr2.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the text to disk, which must happen before the reader below opens the
        // path.
        std::fclose(file);
        m_cfg = std::make_unique<TIniFile>(path.c_str());
        return m_cfg.get();
    }
    // A refused text leaves this helper as an exception and no list is returned, so tests that
    // expect a refusal call it inside Refusal().
    std::list<Fr2TxTestCase> Tx(const std::string& text, bool tone = false) {
        std::list<Fr2TxTestCase> cases;
        m_engine.ParseTxTestCaseConfig(Cfg(text), cases, 1000, tone);
        return cases;
    }
    // The detail of the refusal the parse ends with, after checking its code.
    template <class Parse>
    std::string Refusal(Parse&& parse) {
        // Only CQuorErrorStatus is caught. An exception of another type passes through and fails
        // the test under its own message.
        try {
            parse();
        } catch (const CQuorErrorStatus& thrown) {
            // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
            // value. The detail is still returned when the code differs, so both mismatches are
            // reported.
            EXPECT_EQ(thrown.GetCode(), 1002);
            return thrown.GetDetail();
        }
        ADD_FAILURE() << "the parse was not refused";
        return "";
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_cfg;
    // Declared before m_engine, whose constructor takes it. After a refusal the log tests read the
    // status text from here.
    CQuorErrorStatus m_status;
    CNrFr2NsftDelegatorClass m_engine{nullptr, 0, m_status};
};

TEST_F(NrFr2Config, AnEmptyCommonSectionGivesTheDefaultsAndKeysFillTheirFields) {
    // The section header is present but has no keys, so the values below come from defaults.
    Fr2NsftCommonConfig empty;
    m_engine.ParseCommonConfig(Cfg("[FR2 NSFT Common Settings]\n"), empty);
    EXPECT_EQ(empty.txMeasurementBandwidthsMhz, (std::vector<uint32_t>{50, 100, 200, 400}));
    EXPECT_EQ(empty.rxMeasurementBandwidthsMhz, (std::vector<uint32_t>{50, 100, 200, 400}));
    EXPECT_DOUBLE_EQ(empty.downlinkSyncPowerDbm, -50.0);
    EXPECT_EQ(empty.mprMode, 1);
    EXPECT_EQ(empty.txTwoCombineMode, 0);
    EXPECT_EQ(empty.aifOnlyTest, 0);
    EXPECT_EQ(empty.phaseTrackingEnabled, 1);
    EXPECT_EQ(empty.uePowerClass, 3);
    EXPECT_EQ(empty.sleepTimeAfterSwitchPortMs, 0u);
    EXPECT_EQ(empty.sleepTimeBeforeResetCounterMs, 0u);
    // This switch lives in the tone section, which the text lacks altogether; it still reads as
    // off.
    EXPECT_EQ(empty.tonePowerUncertaintyTest, 0);

    Fr2NsftCommonConfig set;
    set.txMeasurementBandwidthsMhz = {7};  // appended to, never cleared
    m_engine.ParseCommonConfig(
        Cfg("[FR2 NSFT Common Settings]\nTX Measurement Bandwidth(MHz) = 100, 200\n"
            "RX Measurement Bandwidth(MHz) = 400\nDownlink Sync Power (dBm) = -62.5\n"
            "NR_FR2_NSFT_TEST_MPR_MODE = 0\nTX Two Combine Mode = 1\nEnable AIF only Test = 1\n"
            "Enable Phase Tracking = 2\nUE Power Class = 2\n"
            "Sleep Time After Switch Port (ms) = 40\nSleep Time Before Reset Counter (ms) = 12\n"
            "[FR2 Tone Test Common Settings]\nEnable TX Tone Power Uncertainty Test = 1\n"),
        set);
    // The 7 put in beforehand stays in front and the two CFG values follow it. The defaults are
    // not added once the key is given.
    EXPECT_EQ(set.txMeasurementBandwidthsMhz, (std::vector<uint32_t>{7, 100, 200}));
    EXPECT_EQ(set.rxMeasurementBandwidthsMhz, (std::vector<uint32_t>{400}));
    EXPECT_DOUBLE_EQ(set.downlinkSyncPowerDbm, -62.5);
    EXPECT_EQ(set.mprMode, 0);
    EXPECT_EQ(set.txTwoCombineMode, 1);
    EXPECT_EQ(set.aifOnlyTest, 1);
    EXPECT_EQ(set.phaseTrackingEnabled, 0);  // only 1 turns a boolean on
    EXPECT_EQ(set.uePowerClass, 2);
    EXPECT_EQ(set.sleepTimeAfterSwitchPortMs, 40u);
    EXPECT_EQ(set.sleepTimeBeforeResetCounterMs, 12u);
    // Read from the second section of the same text, by the same call.
    EXPECT_EQ(set.tonePowerUncertaintyTest, 1);

    // At most four bandwidths each way are read.
    Fr2NsftCommonConfig five;
    m_engine.ParseCommonConfig(
        Cfg("[FR2 NSFT Common Settings]\nTX Measurement Bandwidth(MHz) = 50, 100, 200, 400, 50\n"
            "RX Measurement Bandwidth(MHz) = 400, 200, 100, 50, 400\n"),
        five);
    EXPECT_EQ(five.txMeasurementBandwidthsMhz, (std::vector<uint32_t>{50, 100, 200, 400}));
    // The values keep the CFG's order and are not sorted: the descending list stays descending and
    // loses only its fifth entry.
    EXPECT_EQ(five.rxMeasurementBandwidthsMhz, (std::vector<uint32_t>{400, 200, 100, 50}));
}

TEST_F(NrFr2Config, ATxSectionFillsItsCaseAndSteps) {
    const auto cases = Tx(TxSection(
        3,
        "BAND Indicator = n258\nHead index = 2\nBank index = 7\nAnt-H TX Beam Book index = 9\n"
        "Uplink Bandwidth(MHz) = 100\nUplink Frequency(1KHz) = 25000000\nUplink SCS(KHz) = 120\n"
        "Expected Power (dBm) = 10.5, 3\nUplink Backoff Power for Ant-V (dB) = 1, 2\n"
        "Uplink Backoff Power for Ant-H (dB) = -1, -2\nUplink MCS = 4, 8\nRB offset = 2, 6\n"
        "RB Length = 66, 32\nEVM Test Bit Map = 0, 3\nTX Power Upper Bound (dBm) = 13, 6\n"
        "TX Power Lower Bound (dBm) = 8, 0\nEVM Upper Bound (%) = 7, 8\n"));
    // The RB Length in `extra` stands before the eight-entry one that TxSection adds, so 66, 32 is
    // the list that holds.
    ASSERT_EQ(cases.size(), 1u);
    const Fr2TxTestCase& c = cases.front();
    EXPECT_EQ(c.testCase, 3);
    EXPECT_EQ(c.bandNo, 258);
    EXPECT_EQ(c.duplexMode, 0);  // n258 is TDD
    EXPECT_EQ(c.aim.headIdx, 2);
    EXPECT_EQ(c.aim.bankIdx, 7);
    // Both polarisations are on because both beam index keys are given: Ant-V by TxSection, Ant-H
    // by `extra`.
    EXPECT_EQ(c.aim.enablePolarV, 1);
    EXPECT_EQ(c.aim.awvV_Idx, 5);
    EXPECT_EQ(c.aim.enablePolarH, 1);
    EXPECT_EQ(c.aim.awvH_Idx, 9);
    EXPECT_EQ(c.ulFrequencyKhz, 25000000u);
    EXPECT_EQ(c.txBandwidthMhz, 100u);
    EXPECT_EQ(c.txScsKhz, 120);
    // The text has no Slot Config key, so this is the default.
    EXPECT_EQ(c.slotConfig, 15);
    // Every list in `extra` has two entries, and the lists left out do not lower the count.
    ASSERT_EQ(c.stepCfgVec.size(), 2u);
    // The second step is examined because its values differ from the first's, which shows that
    // each list is read by position.
    const Fr2TxPowerStep& s = c.stepCfgVec[1];
    EXPECT_FLOAT_EQ(s.targetPower, 3.0f);
    EXPECT_FLOAT_EQ(s.backoffPowerPolarV, 2.0f);
    EXPECT_FLOAT_EQ(s.backoffPowerPolarH, -2.0f);
    EXPECT_EQ(s.mcsMode, 8);
    EXPECT_EQ(s.rbOffset, 6);
    EXPECT_EQ(s.rbLength, 32);
    // The EVM bit map is 0, 3: the first step is not checked and the second is.
    EXPECT_EQ(c.stepCfgVec[0].evmCheck, 0);
    EXPECT_EQ(s.evmCheck, 1);   // any non-zero entry
    EXPECT_EQ(s.aclrCheck, 1);  // the default bit map
    EXPECT_FLOAT_EQ(s.txPowerUpperBound, 6.0f);
    EXPECT_FLOAT_EQ(s.txPowerLowerBound, 0.0f);
    EXPECT_FLOAT_EQ(s.evmUpperBound, 8.0f);
}

// The step count is the shortest list's, never more than 8 (TX) or 5 (RX).
TEST_F(NrFr2Config, TheStepCountIsTheMinimumOfTheListCounts) {
    struct Case {
        const char* name;
        std::string extra;
        size_t steps;
    };
    // TxSection itself supplies eight RB lengths, so a case gets fewer than eight steps only
    // through a shorter list in `extra`.
    for (const Case& c : {
             Case{"every list at its default of 8", "", 8},
             Case{"one short list", "Uplink MCS = 1, 2\n", 2},
             Case{"a bit map of 3", "SEM Test Bit Map = 1,1,1\n", 3},
             Case{"a longer list is cut at 8", "Expected Power (dBm) = 0,0,0,0,0,0,0,0,0,0\n", 8},
         }) {
        SCOPED_TRACE(c.name);
        const auto cases = Tx(TxSection(1, c.extra));
        ASSERT_EQ(cases.size(), 1u);
        EXPECT_EQ(cases.front().stepCfgVec.size(), c.steps);
    }
    std::list<Fr2RxTestCase> rx;
    m_engine.ParseRxTestCaseConfig(
        Cfg("[FR2 NSFT RX Test Case_2]\nAnt-V AWV index = 0\nDownlink Power (dBm) = -60,-70,-80\n"
            "RSSI Upper Bound (dBm) = -50,-60,-70,-80,-90,-100\n"),
        rx, 1000);
    ASSERT_EQ(rx.size(), 1u);
    // Three cell powers against six RSSI bounds give three steps; the surplus bounds belong to no
    // step.
    ASSERT_EQ(rx.front().stepCfgVec.size(), 3u);
    EXPECT_FLOAT_EQ(rx.front().stepCfgVec[2].cellPower, -80.0f);
    // Lists are paired by position: the third bound goes with the third cell power.
    EXPECT_FLOAT_EQ(rx.front().stepCfgVec[2].rssiUpperBound, -70.0f);
    // The section names neither band nor frequency. Band n257 spans 26.5 to 29.5 GHz, so its
    // centre is 28 GHz, or 28000000 in kHz.
    EXPECT_EQ(rx.front().dlFrequencyKhz, 28000000u);  // n257's downlink centre
}

TEST_F(NrFr2Config, ValuesTheCaseCannotUseAreRefusedWithTheirSectionKeyAndValue) {
    struct Case {
        const char* name;
        std::string text;
        const char* detail;
    };
    // Every text below uses TX section 1, so the details differ only in what follows this prefix.
    const std::string tx1 = "Section:[FR2 NSFT TX Test Case_1], Keyword:";
    // Two texts are written out in full because TxSection would add the RB Length or Ant-V key
    // whose absence they check. The band without its n is reported under the frequency key with
    // value 0, not under the band key. 24000000 kHz is 24 GHz, below n257's lower edge.
    for (const Case& c : {
             // The low 16 bits of -1.
             Case{"head -1", TxSection(1, "Head index = -1\n"), "Head index, value:65535"},
             Case{"head 3", TxSection(1, "Head index = 3\n"), "Head index, value:3"},
             Case{"bank 8", TxSection(1, "Bank index = 8\n"), "Bank index, value:8"},
             Case{"the default RB length",
                  "[FR2 NSFT TX Test Case_1]\nAnt-V TX Beam Book index = 1\n",
                  "RB Length, value:FULL RB"},
             Case{"MCS 9", TxSection(1, "Uplink MCS = 1, 9\n"), "Uplink MCS, value:9"},
             Case{"no polarisation", "[FR2 NSFT TX Test Case_1]\nRB Length = 1\n",
                  "Ant-V TX Beam Book index, Ant-H TX Beam Book index, value:NULL"},
             Case{"a band without the n", TxSection(1, "BAND Indicator = 257\n"),
                  "Uplink Frequency(1KHz), value:0"},
             Case{"frequency outside the band", TxSection(1, "Uplink Frequency(1KHz) = 24000000\n"),
                  "Uplink Frequency(1KHz), value:24000000"},
             Case{"a slot without uplink", TxSection(1, "Slot Config = 0\n"),
                  "Slot Config, value:0"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal([&] { Tx(c.text); }), tx1 + c.detail);
    }
}

// A step's MCS above 8 is refused with that MCS as the value and logged under the section
// reader with the status text; an MCS past the step count is no step's and is not judged.
TEST_F(NrFr2Config, AStepsMcsAboveEightIsRefusedByTheSectionReader) {
    {
        // The capture lives only in this block, so the RX block below counts its own lines alone.
        testing_support::CapturedLog log;
        EXPECT_EQ(Refusal([&] { Tx(TxSection(1, "Uplink MCS = 9, 1\n")); }),
                  "Section:[FR2 NSFT TX Test Case_1], Keyword:Uplink MCS, value:9");
        const std::vector<std::string> lines = log.TextsOf(0);
        // Exactly one line is expected, so logging the same refusal again in a caller would fail
        // here. The status text is read after the refusal has set it.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::"
                             "ParseTxTestCaseConfig() " +
                                 std::string(m_status.GetStatusText())),
                  1);
    }
    {
        testing_support::CapturedLog log;
        std::list<Fr2RxTestCase> rx;
        // Here the second step holds the bad MCS, while the TX text above has it in the first; the
        // detail gives the offending entry, not the whole list.
        EXPECT_EQ(Refusal([&] {
                      m_engine.ParseRxTestCaseConfig(
                          Cfg("[FR2 NSFT RX Test Case_2]\nAnt-V AWV index = 0\n"
                              "Downlink MCS = 1, 12\n"),
                          rx, 1000);
                  }),
                  "Section:[FR2 NSFT RX Test Case_2], Keyword:Downlink MCS, value:12");
        const std::vector<std::string> lines = log.TextsOf(0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::"
                             "ParseRxTestCaseConfig() " +
                                 std::string(m_status.GetStatusText())),
                  1);
    }
    // Two expected powers: the third MCS belongs to no step.
    const std::list<Fr2TxTestCase> two =
        Tx(TxSection(1, "Expected Power (dBm) = 3, 4\nUplink MCS = 2, 8, 9\n"));
    ASSERT_EQ(two.size(), 1u);
    ASSERT_EQ(two.front().stepCfgVec.size(), 2u);
    // 8 is the highest MCS accepted, and the 9 after it did not cause a refusal.
    EXPECT_EQ(two.front().stepCfgVec[1].mcsMode, 8);
}

// A cell power goes to the list-mode request in 1/32 dBm in 16 bits: one past that field is
// refused with its key; the field's ends are read.
TEST_F(NrFr2Config, ACellPowerPastItsFieldIsRefusedAndItsEndsAreRead) {
    // Builds an RX section whose only varying key is the cell power list, so the number of powers
    // sets the number of steps.
    const auto rx = [&](const std::string& powers) {
        std::list<Fr2RxTestCase> cases;
        m_engine.ParseRxTestCaseConfig(
            Cfg("[FR2 NSFT RX Test Case_2]\nAnt-V AWV index = 0\nDownlink Power (dBm) = " + powers +
                "\n"),
            cases, 1000);
        return cases;
    };
    // 1024 * 32 = 32768 is one past the largest signed 16-bit value, and -1024.5 * 32 = -32784 is
    // below the smallest, -32768. The bad value stands in either position.
    for (const char* powers : {"-60,1024", "-1024.5,-60", "-60,1e9"}) {
        SCOPED_TRACE(powers);
        // Unlike the MCS refusal, the value here is the whole list as written, not the single
        // entry.
        EXPECT_EQ(Refusal([&] { rx(powers); }),
                  std::string("Section:[FR2 NSFT RX Test Case_2], Keyword:Downlink Power (dBm), "
                              "value:") +
                      powers);
    }
    // The exact ends: -1024 * 32 = -32768 and 1023.96875 * 32 = 32767.
    const auto cases = rx("-1024,1023.96875");
    ASSERT_EQ(cases.size(), 1u);
    ASSERT_EQ(cases.front().stepCfgVec.size(), 2u);
    EXPECT_FLOAT_EQ(cases.front().stepCfgVec[0].cellPower, -1024.0f);
    EXPECT_FLOAT_EQ(cases.front().stepCfgVec[1].cellPower, 1023.96875f);
}

// The backoffs go to the phone as 16 bits of 1/256 dB: the field's ends are read, a step past
// them is refused naming the list.
TEST_F(NrFr2Config, ABackoffPastItsFieldIsRefusedAndItsEndsAreRead) {
    for (const char* key :
         {"Uplink Backoff Power for Ant-V (dB)", "Uplink Backoff Power for Ant-H (dB)"}) {
        // 128 * 256 = 32768 and -128.00390625 * 256 = -32769 each miss the signed 16-bit range by
        // one.
        for (const char* backoffs : {"0,128", "-128.00390625,0", "1e9,0"}) {
            SCOPED_TRACE(std::string(key) + " = " + backoffs);
            EXPECT_EQ(
                Refusal([&] { Tx(TxSection(1, std::string(key) + " = " + backoffs + "\n")); }),
                std::string("Section:[FR2 NSFT TX Test Case_1], Keyword:") + key +
                    ", value:" + backoffs);
        }
    }
    // 127.99609375 * 256 = 32767 is the upper end. The two lists hold the ends in opposite order,
    // so swapping the polarisations would show.
    const auto cases = Tx(TxSection(1,
                                    "Uplink Backoff Power for Ant-V (dB) = -128,127.99609375\n"
                                    "Uplink Backoff Power for Ant-H (dB) = 127.99609375,-128\n"));
    ASSERT_EQ(cases.size(), 1u);
    const auto& steps = cases.front().stepCfgVec;
    // An ASSERT, because the lines below index the second step.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[0].backoffPowerPolarV, -128.0f);
    EXPECT_FLOAT_EQ(steps[1].backoffPowerPolarV, 127.99609375f);
    EXPECT_FLOAT_EQ(steps[0].backoffPowerPolarH, 127.99609375f);
    EXPECT_FLOAT_EQ(steps[1].backoffPowerPolarH, -128.0f);
}

TEST_F(NrFr2Config, TheFilterAndToneModeChooseTheSections) {
    const std::string sections = TxSection(5, "") + TxSection(6, "") + TxSection(7, "");
    // Reduces the cases to their section numbers, in list order, so a comparison also checks the
    // order.
    const auto numbers = [](const std::list<Fr2TxTestCase>& cases) {
        std::vector<int> n;
        for (const auto& c : cases) {
            n.push_back(c.testCase);
        }
        return n;
    };
    const std::string filter = "[FR2 NSFT Common Settings]\nTX Test Case Filter = 5, 7\n";
    EXPECT_EQ(numbers(Tx(filter + sections)), (std::vector<int>{5, 7}));
    // A filter of none restricts nothing, so all three sections are read.
    EXPECT_EQ(numbers(Tx("[FR2 NSFT Common Settings]\nTX Test Case Filter = none\n" + sections)),
              (std::vector<int>{5, 6, 7}));

    // Tone mode reads the tone sections, with no filter, and fixes their set-up.
    const auto tone = Tx(filter +
                             "[FR2 NSFT Tone Test Case_6]\nAnt-V TX Beam Book index = 2\n"
                             "RB Length = 5\nExpected Power (dBm) = 4\n",
                         true);
    // The filter 5, 7 would drop section 6, yet the tone case is there.
    ASSERT_EQ(tone.size(), 1u);
    EXPECT_EQ(tone.front().testCase, 6);
    EXPECT_EQ(tone.front().txScsKhz, 120);
    ASSERT_EQ(tone.front().stepCfgVec.size(), 1u);
    // The CFG asks for 5 resource blocks; tone mode overrides it with 1.
    EXPECT_EQ(tone.front().stepCfgVec[0].rbLength, 1);
    EXPECT_EQ(tone.front().stepCfgVec[0].txPowerCheck, 1);
    EXPECT_EQ(tone.front().stepCfgVec[0].evmCheck, 0);
}

TEST_F(NrFr2Config, AwvTextsGiveTheMaskAndPhasesAndRxCasesMustFindTheirs) {
    std::list<Fr2AwvSetting> awvs;
    m_engine.ParseAwvSettings(
        Cfg("[RX AWV List]\nAWV3 = 0,1,-,-,7,8,3\nAWV4 =\nAWV7 = "
            "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2\n"
            "[FR2 NSFT RX Test Case_1]\nAnt-V AWV index = 3\nAnt-H AWV index = 12\n"),
        awvs, 0, 300);
    // AWV4 has an empty text and gives no setting, so only AWV3 and AWV7 remain.
    ASSERT_EQ(awvs.size(), 2u);
    const Fr2AwvSetting& a = awvs.front();
    EXPECT_EQ(a.awvIdx, 3);
    // Bits 0, 1, 4 and 6 give 1 + 2 + 16 + 64 = 83. A phase of 0 still switches its element on, as
    // element 0 shows; only a dash or a missing entry leaves it off.
    EXPECT_EQ(a.antMask, 83);  // elements 0, 1, 4 and 6
    // The nine entries not written here are zero, which matches the phase expected of elements
    // that are off.
    const uint8_t phases[16] = {0, 1, 0, 0, 7, 0, 3};
    EXPECT_TRUE(std::equal(std::begin(phases), std::end(phases), a.awvPhaseShift));
    // AWV7 lists 17 phases; the last is dropped and all 16 mask bits are set.
    EXPECT_EQ(awvs.back().antMask, 0xFFFF);  // at most 16 elements
    // The result is a pointer to the list's own element, so it is usable only while that element
    // stays in the list.
    EXPECT_EQ(CNrFr2NsftDelegatorClass::FindAwvByIndex(awvs, 7), &awvs.back());
    EXPECT_EQ(CNrFr2NsftDelegatorClass::FindAwvByIndex(awvs, 4), nullptr);

    std::list<Fr2RxTestCase> rx;
    // Cfg() has not been called since the AWV parse, so this reads the same text. The RX parse
    // accepts index 12 without looking for it.
    m_engine.ParseRxTestCaseConfig(m_cfg.get(), rx, 1000);
    // Only this cross-check compares the cases with the AWV list. The V index 3 is found, so the
    // refusal names the H key.
    EXPECT_EQ(Refusal([&] { m_engine.CheckRxTestCaseAwvSetting(rx, awvs); }),
              "Section:[FR2 NSFT RX Test Case_1], Keyword:Ant-H AWV index, value:12");

    // A maximum count of 8 reads AWV0 to AWV7: AWV8 is past it.
    std::list<Fr2AwvSetting> first;
    m_engine.ParseAwvSettings(Cfg("[RX AWV List]\nAWV7 = 1\nAWV8 = 2\n"), first, 0, 8);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().awvIdx, 7);
}

TEST_F(NrFr2Config, AnIfOfACaseNotQueriedOrAnotherDirectionIsZero) {
    // This test parses and queries nothing beforehand, so the engine has no frequency to return
    // for case 1.
    EXPECT_EQ(m_engine.GetAifFreqFromCaseNo(1, 0), 0u);
    EXPECT_EQ(m_engine.GetAifFreqFromCaseNo(1, 2), 0u);
}

TEST(NrFr2CommonRows, EveryRowReadsItsDefaultAndRangeEndsAndRefusesTheRest) {
    config_row_testing::RowTableChecker checker("", "", 1002);
    // Both checks walk the row table itself rather than a CFG text, and 1002 is the same refusal
    // code that the fixture's Refusal() expects.
    checker.ReadsDefaultsAndRangeEnds(nr_fr2_rows::kCommonRows);
    checker.RefusesOutsideAndOtherKinds(nr_fr2_rows::kCommonRows);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
