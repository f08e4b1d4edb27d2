// The judgement of stored Bluetooth results against their cases, as values. Cases and
// results are written here; every expected line and verdict follows from those numbers.

#include "wcn/bt_result_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

BtTxTestCase TxCase(int kind, uint16_t checks, uint8_t number = 1) {
    BtTxTestCase c;
    c.kind = kind;
    c.caseNumber = number;
    c.checks = checks;
    c.channels = {0, 39, 78};
    c.packetTypeName = kind == kBle ? "BLE" : "DH5";
    c.patternName = "PRBS9";
    c.phyName = "1M PHY";
    c.antenna = 1;
    return c;
}

// A BR transmitter measured as the bench's truth would read: 10 dBm, +8 kHz, drift 10 kHz,
// DF1 165, DF2 140.
BtTxChannelResult BrResult() {
    BtTxChannelResult r{};
    r.modType = 0;
    r.outputPowerDbm = 10.0;
    r.frequencyOffsetKhz = 8.0;
    r.frequencyDriftKhz = 10.0;
    r.df1Khz = 165.0;
    r.df2Khz = 140.0;
    return r;
}

uint16_t Bits(std::initializer_list<BtTxCheck> checks) {
    uint16_t bits = 0;
    for (BtTxCheck c : checks)
        bits |= uint16_t(1u << c);
    return bits;
}
constexpr uint16_t kAll = 0xFFFF;

std::vector<std::string> Items(const BtCheckReport& report) {
    std::vector<std::string> items;
    for (const BtReportRow& row : report.rows)
        items.push_back(row.item);
    return items;
}

TEST(BtTxChecks, BoundsAreInclusiveAndLineAndRowAgree) {
    BtTxTestCase c = TxCase(kBrEdr, Bits({kCheckPower, kCheckDrift}));
    c.outputPower = {0.0, 10.0};
    c.driftLimit = 40.0;
    struct Case {
        double power, drift;
        bool powerPasses, driftPasses;
    };
    const Case cases[] = {{10.0, 40.0, true, true},
                          {10.0001, -40.0, false, true},
                          {0.0, 40.01, true, false},
                          {-0.0001, -40.01, false, false}};
    for (const Case& k : cases) {
        BtTxChannelResult r = BrResult();
        r.outputPowerDbm = k.power;
        r.frequencyDriftKhz = k.drift;
        const BtCheckReport report = CheckTxResults({c}, {{1, {{0, r}}}}, kBrEdr);
        ASSERT_EQ(report.rows.size(), 2u);
        EXPECT_EQ(report.rows[0].passed, k.powerPasses) << k.power;
        EXPECT_EQ(report.rows[1].passed, k.driftPasses) << k.drift;
        EXPECT_EQ(report.failed, !(k.powerPasses && k.driftPasses));
        char power[160], drift[160];
        std::snprintf(power, sizeof power,
                      "Output power: %.4f,spec: <MIN, MAX>(0.0000, 10.0000), Check Result: %s",
                      k.power, k.powerPasses ? "PASS" : "FAIL");
        std::snprintf(drift, sizeof drift,
                      "Frequency Drift: %.4f,spec: <MIN, MAX>(-40.0000, 40.0000), Check Result: %s",
                      k.drift, k.driftPasses ? "PASS" : "FAIL");
        EXPECT_EQ(report.lines,
                  (std::vector<std::string>{
                      "BT TX Test case: 1,Packet Type: DH5,Pattern Type: PRBS9,ANT: 1",
                      "Channel: 0", power, drift}));
        EXPECT_EQ(report.rows[0].name, "BT_TX_DH5");
        EXPECT_EQ(report.rows[0].unit, "dBm");
        EXPECT_EQ(report.rows[0].path, 1);
        EXPECT_TRUE(report.rows[0].uplink);
        EXPECT_DOUBLE_EQ(report.rows[1].low, -40.0);
    }
}

