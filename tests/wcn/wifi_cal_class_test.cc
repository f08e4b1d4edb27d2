// The older command set's WiFi power calibration on the simulated bench. The phone transmits
// at packet power/2 - (FEM byte - its true FEM byte)/2 + its channel's offset, applies a
// rewritten FEM byte at once, and the instrument measures it through the DUT's link (true
// loss against the configured cable loss) with the bench's noise. Every expected figure comes
// from the CFG text written here and from the phone's truth.

#include "wcn/wifi_cal_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_call_sweep.h"
#include "wifi_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kFem24 = 732;
constexpr uint32_t kFem5 = 862;

std::string Common(const std::string& more = "") {
    return "[WIFI TEST Common Settings]\r\nRF port = RF1\r\nCal Delay(ms) = 10\r\n" + more;
}

std::string CalCase(int n, const char* channels, double powerDbm, const char* type = "2.4G",
                    const char* more = "") {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[WIFI TX CAL Test Case_%d]\r\nWIFI TEST Condition = 11G\r\n"
                  "WIFI TEST Channel = %s\r\nWIFI Rate = 54M\r\nWIFI TX Power = %.1f\r\n"
                  "WIFI Channel Type = %s\r\nANT = 0\r\n%s",
                  n, channels, powerDbm, type, more);
    return text;
}

class WifiCalOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        Fresh();
    }
    // The phone of the work package: FEM byte 10 where 8 is nominal, no offset on the
    // 2.4 GHz band; WiFi open in test mode, a healthy bench.
    void Fresh() {
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kOlder;
        truth.wifi.features = 0;
        truth.wifi.femTrue = {{8, 20}};
        truth.wifi.femNvInitial = {{10, 20}};
        truth.wifi.txOffsetDb = {{{{0.0, 0.0}}, {{-1.3, 0.0}}, {{0.0, 0.0}}}};
        truth.wifi.rippleDb = 0.0;
        wcn::SetTruth(Id(), truth);
        wcn::SetKnobs(Id(), wcn::Knobs{});
        wcn::WriteFemNv(Id(), kFem24, 10);
        wcn::WriteFemNv(Id(), kFem5, 20);
        wcn::SetWifiOlderOpen(Id(), true);
        quorsim::failures::Clear();
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        UseLink(0.0, 0.0);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        reportMark_ = AllReportLines().size();
    }
    void TearDown() override {
        quorsim::failures::Clear();
        DriverTest::TearDown();
    }
    void UseLink(double trueLossDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(Id(), kPort, 0, {{0, trueLossDb}});
        for (int group : {0, 2})
            wcn::SetCableLoss(Id(), group, 0, 0, configuredDb);
    }
    void ChangeTruth(const std::function<void(wcn::WifiTruth&)>& change) {
        wcn::Truth truth = wcn::TruthOf(Id());
        change(truth.wifi);
        wcn::SetTruth(Id(), truth);
    }
    // The phone's true offset e on a channel of a band, antenna 0.
    double Offset(int type, int channel) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return w.txOffsetDb[type][0] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }

    // 0 when the calibration passed, else the code of its error.
    int32_t Run(int32_t wlanCalType = 1) {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiCalTestClass>(handle_, id_, wlanCalType);
        return item_->Run() == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::string Detail() const { return handle_->GetConnectivityOutcome().errorStatus.GetDetail(); }

    std::vector<std::string> AllReportLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    }
    // The report lines since the last Fresh() holding `part`.
    std::vector<std::string> ReportLines(const std::string& part) {
        return wifi_cal_testing::LinesHolding(AllReportLines(), reportMark_, part);
    }
    std::vector<std::string> CallOrder() const {
        std::vector<std::string> names;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id()))
            names.push_back(e.function);
        return names;
    }

    std::unique_ptr<CWifiCalTestClass> item_;
    size_t reportMark_ = 0;
};

