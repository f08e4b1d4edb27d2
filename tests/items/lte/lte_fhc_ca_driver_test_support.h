#pragma once
// What the CA fast-hopping drivers' tests share: a look into the captured log, and the run
// that fails each phone and instrument call of a good run on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"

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
                                            const std::vector<std::string>& required) {
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0u);
    std::vector<std::pair<std::string, unsigned int>> calls;
    std::map<std::string, unsigned int> seen;
    // Answers that are not results: a port number, a car kit, the car-kit mode.
    const std::set<std::string> answers = {"VANTIX_Common_IsCarkitMode_r",
                                           "VANTIX_LTE_GetRfCarkit_r", "VANTIX_LTE_GetRfPort_r",
                                           // Only logged when it fails.
                                           "QUOR_ERf_SetNsftTxPowerOffset_r"};
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (answers.count(entry.function) == 0) {
            calls.emplace_back(entry.function, ++seen[entry.function]);
        }
    }
    for (const std::string& function : required) {
        ASSERT_GE(seen.count(function), 1u) << function;
    }
    for (const auto& [function, nth] : calls) {
        SCOPED_TRACE(function + " #" + std::to_string(nth));
        reset();
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.handle = handle;
        spec.nthCall = nth;
        quorsim::failures::Inject(spec);
        EXPECT_NE(run(), 0u);
        EXPECT_NE(status(), 0);
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the failure was met";
    }
}

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
