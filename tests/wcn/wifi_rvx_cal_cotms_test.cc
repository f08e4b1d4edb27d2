// The RVX WiFi co-TMS crystal calibrations on the simulated bench. The phone's crystal errs by
// C0 + C1 (T - 25) ppm at heater temperature T; in a series the heater rises one step per
// sample from 25 degrees. By Rx the phone samples its own crystal on the instrument's signal;
// by Tx the instrument measures each burst's frequency error and by single tone its analyser
// reads the tone's, and the phone fits C0/C1 from the errors fed to it. Expected errors, fits,
// temperatures and levels come from the bench's truth set here and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn/wifi_rvx_cal_class.h"
#include "wcn_call_sweep.h"
#include "wifi_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int32_t kCrystalTrimFlow = 9;
constexpr int kPort = 1;
constexpr double kHeaterC = 35.0;

std::string CoTms(int mode, const std::string& more = "") {
    // The first of a key's lines holds: `more` goes before the defaults it replaces.
    return "[WIFI TEST Common Settings]\r\n" + more + "WIFICOTMS = " + std::to_string(mode) +
           "\r\nWIFICOTMS_AFCTEST = 1\r\nWIFICOTMS_C0C1TEST = 1\r\nCenterFreq = 2437\r\n"
           "cap_id = 5\r\naac = 7\r\nSamplePoint = 8\r\n";
}

std::string TxCase(const std::string& ant = "0") {
    return "[WIFI CO-TMS TX Test Case]\r\nWIFI TEST Condition = 11G\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 1\r\nWIFI Rate = 54\r\n"
           "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 16\r\nANT = " +
           ant + "\r\nLoss = 0\r\n";
}

struct Bench {
    const char* name;
    double frequencyNoiseHz, rxNoiseDb, trueLossDb, configuredDb;
};