// The work package on a plain bench, with power noise, and on a 7.5 dB cable the instrument's
// cable loss compensates: 18 dBm asked at packet power 36 comes out 17 dBm (FEM byte 10, true
// 8), one +1.0 dB correction sends packet power 38, the phone then transmits 18 dBm, and the
// FEM byte returns to the true 8.
TEST_F(WifiCalOnBench, WorkPackagePowerCalibrationBringsTheFemByteToTheTruth) {
    struct Bench {
        const char* name;
        double noiseDb, trueLossDb, configuredDb;
    };
    const Bench benches[] = {
        {"plain", 0.0, 0.0, 0.0}, {"noise", 0.05, 0.0, 0.0}, {"lossy cable", 0.0, 7.5, 7.5}};
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        Fresh();
        quorsim::NoiseSigma noise;
        noise.powerDb = b.noiseDb;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb, b.configuredDb);
        UseCfg(Common() + CalCase(1, "6", 18.0));
        driver_testing::g_lines.clear();
        ASSERT_EQ(Run(), 0) << Detail();

        EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), wcn::TruthOf(Id()).wifi.femTrue[0]);
        EXPECT_EQ(wcn::ReadFemNv(Id(), kFem5), 20);  // the other band untouched
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_setChannel_r"),
                  (std::vector<std::string>{"timeout=1200 kHz=2437000"}));
        const std::vector<std::string> packets = JournalledFields("SP_QUOR_WiFi_setPacketTxEx_r");
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_NE(packets[0].find("power=36"), std::string::npos) << packets[0];
        EXPECT_NE(packets[1].find("power=38"), std::string::npos) << packets[1];
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_ReadNVRAM_r"),
                  (std::vector<std::string>{"timeout=1200 kind=3 address=732"}));
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_WriteNVRAM_r"),
                  (std::vector<std::string>{"timeout=1200 kind=3 address=732 value=8"}));
        if (b.noiseDb == 0.0) {
            // The phone commands of the Tx step and of the one correction, each named before
            // its result line; the step names the packet command in its own short form.
            const std::vector<std::string> names{
                "SP_QUOR_WiFi_setChannel_r()",     "SP_QUOR_WiFi_setRate_r()",
                "SP_QUOR_WiFi_setBandwidthEx_r()", "SP_QUOR_WiFi_setGuardinterval_r()",
                "SP_QUOR_WiFi_setBandwidth_r()",   "SP_QUOR_WiFi_setModeSelect_r()",
                "P_QUOR_WiFi_setPacketTxEx_r()",   "SP_QUOR_WiFi_setPacketTxEx_r()",
                "SP_QUOR_WiFi_setStandBy_r()"};
            std::vector<std::string> named;
            const std::vector<std::string>& lines = driver_testing::g_lines;
            for (size_t i = 0; i < lines.size(); ++i) {
                for (const std::string& name : names) {
                    const std::string& l = lines[i];
                    const bool ends =
                        l.size() >= name.size() &&
                        l.compare(l.size() - name.size(), name.size(), name) == 0 &&
                        (l.size() == name.size() || l[l.size() - name.size() - 1] != 'S');
                    if (!ends)
                        continue;
                    named.push_back(name);
                    EXPECT_TRUE(i + 1 < lines.size() &&
                                lines[i + 1].find("mr = 0") != std::string::npos)
                        << name;
                }
            }
            EXPECT_EQ(named,
                      (std::vector<std::string>{
                          "SP_QUOR_WiFi_setChannel_r()", "SP_QUOR_WiFi_setRate_r()",
                          "SP_QUOR_WiFi_setBandwidthEx_r()", "SP_QUOR_WiFi_setGuardinterval_r()",
                          "SP_QUOR_WiFi_setBandwidth_r()", "SP_QUOR_WiFi_setModeSelect_r()",
                          "P_QUOR_WiFi_setPacketTxEx_r()", "SP_QUOR_WiFi_setStandBy_r()",
                          "SP_QUOR_WiFi_setPacketTxEx_r()", "SP_QUOR_WiFi_setStandBy_r()"}));
            EXPECT_EQ(ReportLines("Original measured TX Power : 17.000000").size(), 1u);
            EXPECT_EQ(ReportLines("After 1 time compensation and measure the TX Power  : "
                                  "18.000000")
                          .size(),
                      1u);
        }
        EXPECT_EQ(ReportLines("Original FEM Gain NVRAM Read Value : 10").size(), 1u);
        EXPECT_EQ(ReportLines("New NVRAM Read Value : 8").size(), 1u);
        EXPECT_EQ(ReportLines("Power Calibration PASS").size(), 1u);
        EXPECT_EQ(ReportLines("WIFI TX Calibration Test Case: 1").size(), 1u);

        // After the last case: closed, reopened, probed and put in test mode, in that order.
        std::vector<std::string> order = CallOrder();
        const auto close = std::find(order.begin(), order.end(), "SP_QUOR_WIFI_CLOSE_r");
        ASSERT_NE(close, order.end());
        const std::vector<std::string> tail(close, order.end());
        const std::vector<std::string> expectedTail{
            "SP_QUOR_WIFI_CLOSE_r", "SP_QUOR_WIFI_OPEN_r", "SP_QUOR_WiFi_GetChipVersion_r",
            "SP_QUOR_WiFi_readMCR32_r", "SP_QUOR_WiFi_setTestMode_r"};
        std::vector<std::string> phoneTail;
        for (const std::string& name : tail)
            if (name.rfind("SP_QUOR_", 0) == 0)
                phoneTail.push_back(name);
        EXPECT_EQ(phoneTail, expectedTail);
        EXPECT_TRUE(wcn::WifiOlderOpen(Id()));
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// A channel with its own offset and three channels of one case: each reads the byte the
// phone holds then and leaves it where the truth's output is within 0.5 dB of the target.
TEST_F(WifiCalOnBench, EachChannelRewritesTheBandsByteFromWhatThePhoneHolds) {
    ChangeTruth([](wcn::WifiTruth& w) {
        w.rippleDb = 0.6;
        w.ripplePeriodChannels = 20.0;
    });
    UseCfg(Common() + CalCase(1, "1,6,11", 18.0));
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReadNVRAM_r"), 3u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), 3u);
    // The byte the last channel (11) left: its output within the window.
    const int nv = wcn::ReadFemNv(Id(), kFem24);
    const int femTrue = wcn::TruthOf(Id()).wifi.femTrue[0];
    EXPECT_LE(std::fabs(18.0 - (18.0 - (nv - femTrue) / 2.0 + Offset(0, 11))), 0.5);
    EXPECT_EQ(ReportLines("Power Calibration PASS").size(), 3u);
}

// "5G" reads and writes the 5 GHz byte; the band's offset -1.3 dB asks +1.5 dB.
TEST_F(WifiCalOnBench, TheFiveGigahertzCaseCalibratesItsOwnByte) {
    UseCfg(Common() + CalCase(1, "36", 16.0, "5G"));
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10);
    const int nv = wcn::ReadFemNv(Id(), kFem5);
    EXPECT_EQ(nv, 20 - 3);
    EXPECT_LE(std::fabs(-(nv - 20) / 2.0 + Offset(1, 36)), 0.5);
    EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_ReadNVRAM_r"),
              (std::vector<std::string>{"timeout=1200 kind=3 address=862"}));
}

