// The connectivity flows drive the phone over ADB: airplane mode on before the item and off
// after it when the CFG asks for it, and after the WiFi power calibration the phone's WiFi
// NVRAM file pulled into the result folder under the calibration's name. The ADB program is
// the bench's fake one, copied into a folder of the test's own, which records each run's
// arguments and keeps the phone's airplane-mode setting.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/status/error_detail.h"
#include "handle/flows/adb_commands.h"
#include "handle/flows/wcn_test_flows.h"
#include "items/base/config_row_table_test_support.h"
#include "items/base/driver_test_support.h"
#include "portable/child_process.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "portable/text_conversion.h"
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
std::vector<uint32_t> g_pauses;
void KeepPause(uint32_t milliseconds) {
    g_pauses.push_back(milliseconds);
}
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
    static std::string ReadAll(const std::string& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
// after the calibration result and holds what the phone's file holds: the FEM byte of nominal
// gain the calibration wrote (the truth's 8, where the phone held 10). Each command is followed
// by its 500 ms pause.
TEST_F(WcnAdbFlowTest, ThePowerCalibrationRunsInAirplaneModeAndKeepsTheNvramFile) {
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    g_pauses.clear();
    const PauseHandler previous = SetPauseHandler(&KeepPause);
    const int32_t result = PowerCal();
    SetPauseHandler(previous);
    ASSERT_EQ(result, 0) << detail_;

    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{
                  kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast, "root",
                  "pull\t/mnt/vendor/nvdata/APCFG/APRDEB/WIFI\t" + results_ + "/unit7_WIFI.pull"}));
    EXPECT_EQ(Airplane(), "0");
    const std::string pulled = ReadAll(results_ + "/unit7_WIFI");
    EXPECT_NE(pulled.find("[WIFI NVRAM]"), std::string::npos) << pulled;
    EXPECT_NE(pulled.find("FemNv.0 = 8\n"), std::string::npos) << pulled;
    EXPECT_NE(pulled.find("FemNv.1 = 20\n"), std::string::npos) << pulled;
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI.pull"));
    EXPECT_EQ(std::count(g_pauses.begin(), g_pauses.end(), 500u), 6);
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

// The two forms of one command: the shell form hands the words to the phone's shell
// ("adb shell <words>"), the plain form to ADB itself ("adb <words>"). Each logs the line it
// runs and costs its 500 ms pause even when ADB ends at once; ADB that cannot be started shows
// the operator why, costs no pause and answers a failure.
TEST_F(WcnAdbFlowTest, TheShellAndThePlainFormRunTheirLinesAndPauseAfterEach) {
    struct Case {
        bool shell;
        std::vector<std::string> words;
        std::string logged;    // after "<host folder>/adb"
        std::string recorded;  // the fake's argument line
    };
    const Case cases[] = {
        {true,
         {"settings", "put", "global", "airplane_mode_on", "1"},
         " shell settings put global airplane_mode_on 1",
         kAirplaneOn},
        {true,
         {"am", "broadcast", "-a", "android.intent.action.AIRPLANE_MODE"},
         " shell am broadcast -a android.intent.action.AIRPLANE_MODE",
         kBroadcast},
        {false, {"root"}, " root", "root"},
    };
    const PauseHandler previous = SetPauseHandler(&KeepPause);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        fs::remove(adb_ + "/adb_calls.log");
        ClearSeen();
        g_pauses.clear();
        const AdbOutcome outcome =
            c.shell ? RunAdbShellCommand(Id(), c.words) : RunAdbCommand(Id(), c.words);
        EXPECT_EQ(outcome, AdbOutcome::kDone);
        EXPECT_EQ(AdbCalls(), std::vector<std::string>{c.recorded});
        EXPECT_EQ(LinesWith("MAXThreadnumbers = 1,ADB = " + adb_ + "/adb" + c.logged).size(), 1u);
        EXPECT_EQ(g_pauses, std::vector<uint32_t>{500u});
    }

    fs::remove(adb_ + "/adb");
    g_pauses.clear();
    g_messages.clear();
    EXPECT_EQ(RunAdbShellCommand(Id(), {"settings", "put", "global", "airplane_mode_on", "1"}),
              AdbOutcome::kFailed);
    EXPECT_EQ(RunAdbCommand(Id(), {"root"}), AdbOutcome::kFailed);
    SetPauseHandler(previous);
    EXPECT_TRUE(g_pauses.empty());
    EXPECT_EQ(g_messages, (std::vector<std::string>{"Notify: Unable to open program: adb.exe!",
                                                    "Notify: Unable to open program: adb.exe!"}));
}

