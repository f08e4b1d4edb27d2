// The TAS loader over a CFG text: what the common section and a case's keys give the run (the
// sync, MPR and cell settings the requests carry, the measurement bandwidths, each case's band,
// bandwidth, duplex mode, spacing, allocation and modulation) and which texts it refuses with
// 1002 naming the section, the key and the value. Every expectation is read off the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "foundation/status/quor_status.h"
#include "nsft/tas/tas_cfg_text.h"
#include "nsft/tas/tas_setting_loader.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// Feeds CFG texts written in the tests to the real setting loader and checks what comes out: the
// return value, the error status, the parsed settings and test cases, and the log lines. Load
// builds a fresh logger, strategy, loader and settings for a text, runs one load and hands back
// copies of the results, so the tests never touch those short-lived objects. Log lines take
// another path: the logger calls Capture, which appends to one static list that the next Load
// clears. Log checks must therefore come after the load they belong to and before another one
// starts.
struct Loaded {
    // Starts at -1, a value the tests never expect: they look for 0 on success and 1 on a refused
    // text.
    int result = -1;
    int32_t code = 0;
    std::string detail;
    CommonTestInfo info;
    TxTestcases tx;
    RxTestcases rx;
    // Comes from the strategy, not from the info record the loader fills: the loader passes the
    // sync, MPR mode, cell ID and sync power on to the strategy it was given.
    TasRequestSettings request;
    TxCheckCriteria criteria;
};

// The loader's lines of the last load, in order.
std::vector<std::string>& Lines() {
    // Function-local static because the logger's callback is a plain function with no context
    // argument; Capture needs a list it can reach without being handed one.
    static std::vector<std::string> lines;
    return lines;
}
void Capture(char* text) {
    // Copies the text into a string, so the entry does not depend on the logger's buffer once the
    // callback returns.
    Lines().emplace_back(text);
}
size_t LineAt(const std::string& text) {
    for (size_t i = 0; i < Lines().size(); ++i) {
        // Compares the whole line, so a changed number format or a stray space counts as a missing
        // line. The first match wins, and a text not found gives npos, which callers must rule out
        // before computing with the index.
        if (Lines()[i] == text)
            return i;
    }
    return std::string::npos;
}
size_t LinesStartingWith(const std::string& start) {
    size_t n = 0;
    // Counts by prefix, for lines whose tail varies. rfind with position 0 can match at the very
    // start only, so a line holding the text further in is not counted.
    for (const std::string& line : Lines())
        n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// Runs one complete load. A ratKind of 6 selects the LTE strategy and any other value the NR one;
// the same ratKind goes to the loader, so the two agree. dummyCarkit stands for the phone having a
// dummy car kit, which the loader learns from its context and not from the text.
Loaded Load(uint32_t ratKind, const std::string& text, bool dummyCarkit = false) {
    TestFrameworkLogger logger(0, nullptr);
    // Drops the lines of the previous load first; otherwise LineAt could find an old line and the
    // prefix counts would add up over several loads.
    Lines().clear();
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&Capture);
    CQuorErrorStatus status;
    std::unique_ptr<TasActionStrategy> strategy;
    if (ratKind == 6) {
        strategy = std::make_unique<LteTasActionStrategy>(nullptr, &logger, &status, 0);
    } else {
        strategy = std::make_unique<NrTasActionStrategy>(nullptr, &logger, &status, 0);
    }
    TasRunData data;
    TasLoaderContext context;
    context.dummyCarkit = dummyCarkit;
    LteNrFr1TasSettingLoader loader(0, &logger, strategy.get(), ratKind, &data, context);
    TestSettings settings;
    // The loader reports a refusal through this status, so it must exist before LoadSetting runs;
    // the code and detail are read back from it afterwards.
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    CfgFile cfg(text);
    // The same test flags serve every load, so differences between results come from the text, the
    // RAT or the dummy car kit.
    const uint8_t flags[kTestFlagCount] = {1, 1, 1, 0, 0, 1};
    Loaded out;
    out.result = loader.LoadSetting(flags, settings, cfg.File(), out.info, out.tx, out.rx);
    out.code = settings.nsftErrorStatus->GetCode();
    out.detail = settings.nsftErrorStatus->GetDetail();
    // Read after LoadSetting, since the load is what fills it, and kept as a copy because the
    // strategy is destroyed when this function returns.
    out.request = strategy->RequestSettings();
    out.criteria = out.info.txCheckCriteria;
    return out;
}

