// The RVX step test's rules without a bench: the capability record's meaning, the band table,
// the instrument's frequency types, a case's band and bandwidth check, the antenna of an
// attempt, the resource-unit block and the instrument's Tx record. Expected values are the
// channel plan's, the chip record's and the case's own figures.

#include "wcn/wifi_rvx_rules.h"

#include "wcn/wifi_older_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

WifiChipCapability Capability(uint32_t version, uint32_t features, uint32_t bandBandwidth = 0) {
    WifiChipCapability cap{};
    cap.version = version;
    cap.features = features;
    cap.bandBandwidth = bandBandwidth;
    return cap;
}

TEST(WifiRvxChip, FeatureWordMeaningDependsOnTheRecordVersion) {
    struct Row {
        uint32_t version, features, antSwap, hwTx, architecture;
        bool dbdc, bandTable;
    };
    const Row rows[] = {
        // Version 1: the whole word is the swap flag, no hardware Tx, no architecture.
        {1, 0x7, 0x7, 0, 0, false, false}, {2, 0x7, 1, 2, 0, false, false},
        {3, 0x6, 0, 2, 4, true, false},    {6, 0x5, 1, 0, 4, true, true},
        {6, 0x3, 1, 2, 0, false, false},
    };
    for (const Row& r : rows) {
        const RvxChipFacts f = DeriveRvxChip(Capability(r.version, r.features));
        SCOPED_TRACE("version " + std::to_string(r.version) + " features " +
                     std::to_string(r.features));
        EXPECT_EQ(f.antSwap, r.antSwap);
        EXPECT_EQ(f.hwTx, r.hwTx);
        EXPECT_EQ(f.architecture, r.architecture);
        EXPECT_EQ(f.dbdcEnable, r.dbdc);
        EXPECT_EQ(f.BandTableChip(), r.bandTable);
    }
}

TEST(WifiRvxChip, BandRowTakesItsBandwidthByteFromTheCapabilityWord) {
    const uint32_t word = 0x44332211;
    EXPECT_EQ(RvxBandRow(0, 0x3, word).supportBW, 0x11u);
    EXPECT_EQ(RvxBandRow(1, 0x6, word).supportBW, 0x22u);
    EXPECT_EQ(RvxBandRow(3, 0x1, word).supportBW, 0x44u);
    EXPECT_EQ(RvxBandRow(1, 0x6, word).supportBand, 0x6u);
    EXPECT_EQ(RvxBandRow(2, 0, word).band, 2u);
}

TEST(WifiRvxFreqType, ChannelPlanRangesAndTheUnknownChannelKeepsThePreset) {
    struct Row {
        uint32_t channel, type, code;
    };
    const Row rows[] = {
        {0, 0, 0},    {14, 0, 0},   {15, 0, 14},  {184, 1, 1},  {196, 1, 1},  {36, 1, 2},
        {64, 1, 2},   {65, 1, 14},  {68, 1, 3},   {100, 1, 4},  {144, 1, 4},  {149, 1, 5},
        {163, 1, 5},  {164, 1, 14}, {165, 1, 6},  {181, 1, 6},  {182, 1, 14}, {1, 2, 7},
        {31, 2, 7},   {32, 2, 8},   {95, 2, 9},   {96, 2, 10},  {159, 2, 11}, {160, 2, 12},
        {192, 2, 13}, {233, 2, 13}, {234, 2, 14}, {0, 2, 14},   {36, 0, 14},  {1, 3, 14},
        {63, 2, 8},   {64, 2, 9},   {127, 2, 10}, {128, 2, 11}, {191, 2, 12}, {96, 1, 3},
        {97, 1, 14},  {66, 1, 14},  {148, 1, 14}, {183, 1, 14},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RvxFreqType(r.channel, r.type, kRvxUnknownFreqType), r.code)
            << "channel " << r.channel << " type " << r.type;
    // The preset, not a fixed code, is what an unknown channel leaves.
    EXPECT_EQ(RvxFreqType(300, 1, 9), 9u);
}

RvxBandTable SixGhzOnBandOneTable() {
    // Band 0: 2.4 and 5 GHz at 20/40/80 MHz; band 1: 5 and 6 GHz up to 160 MHz.
    return {RvxBandRow(0, 0x3, 0x0F07), RvxBandRow(1, 0x6, 0x0F07), RvxBandRow(2, 0, 0x0F07),
            RvxBandRow(3, 0, 0x0F07)};
}

