// The older WiFi command set's rules without a bench: the channel table and band groups, the
// records a case hands to the phone and the instrument, the retry judgement, the PER and the
// check lines. Expected values are the channel plan's and the case's own figures.

#include "wcn/wifi_older_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(WifiOlderChannels, TableFrequenciesBandGroupsAndReportFrequencies) {
    struct Row {
        int32_t channel;
        uint32_t tableMHz;  // 0: not in the table
        uint32_t group;
        int32_t band;
        int32_t reportMHz;
    };
    const Row rows[] = {
        {1, 2412, 0, 0, 2412},   {13, 2472, 0, 0, 2472},  {14, 2484, 0, 0, 2484},
        {15, 0, 14, 0, 0},       {16, 5080, 14, 1, 5080}, {36, 5180, 2, 1, 5180},
        {37, 0, 2, 1, 5185},     {48, 5240, 2, 1, 5240},  {50, 0, 2, 1, 5250},
        {52, 5260, 2, 1, 5260},  {54, 0, 2, 1, 5270},     {56, 5280, 2, 1, 5280},
        {64, 5320, 2, 1, 5320},  {68, 5340, 3, 1, 5340},  {96, 5480, 3, 1, 5480},
        {100, 5500, 4, 1, 5500}, {140, 5700, 4, 1, 5700}, {144, 0, 4, 1, 5720},
        {149, 5745, 5, 1, 5745}, {150, 0, 5, 1, 5750},    {163, 5815, 5, 1, 5815},
        {165, 5825, 6, 1, 5825}, {181, 5905, 6, 1, 5905}, {182, 0, 14, 1, 5910},
        {184, 4920, 1, 1, 4920}, {190, 0, 1, 1, 4950},    {196, 4980, 1, 1, 4980},
        {197, 0, 14, 1, 0},      {0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.channel);
        EXPECT_EQ(OlderChannelMHz(r.channel), r.tableMHz);
        EXPECT_EQ(OlderBandGroup(r.channel), r.group);
        EXPECT_EQ(OlderReportMHz(r.band, r.channel), r.reportMHz);
    }
    // A 5 GHz channel number in the 2.4 GHz band, or another band, reports no frequency.
    EXPECT_EQ(OlderReportMHz(0, 36), 0);
    EXPECT_EQ(OlderReportMHz(2, 36), 0);
}

WifiTxTestCase TxCase() {
    WifiTxTestCase c;
    c.case_index = 3;
    c.test_condition = 1;
    c.channel.channels = {36, 149};
    c.channel.channel_type = 1;
    c.rate.dll_data = 11;
    c.rate.quor_data = 11;
    c.preamble.quor_data = 2;
    c.cbw = 1;
    c.tx_power = 15.75;
    c.vsa_amplitude_margin = 3.5;
    c.loss = 1.25;
    c.channel_estimation = 1;
    c.spec.min_power = 12.0;
    c.spec.max_power = 18.0;
    c.spec.evm = -25.0;
    c.spec.freq_tolerance = -20.0;  // compared by size
    c.spec.lo_leakage = -15.0;
    c.check = kCheckPower | kCheckEvm | kCheckFreqError | kCheckSem;
    return c;
}

TEST(WifiOlderRecords, PacketAndInstrumentRecordsCarryTheCase) {
    WifiTxTestCase c = TxCase();
    const WifiPacketTxRequest packet = OlderPacketRequest(c);
    EXPECT_EQ(std::vector<uint32_t>(packet.word, packet.word + 11),
              (std::vector<uint32_t>{1024, 2, 11, 0, 50, 1, 31, 0, 0, 0, 0}));
    c.tx_power = -3.3;  // half-dB steps cut toward zero: -6.6 -> -6
    EXPECT_EQ(static_cast<int32_t>(OlderPacketRequest(c).word[6]), -6);

    c.tx_power = 15.75;
    const WifiTxInstPara tx = OlderTxInstPara(c, 1, 7);
    EXPECT_EQ(tx.channelType, 1u);
    EXPECT_EQ(tx.testCondition, 1u);
    EXPECT_DOUBLE_EQ(tx.expectedPowerDbm, 25.75);
    EXPECT_DOUBLE_EQ(tx.amplitudeMarginDb, 3.5);
    EXPECT_EQ(tx.rfPort, 7u);
    EXPECT_EQ(tx.frequencyMHz, 5745u);
    EXPECT_EQ(tx.preamble, 2u);
    EXPECT_EQ(tx.cbw, 1u);
    EXPECT_DOUBLE_EQ(tx.lossDb, 1.25);
    EXPECT_EQ(tx.channelEstimation, 1u);

    WifiRxTestCase r;
    r.channel.channels = {6};
    r.test_condition = 1;
    r.rate.dll_data = 7;
    r.bw.quor_data = 2;
    r.cbw = 1;
    r.frame_cnt = 500;
    r.loss = 0.5;
    struct Level {
        double configured, sent;
    };
    for (const Level& l : {Level{5.0, 0.0}, Level{-140.0, -130.0}, Level{-65.5, -65.5}}) {
        r.vsg_power_level = l.configured;
        const WifiRxInstPara p = OlderRxInstPara(r, 0);
        EXPECT_DOUBLE_EQ(p.vsgPowerDbm, l.sent) << l.configured;
        EXPECT_EQ(p.frequencyMHz, 2437u);
        EXPECT_EQ(p.rate, 3u);  // 802.11a/g numbers its rates from 0 at the instrument
        EXPECT_EQ(p.frameCount, 500u);
        EXPECT_EQ(p.bandwidth, 2u);
        EXPECT_EQ(p.cbw, 1u);
        EXPECT_EQ(p.measurementKind, 0u);
        EXPECT_EQ(p.closing, 0u);
    }
    r.test_condition = 2;
    EXPECT_EQ(OlderRxInstPara(r, 0).rate, 7u);
}

