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

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