class WifiRvxCoTms : public wifi_cal_testing::WifiCalItemTest<CWifiCalRVXClass> {
  protected:
    void SetUp() override {
        WifiCalItemTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::failures::Clear();
        WifiCalItemTest::TearDown();
    }
    // A version-6 RVX chip of the newer architecture whose receiver reports the level at its
    // antenna as it is, its series sampling eight points, WiFi open, the link lossless.
    void Fresh() {
        quorsim::failures::Clear();
        wcn::Truth truth;
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        truth.wifi.chipVersion = 6;
        truth.wifi.features = 0xC;
        truth.wifi.bandwidthMask = {{0x3, 0x3, 0x0}};
        truth.wifi.supportBand = {{0x3, 0x3, 0x0, 0x0}};
        truth.wifi.rssiGainDb = {{0, 0}};
        truth.wifi.afcSamplePoints = 8;
        wcn::SetTruth(Id(), truth);
        wcn::SetKnobs(Id(), wcn::Knobs{});
        wcn::SetHeaterTemperatureC(Id(), kHeaterC);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        UseLink(0.0, 0.0);
        wcn::SetWifiOlderOpen(Id(), true);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        csvMark_ = CsvLines().size();
    }
    // The link loses `trueDb` both ways where the instrument compensates `configuredDb`.
    void UseLink(double trueDb, double configuredDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), kPort, direction, {{0, trueDb}});
            for (int group : {0, 1, 2, 3, 14})
                for (int antenna : {0, 1})
                    wcn::SetCableLoss(Id(), group, antenna, direction, configuredDb);
        }
    }
    // The phone's series ask for `n` samples each.
    void ChangeSamples(int n) {
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.afcSamplePoints = n;
        wcn::SetTruth(Id(), truth);
    }
    void Knob(const std::function<void(wcn::Knobs&)>& set) {
        wcn::Knobs k = wcn::KnobsOf(Id());
        set(k);
        wcn::SetKnobs(Id(), k);
    }
    static void FailCall(const char* function, int nth = 0) {
        quorsim::FailureSpec spec;
        spec.function = function;
        if (nth > 0)
            spec.nthCall = nth;
        else
            spec.times = 0;
        quorsim::failures::Inject(spec);
    }
    int32_t Run() { return RunItem(kCrystalTrimFlow); }
    std::vector<std::string> ReportLines(const std::string& part) {
        return wifi_cal_testing::LinesHolding(CsvLines(), csvMark_, part);
    }
    std::pair<double, double> ReportedFit() {
        return wifi_cal_testing::ReportedFit(ReportLines("[WIFI_C0C1_Calibration_CNF] Status:"));
    }
    // The errors fed to the phone's series, in order.
    std::vector<double> FedErrors() const {
        std::vector<double> errors;
        for (const std::string& f : JournalledFields("SP_QUOR_WIFI_FreErr_Calibration_r")) {
            double error = 0.0;
            EXPECT_EQ(std::sscanf(f.c_str(), "timeout=%*u error=%lf", &error), 1) << f;
            errors.push_back(error);
        }
        return errors;
    }
    // The actions of a co-TMS request's calls, in order.
    std::vector<int> Actions(const char* function) const {
        std::vector<int> actions;
        for (const std::string& f : JournalledFields(function)) {
            const size_t at = f.find("action=");
            actions.push_back(at == std::string::npos ? -1 : std::atoi(f.c_str() + at + 7));
        }
        return actions;
    }
    // A series of eight fed the model's errors: the AFC's at the heater's 25 degrees, the C0/C1
    // one's from 25 degrees up; and the phone's fit is the model's.
    void ExpectSeriesOfTheModel(double toleranceppm) {
        const wcn::WifiTruth truth = wcn::TruthOf(Id()).wifi;
        const std::vector<double> fed = FedErrors();
        ASSERT_EQ(fed.size(), 16u);
        for (size_t k = 0; k < fed.size(); ++k) {
            const double t = k < 8 ? 25.0 : 25.0 + truth.heaterStepC * static_cast<double>(k - 8);
            EXPECT_NEAR(fed[k], truth.c0Ppm + truth.c1PpmPerC * (t - 25.0), toleranceppm) << k;
        }
        EXPECT_EQ(Actions("SP_QUOR_WIFI_AFC_Calibration_r"), (std::vector<int>{2, 0}));
        EXPECT_EQ(Actions("SP_QUOR_WIFI_C0C1_Calibration_r"), (std::vector<int>{2, 0}));
        const auto [c0, c1] = ReportedFit();
        EXPECT_NEAR(c0, truth.c0Ppm, 0.01);
        EXPECT_NEAR(c1, truth.c1PpmPerC, 0.01);
        EXPECT_EQ(ReportLines(",Check Result: PASS").size(), 2u);
    }
    // A fresh phone on a bench, the calibration of the CFG run on it.
    int32_t RunOn(const Bench& b, const std::string& cfg);
    void ExpectEachCallFails(const std::function<void()>& arrange) {
        wcn_testing::ExpectEachCallFailsTheRun(
            Id(),
            {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
             "SP_QUOR_WIFI_CLOSE_r", "VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_IsCarkitMode_r"},
            "VANTIX_WCN_WIFI_GetRfPort_r",
            [&] {
                arrange();
                return Run();
            },
            [&] { return handle_->GetConnectivityOutcome().failed; });
    }

    size_t csvMark_ = 0;
};

int32_t WifiRvxCoTms::RunOn(const Bench& b, const std::string& cfg) {
    Fresh();
    quorsim::NoiseSigma noise;
    noise.frequencyHz = b.frequencyNoiseHz;
    noise.rxLevelDb = b.rxNoiseDb;
    quorsim::rf::SetNoise(noise);
    UseLink(b.trueLossDb, b.configuredDb);
    UseCfg(cfg);
    return Run();
}

const Bench kBenches[] = {{"plain", 0.0, 0.0, 1.0, 0.0},
                          {"noise", 5.0, 0.3, 1.0, 0.0},
                          {"lossy compensated cable", 0.0, 0.0, 9.0, 8.0}};

// ---- By Rx ----

