// The connectivity part of the run chain on one RVX WiFi and Bluetooth phone: the WiFi crystal
// trim, the WiFi power calibration and the connectivity test (WiFi, then Bluetooth) run in
// the chain's order, each in airplane mode when the CFG asks for it, and the phone holds what
// its truth says it should: the crystal trimmed within the case's tolerance, each channel's Tx
// compensation the truth's error. A WiFi check that fails under its bypass lets Bluetooth run
// and fails the run at the end; without the bypass Bluetooth never runs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/status/error_detail.h"
#include "handle/flows/run_chain.h"
#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "portable/child_process.h"
#include "portable/text_conversion.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_adb_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace fs = std::filesystem;
namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kWifiPort = 1;
constexpr int kBtPort = 4;
constexpr double kPi = 3.14159265358979323846;
// The crystal: 0.6 ppm per C1 step, at comp 10 where 20 zeroes the error.
constexpr uint32_t kC1Freq = 64;
constexpr int kC1CompStart = 10;
constexpr int kC1CompBest = 20;
constexpr double kPpmPerStep = 0.6;
constexpr double kTrimTolerancePpm = 1.0;

using wcn_flow_testing::kAirplaneOff;
using wcn_flow_testing::kAirplaneOn;
using wcn_flow_testing::kBroadcast;

// The crystal trim by Tx on 2.4 GHz channel 6, the power calibration on channels 1, 6 and 11
// of antenna 0, and the test: Tx on channel 6 within 12..`minPower`+6 dBm, Rx on channel 11;
// Bluetooth BR DH5 Tx on channels 0 and 39.
std::string ChainCfg(double minTxDbm = 12.0, const std::string& more = "") {
    char wifiTest[1024];
    std::snprintf(wifiTest, sizeof wifiTest,
                  "[WIFI TX Test Case_1]\r\nWIFI TEST Condition = 11AC\r\n"
                  "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 6\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 15\r\nANT = 0\r\n"
                  "DBDC band = 0\r\nMIN Output Power Spec(dBm) = %.1f\r\n"
                  "MAX Output Power Spec(dBm) = %.1f\r\nEVM Spec(dB) = -25\r\n"
                  "Frequency Tolerance Spec(ppm) = 20\r\n"
                  "[WIFI RX Test Case_2]\r\nWIFI TEST Condition = 11AC\r\n"
                  "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 11\r\nWIFI Rate = MCS7\r\n"
                  "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nVSG power level = -60.0\r\n"
                  "Frame cnt = 1000\r\nANT = 0\r\nPER Ulimit = 0.1\r\nRSSI Upper Limit = -30\r\n"
                  "RSSI Lower Limit = -90\r\nPER Check = 1\r\nRSSI Check = 1\r\n",
                  minTxDbm, minTxDbm + 6.0);
    return "[WIFI TEST Common Settings]\r\nRetry = 1\r\nCrystal Trim Type = 1\r\n"
           "Crystal Trim Method = 2\r\n"
           "[WIFI TX Crystal Trim Test Case]\r\nWIFI TEST Condition = 11G\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 6\r\nWIFI Rate = 54\r\n"
           "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 16\r\nANT = 0\r\nLoss = 0\r\n"
           "Frequency Tolerance Spec(ppm) = 1.0\r\nMax Calibration Loop Iterations = 10\r\n"
           "[WIFI TX CAL Test Case_1]\r\nWIFI TEST Condition = 11AC\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 1,6,11\r\nWIFI CBW = BW20\r\n"
           "WIFI DBW = BW20\r\nWIFI TX Power = 18\r\nANT = 0\r\nLoss = 0\r\n" +
           std::string(wifiTest) +
           "[BT TEST Common Settings]\r\nRetry = 1\r\n"
           "[BT TX TEST Case_1]\r\nBT Packet type = DH5\r\nBT Packet length = 339\r\n"
           "BT TEST Channel = 0,39\r\nTX Power Check = 1\r\n"
           "MIN Output Power Spec(dBm) = 4\r\nMAX Output Power Spec(dBm) = 13\r\n"
           "eFEMout Power by dBm = 10\r\n"
           "[Connectivity Test]\r\nAirplane Mode = Y\r\n"
           "[WIFI NVRAM]\r\nGenerate WIFI NVRAM File = Y\r\n" +
           more;
}