// What fails the calibration, and what the phone's NVRAM holds then.
TEST_F(WifiCalOnBench, FailuresEndTheCalibrationWithoutAWrongWrite) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int32_t code;
        const char* detail;
        size_t writes;
    };
    const auto fail = [](const char* function, unsigned times, unsigned nth = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.times = times;
        spec.nthCall = nth;
        quorsim::failures::Inject(spec);
    };
    const Case cases[] = {
        {"the analyser reads 0.0",
         [&] {
             wcn::Knobs k;
             k.wifiZeroReading = 1;
             wcn::SetKnobs(Id(), k);
         },
         4000, "", 0},
        {"every reading NaN",
         [&] {
             wcn::Knobs k;
             k.wifiMeasureNan = 1;
             wcn::SetKnobs(Id(), k);
         },
         4000, "", 0},
        {"setChannel refused twice", [&] { fail("SP_QUOR_WiFi_setChannel_r", 2); }, 4001,
         "SP_QUOR_WiFi_setChannel_r FAIL!", 0},
        {"NVRAM read refused", [&] { fail("SP_QUOR_WiFi_ReadNVRAM_r", 1); }, 4002,
         "SP_QUOR_WiFi_ReadNVRAM_r FAIL!", 0},
        {"NVRAM write refused", [&] { fail("SP_QUOR_WiFi_WriteNVRAM_r", 1); }, 4003,
         "SP_QUOR_WiFi_WriteNVRAM_r FAIL!", 1},
        {"test mode refused twice after reopening", [&] { fail("SP_QUOR_WiFi_setTestMode_r", 2); },
         4001, "SP_QUOR_WiFi_setTestMode_r FAIL!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        UseCfg(Common() + CalCase(1, "6", 18.0));
        c.arrange();
        EXPECT_EQ(Run(), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), c.writes);
        if (c.writes == 0) {
            EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10);
        }
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// A reading past any transmitter (a link whose loss is a gain of 1e12 dB, or an infinite
// one) would become the next packet power's correction: the calibration fails naming the
// fetch before any packet power is derived from it, and the FEM byte is not rewritten.
TEST_F(WifiCalOnBench, AnAbsurdPowerReadingFailsNamingTheFetchAndWritesNothing) {
    const struct {
        double lossDb;
        const char* reading;
    } cases[] = {
        {-1e12, "1e+12"},
        {-std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        Fresh();
        UseLink(c.lossDb, 0.0);
        UseCfg(Common() + CalCase(1, "6", 18.0));
        EXPECT_EQ(Run(), 5011) << Detail();
        EXPECT_EQ(
            Detail().rfind(
                std::string("Call:VANTIX_WCN_WIFI_TX_FetchResult_r, Reading:") + c.reading, 0),
            0u)
            << Detail();
        EXPECT_NE(Detail().find("Range:[-200, 100] dBm"), std::string::npos) << Detail();
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setPacketTxEx_r"), 1u) << "only the first packet";
        EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), 0u);
        EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10);
    }
}

// A refusal the phone takes back on the resend passes unnoticed, without log lines of its own.
TEST_F(WifiCalOnBench, ACommandRefusedOnceIsResentSilently) {
    quorsim::FailureSpec spec;
    spec.function = "SP_QUOR_WiFi_setChannel_r";
    quorsim::failures::Inject(spec);
    UseCfg(Common() + CalCase(1, "6", 18.0));
    ASSERT_EQ(Run(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setChannel_r"), 2u);
    EXPECT_EQ(LinesWith("SP_QUOR_WiFi_setChannel_r()").size(), 1u);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);
}

// A cable 3 dB lossier than its compensation reads 3 dB low: the calibration "passes" but
// leaves the phone 3 dB hot, which the truth shows and the instrument cannot.
TEST_F(WifiCalOnBench, AnUndercompensatedCableMiscalibratesThePhoneByItsError) {
    UseLink(3.0, 0.0);
    UseCfg(Common() + CalCase(1, "6", 18.0));
    ASSERT_EQ(Run(), 0) << Detail();
    const int nv = wcn::ReadFemNv(Id(), kFem24);
    EXPECT_EQ(nv, 8 - 6);
    const double trueOutput = 18.0 - (nv - 8) / 2.0 + Offset(0, 6);
    EXPECT_NEAR(trueOutput, 21.0, 0.5);
}

// A byte that cannot take the correction is not written: it would wrap to the opposite gain.
TEST_F(WifiCalOnBench, AFemByteBeyondTheSignedByteIsRefusedUnwritten) {
    // The byte that would make this phone's gain nominal lies below the signed byte.
    ChangeTruth([](wcn::WifiTruth& w) { w.femTrue = {{-140, 20}}; });
    UseCfg(Common() + CalCase(1, "6", 18.0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), 0u);
}

TEST_F(WifiCalOnBench, TheCrystalTrimFlowNeedsACotmsModeAndIsNotPassedWithout) {
    UseCfg(Common("WIFICOTMS = 0\r\n") + CalCase(1, "6", 18.0));
    EXPECT_EQ(Run(9), 1002);
    EXPECT_NE(Detail().find("WIFICOTMS"), std::string::npos) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), 0u);
    // The power flow ignores the co-TMS mode.
    UseCfg(Common("WIFICOTMS = 7\r\n") + CalCase(1, "6", 18.0));
    EXPECT_EQ(Run(1), 0) << Detail();
}

