#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CountOf;
using testing_support::OccupiedHandleTest;
using testing_support::ReadFile;
using testing_support::SplitLines;
using testing_support::TemporaryFolder;

const char kHeader[] =
    R"(\[Report Generation Time \(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \)\])";
const char kVelmarionHeader[] =
    R"(\[Velmarion Report Generation Time \(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \)\])";

class ReportFiles : public OccupiedHandleTest {
  protected:
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        // The buffers outlive the slot's resets: start from empty ones.
        handle_->OpenReportFiles(folder_.WideFile("scratch.txt").c_str(), nullptr);
        EndRun();
    }
    void EndRun() {
        handle_->FlushReports(true);
        handle_->FlushReports(false);
        handle_->CloseFiles();
    }
    TemporaryFolder folder_;
};

TEST_F(ReportFiles, FileNamesComeFromTheCalibrationResultPath) {
    struct Case {
        const char* result;
        const char* first;
        const char* second;
    };
    ASSERT_TRUE(std::filesystem::create_directory(folder_.File("run.v2")));
    const Case cases[] = {
        {"cal.txt", "cal.csv", "cal_Velmarion.csv"},
        {"nodot", "nodot.csv", "nodot_Velmarion.csv"},
        {"two.dots.ini", "two.dots.csv", "two.dots_Velmarion.csv"},
        // A dot in a folder name never moves the files out of their folder.
        {"run.v2/result", "run.v2/result.csv", "run.v2/result_Velmarion.csv"},
    };
    for (const Case& c : cases) {
        handle_->OpenReportFiles(folder_.WideFile(c.result).c_str(), nullptr);
        EXPECT_NE(handle_->GetReportFile(), nullptr) << c.result;
        EXPECT_NE(handle_->GetVelmarionReportFile(), nullptr) << c.result;
        handle_->CloseFiles();
        EXPECT_TRUE(std::filesystem::exists(folder_.File(c.first))) << c.first;
        EXPECT_TRUE(std::filesystem::exists(folder_.File(c.second))) << c.second;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.File("run.csv")));
}

TEST_F(ReportFiles, EachRunWritesTwoHeadersPerFileAndAppends) {
    const std::wstring result = folder_.WideFile("cal.txt");
    for (int run = 0; run < 2; ++run) {
        handle_->OpenReportFiles(result.c_str(), nullptr);
        QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[A]", "a%d-1", run);
        QUORCalibrationLibrary_HANDLE::AddSummaryLine(handle_, "summary %d", run);
        QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[B]", "b%d", run);
        QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[A]", "a%d-2", run);
        QUORCalibrationLibrary_HANDLE::AddVelmarionReportLine(handle_, "[V]", "v%d", run);
        EndRun();
    }

    const std::vector<std::string> first = SplitLines(ReadFile(folder_.File("cal.csv")));
    const std::vector<std::string> expectedFirst = {
        "H", "[Summary]", "summary 0", "H", "[A]", "a0-1", "a0-2", "[B]", "b0",
        "H", "[Summary]", "summary 1", "H", "[A]", "a1-1", "a1-2", "[B]", "b1",
    };
    ASSERT_EQ(first.size(), expectedFirst.size());
    for (size_t i = 0; i < first.size(); ++i) {
        if (expectedFirst[i] == "H") {
            EXPECT_TRUE(std::regex_match(first[i], std::regex(kHeader))) << first[i];
        } else {
            EXPECT_EQ(first[i], expectedFirst[i]) << i;
        }
    }

    const std::vector<std::string> second = SplitLines(ReadFile(folder_.File("cal_Velmarion.csv")));
    const std::vector<std::string> expectedSecond = {"H", "H", "[V]", "v0", "H", "H", "[V]", "v1"};
    ASSERT_EQ(second.size(), expectedSecond.size());
    for (size_t i = 0; i < second.size(); ++i) {
        if (expectedSecond[i] == "H") {
            EXPECT_TRUE(std::regex_match(second[i], std::regex(kVelmarionHeader))) << second[i];
        } else {
            EXPECT_EQ(second[i], expectedSecond[i]) << i;
        }
    }
}