TEST(WifiRvxCaseBand, VersionSixChipRefusesWhatTheBandTableLacks) {
    const RvxChipFacts chip = DeriveRvxChip(Capability(6, 0x5, 0x0F07));
    const RvxBandTable table = SixGhzOnBandOneTable();
    struct Row {
        int32_t band, channelType, dbw;
        const char* detail;  // empty: passes
        uint32_t bit;
        bool reached;  // the bandwidth step ran: a refused channel type ends the rules first
    };
    const Row rows[] = {
        {0, 0, 0, "", 0, true},
        {0, 1, 2, "", 2, true},
        {0, 2, 0, "Invalid channel type", 0, false},
        {1, 2, 5, "", 3, true},
        {1, 0, 0, "Invalid channel type", 0, false},
        {0, 1, 5, "Invalid bandwidth", 3, true},  // band 0 has no 160 MHz
        {1, 2, 12, "Invalid bandwidth", 5, true},
        {2, 0, 0, "Invalid channel type", 0, false},
        {7, 0, 12, "", 5, true},  // a band beyond the table is not compared
        {0, 0, 9, "", 0, true},   // an unknown bandwidth code takes bit 0
    };
    for (const Row& r : rows) {
        const RvxCaseBand out = CheckRvxCaseBand(chip, table, r.band, r.channelType, r.dbw);
        SCOPED_TRACE("band " + std::to_string(r.band) + " type " + std::to_string(r.channelType) +
                     " dbw " + std::to_string(r.dbw));
        EXPECT_EQ(out.passed, std::string(r.detail).empty());
        EXPECT_EQ(out.detail, r.detail);
        EXPECT_EQ(out.bandwidthBit, r.bit);
        EXPECT_EQ(out.bandwidthReached, r.reached);
        EXPECT_EQ(out.dbdcBand, static_cast<uint32_t>(r.band));
    }
}

TEST(WifiRvxCaseBand, OlderDbdcChipChecksOnlyBandsZeroAndOne) {
    const RvxChipFacts chip = DeriveRvxChip(Capability(3, 0x4));
    const RvxBandTable empty{};
    RvxCaseBand out = CheckRvxCaseBand(chip, empty, 0, 1, 0);
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.message, "DBDC_band = 0 only support 2.4G channel");
    EXPECT_EQ(out.detail, "DBDC_band = 0 only support 2.4G channel");
    out = CheckRvxCaseBand(chip, empty, 1, 0, 0);
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.message, "DBDC_band = 1 do NOT support 2.4G channel");
    EXPECT_EQ(out.detail, "DBDC_band = 1 only support 5G channel");
    EXPECT_TRUE(CheckRvxCaseBand(chip, empty, 0, 0, 0).passed);
    EXPECT_TRUE(CheckRvxCaseBand(chip, empty, 1, 2, 12).passed);
    EXPECT_TRUE(CheckRvxCaseBand(chip, empty, 2, 0, 0).passed);
    EXPECT_TRUE(CheckRvxCaseBand(chip, empty, 3, 1, 0).passed);
    EXPECT_FALSE(CheckRvxCaseBand(chip, empty, 0, 0, 2).bandwidthReached);  // no bandwidth rule
}

TEST(WifiRvxCaseBand, WithoutDbdcEveryCaseRunsOnBandZeroUnchecked) {
    const RvxChipFacts chip = DeriveRvxChip(Capability(6, 0x1, 0));
    const RvxCaseBand out = CheckRvxCaseBand(chip, RvxBandTable{}, 3, 2, 12);
    EXPECT_TRUE(out.passed);
    EXPECT_EQ(out.dbdcBand, 0u);
    EXPECT_FALSE(out.bandwidthReached);
}

