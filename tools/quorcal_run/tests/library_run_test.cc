// The host's run of the real library against the stand-ins, in this process: the library is
// loaded by name as the program loads it, and the simulated bench shows what each DUT's start
// record and callbacks made of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dut_runner.h"
#include "library_exports.h"
#include "quorsim/control.h"
#include "wide_text.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::size_t LineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

class LibraryRunTest : public ::testing::Test {
  protected:
    static const LibraryExports& Exports() {
        static LoadedLibrary* library = [] {
            auto* loaded = new LoadedLibrary;
            std::string error;
            EXPECT_TRUE(loaded->Load(QUORCAL_TEST_LIBRARY_DIR, &error)) << error;
            return loaded;
        }();
        return library->Exports();
    }

    void SetUp() override {
        ASSERT_NE(Exports().startForMultiThreadW, nullptr);
        quorsim::ResetBench();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of other build trees at the same time apart.
        m_dir = fs::path(::testing::TempDir()) /
                ("quorcal_run_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_cfg = (m_dir / "run.cfg").string();
        std::ofstream cfg(m_cfg);
        cfg << "[Instrument Address Setting]\n";
        for (int key = 1; key <= 8; ++key) {
            cfg << "DUT" << key << " GPIB Address = GPIB0::" << 10 + key << "::INSTR\n";
        }
    }

    void TearDown() override { fs::remove_all(m_dir); }

    RunOptions Options(unsigned int duts) const {
        RunOptions options;
        options.cfgPath = m_cfg;
        options.logPath = (m_dir / "logs" / "run.log").string();
        options.resultPath = (m_dir / "results" / "cal.ini").string();
        options.dutCount = duts;
        return options;
    }

    fs::path m_dir;
    std::string m_cfg;
};

TEST_F(LibraryRunTest, AMissingLibraryIsReportedWithItsPath) {
    LoadedLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load((m_dir / "nowhere").string(), &error));
    EXPECT_NE(error.find((m_dir / "nowhere" / "libQUORCalibrationLibrary.so").string()),
              std::string::npos)
        << error;
}

TEST_F(LibraryRunTest, EightDutsRunAtOnceEachWithItsOwnRecordLogAndCallbacks) {
    RunOptions options = Options(8);
    options.deviceTypes["GGE"] = 3;
    const std::vector<DutOutcome> outcomes = RunDuts(Exports(), options);
    ASSERT_EQ(outcomes.size(), 8u);
    EXPECT_EQ(OverallExitCode(outcomes), 0);
    for (unsigned int dut = 0; dut < 8; ++dut) {
        SCOPED_TRACE("DUT" + std::to_string(dut));
        const DutOutcome& outcome = outcomes[dut];
        EXPECT_FALSE(outcome.setupFailed);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.errorStatuses, 0u);

        // The instrument saw this DUT's own record on this DUT's handle, and the run ended it.
        const quorsim::InstrumentConnection connection = quorsim::instrument::Connection(dut);
        EXPECT_EQ(connection.initializeCount, 1u);
        EXPECT_EQ(connection.record.dutIndex, dut);
        EXPECT_EQ(connection.record.ggeDeviceType, 3u);
        EXPECT_EQ(connection.cfgPath, Utf8ToWide(m_cfg));
        EXPECT_FALSE(connection.connected);

        const std::string suffix = "_DUT" + std::to_string(dut);
        EXPECT_EQ(outcome.logPath, (m_dir / "logs" / ("run" + suffix + ".log")).string());
        EXPECT_EQ(outcome.resultPath, (m_dir / "results" / ("cal" + suffix + ".ini")).string());
        const std::string log = ReadFile(outcome.logPath);
        EXPECT_NE(log.find("Calibration log file (*.log) path:    " + outcome.logPath),
                  std::string::npos);
        EXPECT_NE(log.find("IpAddress=GPIB0::" + std::to_string(11 + dut) + "::INSTR"),
                  std::string::npos);
        EXPECT_NE(log.find("Calibration Done."), std::string::npos);
        EXPECT_TRUE(fs::exists(m_dir / "results" / ("cal" + suffix + ".csv")));
        EXPECT_TRUE(fs::exists(m_dir / "results" / ("cal" + suffix + "_Velmarion.csv")));
        // Every line of this DUT's log reached this DUT's log callback, and no other DUT's did.
        EXPECT_EQ(outcome.logLines, LineCount(log));
    }
    EXPECT_EQ(quorsim::instrument::Connection(8).initializeCount, 0u);
}