TEST_F(ReportFiles, SectionsStartedTogetherStayApart) {
    // Many sections first used within one clock tick: each keeps its own header and lines.
    handle_->OpenReportFiles(folder_.WideFile("tick.txt").c_str(), nullptr);
    for (int i = 0; i < 50; ++i) {
        QUORCalibrationLibrary_HANDLE::AddReportLine(
            handle_, ("[S" + std::to_string(i) + "]").c_str(), "line %d", i);
    }
    handle_->FlushReports(false);
    const std::vector<std::string> lines = SplitLines(ReadFile(folder_.File("tick.csv")));
    ASSERT_EQ(lines.size(), 101u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(lines[1 + 2 * i], "[S" + std::to_string(i) + "]");
        EXPECT_EQ(lines[2 + 2 * i], "line " + std::to_string(i));
    }
}

TEST_F(ReportFiles, SummaryTimeAndErrorReports) {
    handle_->OpenReportFiles(folder_.WideFile("sum.txt").c_str(), nullptr);
    QUORCalibrationLibrary_HANDLE::AddSummaryTime(handle_, "Total time", 12.3456);
    handle_->AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_CREATE_REPORT_FILE_FAILED);
    handle_->AddErrorStatusReport(
        CQuorErrorStatus(3000, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL, "why"));
    handle_->FlushReports(true);
    const std::vector<std::string> lines = SplitLines(ReadFile(folder_.File("sum.csv")));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "[Summary]");
    EXPECT_EQ(lines[2], "Total time                    12.346");
    EXPECT_EQ(lines[3], "Error report: General: Create report file failed");
    EXPECT_EQ(lines[4],
              "Error report: General Tool initial: Tool - Tool flow exception, please contact "
              "tool owner(why)");
}

TEST_F(ReportFiles, BuffersWaitWhileNoFileIsOpenAndSurviveTheReset) {
    QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[Early]", "kept");
    handle_->FlushReports(false);  // no file: nothing written, nothing lost
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(id_), 0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(id_), 0);
    handle_->OpenReportFiles(folder_.WideFile("late.txt").c_str(), nullptr);
    handle_->FlushReports(false);
    const std::string text = ReadFile(folder_.File("late.csv"));
    EXPECT_EQ(CountOf(text, "[Early]\nkept\n"), 1u) << text;
}

TEST_F(ReportFiles, OverlongLineIsDropped) {
    handle_->OpenReportFiles(folder_.WideFile("long.txt").c_str(), nullptr);
    const std::string tooLong(QUORCalibrationLibrary_HANDLE::kFormatBufferSize, 'z');
    QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[L]", "%s", tooLong.c_str());
    QUORCalibrationLibrary_HANDLE::AddReportLine(handle_, "[L]", "short");
    handle_->FlushReports(false);
    const std::vector<std::string> lines = SplitLines(ReadFile(folder_.File("long.csv")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "short");
}

TEST_F(ReportFiles, OpenFailuresOfEachFile) {
    try {
        handle_->OpenReportFiles(folder_.WideFile("missing/cal.txt").c_str(), nullptr);
        FAIL() << "no error for the first file";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Create report file failed");
    }
    EXPECT_THROW(handle_->OpenReportFiles(nullptr, nullptr), CQuorErrorStatus);

    // The second file's name is taken by a folder: the first opens, the second fails.
    ASSERT_TRUE(std::filesystem::create_directory(folder_.File("blocked_Velmarion.csv")));
    try {
        handle_->OpenReportFiles(folder_.WideFile("blocked.txt").c_str(), nullptr);
        FAIL() << "no error for the second file";
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        EXPECT_EQ(code, E_QUORCalibrationLibrary_STATUS_CREATE_REPORT_FILE_FAILED);
    }
    EXPECT_NE(handle_->GetReportFile(), nullptr);
    EXPECT_EQ(handle_->GetVelmarionReportFile(), nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
