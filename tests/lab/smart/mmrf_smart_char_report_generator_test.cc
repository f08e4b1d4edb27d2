/*
 * Runs the report generator on files in the test folder and checks what reaches the disk and the
 * log. A report is created by index, written line by line and closed by SaveReport. The file is
 * then read back in binary, so the text is compared exactly as written. An index past the four
 * reports is ignored, and a write to a closed report is dropped. A file that cannot be opened ends
 * in a thrown status, which the generator also leaves in the status object it was built with.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "handle/handle_test_support.h"
#include "lab/smart/mmrf_smart_char_report_generator.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

class SmartCharReportTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    std::string PathOf(const char* name) { return folder_.File(name); }
    // Turns each char into one wchar_t, which holds for ASCII paths; a multi-byte character would
    // come out as several wide ones.
    static std::wstring Wide(const std::string& text) { return {text.begin(), text.end()}; }
    // A missing or empty file gives an empty string, so it shows up as a mismatch with the
    // expected text.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    CQuorErrorStatus status_;
};

// Four reports, each appended to: a second run on the same paths continues the files.
TEST_F(SmartCharReportTest, FourReportsAppendedTo) {
    const char* names[] = {"case.csv", "record.csv", "result.csv", "extreme.csv"};
    for (int run = 0; run < 2; ++run) {
        // A new generator for each run, so the second one finds files that it did not create
        // itself.
        CMmrfSmartCharReportGenerator reports(*Handle(), Id(), &status_);
        for (uint32_t i = 0; i < kSmartCharReports; ++i) {
            reports.CreateReport(Wide(PathOf(names[i])).c_str(), i);
            EXPECT_TRUE(reports.IsOpen(i));
        }
        for (uint32_t i = 0; i < kSmartCharReports; ++i) {
            reports.WriteReport("run" + std::to_string(run) + ",report" + std::to_string(i), i);
        }
        reports.WriteReport("ignored", 7);
        reports.SaveReport();
        EXPECT_FALSE(reports.IsOpen(0));
        reports.WriteReport("after save", 0);  // closed: skipped
    }
    for (uint32_t i = 0; i < kSmartCharReports; ++i) {
        // The exact comparison also proves that neither "ignored" nor "after save" reached a file.
        EXPECT_EQ(Read(PathOf(names[i])),
                  "run0,report" + std::to_string(i) + "\nrun1,report" + std::to_string(i) + "\n");
    }
    // Each report's opening and closing name it, under the method's qualified name.
    for (const char* report :
         {"m_testCaseReport", "m_testRecordReport", "m_testResultReport", "m_extremeCaseReport"}) {
        SCOPED_TRACE(report);
        // Two lines, one for each run of the loop above.
        EXPECT_EQ(mmrf_testing::LinesWith(
                      std::string("QUORCalibrationLibrary::CMmrfSmartCharReportGenerator::"
                                  "CreateReport(), create ") +
                      report),
                  2u);
        EXPECT_EQ(mmrf_testing::LinesWith(
                      std::string("QUORCalibrationLibrary::CMmrfSmartCharReportGenerator::"
                                  "SaveReport(), close ") +
                      report),
                  2u);
    }
}

TEST_F(SmartCharReportTest, OnlyOpenReportsAreClosedAndLongLinesGoOutWhole) {
    CMmrfSmartCharReportGenerator reports(*Handle(), Id(), &status_);
    reports.CreateReport(Wide(PathOf("record.csv")).c_str(), kSmartCharTestRecordReport);
    reports.CreateReport(Wide(PathOf("nothing.csv")).c_str(), 4);  // no such report
    // The line is compared whole below, so a cut or a split at some buffer size would show.
    const std::string longLine(5000, 'x');
    reports.WriteReport("a,b", kSmartCharTestRecordReport);
    reports.WriteReport(longLine, kSmartCharTestRecordReport);
    // Created again while open: the first file is closed first and the second continues it.
    reports.CreateReport(Wide(PathOf("record.csv")).c_str(), kSmartCharTestRecordReport);
    reports.WriteReport("c", kSmartCharTestRecordReport);
    reports.SaveReport();
    EXPECT_EQ(Read(PathOf("record.csv")), "a,b\n" + longLine + "\nc\n");
    // record.csv was opened twice, yet one line is expected: SaveReport logs the one open report,
    // and the re-creation closes its file without this text.
    EXPECT_EQ(mmrf_testing::LinesWith("), close "), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("nothing"), 0u);
}

TEST_F(SmartCharReportTest, AFileThatCannotBeOpenedIs3002) {
    CMmrfSmartCharReportGenerator reports(*Handle(), Id(), &status_);
    // A name of 300 characters is past the 255 that common file systems allow; the other path
    // needs a folder that does not exist.
    const std::string tooLong = PathOf(std::string(300, 'p').c_str());
    for (const std::string& path : {tooLong, PathOf("no/such/folder.csv")}) {
        try {
            reports.CreateReport(Wide(path).c_str(), kSmartCharTestCaseReport);
            ADD_FAILURE() << path;
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3002);
            EXPECT_EQ(status_.GetCode(), 3002);
        }
        EXPECT_FALSE(reports.IsOpen(kSmartCharTestCaseReport));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