// A refusal while reading is logged by the step that read it, under its own name, and then
// by the configuration step under its name, in that order.
TEST_F(WifiCalOnBench, AReadingRefusalIsLoggedByItsStepThenByTheConfigurationStep) {
    const std::string common = "QUORCalibrationLibrary::CWifiCalTestClass::ParseCalCommonConfig() ";
    const std::string cases =
        "QUORCalibrationLibrary::CWifiCalTestClass::ParseCalTestCaseConfig() ";
    const std::string parse = "QUORCalibrationLibrary::CWifiCalTestClass::ParseTestConfig() ";
    const std::string stepLine = "Parse WIFI TEST config failed, please check the config file";
    const std::string parseLine = "Parse WIFI Test config failed, please check the config file";
    struct Case {
        const char* name;
        std::string cfg;
        int32_t flow;
        std::vector<std::string> order;
    };
    const Case rows[] = {
        {"no co-TMS mode",
         Common("WIFICOTMS = 0\r\n") + CalCase(1, "6", 18.0),
         9,
         {common, stepLine, parseLine, parse}},
        {"a power no row admits",
         Common() + CalCase(1, "6", 2e9),
         1,
         {stepLine, cases, parseLine, parse}},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.name);
        UseCfg(c.cfg);
        driver_testing::g_lines.clear();
        EXPECT_EQ(Run(c.flow), 1002);
        size_t at = 0;
        for (const std::string& text : c.order) {
            while (at < driver_testing::g_lines.size() &&
                   driver_testing::g_lines[at].find(text) == std::string::npos)
                ++at;
            EXPECT_LT(at, driver_testing::g_lines.size()) << "missing or out of order: " << text;
            ++at;
        }
    }
}

TEST_F(WifiCalOnBench, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseCfg(Common() + CalCase(1, "6", 18.0));
    ASSERT_EQ(Run(), 0);
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_WiFi_QueryAntSwap_r", "SP_QUOR_WIFI_CLOSE_r", "SP_QUOR_WiFi_setBandwidthEx_r",
         "SP_QUOR_WiFi_setBandwidth_r"},
        "",
        [&] {
            wcn::WriteFemNv(Id(), kFem24, 10);
            wcn::SetWifiOlderOpen(Id(), true);
            return Run();
        },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// The power calibration flow from its start flag: off runs nothing; an older chip runs the