TEST(WifiOlderJudgement, TheFourTxComparisonsDecideTheRetryAndNanFails) {
    const WifiTxTestCase c = TxCase();
    struct Row {
        const char* name;
        double power, evm, ppm;
        bool passes;
    };
    const Row rows[] = {
        {"inside", 15.0, -30.0, 5.0, true},
        {"edges", 18.0, -25.0, -20.0, true},
        {"power at its minimum", 12.0, -30.0, 0.0, true},
        {"power high", 18.01, -30.0, 0.0, false},
        {"power low", 11.99, -30.0, 0.0, false},
        {"evm", 15.0, -24.9, 0.0, false},
        {"ppm", 15.0, -30.0, 20.1, false},
        {"nan power", kNan, -30.0, 0.0, false},
        {"nan evm", 15.0, kNan, 0.0, false},
        {"nan ppm", 15.0, -30.0, kNan, false},
    };
    for (const Row& row : rows) {
        WifiTxMeasureResult m{};
        m.outputPowerDbm = row.power;
        m.evmDb = row.evm;
        m.frequencyErrorPpm = row.ppm;
        EXPECT_EQ(OlderTxAttemptPasses(c, m), row.passes) << row.name;
    }
}

TEST(WifiOlderJudgement, PerFromTheCountersAndTheRxAttempt) {
    EXPECT_TRUE(std::isnan(OlderPer(0, 0)));
    EXPECT_TRUE(std::isnan(OlderPer(-5, 0)));
    EXPECT_DOUBLE_EQ(OlderPer(1000, 1000), 0.0);
    EXPECT_DOUBLE_EQ(OlderPer(1000, 1200), 0.0);
    EXPECT_DOUBLE_EQ(OlderPer(1000, 900), 0.1);
    EXPECT_DOUBLE_EQ(OlderPer(1000, 0), 1.0);

    WifiRxTestCase c;
    c.per_ulimit = 0.1;
    c.rssi_lower_limit = -70.0;
    c.rssi_upper_limit = -50.0;
    c.check = kCheckPer | kCheckRssi;
    struct Row {
        int32_t ant;
        double per;
        int32_t rssi0, rssi1;
        bool perFailed, rssiFailed;
    };
    const Row rows[] = {
        {0, 0.1, -70, -99, false, false},  {0, 0.11, -50, -99, true, false},
        {0, kNan, -60, -99, false, false}, {0, 0.0, -71, -60, false, true},
        {1, 0.0, -99, -49, false, true},   {1, 0.0, -99, -60, false, false},
        {2, 0.0, -99, -99, false, false},  {3, 0.0, -99, -99, false, false},
    };
    for (const Row& row : rows) {
        c.ANT = row.ant;
        WifiRxChannelResult r;
        r.wifi_per = row.per;
        r.wifi_rssi = row.rssi0;
        r.wifi_another_rssi = row.rssi1;
        const OlderRxJudgement j = JudgeOlderRxAttempt(c, r);
        EXPECT_EQ(j.perFailed, row.perFailed) << row.ant << " " << row.per;
        EXPECT_EQ(j.rssiFailed, row.rssiFailed) << row.ant << " " << row.rssi0;
    }
    // With the checks off nothing fails.
    c.check = 0;
    c.ANT = 0;
    WifiRxChannelResult bad;
    bad.wifi_per = 1.0;
    EXPECT_TRUE(JudgeOlderRxAttempt(c, bad).Passed());
}

