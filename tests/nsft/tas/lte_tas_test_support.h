#pragma once
// What the traditional LTE and NR TAS tests share: the check row of a TAS state, the sweep that
// fails each call of a passing run on its own, and the byte readers of a request's fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nsft/tas/lte_tas_class.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {

// The row of `name` whose header ends with ", TAS State, <state>"; null when none.
inline const LteTasCheckRow* FindStateRow(const std::vector<LteTasCheckRow>& rows, const char* name,
                                          unsigned state) {
    const std::string tag = ", TAS State, " + std::to_string(state);
    for (const LteTasCheckRow& r : rows) {
        if (std::strcmp(r.name, name) == 0 && r.header.size() >= tag.size() &&
            r.header.compare(r.header.size() - tag.size(), tag.size(), tag) == 0) {
            return &r;
        }
    }
    return nullptr;
}

// Runs `run` (its result 0 for a pass, the failed run's code into its argument) once to pass,
// then fails each phone and instrument call of that run on its own and expects the run to
// fail with a code. The RF stop when a path test ends (`stopCall`) only logs its failure.
inline void ExpectEachCallFailsTheTest(int handle, const std::function<void()>& reset,
                                       const std::function<uint32_t(int32_t*)>& run,
                                       const char* stopCall = "QUOR_ERf_StopTestMode_r") {
    int32_t code = -1;
    ASSERT_EQ(run(&code), 0u) << code;
    const auto calls = testing_support::JournalCalls(handle, {stopCall});
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = handle;
    sweep.reset = reset;
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        int32_t failed = 0;
        EXPECT_EQ(run(&failed), 1u) << call.function << " #" << call.nth;
        EXPECT_NE(failed, 0) << call.function << " #" << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// A request's field at a byte offset.
template <typename T>
uint8_t U8(const T& r, size_t at) {
    return reinterpret_cast<const uint8_t*>(&r)[at];
}
template <typename T>
uint16_t U16(const T& r, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, sizeof v);
    return v;
}
template <typename T>
int16_t I16(const T& r, size_t at) {
    return static_cast<int16_t>(U16(r, at));
}

}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
