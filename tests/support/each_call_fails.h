#pragma once
// The each-call-fails sweep: every phone and instrument call a good run made, failed on its
// own at its own occurrence on a fresh bench, must end the run with a failure of its own.
// The good run's journal names the calls (or the test lists them, down to a single one); each
// is then failed in call order, and each failure must be met. A sweep over a long run can be
// split into shards (every count-th call from an index), so that a value-parameterised test
// runs each share as a test of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

// One call of a run: its function and which occurrence of it on the handle (1 first).
struct JournalCall {
    std::string function;
    unsigned int nth = 0;
};

// The calls of `handle` in the journal, in call order, except those named in `unfailed`:
// queries whose refusal is an answer (a port, a carkit), cleanup that is only logged.
inline std::vector<JournalCall> JournalCalls(int handle,
                                             const std::set<std::string>& unfailed = {}) {
    std::vector<JournalCall> calls;
    std::map<std::string, unsigned int> seen;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (unfailed.count(entry.function) == 0) {
            calls.push_back({entry.function, ++seen[entry.function]});
        }
    }
    return calls;
}

// The first occurrence of each call `handle` made, in their first order, except those named in
// `unfailed`.
inline std::vector<JournalCall> DistinctJournalCalls(int handle,
                                                     const std::set<std::string>& unfailed = {}) {
    std::vector<JournalCall> calls;
    std::set<std::string> seen;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (unfailed.count(entry.function) == 0 && seen.insert(entry.function).second) {
            calls.push_back({entry.function, 1});
        }
    }
    return calls;
}

// The first occurrence of each of `functions`, in their order.
inline std::vector<JournalCall> FirstCalls(const std::vector<std::string>& functions) {
    std::vector<JournalCall> calls;
    for (const std::string& function : functions) {
        calls.push_back({function, 1});
    }
    return calls;
}

// The first occurrence of each case's `function`, in the cases' order: for a table whose rows
// name the failing call and what its failed run must show.
template <typename Cases>
std::vector<JournalCall> FirstCallsOf(const Cases& cases) {
    std::vector<JournalCall> calls;
    for (const auto& c : cases) {
        calls.push_back({c.function, 1});
    }
    return calls;
}

// The row of `cases` whose function `call` fails; the sweep's calls come from the rows.
template <typename Cases>
const auto& CaseOf(const Cases& cases, const JournalCall& call) {
    const auto row = std::find_if(std::begin(cases), std::end(cases),
                                  [&](const auto& c) { return call.function == c.function; });
    EXPECT_TRUE(row != std::end(cases)) << call.function;
    return row != std::end(cases) ? *row : *std::begin(cases);
}

inline bool CallsInclude(const std::vector<JournalCall>& calls, const std::string& function) {
    for (const JournalCall& call : calls) {
        if (call.function == function) {
            return true;
        }
    }
    return false;
}

// Which of a sweep's calls one test fails: the calls at index, index + count, ...
struct SweepShard {
    size_t index = 0;
    size_t count = 1;
};

// The shards of a sweep, as the parameters of a value-parameterised test.
inline auto SweepShards(size_t count) {
    return ::testing::Range<size_t>(0, count);
}

struct EachCallFails {
    // The handle whose calls fail; quorsim::kAnyHandle for a call of any handle.
    int handle = 0;
    SweepShard shard;
    // Sets the bench up afresh before each failed run.
    std::function<void()> reset;
    // The result the failing call answers; 1 unless the call's refusal reads otherwise.
    std::function<int(const JournalCall&)> resultOf;
    // The error text the failing call reports; none unless set.
    std::string errorText;
    // The error code an instrument call leaves in its last-error record.
    std::uint32_t errorCode = quorsim::FailureSpec{}.errorCode;
    // How many consecutive calls fail from the call's occurrence on; 0: every one after it,
    // so that no retry gets past the failure.
    unsigned int times = 1;
    // Calls that fail too, once each at their next occurrence, in every failed run: a failure
    // and the call that would tell more about it.
    std::vector<std::string> alsoFailing;
    // Runs with the call failing and checks what the run did with the failure.
    std::function<void(const JournalCall&)> expectFailed;
    // Each injected failure must be met: the failed run reached the call it failed (all its
    // times when it fails a bounded number of calls in a row, its occurrence when it fails
    // every call from there on) and each of `alsoFailing`.
    bool failureMet = true;
};

// A sweep's check of a failed run: `run` ends with the code `codes` names for the failing call,
// or with any failure for a call it does not name.
inline std::function<void(const JournalCall&)> ExpectCodes(std::map<std::string, int32_t> codes,
                                                           std::function<int32_t()> run) {
    return [codes = std::move(codes), run = std::move(run)](const JournalCall& call) {
        const int32_t code = run();
        const auto known = codes.find(call.function);
        if (known != codes.end()) {
            EXPECT_EQ(code, known->second) << call.function;
        } else {
            EXPECT_NE(code, 0) << call.function;
        }
    };
}

// Fails each call of the shard on its own, as `sweep` says; the injected failures are
// cleared after each run.
inline void ExpectEachCallFails(const std::vector<JournalCall>& calls, const EachCallFails& sweep) {
    ASSERT_GE(sweep.shard.count, 1u);
    for (size_t i = sweep.shard.index; i < calls.size(); i += sweep.shard.count) {
        const JournalCall& call = calls[i];
        SCOPED_TRACE(call.function + " #" + std::to_string(call.nth));
        if (sweep.reset) {
            sweep.reset();
        }
        quorsim::FailureSpec spec;
        spec.function = call.function;
        spec.handle = sweep.handle;
        spec.nthCall = call.nth;
        if (sweep.resultOf) {
            spec.result = sweep.resultOf(call);
        }
        spec.errorText = sweep.errorText;
        spec.errorCode = sweep.errorCode;
        spec.times = sweep.times;
        const size_t before = quorsim::journal::Count(call.function, sweep.handle);
        quorsim::failures::Inject(spec);
        for (const std::string& companion : sweep.alsoFailing) {
            quorsim::FailureSpec also = spec;
            also.function = companion;
            also.nthCall = 1;
            also.times = 1;
            quorsim::failures::Inject(also);
        }
        sweep.expectFailed(call);
        if (sweep.failureMet && sweep.times != 0) {
            EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the failure was met";
        } else if (sweep.failureMet) {
            EXPECT_GE(quorsim::journal::Count(call.function, sweep.handle), before + call.nth)
                << "the failure was met";
            // Only the failure that holds on stays armed.
            EXPECT_EQ(quorsim::failures::Pending(), 1u) << "the other failures were met";
        }
        quorsim::failures::Clear();
    }
}

// The sweep over one call: `function` fails at its first occurrence (`sweep.times` calls in a
// row) and the run must meet it.
inline void ExpectCallFails(const std::string& function, const EachCallFails& sweep) {
    ExpectEachCallFails(FirstCalls({function}), sweep);
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
