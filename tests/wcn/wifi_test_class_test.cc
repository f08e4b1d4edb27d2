// The WiFi test of the older command set on the simulated bench: the phone transmits at the
// case's half-dB power plus its antenna's offset and the channel's ripple, the instrument
// measures it through the DUT's link (true loss against the configured cable loss) with the
// bench's noise; the Rx side plays frames and a signal at the case's level and the phone
// counts them against its per-rate sensitivity. Every expected figure comes from the CFG text
// written here and from the phone's truth.

#include "wcn/wifi_test_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/operator_message.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_call_sweep.h"
#include "wifi_check_log_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 1;  // "RF port = RF1"
constexpr double kPi = 3.14159265358979323846;

std::string Common(int retry, const std::string& more = "") {
    return "[WIFI TEST Common Settings]\r\nRF port = RF1\r\nRetry = " + std::to_string(retry) +
           "\r\n" + more;
}

std::string TxLimits() {
    return "MIN Output Power Spec(dBm) = 12\r\nMAX Output Power Spec(dBm) = 18\r\n"
           "EVM Spec(dB) = -25\r\nFrequency Tolerance Spec(ppm) = 20\r\n"
           "LO Leakage Spec(dB) = -15\r\nTX LO Leakage Check = 1\r\n";
}

std::string TxCase(int n, const char* condition, const char* channels, const char* rate,
                   const char* extra = "") {
    return "[WIFI TX Test Case_" + std::to_string(n) + "]\r\nWIFI TEST Condition = " + condition +
           "\r\nWIFI TEST Channel = " + channels + "\r\nWIFI Rate = " + rate +
           "\r\nWIFI TX Power = 15\r\nANT = 0\r\n" + TxLimits() + extra;
}

std::string RxCase(int n, const char* condition, const char* channels, const char* rate,
                   double level, int ant, int frames = 1000, const char* extra = "") {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[WIFI RX Test Case_%d]\r\nWIFI TEST Condition = %s\r\nWIFI TEST Channel = %s\r\n"
                  "WIFI Rate = %s\r\nVSG power level = %.1f\r\nFrame cnt = %d\r\nANT = %d\r\n"
                  "PER Ulimit = 0.1\r\nRSSI Upper Limit = -40\r\nRSSI Lower Limit = -90\r\n"
                  "PER Check = 1\r\nRSSI Check = 1\r\n%s",
                  n, condition, channels, rate, level, frames, ant, extra);
    return text;
}

// Tx 11G on 1, 7, 13 and 11A on 36, 149; Rx 54M on 6 (antenna 0) and 1M on 11 (both).
std::string WorkPackageCfg(int retry = 1) {
    return Common(retry) + TxCase(1, "11G", "1,7,13", "54M") + TxCase(2, "11A", "36,149", "6M") +
           RxCase(3, "11G", "6", "54M", -65.0, 0) + RxCase(4, "11B", "11", "1M", -80.0, 2);
}

class WifiOlderOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kOlder;
        truth.wifi.features = 0;  // no antenna swap
        truth.wifi.femTrue = truth.wifi.femNvInitial;
        truth.wifi.txOffsetDb = {{{{0.4, -0.3}}, {{-0.6, 0.2}}, {{0.0, 0.0}}}};
        truth.wifi.rippleDb = 0.25;
        truth.wifi.rssiGainDb = {{1, -2}};
        wcn::SetTruth(Id(), truth);
        wcn::SetWifiOlderOpen(Id(), true);
        UseLink(0.0, 0.0);
    }

    // The link's true loss both ways, and the instrument's cable loss for every band group and
    // antenna the cases use.
    void UseLink(double trueLossDb, double configuredDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), kPort, direction, {{0, trueLossDb}});
            for (int group : {0, 2, 5})
                for (int antenna : {0, 1})
                    wcn::SetCableLoss(Id(), group, antenna, direction, configuredDb);
        }
    }

    // The phone's true output on a channel of a type, antenna 0, at "WIFI TX Power = 15".
    double TruthPowerDbm(int type, int channel) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return 15.0 + w.txOffsetDb[type][0] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }

    int32_t Run() {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiTestClass>(handle_, id_);
        const uint32_t result = item_->Run();
        return result == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }

    std::vector<std::string> ReportLines(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    std::unique_ptr<CWifiTestClass> item_;
};

