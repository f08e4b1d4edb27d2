#include "foundation/log/quor_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

struct Line {
    int level;
    bool stamped;
    std::string text;
};

class RecordingTarget : public ILogTarget {
  public:
    int LogFormatted(int level, const char* fmt, va_list args) override {
        lines.push_back({level, true, Format(fmt, args)});
        return static_cast<int>(lines.back().text.size());
    }
    void LogWithFlags(int level, bool stamped, const char* fmt, va_list args) override {
        lines.push_back({level, stamped, Format(fmt, args)});
    }
    std::vector<Line> lines;

  private:
    static std::string Format(const char* fmt, va_list args) {
        char buffer[256];
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        return buffer;
    }
};

RecordingTarget g_target;

ILogTarget* ResolveOnlyFive(uint32_t handleId) {
    return handleId == 5 ? &g_target : nullptr;
}

class LogEntryPoints : public ::testing::Test {
  protected:
    void SetUp() override {
        g_target.lines.clear();
        previous_ = SetLogTargetResolver(&ResolveOnlyFive);
    }
    void TearDown() override { SetLogTargetResolver(previous_); }
    LogTargetResolver previous_ = nullptr;
};

TEST_F(LogEntryPoints, EachEntryPointCarriesItsLevelAndStamping) {
    Log(5, "plain %d", 0);
    LogInfo(5, "info %s", "x");
    LogWarning(5, "warning");
    LogError(5, "error");
    LogFatal(5, "fatal");
    LogNoHeader(5, "raw %u", 7u);
    ASSERT_EQ(g_target.lines.size(), 6u);
    const int levels[] = {0, 1, 2, 3, 4, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(g_target.lines[i].level, levels[i]) << i;
        EXPECT_EQ(g_target.lines[i].stamped, i != 5) << i;
    }
    EXPECT_EQ(g_target.lines[1].text, "info x");
    EXPECT_EQ(g_target.lines[5].text, "raw 7");
}

TEST_F(LogEntryPoints, UnknownHandleIsDroppedWithNegativeResult) {
    EXPECT_EQ(Log(32, "lost"), -1);
    EXPECT_EQ(LogError(4, "lost"), -1);
    LogNoHeader(0xFFFFFFFFu, "lost");
    EXPECT_TRUE(g_target.lines.empty());
    EXPECT_EQ(Log(5, "kept"), 4);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
