// The NR FR2 engine's readers of the common check criteria, the tone test-case settings and
// the polarisation printer. Defaults and keys are written out here as the configuration text
// gives them, so a reader that swaps two fields, misspells a key or changes a default fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "handle/handle_test_support.h"
#include "items/base/config_row_table_test_support.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

namespace QUORCalibrationLibrary {
namespace {

// Writes configuration text to a temporary file, loads it as a TIniFile, hands it to the engine's
// Parse methods and compares the filled structs, or the thrown CQuorErrorStatus, with literals.
// One table of keys supplies both the text to parse and the values to expect, so the two cannot
// drift apart. The logging tests share g_log, which answers only for handle 7; they build the
// engine with 7, the others with 0. Those tests clear g_log, install the resolver, run the engine
// and put the former resolver back before they check the lines.
constexpr char kSection[] = "FR2 NSFT Common Settings";

// One TX key with its two outcomes: byDefault when the section leaves it out, expected when the
// text holds configured. A row works only if the two differ, since a key that is never read would
// otherwise pass.
struct TxKey {
    const char* key;
    double byDefault;
    const char* configured;  // a value of its own, distinct from every other key's
    double expected;
    // Picks the one criterion this key must fill. It yields a double compared almost to the last
    // bit, so a value such as 0.1 that had passed through a float would not match.
    std::function<double(const Fr2TxCheckCriteria&)> field;
};

// Several keys share a default: maximum IQ offset, DC leakage and LO leakage are all -38. A swap
// among them goes unseen with an empty section; the configured -30, -31 and -32 tell them apart. A
// new row therefore needs a configured value not yet used here.
const std::vector<TxKey>& TxKeys() {
    using C = const Fr2TxCheckCriteria&;
    static const std::vector<TxKey> keys = {
        {"MAX Frequency Error(ppm)", 0.1, "0.25", 0.25,
         [](C c) { return c.modulation.maxFrequencyError; }},
        {"MIN Frequency Error(ppm)", -0.1, "-0.25", -0.25,
         [](C c) { return c.modulation.minFrequencyError; }},
        {"MAX IQ Offset (dB)", -38.0, "-30", -30, [](C c) { return c.modulation.maxIqOffset; }},
        {"MIN IQ Offset (dB)", -500.0, "-400", -400, [](C c) { return c.modulation.minIqOffset; }},
        {"MAX Magnitude Error (%)", 17.5, "12.5", 12.5,
         [](C c) { return c.modulation.maxMagnitudeError; }},
        {"MIN Magnitude Error (%)", 0.0, "1.5", 1.5,
         [](C c) { return c.modulation.minMagnitudeError; }},
        {"MAX Phase Error (Deg)", 10.0, "8", 8, [](C c) { return c.modulation.maxPhaseError; }},
        {"MIN Phase Error (Deg)", -3.0, "-2", -2, [](C c) { return c.modulation.minPhaseError; }},
        {"MAX IQ Imbalance Gain (dB)", 0.3, "0.4", 0.4,
         [](C c) { return c.modulation.maxIqImbalanceGain; }},
        {"MAX IQ Imbalance Phase (Deg)", 5.0, "6", 6,
         [](C c) { return c.modulation.maxIqImbalancePhase; }},
        {"MAX DC Leakage (dB)", -38.0, "-31", -31, [](C c) { return c.modulation.maxDcLeakage; }},
        {"MAX LO Leakage (dB)", -38.0, "-32", -32, [](C c) { return c.modulation.maxLoLeakage; }},
        {"MAX Lower Offset NrAclr - relative power", -35.0, "-33", -33,
         [](C c) { return c.aclr.maxLowerOffset; }},
        {"MIN Lower Offset NrAclr - relative power", -500.0, "-401", -401,
         [](C c) { return c.aclr.minLowerOffset; }},
        {"MAX Upper Offset NrAclr - relative power", -35.0, "-34", -34,
         [](C c) { return c.aclr.maxUpperOffset; }},
        {"MIN Upper Offset NrAclr - relative power", -500.0, "-402", -402,
         [](C c) { return c.aclr.minUpperOffset; }},
        {"SEM Lower Peak Power Offset1 (dBm)", -5.0, "-4", -4,
         [](C c) { return c.sem.lowerPeakPowerOffset1; }},
        {"SEM Lower Peak Power Offset2 (dBm)", -13.0, "-12", -12,
         [](C c) { return c.sem.lowerPeakPowerOffset2; }},
        {"MAX Flatness RP1", 5.4, "5.1", 5.1, [](C c) { return c.flatness.maxRp1; }},
        {"MIN Flatness RP1", 0.0, "0.1", 0.1, [](C c) { return c.flatness.minRp1; }},
        {"MAX Flatness RP2", 9.4, "9.1", 9.1, [](C c) { return c.flatness.maxRp2; }},
        {"MIN Flatness RP2", 0.0, "0.2", 0.2, [](C c) { return c.flatness.minRp2; }},
        {"MAX Flatness RP12", 6.4, "6.1", 6.1, [](C c) { return c.flatness.maxRp12; }},
        {"MIN Flatness RP12", -6.4, "-6.1", -6.1, [](C c) { return c.flatness.minRp12; }},
        {"MAX Flatness RP21", 8.4, "8.1", 8.1, [](C c) { return c.flatness.maxRp21; }},
        {"MIN Flatness RP21", -8.4, "-8.1", -8.1, [](C c) { return c.flatness.minRp21; }},
    };
    return keys;
}

// Members are destroyed in reverse order, so the engine goes before the status it was constructed
// with, and the loaded configuration before the folder its file lies in. Keep m_status declared
// above m_engine, whose initialiser uses it.
class NrFr2Readers : public ::testing::Test {
  protected:
    // Puts body under the one section header and loads it. The fixture owns the result: the next
    // call overwrites the same file and frees the previous TIniFile, so a pointer from an earlier
    // call must not be used again.
    TIniFile* Cfg(const std::string& body) {
        const std::string path = m_folder.File("fr2.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        const std::string text = "[" + std::string(kSection) + "]\n" + body;
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the buffered text; the file has to be complete on disk before TIniFile
        // is given its path.
        std::fclose(file);
        m_cfg = std::make_unique<TIniFile>(path.c_str());
        return m_cfg.get();
    }
    // The refusal's detail, after checking it carries the CFG's code.
    std::string RxRefusal(const std::string& body) {
        TIniFile* cfg = Cfg(body);
        Fr2RxCheckCriteria rx;
        try {
            m_engine.ParseRxCheckCriteria(cfg, rx);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 1002);
            return thrown.GetDetail();
        }
        // Reached when nothing was thrown. The callers expect a non-empty detail, so an accepted
        // value shows up as a failed comparison.
        return "";
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_cfg;
    CQuorErrorStatus m_status;
    CNrFr2NsftDelegatorClass m_engine{nullptr, 0, m_status};
};

// Each case: the section's text, and per TX key whether it reads the configured value (else
// its default); then the three RX values expected.
TEST_F(NrFr2Readers, AnEmptySectionGivesTheDefaultsAndEachKeyFillsItsOwnCriterion) {
    std::string everyKey;
    for (const TxKey& key : TxKeys()) {
        everyKey += std::string(key.key) + " = " + key.configured + "\n";
    }
    // The RX keys join the same section, so one file serves both readers. Their values also differ
    // from the defaults 5, 100 and 10.
    everyKey += "BER Limit (%) = 2.5\nBER Test Blocks = 250\nRX Measurement Count = 3\n";
    struct Case {
        const char* name;
        std::string body;
        bool configured;
        double berLimit;
        uint16_t berTestBlocks, rxMeasurementCount;
    };
    for (const Case& c : {Case{"empty section", "", false, 5.0, 100, 10},
                          Case{"every key", everyKey, true, 2.5, 250, 3}}) {
        SCOPED_TRACE(c.name);
        TIniFile* cfg = Cfg(c.body);
        // A fresh struct for each pass, so nothing read in one pass can satisfy the next.
        Fr2TxCheckCriteria tx;
        m_engine.ParseTxCheckCriteria(cfg, tx);
        for (const TxKey& key : TxKeys()) {
            EXPECT_DOUBLE_EQ(key.field(tx), c.configured ? key.expected : key.byDefault) << key.key;
        }
        Fr2RxCheckCriteria rx;
        m_engine.ParseRxCheckCriteria(cfg, rx);
        EXPECT_DOUBLE_EQ(rx.berLimit, c.berLimit);
        EXPECT_EQ(rx.berTestBlocks, c.berTestBlocks);
        EXPECT_EQ(rx.rxMeasurementCount, c.rxMeasurementCount);
    }
}

// Too large a count is held at 65535, while one below zero is refused, as the next test shows.
// Zero is an accepted count.
TEST_F(NrFr2Readers, CountsAboveSixteenBitsAreHeldAtTheTopNeverWrapped) {
    struct Case {
        const char* blocks;
        const char* count;
        uint16_t expectedBlocks, expectedCount;
    };
    // Plain narrowing to 16 bits would turn 65536 into 0, 65537 into 1 and 70000 into 4464.
    // 2147483647 would give 65535 even when wrapped, so in that row it is the 70000 that proves
    // the clamping.
    for (const Case& c :
         {Case{"65535", "65535", 65535, 65535}, Case{"65536", "65537", 65535, 65535},
          Case{"2147483647", "70000", 65535, 65535}, Case{"0", "0", 0, 0}}) {
        SCOPED_TRACE(c.blocks);
        TIniFile* cfg = Cfg(std::string("BER Test Blocks = ") + c.blocks +
                            "\nRX Measurement Count = " + c.count + "\n");
        Fr2RxCheckCriteria rx;
        m_engine.ParseRxCheckCriteria(cfg, rx);
        EXPECT_EQ(rx.berTestBlocks, c.expectedBlocks);
        EXPECT_EQ(rx.rxMeasurementCount, c.expectedCount);
    }
}

TEST_F(NrFr2Readers, ANegativeCountOrAWordIsRefusedWithTheCfgCode) {
    EXPECT_EQ(RxRefusal("BER Test Blocks = -1\n"),
              "Section:[FR2 NSFT Common Settings], Keyword:BER Test Blocks, value:-1");
    EXPECT_EQ(RxRefusal("RX Measurement Count = many\n"),
              "Section:[FR2 NSFT Common Settings], Keyword:RX Measurement Count, value:many");
    // The text must be a number to its end: "5%" begins with one and is still refused. The detail
    // quotes the value as written.
    EXPECT_EQ(RxRefusal("BER Limit (%) = 5%\n"),
              "Section:[FR2 NSFT Common Settings], Keyword:BER Limit (%), value:5%");
}

// The BER limit is only compared with the measured rate: any number the limits take is taken;
// what is no number, or past them, is refused naming the key.
TEST_F(NrFr2Readers, TheBerLimitIsAnyNumber) {
    // 1e300 is a finite double yet lies past the limits. nan compares false with both ends of a
    // range, so a check that only asks "below or above" would let it through.
    for (const char* value : {"1e300", "nan"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RxRefusal(std::string("BER Limit (%) = ") + value + "\n"),
                  std::string("Section:[FR2 NSFT Common Settings], Keyword:BER Limit (%), value:") +
                      value);
    }
    // Values outside 0 to 100 are taken too, although the key is a percentage.
    for (const char* value : {"-1", "0", "100.5", "2.5"}) {
        SCOPED_TRACE(value);
        TIniFile* cfg = Cfg(std::string("BER Limit (%) = ") + value + "\n");
        Fr2RxCheckCriteria rx;
        m_engine.ParseRxCheckCriteria(cfg, rx);
        EXPECT_DOUBLE_EQ(rx.berLimit, std::stod(value));
    }
}

TEST(NrFr2ConfigRows, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    // The checker is given the kScalarRows table itself, so no second list of rows has to be kept
    // here. 1002 is the code RxRefusal expects as well.
    config_row_testing::RowTableChecker("", "", 1002)
        .RefusesOutsideAndOtherKinds(nr_fr2_rows::kScalarRows);
}

// One step with every check on, one with only EVM on; each with its own power and bounds.
TEST(NrFr2ToneTestcase, RunsOneBlockAt120KhzAndKeepsOnlyTheTxPowerCheck) {
    Fr2TxTestCase testcase;
    testcase.testCase = 4;
    // Bandwidth, subcarrier spacing and slot configuration start at values other than those
    // expected afterwards, as do the RB and MCS fields of each step. A setting left untouched
    // therefore fails.
    testcase.txBandwidthMhz = 50;
    testcase.txScsKhz = 60;
    testcase.slotConfig = 3;
    for (int i = 0; i < 2; ++i) {
        Fr2TxPowerStep step;
        // Power and bounds move up by 1 per step, so values copied from one step to the other are
        // noticed.
        step.targetPower = 10.5f + static_cast<float>(i);
        step.txPowerUpperBound = 13.0f + static_cast<float>(i);
        step.txPowerLowerBound = 8.0f + static_cast<float>(i);
        step.evmUpperBound = 17.5f;
        step.rbOffset = 0;
        step.rbLength = 66;
        step.mcsMode = 0;
        // The first step has its checks on, the second has them off apart from EVM. Together they
        // show whether a flag is kept, cleared or forced on.
        const uint8_t all = i == 0 ? 1 : 0;
        step.txPowerCheck = step.aclrCheck = step.semCheck = step.flatnessCheck = all;
        step.gainErrCheck = step.phaseErrCheck = step.caLeakageCheck = all;
        step.iqImbalanceCheck = all;
        step.evmCheck = 1;
        testcase.stepCfgVec.push_back(step);
    }

    CQuorErrorStatus status;
    CNrFr2NsftDelegatorClass(nullptr, 0, status).ApplyToneTestSetting(testcase);

    EXPECT_EQ(testcase.testCase, 4);
    EXPECT_EQ(testcase.txBandwidthMhz, 100u);
    EXPECT_EQ(testcase.txScsKhz, 120);
    EXPECT_EQ(testcase.slotConfig, 1);
    ASSERT_EQ(testcase.stepCfgVec.size(), 2u);
    // The TX power check keeps what each step had: 1 stays 1 and 0 stays 0. The tone setting does
    // not switch it on, whereas the other checks end at 0 even where they were 1.
    const int expectedTxPower[2] = {1, 0};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Fr2TxPowerStep& step = testcase.stepCfgVec[i];
        EXPECT_EQ(step.rbOffset, 32);
        EXPECT_EQ(step.rbLength, 1);
        EXPECT_EQ(step.mcsMode, 2);
        EXPECT_EQ(step.txPowerCheck, expectedTxPower[i]);
        for (uint8_t check :
             {step.evmCheck, step.aclrCheck, step.semCheck, step.flatnessCheck, step.gainErrCheck,
              step.phaseErrCheck, step.caLeakageCheck, step.iqImbalanceCheck}) {
            EXPECT_EQ(check, 0);
        }
        EXPECT_FLOAT_EQ(step.targetPower, i == 0 ? 10.5f : 11.5f);
        EXPECT_FLOAT_EQ(step.txPowerUpperBound, i == 0 ? 13.0f : 14.0f);
        EXPECT_FLOAT_EQ(step.txPowerLowerBound, i == 0 ? 8.0f : 9.0f);
        EXPECT_FLOAT_EQ(step.evmUpperBound, 17.5f);
    }
}

// Log target that keeps each message as finished text, so tests can compare whole lines. Level and
// flag are dropped.
class LogLines : public ILogTarget {
  public:
    int LogFormatted(int, const char* fmt, va_list args) override {
        // vsnprintf cuts a message after 511 characters, so a longer expected line could never
        // match.
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        lines.emplace_back(buffer);
        return static_cast<int>(lines.back().size());
    }
    void LogWithFlags(int level, bool, const char* fmt, va_list args) override {
        LogFormatted(level, fmt, args);
    }
    std::vector<std::string> lines;
};

// The resolver is a plain function with no state of its own, so its target has to be a global.
// Lines stay in it from test to test until cleared.
LogLines g_log;
// Other handles get no target, so a line found in g_log was logged under handle 7, the one the
// engine was constructed with.
ILogTarget* OnlyHandleSeven(uint32_t handleId) {
    return handleId == 7 ? &g_log : nullptr;
}

// A head or bank the module does not have is named with its range before the refusal; the
// highest head and bank are taken.
TEST(NrFr2AimIndices, AHeadOrBankBeyondTheModuleLogsItsRange) {
    struct Case {
        const char* keys;
        const char* line;
    };
    testing_support::TemporaryFolder folder;
    CQuorErrorStatus status;
    CNrFr2NsftDelegatorClass engine(nullptr, 7, status);
    // Writes one TX case with the given keys ahead of two fixed ones and returns the parsed list
    // by value, since the file object ends with the call. A refusal leaves through the exception.
    const auto parse = [&](const std::string& keys) {
        const std::string path = folder.File("aim.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::string text =
            "[FR2 NSFT TX Test Case_1]\n" + keys + "Ant-V TX Beam Book index = 5\nRB Length = 10\n";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TIniFile cfg(path.c_str());
        std::list<Fr2TxTestCase> cases;
        engine.ParseTxTestCaseConfig(&cfg, cases, 1000, false);
        return cases;
    };
    const std::string prefix =
        "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::ParseAimTestCfg() "
        "[FR2 NSFT TX Test Case_1] ";
    // Head -1 is reported as 65535, its value in 16 unsigned bits, and so is refused for lying
    // above 2. The negative counts above are quoted as written instead.
    for (const Case& c :
         {Case{"Head index = 3\n", "Head index = 3 is invalid, should be in range 0 to 2"},
          Case{"Head index = -1\n", "Head index = 65535 is invalid, should be in range 0 to 2"},
          Case{"Bank index = 8\n", "Bank index = 8 is invalid, should be in range 0 to 7"}}) {
        SCOPED_TRACE(c.keys);
        g_log.lines.clear();
        const LogTargetResolver previous = SetLogTargetResolver(&OnlyHandleSeven);
        // Stays 0 if parsing throws nothing, which the check for 1002 then reports.
        int32_t code = 0;
        try {
            parse(c.keys);
        } catch (const CQuorErrorStatus& thrown) {
            code = thrown.GetCode();
        }
        // Restored ahead of the assertions, because a failing ASSERT leaves the test at once and
        // later tests would go on logging into g_log.
        SetLogTargetResolver(previous);
        EXPECT_EQ(code, 1002);
        EXPECT_EQ(std::count(g_log.lines.begin(), g_log.lines.end(), prefix + c.line), 1);
        // Then the refusal under the operation's name with the status text.
        const auto range = std::find(g_log.lines.begin(), g_log.lines.end(), prefix + c.line);
        // Both assertions guard the dereference below: the range line must exist before range + 1
        // may be formed, and another line must follow it.
        ASSERT_NE(range, g_log.lines.end());
        ASSERT_NE(range + 1, g_log.lines.end());
        EXPECT_EQ(*(range + 1),
                  "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::ParseAimTestCfg() " +
                      std::string(status.GetStatusText()));
    }
    const std::list<Fr2TxTestCase> highest = parse("Head index = 2\nBank index = 7\n");
    ASSERT_EQ(highest.size(), 1u);
    EXPECT_EQ(highest.front().aim.headIdx, 2);
    EXPECT_EQ(highest.front().aim.bankIdx, 7);
}

TEST(NrFr2PolarValues, PrintsTheVerticalThenTheHorizontalValue) {
    g_log.lines.clear();
    const LogTargetResolver previous = SetLogTargetResolver(&OnlyHandleSeven);
    CQuorErrorStatus status;
    // Index 0 is V and index 1 is H. 65535 has the top bit set, so printing it as a signed 16-bit
    // number would give -1.
    const uint16_t mask[2] = {3, 65535};
    CNrFr2NsftDelegatorClass engine(nullptr, 7, status);
    engine.PrintAwvMaskPair("MixRxRequest AWV Mask", mask);
    // The V row reads the same in both directions, so the H row is what fixes the element order: 9
    // comes first, and the fifteen elements left out are zero and still printed.
    const uint8_t phases[2][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}, {9}};
    engine.PrintAwvPhaseTable("Trained AWV", phases);
    SetLogTargetResolver(previous);
    // Comparing the whole vector also fixes the order of the lines and rules out extra ones. Each
    // phase is followed by a comma, the last included.
    EXPECT_EQ(g_log.lines, (std::vector<std::string>{
                               "MixRxRequest AWV Mask[V] = 3", "MixRxRequest AWV Mask[H] = 65535",
                               "Trained AWV[V] = 0,1,2,3,4,5,6,7,7,6,5,4,3,2,1,0,",
                               "Trained AWV[H] = 9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