// The one-sided items take their limit as passing: a DEVM at its limit and a DF2 at its
// minimum pass; each row says which limit it judged.
TEST(BtTxChecks, OneSidedItemsTakeTheirLimitAndSayWhichSide) {
    BtTxTestCase edrCase = TxCase(kBrEdr, Bits({kCheckPower, kCheckPeakDevm}));
    edrCase.outputPower = {4.0, 13.0};
    edrCase.peakDevmLimit = 0.35;
    BtTxChannelResult edr = BrResult();
    edr.modType = 1;
    for (const double devm : {0.35, 0.3501}) {
        edr.peakDevm = devm;
        const BtCheckReport report = CheckTxResults({edrCase}, {{1, {{0, edr}}}}, kBrEdr);
        ASSERT_EQ(report.rows.size(), 2u) << devm;
        EXPECT_EQ(report.rows[0].limits, BtRowLimits::Both);
        EXPECT_EQ(report.rows[1].item, "PeakDEVM");
        EXPECT_EQ(report.rows[1].limits, BtRowLimits::Upper);
        EXPECT_DOUBLE_EQ(report.rows[1].high, 0.35);
        EXPECT_EQ(report.rows[1].passed, devm == 0.35) << devm;
    }
    BtTxTestCase brCase = TxCase(kBrEdr, Bits({kCheckDf2Max}));
    brCase.df2MaxMin = 140.0;  // the result's DF2
    const BtCheckReport br = CheckTxResults({brCase}, {{1, {{0, BrResult()}}}}, kBrEdr);
    ASSERT_EQ(br.rows.size(), 1u);
    EXPECT_EQ(br.rows[0].limits, BtRowLimits::Lower);
    EXPECT_DOUBLE_EQ(br.rows[0].low, 140.0);
    EXPECT_TRUE(br.rows[0].passed);
}

