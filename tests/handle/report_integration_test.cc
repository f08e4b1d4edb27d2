// A report manager built on a real handle: its rows reach the handle's log file, both CSV
// report files and the report callback the caller registered through the export.

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CountOf;
using testing_support::OccupiedHandleTest;
using testing_support::ReadFile;
using testing_support::SplitLines;
using testing_support::TemporaryFolder;

const char kStamp[] = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )";
const char kHeader[] =
    R"(\[Report Generation Time \(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \)\])";
const char kVelmarionHeader[] =
    R"(\[Velmarion Report Generation Time \(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \)\])";

// The label columns of the LTE Tx power row and its PASS and FAIL result columns.
const char kLabelColumns[] = "LTE_Tx_Cal_Band1_ULCh18000_Route3_BW50_[23.000]_TxPower";
const char kPassColumns[] = "    22.500 [    20.000,     24.000]dBm        PASS";
const char kFailColumns[] = "    25.000 [    20.000,     24.000]dBm        FAIL";
const char kRecordLabel[] = "Tx_Cal_LTE_B1_UlCH18000_Route3_BW10_Power[23.000]_TxPower";
const char kSection[] = "[LTE Calibration]";

enum class Throw { kNothing, kStdException, kOther };

// What the caller's report callback received, through the context it registered.
struct ReportSink {
    std::vector<S_REPORT_ITEM_T> rows;
    Throw throwOnNext = Throw::kNothing;
};

int32_t QUORCAL_CALL OnReport(void* context, S_REPORT_ITEM_T* row) {
    auto* sink = static_cast<ReportSink*>(context);
    const Throw toThrow = sink->throwOnNext;
    sink->throwOnNext = Throw::kNothing;
    if (toThrow == Throw::kStdException) {
        throw std::runtime_error("caller's fault");
    }
    if (toThrow == Throw::kOther) {
        throw 42;
    }
    sink->rows.push_back(*row);
    return 0;
}

std::string Pad(std::string text, size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

class ReportThroughTheHandle : public OccupiedHandleTest {
  protected:
    ReportThroughTheHandle() : OccupiedHandleTest(9) {}

    void SetUp() override {
        OccupiedHandleTest::SetUp();
        // The report buffers outlive the slot's resets: start from empty ones.
        handle_->OpenReportFiles(folder_.WideFile("scratch.txt").c_str(), nullptr);
        EndRun();
        handle_->SetLogPath(folder_.WideFile("dut.log").c_str());
        handle_->OpenReportFiles(folder_.WideFile("cal.txt").c_str(), nullptr);
        ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_Report(id_, &sink_, &OnReport), 0);
    }
    void EndRun() {
        handle_->FlushReports(true);
        handle_->FlushReports(false);
        handle_->CloseFiles();
    }
    // The manager of an item, with the LTE Tx power row's test conditions set.
    void SetConditions(ReportManager& manager) {
        manager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, true);
        manager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
        manager.SetReportSection(RAT_INDEX_LTE, ITEM_INDEX_CALIBRATION);
        manager.SetProperty(REPORT_PROPERTY_RAT, "LTE");
        manager.SetProperty(REPORT_PROPERTY_CATEGORY, "Tx_Cal");
        manager.SetProperty(REPORT_PROPERTY_BAND, 1u);
        manager.SetProperty(REPORT_PROPERTY_UL_CHANNEL, 18000);
        manager.SetProperty(REPORT_PROPERTY_ROUTE, static_cast<unsigned short>(3));
        manager.SetProperty(REPORT_PROPERTY_BANDWIDTH, static_cast<unsigned short>(50));
        manager.SetProperty(REPORT_PROPERTY_POWER, 23.0);
    }
    // How many lines of the log file read the text after their time stamp.
    size_t LogLinesReading(const std::string& text) const {
        const std::regex stamped(std::string("(") + kStamp + ")(.*)");
        size_t count = 0;
        for (const std::string& line : SplitLines(ReadFile(folder_.File("dut.log")))) {
            std::smatch parts;
            if (std::regex_match(line, parts, stamped) && parts[2] == text) {
                ++count;
            }
        }
        return count;
    }
    // Checks a report file line by line; "H" stands for a line matching the header pattern.
    static void ExpectFile(const std::string& path, const std::vector<std::string>& expected,
                           const char* header) {
        const std::vector<std::string> lines = SplitLines(ReadFile(path));
        ASSERT_EQ(lines.size(), expected.size()) << ReadFile(path);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (expected[i] == "H") {
                EXPECT_TRUE(std::regex_match(lines[i], std::regex(header))) << lines[i];
            } else {
                EXPECT_EQ(lines[i], expected[i]) << path << " line " << i;
            }
        }
    }

    TemporaryFolder folder_;
    ReportSink sink_;
};

