#pragma once
// Runs of several DUTs at once on one shared instrument, as on a line: each DUT's report rows
// kept apart, and each run on its own thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

inline std::mutex& SharedRunRowsMutex() {
    static std::mutex mutex;
    return mutex;
}

// A report callback keeping each row in the vector of rows its context points at.
inline int32_t QUORCAL_CALL KeepSharedRunRow(void* context, S_REPORT_ITEM_T* row) {
    std::lock_guard<std::mutex> lock(SharedRunRowsMutex());
    static_cast<std::vector<S_REPORT_ITEM_T>*>(context)->push_back(*row);
    return 0;
}

// The rows of one item, in report order.
inline std::vector<S_REPORT_ITEM_T> SharedRunRowsNamed(const std::vector<S_REPORT_ITEM_T>& rows,
                                                       const std::string& item) {
    std::vector<S_REPORT_ITEM_T> named;
    for (const S_REPORT_ITEM_T& row : rows) {
        if (item == row.item) {
            named.push_back(row);
        }
    }
    return named;
}

// run(k) for each k below count, each on its own thread; back when all have ended.
inline void RunEachOnItsThread(int count, const std::function<void(int)>& run) {
    std::vector<std::thread> threads;
    for (int k = 0; k < count; ++k) {
        threads.emplace_back(run, k);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// What each DUT of a shared run ended with: its framework's result and status (1 and the
// thrown status when the run threw).
template <int kDuts>
struct SharedRunOutcomes {
    int results[kDuts];
    CQuorErrorStatus statuses[kDuts];

    SharedRunOutcomes() {
        for (int& result : results) {
            result = -1;
        }
    }

    // Runs make(k)->Run() for every DUT at once, each on its own thread.
    template <typename MakeFramework>
    void RunAll(MakeFramework make) {
        RunEachOnItsThread(kDuts, [&](int k) {
            try {
                const auto framework = make(k);
                results[k] = framework->Run();
                statuses[k] = framework->GetErrorStatus();
            } catch (const CQuorErrorStatus& thrown) {
                results[k] = 1;
                statuses[k] = thrown;
            }
        });
    }
};

// Fails `call` once (the handle's own, or counted over every handle with quorsim::kAnyHandle),
// runs `runAll`, and answers the handle that met the failure; the failure must have been met.
inline int FailOnceInSharedRun(const JournalCall& call, int handle,
                               const std::function<void()>& runAll) {
    quorsim::FailureSpec spec;
    spec.function = call.function;
    spec.handle = handle;
    spec.nthCall = call.nth;
    quorsim::failures::Inject(spec);
    runAll();
    EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the failure was met";
    quorsim::failures::Clear();
    if (handle != quorsim::kAnyHandle) {
        return handle;
    }
    unsigned int seen = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function == call.function && ++seen == call.nth) {
            return entry.handle;
        }
    }
    return quorsim::kAnyHandle;
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