// Ends inside the common section with a line break, so a test can append further common keys
// directly behind it. A case text must come last, as its header closes the section.
const char kLteCommon[] =
    "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10,1.4\n"
    "RX Measurement Bandwidth(MHz)=10\nEnable Tx Sync=1\nTest MPR Mode=0\n"
    "LTE TAS Phy Cell ID=7\nDownlink Sync Power (dBm)=-55.5\n";
// Uplink offset 1 plus length 5 uses exactly the 6 resource blocks of a 1.4 MHz channel. The lists
// of two values describe two power steps, 23 and 0 dBm. The text also ends with its section open,
// so keys appended to it belong to case 3.
const char kLteCase[] =
    "[LTE TAS Test Case_3]\nBAND Indicator=BAND41\nUplink Frequency(1KHz)=2593000\n"
    "Downlink Frequency(1KHz)=2593000\nUplink Bandwidth(MHz)=1.4\nDownlink Bandwidth(MHz)=10\n"
    "Uplink RB Offset=1\nUplink RB Length=5\nUplink MCS=2\nUplink Power(dBm)=23,0\n"
    "Uplink Carkit Index=3,3\nUplink Power Upper Margin(dB)=1,2\n"
    "Uplink Power Lower Margin(dB)=1,2\nDownlink Power(dBm)=-60\n";

TEST(TasSettingLoader, LteCaseAndCommonSettingsReadAsWritten) {
    // Must be created before the load, because it has to be in place while the bandwidths are
    // converted.
    testing_support::CapturedLog handleLog;
    const Loaded l = Load(6, std::string(kLteCommon) + kLteCase);
    ASSERT_EQ(l.result, 0) << l.detail;
    // Each case bandwidth's conversion to resource blocks is logged under its section, and
    // the handle's log names each value converted.
    EXPECT_NE(LineAt("[LTE TAS Test Case_3] Convert Tx MHz 1.40 to RB 6"), std::string::npos);
    // The case lines print MHz with two decimals, while the common lines below print six; the
    // exact match in LineAt keeps both formats fixed.
    EXPECT_NE(LineAt("[LTE TAS Test Case_3] Convert Rx MHz 10.00 to RB 50"), std::string::npos);
    EXPECT_NE(LineAt("[Common] Convert Tx MHz 1.400000 to RB 6"), std::string::npos);
    EXPECT_NE(LineAt("[Common] Convert Rx MHz 10.000000 to RB 50"), std::string::npos);
    EXPECT_NE(LineAt("User configure Tx bandwidth: 10,1.4"), std::string::npos);
    EXPECT_NE(LineAt("User configure Rx bandwidth: 10"), std::string::npos);
    const std::vector<std::string> converted = handleLog.TextsOf(0);
    for (const char* value : {"1.400000", "10.000000"})
        EXPECT_NE(std::find(converted.begin(), converted.end(),
                            std::string("ConvertBandwidthToTestValue() ") + value),
                  converted.end())
            << value;
    EXPECT_TRUE(l.request.isSync);
    EXPECT_FALSE(l.request.testMprMode);
    // The same key, Test MPR Mode=0, clears this field as well as the request's flag. With the key
    // left out it is 1, as the NR test shows.
    EXPECT_EQ(l.info.enableAmpr, 0);
    EXPECT_EQ(l.request.phyCellId, 7);
    EXPECT_DOUBLE_EQ(l.request.downlinkSyncPowerDbm, -55.5);
    // The order of the key is kept: 10 MHz comes first and becomes 50 resource blocks, then 1.4
    // MHz becomes 6.
    EXPECT_EQ(l.info.txTestBandwidths, (std::vector<uint32_t>{50, 6}));
    EXPECT_EQ(l.info.rxTestBandwidths, (std::vector<uint32_t>{50}));
    ASSERT_EQ(l.tx.size(), 1u);
    const TxTestcase& t = l.tx[0];
    EXPECT_EQ(t.testCaseNo, 3);
    EXPECT_EQ(t.bandNo, 41);
    EXPECT_EQ(t.duplexMode, 0) << "band 41 is TDD";
    EXPECT_EQ(t.bandwidthList, (std::vector<uint8_t>{6}));
    // The key is in kHz and LTE stores units of 100 kHz: 2593000 / 100 = 25930.
    EXPECT_EQ(t.ulFrequency, 25930u) << "100 kHz units";
    // Two uplink powers give two steps. The offset, length and MCS are written once in the text
    // and hold for both steps, which the loop below checks.
    ASSERT_EQ(t.txTestStepCfg.size(), 2u);
    for (const TxTestStepCfg& s : t.txTestStepCfg) {
        EXPECT_EQ(s.rbOffset, 1);
        EXPECT_EQ(s.rbLength, 5);
        EXPECT_EQ(s.mcsMode, 2);
    }
    // One section yields both a Tx and an Rx case. The Rx case carries the downlink bandwidth, 10
    // MHz or 50 resource blocks, where the Tx case has 6.
    ASSERT_EQ(l.rx.size(), 1u);
    EXPECT_EQ(l.rx[0].bandwidthList, (std::vector<uint8_t>{50}));
    EXPECT_FLOAT_EQ(l.rx[0].rxTestStepCfg.at(0).dlPower, -60.0f);
}