// calibration and leaves WiFi closed; a failing calibration fails the flow, WiFi left open; an
// RVX chip runs the RVX item's calibration (the firmware's, no FEM byte), WiFi closed after it.
TEST_F(WifiCalOnBench, ThePowerCalibrationFlowRunsTheItemOfTheChip) {
    const auto flow = [&] {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        try {
            return RunWifiPowerCal(*handle_);
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A failed item ends the run by its result, its error reported before.
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            return driver_testing::g_statuses.empty()
                       ? -1
                       : static_cast<int32_t>(driver_testing::g_statuses.back().code);
        }
    };
    UseCfg(Common() + CalCase(1, "6", 18.0));
    wcn::SetWifiOlderOpen(Id(), false);
    EXPECT_EQ(flow(), 0);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);

    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    EXPECT_EQ(flow(), 0);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    Fresh();
    wcn::SetWifiOlderOpen(Id(), false);
    wcn::Knobs knobs;
    knobs.wifiZeroReading = 1;
    wcn::SetKnobs(Id(), knobs);
    EXPECT_EQ(flow(), 4000);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));  // the flow closes the WiFi it opened

    Fresh();
    wcn::SetWifiOlderOpen(Id(), false);
    ChangeTruth([](wcn::WifiTruth& w) { w.commandSet = wcn::WifiCommandSet::kRvx; });
    EXPECT_EQ(flow(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WIFI_PLCalibration_r"), 3u);  // start, channel 6, interpolation
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReadNVRAM_r"), 0u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// ---- The co-TMS crystal calibration ----
//
// The phone's crystal errs by C0 + C1 (T - 25) ppm at heater temperature T; in a series the
// heater rises one step per sample from 25 degrees. In the Rx mode the phone samples its own
// crystal on the instrument's signal; in the Tx mode the instrument measures each burst's
// frequency error and the phone fits C0/C1 from the errors fed to it.

std::string CoTms(int mode, const std::string& more = "") {
    return Common("WIFICOTMS = " + std::to_string(mode) +
                  "\r\nWIFICOTMS_AFCTEST = 1\r\nWIFICOTMS_C0C1TEST = 1\r\nCenterFreq = 2437\r\n"
                  "cap_id = 5\r\naac = 7\r\nSamplePoint = 8\r\n" +
                  more);
}

const char kCoTmsTxCase[] =
    "[WIFI CO-TMS TX Test Case]\r\nWIFI TEST Condition = 11G\r\nWIFI TEST Channel = 6\r\n"
    "WIFI Rate = 54M\r\nWIFI TX Power = 18.0\r\nANT = 0\r\n";

class WifiCoTmsOnBench : public WifiCalOnBench {
  protected:
    void SetUp() override {
        WifiCalOnBench::SetUp();
        FreshCoTms();
    }
    // A fresh bench whose receiver reports the level at its antenna as it is.
    void FreshCoTms() {
        Fresh();
        ChangeTruth([](wcn::WifiTruth& w) { w.rssiGainDb = {{0, 0}}; });
    }
    // The Rx link: the instrument's generator reaches the phone through it.
    void UseRxLink(double trueLossDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(Id(), kPort, 1, {{0, trueLossDb}});
        wcn::SetCableLoss(Id(), 0, 0, 1, configuredDb);
    }
    // The C0 and C1 of the phone's fit, as the "[COTMS]" report line gives them.
    std::pair<double, double> ReportedFit() {
        return wifi_cal_testing::ReportedFit(ReportLines("[WIFI_C0C1_Calibration_CNF] Status:"));
    }
    size_t Logged(const std::string& part) { return LinesWith(part.c_str()).size(); }
};

// The work package's Rx mode on a plain bench, with noise, and on a lossy cable the
// instrument compensates: the phone hears -55 dBm less the link's uncompensated 1 dB, the
// AFC reports the heater's 35 degrees, the C0/C1 request carries them, and the phone's fit of
// its own crystal is the model's.
TEST_F(WifiCoTmsOnBench, RxModeCalibratesOnTheInstrumentsSignal) {
    struct Bench {
        const char* name;
        double frequencyNoiseHz, rxNoiseDb, trueLossDb, configuredDb;
    };
    const Bench benches[] = {{"plain", 0.0, 0.0, 1.0, 0.0},
                             {"noise", 20.0, 0.3, 1.0, 0.0},
                             {"lossy cable", 0.0, 0.0, 9.0, 8.0}};
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        FreshCoTms();
        quorsim::NoiseSigma noise;
        noise.frequencyHz = b.frequencyNoiseHz;
        noise.rxLevelDb = b.rxNoiseDb;
        quorsim::rf::SetNoise(noise);
        UseRxLink(b.trueLossDb, b.configuredDb);
        wcn::SetHeaterTemperatureC(Id(), 35.0);
        UseCfg(CoTms(1));
        ASSERT_EQ(Run(9), 0) << Detail();
        const wcn::WifiTruth truth = wcn::TruthOf(Id()).wifi;

        EXPECT_EQ(JournalledFields("VANTIX_WCN_WIFI_RX_StartIteration_r"),
                  (std::vector<std::string>{"level=-55.00 frequency=2437 frames=0 condition=1 "
                                            "rate=7 kind=1 closing=0"}));
        EXPECT_EQ(JournalledFields("SP_QUOR_WiFi_setChannel_r"),
                  (std::vector<std::string>{"timeout=1200 kHz=2437000"}));
        const int rssi = static_cast<int>(
            std::lround(-55.0 - b.trueLossDb + b.configuredDb + truth.rssiGainDb[0]));
        if (b.rxNoiseDb == 0.0) {
            EXPECT_EQ(rssi, -56);
            EXPECT_EQ(Logged("1after setup wifi_rssi= " + std::to_string(rssi) + ", normal"), 1u);
        }
        EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedRSSI_r"), 1u);
        EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_AFC_Calibration_r"),
                  (std::vector<std::string>{"timeout=30000 action=0 aac=7 capId=5"}));
        EXPECT_EQ(JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r"),
                  (std::vector<std::string>{
                      "timeout=30000 action=0 samples=8 centre=2437.0 temperature=35.0"}));
        EXPECT_EQ(Sent("SP_QUOR_WIFI_FreErr_Calibration_r"), 0u);
        EXPECT_EQ(ReportLines("[WIFI_AFC_Calibration_CNF] Status:0 AAC:7").size(), 1u);
        EXPECT_EQ(ReportLines("temperature:35.000000 ,Check Result: PASS").size(), 1u);
        EXPECT_EQ(ReportLines(",Check Result: PASS").size(), 2u);
        const auto [c0, c1] = ReportedFit();
        EXPECT_NEAR(c0, truth.c0Ppm, 0.01);
        EXPECT_NEAR(c1, truth.c1PpmPerC, 0.01);
        // Left in standby, the instrument released.
        EXPECT_EQ(Sent("SP_QUOR_WiFi_setStandBy_r"), 1u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// What fails the Rx mode, and which requests reach the phone then.
TEST_F(WifiCoTmsOnBench, RxModeFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* more;
        int32_t code;
        const char* detail;
        size_t afc, c0c1;
    };
    const auto fail = [](const char* function) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.times = 0;
        quorsim::failures::Inject(spec);
    };
    const auto knobs = [&](const std::function<void(wcn::Knobs&)>& set) {
        wcn::Knobs k;
        set(k);
        wcn::SetKnobs(Id(), k);
    };
    const Case cases[] = {
        // A cable 15 dB lossier than its compensation: the phone hears -70 dBm five times.
        {"not connected", [&] { UseRxLink(15.0, 0.0); }, "", 4013, "-70", 0, 0},
        {"AFC at 45 degrees", [&] { wcn::SetHeaterTemperatureC(Id(), 45.0); }, "", 4000, "", 1, 0},
        {"fit with C0 = 0", [&] { knobs([](wcn::Knobs& k) { k.coTmsZeroC0 = 1; }); }, "", 4000, "",
         1, 1},
        {"phone's status not 0", [&] { knobs([](wcn::Knobs& k) { k.coTmsStatus = 3; }); }, "", 4000,
         "", 1, 1},
        {"no confirm written", [&] { knobs([](wcn::Knobs& k) { k.coTmsNoConfirm = 1; }); }, "",
         4000, "", 1, 0},
        // The configured temperature stands in for the refused AFC's; the check then fails on
        // the refused AFC.
        {"AFC refused", [&] { fail("SP_QUOR_WIFI_AFC_Calibration_r"); }, "Temperature = 30\r\n",
         4000, "", 1, 1},
        {"RSSI refused", [&] { fail("SP_QUOR_WiFi_ReceivedRSSI_r"); }, "", 4013,
         "SP_QUOR_WiFi_ReceivedRSSI_r FAIL!", 0, 0},
        // A refused set-up ends the calibration with the phone's refusal: the check would judge
        // confirms no request filled.
        {"Rx test refused", [&] { fail("SP_QUOR_WiFi_setRxTest_r"); }, "", 4001,
         "SP_QUOR_WiFi_setRxTest_r FAIL!", 0, 0},
        {"channel refused", [&] { fail("SP_QUOR_WiFi_setChannel_r"); }, "", 4001,
         "SP_QUOR_WiFi_setChannel_r FAIL!", 0, 0},
        // The phone hears -55 dBm less the link's uncompensated loss: -65 dBm is connected.
        {"at -65 dBm", [&] { UseRxLink(10.0, 0.0); }, "", 0, "", 1, 1},
        {"at -66 dBm", [&] { UseRxLink(11.0, 0.0); }, "", 4013, "-66", 0, 0},
        // Both requests answered: a refused stand-by is only logged and the confirms pass.
        {"standby refused", [&] { fail("SP_QUOR_WiFi_setStandBy_r"); }, "", 0, "", 1, 1},
        {"signal refused", [&] { fail("VANTIX_WCN_WIFI_RX_StartIteration_r"); }, "", 5011, "", 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshCoTms();
        UseRxLink(1.0, 0.0);
        wcn::SetHeaterTemperatureC(Id(), 35.0);
        UseCfg(CoTms(1, c.more));
        c.arrange();
        EXPECT_EQ(Run(9), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), c.afc);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), c.c0c1);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
    // Five readings, four pauses of a second, before the connection is given up.
    FreshCoTms();
    UseRxLink(15.0, 0.0);
    UseCfg(CoTms(1));
    EXPECT_EQ(Run(9), 4013);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReceivedRSSI_r"), 5u);
    EXPECT_EQ(Logged("retry times:5 ,wifi_rssi= -70"), 1u);
    // A refused set-up is logged with the phone's answer and ends the calibration there.
    FreshCoTms();
    UseRxLink(1.0, 0.0);
    UseCfg(CoTms(1));
    fail("SP_QUOR_WiFi_setBandwidth_r");
    EXPECT_EQ(Run(9), 4001);
    EXPECT_EQ(Logged("StartTest SP_QUOR_WiFi_setBandwidth_r mr= "), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setRxTest_r") + Sent("SP_QUOR_WiFi_ReceivedRSSI_r") +
                  Sent("SP_QUOR_WiFi_setStandBy_r"),
              0u);
    // The refused stand-by is logged with the phone's answer.
    FreshCoTms();
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 35.0);
    UseCfg(CoTms(1));
    fail("SP_QUOR_WiFi_setStandBy_r");
    EXPECT_EQ(Run(9), 0) << Detail();
    EXPECT_EQ(Logged("StartTest SP_QUOR_WiFi_setStandBy_r mr= "), 1u);
    // The AFC refused: the C0/C1 request took the configured temperature.
    FreshCoTms();
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 35.0);
    UseCfg(CoTms(1, "Temperature = 30\r\n"));
    fail("SP_QUOR_WIFI_AFC_Calibration_r");
    EXPECT_EQ(Run(9), 4000);
    EXPECT_NE(JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r")[0].find("temperature=30.0"),
              std::string::npos);
    EXPECT_EQ(Logged("StartCheck  WIFICOTMS_AFCTEST failed"), 1u);
}

