// A step's guard gives back what the step holds on every way out, and a failure is logged
// once under its operation's name and left as it was.

#include "items/base/guarded_step.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kHandle = 7;

CQuorErrorStatus Refusal() {
    return CQuorErrorStatus(4001, "Command:QUOR_ERf_Heater_r, ReturnCode:7");
}

// The ways a guarded step can end, and what each leaves: how many times the release ran,
// which failure leaves the step, and whether a failed release is logged.
TEST(StepGuard, GivesBackOnEveryWayOutAndKeepsTheFailureThatEndedTheStep) {
    struct Case {
        const char* name;
        bool stepFails;     // the step throws before it releases
        bool releaseFails;  // the release throws
        bool released;      // the step releases on its own way out
        int expectedReleases;
        int expectedCode;  // the code that leaves the step, 0 none
        bool logged;       // a failed release is only logged
    };
    const Case cases[] = {
        {"released on the step's own way out", false, false, true, 1, 0, false},
        {"a failed release on the own way out is the step's failure", false, true, true, 1, 5005,
         false},
        {"the guard releases when the step forgets", false, false, false, 1, 0, false},
        {"a failing step is still released", true, false, false, 1, 4001, false},
        {"a failing step keeps its failure over a failed release", true, true, false, 1, 4001,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::CapturedLog log;
        int releases = 0;
        int code = 0;
        try {
            StepGuard guard(kHandle, "Heater off failed after a failed step", [&] {
                ++releases;
                if (c.releaseFails) {
                    throw CQuorErrorStatus(5005, "heater off refused");
                }
            });
            if (c.stepFails) {
                throw Refusal();
            }
            if (c.released) {
                guard.Release();
            }
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        }
        EXPECT_EQ(releases, c.expectedReleases);
        EXPECT_EQ(code, c.expectedCode);
        const std::vector<std::string> lines = log.TextsOf(kHandle);
        const bool logged =
            !lines.empty() && lines.back() == "Heater off failed after a failed step";
        EXPECT_EQ(logged, c.logged);
    }
}

TEST(StepGuard, ADismissedGuardGivesNothingBack) {
    int releases = 0;
    {
        StepGuard guard(kHandle, "Tone off failed", [&] { ++releases; });
        guard.Dismiss();
    }
    EXPECT_EQ(releases, 0);
}

TEST(RunLoggedStep, LogsAFailureUnderItsNameAndThrowsItOnUnchanged) {
    testing_support::CapturedLog log;
    EXPECT_EQ(RunLoggedStep(kHandle, "Item::Execute", [] { return 42; }), 42);
    EXPECT_TRUE(log.TextsOf(kHandle).empty()) << "a step that passes logs nothing";

    const CQuorErrorStatus refusal = Refusal();
    try {
        RunLoggedStep(kHandle, "QUORCalibrationLibrary::Item::ExecuteCalibrationPlan",
                      [&] { throw refusal; });
        ADD_FAILURE() << "the failure went on";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetDetail(), refusal.GetDetail());
    }
    ASSERT_EQ(log.TextsOf(kHandle).size(), 1u);
    EXPECT_EQ(log.TextsOf(kHandle)[0],
              std::string("QUORCalibrationLibrary::Item::ExecuteCalibrationPlan() ") +
                  refusal.GetStatusText());

    // Another exception passes unlogged: it is not a step's failure.
    log.Clear();
    EXPECT_THROW(RunLoggedStep(kHandle, "Item::Execute", [] { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_TRUE(log.TextsOf(kHandle).empty());
}

// The full guard: a status is logged under the name and goes on unchanged, anything else is
// logged as the name's failure and leaves as 3000 naming the operation.
TEST(RunGuardedStep, AStatusGoesOnAndAnythingElseBecomes3000NamingTheOperation) {
    const char* name = "QUORCalibrationLibrary::Item::ParseTestCaseConfig";
    testing_support::CapturedLog log;
    CQuorErrorStatus status;
    const int32_t untouched = status.GetCode();
    EXPECT_EQ(RunGuardedStep(kHandle, name, status, [] { return 7; }), 7);
    EXPECT_TRUE(log.TextsOf(kHandle).empty());
    EXPECT_EQ(status.GetCode(), untouched) << "a passing step leaves the status as it was";

    const CQuorErrorStatus refusal = Refusal();
    try {
        RunGuardedStep(kHandle, name, status, [&] { throw refusal; });
        ADD_FAILURE() << "the failure went on";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 4001);
        EXPECT_STREQ(failure.GetDetail(), refusal.GetDetail());
    }
    ASSERT_EQ(log.TextsOf(kHandle).size(), 1u);
    EXPECT_EQ(log.TextsOf(kHandle)[0], std::string(name) + "() " + refusal.GetStatusText());

    log.Clear();
    try {
        RunGuardedStep(kHandle, name, status, [] { throw std::out_of_range("map::at"); });
        ADD_FAILURE() << "the failure went on";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 3000);
        EXPECT_STREQ(failure.GetDetail(), name);
    }
    EXPECT_EQ(status.GetCode(), 3000);
    ASSERT_EQ(log.TextsOf(kHandle).size(), 1u);
    EXPECT_EQ(log.TextsOf(kHandle)[0], std::string(name) + "() failed.");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