// Steps 1-3 on a plain bench, with noise, and on a lossy cable that the cable loss compensates.
TEST_F(WifiOlderOnBench, WorkPackageRunPassesOnEveryBench) {
    struct Bench {
        const char* name;
        double noiseDb;
        double trueLossDb;
        double configuredDb;
    };
    const Bench benches[] = {
        {"plain", 0.0, 0.0, 0.0}, {"noise", 0.2, 0.0, 0.0}, {"lossy cable", 0.0, 7.5, 7.5}};
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        quorsim::NoiseSigma noise;
        noise.powerDb = b.noiseDb;
        noise.rxLevelDb = b.noiseDb;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb, b.configuredDb);
        UseCfg(WorkPackageCfg());
        quorsim::journal::Clear();
        const size_t before = ReportLines("Check Result").size();
        ASSERT_EQ(Run(), 0);

        // The phone got each channel's frequency and the half-dB power of the case.
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_setChannel_r"),
                  (std::vector<std::string>{"timeout=1200 kHz=2412000", "timeout=1200 kHz=2442000",
                                            "timeout=1200 kHz=2472000", "timeout=1200 kHz=5180000",
                                            "timeout=1200 kHz=5745000", "timeout=1200 kHz=2437000",
                                            "timeout=1200 kHz=2462000"}));
        for (const std::string& fields : JournalledFields("SP_QUOR_WiFi_setPacketTxEx_r"))
            EXPECT_NE(fields.find("power=30"), std::string::npos) << fields;
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 5u);

        // Tx: the power, EVM, frequency error, LO leakage and SEM the phone's truth gives.
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        const double tolerance = 4.0 * b.noiseDb + 1e-9;
        struct Channel {
            int caseNumber, type, channel;
        };
        for (const Channel& c : {Channel{1, 0, 1}, Channel{1, 0, 7}, Channel{1, 0, 13},
                                 Channel{2, 1, 36}, Channel{2, 1, 149}}) {
            const WifiTxMeasureResult& r = item_->TxResults().at(c.caseNumber).at(c.channel);
            EXPECT_NEAR(r.outputPowerDbm, TruthPowerDbm(c.type, c.channel), tolerance) << c.channel;
            EXPECT_DOUBLE_EQ(r.evmDb, w.evmDb);
            EXPECT_NEAR(r.frequencyErrorPpm, w.c0Ppm, 1e-6);
            EXPECT_DOUBLE_EQ(r.loLeakageDb, w.loLeakageDb);
            EXPECT_EQ(r.semResult, w.semByte);
        }
        // Rx: no frame lost well above the sensitivity; the RSSI per antenna from the level.
        const wifi::WifiRxChannelResult& ofdm = item_->RxResults().at(3).at(6);
        EXPECT_DOUBLE_EQ(ofdm.wifi_per, 0.0);
        EXPECT_NEAR(ofdm.wifi_rssi, -65 + w.rssiGainDb[0], 4.0 * b.noiseDb + 0.5);
        EXPECT_EQ(ofdm.wifi_another_rssi, INT32_MIN);  // antenna 0 only
        const wifi::WifiRxChannelResult& cck = item_->RxResults().at(4).at(11);
        EXPECT_DOUBLE_EQ(cck.wifi_per, 0.0);
        EXPECT_NEAR(cck.wifi_rssi, -80 + w.rssiGainDb[0], 4.0 * b.noiseDb + 0.5);
        EXPECT_NEAR(cck.wifi_another_rssi, -80 + w.rssiGainDb[1], 4.0 * b.noiseDb + 0.5);

        // Every check line passes: Tx 5 channels x 5 checks, Rx one PER and RSSI row each,
        // and two RSSI rows for both antennas.
        const std::vector<std::string> all = ReportLines("Check Result");
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(lines.size(), 25u + 2u + 1u + 2u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("Check Result: PASS"), std::string::npos) << line;
        EXPECT_TRUE(LinesWith("WIFI_TXCHECK_FAILED").empty());
        EXPECT_TRUE(LinesWith("WIFI_RXCHECK_FAILED").empty());
        // One standby per channel, nothing retried.
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setStandBy_r"), 7u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// The instrument's antenna follows the case's ANT 0 or 1 and keeps the last one for ANT 2:
// only the cable loss of that antenna compensates the link, so the RSSI shows which was used.
TEST_F(WifiOlderOnBench, AnAntennaOfBothKeepsTheLastSingleAntennaForTheInstrument) {
    for (int direction : {0, 1}) {
        quorsim::rf::SetTrueLoss(Id(), kPort, direction, {{0, 6.0}});
        wcn::SetCableLoss(Id(), 0, 0, direction, 0.0);
        wcn::SetCableLoss(Id(), 0, 1, direction, 6.0);
    }
    UseCfg(Common(0) + RxCase(1, "11G", "6", "54M", -65.0, 1) +
           RxCase(2, "11G", "11", "54M", -65.0, 2));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(JournalledFields("VANTIX_WCN_WIFI_PreSetting_r"),
              (std::vector<std::string>{"group=0 antenna=1 direction=1",
                                        "group=0 antenna=1 direction=1"}));
    const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
    EXPECT_EQ(item_->RxResults().at(1).at(6).wifi_another_rssi, -65 + w.rssiGainDb[1]);
    EXPECT_EQ(item_->RxResults().at(1).at(6).wifi_rssi, INT32_MIN);
    EXPECT_EQ(item_->RxResults().at(2).at(11).wifi_rssi, -65 + w.rssiGainDb[0]);
    EXPECT_EQ(item_->RxResults().at(2).at(11).wifi_another_rssi, -65 + w.rssiGainDb[1]);
}

