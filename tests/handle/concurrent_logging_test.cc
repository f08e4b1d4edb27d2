/*
 * Drives every handle slot from its own thread at once and checks that no log line is lost,
 * reordered or delivered under another handle. Each handle gets its own log file and the shared
 * callback, which tallies lines in atomic globals because it can run on many threads together. The
 * main thread sets up all handles, releases the workers through one flag, joins them, and only
 * then reads tallies and files and shuts the handles down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::ReadFile;
using testing_support::SplitLines;
using testing_support::TemporaryFolder;

constexpr uint32_t kHandles = QUORCalibrationLibrary_Handle_Array::kHandleCount;
constexpr int kLinesPerHandle = 400;

// Lines seen by the multi-thread callback, per user context (= handle id).
std::atomic<int> g_callbackLines[kHandles];
std::atomic<int> g_wrongContext{0};

void QUORCAL_CALL CountLine(const char* line, uint32_t context) {
    // The early return also keeps the array index below in range.
    if (context >= kHandles) {
        g_wrongContext.fetch_add(1);
        return;
    }
    // Each line names its handle; a line delivered under another context is a mix-up.
    const std::string expected = "dut " + std::to_string(context) + " ";
    // The trailing space in the expected text keeps handle 1 from matching a line of handle 12.
    if (std::string(line).find(expected) == std::string::npos) {
        g_wrongContext.fetch_add(1);
    }
    // A mismatched line is still counted here, so lost lines and mixed-up lines show as separate
    // failures.
    g_callbackLines[context].fetch_add(1);
}

TEST(ConcurrentLogging, ThirtyTwoHandlesOnThirtyTwoThreadsKeepTheirOwnLines) {
    TemporaryFolder folder;
    for (auto& count : g_callbackLines) {
        count.store(0);
    }
    for (uint32_t id = 0; id < kHandles; ++id) {
        ASSERT_EQ(QUORCalibrationLibrary_Init(id), 0) << id;
        QUORCalibrationLibrary_HANDLE* handle =
            QUORCalibrationLibrary_Handle_Array::Instance().Get(id);
        handle->SetLogPath(folder.WideFile("dut" + std::to_string(id) + ".log").c_str());
        ASSERT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(id, id, nullptr), 0);
        ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBackForMultiThread(id, &CountLine), 0);
    }

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t id = 0; id < kHandles; ++id) {
        threads.emplace_back([id, &go] {
            // Workers wait here until all threads exist, so that their logging overlaps instead of
            // running one after another.
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kLinesPerHandle; ++i) {
                // With 400 lines, i = 0, 10, ... 390 gives 40 raw lines and 360 with LogInfo.
                if (i % 10 == 0) {
                    LogNoHeader(id, "dut %u raw %d", id, i);
                } else {
                    LogInfo(id, "dut %u line %d", id, i);
                }
                // Report lines add contention but must not reach the log or the callback: the
                // expected totals leave them out.
                QUORCalibrationLibrary_HANDLE::AddReportLine(
                    QUORCalibrationLibrary_Handle_Array::Instance().Get(id), "[C]", "%d", i);
            }
            Log(id, "dut %u last", id);
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(g_wrongContext.load(), 0);
    for (uint32_t id = 0; id < kHandles; ++id) {
        // 400 loop lines plus the closing "last" line make 401.
        EXPECT_EQ(g_callbackLines[id].load(), kLinesPerHandle + 1) << id;
        const std::vector<std::string> lines =
            SplitLines(ReadFile(folder.File("dut" + std::to_string(id) + ".log")));
        // Fatal on mismatch, since the loop below indexes lines by i.
        ASSERT_EQ(lines.size(), static_cast<size_t>(kLinesPerHandle + 1)) << id;
        for (int i = 0; i < kLinesPerHandle; ++i) {
            const std::string text = "dut " + std::to_string(id) +
                                     (i % 10 == 0 ? " raw " : " line ") + std::to_string(i);
            // Line i must hold number i, which proves order within a handle; for handle 3, i = 10
            // expects "dut 3 raw 10".
            ASSERT_NE(lines[i].find(text), std::string::npos) << id << ": " << lines[i];
        }
        QUORCalibrationLibrary_HANDLE* handle =
            QUORCalibrationLibrary_Handle_Array::Instance().Get(id);
        handle->RegisterMultiThreadLogCallback(nullptr);
        handle->RegisterErrorStatusCallback(0, nullptr);
        // Empty the report buffer the threads filled: it outlives the slot.
        handle->OpenReportFiles(folder.WideFile("r" + std::to_string(id) + ".txt").c_str(),
                                nullptr);
        handle->FlushReports(false);
        ASSERT_EQ(QUORCalibrationLibrary_DeInit(id), 0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