TEST(BtTxChecks, ItemsFollowTheKindOfResult) {
    BtTxChannelResult edr = BrResult();
    edr.modType = 1;
    BtTxChannelResult other = BrResult();
    other.modType = 2;
    BtTxTestCase ble = TxCase(kBle, kAll);
    BtTxTestCase ones = ble, alternating = ble;
    ones.pattern = 1;         // 11110000
    alternating.pattern = 2;  // 10101010
    struct Case {
        const char* name;
        BtTxTestCase c;
        int kind;
        BtTxChannelResult r;
        std::vector<std::string> items;  // the rows (BR/EDR) or line prefixes (BLE)
    };
    const Case cases[] = {
        {"BR",
         TxCase(kBrEdr, kAll),
         kBrEdr,
         BrResult(),
         {"OutputPower", "MOD-DF1-Average", "MOD-DF2-Max", "MOD-DF2/1-Average", "FrequencyDrift",
          "FrequencyOffset"}},
        {"EDR",
         TxCase(kBrEdr, kAll),
         kBrEdr,
         edr,
         {"OutputPower", "EDR-Relative-TransmitPower", "GFSK-AveragePower", "DPSK-AveragePower",
          "PeakDEVM", "DEVM-RMS", "DEVM-99", "FrequencyStabilityInitialFrequencyError",
          "FrequencyStabilityTotalFrequencyError", "FrequencyStabilityBlockFrequencyError"}},
        {"neither", TxCase(kBrEdr, kAll), kBrEdr, other, {}},
        {"BLE PRBS9", ble, kBle, BrResult(), {"Output power", "Frequency Offset"}},
        {"BLE 11110000",
         ones,
         kBle,
         BrResult(),
         {"Output power", "Frequency Offset", "MOD DF1 Average"}},
        {"BLE 10101010",
         alternating,
         kBle,
         BrResult(),
         {"Output power", "Frequency Offset", "MOD DF2 Max", "MOD DF2/DF1 Average",
          "Frequency Drift"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BtCheckReport report = CheckTxResults({k.c}, {{1, {{0, k.r}}}}, k.kind);
        if (k.kind == kBle) {
            EXPECT_TRUE(report.rows.empty());
            ASSERT_EQ(report.lines.size(), 2 + k.items.size());
            EXPECT_EQ(report.lines[0],
                      "BLE TX Test case: 1,PHY Type: 1M PHY,Pattern Type: PRBS9,ANT: 1");
            for (size_t i = 0; i < k.items.size(); ++i)
                EXPECT_EQ(report.lines[2 + i].rfind(k.items[i] + ":", 0), 0u)
                    << report.lines[2 + i];
        } else {
            EXPECT_EQ(Items(report), k.items);
        }
    }
}

TEST(BtTxChecks, Df2OverDf1IsTheChannelsOwnRatio) {
    // DF1's own check off: the ratio still comes from this channel's DF1 and DF2.
    BtTxTestCase c = TxCase(kBrEdr, Bits({kCheckDf2OverDf1}));
    c.df2OverDf1Min = 0.8;
    BtTxChannelResult first = BrResult();  // 140 / 165 = 0.848
    BtTxChannelResult second = BrResult();
    second.df1Khz = 200.0;
    second.df2Khz = 150.0;  // 0.75
    BtTxChannelResult third = BrResult();
    third.df1Khz = 0.0;  // no ratio: 0
    const BtCheckReport report =
        CheckTxResults({c}, {{1, {{0, first}, {39, second}, {78, third}}}}, kBrEdr);
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_NEAR(report.rows[0].value, 140.0 / 165.0, 1e-12);
    EXPECT_TRUE(report.rows[0].passed);
    EXPECT_DOUBLE_EQ(report.rows[1].value, 0.75);
    EXPECT_FALSE(report.rows[1].passed);
    EXPECT_DOUBLE_EQ(report.rows[2].value, 0.0);
    EXPECT_EQ(report.lines[2],
              "MOD DF2/DF1 Average: 0.8485,spec: <MIN, MAX>(0.8000, -), Check Result: PASS");
}

TEST(BtTxChecks, ValuesThatAreNoNumberFail) {
    BtTxChannelResult r = BrResult();
    r.df1Khz = kNan;
    BtTxTestCase br = TxCase(kBrEdr, Bits({kCheckPower, kCheckDf1Avg}));
    br.df1Avg = {140.0, 175.0};
    const BtCheckReport brReport = CheckTxResults({br}, {{1, {{0, r}}}}, kBrEdr);
    EXPECT_TRUE(brReport.failed);
    EXPECT_EQ(Items(brReport), (std::vector<std::string>{"OutputPower"}));  // no DF1 row
    EXPECT_EQ(brReport.lines.size(), 3u);                                   // case, channel, power
    EXPECT_EQ(brReport.logs,
              (std::vector<std::string>{"Here means channel_result.bt_DF1 invalib"}));

    BtTxTestCase ble = TxCase(kBle, Bits({kCheckDf1Avg}));
    ble.pattern = 1;
    const BtCheckReport bleReport = CheckTxResults({ble}, {{1, {{0, r}}}}, kBle);
    EXPECT_TRUE(bleReport.failed);
    ASSERT_EQ(bleReport.lines.size(), 3u);
    EXPECT_NE(bleReport.lines[2].find("Check Result: FAIL"), std::string::npos)
        << bleReport.lines[2];
}

// The log follows the walk: each case's line, then "Check test items of case"; each BLE
// channel logs its PHY and its six check switches before its channel line. BR/EDR channels log
// no switches.
TEST(BtTxChecks, TheWalkLogsEachCaseAndEachBleChannelsSwitches) {
    BtTxTestCase ble = TxCase(kBle, Bits({kCheckPower, kCheckDrift, kCheckDf2Max}), 3);
    ble.phy = 2;
    ble.channels = {0, 19};
    const BtCheckReport report =
        CheckTxResults({ble}, {{3, {{0, BrResult()}, {19, BrResult()}}}}, kBle);
    // Case line; channel 0, its power line; channel 19, its power line.
    ASSERT_EQ(report.lines.size(), 5u);
    std::vector<std::pair<size_t, std::string>> expected = {{1, "Check test items of case 3"}};
    for (size_t before : {1u, 3u}) {
        for (const char* note :
             {"bt_test_phy: 2", "bt_tx_power_check: 1", "bt_tx_freq_offset_check: 0",
              "bt_tx_DF1_check: 0", "bt_tx_DF2_check: 1", "bt_tx_DF2DF1_check: 0",
              "bt_tx_drift_check: 1"})
            expected.push_back({before, note});
    }
    EXPECT_EQ(report.notes, expected);

    BtTxTestCase br = TxCase(kBrEdr, Bits({kCheckPower}), 4);
    const BtCheckReport brReport = CheckTxResults({br}, {{4, {{0, BrResult()}}}}, kBrEdr);
    EXPECT_EQ(brReport.notes,
              (std::vector<std::pair<size_t, std::string>>{{1, "Check test items of case 4"}}));
}

TEST(BtTxChecks, MissingResultsSkipCasesAndEndChannels) {
    BtTxTestCase one = TxCase(kBrEdr, Bits({kCheckPower}), 1);
    BtTxTestCase two = TxCase(kBrEdr, Bits({kCheckPower}), 2);
    one.outputPower = two.outputPower = {4.0, 13.0};
    // Case 1 has channels 0 and 78 but not 39: 78 is never reached. Case 2 has no result.
    const BtCheckReport report =
        CheckTxResults({one, two}, {{1, {{0, BrResult()}, {78, BrResult()}}}}, kBrEdr);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].channel, 0);
    EXPECT_FALSE(report.failed);
    EXPECT_TRUE(CheckTxResults({one}, {}, kBrEdr).lines.empty());
}

