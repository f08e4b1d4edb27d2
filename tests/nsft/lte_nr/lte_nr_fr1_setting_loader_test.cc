/*
 * Checks how LteNrFr1SettingLoader turns the numbered sections of a configuration file into Tx and
 * Rx test cases with their steps, and how it sums up the selected tests in the log. The fixture
 * fills in default times, limits and a fresh error status; UseCfg() writes and loads the text, and
 * Parse() runs the loader into tx_ and rx_. Refusals arrive in two ways, as a return value of 1
 * with settings_.nsftErrorStatus filled, or as a thrown CQuorErrorStatus. Log lines go through a
 * callback into a global list, which a test empties before it counts one pass.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "lte_nr_stage_stand_ins.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// Global because the logger's callback is a plain function and cannot reach the fixture. It
// outlives a single test, so SetUp() empties it.
std::vector<std::string> g_logged;
// Copies the text into a string, so a kept line does not depend on the caller's buffer after the
// call.
void Keep(char* text) {
    g_logged.emplace_back(text);
}
// Counts lines, not occurrences: a line that holds the part twice still counts once, and an empty
// list gives 0.
size_t Logged(const std::string& part) {
    size_t n = 0;
    for (const std::string& line : g_logged) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

using TestLoader = lte_nr_testing::SectionKeyLoader;

class LteNrFr1SettingLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_logged.clear();
        logger_.SetOutputMode(TestFrameworkLogger::kCallback);
        logger_.SetCallback(&Keep);
        logger_.SetMinimumLevel(0);
        settings_.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        // These are the times a step gets when its section names none. The offset of 3 is added to
        // a start time read from the section when OTFC is on, so "Tx Start=1" becomes 4.
        info_.timingInfo.txStartTime = 5;
        info_.timingInfo.txUpdateTime = 6;
        info_.timingInfo.otfcTxStepTimeOffset = 3;
        // The first value, 1000, is what a case's maxSensitivity shows when its section sets no
        // limit.
        info_.rxCheckCriteria.sensitivity = {1000, -9999, 1000, -9999};
    }
    // Every call rewrites the same file; the process id in its name keeps test processes running
    // side by side apart.
    void UseCfg(const std::string& text) {
        const std::string path =
            ::testing::TempDir() + "lte_nr_fr1_loader_" + std::to_string(::getpid()) + ".cfg";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before TIniFile opens the path.
        std::ofstream(path, std::ios::trunc) << text;
        cfg_ = std::make_unique<TIniFile>(path.c_str());
        ASSERT_EQ(cfg_->EnsureLoaded(), E_INI_FILE_OK) << path;
    }
    // Rat 0 reads the LTE sections and any other value the NR ones. Section numbers run up to
    // 1000. Callers empty tx_ and rx_ before they parse again, so that the lists hold one reading.
    uint32_t Parse(uint32_t rat, bool tx = true, bool rx = true) {
        const uint8_t flags[kTestFlagCount] = {static_cast<uint8_t>(tx), static_cast<uint8_t>(rx)};
        return loader_.ParseTestcase(
            flags, info_, settings_, cfg_.get(), 1000,
            rat == 0 ? "LTE NSFT Common Settings" : "NR NSFT Common Settings",
            rat == 0 ? "LTE NSFT Test Case_%d" : "NR NSFT Test Case_%d", rat, tx_, rx_);
    }
    // Keeps the order of the list, so a comparison checks the order of the cases as well as which
    // were read.
    std::vector<uint16_t> TxNumbers() const {
        std::vector<uint16_t> numbers;
        for (const TxTestcase& t : tx_)
            numbers.push_back(t.testCaseNo);
        return numbers;
    }
    std::vector<uint16_t> RxNumbers() const {
        std::vector<uint16_t> numbers;
        for (const RxTestcase& r : rx_)
            numbers.push_back(r.testCaseNo);
        return numbers;
    }

    // Must stay above loader_, whose initializer takes this member's address; members are
    // initialised in the order of their declaration.
    TestFrameworkLogger logger_{7, nullptr};
    TestLoader loader_{7, &logger_};
    TestSettings settings_;
    CommonTestInfo info_;
    std::unique_ptr<TIniFile> cfg_;
    TxTestcases tx_;
    RxTestcases rx_;
};

// A section with one Tx power and one Rx power.
std::string Case(int n, int band = 1, int duplex = 1) {
    // Duplex 1 makes the case count as FDD and 0 as TDD. The text ends with a newline, so sections
    // can be joined with plus.
    return "[NR NSFT Test Case_" + std::to_string(n) + "]\nBand=" + std::to_string(band) +
           "\nDuplex=" + std::to_string(duplex) +
           "\nUplink Power (dBm)=20\nDownlink Power (dBm)=-60\n";
}

TEST_F(LteNrFr1SettingLoaderTest, SectionsZeroToTheMaximumInOrderThroughTheFilter) {
    // The sections are out of order on purpose: the result follows the case numbers. 1001 lies
    // beyond the maximum passed by Parse() and is ignored.
    UseCfg(Case(1000) + Case(5) + Case(0) + Case(3, 41, 0) + Case(1001) + Case(7, 79));
    settings_.rxOnlyBands = {79};
    ASSERT_EQ(Parse(1), 0u);
    EXPECT_EQ(TxNumbers(), (std::vector<uint16_t>{0, 3, 5, 1000})) << "79 is Rx only";
    EXPECT_EQ(RxNumbers(), (std::vector<uint16_t>{0, 3, 5, 7, 1000}));
    for (size_t i = 0; i < tx_.size(); ++i) {
        // The index is the position in the list and not the case number, so case 5 has index 2
        // here.
        EXPECT_EQ(tx_[i].testCaseIndex, i);
        EXPECT_EQ(tx_[i].rat, 1);
    }
    EXPECT_EQ(settings_.hasFddTestcase, 1);
    EXPECT_EQ(settings_.hasTddTestcase, 1);

    tx_.clear(), rx_.clear();
    // Reset by hand so that the flags seen below come from the second reading and not from the
    // first, which had a case of each kind.
    settings_.hasFddTestcase = settings_.hasTddTestcase = 0;
    UseCfg(Case(3) + Case(4, 1, 0) + Case(5) + "[NR NSFT Common Settings]\nTest Case Filter=3,5\n");
    ASSERT_EQ(Parse(1), 0u);
    EXPECT_EQ(TxNumbers(), (std::vector<uint16_t>{3, 5}));
    EXPECT_EQ(RxNumbers(), (std::vector<uint16_t>{3, 5}));
    EXPECT_EQ(settings_.hasTddTestcase, 0) << "the filtered-out TDD case is not read";

    tx_.clear(), rx_.clear();
    ASSERT_EQ(Parse(1, false, false), 0u);
    EXPECT_TRUE(tx_.empty() && rx_.empty()) << "no test selected reads nothing";
    // The flags select each direction on its own, and the filter still applies, so the two Rx
    // cases are 3 and 5.
    ASSERT_EQ(Parse(1, false, true), 0u);
    EXPECT_TRUE(tx_.empty());
    EXPECT_EQ(rx_.size(), 2u);
}

TEST_F(LteNrFr1SettingLoaderTest, TxStepsTakeTheirPowersMarginsChecksAndTimes) {
    // Case 1 has both spellings of the power key; the one without a space before the bracket wins,
    // which gives three steps instead of one.
    UseCfg(
        "[LTE NSFT Common Settings]\nUplink Power Margin(dB)=1.5\n"
        "[LTE NSFT Test Case_1]\nBand=3\nUplink Frequency=17475\n"
        "Uplink Power(dBm)=10,max,-5\nUplink Power (dBm)=1\n"
        "Uplink Power Upper Margin(dB)=1\nTX Power Delta Low Range (dBm)=0.5,0.7\n"
        "Tx Power Test Bit Map=1,0,1\nEVM Test Bit Map=1,0,0\nACLR Test Bit Map=1,0,0\n"
        "SEM Test Bit Map=0,0,0\nFlatness Test Bit Map=0,0,0\n"
        "Carrier Leakage Test Bit Map=0,1,0\nTx Start=1,2\n"
        "[LTE NSFT Test Case_2]\nBand=3\nUplink Power (dBm)=1,2,3\n"
        "Tx Power Test Bit Map=1,0\n");
    // Without this support the word "max" in the power list would end the reading with code 4004.
    settings_.supportPerRouteMaxPowerQuery = 1;
    settings_.enableOtfc = 1;
    ASSERT_EQ(Parse(0, true, false), 0u);
    ASSERT_EQ(tx_.size(), 2u);
    const TxTestcase& first = tx_[0];
    EXPECT_EQ(first.frequency, 17475u);
    EXPECT_EQ(first.ulFrequency, 17475u);
    // Step 2 of three has only its carrier-leakage bit: an LTE step without it goes.
    ASSERT_EQ(first.txTestStepCfg.size(), 2u);
    // After the second step is dropped, a is power step 1 and b is power step 3. The values of b
    // still come from the third place of each list, so the removal must not shift the lists
    // against the powers.
    const TxTestStepCfg& a = first.txTestStepCfg[0];
    const TxTestStepCfg& b = first.txTestStepCfg[1];
    EXPECT_FLOAT_EQ(a.targetPower, 10.0f);
    EXPECT_FLOAT_EQ(b.targetPower, -5.0f);
    EXPECT_TRUE(a.txPowerCheck && a.evmCheck && a.aclrCheck);
    EXPECT_FALSE(a.semCheck || a.flatnessCheck || a.obwCheck || a.caLeakageCheck);
    EXPECT_TRUE(b.txPowerCheck && !b.evmCheck);
    // The single upper margin in the section applies to every step.
    EXPECT_FLOAT_EQ(a.powerHighDelta, 1.0f);
    EXPECT_FLOAT_EQ(b.powerHighDelta, 1.0f);
    EXPECT_FLOAT_EQ(a.powerLowDelta, 0.5f);
    EXPECT_FLOAT_EQ(b.powerLowDelta, 0.7f) << "the last value repeats for step 3";
    EXPECT_FLOAT_EQ(a.txStartTime, 1 + 3.0f);
    EXPECT_FLOAT_EQ(b.txStartTime, 5.0f) << "the default carries no offset";
    EXPECT_FLOAT_EQ(a.txUpdateTime, 6.0f);
    EXPECT_FLOAT_EQ(b.txMeasOffset, 0.0f);
    EXPECT_EQ(b.mcsMode, 2) << "the slot's values of power step 3";
    EXPECT_EQ(b.rbOffset, 20);
    EXPECT_EQ(b.rbLength, 255);
    // The line shows the powers as read, with "max" as 999, and so includes the step that is
    // dropped later.
    EXPECT_EQ(Logged("[ParseTestcaseTxStepPower] Uplink Power with Max Power (dBm):(10,999,-5)"),
              1u);
    // Case 2: the bit map of two values shortens three powers; the margins default to the
    // common one (none in the NR spelling, so 2.0 was not taken: the LTE section has 1.5).
    ASSERT_EQ(tx_[1].txTestStepCfg.size(), 2u);
    EXPECT_FLOAT_EQ(tx_[1].txTestStepCfg[1].powerHighDelta, 1.5f);
    EXPECT_FLOAT_EQ(tx_[1].txTestStepCfg[1].powerLowDelta, 1.5f);
    EXPECT_TRUE(tx_[1].txTestStepCfg[1].evmCheck) << "EVM runs by default";
}

TEST_F(LteNrFr1SettingLoaderTest, StepRetentionByRatAndBift) {
    // Each step has exactly one check switched on: SEM for power 1, carrier leakage for power 2
    // and Tx power for power 3. The powers that remain therefore tell which checks are enough to
    // keep a step.
    const std::string section =
        "Band=1\nUplink Power (dBm)=1,2,3\nTx Power Test Bit Map=0,0,1\nEVM Test Bit Map=0,0,0\n"
        "ACLR Test Bit Map=0,0,0\nSEM Test Bit Map=1,0,0\nFlatness Test Bit Map=0,0,0\n"
        "Carrier Leakage Test Bit Map=0,1,0\n";
    struct Case {
        uint32_t rat;
        uint8_t bift;
        std::vector<float> powers;
    };
    const Case cases[] = {
        {0, 0, {1, 3}},     // LTE: the leakage-only step goes
        {1, 0, {1, 2, 3}},  // NR FR1: it stays
        {1, 1, {3}},        // BIFT: only power, EVM and ACLR count
    };
    for (const Case& c : cases) {
        UseCfg("[" + std::string(c.rat == 0 ? "LTE" : "NR") + " NSFT Test Case_1]\n" + section);
        tx_.clear();
        info_.enableBift = c.bift;
        ASSERT_EQ(Parse(c.rat, true, false), 0u);
        ASSERT_EQ(tx_.size(), 1u);
        std::vector<float> powers;
        for (const TxTestStepCfg& s : tx_[0].txTestStepCfg) {
            powers.push_back(s.targetPower);
            // BIFT does not only ignore these checks when it decides on a step; it also leaves
            // them off in the steps that stay.
            if (c.bift) {
                EXPECT_FALSE(s.semCheck || s.caLeakageCheck);
            }
        }
        EXPECT_EQ(powers, c.powers) << "rat " << c.rat << " bift " << int(c.bift);
    }
}

TEST_F(LteNrFr1SettingLoaderTest, RefusalsEndTheReadingWithTheirCause) {
    struct Case {
        std::string section;
        uint8_t maxSupported;
        // Compared only when Parse() returns. A refusal that is thrown is judged by its code and
        // detail alone.
        uint32_t result;
        int32_t code;
        std::string detail;
    };
    // A list of 256 values. The error detail has to quote all 512 characters of it, including the
    // last comma, without cutting it short.
    std::string many;
    for (int i = 0; i < 256; ++i)
        many += "1,";
    // One bad value refuses the whole list: in "5,1e300" the 5 is fine, yet the detail quotes
    // both. Both ends of the time span are accepted, while -1 and 1000000.5 fall just outside it.
    const Case cases[] = {
        {"Uplink Power (dBm)=10,max\n", 0, 1, 4004,
         "support_per_route_max_prf_query, Target does not suppor \"max\" power"},
        {"Uplink Power (dBm)=10,200\n", 1, 0, 1002,
         "Section:[NR NSFT Test Case_4], Keyword:Uplink Power (dBm), value:10,200"},
        {"Uplink Power (dBm)=" + many + "\n", 1, 0, 1002,
         "Section:[NR NSFT Test Case_4], Keyword:Uplink Power (dBm), value:" + many},
        {"Uplink Power (dBm)=1\nTX Power Delta High Range (dBm)=x\n", 1, 0, 0, ""},
        // Step times: the common sub-action times' span, 0 to 1,000,000 ms.
        {"Uplink Power (dBm)=1,2\nTx Update=5,1e300\n", 1, 0, 1002,
         "Section:[NR NSFT Test Case_4], Keyword:Tx Update, value:5,1e300"},
        {"Uplink Power (dBm)=1\nTx Start=-1\n", 1, 0, 1002,
         "Section:[NR NSFT Test Case_4], Keyword:Tx Start, value:-1"},
        {"Uplink Power (dBm)=1\nTx Measurement Offset=1000000.5\n", 1, 0, 1002,
         "Section:[NR NSFT Test Case_4], Keyword:Tx Measurement Offset, value:1000000.5"},
        {"Uplink Power (dBm)=1\nTx Start=1000000\nTx Update=0\n", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        UseCfg("[NR NSFT Test Case_4]\nBand=1\n" + c.section);
        // The list, the error status and the log are all reset for each row, so a refusal cannot
        // be mistaken for one left by the row before.
        tx_.clear();
        *settings_.nsftErrorStatus = CQuorErrorStatus();
        settings_.supportPerRouteMaxPowerQuery = c.maxSupported;
        g_logged.clear();
        uint32_t result = 0;
        // A row that should succeed but throws is caught here too, and then fails on its expected
        // code of 0.
        try {
            result = Parse(1, true, false);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), c.code);
            EXPECT_EQ(std::string(thrown.GetDetail()), c.detail);
            continue;
        }
        EXPECT_EQ(result, c.result) << c.section;
        if (c.code == 0) {
            // A margin key without a number takes the common margin for every step; the
            // times at the span's ends are kept.
            ASSERT_EQ(tx_.size(), 1u);
            // Holds for the row with the unreadable margin "x" and for the row with no margin key
            // at all; both fall back to the common margin.
            EXPECT_FLOAT_EQ(tx_[0].txTestStepCfg[0].powerHighDelta, 2.0f);
            if (c.section.find("Tx Start=1000000") != std::string::npos) {
                EXPECT_FLOAT_EQ(tx_[0].txTestStepCfg[0].txStartTime, 1000000.0f);
                EXPECT_FLOAT_EQ(tx_[0].txTestStepCfg[0].txUpdateTime, 0.0f);
            }
            continue;
        }
        EXPECT_EQ(settings_.nsftErrorStatus->GetCode(), c.code);
        EXPECT_EQ(std::string(settings_.nsftErrorStatus->GetDetail()), c.detail);
        EXPECT_EQ(Logged("[ParseTestcase] Parse Tx testcase failed - Rat:(NR), Testcase:(4)"), 1u);
        // The refused case must not stay behind in the list half filled.
        EXPECT_TRUE(tx_.empty());
    }
}

// The powers read are information (level 2), a refused test case's lines errors (level 5): each
// is written at its own "Log Level" and hidden one level above it.
TEST_F(LteNrFr1SettingLoaderTest, PowerAndRefusalLinesAreWrittenAtTheirOwnLevels) {
    UseCfg("[NR NSFT Test Case_4]\nBand=1\nUplink Power (dBm)=10,max\n");
    for (const int32_t level : {2, 3, 5, 6}) {
        SCOPED_TRACE(level);
        logger_.SetMinimumLevel(level);
        // The same text is read twice: with the support flag it is accepted and logs its powers,
        // without it the reading is refused.
        for (const uint8_t maxSupported : {1, 0}) {
            g_logged.clear();
            tx_.clear();
            settings_.supportPerRouteMaxPowerQuery = maxSupported;
            EXPECT_EQ(Parse(1, true, false), maxSupported != 0 ? 0u : 1u);
            // A refused reading writes no power line at any level. Level 2 thus shows both kinds
            // of line, levels 3 and 5 just the errors, and level 6 neither.
            const size_t info = maxSupported != 0 && level <= 2 ? 1u : 0u;
            const size_t error = maxSupported == 0 && level <= 5 ? 1u : 0u;
            EXPECT_EQ(
                Logged("[ParseTestcaseTxStepPower] Uplink Power with Max Power (dBm):(10,999)"),
                info);
            EXPECT_EQ(Logged("Target does not suppor \"max\" power)"), error);
            EXPECT_EQ(Logged("[ParseTestcase] Parse Tx testcase failed - Rat:(NR), Testcase:(4)"),
                      error);
        }
    }
}

TEST_F(LteNrFr1SettingLoaderTest, RxStepsFollowTheFirstKeyFamilyPresent) {
    // Case 1 has separate main and diversity powers next to a common one, case 2 the common one
    // alone, and case 3 one power list per check. The -10 of case 1 must not turn up in any step.
    UseCfg(
        "[NR NSFT Test Case_1]\nBand=1\nDownlink Frequency=2140000\n"
        "Main Path Downlink Power (dBm)=-60,-70\nDiv Path Downlink Power (dBm)=-65\n"
        "Downlink Power (dBm)=-10\n"
        "[NR NSFT Test Case_2]\nBand=1\nDownlink Power (dBm)=-50,-55,-58\n"
        "BER Test Bit Map=1,0,0\nRSSI Test Bit Map=0,1\n"
        "SNR Test Bit Map=1\nSFFT RX Downlink Sensitivity Power (dBm)=-90\n"
        "MIN Sensitivity Level (dBm)=-95\n"
        "[NR NSFT Test Case_3]\nBand=1\nMain Path Downlink BER Power (dBm)=-80\n"
        "Div Path Downlink RSSI Power (dBm)=-61,-62\n");
    ASSERT_EQ(Parse(1, false, true), 0u);
    ASSERT_EQ(rx_.size(), 3u);
    struct Step {
        float power;
        // 1 stands for the main path, 2 for the diversity path and 3 for both at once.
        int32_t mask;
        bool bler, rssi;
    };
    // Reduces a case to the fields compared here. The SNR flag is not among them, so the
    // sensitivity step is checked separately below.
    auto steps = [](const RxTestcase& r) {
        std::vector<Step> out;
        for (const RxTestStepCfg& s : r.rxTestStepCfg) {
            out.push_back({s.dlPower, s.antMask, s.blerCheck, s.rssiCheck});
        }
        return out;
    };
    // Compares in order, with main path steps before diversity ones. The sizes are compared first,
    // so the loop cannot run past the shorter list. Exact float comparison works because the
    // powers are whole numbers.
    auto same = [](const std::vector<Step>& got, const std::vector<Step>& want) {
        if (got.size() != want.size())
            return false;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].power != want[i].power || got[i].mask != want[i].mask ||
                got[i].bler != want[i].bler || got[i].rssi != want[i].rssi) {
                return false;
            }
        }
        return true;
    };
    EXPECT_EQ(rx_[0].frequency, 2140000u);
    EXPECT_TRUE(
        same(steps(rx_[0]), {{-60, 1, true, true}, {-70, 1, true, true}, {-65, 2, true, true}}))
        << "family 2 wins over family 4";
    // The RSSI map has two values and the BER map three, so the shorter one sets the count. The
    // single SNR value does not cut it down to one.
    EXPECT_TRUE(same(steps(rx_[1]), {{-50, 3, true, false}, {-55, 3, false, true}}))
        << "the bit maps shorten three powers to two";
    EXPECT_DOUBLE_EQ(rx_[1].minSensitivity, -95.0);
    EXPECT_DOUBLE_EQ(rx_[1].maxSensitivity, 1000.0) << "the criteria's limit by default";
    EXPECT_FLOAT_EQ(rx_[1].sensPower, -90.0f);
    EXPECT_TRUE(
        same(steps(rx_[2]), {{-80, 1, true, false}, {-61, 2, false, true}, {-62, 2, false, true}}));

    // With the SFFT Rx test the sensitivity step leads and BLER-only steps go.
    rx_.clear();
    // The same file is read again with only this switch changed. In case 2 the -50 step checks
    // BLER alone and goes, -55 stays for its RSSI check, and the -90 sensitivity step is put in
    // front.
    info_.enableRxSfft = 1;
    ASSERT_EQ(Parse(1, false, true), 0u);
    ASSERT_EQ(rx_.size(), 3u);
    // Stops the test before the reference below is taken from an empty list.
    ASSERT_FALSE(rx_[1].rxTestStepCfg.empty());
    const RxTestStepCfg& sensitivity = rx_[1].rxTestStepCfg[0];
    EXPECT_TRUE(sensitivity.snrCheck && !sensitivity.rssiCheck && !sensitivity.blerCheck);
    EXPECT_EQ(sensitivity.antMask, 3);
    EXPECT_FLOAT_EQ(sensitivity.dlPower, -90.0f);
    EXPECT_EQ(rx_[1].rxTestStepCfg.size(), 2u) << "the sensitivity step and -55";
    // This case sets no sensitivity power, so it gains no leading step and merely loses its
    // BLER-only -80.
    EXPECT_TRUE(same(steps(rx_[2]), {{-61, 2, false, true}, {-62, 2, false, true}}));
}

TEST_F(LteNrFr1SettingLoaderTest, TestModeSummaryNamesTheModeAndEachCaseOnce) {
    struct Row {
        uint8_t tx, rx, bift, withInstrument, byRx;
        const char* mode;
    };
    // BIFT comes before the trigger choice, as the third row shows with both set, and the
    // instrument flag picks its wording. The last two rows look for the RAT name alone: one lacks
    // the Tx test, the other is triggered by Rx without the Rx test.
    const Row rows[] = {
        {1, 1, 0, 0, 0, "NR Tx Trigger SFFT LM"},
        {1, 0, 1, 1, 0, "NR BIFT w/ Inst."},
        {1, 1, 1, 0, 1, "NR BIFT w/o Inst."},
        {1, 1, 0, 0, 1, "NR Rx Trigger SFFT LM"},
        {0, 1, 1, 0, 0, "NR "},
        {1, 0, 0, 0, 1, "NR "},
    };
    // The summary takes the RAT name from this status, which is why setting it to LTE further down
    // changes the text.
    settings_.infoStatus = std::make_unique<CQuorInfoStatus>();
    settings_.infoStatus->SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    tx_.resize(3);
    // Case 4 appears twice in Tx, and case 1 in both lists. The expected "4, 1, 7" keeps the order
    // of first appearance and is not sorted.
    tx_[0].testCaseNo = 4, tx_[1].testCaseNo = 1, tx_[2].testCaseNo = 4;
    rx_.resize(2);
    rx_[0].testCaseNo = 1, rx_[1].testCaseNo = 7;
    for (const Row& r : rows) {
        g_logged.clear();
        info_.enableBift = r.bift;
        info_.enableBiftTestWithInstrument = r.withInstrument;
        info_.enableTriggerByRx = r.byRx;
        const uint8_t flags[kTestFlagCount] = {r.tx, r.rx};
        loader_.PrintTestModeSummary(flags, info_, settings_, tx_, rx_);
        EXPECT_EQ(Logged("Basic Information: "), 1u) << r.mode;
        EXPECT_EQ(Logged(std::string("   Test Mode: ") + r.mode), 1u) << r.mode;
        // The Tx cases' numbers, then the Rx cases', each once.
        EXPECT_EQ(Logged("   Test Case: 4, 1, 7"), 1u) << r.mode;
    }
    g_logged.clear();
    settings_.infoStatus->SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    const uint8_t flags[kTestFlagCount] = {1, 1};
    // info_ still holds the last row's values, BIFT off and trigger by Rx. With both tests now
    // selected, that gives the Rx trigger text.
    loader_.PrintTestModeSummary(flags, info_, settings_, {}, {});
    EXPECT_EQ(Logged("   Test Mode: LTE Rx Trigger SFFT LM"), 1u);
    EXPECT_EQ(Logged("   Test Case: "), 1u) << "no cases: the title alone";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
