#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sim/wcn/wcn_test_support.h"

extern char** environ;

namespace quorsim_test {
namespace {

namespace fs = std::filesystem;

// A folder of its own with a copy of the fake ADB, as a tester's host folder holds its adb.
class FakeAdbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("quorsim_adb_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::copy_file(QUORSIM_FAKE_ADB, m_folder / "adb");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    struct Outcome {
        bool ended = false;  // false: killed at the time-out
        int exitCode = -1;
    };
    // Runs the fake ADB with an argument vector; kills it after `timeoutMs`.
    Outcome Run(const std::vector<std::string>& args, int timeoutMs = 5000) {
        const std::string program = (m_folder / "adb").string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome outcome;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            return outcome;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return outcome;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        outcome.ended = true;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }
    std::string Read(const std::string& name) const {
        std::ifstream file(m_folder / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Knobs(const std::string& text) { std::ofstream(m_folder / "fake_adb.ini") << text; }

    fs::path m_folder;
};

TEST_F(FakeAdbTest, RecordsItsArgumentsAndKeepsTheAirplaneMode) {
    EXPECT_EQ(Run({"shell", "settings", "put", "global", "airplane_mode_on", "1"}).exitCode, 0);
    EXPECT_EQ(Read("quorsim-0/airplane_mode"), "1");
    EXPECT_EQ(
        Run({"shell", "am", "broadcast", "-a", "android.intent.action.AIRPLANE_MODE"}).exitCode, 0);
    EXPECT_EQ(Run({"shell", "settings", "put", "global", "airplane_mode_on", "0"}).exitCode, 0);
    EXPECT_EQ(Read("quorsim-0/airplane_mode"), "0");
    EXPECT_EQ(Read("adb_calls.log"),
              "shell\tsettings\tput\tglobal\tairplane_mode_on\t1\n"
              "shell\tam\tbroadcast\t-a\tandroid.intent.action.AIRPLANE_MODE\n"
              "shell\tsettings\tput\tglobal\tairplane_mode_on\t0\n");
}

TEST_F(FakeAdbTest, PullWritesTheRequestedFile) {
    fs::create_directories(m_folder / "result");
    const std::string folder = (m_folder / "result").string() + "/";
    EXPECT_EQ(Run({"pull", "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI", folder}).exitCode, 0);
    EXPECT_EQ(Read("result/WIFI"), "WIFI");
    EXPECT_EQ(Run({"pull", "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI",
                   (m_folder / "result" / "copy").string()})
                  .exitCode,
              0);
    EXPECT_EQ(Read("result/copy"), "WIFI");
}

TEST_F(FakeAdbTest, Knobs) {
    Knobs("[WCN 0]\nAdbExitCode=3\n");
    EXPECT_EQ(Run({"shell", "settings", "put", "global", "airplane_mode_on", "1"}).exitCode, 3);
    Knobs("[WCN 0]\nAdbMissingFile=1\n");
    const std::string target = (m_folder / "missing").string();
    EXPECT_NE(Run({"pull", "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI", target}).exitCode, 0);
    EXPECT_FALSE(fs::exists(target));
    Knobs("[WCN 0]\nAdbHang=1\n");
    const Outcome hung = Run({"devices"}, 300);
    EXPECT_FALSE(hung.ended);
    // Every run is recorded, the hung one too.
    EXPECT_EQ(Read("adb_calls.log").find("devices"), Read("adb_calls.log").size() - 8);
}

// With several phones attached a command that names none is refused as the real program
// refuses it; "-s" and ANDROID_SERIAL name one, and each phone keeps its own state and faults.
TEST_F(FakeAdbTest, SeveralAttachedPhonesNeedASerialAndKeepTheirOwnState) {
    Knobs(
        "[WCN 0]\nAdbAttached = 1\n[WCN 2]\nAdbAttached = 1\nAdbExitCode = 4\n"
        "[WCN 3]\nAdbExitCode = 5\n");
    const std::vector<std::string> on = {"shell",  "settings",         "put",
                                         "global", "airplane_mode_on", "1"};
    EXPECT_EQ(Run(on).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_folder / "quorsim-0" / "airplane_mode"));
    std::vector<std::string> named = {"-s", "quorsim-0"};
    named.insert(named.end(), on.begin(), on.end());
    EXPECT_EQ(Run(named).exitCode, 0);
    EXPECT_EQ(Read("quorsim-0/airplane_mode"), "1");
    EXPECT_FALSE(fs::exists(m_folder / "quorsim-2" / "airplane_mode"));
    // Phone 2's fault is its own; phone 3 is not attached.
    named[1] = "quorsim-2";
    EXPECT_EQ(Run(named).exitCode, 4);
    named[1] = "quorsim-3";
    EXPECT_EQ(Run(named).exitCode, 1);
    setenv("ANDROID_SERIAL", "quorsim-2", 1);
    const Outcome byVariable = Run({"shell", "settings", "put", "global", "airplane_mode_on", "0"});
    unsetenv("ANDROID_SERIAL");
    EXPECT_EQ(byVariable.exitCode, 4);
    EXPECT_EQ(Read("quorsim-2/airplane_mode"), "0");
    EXPECT_EQ(Read("quorsim-0/airplane_mode"), "1");
}

// A pull hands over the phone's file as the bench keeps it in the device's folder.
TEST_F(FakeAdbTest, PullHandsOverThePhonesOwnFile) {
    fs::create_directories(m_folder / "quorsim-0");
    std::ofstream(m_folder / "quorsim-0" / "WIFI") << "[WIFI NVRAM]\nFemNv.0 = 8\n";
    const std::string target = (m_folder / "copy").string();
    EXPECT_EQ(Run({"pull", "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI", target}).exitCode, 0);
    EXPECT_EQ(Read("copy"), "[WIFI NVRAM]\nFemNv.0 = 8\n");
}

}  // namespace
}  // namespace quorsim_test