class WcnRunChainTest : public wcn_flow_testing::WcnFlowTest {
  protected:
    void SetUp() override {
        WcnFlowTest::SetUp();

        // A version-6 RVX chip of the newer architecture with crystal trim, 2.4 and 5 GHz at 20
        // and 40 MHz, its own antenna offsets; the crystal leaves the factory 6 ppm fast.
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        truth.wifi.chipVersion = 6;
        truth.wifi.features = 0xC;
        truth.wifi.bandwidthMask = {{0x3, 0x3, 0x0}};
        truth.wifi.supportBand = {{0x3, 0x3, 0x0, 0x0}};
        truth.wifi.txOffsetDb = {{{{-1.2, 0.8}}, {{1.6, -2.4}}, {{0.0, 0.0}}}};
        truth.wifi.rippleDb = 0.3;
        truth.wifi.c0Ppm = kPpmPerStep * (kC1CompBest - kC1CompStart);
        truth.wifi.c1PpmPerC = 0.0;
        truth.wifi.c1PpmPerStep = kPpmPerStep;
        truth.wifi.c2PpmPerStep = 0.15;
        truth.wifi.xtalC1Freq = kC1Freq;
        truth.wifi.c1Factory = static_cast<int>(kC1Freq) + kC1CompStart;
        truth.wifi.xtalC2Freq = 64;
        truth.wifi.c2Factory = 64 - 5;
        truth.wifi.xtalSets = 1;
        truth.bt.rfFeatures = 0x81;
        truth.bt.antennaCount = 2;
        truth.bt.bdAddr = {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
        wcn::SetTruth(Id(), truth);
        wcn::SetHeaterTemperatureC(Id(), 25.0);
        for (int antennaType : {0, 1})
            for (int direction : {0, 1})
                wcn::SetPort(wcn::kBtGroup, antennaType, direction, kBtPort);
        UseLink(0.0, 0.0);
        ClearSeen();
    }
    // Both links lose `trueDb` both ways where the instrument compensates `configuredDb`.
    void UseLink(double trueDb, double configuredDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(Id(), kWifiPort, direction, {{0, trueDb}});
            quorsim::rf::SetTrueLoss(Id(), kBtPort, direction, {{0, trueDb}});
            for (int group = 0; group < 9; ++group)
                for (int antenna : {0, 1, 2})
                    wcn::SetCableLoss(Id(), group, antenna, direction, configuredDb);
            for (int antennaType : {0, 1})
                wcn::SetCableLoss(Id(), wcn::kBtGroup, antennaType, direction, configuredDb);
        }
    }
    void Enable(std::initializer_list<E_START_CONFIG_FLAG> flags) {
        for (E_START_CONFIG_FLAG flag : flags)
            handle_->StartConfig().SetFlag(flag, 1);
    }
    int32_t RunTheChain() { return RunFlow(&RunDefaultCalibrationChain); }
    // The info statuses (1 start, 2 success) delivered for an item text, in order.
    static std::vector<uint32_t> InfoCodes(const std::string& item) {
        std::vector<uint32_t> codes;
        for (const driver_testing::DeliveredStatus& s : driver_testing::g_statuses)
            if (s.item == item && (s.code == 1 || s.code == 2))
                codes.push_back(s.code);
        return codes;
    }
    double TruthErrorDb(int channel) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return w.txOffsetDb[0][0] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }
    // The order in which the log names the flows' steps.
    std::vector<std::string> StepOrder() const {
        const std::vector<std::string> marks = {"WLAN_Cal_Type = 9", "WLAN_Cal_Type = 1",
                                                "WIFI TEST PASS", "BT TEST PASS"};
        std::vector<std::string> order;
        for (const std::string& line : driver_testing::g_lines)
            for (const std::string& mark : marks)
                if (line.find(mark) != std::string::npos)
                    order.push_back(mark);
        return order;
    }
};

