// A slot whose run is in progress refuses a second start and a de-initialisation: both give
// the failure result and a line in the running handle's log, and the run goes on with its
// handle untouched. The run is held open by the caller's error-record callback, which the
// library calls outside every lock of the handle.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

// A gate the running start waits at inside its error callback until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
};
Gate* g_gate = nullptr;

void QUORCAL_CALL HoldTheRun(S_ERROR_STATUS_RECORD* record) {
    OnError(record);
    std::unique_lock<std::mutex> lock(g_gate->mutex);
    g_gate->reached = true;
    g_gate->changed.notify_all();
    g_gate->changed.wait(lock, [] { return g_gate->open; });
}

class BusySlot : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        g_gate = &gate_;
    }
    void TearDown() override {
        OpenGate();
        if (runner_.joinable()) {
            runner_.join();
        }
        g_gate = nullptr;
        StartTest::TearDown();
    }

    // Starts a run on its own thread whose CFG file is missing; it stops in the error callback.
    void StartHeldRun(bool multiThread) {
        missingCfg_ = files_.WideFile("missing.cfg");
        files_.Record().cfgPath = missingCfg_.c_str();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, &HoldTheRun);
        runner_ = std::thread([this, multiThread] {
            uint32_t context = 5;
            heldResult_ = multiThread ? QUORCalibrationLibrary_StartForMultiThreadW(
                                            kId, &files_.Record(), nullptr, &context, nullptr)
                                      : QUORCalibrationLibrary_StartW(kId, &files_.Record(),
                                                                      nullptr, nullptr);
        });
        std::unique_lock<std::mutex> lock(gate_.mutex);
        gate_.changed.wait(lock, [this] { return gate_.reached; });
    }

    void OpenGate() {
        std::lock_guard<std::mutex> lock(gate_.mutex);
        gate_.open = true;
        gate_.changed.notify_all();
    }

    int32_t FinishHeldRun() {
        OpenGate();
        runner_.join();
        return heldResult_;
    }

    Gate gate_;
    std::thread runner_;
    std::atomic<int32_t> heldResult_{-1};
    std::wstring missingCfg_;
};

TEST_F(BusySlot, RefusesASecondStartAndDeInitWhileTheRunIsInProgress) {
    for (bool multiThread : {false, true}) {
        SCOPED_TRACE(multiThread ? "multi-thread start held" : "single-thread start held");
        gate_.reached = false;
        gate_.open = false;
        g_received = Received{};
        quorsim::journal::Clear();
        ASSERT_NO_FATAL_FAILURE(StartHeldRun(multiThread));

        StartFiles other;
        uint32_t context = 1;
        EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &other.Record(), nullptr, nullptr), 1);
        EXPECT_EQ(QUORCalibrationLibrary_StartForMultiThreadW(kId, &other.Record(), nullptr,
                                                              &context, nullptr),
                  1);
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(kId), 1);
        EXPECT_EQ(QUORCalibrationLibrary_Init(kId), 1);
        // Nothing of the refused calls reached the handle: still in use, callbacks kept.
        EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
        EXPECT_TRUE(other.Log().empty()) << "a refused start opened its own log";
        EXPECT_EQ(quorsim::journal::Count("VANTIX_Common_Deinitialize_r", kId), 0u);

        EXPECT_EQ(FinishHeldRun(), 1);
        ASSERT_EQ(g_received.errors.size(), 1u) << "the refused calls reported no error record";
        EXPECT_STREQ(g_received.errors[0].extraMessage, "Load CFG file failed");
        EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));

        const std::string log = files_.Log();
        for (const char* refused : {"StartInternal() quor_handle: 9 is in use by a run in "
                                    "progress, call refused",
                                    "StartInternalMultiThread() quor_handle: 9 is in use by a "
                                    "run in progress, call refused",
                                    "QUORCalibrationLibrary_DeInit() quor_handle: 9 is in use by "
                                    "a run in progress, call refused",
                                    "QUORCalibrationLibrary_Init() OccupyHandle fail. "
                                    "quor_handle: 9"}) {
            EXPECT_NE(log.find(std::string("[*Error*] ") + refused), std::string::npos)
                << refused << "\n"
                << log;
        }
        // Remove the log so that the second round reads its own lines only.
        std::remove(files_.File("run.log").c_str());
    }

    // Once the run has ended, Init followed by a start works again.
    files_.Record().cfgPath = nullptr;
    ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
    QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    EXPECT_EQ(QUORCalibrationLibrary_StartW(kId, &files_.Record(), nullptr, nullptr), 0);
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(kId), 0);
}

// Starts and de-initialisations racing on one id: each call either runs whole or is refused,
// and no call works on a handle another one has reset (the sanitizers watch the memory).
TEST_F(BusySlot, RacingStartsAndDeInitsOnOneIdEachRunWholeOrAreRefused) {
    constexpr int kThreads = 6;
    constexpr int kRounds = 5;
    constexpr int kMaxStartAttempts = 100000;
    std::vector<StartFiles> records(kThreads);
    std::atomic<int> startsRun{0};
    std::atomic<int> deInitsRun{0};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const bool deInit = t % 3 == 2;
            // The de-initialisations may take every round of the starts; a start thread goes
            // on until one start has run (they end once the de-initialisations have).
            for (int round = 0; round < kRounds || (!deInit && startsRun.load() == 0 &&
                                                     round < kMaxStartAttempts);
                 ++round) {
                const int32_t result = deInit ? QUORCalibrationLibrary_DeInit(kId)
                                              : QUORCalibrationLibrary_StartW(
                                                    kId, &records[t].Record(), nullptr, nullptr);
                if (result == 0) {
                    ++(deInit ? deInitsRun : startsRun);
                } else if (result == 1) {
                    ++refused;
                } else {
                    ++unexpected;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_GE(startsRun.load(), 1);
    // Every start that ran wrote "Calibration Done." into its own log; a refused one wrote no
    // such line anywhere.
    int done = 0;
    for (int t = 0; t < kThreads; ++t) {
        done += static_cast<int>(CountOf(records[t].Log(), "Calibration Done."));
    }
    EXPECT_EQ(done, startsRun.load());
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
