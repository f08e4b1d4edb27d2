// The connectivity flows drive the phone over ADB: airplane mode on before the item and off
// after it when the CFG asks for it, and after the WiFi power calibration the phone's WiFi
// NVRAM file pulled into the result folder under the calibration's name. The ADB program is
// the bench's fake one, copied into a folder of the test's own, which records each run's
// arguments and keeps the phone's airplane-mode setting.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/portable/child_process.h"
#include "foundation/portable/operator_message.h"
#include "foundation/portable/text_conversion.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/adb_commands.h"
#include "handle/flows/wcn_test_flows.h"
#include "items/base/config_row_table_test_support.h"
#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn_adb_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace fs = std::filesystem;
namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 1;
constexpr uint32_t kFem24 = 732;
constexpr uint32_t kFem5 = 862;

using wcn_flow_testing::kAirplaneOff;
using wcn_flow_testing::kAirplaneOn;
using wcn_flow_testing::kBroadcast;

std::vector<std::string> g_messages;
void KeepMessage(const std::string& text, const std::string& caption) {
    g_messages.push_back(caption + ": " + text);
}

// One older-set WiFi Tx power case on channel 6: the phone's FEM byte is 10 where its true
// FEM gain is 8, so the calibration writes 8.
std::string PowerCalCfg(const std::string& more) {
    return "[WIFI TEST Common Settings]\r\nRF port = RF1\r\nCal Delay(ms) = 10\r\n"
           "[WIFI TX CAL Test Case_1]\r\nWIFI TEST Condition = 11G\r\nWIFI TEST Channel = 6\r\n"
           "WIFI Rate = 54M\r\nWIFI TX Power = 18.0\r\nWIFI Channel Type = 2.4G\r\nANT = 0\r\n" +
           more;
}

const char kBothOn[] =
    "[Connectivity Test]\r\nAirplane Mode = Y\r\n[WIFI NVRAM]\r\nGenerate WIFI NVRAM File = Y\r\n";

class WcnAdbFlowTest : public wcn_flow_testing::WcnFlowTest {
  protected:
    void SetUp() override {
        WcnFlowTest::SetUp();
        previousSink_ = SetOperatorMessageSink(&KeepMessage);
        g_messages.clear();

        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kOlder;
        truth.wifi.features = 0;
        truth.wifi.femTrue = {{8, 20}};
        truth.wifi.femNvInitial = {{10, 20}};
        truth.wifi.txOffsetDb = {{{{0.0, 0.0}}, {{0.0, 0.0}}, {{0.0, 0.0}}}};
        truth.wifi.rippleDb = 0.0;
        wcn::SetTruth(Id(), truth);
        wcn::SetKnobs(Id(), wcn::Knobs{});
        wcn::WriteFemNv(Id(), kFem24, 10);
        wcn::WriteFemNv(Id(), kFem5, 20);
        quorsim::rf::SetTrueLoss(Id(), kPort, 0, {{0, 0.0}});
        for (int group : {0, 2})
            wcn::SetCableLoss(Id(), group, 0, 0, 0.0);
        ClearSeen();
    }
    void TearDown() override {
        SetOperatorMessageSink(previousSink_);
        WcnFlowTest::TearDown();
    }

    static std::string Read(const std::string& path) {
        std::string text;
        std::ifstream(path) >> text;
        return text;
    }
    int32_t PowerCal() { return RunFlow(&RunWifiPowerCal); }

    OperatorMessageSink previousSink_ = nullptr;
};

TEST(WcnAdbRowsTest, EveryRowReadsItsDefault) {
    config_row_testing::RowTableChecker checker("Connectivity Test", "Airplane Mode",
                                                config_row_testing::RowTableChecker::kCfgCode);
    checker.ReadsDefaultsAndRangeEnds(adb_rows::kRows);
}

// The power calibration with both switches on: airplane mode on, the item, airplane mode off,
// then root and the pull into the result folder under a name of the DUT's own; the file is named
// after the calibration result and holds what the phone's file holds; the phone's FEM byte is the
// truth's.
TEST_F(WcnAdbFlowTest, ThePowerCalibrationRunsInAirplaneModeAndKeepsTheNvramFile) {
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    ASSERT_EQ(PowerCal(), 0) << detail_;

    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{
                  kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast, "root",
                  "pull\t/mnt/vendor/nvdata/APCFG/APRDEB/WIFI\t" + results_ + "/unit7_WIFI.pull"}));
    EXPECT_EQ(Airplane(), "0");
    EXPECT_EQ(Read(results_ + "/unit7_WIFI"), "WIFI");
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI.pull"));
    EXPECT_EQ(LinesWith("Rename sucess").size(), 1u);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);
    EXPECT_EQ(LinesWith("MAXThreadnumbers = 1,ADB = " + adb_ +
                        "/adb shell settings put global "
                        "airplane_mode_on 1")
                  .size(),
              1u);
    EXPECT_EQ(LinesWith("Run WIFIBEXOQUOR Power Calibration").size(), 1u);
    EXPECT_TRUE(g_messages.empty());
}