TEST_F(LibraryRunTest, FailuresReachTheCallbacksOfTheirDutAndTheExitStatus) {
    for (unsigned int duts : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(duts) + " DUTs");
        quorsim::ResetBench();
        fs::remove_all(m_dir / "results");
        RunOptions options = Options(duts);
        // A folder where the second report file belongs: the first file opens, the second
        // cannot, which the library reports as a status code.
        for (unsigned int dut = 0; dut < duts; ++dut) {
            const std::string suffix = duts > 1 ? "_DUT" + std::to_string(dut) : "";
            fs::create_directories(m_dir / "results" / ("cal" + suffix + "_Velmarion.csv"));
        }
        std::vector<DutOutcome> outcomes = RunDuts(Exports(), options);
        ASSERT_EQ(outcomes.size(), duts);
        EXPECT_EQ(OverallExitCode(outcomes), 1);
        for (const DutOutcome& outcome : outcomes) {
            EXPECT_EQ(outcome.result, 1);
            EXPECT_EQ(outcome.statusNotices, 1u);
            EXPECT_EQ(outcome.errorStatuses, 0u);
        }

        // A CFG file that cannot be loaded is an error status.
        options.cfgPath = (m_dir / "absent.cfg").string();
        fs::remove_all(m_dir / "results");
        outcomes = RunDuts(Exports(), options);
        EXPECT_EQ(OverallExitCode(outcomes), 1);
        for (const DutOutcome& outcome : outcomes) {
            EXPECT_EQ(outcome.result, 1);
            EXPECT_EQ(outcome.errorStatuses, 1u);
            EXPECT_EQ(outcome.statusNotices, 0u);
            EXPECT_EQ(ReadFile(outcome.logPath).find("Calibration Done."), std::string::npos);
        }
    }
}

// The other run forms of the host: a task list, the test-with-frequency life cycle and a
// lab-tuning run, each on a DUT whose slot the host initialises and frees again.
TEST_F(LibraryRunTest, TheTaskListFrequencyTestAndLabFormsRunThroughTheirExports) {
    struct Case {
        const char* form;
        std::vector<std::string> args;
        const char* logged;
    };
    const Case cases[] = {
        {"task list",
         {"--tasks", "21,49"},
         "Task id 49, Task name Conectivity WIFI crystal trim, End"},
        {"frequency test",
         {"--test-frequency", "6:1:18300", "--item", "LTE_NSFT_TX"},
         "QUORCalibrationLibrary_TestWithFrequency_DeInit(): Wait end"},
        {"lab tuning",
         {"--item", "LAB_LTE_CRYSTAL_AFC_SWEEP", "--psu-type", "3"},
         "-------------- LTE Crystal AFC Sweep start --------------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        quorsim::ResetBench();
        std::vector<std::string> args = {"--cfg",    m_cfg,
                                         "--log",    (m_dir / "logs" / "run.log").string(),
                                         "--result", (m_dir / "results" / "cal.ini").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ParsedOptions parsed = ParseRunOptions(args);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const std::vector<DutOutcome> outcomes = RunDuts(Exports(), parsed.options);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].setupFailed);
        EXPECT_NE(ReadFile(outcomes[0].logPath).find(c.logged), std::string::npos);
        EXPECT_FALSE(quorsim::instrument::Connection(0).connected);
        fs::remove_all(m_dir / "logs");
    }
    EXPECT_FALSE(ParseRunOptions({"--cfg", "a", "--log", "b", "--result", "c", "--tasks", "1",
                                  "--item", "LAB_LTE_ET_PATH_DELAY"})
                     .ok);
    EXPECT_FALSE(
        ParseRunOptions({"--cfg", "a", "--log", "b", "--result", "c", "--test-frequency", "6:1"})
            .ok);
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
