// An operation run under its qualified name: what it throws, how each kind is logged and what
// leaves it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kHandle = 3;
constexpr char kName[] = "QUORCalibrationLibrary::CProbe::WriteCalibrationData";

struct Outcome {
    int code = 0;
    std::string detail;
    std::vector<std::string> lines;
};

Outcome RunNamed(const std::function<void()>& body, OtherFailureLine other) {
    testing_support::CapturedLog log;
    CQuorErrorStatus status;
    Outcome outcome;
    try {
        RunLoggingFailures(kHandle, kName, status, body, other);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CQuorErrorStatus& thrown) {
        outcome.code = thrown.GetCode();
        outcome.detail = thrown.GetDetail();
    }
    outcome.lines = log.TextsOf(kHandle);
    return outcome;
}

// A failure that is no error status becomes 3000 named by the operation, logged with the
// status text or as "<name>() failed."; an error status passes unchanged, logged with its
// text, whichever line the caller chose.
TEST(QualifiedFailures, EachKindOfFailureIsLoggedAsTheCallerChose) {
    const auto other = [] { throw std::runtime_error("bad"); };
    const Outcome texted = RunNamed(other, OtherFailureLine::kStatusText);
    EXPECT_EQ(texted.code, 3000);
    EXPECT_EQ(texted.detail, kName);
    ASSERT_EQ(texted.lines.size(), 1u);
    EXPECT_EQ(texted.lines[0].rfind(std::string(kName) + "() ", 0), 0u);
    EXPECT_NE(texted.lines[0], std::string(kName) + "() failed.");

    const Outcome failed = RunNamed(other, OtherFailureLine::kFailed);
    EXPECT_EQ(failed.code, 3000);
    EXPECT_EQ(failed.detail, kName);
    EXPECT_EQ(failed.lines, std::vector<std::string>{std::string(kName) + "() failed."});

    for (const OtherFailureLine line : {OtherFailureLine::kStatusText, OtherFailureLine::kFailed}) {
        const Outcome passed = RunNamed(
            [] {
                CQuorErrorStatus own;
                own.SetError(4001, "QUOR_Probe_r (7) PHONE BUSY");
                throw own;
            },
            line);
        EXPECT_EQ(passed.code, 4001);
        EXPECT_EQ(passed.detail, "QUOR_Probe_r (7) PHONE BUSY");
        ASSERT_EQ(passed.lines.size(), 1u);
        EXPECT_EQ(passed.lines[0].rfind(std::string(kName) + "() ", 0), 0u);
        EXPECT_NE(passed.lines[0].find("QUOR_Probe_r (7) PHONE BUSY"), std::string::npos);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