TEST(WifiRvxAntenna, CarkitPathAndSwapOfEachAntennaChoice) {
    const RvxCarkits kits{11, 12, 13, 14};
    const RvxChipFacts newer = DeriveRvxChip(Capability(6, 0x5));  // swap, newer architecture
    const RvxChipFacts plain = DeriveRvxChip(Capability(2, 0x0));
    const RvxAntennaChoice first{};

    RvxAntennaChoice c = ChooseRvxAntenna(0, 0, newer, kits, first);
    EXPECT_EQ(c.antMimo, 0u);
    EXPECT_EQ(c.path, 0u);
    EXPECT_EQ(c.nssSwap, 0u);
    EXPECT_EQ(c.carkit, 11);
    EXPECT_EQ(ChooseRvxAntenna(0, 2, newer, kits, first).carkit, 13);  // 6 GHz uses the 5G kit
    c = ChooseRvxAntenna(1, 1, newer, kits, first);
    EXPECT_EQ(c.antMimo, 1u);
    EXPECT_EQ(c.path, 1u);
    EXPECT_EQ(c.nssSwap, 1u);
    EXPECT_EQ(c.carkit, 14);
    EXPECT_EQ(ChooseRvxAntenna(1, 0, plain, kits, first).carkit, 12);

    // Both antennas: the first attempt has car kit 0, a later one keeps the kit before.
    c = ChooseRvxAntenna(2, 0, newer, kits, first);
    EXPECT_EQ(c.antMimo, 2u);
    EXPECT_EQ(c.path, 0u);
    EXPECT_EQ(c.nssSwap, 1u);
    EXPECT_EQ(c.carkit, 0);
    const RvxAntennaChoice afterAnt1 = ChooseRvxAntenna(1, 1, plain, kits, first);
    c = ChooseRvxAntenna(2, 0, plain, kits, afterAnt1);
    EXPECT_EQ(c.path, 2u);
    EXPECT_EQ(c.nssSwap, 0u);
    EXPECT_EQ(c.carkit, 14);

    // An unknown choice keeps the previous antenna but never its swap.
    c = ChooseRvxAntenna(5, 0, newer, kits, afterAnt1);
    EXPECT_EQ(c.antMimo, 1u);
    EXPECT_EQ(c.carkit, 14);
    EXPECT_EQ(c.nssSwap, 0u);

    EXPECT_EQ(RvxPathMask(newer, 1), 1u);
    EXPECT_EQ(RvxPathMask(plain, 0), 1u);
    EXPECT_EQ(RvxPathMask(plain, 2), 3u);
}

WifiTxTestCase TriggerCase() {
    WifiTxTestCase c;
    c.test_condition = 5;
    c.preamble.dll_data = 10;
    c.preamble.quor_data = 10;
    c.rate.dll_data = 7;
    c.fec_coding_type = 1;
    c.nss = 2;
    c.packet_length = 1024;
    c.tx_power = 17.75;
    c.ru = {1, 15, 2, 0, 0, 0, 0, 1, 0, 0, 0};
    c.channel.channels = {0, 36, 1};
    c.channel.channel_type = 1;
    c.cbw = 2;
    c.loss = 1.5;
    c.vsa_amplitude_margin = 3.0;
    c.wifi_interval.ltf = 2;
    c.wifi_interval.gi = 0.8;
    c.channel_estimation = 1;
    return c;
}

TEST(WifiRvxTrigger, ResourceUnitBlockCarriesTheCaseFiguresInPhoneOrder) {
    WifiTxTestCase c = TriggerCase();
    const RvxTbRuBlock expected = {1, 15, 2, 0, 7, 1, 2, 1, 1024, 35, 2};
    EXPECT_EQ(MakeRvxTbRuBlock(c), expected);
    c.tx_power = -0.75;  // half-dB steps cut toward zero
    EXPECT_EQ(static_cast<int32_t>(MakeRvxTbRuBlock(c)[9]), -1);

    EXPECT_EQ(RvxTrigger(5, 10), RvxTriggerKind::HeTb);
    EXPECT_EQ(RvxTrigger(6, 16), RvxTriggerKind::EhtTb);
    EXPECT_EQ(RvxTrigger(5, 8), RvxTriggerKind::None);
    EXPECT_EQ(RvxTrigger(6, 10), RvxTriggerKind::None);
    EXPECT_EQ(RvxTrigger(4, 16), RvxTriggerKind::None);
}