// Step 4: the first measurement reads 5 dB high (above the 18 dBm limit); the second attempt
// passes, and the channel gets two standbys instead of one.
TEST_F(WifiOlderOnBench, AFirstAttemptTooHighIsRetriedOnce) {
    UseCfg(Common(1) + TxCase(1, "11G", "7", "54M"));
    for (int high : {0, 1}) {
        wcn::Knobs knobs = wcn::KnobsOf(Id());
        knobs.wifiTxHighFirst = high;
        wcn::SetKnobs(Id(), knobs);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 0) << high;
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 1u + high);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setStandBy_r"), 1u + high);
        EXPECT_NEAR(item_->TxResults().at(1).at(7).outputPowerDbm, TruthPowerDbm(0, 7), 1e-9);
    }
}

std::vector<std::string> g_operatorMessages;
void KeepOperatorMessage(const std::string& text, const std::string& caption) {
    g_operatorMessages.push_back(caption + "|" + text);
}

// In debug mode every failing attempt stops for the operator, Tx and Rx each with its own
// text; a passing attempt and a run out of debug mode never do.
TEST_F(WifiOlderOnBench, DebugModeShowsTheOperatorEachFailingAttempt) {
    SetOperatorMessageSink(&KeepOperatorMessage);
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 1;  // the first Tx attempt reads high, the second passes
    wcn::SetKnobs(Id(), knobs);
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.sensitivityDbm[1] = -60.0;  // 54M at -65 dBm: every frame lost
    wcn::SetTruth(Id(), truth);
    for (int debug : {0, 1}) {
        SCOPED_TRACE(debug);
        UseCfg(Common(2, "Debug Mode = " + std::to_string(debug) + "\r\n") +
               TxCase(1, "11G", "7", "54M") + RxCase(2, "11G", "6", "54M", -65.0, 0));
        knobs.wifiTxHighFirst = 1;
        wcn::SetKnobs(Id(), knobs);
        wcn::SetWifiOlderOpen(Id(), true);
        g_operatorMessages.clear();
        EXPECT_EQ(Run(), 4000);
        const std::vector<std::string> expected =
            debug == 0
                ? std::vector<std::string>{}
                : std::vector<std::string>{"ERROR|Test Fail", "ERROR|Wi-Fi RX or RSSI Test Fail",
                                           "ERROR|Wi-Fi RX or RSSI Test Fail",
                                           "ERROR|Wi-Fi RX or RSSI Test Fail"};
        EXPECT_EQ(g_operatorMessages, expected);
    }
    SetOperatorMessageSink(nullptr);
}