TEST_F(ReportThroughTheHandle, CheckedRowReachesLogFilesAndCallbackAndKeepsTheConditions) {
    ReportManager manager(handle_, id_);
    SetConditions(manager);

    EXPECT_TRUE(manager.CheckAndReport("TxPower", "dBm", 22.5, 24.0, 20.0));

    // Only the per-row keys are gone: the next row keeps every test condition.
    for (int key : {REPORT_PROPERTY_UNIT, REPORT_PROPERTY_UPPER_LIMIT, REPORT_PROPERTY_LOWER_LIMIT,
                    REPORT_PROPERTY_VALUE, REPORT_PROPERTY_RESULT}) {
        EXPECT_FALSE(manager.HasProperty(key)) << key;
    }
    for (int key : {REPORT_PROPERTY_RAT, REPORT_PROPERTY_BAND, REPORT_PROPERTY_UL_CHANNEL,
                    REPORT_PROPERTY_ROUTE, REPORT_PROPERTY_BANDWIDTH, REPORT_PROPERTY_POWER,
                    REPORT_PROPERTY_ITEM, REPORT_PROPERTY_CATEGORY}) {
        EXPECT_TRUE(manager.HasProperty(key)) << key;
    }
    EXPECT_FALSE(manager.CheckAndReport("TxPower", "dBm", 25.0, 24.0, 20.0));

    const std::string passLine = Pad(kLabelColumns, 165) + " " + kPassColumns;
    const std::string failLine = Pad(kLabelColumns, 165) + " " + kFailColumns;
    EXPECT_EQ(LogLinesReading(passLine), 1u);
    EXPECT_EQ(LogLinesReading(failLine), 1u);

    ASSERT_EQ(sink_.rows.size(), 2u);
    const double values[] = {22.5, 25.0};
    const uint8_t results[] = {1, 0};
    for (size_t i = 0; i < 2; ++i) {
        const S_REPORT_ITEM_T& row = sink_.rows[i];
        EXPECT_STREQ(row.label, kRecordLabel) << i;
        EXPECT_STREQ(row.item, "TxPower") << i;
        EXPECT_STREQ(row.unit, "dBm") << i;
        EXPECT_EQ(row.value, values[i]) << i;
        EXPECT_EQ(row.lowerLimit, 20.0) << i;
        EXPECT_EQ(row.upperLimit, 24.0) << i;
        EXPECT_EQ(row.result, results[i]) << i;
        EXPECT_EQ(row.band, 1u) << i;
        EXPECT_EQ(row.channel, 18000) << i;
        EXPECT_EQ(row.recordMark, 2) << i;
    }

    EndRun();
    ExpectFile(folder_.File("cal.csv"), {"H", "H", kSection, passLine, failLine}, kHeader);
    ExpectFile(folder_.File("cal_Velmarion.csv"),
               {"H", "H", kSection, std::string(kLabelColumns) + ", 20.000,22.500,24.000",
                std::string(kLabelColumns) + ", 20.000,25.000,24.000"},
               kVelmarionHeader);
}

TEST_F(ReportThroughTheHandle, ThrowingCallbackLosesItsRowAndTheRunGoesOn) {
    const struct {
        Throw what;
        const char* errorLine;
    } cases[] = {
        {Throw::kStdException,
         "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::AddStructuralReport(): "
         "report callback function std exception: caller's fault."},
        {Throw::kOther,
         "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::AddStructuralReport(): "
         "report callback function unknown exception."},
    };
    ReportManager manager(handle_, id_);
    SetConditions(manager);
    size_t rowsWritten = 0;
    size_t errorLines = 0;
    for (const auto& c : cases) {
        sink_.rows.clear();
        sink_.throwOnNext = c.what;
        EXPECT_TRUE(manager.CheckAndReport("TxPower", "dBm", 22.5, 24.0, 20.0));
        EXPECT_TRUE(sink_.rows.empty());
        EXPECT_EQ(LogLinesReading(c.errorLine), 1u) << c.errorLine;
        EXPECT_EQ(CountOf(ReadFile(folder_.File("dut.log")), "[*Error*]"), ++errorLines);

        // The next row is delivered as if nothing had happened.
        EXPECT_FALSE(manager.CheckAndReport("TxPower", "dBm", 25.0, 24.0, 20.0));
        ASSERT_EQ(sink_.rows.size(), 1u);
        EXPECT_STREQ(sink_.rows[0].label, kRecordLabel);
        EXPECT_EQ(sink_.rows[0].result, 0);
        rowsWritten += 2;
    }

    // The lost rows are only lost to the callback: the report files hold every row.
    EndRun();
    const std::string first = ReadFile(folder_.File("cal.csv"));
    EXPECT_EQ(CountOf(first, kLabelColumns), rowsWritten) << first;
    EXPECT_EQ(CountOf(ReadFile(folder_.File("cal_Velmarion.csv")), kLabelColumns), rowsWritten);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