TEST(WifiRvxTxInstPara, RecordOfAChannelFromTheCase) {
    const WifiTxTestCase c = TriggerCase();
    const WifiTxInstPara p = RvxTxInstPara(c, 1, 6);
    EXPECT_EQ(p.channelType, 1u);
    EXPECT_EQ(p.testCondition, 5u);
    EXPECT_DOUBLE_EQ(p.expectedPowerDbm, 27.75);
    EXPECT_DOUBLE_EQ(p.amplitudeMarginDb, 3.0);
    EXPECT_EQ(p.rfPort, 6u);
    EXPECT_EQ(p.frequencyMHz, 5180u);  // 5 GHz channel 36
    EXPECT_EQ(p.preamble, 10u);
    EXPECT_EQ(p.cbw, 2u);
    EXPECT_DOUBLE_EQ(p.lossDb, 1.5);
    EXPECT_EQ(p.axMcs, 7u);
    EXPECT_EQ(p.ltf, 2u);
    EXPECT_DOUBLE_EQ(p.gi, 0.8);
    EXPECT_EQ(p.channelEstimation, 1u);
    EXPECT_EQ(RvxTxInstPara(c, 0, 6).frequencyMHz, 0u);  // channel 0
    EXPECT_EQ(RvxTxInstPara(c, 2, 6).frequencyMHz, 5005u);
    EXPECT_EQ(RvxTxInstPara(c, 9, 6).frequencyMHz, 0u);  // beyond the list
}

TEST(WifiRvxReport, ItemNameOfBandStandardRateAndBandwidthTexts) {
    EXPECT_EQ(RvxReportItemName(CaseDirection::Tx, 0, 0, "11M", "BW20"),
              "WIFI_TX_2.4G_11B_11M_BW20");
    EXPECT_EQ(RvxReportItemName(CaseDirection::Rx, 1, 1, "54M", "BW20"),
              "WIFI_RX_5G_11AG_54M_BW20");
    EXPECT_EQ(RvxReportItemName(CaseDirection::Tx, 2, 6, "MCS13", "BW320"),
              "WIFI_TX__11BE_MCS13_BW320");
    // A step-mode name that does not fit is left empty; list mode cuts it to 63 characters.
    const std::string longRate(80, 'R');
    EXPECT_EQ(RvxReportItemName(CaseDirection::Tx, 1, 5, longRate, "BW80"), "");
    const std::string cut =
        RvxReportItemName(CaseDirection::Tx, 1, 5, longRate, "BW80", WifiDialect::RvxList);
    EXPECT_EQ(cut.size(), 63u);
    EXPECT_EQ(cut.rfind("WIFI_TX_5G_11AX_RRR", 0), 0u);
    const std::string fits(63 - std::string("WIFI_RX_5G_11AX__BW80").size(), 'R');
    EXPECT_EQ(RvxReportItemName(CaseDirection::Rx, 1, 5, fits, "BW80").size(), 63u);
    // List mode names the 6 GHz band.
    EXPECT_EQ(RvxReportItemName(CaseDirection::Rx, 2, 6, "MCS13", "BW320", WifiDialect::RvxList),
              "WIFI_RX_6G_11BE_MCS13_BW320");
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0)
            out.push_back(l);
    return out;
}

// An 802.11ax case on 5 GHz channels 36 and 149 as the CFG text gives it: "WIFI Standard =
// 11AX", "WIFI Rate = MCS7", data bandwidth 80 MHz, 18 dBm, power 15-21, EVM -30 dB,
// 20 ppm, LO leakage -20 dB, every check on.
WifiTxTestCase AxCheckCase() {
    WifiTxTestCase c;
    c.case_index = 2;
    c.test_condition = 5;
    c.rate.dll_data = 7;
    c.dbw = 2;
    c.cbw = 2;
    c.tx_power = 18.0;
    c.ANT = 1;
    c.channel.channels = {36, 149};
    c.channel.channel_type = 1;
    c.spec.min_power = 15.0;
    c.spec.max_power = 21.0;
    c.spec.evm = -30.0;
    c.spec.freq_tolerance = 20.0;
    c.spec.lo_leakage = -20.0;
    c.check = kCheckPower | kCheckEvm | kCheckFreqError | kCheckSem | kCheckLoLeakage;
    return c;
}