// A file of the calibration's name is never replaced: the rename fails, which is logged and
// not an error; the pulled file stays under its pulling name.
TEST_F(WcnAdbFlowTest, AnNvramFileOfTheNameAlreadyStaysAndTheFlowPasses) {
    std::ofstream(results_ + "/unit7_WIFI") << "earlier";
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    ASSERT_EQ(PowerCal(), 0) << detail_;
    EXPECT_EQ(Read(results_ + "/unit7_WIFI"), "earlier");
    EXPECT_EQ(Read(results_ + "/unit7_WIFI.pull"), "[WIFI");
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

// A failing item reports its own error and ends the run by its result; the phone leaves
// airplane mode again on the way out.
TEST_F(WcnAdbFlowTest, AFailingItemKeepsItsErrorAndTheFlowLeavesAirplaneMode) {
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    wcn::Knobs knobs;
    knobs.wifiZeroReading = 1;
    wcn::SetKnobs(Id(), knobs);
    EXPECT_EQ(PowerCal(), 1);
    EXPECT_TRUE(resultCode_);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast}));
    EXPECT_EQ(Airplane(), "0");
    EXPECT_FALSE(wcn::WifiOlderOpen(Id())) << "the flow closes the WiFi it opened";
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI.pull"));
}

// The connectivity test with no radio enabled touches nothing; a calibration that fails before
// its item runs leaves airplane mode again on the way out.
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
    EXPECT_EQ(Airplane(), "0");
}

// A host with four phones attached: ADB refuses every command that names no device, and the
// flows name none (they address the one phone ADB sees), so the DUT fails before its item with
// a 4001 that says so; no phone's airplane mode changes. With ANDROID_SERIAL naming the DUT's
// phone the same host reaches it.
TEST_F(WcnAdbFlowTest, AHostWithSeveralPhonesFailsTheDutWithTheReasonAndAddressesNone) {
    Attach({0, 1, 2, Id()});
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(detail_, kSeveralDevicesDetail);
    EXPECT_NE(detail_.find("more than one device"), std::string::npos);
    EXPECT_NE(detail_.find("the one phone ADB sees"), std::string::npos);
    EXPECT_EQ(AdbCalls(), (std::vector<std::string>{kAirplaneOn}));
    for (int phone : {0, 1, 2, Id()})
        EXPECT_EQ(Airplane(phone), "never set") << phone;
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10);

    // The connectivity test fails the same way, before any radio.
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 0);
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 1);
    EXPECT_EQ(RunFlow(&RunWcnTest), 4001);
    EXPECT_EQ(detail_, kSeveralDevicesDetail);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_OPEN_r"), 0u);

    handle_->StartConfig().SetFlag(START_FLAG_WLAN_NSFT, 0);
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    setenv("ANDROID_SERIAL", ("quorsim-" + std::to_string(Id())).c_str(), 1);
    const int32_t named = PowerCal();
    unsetenv("ANDROID_SERIAL");
    EXPECT_EQ(named, 0) << detail_;
    EXPECT_EQ(Airplane(), "0");
    for (int phone : {0, 1, 2})
        EXPECT_EQ(Airplane(phone), "never set") << phone;
    EXPECT_NE(ReadAll(results_ + "/unit7_WIFI").find("FemNv.0 = 8\n"), std::string::npos);
}