// The AFC is judged on the phone's confirm, its status and its CAP ID, and the report line
// shows that verdict: a CAP ID of 0 in the file passes on the phone's answer; a phone that
// answers CAP ID 0 fails the check with 4000 and its line says FAIL. With both switches off
// nothing is asked of the phone.
TEST_F(WifiCoTmsOnBench, TheVerdictsJudgeThePhonesConfirms) {
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 30.0);
    const wcn::WifiTruth original = wcn::TruthOf(Id()).wifi;
    ChangeTruth([](wcn::WifiTruth& w) {
        w.c1Factory = 0;
        w.c0Ppm = 0.0;
    });
    UseCfg(
        Common("WIFICOTMS = 1\r\nWIFICOTMS_AFCTEST = 1\r\nWIFICOTMS_C0C1TEST = 0\r\n"
               "CenterFreq = 2437\r\ncap_id = 5\r\naac = 7\r\n"));
    EXPECT_EQ(Run(9), 4000);
    EXPECT_EQ(Logged("StartCheck  WIFICOTMS_AFCTEST failed, please check WIFICOTMS_AFCTEST result"),
              1u);
    EXPECT_EQ(ReportLines("CAP_ID:0 temperature:30.000000 ,Check Result: FAIL").size(), 1u);

    FreshCoTms();
    ChangeTruth([&](wcn::WifiTruth& w) {
        w.c1Factory = original.c1Factory;
        w.c0Ppm = original.c0Ppm;
    });
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 30.0);
    UseCfg(
        Common("WIFICOTMS = 1\r\nWIFICOTMS_AFCTEST = 1\r\nWIFICOTMS_C0C1TEST = 1\r\n"
               "CenterFreq = 2437\r\ncap_id = 0\r\naac = 7\r\nSamplePoint = 8\r\n"));
    ASSERT_EQ(Run(9), 0) << Detail();
    // The test's first line names it in full.
    const std::string first = "QUORCalibrationLibrary::CWifiCalTestClass::StartTest";
    EXPECT_EQ(std::count_if(driver_testing::g_lines.begin(), driver_testing::g_lines.end(),
                            [&](const std::string& line) {
                                return line.size() >= first.size() &&
                                       line.compare(line.size() - first.size(), first.size(),
                                                    first) == 0;
                            }),
              1);
    const wcn::WifiTruth truth = wcn::TruthOf(Id()).wifi;
    const int best =
        truth.c1Factory + static_cast<int>(std::lround(truth.c0Ppm / truth.c1PpmPerStep));
    EXPECT_EQ(
        ReportLines("CAP_ID:" + std::to_string(best) + " temperature:30.000000 ,Check Result: PASS")
            .size(),
        1u);
    // A run with a test does not say it ran none, nor does one with the AFC alone.
    EXPECT_EQ(Logged("SP_QUOR_WIFI_AFC_Calibration_r WIFICOTMS_AFCTEST:&d"), 0u);
    FreshCoTms();
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 30.0);
    UseCfg(
        Common("WIFICOTMS = 1\r\nWIFICOTMS_AFCTEST = 1\r\nWIFICOTMS_C0C1TEST = 0\r\n"
               "CenterFreq = 2437\r\ncap_id = 5\r\naac = 7\r\n"));
    ASSERT_EQ(Run(9), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 0u);
    EXPECT_EQ(Logged("SP_QUOR_WIFI_AFC_Calibration_r WIFICOTMS_AFCTEST:&d"), 0u);
    EXPECT_EQ(Logged("not test WIFICOTMS_AFCTEST"), 0u);

    FreshCoTms();
    UseRxLink(1.0, 0.0);
    UseCfg(Common("WIFICOTMS = 1\r\n"));
    ASSERT_EQ(Run(9), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r") + Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 0u);
    EXPECT_EQ(Logged("SP_QUOR_WIFI_AFC_Calibration_r WIFICOTMS_AFCTEST:&d WIFICOTMS_C0C1TEST:0"),
              1u);
    EXPECT_EQ(Logged("not test WIFICOTMS_AFCTEST"), 1u);
    EXPECT_EQ(ReportLines("Check Result").size(), 0u);
}