TEST(WifiRvxTxCheck, CaseLinesRvxFrequenciesAndTheMissingCaseEndsTheCheck) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const UpperLimitRow lo = [](double value, double upper) { return value <= upper; };
    WifiTxMeasureResult good{};
    good.outputPowerDbm = 18.2;
    good.evmDb = -35.0;
    good.frequencyErrorPpm = -3.0;
    good.loLeakageDb = -40.0;
    good.semResult = 1;
    const WifiTxTestCase c = AxCheckCase();
    OlderTxResults results;
    results[2][36] = good;
    results[2][149] = good;
    OlderCheckOutcome out = CheckWifiTx({c}, results, lo, kRvxStepTxCheck);
    EXPECT_FALSE(out.failed);
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines[0],
              "WIFI TX Test case: 2, Condition: 11AX, Rate: MCS7, BW80, Tx power: 18.00, ANT: 1");
    EXPECT_EQ(Starting(out.lines, "Channel: "),
              (std::vector<std::string>{"Channel: 36, Frequency: 5180 MHz",
                                        "Channel: 149, Frequency: 5745 MHz"}));
    EXPECT_EQ(Starting(out.lines, "SEM : ").size(), 2u);
    // 2.4 GHz channel 1 is 2412 MHz in the RVX plan.
    WifiTxTestCase low = AxCheckCase();
    low.channel.channels = {1};
    low.channel.channel_type = 0;
    OlderTxResults lowResults;
    lowResults[2][1] = good;
    EXPECT_EQ(Starting(CheckWifiTx({low}, lowResults, lo, kRvxStepTxCheck).lines, "Channel: "),
              (std::vector<std::string>{"Channel: 1, Frequency: 2412 MHz"}));

    // A case without results ends the check: the one after it is not judged even when it
    // has failing results.
    WifiTxTestCase missing = AxCheckCase();
    missing.case_index = 5;
    WifiTxTestCase later = AxCheckCase();
    later.case_index = 6;
    WifiTxMeasureResult bad = good;
    bad.outputPowerDbm = 30.0;
    results[6][36] = bad;
    out = CheckWifiTx({c, missing, later}, results, lo, kRvxStepTxCheck);
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(Starting(out.notes, "case_index = 5, iterTxTestReseult == m_WifiTxTestReseult.end()")
                  .size(),
              1u);
    EXPECT_TRUE(Starting(out.lines, "WIFI TX Test case: 6").empty());
    // The older set skips the missing case and judges the next.
    EXPECT_TRUE(CheckWifiTx({c, missing, later}, results, lo, kOlderTxCheck).failed);

    // An invalid power or frequency error fails without a row; an invalid EVM keeps its row;
    // the checks after an invalid value still run.
    bad = good;
    bad.outputPowerDbm = kNan;
    bad.frequencyErrorPpm = kNan;
    bad.evmDb = kNan;
    bad.semResult = 0;
    results.clear();
    results[2][36] = bad;
    out = CheckWifiTx({c}, results, lo, kRvxStepTxCheck);
    EXPECT_TRUE(out.failed);
    EXPECT_TRUE(Starting(out.lines, "Output power").empty());
    EXPECT_TRUE(Starting(out.lines, "Frequency error").empty());
    ASSERT_EQ(Starting(out.lines, "EVM : ").size(), 1u);
    EXPECT_NE(Starting(out.lines, "EVM : ")[0].find("Check Result: FAIL"), std::string::npos);
    EXPECT_EQ(Starting(out.lines, "SEM : "),
              (std::vector<std::string>{"SEM : Check Result: FAIL"}));
    EXPECT_EQ(Starting(out.lines, "LO Leakage").size(), 1u);
    EXPECT_EQ(Starting(out.notes, "Here means").size(), 3u);

    // The retry rule ignores the switches; the check honours them.
    WifiTxTestCase evmOff = AxCheckCase();
    evmOff.check = kCheckPower | kCheckFreqError;
    WifiTxMeasureResult poorEvm = good;
    poorEvm.evmDb = -20.0;
    results.clear();
    results[2][36] = poorEvm;
    results[2][149] = poorEvm;
    EXPECT_FALSE(OlderTxAttemptPasses(evmOff, poorEvm));
    EXPECT_FALSE(CheckWifiTx({evmOff}, results, lo, kRvxStepTxCheck).failed);
    EXPECT_FALSE(CheckWifiTx({c}, {}, lo, kRvxStepTxCheck).failed);
}