// The temperature reading is asked once: refused, the test ends with 4005 naming it.
TEST_F(WifiOlderOnBench, ARefusedTemperatureReadingFailsTheTest) {
    UseCfg(Common(0, "Temperature compensation = 1\r\n") + TxCase(1, "11G", "7", "54M"));
    quorsim::FailureSpec failure;
    failure.function = "SP_QUOR_WiFi_queryThermoInfo_r";
    failure.handle = Id();
    failure.times = 1;
    quorsim::failures::Inject(failure);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4005);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_queryThermoInfo_r"), 1u);
    const std::string detail = handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    EXPECT_NE(detail.find("SP_QUOR_WiFi_queryThermoInfo_r FAIL!"), std::string::npos) << detail;
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
    quorsim::failures::Clear();
}

// The bench makes each side fail its check: a phone reading high on every attempt fails the
// Tx check (named first), a receiver 10 dB less sensitive than the level fails the Rx check.
TEST_F(WifiOlderOnBench, AFailingPhoneFailsTheCheckAfterAllAttempts) {
    UseCfg(Common(2) + TxCase(1, "11G", "7", "54M") + RxCase(2, "11G", "6", "54M", -65.0, 0));
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;
    wcn::SetKnobs(Id(), knobs);
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.sensitivityDbm[1] = -60.0;  // 54M: -65 dBm is 5 dB short, every frame lost
    wcn::SetTruth(Id(), truth);
    wcn::SetWifiOlderOpen(Id(), true);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 3u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedOKCount_r"), 3u);
    EXPECT_NEAR(item_->TxResults().at(1).at(7).outputPowerDbm, TruthPowerDbm(0, 7) + 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(item_->RxResults().at(2).at(6).wifi_per, 1.0);
    EXPECT_EQ(LinesWith("WIFI_TXCHECK_FAILED").size(), 1u);
    EXPECT_EQ(ReportLines("PER : 1.000000, spec:(0.100000), Check Result: FAIL").size(), 1u);
    // Each failed Rx attempt logged with its PER, at the plain level: a measurement to retry.
    const std::vector<std::string> per = LinesWith("CWifiTestClass::StartWifiRxTest() CH6 PER: ");
    EXPECT_EQ(per.size(), 3u);
    for (const std::string& line : per)
        EXPECT_EQ(line.find("[*Error*]"), std::string::npos) << line;

    // The transmitter healthy: the Rx check alone fails.
    knobs.wifiTxHighFirst = 0;
    wcn::SetKnobs(Id(), knobs);
    driver_testing::g_lines.clear();
    EXPECT_EQ(Run(), 4000);
    EXPECT_TRUE(LinesWith("WIFI_TXCHECK_FAILED").empty());
    EXPECT_EQ(LinesWith("WIFI_RXCHECK_FAILED").size(), 1u);
}

// The four in-test comparisons decide the retry whatever the case checks: with the power
// check off, a power above its limit is attempted Retry + 1 times, reported by no line and
// passes the check.
TEST_F(WifiOlderOnBench, APowerNotCheckedIsStillRetried) {
    UseCfg(Common(2) + TxCase(1, "11G", "7", "54M", "TX Power Check = 0\r\n"));
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;
    wcn::SetKnobs(Id(), knobs);
    quorsim::journal::Clear();
    const size_t before = ReportLines("Output power").size();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 3u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setStandBy_r"), 4u);
    EXPECT_EQ(ReportLines("Output power").size(), before);
    EXPECT_EQ(LinesWith("CH7 output_power").size(), 3u);
    // A failed attempt is a measurement to retry, logged at the plain level, not an error.
    for (const char* value : {"CH7 evm: ", "CH7 freq_error: ", "CH7 output_power: "}) {
        for (const std::string& line : LinesWith(value))
            EXPECT_EQ(line.find("[*Error*]"), std::string::npos) << line;
    }
}

// What the Rx case names decides what the phone is set up with and what is read: the J mode
// command only when the case names a mode (0 as 0, another as the CBW code), the counters only
// for the PER check, the RSSI by antenna; what is not read keeps its start value and has no
// row. With both checks off the receiver is still started and put in standby.
TEST_F(WifiOlderOnBench, TheRxCaseDecidesWhatIsSetUpAndRead) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> jMode;
        size_t counters, rssi0, rssi1, checkRows;
    };
    const Case cases[] = {
        {"no J mode", "ANT = 0\r\nPER Check = 1\r\nRSSI Check = 1\r\n", {}, 1, 1, 0, 2},
        {"J mode 0", "ANT = 0\r\nWIFI J Mode = 0\r\n", {"timeout=1200 mode=0"}, 1, 1, 0, 2},
        {"J mode 5 at BW40",
         "ANT = 0\r\nWIFI J Mode = 5\r\nWIFI CBW = BW40\r\n",
         {"timeout=1200 mode=1"},
         1,
         1,
         0,
         2},
        {"ANT 3", "ANT = 3\r\n", {}, 1, 0, 0, 1},
        {"PER off", "ANT = 0\r\nPER Check = 0\r\n", {}, 0, 1, 0, 1},
        {"both off", "ANT = 0\r\nPER Check = 0\r\nRSSI Check = 0\r\n", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(Common(0) +
               "[WIFI RX Test Case_1]\r\nWIFI TEST Condition = 11G\r\nWIFI TEST Channel = 6\r\n"
               "WIFI Rate = 54M\r\nVSG power level = -65\r\nRSSI Upper Limit = -40\r\n" +
               c.keys);
        wcn::SetWifiOlderOpen(Id(), true);
        quorsim::journal::Clear();
        const size_t rowsBefore = ReportLines("Check Result").size();
        const size_t channelRowsBefore = ReportLines("Channel: 6, Frequency: 2437 MHz").size();
        EXPECT_EQ(Run(), 0) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_setJMode_r"), c.jMode);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedOKCount_r"), c.counters);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedErrorCount_r"), c.counters);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedRSSI_r"), c.rssi0);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedRSSI1_r"), c.rssi1);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setRxTest_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setStandBy_r"), 1u);
        EXPECT_EQ(ReportLines("Check Result").size() - rowsBefore, c.checkRows);
        EXPECT_EQ(ReportLines("Channel: 6, Frequency: 2437 MHz").size() - channelRowsBefore, 1u);
        const wifi::WifiRxChannelResult& r = item_->RxResults().at(1).at(6);
        if (c.counters == 0) {
            EXPECT_EQ(r.wifi_per, 2.2250738585072014e-308);
        }
        if (c.rssi0 == 0) {
            EXPECT_EQ(r.wifi_rssi, -2147483647 - 1);
        }
        EXPECT_EQ(r.wifi_another_rssi, -2147483647 - 1);
    }
}