// The work package's Tx mode: eight samples per series, each burst's measured error the
// crystal's at the heater's temperature then, and the phone's fit the model's within 0.01
// ppm; on a plain bench, with frequency noise, and on a lossy compensated cable.
TEST_F(WifiCoTmsOnBench, TxModeFeedsTheMeasuredErrorsToThePhonesFit) {
    struct Bench {
        const char* name;
        double frequencyNoiseHz, trueLossDb, configuredDb;
    };
    const Bench benches[] = {
        {"plain", 0.0, 0.0, 0.0}, {"noise", 5.0, 0.0, 0.0}, {"lossy cable", 0.0, 7.5, 7.5}};
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        FreshCoTms();
        ChangeTruth([](wcn::WifiTruth& w) { w.afcSamplePoints = 8; });
        quorsim::NoiseSigma noise;
        noise.frequencyHz = b.frequencyNoiseHz;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb, b.configuredDb);
        UseCfg(CoTms(2) + kCoTmsTxCase);
        ASSERT_EQ(Run(9), 0) << Detail();
        const wcn::WifiTruth truth = wcn::TruthOf(Id()).wifi;

        const std::vector<std::string> fed = JournalledFields("SP_QUOR_WIFI_FreErr_Calibration_r");
        ASSERT_EQ(fed.size(), 16u);
        // The AFC series samples at one temperature, the C0/C1 series along the heater.
        for (size_t k = 0; k < fed.size(); ++k) {
            SCOPED_TRACE(k);
            double error = 0.0;
            ASSERT_EQ(std::sscanf(fed[k].c_str(), "timeout=%*u error=%lf", &error), 1) << fed[k];
            const double t = k < 8 ? 25.0 : 25.0 + truth.heaterStepC * static_cast<double>(k - 8);
            EXPECT_NEAR(error, truth.c0Ppm + truth.c1PpmPerC * (t - 25.0), 0.01);
        }
        // Every burst at the centre frequency, the instrument's record carrying it.
        const std::vector<std::string> channels = JournalledFields("SP_QUOR_WiFi_setChannel_r");
        EXPECT_EQ(channels.size(), 16u);
        EXPECT_EQ(std::count(channels.begin(), channels.end(), "timeout=1200 kHz=2437000"), 16);
        for (const std::string& f : JournalledFields("VANTIX_WCN_WIFI_TX_StartIteration_r"))
            EXPECT_NE(f.find("frequency=2437"), std::string::npos) << f;
        const std::vector<std::string> afc = JournalledFields("SP_QUOR_WIFI_AFC_Calibration_r");
        ASSERT_EQ(afc.size(), 2u);
        EXPECT_NE(afc[0].find("action=2"), std::string::npos);
        EXPECT_NE(afc[1].find("action=0"), std::string::npos);
        const std::vector<std::string> c0c1 = JournalledFields("SP_QUOR_WIFI_C0C1_Calibration_r");
        ASSERT_EQ(c0c1.size(), 2u);
        EXPECT_NE(c0c1[0].find("action=2"), std::string::npos);
        EXPECT_NE(c0c1[1].find("action=0"), std::string::npos);
        // The AFC's temperature (the heater's 25 degrees after its series) in both requests.
        for (const std::string& f : c0c1)
            EXPECT_NE(f.find("temperature=25.0"), std::string::npos) << f;
        const auto [c0, c1] = ReportedFit();
        EXPECT_NEAR(c0, truth.c0Ppm, 0.01);
        EXPECT_NEAR(c1, truth.c1PpmPerC, 0.01);
        EXPECT_EQ(ReportLines(",Check Result: PASS").size(), 2u);
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
}

// "MAX_SAMPLE_LIMIT" bounds each series against a phone that asks for more; 0 samples
// nothing but still closes both series.
TEST_F(WifiCoTmsOnBench, TheSampleLimitBoundsEachSeries) {
    struct Case {
        int limit;
        bool endless;
        size_t perSeries;
    };
    for (const Case& c : {Case{3, false, 3}, Case{3, true, 3}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.limit);
        FreshCoTms();
        ChangeTruth([](wcn::WifiTruth& w) { w.afcSamplePoints = 8; });
        wcn::Knobs k;
        k.coTmsEndless = c.endless ? 1 : 0;
        wcn::SetKnobs(Id(), k);
        UseCfg(CoTms(2, "MAX_SAMPLE_LIMIT = " + std::to_string(c.limit) + "\r\n") + kCoTmsTxCase);
        const int32_t code = Run(9);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_FreErr_Calibration_r"), 2 * c.perSeries);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), 2u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 2u);
        // Three samples still fit a line; none leave the phone no fit to give.
        EXPECT_EQ(code, c.perSeries >= 2 ? 0 : 4000) << Detail();
    }
}