// A file of the calibration's name is never replaced: the rename fails, which is logged and
// not an error; the pulled file stays under its pulling name.
TEST_F(WcnAdbFlowTest, AnNvramFileOfTheNameAlreadyStaysAndTheFlowPasses) {
    std::ofstream(results_ + "/unit7_WIFI") << "earlier";
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    ASSERT_EQ(PowerCal(), 0) << detail_;
    EXPECT_EQ(Read(results_ + "/unit7_WIFI"), "earlier");
    EXPECT_EQ(Read(results_ + "/unit7_WIFI.pull"), "WIFI");
    EXPECT_EQ(LinesWith("Rename fail ").size(), 1u);
}

// Only an upper-case Y switches; a section that is not there switches nothing.
TEST_F(WcnAdbFlowTest, OnlyAnUpperCaseYSwitchesAirplaneMode) {
    struct Case {
        const char* cfg;
        bool switches;
    };
    const Case cases[] = {
        {"[Connectivity Test]\r\nAirplane Mode = y\r\n", false},
        {"[Connectivity Test]\r\nAirplane Mode = N\r\n", false},
        {"[Connectivity Test]\r\nAirplane Mode = NY\r\n", true},
        {"[Connectivity Test]\r\nAirplane Mode = YES\r\n", true},
        {"[Connectivity Test]\r\n", false},
        {"", false},
    };
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        fs::remove(adb_ + "/adb_calls.log");
        wcn::WriteFemNv(Id(), kFem24, 10);
        UseCfg(PowerCalCfg(c.cfg));
        ASSERT_EQ(PowerCal(), 0) << detail_;
        EXPECT_EQ(AdbCalls(), c.switches ? (std::vector<std::string>{kAirplaneOn, kBroadcast,
                                                                     kAirplaneOff, kBroadcast})
                                         : std::vector<std::string>{});
    }
}

// ADB that cannot run, that ends with an error or that finds no file fails the flow with 4001
// before anything is left undone silently; without ADB the item never starts.
TEST_F(WcnAdbFlowTest, AnAdbCommandThatFailsEndsTheFlowWith4001) {
    const std::string detail = ErrorDetailCommand(" Execute ADB Command WcnInterface Fail", 0);
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);

    fs::remove(adb_ + "/adb");
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(detail_, detail);
    EXPECT_EQ(g_messages,
              (std::vector<std::string>{"Notify: Unable to open program: adb.exe!",
                                        "Notify: Execute ADB Command WcnInterface Fail!"}));
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10);

    fs::copy_file(QUORSIM_FAKE_ADB, adb_ + "/adb");
    Knob("AdbExitCode=1");
    quorsim::journal::Clear();
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);

    // The pull finds nothing on the phone: the calibration is done, the file is not there.
    Knob("AdbMissingFile=1");
    wcn::WriteFemNv(Id(), kFem24, 10);
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI"));
    EXPECT_EQ(Airplane(), "0");
}

// A failing item keeps its own error, and the phone leaves airplane mode all the same.
TEST_F(WcnAdbFlowTest, AFailingItemKeepsItsErrorAndAirplaneModeIsSwitchedOff) {
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    wcn::Knobs knobs;
    knobs.wifiZeroReading = 1;
    wcn::SetKnobs(Id(), knobs);
    EXPECT_EQ(PowerCal(), 4000);
    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast}));
    EXPECT_EQ(Airplane(), "0");
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI.pull"));
}

// The connectivity test with no radio enabled touches nothing; a calibration that fails before
// its item runs still leaves airplane mode.
TEST_F(WcnAdbFlowTest, NoRadioSwitchesNothingAndAFailedCalibrationLeavesAirplaneMode) {
    UseCfg(kBothOn);
    EXPECT_EQ(RunFlow(&RunWcnTest), 0);
    EXPECT_TRUE(AdbCalls().empty());

    // A Bluetooth calibration whose radio never opens: it fails, airplane mode is left again.
    handle_->StartConfig().SetFlag(START_FLAG_BLUETOOTH_CAL, 1);
    quorsim::FailureSpec spec;
    spec.function = "SP_QUOR_BT_OPEN_r";
    spec.times = 0;
    quorsim::failures::Inject(spec);
    EXPECT_NE(RunFlow(&RunBtPowerCal), 0);
    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