// The phone hears the instrument's -55 dBm less the link's uncompensated dB on channel 6 (2437
// MHz), the AFC reports the heater's temperature, the C0/C1 request carries it, and the
// phone's fit of its own crystal is the model's; the receiver is stopped and the adapter
// closed.
TEST_F(WifiRvxCoTms, ByRxThePhoneCalibratesOnTheInstrumentsSignal) {
    for (const Bench& b : kBenches) {
        SCOPED_TRACE(b.name);
        ASSERT_EQ(RunOn(b, CoTms(1)), 0) << Detail();
        const wcn::WifiTruth truth = wcn::TruthOf(Id()).wifi;

        EXPECT_EQ(JournalledFields("VANTIX_WCN_WIFI_RX_StartIteration_r"),
                  (std::vector<std::string>{"level=-55.00 frequency=2437 frames=0 condition=1 "
                                            "rate=7 kind=1 closing=0"}));
        const std::vector<std::string> channel =
            JournalledFields("SP_QUOR_WiFi_RVX_DBDCSetChannel_r");
        ASSERT_EQ(channel.size(), 1u);
        EXPECT_NE(channel[0].find("band=0 channel=6 "), std::string::npos) << channel[0];
        if (b.rxNoiseDb == 0.0) {
            const int rssi = static_cast<int>(std::lround(-55.0 - b.trueLossDb + b.configuredDb));
            EXPECT_EQ(
                LinesWith(("1after setup wifi_rssi= " + std::to_string(rssi) + ", normal").c_str())
                    .size(),
                1u);
        }
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r"), 1u);
        EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_AFC_Calibration_r"),
                  (std::vector<std::string>{"timeout=30000 action=0 aac=7 capId=5"}));
        EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r"),
                  (std::vector<std::string>{
                      "timeout=30000 action=0 samples=8 centre=2437.0 temperature=35.0"}));
        EXPECT_EQ(Sent("SP_QUOR_WIFI_FreErr_Calibration_r"), 0u);
        const int best =
            truth.c1Factory + static_cast<int>(std::lround(truth.c0Ppm / truth.c1PpmPerStep));
        EXPECT_EQ(ReportLines("[WIFI_AFC_Calibration_CNF] Status:0 AAC:7 CAP_ID:" +
                              std::to_string(best) + " temperature:35.000000 ,Check Result: PASS")
                      .size(),
                  1u);
        const auto [c0, c1] = ReportedFit();
        EXPECT_NEAR(c0, truth.c0Ppm, 0.01);
        EXPECT_NEAR(c1, truth.c1PpmPerC, 0.01);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

// The AFC is judged on the phone's confirm, its status and its own CAP ID, and the report line
// shows that verdict: a CAP ID of 0 in the file passes on the phone's answer; a phone that
// answers CAP ID 0 fails the check with 4000 and its message, and its line says FAIL.
TEST_F(WifiRvxCoTms, TheAfcIsJudgedOnThePhonesOwnCapId) {
    EXPECT_EQ(RunOn(kBenches[0], CoTms(1, "cap_id = 0\r\n")), 0)
        << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_AFC_Calibration_r"),
              (std::vector<std::string>{"timeout=30000 action=0 aac=7 capId=0"}));
    std::vector<std::string> afc = ReportLines("[WIFI_AFC_Calibration_CNF] Status:0 ");
    ASSERT_EQ(afc.size(), 1u);
    EXPECT_NE(afc[0].find(",Check Result: PASS"), std::string::npos) << afc[0];

    Fresh();
    wcn::Truth truth = wcn::TruthOf(Id());
    truth.wifi.c1Factory = 0;
    truth.wifi.c0Ppm = 0.0;
    wcn::SetTruth(Id(), truth);
    UseLink(0.0, 0.0);
    csvMark_ = CsvLines().size();
    UseCfg(CoTms(1));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(handle_->GetConnectivityOutcome().errorStatus.GetDetail(),
              std::string("StartCheck  WIFICOTMS_AFCTEST failed, please check WIFICOTMS_AFCTEST "
                          "result"));
    afc = ReportLines("[WIFI_AFC_Calibration_CNF] Status:0 AAC:7 CAP_ID:0 ");
    ASSERT_EQ(afc.size(), 1u);
    EXPECT_NE(afc[0].find(",Check Result: FAIL"), std::string::npos) << afc[0];
}

