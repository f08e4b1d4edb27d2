#pragma once
// The each-call sweep of a passing connectivity run: every phone and instrument call the run
// made (but the queries and clean-up whose refusal the item only notes), failed on its own from
// its first occurrence on, must end the run failed with the failure marked at the handle.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace wcn_testing {

inline void ExpectEachCallFailsTheRun(int handle, const std::set<std::string>& unfailed,
                                      const std::string& portQuery,
                                      const std::function<int32_t()>& run,
                                      const std::function<uint32_t()>& failedMark) {
    const std::vector<QUORCalibrationLibrary::testing_support::JournalCall> calls =
        QUORCalibrationLibrary::testing_support::DistinctJournalCalls(handle, unfailed);
    ASSERT_GE(calls.size(), 8u);
    QUORCalibrationLibrary::testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.times = 0;
    sweep.reset = [] { quorsim::journal::Clear(); };
    // The queries that answer a value refuse with one that is none.
    sweep.resultOf = [portQuery](const QUORCalibrationLibrary::testing_support::JournalCall& call) {
        return call.function == portQuery || call.function == "VANTIX_Common_IsCarkitMode_r" ? -1
                                                                                             : 1;
    };
    sweep.expectFailed = [&](const QUORCalibrationLibrary::testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function;
        EXPECT_EQ(failedMark(), 1u) << call.function;
    };
    QUORCalibrationLibrary::testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace wcn_testing