std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos)
            found.push_back(l);
    return found;
}

TEST(WifiOlderChecks, TxLinesFollowTheEnabledChecksAndInvalidValuesFail) {
    WifiTxTestCase c = TxCase();
    c.check |= kCheckLoLeakage;
    WifiTxTestCase empty = TxCase();
    empty.case_index = 4;
    WifiTxMeasureResult good{};
    good.outputPowerDbm = 15.5;
    good.evmDb = -33.0;
    good.frequencyErrorPpm = 2.0;
    good.loLeakageDb = -30.0;
    good.semResult = 1;
    std::vector<std::pair<double, double>> loRows;
    const UpperLimitRow lo = [&](double value, double upper) {
        loRows.push_back({value, upper});
        return value <= upper;
    };
    OlderTxResults results;
    results[3][36] = good;
    results[3][149] = good;
    results[4] = {};
    OlderCheckOutcome out = CheckOlderTx({c, empty}, results, lo);
    EXPECT_FALSE(out.failed);
    ASSERT_EQ(out.lines.size(), 1u + 2u * 6u + 1u);
    EXPECT_EQ(out.lines[0],
              "WIFI TX Test case: 3, Condition: 11A, Rate: 54M, BW40, Tx power: 15.75, ANT: 0");
    EXPECT_EQ(out.lines[1], "Channel: 36, Frequency: 5180 MHz");
    EXPECT_EQ(out.lines[2],
              "Output power: 15.500000, spec: <MIN, MAX>(12.000000, 18.000000), Check Result: "
              "PASS");
    EXPECT_EQ(out.lines[3],
              "Frequency error : 2.000000(ppm), spec: <MIN, MAX>(20.000000, "
              "-20.000000), Check Result: PASS");
    EXPECT_EQ(out.lines[4], "EVM : -33.000000(dB), spec:(-25.000000), Check Result: PASS");
    EXPECT_EQ(out.lines[5],
              "LO Leakage : -30.000000(dB), spec: <MIN, MAX>(-, -15.000000), Check "
              "Result: PASS");
    EXPECT_EQ(out.lines[6], "SEM : Check Result: PASS");
    // The case without channels writes its case line only.
    EXPECT_EQ(out.lines.back().rfind("WIFI TX Test case: 4,", 0), 0u);
    EXPECT_EQ(loRows.size(), 2u);

    // 802.11b's EVM line has no unit; a NaN frequency error fails with its line; a NaN LO
    // leakage fails without one; power outside its limits fails only while its check is on.
    c.test_condition = 0;
    c.channel.channel_type = 0;
    c.channel.channels = {14};
    WifiTxMeasureResult bad = good;
    bad.frequencyErrorPpm = kNan;
    bad.loLeakageDb = kNan;
    bad.outputPowerDbm = 25.0;
    results.clear();
    results[3][14] = bad;
    loRows.clear();
    out = CheckOlderTx({c}, results, lo);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(With(out.lines, "Channel: 14, Frequency: 2484 MHz").size(), 1u);
    ASSERT_EQ(With(out.lines, "EVM : ").size(), 1u);
    EXPECT_EQ(With(out.lines, "EVM : ")[0],
              "EVM : -33.000000, spec:(-25.000000), Check Result: PASS");
    ASSERT_EQ(With(out.lines, "Frequency error").size(), 1u);
    EXPECT_NE(With(out.lines, "Frequency error")[0].find("Check Result: FAIL"), std::string::npos);
    EXPECT_TRUE(With(out.lines, "LO Leakage").empty());
    EXPECT_TRUE(loRows.empty());
    EXPECT_EQ(With(out.notes, "wifi_freq_error invalib").size(), 1u);

    bad.frequencyErrorPpm = 1.0;
    bad.loLeakageDb = -30.0;
    results[3][14] = bad;
    c.check = kCheckEvm;
    out = CheckOlderTx({c}, results, lo);
    EXPECT_FALSE(out.failed);
    EXPECT_TRUE(With(out.lines, "Output power").empty());
    c.check = kCheckSem;
    bad.semResult = 0;
    results[3][14] = bad;
    EXPECT_TRUE(CheckOlderTx({c}, results, lo).failed);
    EXPECT_FALSE(CheckOlderTx({c}, {}, lo).failed);
}