// A passing calibration reports its pass before WiFi is closed; a close the phone refuses then
// fails the flow with 4001 naming the command, under the WiFi test's item text; the phone stays
// in airplane mode and no file is pulled.
TEST_F(WcnAdbFlowTest, ARefusedCloseAfterAPassingCalibrationFailsTheFlow) {
    UseCfg(PowerCalCfg(kBothOn));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    ASSERT_EQ(PowerCal(), 0) << detail_;
    const unsigned int closes = static_cast<unsigned int>(Sent("SP_QUOR_WIFI_CLOSE_r"));
    ASSERT_GE(closes, 1u);

    fs::remove(results_ + "/unit7_WIFI");
    fs::remove(adb_ + "/adb_calls.log");
    wcn::WriteFemNv(Id(), kFem24, 10);
    ClearSeen();
    quorsim::FailureSpec close;
    close.function = "SP_QUOR_WIFI_CLOSE_r";
    close.nthCall = closes;  // the flow's own, after the item's
    close.handle = Id();
    close.result = 9;
    quorsim::failures::Inject(close);
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(detail_, ErrorDetailCommand("SP_QUOR_WIFI_CLOSE_r", 9));
    EXPECT_FALSE(resultCode_);
    const auto at = [](const std::string& part) {
        for (size_t i = 0; i < driver_testing::g_lines.size(); ++i)
            if (driver_testing::g_lines[i].find(part) != std::string::npos)
                return i;
        return driver_testing::g_lines.size();
    };
    EXPECT_LT(at("WIFI PowerCal PASS"), at("WiFi close failed(9):"));
    EXPECT_LT(at("WiFi close failed(9):"), driver_testing::g_lines.size());
    EXPECT_EQ(LinesWith("SP_QUOR_WIFI_CLOSE_r, ReturnCode:9").size(), 1u);
    bool reported = false;
    for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses)
        if (status.code == 4001)
            reported = status.item == "WIFI NSFT Traditional";
    EXPECT_TRUE(reported);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);
    EXPECT_EQ(AdbCalls(),
              (std::vector<std::string>{kAirplaneOn, kBroadcast, kAirplaneOff, kBroadcast}));
    EXPECT_EQ(Airplane(), "0");
    EXPECT_FALSE(fs::exists(results_ + "/unit7_WIFI"));
}

// A WiFi calibration whose chip-version query fails reports that failure and goes on with the
// older command set's calibration; one whose WiFi does not open fails with 4001 under the
// WiFi test's item text.
TEST_F(WcnAdbFlowTest, AFailedChipQueryFallsBackToTheOlderSetAndAFailedOpenFails) {
    UseCfg(PowerCalCfg(""));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    quorsim::FailureSpec chip;
    chip.function = "SP_QUOR_WiFi_GetChipVersion_r";
    chip.handle = Id();
    quorsim::failures::Inject(chip);
    ASSERT_EQ(PowerCal(), 0) << detail_;
    EXPECT_EQ(LinesWith("WiFi get chip version failed(1):").size(), 1u);
    EXPECT_EQ(LinesWith("Run WIFIBEXOQUOR Power Calibration").size(), 1u);
    EXPECT_EQ(LinesWith("WIFI PowerCal PASS").size(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    bool chipReported = false;
    for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses)
        chipReported = chipReported ||
                       (status.code == 4004 && status.item == "WIFI NSFT Traditional" &&
                        status.detail.find("SP_QUOR_WiFi_GetChipVersion_r") != std::string::npos);
    EXPECT_TRUE(chipReported);
    EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 8);

    ClearSeen();
    quorsim::FailureSpec open;
    open.function = "SP_QUOR_WIFI_OPEN_r";
    open.handle = Id();
    open.result = 5;
    quorsim::failures::Inject(open);
    EXPECT_EQ(PowerCal(), 4001);
    EXPECT_EQ(detail_, ErrorDetailCommand("SP_QUOR_WIFI_OPEN_r", 5));
    EXPECT_EQ(LinesWith("WiFi open failed(5):").size(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_EQ(driver_testing::g_statuses.back().item, "WIFI NSFT Traditional");
}

// A probe that fails after the chip answered (the MCR32 read, the test mode) ends the flow with
// its 4001: no command set's calibration runs on a chip in an unknown mode, and the WiFi the
// flow opened is closed.
TEST_F(WcnAdbFlowTest, AProbeFailureOtherThanTheChipQueryEndsTheFlow) {
    UseCfg(PowerCalCfg(""));
    handle_->StartConfig().SetFlag(START_FLAG_WLAN_CAL, 1);
    for (const char* call : {"SP_QUOR_WiFi_readMCR32_r", "SP_QUOR_WiFi_setTestMode_r"}) {
        SCOPED_TRACE(call);
        ClearSeen();
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.handle = Id();
        spec.result = 6;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(PowerCal(), 4001);
        EXPECT_EQ(detail_, ErrorDetailCommand(call, 6));
        EXPECT_EQ(LinesWith("Run WIFIBEXOQUOR Power Calibration").size(), 0u);
        EXPECT_EQ(wcn::ReadFemNv(Id(), kFem24), 10) << "nothing was calibrated";
        EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
    }
    quorsim::failures::Clear();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