// The LTE run's modulation and OBW limits: each key's default, "MAX EVM (%rms)" in the section
// the default of every modulation's own key, and a modulation's own key over both.
TEST(TasSettingLoader, TheLteModulationAndObwLimitsAndTheirDefaults) {
    // An empty key string shows the four defaults. In the third row the general key sets 4
    // everywhere and the 64QAM key then replaces only its own entry, giving 4, 4, 6.5, 4.
    const struct {
        const char* keys;
        double evm[4];  // QPSK, 16QAM, 64QAM, 256QAM
    } cases[] = {
        {"", {17.5, 12.5, 8.0, 3.5}},
        {"MAX EVM (%rms)=4\n", {4, 4, 4, 4}},
        {"MAX EVM (%rms)=4\nMAX EVM (%rms) 64QAM=6.5\n", {4, 4, 6.5, 4}},
        {"MAX EVM (%rms) QPSK=9\n", {9, 12.5, 8.0, 3.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The keys go between the two texts because the limits are read from the common section;
        // behind the case text they would belong to case 3.
        const Loaded l = Load(6, std::string(kLteCommon) + c.keys + kLteCase);
        ASSERT_EQ(l.result, 0) << l.detail;
        const ModulationCriteria& m = l.criteria.modulation;
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(m.maxEvm[i], c.evm[i]) << i;
    }
    const Loaded d = Load(6, std::string(kLteCommon) + kLteCase);
    const ModulationCriteria& m = d.criteria.modulation;
    EXPECT_DOUBLE_EQ(m.maxFrequencyError, 0.1);
    EXPECT_DOUBLE_EQ(m.minFrequencyError, -0.1);
    EXPECT_DOUBLE_EQ(m.maxIqOffset, -20.0);
    EXPECT_DOUBLE_EQ(m.minIqOffset, -500.0);
    EXPECT_DOUBLE_EQ(m.maxMagnitudeError, 10.0);
    EXPECT_DOUBLE_EQ(m.minMagnitudeError, 0.0);
    EXPECT_DOUBLE_EQ(m.maxPhaseError, 3.0);
    EXPECT_DOUBLE_EQ(m.minPhaseError, -3.0);
    // The default OBW limit equals the channel bandwidth in MHz. The array runs from the narrowest
    // channel to the widest, so index 0 is 1.4 MHz and index 5 is 20 MHz.
    const double obw[] = {1.4, 3, 5, 10, 15, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(d.criteria.obw.lteMaxObw[i], obw[i]) << i;
    // Sets the first and the last entry, so a key stored under a shifted index shows up at either
    // end.
    const Loaded set = Load(6, std::string(kLteCommon) + "MAX 1.4MHz OBW (MHz)=1.2\n" +
                                   "MAX 20MHz OBW (MHz)=18.5\n" + kLteCase);
    EXPECT_DOUBLE_EQ(set.criteria.obw.lteMaxObw[0], 1.2);
    EXPECT_DOUBLE_EQ(set.criteria.obw.lteMaxObw[5], 18.5);
}

// The combine, sequence and report switches of the common section: their defaults (combine
// on, the rest off) and each one set against its default; the debug log path as written.
TEST(TasSettingLoader, TheCombineSequenceAndReportSwitchesAndTheDebugLogPath) {
    const Loaded d = Load(6, std::string(kLteCommon) + kLteCase);
    ASSERT_EQ(d.result, 0) << d.detail;
    EXPECT_EQ(d.info.testCaseCombine, 1);
    EXPECT_EQ(d.info.txRxCombine, 1);
    EXPECT_EQ(d.info.switchPortInSequence, 0);
    EXPECT_EQ(d.info.changeWaveformInSequence, 0);
    EXPECT_EQ(d.info.enableSeparateRxmRxdBler, 0);
    EXPECT_TRUE(d.info.debugLogPath.empty());
    // Every switch is given the opposite of its default, so a key the loader ignored would fail
    // here. The path holds a space on purpose of the check below: the value must run to the end of
    // the line.
    const Loaded l = Load(6, std::string(kLteCommon) +
                                 "Tas Test Case Combine=0\nTas Test Trx Combine=0\n"
                                 "Switch Port In One Sequence=1\n"
                                 "Change Waveform In One Sequence=1\nSeparate Rxm Rxd report=1\n"
                                 "Debug Log Path=/tmp/tas cmds.json\n" +
                                 kLteCase);
    ASSERT_EQ(l.result, 0) << l.detail;
    EXPECT_EQ(l.info.testCaseCombine, 0);
    EXPECT_EQ(l.info.txRxCombine, 0);
    EXPECT_EQ(l.info.switchPortInSequence, 1);
    EXPECT_EQ(l.info.changeWaveformInSequence, 1);
    EXPECT_EQ(l.info.enableSeparateRxmRxdBler, 1);
    EXPECT_EQ(l.info.debugLogPath, L"/tmp/tas cmds.json");
}

// NR keeps the units of the text, where LTE converts: bandwidth stays in MHz and frequency in kHz.
// 3500010 is no multiple of 100, so a conversion to LTE's units could not keep its last digits.
// The text has no spacing, MCS, cell ID, sync or MPR key, so the values expected for those are
// what the loader supplies itself.
TEST(TasSettingLoader, NrCaseReadsMhzKhzAndSpacing) {
    const Loaded l =
        Load(7,
             "[NR TAS Common Settings]\nTX Measurement Bandwidth(MHz)=100\n"
             "RX Measurement Bandwidth(MHz)=100\n\n[NR TAS Test Case_0]\nBAND Indicator=n78\n"
             "Uplink Frequency(1KHz)=3500010\nDownlink Frequency(1KHz)=3500010\n"
             "Uplink Bandwidth(MHz)=100\nDownlink Bandwidth(MHz)=100\nUplink RB Length=273\n"
             "Uplink Power(dBm)=20\nUplink Carkit Index=0\nUplink Power Upper Margin(dB)=2\n"
             "Uplink Power Lower Margin(dB)=2\n");
    ASSERT_EQ(l.result, 0) << l.detail;
    EXPECT_FALSE(l.request.isSync) << "NR never syncs its Tx";
    EXPECT_EQ(l.request.phyCellId, 1);
    ASSERT_EQ(l.tx.size(), 1u);
    EXPECT_EQ(l.tx[0].bandwidthList, (std::vector<uint8_t>{100}));
    EXPECT_EQ(l.tx[0].scs, 30);
    EXPECT_EQ(l.tx[0].ulFrequency, 3500010u) << "kHz";
    // 273 is more than a byte can hold; stored in eight bits it would come back as 17.
    EXPECT_EQ(l.tx[0].txTestStepCfg.at(0).rbLength, 273) << "a full 100 MHz channel, not wrapped";
    EXPECT_EQ(l.tx[0].txTestStepCfg.at(0).mcsMode, 1);
    EXPECT_EQ(l.tx[0].duplexMode, 0) << "n78 is TDD";
    EXPECT_EQ(l.info.enableRxPortBroadcast, 0) << "broadcast is off by default";
    EXPECT_EQ(l.info.enableAmpr, 1) << "the MPR mode's default";

    // An FDD band: duplex mode 1.
    const Loaded fdd = Load(7,
                            "[NR TAS Common Settings]\nTX Measurement Bandwidth(MHz)=20\n"
                            "RX Measurement Bandwidth(MHz)=20\n\n[NR TAS Test Case_0]\n"
                            "BAND Indicator=n1\nUplink Frequency(1KHz)=1950000\n"
                            "Downlink Frequency(1KHz)=2140000\nUplink Bandwidth(MHz)=20\n"
                            "Downlink Bandwidth(MHz)=20\nUplink Power(dBm)=20\n"
                            "Uplink Carkit Index=0\nUplink Power Upper Margin(dB)=2\n"
                            "Uplink Power Lower Margin(dB)=2\n");
    ASSERT_EQ(fdd.result, 0) << fdd.detail;
    ASSERT_EQ(fdd.tx.size(), 1u);
    EXPECT_EQ(fdd.tx[0].duplexMode, 1);

    // NR never syncs its Tx, whatever the key says; broadcast on when not disabled.
    const Loaded sync = Load(7,
                             "[NR TAS Common Settings]\nTX Measurement Bandwidth(MHz)=20\n"
                             "RX Measurement Bandwidth(MHz)=20\nEnable Tx Sync=1\n"
                             "Disable RX Port Broadcast=0\n");
    // A text without a test case section still loads successfully.
    ASSERT_EQ(sync.result, 0) << sync.detail;
    EXPECT_FALSE(sync.request.isSync);
    // The key is worded the other way round from the field: Disable RX Port Broadcast=0 gives 1
    // here, while leaving the key out gives 0.
    EXPECT_EQ(sync.info.enableRxPortBroadcast, 1);

    // LTE's MCS defaults to 0 (NR's to 1, above).
    std::string noMcs = kLteCase;
    // Removes the whole line including its line break. The text searched for must match the one in
    // kLteCase exactly: if it is not found, erase gets npos as its position and throws.
    noMcs.erase(noMcs.find("Uplink MCS=2\n"), std::string("Uplink MCS=2\n").size());
    const Loaded lte = Load(6, std::string(kLteCommon) + noMcs);
    ASSERT_EQ(lte.result, 0) << lte.detail;
    ASSERT_EQ(lte.tx.size(), 1u);
    EXPECT_EQ(lte.tx[0].txTestStepCfg.at(0).mcsMode, 0);
}

TEST(TasSettingLoader, RefusedTextsNameSectionKeyAndValue) {
    // A row places its bad key either in the common section or in the test case, and leaves the
    // other string empty. The detail is the part of the status text that must appear, so wording
    // around it may vary.
    struct Case {
        uint32_t rat;
        const char* common;
        const char* caseKeys;
        const char* detail;
    } const cases[] = {
        // A band text without its prefix or digits reads no band.
        {6, "", "BAND Indicator=B3\n",
         "Section:[LTE TAS Test Case_0], Keyword:BAND Indicator, value:B3"},
        {6, "", "BAND Indicator=BAND\n",
         "Section:[LTE TAS Test Case_0], Keyword:BAND Indicator, value:BAND"},
        {7, "", "BAND Indicator=78\n",
         "Section:[NR TAS Test Case_0], Keyword:BAND Indicator, value:78"},
        // 7 MHz is no LTE bandwidth.
        {6, "", "Uplink Bandwidth(MHz)=7\n",
         "Section:[LTE TAS Test Case_0], Keyword:Uplink Bandwidth(MHz), value:7"},
        {6, "TX Measurement Bandwidth(MHz)=2\n", "",
         "Section:[LTE TAS Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:2"},
        // 30 + 25 RB do not fit a 10 MHz (50 RB) channel.
        {6, "", "Uplink RB Offset=30\n",
         "Section:[LTE TAS Test Case_0], Keyword:Uplink RB Length, value:25"},
        {6, "TX Measurement Bandwidth(MHz)=\n", "",
         "Section:[LTE TAS Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:"},
        {6, "LTE TAS Phy Cell ID=256\n", "",
         "Section:[LTE TAS Common Settings], Keyword:LTE TAS Phy Cell ID, value:256"},
        // An NR case carries its bandwidths as a byte of MHz.
        {7, "", "Uplink Bandwidth(MHz)=256\n",
         "Section:[NR TAS Test Case_0], Keyword:Uplink Bandwidth(MHz), value:256"},
        {7, "", "Downlink Bandwidth(MHz)=400\n",
         "Section:[NR TAS Test Case_0], Keyword:Downlink Bandwidth(MHz), value:400"},
    };
    // The text built around the row's key is complete and valid for either RAT, so the refusal can
    // be traced to that key. With Uplink RB Offset=30 no length is given, and the reported 25 is
    // the loader's default length.
    for (const Case& c : cases) {
        const std::string rat = c.rat == 6 ? "LTE" : "NR";
        const std::string band = c.rat == 6 ? "BAND1" : "n1";
        // The refused key comes first: a key given twice reads as its first line.
        const std::string text =
            "[" + rat + " TAS Common Settings]\n" + c.common +
            "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n\n[" + rat +
            " TAS Test Case_0]\n" + c.caseKeys + "BAND Indicator=" + band +
            "\nUplink Frequency(1KHz)=1950000\nDownlink Frequency(1KHz)=2140000\n"
            "Uplink Bandwidth(MHz)=10\nDownlink Bandwidth(MHz)=10\n";
        const Loaded l = Load(c.rat, text);
        EXPECT_EQ(l.result, 1) << c.detail;
        EXPECT_EQ(l.code, 1002) << c.detail;
        EXPECT_NE(l.detail.find(c.detail), std::string::npos) << l.detail;
    }
}

// A measurement bandwidth missing for a test that runs: the status line, then the stage's own
// line, each once.
TEST(TasSettingLoader, AnEmptyMeasurementBandwidthLogsWhichOneIsEmpty) {
    const struct {
        const char* keys;
        const char* detail;
        const char* line;
    } cases[] = {
        {"TX Measurement Bandwidth(MHz)=\nRX Measurement Bandwidth(MHz)=10\n",
         "Section:[LTE TAS Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:",
         "Parse Trx Bandwidth -- Failed -- Tx bandwidth is empty"},
        {"TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=\n",
         "Section:[LTE TAS Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:",
         "Parse Trx Bandwidth -- Failed -- Rx bandwidth is empty"},
    };
    for (const auto& c : cases) {
        // The case text is valid, so the empty common key is the sole reason for the failure.
        const Loaded l = Load(6, std::string("[LTE TAS Common Settings]\n") + c.keys + kLteCase);
        EXPECT_EQ(l.result, 1) << c.line;
        EXPECT_EQ(l.code, 1002) << c.line;
        EXPECT_NE(l.detail.find(c.detail), std::string::npos) << l.detail;
        const size_t line = LineAt(c.line);
        ASSERT_NE(line, std::string::npos) << c.line;
        // Guards the line - 1 below: the index is unsigned and would wrap round at 0.
        ASSERT_GT(line, 0u);
        EXPECT_EQ(Lines()[line - 1].rfind("[LoadSetting] ", 0), 0u) << Lines()[line - 1];
        EXPECT_EQ(LinesStartingWith("[LoadSetting] "), 1u);
        // The load stops at the bandwidths, so the failure line of the later test case stage must
        // be absent.
        EXPECT_EQ(LineAt("Parse Testcase -- Failed"), std::string::npos);
    }
}

// A refused test case names its part, its RAT and its section number, then the stage fails;
// the status line of the common settings is not written for it.
TEST(TasSettingLoader, ARefusedTestCaseNamesItsPartRatAndNumber) {
    // The LTE row leaves out both frequencies, which is reported under the two key names together
    // with value 0. The NR row has valid uplink keys and a downlink power that is not a number, so
    // its Tx part passes and the Rx part fails. txLine says whether a Tx status line is expected
    // before the part line.
    const struct {
        uint32_t rat;
        const char* caseText;
        const char* detail;
        const char* partLine;
        bool txLine;
    } cases[] = {
        {6,
         "[LTE TAS Test Case_5]\nBAND Indicator=BAND1\nUplink Bandwidth(MHz)=10\n"
         "Downlink Bandwidth(MHz)=10\n",
         "Section:[LTE TAS Test Case_5], Keyword:Uplink Frequency(1KHz), Downlink "
         "Frequency(1KHz), value:0",
         "[ParseTestcase] Parse Tx testcase failed - Rat:(LTE), Testcase:(5)", true},
        {7,
         "[NR TAS Test Case_2]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3500010\n"
         "Downlink Frequency(1KHz)=3500010\nUplink Bandwidth(MHz)=100\n"
         "Downlink Bandwidth(MHz)=100\nUplink RB Length=273\nDownlink Power(dBm)=low\n",
         "Section:[NR TAS Test Case_2], Keyword:Downlink Power(dBm), value:low",
         "[ParseTestcase] Parse Rx testcase failed - Rat:(NR), Testcase:(2)", false},
    };
    for (const auto& c : cases) {
        const std::string rat = c.rat == 6 ? "LTE" : "NR";
        // The common bandwidth is kept equal to the one in the row's case, 10 MHz for LTE and 100
        // MHz for NR.
        const std::string bw = c.rat == 6 ? "10" : "100";
        const Loaded l = Load(
            c.rat, "[" + rat + " TAS Common Settings]\n" + "TX Measurement Bandwidth(MHz)=" + bw +
                       "\nRX Measurement Bandwidth(MHz)=" + bw + "\n\n" + c.caseText);
        EXPECT_EQ(l.result, 1) << c.partLine;
        EXPECT_EQ(l.code, 1002) << c.partLine;
        EXPECT_NE(l.detail.find(c.detail), std::string::npos) << l.detail;
        const size_t part = LineAt(c.partLine);
        const size_t failed = LineAt("Parse Testcase -- Failed");
        ASSERT_NE(part, std::string::npos) << c.partLine;
        ASSERT_NE(failed, std::string::npos);
        // The stage's failure line must follow the part line directly, with nothing logged in
        // between.
        EXPECT_EQ(failed, part + 1);
        EXPECT_EQ(LinesStartingWith("[ParseTestcaseTx] "), c.txLine ? 1u : 0u);
        if (c.txLine) {
            EXPECT_EQ(Lines()[part - 1].rfind("[ParseTestcaseTx] ", 0), 0u) << Lines()[part - 1];
        }
        EXPECT_EQ(LinesStartingWith("[LoadSetting] "), 0u);
    }
}

// The cases read are printed: the band line, each step's power, car kit and check flags, the
// Rx power; and the bypassed car kits as counted and as written.
TEST(TasSettingLoader, TheCasesReadAndTheBypassedCarkitsArePrinted) {
    // The two bit map keys extend case 3, as kLteCase leaves its section open. The bypass key
    // needs its own section header, which then ends the case.
    const Loaded l = Load(6, std::string(kLteCommon) + kLteCase +
                                 "EVM Test Bit Map=1,0\nCarrier Leakage Test Bit Map=0,3\n"
                                 "\n[Bypass Setting]\nBypassCarkitNumber=4,9,12\n");
    ASSERT_EQ(l.result, 0) << l.detail;
    const size_t tx = LineAt("----- TX Testcase   3 -----");
    ASSERT_NE(tx, std::string::npos);
    // The maps print as flags, not as written: the carrier leakage values 0,3 appear as 0, 1. Maps
    // the text leaves out print 0 for both steps. The bandwidth is in resource blocks, 6 for the
    // 1.4 MHz uplink.
    const std::vector<std::string> txLines = {
        "Band: 41,  UlFreq:   25930,  DlFreq:   25930,  BW: 6",
        "Tx Power: 23, 0",
        "Tx Carkit: 3, 3",
        "EVM Test Bit Map            : 1, 0",
        "ACLR Test Bit Map           : 0, 0",
        "SEM Test Bit Map            : 0, 0",
        "OBW Test Bit Map            : 0, 0",
        "Flatness Test Bit Map       : 0, 0",
        "Gain Error Test Bit Map     : 0, 0",
        "Phase Error Test Bit Map    : 0, 0",
        "Carrier Leakage Test Bit Map: 0, 1",
        "---------------------------"};
    // Makes sure the last index used below, the headline's index plus the number of expected
    // lines, lies inside the list.
    ASSERT_LT(tx + txLines.size(), Lines().size());
    for (size_t i = 0; i < txLines.size(); ++i)
        EXPECT_EQ(Lines()[tx + 1 + i], txLines[i]);
    const size_t rx = LineAt("----- RX Testcase   3 -----");
    ASSERT_NE(rx, std::string::npos);
    ASSERT_LT(rx + 3, Lines().size());
    EXPECT_EQ(Lines()[rx + 1], "Band: 41,  UlFreq:   25930,  DlFreq:   25930,  BW: 50");
    EXPECT_EQ(Lines()[rx + 2], "Rx Rssi Power: -60");
    EXPECT_EQ(Lines()[rx + 3], "---------------------------");
    EXPECT_NE(LineAt("[ParseBypassCarkit] Count:(3), Bypass Carkits:(4,9,12)"), std::string::npos);

    // Twenty car kits: fourteen are read.
    const Loaded many = Load(6, std::string(kLteCommon) + kLteCase +
                                    "\n[Bypass Setting]\nBypassCarkitNumber=1,2,3,4,5,6,7,8,9,10,"
                                    "11,12,13,14,15,16,17,18,19,20\n");
    ASSERT_EQ(many.result, 0) << many.detail;
    // The count is the number of car kits kept, 14, while the list in the line is the key's text
    // unshortened, up to 20.
    EXPECT_NE(LineAt("[ParseBypassCarkit] Count:(14), Bypass Carkits:(1,2,3,4,5,6,7,8,9,10,11,12,"
                     "13,14,15,16,17,18,19,20)"),
              std::string::npos);
    EXPECT_EQ(many.info.bypassedCarkits.size(), 14u);

    // The phone's dummy car kit is bypassed too but was not read from the key.
    const Loaded dummy =
        Load(6, std::string(kLteCommon) + kLteCase + "\n[Bypass Setting]\nBypassCarkitNumber=4,9\n",
             true);
    ASSERT_EQ(dummy.result, 0) << dummy.detail;
    EXPECT_NE(LineAt("[ParseBypassCarkit] Count:(2), Bypass Carkits:(4,9)"), std::string::npos);
    // The dummy car kit, 254, is added behind the values read from the key. The list thus has
    // three entries although the line above reports a count of 2.
    EXPECT_EQ(dummy.info.bypassedCarkits, (std::vector<uint8_t>{4, 9, 254}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
