// What a run left in its output folder, checked against the run's options: a small folder of
// one DUT's log, result file and reports that holds everything a passing run writes, and
// the same folder with one thing wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "run_check.h"

namespace quorcal_check {
namespace {

namespace fs = std::filesystem;

// Builds the output folder of a passing one-DUT run in a temporary directory and checks that
// CheckRun accepts it, then that it rejects each single departure from it. The files' contents are
// held as member strings and written out only when Check is called, so a test edits the strings or
// the options first and checks afterwards. SetUp restores the passing state, and the table of
// cases calls it again before each change. A second test turns the same fixture into a run that is
// expected to fail.
class RunCheckTest : public ::testing::Test {
  public:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running at the same time out of each other's
        // folder.
        out_ = (fs::path(::testing::TempDir()) /
                ("quorcal_check_" + std::to_string(getpid()) + "_" + test->name()))
                   .string();
        // SetUp also runs in the middle of a test, when the folder still holds the previous case's
        // files.
        fs::remove_all(out_);
        // Opening an ofstream does not create folders, so without these two the writes in Check
        // would produce no files.
        fs::create_directories(out_ + "/logs");
        fs::create_directories(out_ + "/results");
        options_.tool = "quorcal_run";
        options_.examples = "examples";
        options_.output = out_;
        options_.items = "CAL_DATA_DOWNLOAD_CHECK";
        options_.expectItems = {"CFirstClass", "CSecondClass"};
        options_.expectBanners = {"WCDMA AFC"};
        options_.expectSections = {"AFC control", "GSM900 level, ramp"};
        // The log names out_, so out_ must be set first. The WCDMA AFC banner opens before
        // CSecondClass starts and closes after it, so a passing log may interleave items and
        // banners.
        log_ = "Calibration log file (*.log) path:    " + out_ +
               "/logs/production.log\n"
               "Calibration result file (*.cal) path: " +
               out_ +
               "/results/calibration.ini\n"
               "[GPIB] *IDN? -> VENDOR,TESTER,DUT1,1.0\n"
               "RunCalibration: start run Class<CFirstClass>\n"
               "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration() Success.\n"
               "-------------- WCDMA AFC start ---\n"
               "RunCalibration: start run Class<CSecondClass>\n"
               "--------------- WCDMA AFC end ---\n"
               "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration() Success.\n"
               "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()\n"
               "Calibration data download check start...\n"
               "Calibration Done.\n";
        result_ =
            "[AFC control]\nInitial value = 1\n[GSM900 level, ramp]\nA = 1\n"
            "[Common Information]\nFile ID = 1\n";
        report_ = "[Report Generation Time (1)]\nrow\n[Report Generation Time (2)]\n";
        velmarion_ =
            "[Velmarion Report Generation Time (1)]\n[Velmarion Report Generation Time (2)]\n";
        console_ = "[DUT0] result 0 (pass)\nquorcal_run: 1 of 1 DUTs passed\n";
    }
    void TearDown() override { fs::remove_all(out_); }

    // Each temporary stream truncates its file and closes at the end of its statement, so CheckRun
    // reads complete files and a test may call this repeatedly. The status is text because a run
    // can also end as "signal 6".
    Tally Check(const std::string& status = "0") {
        std::ofstream(out_ + "/logs/production.log") << log_;
        std::ofstream(out_ + "/results/calibration.ini") << result_;
        std::ofstream(out_ + "/results/calibration.csv") << report_;
        std::ofstream(out_ + "/results/calibration_Velmarion.csv") << velmarion_;
        Tally tally;
        CheckRun(options_, status, console_, tally);
        return tally;
    }

