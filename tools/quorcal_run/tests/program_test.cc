// The built host program as an operator runs it: options it refuses before anything is
// written, the reasons it prints for a failing run, and the warnings for item flags the
// library does not build yet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "run_program.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (an argument vector, no shell); its output goes to
// files of `dir`.
ProgramRun RunProgram(const fs::path& dir, const std::vector<std::string>& args) {
    const std::string outPath = (dir / "stdout.txt").string();
    const std::string errPath = (dir / "stderr.txt").string();
    const quorcal_check::ProgramEnd end =
        quorcal_check::RunProgram(QUORCAL_TEST_PROGRAM, args, outPath, errPath);
    ProgramRun run;
    EXPECT_TRUE(end.started) << QUORCAL_TEST_PROGRAM;
    if (!end.started) {
        return run;
    }
    run.status = end.exited ? end.status : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(::testing::TempDir()) /
                ("quorcal_program_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "in");
        m_cfg = (m_dir / "in" / "run.cfg").string();
        std::ofstream(m_cfg)
            << "[Instrument Address Setting]\nDUT1 GPIB Address = GPIB0::11::INSTR\n"
               "DUT2 GPIB Address = GPIB0::12::INSTR\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Out(const std::string& name) const { return (m_dir / "out" / name).string(); }

    // Every file under the folder, for telling that a refused run wrote nothing.
    std::vector<std::string> FilesUnder(const fs::path& folder) const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
            files.push_back(entry.path().string());
        }
        return files;
    }

    fs::path m_dir;
    std::string m_cfg;
};

TEST_F(ProgramTest, RefusesBeforeWritingAnything) {
    std::error_code error;
    fs::create_symlink(m_cfg, m_dir / "in" / "link.cfg", error);
    ASSERT_FALSE(error) << error.message();
    const std::string cfgText = ReadFile(m_cfg);
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after --cfg
        std::string refusal;
    };
    const std::string in = (m_dir / "in").string();
    const Case cases[] = {
        {"log over the CFG file",
         {"--log", m_cfg, "--result", Out("r.ini")},
         "--log \"" + m_cfg + "\" is the same file as --cfg"},
        {"log over the CFG file spelled otherwise",
         {"--log", in + "/./sub/../run.cfg", "--result", Out("r.ini")},
         "is the same file as --cfg"},
        {"log over the CFG file through a link",
         {"--log", in + "/link.cfg", "--result", Out("r.ini")},
         "is the same file as --cfg"},
        {"result over the INI file",
         {"--ini", in + "/run.cfg", "--log", Out("r.log"), "--result", m_cfg},
         "--result \"" + m_cfg + "\" is the same file as --cfg"},
        {"log is the report",
         {"--log", Out("r.csv"), "--result", Out("r.ini")},
         "the report \"" + Out("r.csv") + "\" is the same file as --log"},
        {"log is the result",
         {"--log", Out("r.ini"), "--result", Out("r.ini")},
         "--result \"" + Out("r.ini") + "\" is the same file as --log"},
        {"each DUT's log is its report",
         {"--duts", "2", "--log", Out("r.csv"), "--result", Out("r.ini")},
         "the report of DUT0 \"" + Out("r_DUT0.csv") + "\" is the same file as --log of DUT0"},
        {"path not valid UTF-8",
         {"--log", Out("r\xFF.log"), "--result", Out("r.ini")},
         "is not valid UTF-8"},
        {"second path not valid UTF-8",
         {"--log", Out("r.log"), "--result", Out("r.ini"), "--golden", in + "/g\xC0\xAF.ini"},
         "--golden path"},
        {"unknown instrument type",
         {"--log", Out("r.log"), "--result", Out("r.ini"), "--device-type", "99"},
         "the instrument library does not know this type (\"Unknown instrument type\")"},
        {"unknown instrument type of one RAT",
         {"--log", Out("r.log"), "--result", Out("r.ini"), "--device-type", "lte=100"},
         "--device-type LTE=100"},
        {"result folder that cannot be made",
         {"--log", Out("r.log"), "--result", Out("r.ini"), "--result-dir", m_cfg + "/results"},
         "cannot create --result-dir \"" + m_cfg + "/results\": "},
        {"log folder that cannot be made",
         {"--log", m_cfg + "/r.log", "--result", Out("r.ini")},
         "cannot create the folder of --log"},
        {"hexadecimal DUT count",
         {"--duts", "0x2", "--log", Out("r.log"), "--result", Out("r.ini")},
         "--duts needs a decimal number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--cfg", m_cfg};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fs::remove_all(m_dir / "out");
        const ProgramRun run = RunProgram(m_dir, args);
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_TRUE(FilesUnder(m_dir / "out").empty()) << "a refused run wrote files";
        EXPECT_EQ(ReadFile(m_cfg), cfgText);
    }
}

