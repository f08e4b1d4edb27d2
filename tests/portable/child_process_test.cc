// Helper programs started from an argument vector: the words reach the program as they are
// (no shell splits or expands them), its exit code comes back, a program that hangs is killed
// at its time-out, and one that is not there is not started.

#include "portable/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "portable/file_system.h"

namespace QUORCalibrationLibrary {
namespace {

namespace fs = std::filesystem;

class ChildProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("child_process_test_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override {
        SetHostProgramFolder("");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(ChildProcessTest, WordsReachTheProgramAsTheyAreAndItsExitCodeComesBack) {
    const std::string target = (folder_ / "a b; rm -rf x $(id)").string();
    const ChildProcessOutcome touched = RunChildProcess("/usr/bin/touch", {target}, 5000);
    EXPECT_TRUE(touched.started);
    EXPECT_FALSE(touched.timedOut);
    EXPECT_EQ(touched.exitCode, 0);
    EXPECT_TRUE(fs::exists(target));  // one argument, not three commands

    const ChildProcessOutcome failed = RunChildProcess("/usr/bin/false", {}, 5000);
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
}

// With SIGCHLD ignored the system reaps the child itself: the program ended, but with a code
// nobody knows, which never reads as a success.
TEST_F(ChildProcessTest, AChildReapedElsewhereEndsWithAnUnknownCode) {
    const auto previous = std::signal(SIGCHLD, SIG_IGN);
    const auto start = std::chrono::steady_clock::now();
    const ChildProcessOutcome outcome = RunChildProcess("/usr/bin/true", {}, 5000);
    const auto waited = std::chrono::steady_clock::now() - start;
    std::signal(SIGCHLD, previous);
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_LT(waited, std::chrono::seconds(4));
}

TEST_F(ChildProcessTest, AProgramThatDoesNotEndIsKilledAtItsTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    const ChildProcessOutcome outcome = RunChildProcess("/usr/bin/sleep", {"30"}, 200);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(10));
}

// A program that writes more than a pipe holds still ends (its output is read as it comes);
// the beginning of what it wrote, standard error too, comes back.
TEST_F(ChildProcessTest, TheOutputIsDrainedAndItsBeginningKept) {
    const ChildProcessOutcome many = RunChildProcess("/usr/bin/seq", {"1", "200000"}, 10000);
    EXPECT_TRUE(many.started);
    EXPECT_FALSE(many.timedOut);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_EQ(many.output.size(), kKeptOutputBytes);
    EXPECT_EQ(many.output.substr(0, 8), "1\n2\n3\n4\n");

    const ChildProcessOutcome refused =
        RunChildProcess("/usr/bin/ls", {(folder_ / "nothing here").string()}, 5000);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find("nothing here"), std::string::npos) << refused.output;
}

// With no file descriptor left for the output's pipe nothing is started, and the caller is
// told why.
TEST_F(ChildProcessTest, WithoutAPipeNothingIsStarted) {
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    int highest = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
    rlimit tight = previous;
    tight.rlim_cur = static_cast<rlim_t>(highest) + 8;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> taken;  // every descriptor left, taken
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;)
        taken.push_back(fd);
    const ChildProcessOutcome outcome = RunChildProcess("/usr/bin/true", {}, 5000);
    for (int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_TRUE(outcome.noPipe);
    EXPECT_FALSE(outcome.started);
}

TEST_F(ChildProcessTest, AMissingProgramIsNotStarted) {
    const ChildProcessOutcome outcome = RunChildProcess((folder_ / "adb").string(), {"root"}, 1000);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
}

TEST_F(ChildProcessTest, TheHostFolderIsTheNamedOneThenTheEnvironmentsThenTheExecutables) {
    const std::string own = HostProgramFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own, fs::canonical("/proc/self/exe").parent_path().string() + "/");
    setenv(kHostProgramDirVariable, "/opt/tester/helpers", 1);
    EXPECT_EQ(HostProgramFolder(), "/opt/tester/helpers/");
    SetHostProgramFolder(folder_.string());
    EXPECT_EQ(HostProgramFolder(), folder_.string() + "/");
    SetHostProgramFolder("");
    EXPECT_EQ(HostProgramFolder(), "/opt/tester/helpers/");
    unsetenv(kHostProgramDirVariable);
    EXPECT_EQ(HostProgramFolder(), own);
}

TEST_F(ChildProcessTest, ARenameNeverReplacesAFileOfTheNewName) {
    const fs::path from = folder_ / "WIFI";
    const fs::path to = folder_ / "unit_WIFI";
    std::ofstream(from) << "new";
    std::ofstream(to) << "old";
    EXPECT_FALSE(RenameWithoutReplacing(from.string(), to.string()));
    std::string kept;
    std::ifstream(to) >> kept;
    EXPECT_EQ(kept, "old");
    EXPECT_TRUE(fs::exists(from));

    fs::remove(to);
    EXPECT_TRUE(RenameWithoutReplacing(from.string(), to.string()));
    std::ifstream(to) >> kept;
    EXPECT_EQ(kept, "new");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_FALSE(RenameWithoutReplacing(from.string(), to.string()));  // nothing to rename
}

}  // namespace
}  // namespace QUORCalibrationLibrary