    // Changes the first occurrence only. ASSERT_NE needs a void function and leaves only this one;
    // the test is still marked failed, so a case whose text no longer matches the fixture cannot
    // go unnoticed.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // Public because the cases' lambdas reach these through a RunCheckTest&, which the class
    // generated by TEST_F could not do with protected members.
    std::string out_;
    CheckOptions options_;
    std::string log_, result_, report_, velmarion_, console_;
};

TEST_F(RunCheckTest, APassingRunPassesAndEachMissingMarkFailsIt) {
    {
        const Tally tally = Check();
        EXPECT_TRUE(tally.Passed()) << (tally.Failures().empty() ? "" : tally.Failures()[0]);
        // A tally in which nothing was judged may pass too, so the family's presence shows that
        // the checks ran.
        ASSERT_NE(tally.FindFamily("log and reports"), nullptr);
    }
    struct Case {
        const char* name;
        std::function<void(RunCheckTest&)> change;
        const char* failure;
    };
    // SetUp does not reset wcdmaBands, so the case that sets it stands last; a case placed after
    // it would inherit the setting.
    const std::vector<Case> cases{
        {"no Calibration Done",
         [](RunCheckTest& t) { Replace(t.log_, "Calibration Done.", "Calibration stopped."); },
         "Calibration Done."},
        {"the instrument of another DUT",
         [](RunCheckTest& t) { Replace(t.log_, ",DUT1,", ",DUT2,"); }, "instrument identity"},
        {"items in the wrong order",
         [](RunCheckTest& t) {
             // The expectation is swapped, not the log: once CSecondClass is found, no start of
             // CFirstClass follows it.
             t.options_.expectItems = {"CSecondClass", "CFirstClass"};
         },
         "CFirstClass did not start (in its turn)"},
        {"a banner that does not close",
         [](RunCheckTest& t) { Replace(t.log_, "--------------- WCDMA AFC end ---\n", ""); },
         "\"--------------- WCDMA AFC end ---\" not found in its turn"},
        {"the download check after the end",
         [](RunCheckTest& t) {
             Replace(t.log_, "Calibration data download check start...\nCalibration Done.\n",
                     "Calibration Done.\nCalibration data download check start...\n");
         },
         "before the download check started"},
        {"a download check that found data missing",
         [](RunCheckTest& t) { t.log_ += "item 3 is incomplete in NVRAM\n"; },
         "the download check failed"},
        {"no checksum",
         [](RunCheckTest& t) {
             Replace(t.log_, "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()\n", "");
         },
         "the calibration-item checksum did not run"},
        {"the checksum after the end",
         [](RunCheckTest& t) {
             Replace(t.log_, "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()\n", "");
             // Appending puts the line behind "Calibration Done.", so the checksum is present but
             // late, unlike in the case above.
             t.log_ += "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()\n";
         },
         "before the calibration-item checksum"},
        {"no common information",
         [](RunCheckTest& t) { Replace(t.result_, "[Common Information]", "[Other]"); },
         "[Common Information]"},
        {"a result section missing",
         [](RunCheckTest& t) { Replace(t.result_, "[GSM900 level, ramp]", "[GSM900 other]"); },
         "[GSM900 level, ramp]"},
        {"one report header",
         [](RunCheckTest& t) { Replace(t.report_, "[Report Generation Time (2)]\n", ""); },
         "holds 1 generation-time headers, not 2"},
        {"no summary", [](RunCheckTest& t) { t.console_ = "[DUT0] result 0 (pass)\n"; },
         "quorcal_run: 1 of 1 DUTs passed"},
        {"a truth check without the phone's record",
         [](RunCheckTest& t) { t.options_.wcdmaBands = {"1"}; }, "phone record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(*this);
        const Tally tally = Check();
        EXPECT_FALSE(tally.Passed());
        // One change may cause several failures, so it is enough that one of them holds the
        // expected text.
        bool named = false;
        for (const auto& failure : tally.Failures()) {
            named = named || failure.find(c.failure) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.failure;
    }
}

TEST_F(RunCheckTest, ARunThatMustFailIsCheckedByItsStatusReasonAndReport) {
    options_.expectExit = 1;
    // The spelling must equal that in log_ below; altering one alone breaks the match.
    options_.expectLog = "PA Gain calibraion unable to converge";
    options_.expectReport = "Error report: WCDMA APC";
    // This log lacks the items and banner that SetUp still lists as expected, so the pass below
    // shows they are not demanded of a run that must fail.
    log_ = "PA Gain calibraion unable to converge\n";
    report_ = "Error report: WCDMA APC: DUT - failed\n";
    console_ = "[DUT0] error [4000] failed\n[DUT0] result 1 (FAIL)\n";
    EXPECT_TRUE(Check("1").Passed());
    // A run that passed where it must fail, or failed with another status.
    EXPECT_FALSE(Check("0").Passed());
    EXPECT_FALSE(Check("signal 6").Passed());
    // Status, reason and report still match here; the completion mark alone must make the check
    // fail.
    log_ += "Calibration Done.\n";
    EXPECT_FALSE(Check("1").Passed());
}

}  // namespace
}  // namespace quorcal_check
