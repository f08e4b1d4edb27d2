// The older command set's WiFi power calibration on the simulated bench. The phone transmits
// at packet power/2 - (FEM byte - its true FEM byte)/2 + its channel's offset, applies a
// rewritten FEM byte at once, and the instrument measures it through the DUT's link (true
// loss against the configured cable loss) with the bench's noise. Every expected figure comes
// from the CFG text written here and from the phone's truth.

#include "wcn/wifi_cal_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_call_sweep.h"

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
        const std::vector<std::string> all = AllReportLines();
        std::vector<std::string> lines;
        for (size_t i = reportMark_; i < all.size(); ++i) {
            if (all[i].find(part) != std::string::npos)
                lines.push_back(all[i]);
        }
        return lines;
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
    UseCfg(Common("WIFICOTMS = 1\r\n"));
    EXPECT_EQ(Run(9), 4004);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_WriteNVRAM_r"), 0u);
    // The power flow ignores the co-TMS mode.
    UseCfg(Common("WIFICOTMS = 7\r\n") + CalCase(1, "6", 18.0));
    EXPECT_EQ(Run(1), 0) << Detail();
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
// calibration and leaves WiFi closed; a failing calibration fails the flow; an RVX chip has no
// calibration item here and is refused with 4004, never passed.
TEST_F(WifiCalOnBench, ThePowerCalibrationFlowRunsTheItemOfTheChip) {
    const auto flow = [&] {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        try {
            return RunWifiPowerCal(*handle_);
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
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
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));

    Fresh();
    wcn::SetWifiOlderOpen(Id(), false);
    ChangeTruth([](wcn::WifiTruth& w) { w.commandSet = wcn::WifiCommandSet::kRvx; });
    EXPECT_EQ(flow(), 4004);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_ReadNVRAM_r"), 0u);
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