// What fails the calibration by Rx, what reaches the phone then, and that the adapter is
// closed on every failure of the test step.
TEST_F(WifiRvxCoTms, ByRxFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string more;
        int32_t code;
        const char* detail;
        size_t afc, c0c1;
    };
    const Case cases[] = {
        // A cable 15 dB lossier than its compensation: the phone hears -70 dBm five times.
        {"not connected", [&] { UseLink(15.0, 0.0); }, "", 3000,
         "wifi RSSI retry time reach to max = 5 Fail", 0, 0},
        {"AFC at 45 degrees", [&] { wcn::SetHeaterTemperatureC(Id(), 45.0); }, "", 4000,
         "StartTest s_wifi_c0c1_calibration_req check tempture fail", 1, 0},
        {"fit with C0 = 0", [&] { Knob([](wcn::Knobs& k) { k.coTmsZeroC0 = 1; }); }, "", 4000,
         "StartCheck  WIFICOTMS_C0C1TEST failed, please check WIFICOTMS_C0C1TEST result", 1, 1},
        {"phone's status not 0", [&] { Knob([](wcn::Knobs& k) { k.coTmsStatus = 3; }); }, "", 4000,
         "StartCheck  WIFICOTMS_AFCTEST failed, please check WIFICOTMS_AFCTEST result", 1, 1},
        // No temperature from the phone: the configured default, none, fails the range.
        {"no confirm written", [&] { Knob([](wcn::Knobs& k) { k.coTmsNoConfirm = 1; }); }, "", 4000,
         "StartTest s_wifi_c0c1_calibration_req check tempture fail", 1, 0},
        // The refused AFC gives no temperature: the configured one stands in, and the AFC fails.
        {"AFC refused", [] { FailCall("SP_QUOR_WIFI_AFC_Calibration_r"); }, "Temperature = 30\r\n",
         4000, "WIFICOTMS_AFCTEST failed", 1, 1},
        {"Rx information refused", [] { FailCall("SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r"); }, "", 4001,
         "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r() Fail", 0, 0},
        {"Rx start refused", [] { FailCall("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"); }, "", 4001,
         "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r() Fail", 0, 0},
        {"Rx stop refused", [] { FailCall("SP_QUOR_WiFi_RVX_DBDCStopRX_r"); }, "", 4001,
         "SP_QUOR_WiFi_RVX_DBDCStopRX_r() Fail", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        UseCfg(CoTms(1, c.more));
        c.arrange();
        EXPECT_EQ(Run(), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), c.afc);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), c.c0c1);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
    // Five readings, four pauses of a second, before the connection is given up.
    Fresh();
    UseLink(15.0, 0.0);
    UseCfg(CoTms(1));
    EXPECT_EQ(Run(), 3000);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r"), 5u);
    EXPECT_EQ(LinesWith("retry times:5 ,wifi_rssi= -70").size(), 1u);
    // The refused AFC: the C0/C1 request took the configured temperature.
    Fresh();
    UseCfg(CoTms(1, "Temperature = 30\r\n"));
    FailCall("SP_QUOR_WIFI_AFC_Calibration_r");
    EXPECT_EQ(Run(), 4000);
    const std::vector<std::string> c0c1 = JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r");
    ASSERT_EQ(c0c1.size(), 1u);
    EXPECT_NE(c0c1[0].find("temperature=30.0"), std::string::npos) << c0c1[0];
}

// ---- By Tx ----

