#pragma once
// What the CA fast-hopping drivers' tests share: a look into the captured log, and the run
// that fails each phone and instrument call of a good run on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

inline bool Logged(const testing_support::CapturedLog& log, const std::string& text) {
    for (const auto& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Each call the good run made (`run` answers 0 and leaves the status 0), failed on its own at
// its own occurrence on a fresh bench (`reset`), ends the run with a failure status. The run
// must have made `required` calls.
inline void ExpectEachFailedCallFailsTheRun(int handle, const std::function<uint32_t()>& run,
                                            const std::function<int32_t()>& status,
                                            const std::function<void()>& reset,
                                            const std::vector<std::string>& required,
                                            testing_support::SweepShard shard = {}) {
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0u);
    // Answers that are not results: a port number, a car kit, the car-kit mode.
    const auto calls =
        testing_support::JournalCalls(handle, {"VANTIX_Common_IsCarkitMode_r",
                                               "VANTIX_LTE_GetRfCarkit_r", "VANTIX_LTE_GetRfPort_r",
                                               // Only logged when it fails.
                                               "QUOR_ERf_SetNsftTxPowerOffset_r"});
    for (const std::string& function : required) {
        ASSERT_TRUE(testing_support::CallsInclude(calls, function)) << function;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.shard = shard;
    sweep.reset = reset;
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_NE(run(), 0u);
        EXPECT_NE(status(), 0);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
