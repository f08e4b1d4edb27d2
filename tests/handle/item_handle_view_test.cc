// An item that knows only the item-facing view runs on a real handle of the table.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "handle_test_support.h"
#include "quorsim/control.h"
#include "sample_item.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CountOf;
using testing_support::OccupiedHandleTest;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;

// The callbacks are plain functions without a context argument, so what they receive has to go
// into globals; SetUp empties them for each case.
std::vector<std::string> g_lines;
std::vector<uint32_t> g_statusCodes;

void QUORCAL_CALL OnLine(const char* line) {
    g_lines.emplace_back(line);
}
void QUORCAL_CALL OnStatus(S_STATUS_RECORD status) {
    g_statusCodes.push_back(status.statusCode);
}

class SampleItem : public OccupiedHandleTest {
  protected:
    SampleItem() : OccupiedHandleTest(21) {}
    void SetUp() override {
        quorsim::ResetBench();
        // The base class sets handle_, so it has to run before the registrations below.
        OccupiedHandleTest::SetUp();
        g_lines.clear();
        g_statusCodes.clear();
        handle_->RegisterLogCallback(&OnLine);
        handle_->RegisterSingleThreadStatusCallback(&OnStatus);
        std::FILE* file = std::fopen(folder_.File("run.cfg").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The 12 written here is what Run returns in the first test. The file is closed before
        // TIniFile is created on it, so the text is no longer held in the stream's buffer.
        std::fputs("[Sample Rx Gain]\r\nSteps = 12\r\n", file);
        std::fclose(file);
        handle_->SetCfg(std::make_unique<TIniFile>(folder_.WideFile("run.cfg").c_str()));
        handle_->OpenReportFiles(folder_.WideFile("cal.ini").c_str(), nullptr);
        // The handle gets the address, so a test can stop a run later just by assigning to stop_.
        handle_->SetStopFlag(&stop_);
    }
    void TearDown() override {
        handle_->CloseFiles();
        OccupiedHandleTest::TearDown();
        quorsim::ResetBench();
    }
    size_t LinesWith(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : g_lines) {
            count += CountOf(line, text);
        }
        return count;
    }

    TemporaryFolder folder_;
    int32_t stop_ = 0;
};

TEST_F(SampleItem, LogsReadsFlagAndKeyReportsAndLocksThroughTheView) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    // The report line expected below, "Steps,12,Lock,0", depends on this mode.
    quorsim::instrument::SetMultiDutTestMode(3);
    CSampleRxGainItem item(*handle_);

    EXPECT_EQ(item.Run(), 12);

    EXPECT_EQ(LinesWith("CSampleRxGainItem::Run()"), 1u);
    EXPECT_EQ(g_statusCodes,
              std::vector<uint32_t>{E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER});
    // The reports are flushed and closed before the file is read back, so the comparison sees the
    // finished text.
    handle_->FlushReports(false);
    handle_->CloseFiles();
    // A per-command item does not hold the shared instrument in the mode that splits passes.
    EXPECT_NE(ReadFile(folder_.File("cal.csv")).find("[Sample Rx Gain]\nSteps,12,Lock,0"),
              std::string::npos)
        << ReadFile(folder_.File("cal.csv"));
}

TEST_F(SampleItem, WithoutItsFlagItDoesNothingAndAStopEndsIt) {
    CSampleRxGainItem item(*handle_);
    EXPECT_EQ(item.Run(), 0);
    EXPECT_TRUE(g_statusCodes.empty());

    // With the flag set, the item no longer returns at once as it did above, so the stop word is
    // what ends this run.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    stop_ = 0x9876;
    try {
        // Run has to leave by throwing, and before it reports a status: the list of codes must
        // still be empty afterwards.
        item.Run();
        ADD_FAILURE() << "a stopped run must not go on";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 6002);
    }
    EXPECT_TRUE(g_statusCodes.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