TEST_F(WifiCoTmsOnBench, TxModeFailures) {
    struct Case {
        const char* name;
        std::string cfg;
        std::function<void()> arrange;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        // Without its case the series would open and never be sampled: refused unsent.
        {"no Tx case", CoTms(2), [] {}, 1002, "WIFI CO-TMS TX Test Case"},
        {"unbounded sampling", CoTms(2, "MAX_SAMPLE_LIMIT = 100000\r\n") + kCoTmsTxCase, [] {},
         1002, "MAX_SAMPLE_LIMIT"},
        {"nothing measured", CoTms(2) + kCoTmsTxCase,
         [&] {
             wcn::Knobs k;
             k.wifiZeroReading = 1;
             wcn::SetKnobs(Id(), k);
         },
         4000, "no burst measured"},
        {"samples refused", CoTms(2) + kCoTmsTxCase,
         [] {
             quorsim::FailureSpec spec;
             spec.function = "SP_QUOR_WIFI_FreErr_Calibration_r";
             spec.times = 0;
             quorsim::failures::Inject(spec);
         },
         4000, ""},
        {"closing C0/C1 refused", CoTms(2) + kCoTmsTxCase,
         [] {
             quorsim::FailureSpec spec;
             spec.function = "SP_QUOR_WIFI_C0C1_Calibration_r";
             spec.nthCall = 2;
             quorsim::failures::Inject(spec);
         },
         4000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshCoTms();
        UseCfg(c.cfg);
        c.arrange();
        EXPECT_EQ(Run(9), c.code) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
    FreshCoTms();
    UseCfg(CoTms(2));
    EXPECT_EQ(Run(9), 1002);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r") + Sent("SP_QUOR_WiFi_setChannel_r"), 0u);
}

TEST_F(WifiCoTmsOnBench, EachCallOfThePassingRunsFailedOnItsOwnFailsTheRun) {
    struct Mode {
        const char* name;
        std::string cfg;
        std::set<std::string> unfailed;
    };
    const Mode modes[] = {
        // The closing stand-by is only noted.
        {"Rx",
         CoTms(1),
         {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
          "SP_QUOR_WiFi_setBandwidthEx_r", "SP_QUOR_WiFi_setStandBy_r"}},
        {"Tx",
         CoTms(2) + kCoTmsTxCase,
         {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
          "SP_QUOR_WiFi_setBandwidthEx_r", "SP_QUOR_WiFi_setBandwidth_r"}},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        FreshCoTms();
        const auto arrange = [&] {
            UseRxLink(1.0, 0.0);
            wcn::SetHeaterTemperatureC(Id(), 30.0);
            wcn::SetWifiOlderOpen(Id(), true);
        };
        arrange();
        UseCfg(m.cfg);
        ASSERT_EQ(Run(9), 0) << Detail();
        wcn_testing::ExpectEachCallFailsTheRun(
            Id(), m.unfailed, "",
            [&] {
                arrange();
                return Run(9);
            },
            [&] { return handle_->GetConnectivityOutcome().failed; });
    }
}

// The crystal-trim flow from its start flag: off runs nothing; an older chip runs the co-TMS
// calibration and leaves WiFi closed; a failing one fails the flow; an RVX chip runs it on the
// RVX command set.
TEST_F(WifiCoTmsOnBench, TheCrystalTrimFlowRunsTheItemOfTheChip) {
    const auto flow = [&] {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        try {
            return RunWifiCrystalTrim(*handle_);
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_RESULT result) {
            // A failed item ends the run by its result, its error reported before.
            EXPECT_EQ(result, E_QUORCalibrationLibrary_RESULT_FAIL);
            return driver_testing::g_statuses.empty()
                       ? -1
                       : static_cast<int32_t>(driver_testing::g_statuses.back().code);
        }
    };
    UseRxLink(1.0, 0.0);
    wcn::SetHeaterTemperatureC(Id(), 30.0);
    UseCfg(CoTms(1));
    wcn::SetWifiOlderOpen(Id(), false);
    EXPECT_EQ(flow(), 0);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);

    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CRYSTAL_TRIM, 1);
    EXPECT_EQ(flow(), 0);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReadNVRAM_r"), 0u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    FreshCoTms();
    UseRxLink(1.0, 0.0);
    wcn::SetWifiOlderOpen(Id(), false);
    wcn::SetHeaterTemperatureC(Id(), 45.0);
    EXPECT_EQ(flow(), 4000);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));  // the flow closes the WiFi it opened

    // An RVX phone at 30 degrees, WiFi closed, hearing the instrument.
    const auto rvxPhone = [&] {
        FreshCoTms();
        UseRxLink(1.0, 0.0);
        wcn::SetWifiOlderOpen(Id(), false);
        wcn::SetHeaterTemperatureC(Id(), 30.0);
        ChangeTruth([](wcn::WifiTruth& w) { w.commandSet = wcn::WifiCommandSet::kRvx; });
    };
    rvxPhone();
    EXPECT_EQ(flow(), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_C0C1_Calibration_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_setRxTest_r"), 0u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    // The RVX phone's fit that fails fails the flow.
    rvxPhone();
    wcn::Knobs k;
    k.coTmsZeroC0 = 1;
    wcn::SetKnobs(Id(), k);
    EXPECT_EQ(flow(), 4000);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// The frame the calibration items share, run on its own: its banners and status codes, the
// WiFi calibration item text, and not one command of its own to the phone or the instrument.
TEST_F(WifiCalOnBench, TheSharedFrameRunsWithoutACommandOfItsOwn) {
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    CWifiCalClass frame(handle_, id_);
    EXPECT_STREQ(frame.GetClassName(), "CWifiCalClass");
    EXPECT_EQ(frame.Run(), 0u);
    std::vector<std::string> own;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        const std::string& f = entry.function;
        if (f.rfind("SP_QUOR_", 0) == 0 || f.rfind("QUOR_", 0) == 0 ||
            f.rfind("VANTIX_WCN_", 0) == 0)
            own.push_back(f);
    }
    EXPECT_TRUE(own.empty()) << (own.empty() ? std::string() : own.front());
    EXPECT_EQ(LinesWith("-------------- WIFI Calibration Test start --------------").size(), 1u);
    EXPECT_EQ(LinesWith("--------------- WIFI Calibration Test end ---------------").size(), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