// Eight bursts per series on channel 6 of the centre frequency, each burst's measured error
// the crystal's at the heater's temperature then, the phone's fit the model's; the AFC's
// temperature in both C0/C1 requests; the receiver stopped and the adapter closed.
TEST_F(WifiRvxCoTms, ByTxTheMeasuredErrorsFeedThePhonesFit) {
    for (const Bench& b : kBenches) {
        SCOPED_TRACE(b.name);
        ASSERT_EQ(RunOn(b, CoTms(2) + TxCase()), 0) << Detail();

        ExpectSeriesOfTheModel(0.02);
        const std::vector<std::string> channels =
            JournalledFields("SP_QUOR_WiFi_RVX_DBDCSetChannel_r");
        ASSERT_EQ(channels.size(), 16u);
        for (const std::string& f : channels)
            EXPECT_NE(f.find("band=0 channel=6 "), std::string::npos) << f;
        for (const std::string& f : JournalledFields("VANTIX_WCN_WIFI_TX_StartIteration_r"))
            EXPECT_NE(f.find("frequency=2437"), std::string::npos) << f;
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 16u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 16u);
        // Each burst logs what the instrument measured, down to the frequency it measured at.
        for (const char* line :
             {" 0 Sampling segment_index = ", " 0 Sampling test_channel_number = ",
              " 0 Sampling case_index = ", " 0 Sampling test_condition = "})
            EXPECT_EQ(LinesWith(line).size(), 16u) << line;
        EXPECT_EQ(LinesWith(" 0 Sampling freqMHz = 2437 ").size(), 16u);
        EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
        // The AFC's temperature (the heater's 25 degrees after the AFC series) in both requests.
        for (const std::string& f : JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r"))
            EXPECT_NE(f.find("temperature=25.0"), std::string::npos) << f;
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

TEST_F(WifiRvxCoTms, ByTxFailures) {
    struct Case {
        const char* name;
        std::string cfg;
        std::function<void()> arrange;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        // Without its case, or on an antenna without a 2.4 GHz car kit, refused unsent.
        {"no Tx case", CoTms(2), [] {}, 1002, "WIFI CO-TMS TX Test Case"},
        {"ANT 2", CoTms(2) + TxCase("2"), [] {}, 1002, "Keyword:ANT, value:2"},
        {"nothing measured", CoTms(2) + TxCase(),
         [&] { Knob([](wcn::Knobs& k) { k.wifiZeroReading = 1; }); }, 4000, "no burst measured"},
        // The phone's fit without any sample fails its C0/C1 check.
        {"samples refused", CoTms(2) + TxCase(),
         [] { FailCall("SP_QUOR_WIFI_FreErr_Calibration_r"); }, 4000, "WIFICOTMS_C0C1TEST failed"},
        {"closing C0/C1 refused", CoTms(2) + TxCase(),
         [] { FailCall("SP_QUOR_WIFI_C0C1_Calibration_r", 2); }, 4000, "WIFICOTMS_C0C1TEST failed"},
        {"Tx start refused", CoTms(2) + TxCase(),
         [] { FailCall("SP_QUOR_WiFi_RVX_DBDCStartTX_r"); }, 4001,
         "SP_QUOR_WiFi_RVX_DBDCStartTX_r() Fail"},
        // Without the AFC the configured temperature goes: its default is none.
        {"no AFC temperature", CoTms(2, "WIFICOTMS_AFCTEST = 0\r\n") + TxCase(), [] {}, 4000,
         "StartTest s_wifi_c0c1_calibration_req check tempture fail"},
        {"Rx path refused in the C0/C1 series",
         CoTms(2, "WIFICOTMS_AFCTEST = 0\r\nTemperature = 30\r\n") + TxCase(),
         [] { FailCall("SP_QUOR_WiFi_RVX_SetRxPathv2_r"); }, 4001,
         "SP_QUOR_WiFi_RVX_SetRxPathv2_r,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        UseCfg(c.cfg);
        c.arrange();
        EXPECT_EQ(Run(), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
        if (c.code == 1002)
            EXPECT_EQ(
                Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r") + Sent("SP_QUOR_WIFI_AFC_Calibration_r"),
                0u);
        else
            EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

// "MAX_SAMPLE_LIMIT" bounds each series against a phone that asks for more; 0 samples nothing
// but still closes both series.
TEST_F(WifiRvxCoTms, TheSampleLimitBoundsEachSeries) {
    struct Case {
        int limit;
        bool endless;
        size_t perSeries;
    };
    for (const Case& c : {Case{3, false, 3}, Case{3, true, 3}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.limit);
        for (int mode : {2, 3}) {
            SCOPED_TRACE(mode);
            Fresh();
            Knob([&](wcn::Knobs& k) { k.coTmsEndless = c.endless ? 1 : 0; });
            UseCfg(CoTms(mode, "MAX_SAMPLE_LIMIT = " + std::to_string(c.limit) + "\r\n") +
                   TxCase());
            const int32_t code = Run();
            EXPECT_EQ(Sent("SP_QUOR_WIFI_FreErr_Calibration_r"), 2 * c.perSeries);
            EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), 2u);
            EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 2u);
            // Three samples still fit a line; none leave the phone no fit to give.
            EXPECT_EQ(code, c.perSeries >= 2 ? 0 : 4000) << Detail();
        }
    }
}

// ---- By single tone ----

// The analyser reads the tone's frequency error, which is the crystal's at the heater's
// temperature: the series feed the model's errors and the phone's fit is the model's. The
// power command goes once per AFC cycle and twice per C0/C1 cycle; no receiver is stopped.
TEST_F(WifiRvxCoTms, BySingleToneTheAnalysersErrorsFeedThePhonesFit) {
    for (const Bench& b : kBenches) {
        SCOPED_TRACE(b.name);
        ASSERT_EQ(RunOn(b, CoTms(3, "instrument GPRF SingleTone FREQuency = 2412\r\n")), 0)
            << Detail();

        ExpectSeriesOfTheModel(0.02);
        EXPECT_EQ(JournalledFields("VANTIX_WCN_SingleTone_TX_PreSetting_r"),
                  (std::vector<std::string>{"frequency=2412 power=20 span=20 threshold=-25"}));
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetTxPowerExt_r"), 8u + 2u * 8u);
        const std::vector<std::string> tones = JournalledFields("SP_QUOR_WiFi_RVX_DBDCTXTone_r");
        ASSERT_EQ(tones.size(), 32u);
        for (size_t k = 0; k < tones.size(); ++k)
            EXPECT_NE(tones[k].find(k % 2 == 0 ? " on=1 " : " on=0 "), std::string::npos)
                << tones[k];
        EXPECT_FALSE(wcn::MeasureTonePpm(Id(), 1).has_value());  // the tone is off
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopRX_r"), 0u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

TEST_F(WifiRvxCoTms, BySingleToneFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int32_t code;
        const char* detail;
        std::string more;
    };
    const Case cases[] = {
        {"no AFC temperature", [] {}, 4000,
         "StartTest s_wifi_c0c1_calibration_req check tempture fail", "WIFICOTMS_AFCTEST = 0\r\n"},
        // The analyser finds no tone when the phone sends none: the instrument's error.
        {"tone refused", [] { FailCall("SP_QUOR_WiFi_RVX_DBDCTXTone_r"); }, 4001,
         "SP_QUOR_WiFi_RVX_DBDCTXTone_r() Fail", ""},
        {"no tone found", [] { FailCall("VANTIX_WCN_SingleTone_TX_FetchResult"); }, 5011, "", ""},
        {"phone's status not 0", [&] { Knob([](wcn::Knobs& k) { k.coTmsStatus = 3; }); }, 4000,
         "WIFICOTMS_AFCTEST failed", ""},
        {"fit with C0 = 0", [&] { Knob([](wcn::Knobs& k) { k.coTmsZeroC0 = 1; }); }, 4000,
         "WIFICOTMS_C0C1TEST failed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        UseCfg(CoTms(3, c.more));
        c.arrange();
        EXPECT_EQ(Run(), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_FALSE(wcn::MeasureTonePpm(Id(), 1).has_value());
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

// ---- Each call ----

TEST_F(WifiRvxCoTms, EachCallOfAPassingCalibrationFailedOnItsOwnFailsTheRun) {
    // Series of three samples keep the sweep short.
    const std::string cfgs[] = {CoTms(1), CoTms(2, "SamplePoint = 3\r\n") + TxCase(),
                                CoTms(3, "SamplePoint = 3\r\n")};
    for (const std::string& cfg : cfgs) {
        SCOPED_TRACE(cfg.substr(0, 40));
        Fresh();
        ChangeSamples(3);
        UseCfg(cfg);
        ASSERT_EQ(Run(), 0) << Detail();
        ExpectEachCallFails([&] {
            ChangeSamples(3);
            wcn::SetHeaterTemperatureC(Id(), kHeaterC);
            wcn::SetWifiOlderOpen(Id(), true);
        });
    }
}

// ---- Both tests off ----

// With both switches off each calibration sets the phone up and logs, asks nothing of the
// phone's calibration and judges nothing.
TEST_F(WifiRvxCoTms, WithBothTestsOffTheCalibrationsOnlyLog) {
    const std::string off = "WIFICOTMS_AFCTEST = 0\r\nWIFICOTMS_C0C1TEST = 0\r\n";
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        Fresh();
        UseCfg(CoTms(mode, off) + TxCase());
        ASSERT_EQ(Run(), 0) << Detail();
        EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r") + Sent("SP_QUOR_WIFI_C0C1_Calibration_r") +
                      Sent("SP_QUOR_WIFI_FreErr_Calibration_r"),
                  0u);
        EXPECT_EQ(LinesWith("not test WIFICOTMS_AFCTEST").size(), 1u);
        EXPECT_EQ(ReportLines("Check Result").size(), 0u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