BtRxTestCase RxCase(int kind, uint8_t checks) {
    BtRxTestCase c;
    c.kind = kind;
    c.caseNumber = 2;
    c.checks = checks;
    c.channels = {19};
    c.packetTypeName = kind == kBle ? "BLE" : "DH1";
    c.patternName = "PRBS9";
    c.phyName = "1M PHY";
    c.packetNumber = 1000;
    c.errorRateLimitPercent = 0.1;
    c.rssi = c.bleRssi = {-80.0, -60.0};
    return c;
}

TEST(BtRxChecks, PacketsAndErrorRate) {
    const BtRxTestCase c = RxCase(kBrEdr, 1u << kCheckBer | 1u << kCheckRssi);
    struct Case {
        uint32_t packets, bitErrors;  // the controller's count: 1e6 per percent
        double rssi;
        bool berPasses, rssiPasses;
    };
    const Case cases[] = {
        {1000, 0, -70.0, true, true},   {900, 100000, -60.0, true, true},  // BER 0.1 % = limit
        {899, 0, -80.0, false, true},   {1000, 100001, -59.75, false, false},
        {1000, 0, -80.25, true, false},
    };
    for (const Case& k : cases) {
        BtRxChannelResult r;
        r.packetCount = k.packets;
        r.bitErrorRate = k.bitErrors;
        r.rssi = k.rssi;
        const BtCheckReport report = CheckRxResults({c}, {{2, {{19, r}}}}, kBrEdr);
        ASSERT_EQ(report.rows.size(), 1u);
        EXPECT_EQ(report.rows[0].name, "BT_RX_DH1");
        EXPECT_EQ(report.rows[0].item, "BER");
        EXPECT_FALSE(report.rows[0].uplink);
        EXPECT_EQ(report.rows[0].passed, k.berPasses) << k.packets << " " << k.bitErrors;
        EXPECT_EQ(report.failed, !(k.berPasses && k.rssiPasses));
        char ber[160], rssi[160];
        std::snprintf(ber, sizeof ber, "RX Packet Count : %u, BER: %f, spec: %f, Check Result: %s",
                      k.packets, k.bitErrors * 0.000001, 0.1, k.berPasses ? "PASS" : "FAIL");
        std::snprintf(rssi, sizeof rssi, "RX RSSI : %f, Spec(upper:%f,lower:%f), Check Result: %s",
                      k.rssi, -60.0, -80.0, k.rssiPasses ? "PASS" : "FAIL");
        EXPECT_EQ(report.lines,
                  (std::vector<std::string>{
                      "BT RX Test case: 2,Packet Type: DH1,Pattern Type: PRBS9,ANT: 0",
                      "Channel: 19", ber, rssi}));
    }
}

TEST(BtRxChecks, BlePerAndRssiOnly) {
    BtRxChannelResult r;
    r.packetCount = 1000;
    r.errorRate = 308;  // PER 30.8 %
    r.bleRssi = -70.5;
    BtRxTestCase per = RxCase(kBle, 1u << kCheckPer);
    per.errorRateLimitPercent = 30.8;
    const BtCheckReport perReport = CheckRxResults({per}, {{2, {{19, r}}}}, kBle);
    ASSERT_EQ(perReport.rows.size(), 1u);
    EXPECT_EQ(perReport.rows[0].name, "BLE_RX_BLE");
    EXPECT_EQ(perReport.rows[0].item, "PER");
    EXPECT_TRUE(perReport.rows[0].passed);
    EXPECT_EQ(
        perReport.lines.back(),
        "RX Packet Count : 1000, PER : 30.8000,spec: <MIN, MAX>(-, 30.8000), Check Result: PASS");

    const BtCheckReport rssiReport =
        CheckRxResults({RxCase(kBle, 1u << kCheckBleRssi)}, {{2, {{19, r}}}}, kBle);
    EXPECT_TRUE(rssiReport.rows.empty());
    EXPECT_EQ(
        rssiReport.lines,
        (std::vector<std::string>{"BLE RX Test case: 2,PHY Type: 1M PHY,Pattern Type: PRBS9,ANT: 0",
                                  "BLE RX RSSI : -70.500000, "
                                  "Spec(upper:-60.000000,lower:-80.000000), Check Result: PASS"}));
    EXPECT_FALSE(rssiReport.failed);
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
