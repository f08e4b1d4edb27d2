#include <gtest/gtest.h>

#include <vector>

#include "dut_runner.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

DutOutcome Outcome(int32_t result, bool setupFailed = false) {
    DutOutcome outcome;
    outcome.result = result;
    outcome.setupFailed = setupFailed;
    return outcome;
}

TEST(ExitCodeTest, FirstFailingDutDecides) {
    struct Case {
        std::vector<DutOutcome> outcomes;
        int expected;
    };
    const Case cases[] = {
        {{Outcome(0)}, 0},
        {{Outcome(0), Outcome(0), Outcome(0)}, 0},
        {{Outcome(1)}, 1},
        {{Outcome(0), Outcome(7), Outcome(1)}, 7},
        {{Outcome(0), Outcome(63)}, 63},
        {{Outcome(64)}, kExitLargestResult},    // would read as a usage error
        {{Outcome(4000)}, kExitLargestResult},  // would wrap to 160
        {{Outcome(256)}, kExitLargestResult},   // would wrap to 0: a pass
        {{Outcome(-1)}, kExitLargestResult},
        {{Outcome(0), Outcome(1, true), Outcome(5)}, kExitSetupFailed},
        {{Outcome(2), Outcome(1, true)}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverallExitCode(c.outcomes), c.expected);
    }
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