// The channel line's frequency follows the set's own channel plan: channel 183 of 5 GHz lies
// below the older set's split and above the RVX sets' one; 6 GHz has a plan in the RVX sets.
TEST(WifiRvxTxCheck, TheChannelLineUsesTheSetsOwnChannelPlan) {
    struct Row {
        TxCheckStyle style;
        int32_t channelType, channel;
        const char* line;
    };
    const Row rows[] = {
        {kOlderTxCheck, 1, 183, "Channel: 183, Frequency: 5915 MHz"},
        {kRvxStepTxCheck, 1, 183, "Channel: 183, Frequency: 4915 MHz"},
        {kRvxStepTxCheck, 2, 37, "Channel: 37, Frequency: 6135 MHz"},
        {TxCheckStyle{WifiDialect::RvxList, false, false}, 2, 2, "Channel: 2, Frequency: 5935 MHz"},
    };
    const UpperLimitRow lo = [](double value, double upper) { return value <= upper; };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        WifiTxTestCase c;
        c.case_index = 1;
        c.channel.channels = {r.channel};
        c.channel.channel_type = r.channelType;
        c.channel_type = r.channelType;
        OlderTxResults results;
        results[1][r.channel] = WifiTxMeasureResult{};
        const OlderCheckOutcome out = CheckWifiTx({c}, results, lo, r.style);
        ASSERT_EQ(out.lines.size(), 2u);
        EXPECT_EQ(out.lines[1], r.line);
    }
}

// Each item logs its case's three translations (condition, bandwidth, rate) under its own
// class name before the case line, the RVX items then "Check test items of case", and each
// note of an invalid value where it occurs, before the line it belongs to.
TEST(WifiRvxTxCheck, TheCheckLogsEachTranslationBeforeItsCaseLineAndEachNoteInPlace) {
    struct Style {
        const char* item;
        TxCheckStyle style;
        int32_t bandwidthKind;
        int32_t rateCode;  // 54 Mbit/s in the dialect's own rate codes
    };
    const Style styles[] = {
        {"CWifiTestClass", kOlderTxCheck, 1, 11},
        {"CWifiRVXNsftClass", kRvxStepTxCheck, 2, 7},
        {"CWifiRVXListNsftClass", TxCheckStyle{WifiDialect::RvxList, false, false}, 2, 7},
    };
    const UpperLimitRow lo = [](double value, double upper) { return value <= upper; };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.item);
        WifiTxTestCase c;
        c.case_index = 3;
        c.test_condition = 1;  // 11A on a 5 GHz channel
        c.channel.channels = {36};
        c.channel.channel_type = 1;
        c.channel_type = 1;
        c.rate.dll_data = s.rateCode;
        c.cbw = 1;  // 40 MHz in both code sets
        c.dbw = 1;
        c.tx_power = 15.75;
        c.spec.min_power = 12.0;
        c.spec.max_power = 18.0;
        c.check = kCheckPower;
        OlderTxResults results;
        results[3][36].outputPowerDbm = std::numeric_limits<double>::quiet_NaN();
        const OlderCheckOutcome out = CheckWifiTx({c}, results, lo, s.style);
        EXPECT_TRUE(out.failed);

        const std::string item = s.item;
        const std::string head = "QUORCalibrationLibrary::" + item + "::TranslateToString():";
        const std::string own = item + "::TranslateToString(): ";
        std::vector<std::string> expected = {
            head + "value=1 standard=1 type=0 CaseRfPortType=0",
            own + "szBuf = 11A",
            own + "TargetStr = 11A",
            head + "value=1 standard=1 type=" + std::to_string(s.bandwidthKind) +
                " CaseRfPortType=0",
            own + "szBuf = BW40",
            own + "TargetStr = BW40",
            head + "value=" + std::to_string(s.rateCode) + " standard=1 type=5 CaseRfPortType=0",
            own + "szBuf = 54M",
            own + "TargetStr = 54M",
            "WIFI TX Test case: 3, Condition: 11A, Rate: 54M, BW40, Tx power: 15.75, ANT: 0",
        };
        if (s.style.dialect != WifiDialect::Older)
            expected.push_back("Check test items of case 3");
        expected.push_back("Channel: 36, Frequency: 5180 MHz");
        expected.push_back("Here means channel_result.wifi_output_power invalib");
        ASSERT_GE(out.log.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(out.log.begin(),
                                           out.log.begin() + static_cast<long>(expected.size())),
                  expected);
        // The older set still reports the invalid power's row after its note; the RVX sets
        // write no row for it.
        const size_t rows = s.style.invalidValueRows ? 1u : 0u;
        ASSERT_EQ(out.log.size(), expected.size() + rows);
        if (rows == 1u) {
            EXPECT_EQ(out.log.back().rfind("Output power: ", 0), 0u) << out.log.back();
        }
        // The report holds the case's lines only, not the translations nor the notes.
        EXPECT_EQ(out.lines.size(), 2u + rows);
    }
}

}  // namespace
}  // namespace wifi
}  // namespace QUORCalibrationLibrary