// Step 5: no frames played gives a NaN PER that passes the attempt but fails the check.
TEST_F(WifiOlderOnBench, NoFramesGiveAnInvalidPerThatFails) {
    UseCfg(Common(1) + RxCase(1, "11G", "6", "54M", -65.0, 0, 0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_RX_StartIteration_r"), 4u);  // one attempt, PER and RSSI
    EXPECT_TRUE(std::isnan(item_->RxResults().at(1).at(6).wifi_per));
    EXPECT_EQ(LinesWith("Here means channel_result.wifi_per invalib, may frame_cnt==0").size(), 1u);
    EXPECT_EQ(ReportLines("PER : nan, spec:(0.100000), Check Result: FAIL").size() +
                  ReportLines("PER : -nan, spec:(0.100000), Check Result: FAIL").size(),
              1u);
    EXPECT_EQ(LinesWith("WIFI_RXCHECK_FAILED").size(), 1u);
}

// Step 6: a phone command refused twice ends the test with 4001 naming it, and WiFi is closed;
// refused once, it is sent again and the run passes.
TEST_F(WifiOlderOnBench, ACommandRefusedTwiceFailsAndClosesWifi) {
    UseCfg(Common(0) + TxCase(1, "11G", "7", "54M"));
    for (unsigned int times : {1u, 2u}) {
        quorsim::FailureSpec failure;
        failure.function = "SP_QUOR_WiFi_setRate_r";
        failure.handle = Id();
        failure.times = times;
        quorsim::failures::Inject(failure);
        wcn::SetWifiOlderOpen(Id(), true);
        quorsim::journal::Clear();
        const int32_t code = Run();
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setRate_r"), 2u) << times;
        if (times == 1) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 0u);
            continue;
        }
        EXPECT_EQ(code, 4001);
        const std::string detail = handle_->GetConnectivityOutcome().errorStatus.GetDetail();
        EXPECT_NE(detail.find("SP_QUOR_WiFi_setRate_r FAIL!"), std::string::npos) << detail;
        EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
        EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 0u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// Each phone and instrument call of the passing run, failed on its own from its occurrence
// on, ends the run failed. Left out: the queries and commands whose refusal the test only
// notes (the multi-DUT mode, the sync mark, the antenna-swap query, the Tx bandwidth
// commands, the test-mode end).
TEST_F(WifiOlderOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Common(0) + TxCase(1, "11G", "7", "54M") + RxCase(2, "11B", "6", "1M", -70.0, 2));
    ASSERT_EQ(Run(), 0);
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_WiFi_QueryAntSwap_r", "SP_QUOR_WiFi_FinishTest_r", "SP_QUOR_WIFI_CLOSE_r"},
        "",
        [&] {
            wcn::SetWifiOlderOpen(Id(), true);
            return Run();
        },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The connectivity run flow opens WiFi, probes the chip and runs the item of its command set:
// the older set's test runs; an RVX chip in list mode runs the list-mode item (the RVX items'
// runs are in their own test files).
TEST_F(WifiOlderOnBench, TheFlowChoosesTheItemFromTheChipAndTheListMode) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    wcn::SetWifiOlderOpen(Id(), false);
    UseCfg(Common(0) + TxCase(1, "11G", "7", "54M"));
    quorsim::journal::Clear();
    EXPECT_EQ(RunWcnTest(*handle_), 0);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setTestMode_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
    EXPECT_EQ(LinesWith("Run WIFIBEXOQUOR NSFT").size(), 1u);

    // A failing check closes WiFi and fails the run.
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;
    wcn::SetKnobs(Id(), knobs);
    quorsim::journal::Clear();
    int32_t code = 0;
    try {
        RunWcnTest(*handle_);
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
    }
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    // An RVX chip in list mode runs the list item (its own run is in its test's file).
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
    wcn::SetTruth(Id(), truth);
    UseCfg(Common(0, "WIFI List Mode = 3\r\n") + TxCase(1, "11G", "7", "54M"));
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    code = 0;
    std::string detail;
    try {
        RunWcnTest(*handle_);
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
        detail = status.GetDetail();
    }
    // The case runs as a list and reaches the list item's check (4000, not a refusal).
    EXPECT_EQ(code, 4000) << detail;
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_ListModeTxSegment_r"), 1u);
    EXPECT_EQ(LinesWith("CWifiRVXListNsftClass::StartTest").size(), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setTestMode_r"), 0u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// Only the chip version 0x200 is the RVX command set: a chip answering 0x201 or 0x1FF is of
// the older set, which alone is put in its test mode, and its test runs.
TEST_F(WifiOlderOnBench, OnlyChipVersion0x200SelectsTheRvxCommandSet) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    UseCfg(Common(0) + TxCase(1, "11G", "7", "54M"));
    for (const uint32_t word : {0x201u, 0x1FFu}) {
        SCOPED_TRACE(word);
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.chipVersionWord = word;
        wcn::SetTruth(Id(), truth);
        wcn::SetWifiOlderOpen(Id(), false);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        EXPECT_EQ(RunWcnTest(*handle_), 0);
        EXPECT_EQ(LinesWith("chipID = 0 (WIFIBEXOQUOR)").size(), 1u);
        EXPECT_EQ(LinesWith("Run WIFIBEXOQUOR NSFT").size(), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setTestMode_r"), 1u);
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), 1u);
    }
}

// The flow's own commands, each refused on its own, fail the run with the code their failure
// carries, naming the command.
TEST_F(WifiOlderOnBench, EachOfTheFlowsOwnCommandsRefusedFailsTheRun) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    UseCfg(Common(0) + TxCase(1, "11G", "7", "54M"));
    struct Row {
        const char* command;
        int32_t code;
        size_t measured;
    };
    const Row rows[] = {{"SP_QUOR_WIFI_OPEN_r", 4001, 0},
                        {"SP_QUOR_WiFi_GetChipVersion_r", 4004, 0},
                        {"SP_QUOR_WiFi_readMCR32_r", 4001, 0},
                        {"SP_QUOR_WiFi_setTestMode_r", 4001, 0},
                        {"SP_QUOR_WIFI_CLOSE_r", 4001, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        wcn::SetWifiOlderOpen(Id(), false);
        quorsim::FailureSpec failure;
        failure.function = row.command;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        quorsim::journal::Clear();
        int32_t code = 0;
        std::string detail;
        try {
            RunWcnTest(*handle_);
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            detail = status.GetDetail();
        }
        EXPECT_EQ(code, row.code);
        EXPECT_NE(detail.find(row.command), std::string::npos) << detail;
        EXPECT_EQ(Sent("VANTIX_WCN_WIFI_TX_FetchResult_r"), row.measured);
        quorsim::failures::Clear();
    }
}

// With the WiFi bypass a failed WiFi check lets the run go on and fails it at the end with
// the stored error; WiFi is closed either way.
TEST_F(WifiOlderOnBench, ABypassedWifiCheckFailsTheRunAtTheEnd) {
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.wifiTxHighFirst = 100;
    wcn::SetKnobs(Id(), knobs);
    for (int bypass : {0, 1}) {
        SCOPED_TRACE(bypass);
        UseCfg(Common(0) + TxCase(1, "11G", "7", "54M") +
               "[ShareLibrary Settings]\r\nby_pass_WIFI_NSFT_checking_failed = " +
               std::to_string(bypass) + "\r\n");
        wcn::SetWifiOlderOpen(Id(), false);
        quorsim::journal::Clear();
        int32_t code = 0;
        bool resultCode = false;
        driver_testing::g_statuses.clear();
        try {
            RunWcnTest(*handle_);
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A bypassed failure: its error was reported by the flow, the run ends by the
            // result code the run export reports no more.
            resultCode = true;
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            for (const driver_testing::DeliveredStatus& delivered : driver_testing::g_statuses)
                if (delivered.code == 4000)
                    code = 4000;
        }
        EXPECT_EQ(resultCode, bypass == 1);
        EXPECT_EQ(code, 4000);
        EXPECT_EQ(handle_->GetConnectivityOutcome().wifiCheckBypassed, bypass);
        EXPECT_EQ(LinesWith(bypass ? "wifi_nsft_check_fail_bypass = true"
                                   : "wifi_nsft_check_fail_bypass = false")
                      .size(),
                  1u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);
        EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
    }
}

// The Tx check logs the case's three translations (condition, bandwidth, rate) under the
// item's class name before its case line, and then its channel: 11G on channel 6, 40 MHz,
// 54 Mbit/s (the older set's rate code 11).
TEST_F(WifiOlderOnBench, TheTxCheckLogsTheCaseTranslationsBeforeTheCaseLine) {
    UseCfg(Common(0) + TxCase(1, "11G", "6", "54M", "WIFI CBW = BW40\r\n"));
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0);
    std::vector<std::string> expected =
        wifi_check_log::CaseTranslations("CWifiTestClass", 0, 1, "11G", 1, 1, "BW40", 11, "54M");
    expected.push_back(
        "WIFI TX Test case: 1, Condition: 11G, Rate: 54M, BW40, Tx power: 15.00, ANT: 0");
    expected.push_back("Channel: 6, Frequency: 2437 MHz");
    EXPECT_EQ(wifi_check_log::CheckCaseLines(), expected);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