TEST_F(ProgramTest, AFailingRunNamesTheFileAndTheReason) {
    // A CFG file that is not there: the error status, and the path with the system's reason.
    const std::string missing = (m_dir / "in" / "absent.cfg").string();
    ProgramRun run =
        RunProgram(m_dir, {"--cfg", missing, "--log", Out("a.log"), "--result", Out("a.ini")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("[DUT0] error [3000]"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("[*Error*] Cannot read the CFG file " + missing + ": " +
                           std::generic_category().message(ENOENT)),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("    log:     " + Out("a.log")), std::string::npos) << run.out;

    // A log that cannot be created: the reason on the console, and no log path in the
    // summary as if it had been written.
    fs::create_directories(Out("log-is-a-folder.log"));
    run = RunProgram(
        m_dir, {"--cfg", m_cfg, "--log", Out("log-is-a-folder.log"), "--result", Out("b.ini")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("[*Error*] Cannot open the log file " + Out("log-is-a-folder.log") +
                           ": " + std::generic_category().message(EISDIR)),
              std::string::npos)
        << run.err;
    EXPECT_NE(
        run.out.find("    log:     none (" + Out("log-is-a-folder.log") + " could not be written)"),
        std::string::npos)
        << run.out;
}

TEST_F(ProgramTest, WarnsOfItemFlagsTheLibraryDoesNotBuildYet) {
    const ProgramRun run = RunProgram(
        m_dir, {"--cfg", m_cfg, "--log", Out("c.log"), "--result", Out("c.ini"), "--item",
                "NR_FR2_DPD,CAL_DATA_DOWNLOAD_CHECK,NR_APC=0", "--device-type", "5"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("warning: --item NR_FR2_DPD: the library does not build this item yet"),
              std::string::npos)
        << run.err;
    // A built item and a flag set to 0 pass without a word.
    EXPECT_EQ(run.err.find("CAL_DATA_DOWNLOAD_CHECK"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("NR_APC"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, ShowsTheLibrarysWarningOfAKeyDefinedTwice) {
    std::ofstream(m_cfg, std::ios::app) << "[Repeated]\nk = 1\nk = 2\n";
    const ProgramRun run =
        RunProgram(m_dir, {"--cfg", m_cfg, "--log", Out("d.log"), "--result", Out("d.ini")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("[Warning] Incorrect data due to the duplicated definitions"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("[Warning] Please check the input CFG file: " + m_cfg),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("[Repeated]\n    k\n"), std::string::npos) << run.err;
}

// The calibration-data mode on the bench's generation-7 GSM/EDGE phone: the list, a read into
// a file holding what the blank phone keeps (its EPSK TXPC record all zeros), a write of that
// file, and the refusals of a missing file and of a phone of another generation.
TEST_F(ProgramTest, CalibrationDataModeListsReadsAndWritesThePhonesItems) {
    auto benchFile = [this](const char* profile) {
        const std::string path = (m_dir / "in" / (std::string(profile) + ".ini")).string();
        std::ofstream(path) << "[Bench]\nSeed = 2024\nProfile = " << profile << "\n";
        return path;
    };
    const char* const previous = std::getenv("QUORSIM_BENCH_FILE");
    const std::string kept = previous != nullptr ? previous : "";
    ASSERT_EQ(setenv("QUORSIM_BENCH_FILE", benchFile("GsmEdgeGen7").c_str(), 1), 0);
    const std::string file = (m_dir / "caldata.ini").string();

    const ProgramRun list = RunProgram(m_dir, {"--cal-data", "list"});
    EXPECT_EQ(list.status, 0) << list.out << list.err;
    EXPECT_NE(list.out.find("  17  "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("[GSM]"), std::string::npos) << list.out;

    const ProgramRun read =
        RunProgram(m_dir, {"--cal-data", "read", "--cal-data-items", "16,17", "--cal-data-file",
                           file, "--log", (m_dir / "caldata.log").string()});
    EXPECT_EQ(read.status, 0) << read.out << read.err;
    const std::string text = ReadFile(file);
    const size_t section = text.find("[EPSK Open-Loop TXPC]");
    ASSERT_NE(section, std::string::npos) << text;
    EXPECT_NE(text.find("calibrated = 0", section), std::string::npos) << text;
    EXPECT_NE(ReadFile(m_dir / "caldata.log").find("ReadFromTarget():"), std::string::npos);

    const ProgramRun write = RunProgram(
        m_dir, {"--cal-data", "write", "--cal-data-items", "16,17", "--cal-data-file", file});
    EXPECT_EQ(write.status, 0) << write.out << write.err;
    EXPECT_NE(write.out.find("calibration data write of 2 item(s) passed"), std::string::npos)
        << write.out;

    // An item that was never imported (the file has no such section) is not written.
    std::ofstream((m_dir / "empty.ini").string()) << "[Other]\nk = 1\n";
    const ProgramRun empty = RunProgram(m_dir, {"--cal-data", "write", "--cal-data-items", "17",
                                                "--cal-data-file", (m_dir / "empty.ini").string()});
    EXPECT_EQ(empty.status, 1) << empty.out << empty.err;
    EXPECT_NE(empty.err.find("error 3001 GSM EPSK, Open loop TXPC"), std::string::npos)
        << empty.err;

    ASSERT_EQ(setenv("QUORSIM_BENCH_FILE", benchFile("GsmEdge").c_str(), 1), 0);
    const ProgramRun refused = RunProgram(m_dir, {"--cal-data", "list"});
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("serves no calibration data"), std::string::npos) << refused.err;
    EXPECT_EQ(RunProgram(m_dir, {"--cal-data", "read"}).status, 64);
    if (previous != nullptr) {
        setenv("QUORSIM_BENCH_FILE", kept.c_str(), 1);
    } else {
        unsetenv("QUORSIM_BENCH_FILE");
    }
}

// The calibration-data mode on the generation-7 phone with LTE routes: the list names the LTE
// Rx path-loss item of the fast-hopping driver, a read of it writes the band 1 route's section
// into the file, and a write of that file passes.
TEST_F(ProgramTest, CalibrationDataModeCarriesTheLteFastHoppingItem) {
    const std::string bench = (m_dir / "in" / "gen7_lte.ini").string();
    std::ofstream(bench) << "[Bench]\nSeed = 2024\nProfile = GsmEdgeGen7Lte\n";
    const char* const previous = std::getenv("QUORSIM_BENCH_FILE");
    const std::string kept = previous != nullptr ? previous : "";
    ASSERT_EQ(setenv("QUORSIM_BENCH_FILE", bench.c_str(), 1), 0);
    const std::string file = (m_dir / "lte.ini").string();

    const ProgramRun list = RunProgram(m_dir, {"--cal-data", "list"});
    EXPECT_EQ(list.status, 0) << list.out << list.err;
    EXPECT_NE(list.out.find("  37  "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("[LTE]"), std::string::npos) << list.out;

    const ProgramRun read = RunProgram(
        m_dir, {"--cal-data", "read", "--cal-data-items", "37", "--cal-data-file", file});
    EXPECT_EQ(read.status, 0) << read.out << read.err;
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("[LTE BAND1 CID200 RX loss]"), std::string::npos) << text;
    EXPECT_NE(text.find("[LTE BAND1 CID200 RXD loss]"), std::string::npos) << text;

    const ProgramRun write = RunProgram(
        m_dir, {"--cal-data", "write", "--cal-data-items", "37", "--cal-data-file", file});
    EXPECT_EQ(write.status, 0) << write.out << write.err;
    EXPECT_NE(write.out.find("calibration data write of 1 item(s) passed"), std::string::npos)
        << write.out;
    if (previous != nullptr) {
        setenv("QUORSIM_BENCH_FILE", kept.c_str(), 1);
    } else {
        unsetenv("QUORSIM_BENCH_FILE");
    }
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