// The chain on a plain bench, with noise and on a lossy cable the instrument compensates.
TEST_F(WcnRunChainTest, TheConnectivityStepsRunInOrderAndThePhoneHoldsItsTruth) {
    struct Bench {
        const char* name;
        double noiseDb, frequencyHz, trueDb, configuredDb;
    };
    const Bench benches[] = {{"plain", 0.0, 0.0, 0.0, 0.0},
                             {"noise", 0.1, 30.0, 0.0, 0.0},
                             {"lossy cable", 0.0, 0.0, 6.5, 6.5}};
    Enable({START_FLAG_WLAN_CRYSTAL_TRIM, START_FLAG_WLAN_CAL, START_FLAG_WLAN_NSFT,
            START_FLAG_BLUETOOTH_NSFT});
    for (const Bench& b : benches) {
        SCOPED_TRACE(b.name);
        quorsim::NoiseSigma noise;
        noise.powerDb = noise.rxLevelDb = b.noiseDb;
        noise.frequencyHz = b.frequencyHz;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueDb, b.configuredDb);
        wcn::SetTruth(Id(), wcn::TruthOf(Id()));  // the phone back at its factory words
        fs::remove(adb_ + "/adb_calls.log");
        fs::remove(results_ + "/unit7_WIFI");
        driver_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        UseCfg(ChainCfg());
        ASSERT_EQ(RunTheChain(), 0) << detail_;

        EXPECT_EQ(StepOrder(), (std::vector<std::string>{"WLAN_Cal_Type = 9", "WLAN_Cal_Type = 1",
                                                         "WIFI TEST PASS", "BT TEST PASS"}));
        const std::string pull =
            "pull\t/mnt/vendor/nvdata/APCFG/APRDEB/WIFI\t" + results_ + "/unit7_WIFI.pull";
        EXPECT_EQ(AdbCalls(), (std::vector<std::string>{
                                  kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast, kAirplaneOn,
                                  kBroadcast, kAirplaneOff, kBroadcast, "root", pull, kAirplaneOn,
                                  kBroadcast, kAirplaneOff, kBroadcast}));
        EXPECT_EQ(InfoCodes("WIFI Calibration Traditional"), (std::vector<uint32_t>{1, 2, 1, 2}));
        EXPECT_EQ(InfoCodes("WIFI NSFT Traditional"), (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(InfoCodes("BT NSFT Traditional"), (std::vector<uint32_t>{1, 2}));
        EXPECT_TRUE(fs::exists(results_ + "/unit7_WIFI"));

        // What the phone holds: its crystal within the case's tolerance, and each channel's
        // compensation the truth's error, in 1/256 dB.
        EXPECT_LE(std::fabs(wcn::CrystalErrorPpm(Id())), kTrimTolerancePpm);
        for (int channel : {1, 6, 11})
            EXPECT_NEAR(wcn::AppliedCompensation(Id(), 0, channel, 0),
                        -256.0 * TruthErrorDb(channel), 0.1 * 256)
                << channel;
    }
}

// The WiFi test fails its Tx power check. Under the WiFi bypass Bluetooth still runs and the
// run fails at the end with the WiFi error; without it Bluetooth never starts.
TEST_F(WcnRunChainTest, AWifiCheckFailureStopsTheTestUnlessBypassed) {
    Enable({START_FLAG_WLAN_NSFT, START_FLAG_BLUETOOTH_NSFT});
    UseCfg(ChainCfg(17.0, "[ShareLibrary Settings]\r\nby_pass_WIFI_NSFT_checking_failed = 1\r\n"));
    EXPECT_NE(RunTheChain(), 0);
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"BT TEST PASS"}));
    EXPECT_EQ(InfoCodes("BT NSFT Traditional"), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(handle_->GetConnectivityOutcome().failed, 1u);
    EXPECT_EQ(LinesWith("wifi_nsft_check_fail_bypass = true").size(), 1u);

    driver_testing::g_lines.clear();
    driver_testing::g_statuses.clear();
    quorsim::journal::Clear();
    UseCfg(ChainCfg(17.0));
    EXPECT_NE(RunTheChain(), 0);
    EXPECT_TRUE(StepOrder().empty());
    EXPECT_TRUE(InfoCodes("BT NSFT Traditional").empty());
    EXPECT_EQ(Sent("SP_QUOR_BT_OPEN_r"), 0u);
}

// A WiFi that does not open ends its flow with 4001 naming the command and its code.
TEST_F(WcnRunChainTest, AWifiThatDoesNotOpenFailsWithTheCommandAndItsCode) {
    Enable({START_FLAG_WLAN_CAL});
    UseCfg(ChainCfg());
    quorsim::FailureSpec spec;
    spec.function = "SP_QUOR_WIFI_OPEN_r";
    spec.result = 7;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(RunTheChain(), 4001);
    EXPECT_EQ(detail_, ErrorDetailCommand("SP_QUOR_WIFI_OPEN_r", 7));
    EXPECT_EQ(detail_, "Command:SP_QUOR_WIFI_OPEN_r, ReturnCode:7");
    // Airplane mode was switched on before; the failed flow switches it off on its way out.
    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast}));
    EXPECT_EQ(Airplane(), "0");
    // The open failure is the WiFi test's, in the calibration flow too.
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().item, "WIFI NSFT Traditional");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