TEST(WifiOlderChecks, RxRowsPerAntennaAndAnInvalidPerFails) {
    WifiRxTestCase c;
    c.case_index = 2;
    c.test_condition = 0;
    c.channel.channels = {1, 6, 11};
    c.rate.dll_data = 0;
    c.cbw = 0;
    c.vsg_power_level = -140.0;
    c.per_ulimit = 0.08;
    c.rssi_lower_limit = -90.0;
    c.rssi_upper_limit = -60.0;
    c.check = kCheckPer | kCheckRssi;
    WifiRxChannelResult r;
    r.wifi_per = 0.05;
    r.wifi_rssi = -80;
    r.wifi_another_rssi = -59;
    OlderRxResults results;
    results[2][1] = r;
    results[2][6] = r;  // 11 has no result: the case's rows end before it
    struct Row {
        int32_t ant;
        std::vector<std::string> rssiRows;
        bool failed;
    };
    const Row rows[] = {
        {0, {"RSSI : -80, Spec:(upper:-60.000000,lower:-90.000000), Check Result: PASS"}, false},
        {1, {"RSSI : -59, Spec(upper:-60.000000,lower:-90.000000), Check Result: FAIL"}, true},
        {2,
         {"RSSI1 : -80, Spec(upper:-60.000000,lower:-90.000000), Check Result: PASS",
          "RSSI2 : -59, Spec(upper:-60.000000,lower:-90.000000), Check Result: FAIL"},
         true},
        {3, {}, false},
    };
    for (const Row& row : rows) {
        c.ANT = row.ant;
        const OlderCheckOutcome out = CheckOlderRx({c}, results);
        SCOPED_TRACE(row.ant);
        EXPECT_EQ(out.failed, row.failed);
        ASSERT_FALSE(out.lines.empty());
        EXPECT_EQ(out.lines[0],
                  "WIFI RX Test case: 2, Condition: 11B, Rate: 1M, BW20, VSG power: "
                  "-140.00, ANT: " +
                      std::to_string(row.ant));
        EXPECT_EQ(With(out.lines, "Channel: ").size(), 2u);
        EXPECT_EQ(With(out.lines, "PER : 0.050000, spec:(0.080000), Check Result: PASS").size(),
                  2u);
        std::vector<std::string> rssi = With(out.lines, "RSSI");
        std::vector<std::string> expected;
        for (int i = 0; i < 2; ++i)
            expected.insert(expected.end(), row.rssiRows.begin(), row.rssiRows.end());
        EXPECT_EQ(rssi, expected);
    }
    c.ANT = 0;
    r.wifi_per = kNan;
    results[2][1] = r;
    const OlderCheckOutcome out = CheckOlderRx({c}, results);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(With(out.lines, "Check Result: FAIL").size(), 1u);
    EXPECT_EQ(With(out.notes, "may frame_cnt==0").size(), 1u);
    EXPECT_FALSE(CheckOlderRx({c}, {}).failed);

    // The log: the case's three translations (condition, bandwidth, rate) with the Rx
    // direction 1, its case line, then per channel its line and each note before the row it
    // belongs to.
    const std::string head = "QUORCalibrationLibrary::CWifiTestClass::TranslateToString():";
    const std::string own = "CWifiTestClass::TranslateToString(): ";
    const std::vector<std::string> expected = {
        head + "value=0 standard=0 type=0 CaseRfPortType=1",
        own + "szBuf = 11B",
        own + "TargetStr = 11B",
        head + "value=0 standard=0 type=1 CaseRfPortType=1",
        own + "szBuf = BW20",
        own + "TargetStr = BW20",
        head + "value=0 standard=0 type=5 CaseRfPortType=1",
        own + "szBuf = 1M",
        own + "TargetStr = 1M",
        "WIFI RX Test case: 2, Condition: 11B, Rate: 1M, BW20, VSG power: -140.00, ANT: 0",
        "Channel: 1, Frequency: 2412 MHz",
        "Here means channel_result.wifi_per invalib, may frame_cnt==0",
    };
    ASSERT_GT(out.log.size(), expected.size() + 3u);
    EXPECT_EQ(std::vector<std::string>(out.log.begin(),
                                       out.log.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(out.log[expected.size()].rfind("PER : ", 0), 0u) << out.log[expected.size()];
    EXPECT_EQ(out.log[expected.size() + 1], "iterRxTestCase->nss(0)");
    EXPECT_EQ(out.log[expected.size() + 2],
              "RSSI : -80, Spec:(upper:-60.000000,lower:-90.000000), Check Result: PASS");
    EXPECT_EQ(out.log[expected.size() + 3], "Channel: 6, Frequency: 2437 MHz");
}

}  // namespace
}  // namespace wifi
}  // namespace QUORCalibrationLibrary
