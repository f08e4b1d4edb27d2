#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::OccupiedHandleTest;

std::vector<std::string> g_lines;
void QUORCAL_CALL OnLine(const char* line) {
    g_lines.emplace_back(line);
}

class StopHandling : public OccupiedHandleTest {
  protected:
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        g_lines.clear();
        handle_->RegisterLogCallback(&OnLine);
    }
    void TearDown() override {
        handle_->SetStopFlag(nullptr);
        OccupiedHandleTest::TearDown();
    }
};

TEST_F(StopHandling, WithoutAStopFlagNothingStops) {
    EXPECT_NO_THROW(handle_->CheckIfUserTerminate());
    EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(handle_), 0);
    EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(nullptr), 0);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(StopHandling, OnlyTheStopValuesStop) {
    struct Case {
        int32_t flag;
        bool stops;
    };
    const Case cases[] = {
        {0x9876, true}, {9876, true}, {0x5430, true}, {0x1852, true},  {0x9877, false},
        {0, false},     {-1, false},  {39031, false}, {0x2695, false},
    };
    for (const Case& c : cases) {
        int32_t flag = c.flag;
        handle_->SetStopFlag(&flag);
        g_lines.clear();
        if (!c.stops) {
            EXPECT_NO_THROW(handle_->CheckIfUserTerminate()) << c.flag;
            EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(handle_), 0) << c.flag;
            EXPECT_TRUE(g_lines.empty()) << c.flag;
            continue;
        }
        try {
            handle_->CheckIfUserTerminate();
            ADD_FAILURE() << "no stop for " << c.flag;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 6002);
            EXPECT_STREQ(status.GetMessage(), "User Operation - Abort by user");
            EXPECT_STREQ(status.GetDetail(), "");
            EXPECT_EQ(status.GetRat(), RAT_INDEX_GENERAL);
        }
        ASSERT_EQ(g_lines.size(), 1u) << c.flag;
        EXPECT_NE(g_lines[0].find("[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_"
                                  "HANDLE::CheckIfUserTerminate() User Operation - Abort by user"),
                  std::string::npos)
            << g_lines[0];
    }
}

TEST_F(StopHandling, AbortQueryAnswersOneAndLogsOncePerPoll) {
    int32_t flag = 0;
    handle_->SetStopFlag(&flag);
    EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(handle_), 0);
    flag = 0x9876;
    for (int poll = 1; poll <= 3; ++poll) {
        EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(handle_), 1);
        EXPECT_EQ(g_lines.size(), static_cast<size_t>(poll));
    }
    // Another value written before the next check withdraws the stop.
    flag = 1;
    EXPECT_EQ(QUORCalibrationLibrary_HANDLE::IsUserTerminate(handle_), 0);
    EXPECT_EQ(g_lines.size(), 3u);
}

TEST_F(StopHandling, ReleaseForgetsTheStopFlag) {
    int32_t flag = 9876;
    handle_->SetStopFlag(&flag);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(id_), 0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(id_), 0);
    EXPECT_NO_THROW(handle_->CheckIfUserTerminate());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
