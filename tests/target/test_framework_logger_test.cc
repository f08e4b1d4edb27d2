#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target/test_framework_logger.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::g_lines;
using target_testing::LinesWith;

std::vector<std::string> g_callbackLines;
void KeepCallbackLine(char* text) {
    g_callbackLines.emplace_back(text);
}

class TestFrameworkLoggerTest : public target_testing::TargetLayerTest {
  protected:
    void SetUp() override {
        TargetLayerTest::SetUp();
        g_callbackLines.clear();
    }
};

TEST_F(TestFrameworkLoggerTest, LevelsMapToTheHandleTagsAndLowLevelsAreDropped) {
    TestFrameworkLogger logger(id_, handle_);
    EXPECT_EQ(logger.GetMinimumLevel(), 2);
    EXPECT_EQ(logger.GetOutputMode(), 0u);
    logger.Log(1, "Action Index:(%d)", 3);
    logger.Log(2, "plain %s", "line");
    logger.Log(3, "info line");
    logger.Log(4, "warning line");
    logger.Log(5, "error %d", 5);
    logger.Log(6, "result line");
    EXPECT_EQ(LinesWith("Action Index:(3)"), 0u);
    EXPECT_EQ(LinesWith("plain line"), 1u);
    EXPECT_EQ(LinesWith("[Info   ] info line"), 1u);
    EXPECT_EQ(LinesWith("[Warning] warning line"), 1u);
    EXPECT_EQ(LinesWith("[*Error*] error 5"), 1u);
    EXPECT_EQ(LinesWith("[*Error*] result line"), 1u);
    EXPECT_EQ(LinesWith("] plain line"), 0u);

    // Only 0, 1 and 2 are plain lines; a level below 0 is an error line like any other value.
    logger.SetMinimumLevel(-3);
    logger.Log(0, "level zero");
    logger.Log(1, "level one");
    logger.Log(-1, "level minus one");
    logger.Log(-3, "level minus three");
    EXPECT_EQ(LinesWith("level zero"), 1u);
    EXPECT_EQ(LinesWith("] level zero"), 0u);
    EXPECT_EQ(LinesWith("level one"), 1u);
    EXPECT_EQ(LinesWith("] level one"), 0u);
    EXPECT_EQ(LinesWith("[*Error*] level minus one"), 1u);
    EXPECT_EQ(LinesWith("[*Error*] level minus three"), 1u);

    logger.SetMinimumLevel(7);
    logger.Log(6, "dropped");
    logger.PrintTitle("---- %s ----", "stage");
    EXPECT_EQ(LinesWith("dropped"), 0u);
    EXPECT_EQ(LinesWith("---- stage ----"), 1u);
}

TEST_F(TestFrameworkLoggerTest, TheCallbackAndConsoleModesFormatTheirOwnLines) {
    TestFrameworkLogger logger(id_, handle_);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.Log(2, "without callback");
    logger.SetCallback(&KeepCallbackLine);
    logger.Log(2, "value %d", 42);
    logger.Log(1, "too low");
    const std::string longLine(TestFrameworkLogger::kFormatBufferSize, 'x');
    logger.Log(2, "%s", longLine.c_str());
    EXPECT_EQ(g_callbackLines, std::vector<std::string>{"value 42"});
    EXPECT_EQ(LinesWith("value 42"), 0u);

    testing::internal::CaptureStdout();
    logger.PrintWithMode(TestFrameworkLogger::kConsole, 2, "on the %s", "console");
    logger.PrintWithMode(9, 2, "nowhere");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "on the console\n");
    EXPECT_EQ(LinesWith("nowhere"), 0u);
}

TEST_F(TestFrameworkLoggerTest, ThePrefixKeepsOnlyTextsThatFit) {
    TestFrameworkLogger logger(id_, handle_);
    EXPECT_STREQ(logger.GetPrefix(), "");
    logger.SetPrefix("[LTE NSFT]");
    EXPECT_STREQ(logger.GetPrefix(), "[LTE NSFT]");
    logger.SetPrefix(std::string(TestFrameworkLogger::kPrefixSize, 'p').c_str());
    EXPECT_STREQ(logger.GetPrefix(), "[LTE NSFT]");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
