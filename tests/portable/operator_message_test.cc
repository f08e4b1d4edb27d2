// The operator message goes to the installed sink, and the default comes back on null.

#include "portable/operator_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portable/debug_output.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string> g_shown;
void Keep(const std::string& text, const std::string& caption) {
    g_shown.push_back(caption + ":" + text);
}
std::vector<std::string> g_debug;
void KeepDebug(const std::string& text) {
    g_debug.push_back(text);
}

TEST(OperatorMessage, TheInstalledSinkSeesTheMessageAndNullRestoresTheDefault) {
    g_shown.clear();
    g_debug.clear();
    const DebugOutputSink previousDebug = SetDebugOutputSink(&KeepDebug);
    EXPECT_EQ(SetOperatorMessageSink(&Keep), nullptr);
    ShowOperatorMessage("check the cable", "ERROR");
    EXPECT_EQ(g_shown, std::vector<std::string>{"ERROR:check the cable"});
    EXPECT_TRUE(g_debug.empty());

    EXPECT_EQ(SetOperatorMessageSink(nullptr), &Keep);
    // Nobody at a headless tester: the default writes the debugger output and returns.
    ShowOperatorMessage("check the cable", "ERROR");
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_debug, std::vector<std::string>{"ERROR: check the cable"});
    SetDebugOutputSink(previousDebug);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
