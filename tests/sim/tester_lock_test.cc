// The tester shared by the DUTs of a line: its lock is granted in the order the DUTs asked,
// a wait gives up after the lock time-out (on the simulated timeline when the latency model
// runs), and the library's waits run on the bench's clock through the portable layer.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portable/platform_time.h"
#include "quorsim/mmrf_afc.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

class TesterLockTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::instrument::SetLockTimeoutMs(10000);
        for (int handle = 0; handle < 4; ++handle) {
            ASSERT_EQ(ConnectInstrument(handle), 0);
        }
    }
    // Calls cost nothing, so that the clocks show the waits alone.
    static void TimeWaitsOnly() {
        quorsim::latency::Enable(true);
        quorsim::latency::SetDefaultMs(0);
    }
};

std::string LastErrorText(int handle) {
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    if (platform::VANTIX_Common_GetLastError_r(handle, &error) != 0) {
        return "(none)";
    }
    return std::string(error.message) + " | " + error.extraMessage;
}

TEST_F(TesterLockTest, LockGoesToTheDutsInTheOrderTheyAskedAndNoHolderTakesItBackOutOfTurn) {
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
    std::mutex mutex;
    std::vector<int> granted;
    auto takeAndRelease = [&](int handle) {
        ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(handle), 0) << LastErrorText(handle);
        {
            std::lock_guard<std::mutex> lock(mutex);
            granted.push_back(handle);
        }
        platform::VANTIX_Instrument_UNLOCK_r(handle);
    };
    // 3, 1, 2 ask in turn, each once the one before it waits.
    std::vector<std::thread> waiters;
    std::vector<int> expectedWaiters;
    for (int handle : {3, 1, 2}) {
        waiters.emplace_back(takeAndRelease, handle);
        expectedWaiters.push_back(handle);
        ASSERT_TRUE(
            Eventually([&] { return quorsim::instrument::LockWaiters() == expectedWaiters; }));
    }
    // The holder lets go and asks again at once: it queues behind the three.
    ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(0), 0);
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        granted.push_back(0);
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(granted, (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(quorsim::instrument::LockHolder(), 0);
    EXPECT_TRUE(quorsim::instrument::LockWaiters().empty());
}

TEST_F(TesterLockTest, WaitersQueueOnTheSimulatedTimelineAndTheHoldingTimesAddUp) {
    TimeWaitsOnly();
    // Each DUT holds the tester for its own pause; the library's pause runs on the bench's
    // clock, on the thread of the DUT that called last.
    const std::uint32_t holdMs[] = {3000, 5000, 7000};
    std::vector<std::thread> duts;
    for (int handle = 0; handle < 3; ++handle) {
        duts.emplace_back([handle, &holdMs] {
            ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(handle), 0) << LastErrorText(handle);
            PauseMilliseconds(holdMs[handle]);
            platform::VANTIX_Instrument_UNLOCK_r(handle);
        });
        duts.back().join();
    }
    for (int handle = 0; handle < 3; ++handle) {
        EXPECT_EQ(quorsim::latency::TesterHeldMs(handle), holdMs[handle]) << handle;
    }
    // One after the other: each DUT ends when it and all before it have held the tester.
    EXPECT_EQ(quorsim::latency::ElapsedMs(0), 3000u);
    EXPECT_EQ(quorsim::latency::ElapsedMs(1), 8000u);
    EXPECT_EQ(quorsim::latency::ElapsedMs(2), 15000u);
    EXPECT_EQ(quorsim::latency::MakespanMs(), 15000u);
}

TEST_F(TesterLockTest, PausesCostNoWallTimeOnTheBenchAndATestHandlerStillTakesPrecedence) {
    TimeWaitsOnly();
    // The thread's last call names the DUT whose clock its pauses move on.
    ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(2), 0);
    const auto start = std::chrono::steady_clock::now();
    PauseMilliseconds(90000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
        << "the pause slept instead of moving the bench's clock on";
    EXPECT_EQ(quorsim::latency::ElapsedMs(2), 90000u);
    EXPECT_EQ(quorsim::latency::ElapsedMs(0), 0u) << "only the waiting DUT's clock moves";

    static std::atomic<std::uint32_t> handled{0};
    const PauseHandler previous = SetPauseHandler([](std::uint32_t ms) { handled += ms; });
    PauseMilliseconds(40);
    SetPauseHandler(previous);
    EXPECT_EQ(handled.load(), 40u);
    EXPECT_EQ(quorsim::latency::ElapsedMs(2), 90000u);
}

TEST_F(TesterLockTest, WaitBeyondTheTimeOutFailsNamingTheWaitAndTheHolder) {
    TimeWaitsOnly();
    quorsim::instrument::SetLockTimeoutMs(60000);
    struct Case {
        std::uint32_t holdMs;
        bool granted;
    };
    // A wait of exactly the time-out still gets the tester; a millisecond more does not.
    for (const Case& c : {Case{60000, true}, Case{60001, false}, Case{20000, true}}) {
        quorsim::latency::Enable(false);
        quorsim::ResetBench();
        for (int handle = 0; handle < 2; ++handle) {
            ASSERT_EQ(ConnectInstrument(handle), 0);
        }
        TimeWaitsOnly();
        quorsim::instrument::SetLockTimeoutMs(60000);
        ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
        std::atomic<int> result{-100};
        std::thread second([&result] { result = platform::VANTIX_Instrument_LOCK_r(1); });
        ASSERT_TRUE(
            Eventually([] { return quorsim::instrument::LockWaiters() == std::vector<int>{1}; }));
        // The holder's thread last called for handle 0.
        PauseMilliseconds(c.holdMs);
        ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(0), 0);
        second.join();
        if (c.granted) {
            EXPECT_EQ(result.load(), 0) << c.holdMs << ": " << LastErrorText(1);
            EXPECT_EQ(quorsim::instrument::LockHolder(), 1);
            EXPECT_EQ(quorsim::latency::ElapsedMs(1), c.holdMs) << "starts when the holder ends";
            continue;
        }
        EXPECT_NE(result.load(), 0) << c.holdMs;
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
        const std::string text = LastErrorText(1);
        EXPECT_NE(text.find("Timed out waiting for the instrument lock"), std::string::npos)
            << text;
        EXPECT_NE(text.find("after waiting 60000 ms"), std::string::npos) << text;
        EXPECT_NE(text.find("held by handle 0"), std::string::npos) << text;
        EXPECT_EQ(quorsim::latency::ElapsedMs(1), 60000u) << "the DUT waited the time-out";
    }
}

TEST_F(TesterLockTest, HolderThatNeverLetsGoFailsTheWaiterInRealTime) {
    // No latency model: only the real-time bound can end the wait.
    quorsim::instrument::SetLockTimeoutMs(50);
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(3), 0);
    EXPECT_NE(platform::VANTIX_Instrument_LOCK_r(2), 0);
    const std::string text = LastErrorText(2);
    EXPECT_NE(text.find("after waiting 50 ms; held by handle 3"), std::string::npos) << text;
    EXPECT_TRUE(quorsim::instrument::LockWaiters().empty()) << "a waiter that gave up is gone";
    ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(3), 0);
    EXPECT_EQ(platform::VANTIX_Instrument_LOCK_r(2), 0);
}

// A shared command round waits for every DUT on the tester, but a DUT that holds the tester for
// itself is alone on it (the others wait for the tester, not at the round): it performs each
// round at once, on its own, and so does each DUT after it once the tester is its own.
TEST_F(TesterLockTest, EachHolderPerformsItsSharedRoundsAloneWithoutWaiting) {
    quorsim::mmrf_afc::SetSharedCommandTimeoutMs(20000);
    const auto started = std::chrono::steady_clock::now();
    for (int handle = 0; handle < 4; ++handle) {
        SCOPED_TRACE(handle);
        ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(handle), 0) << LastErrorText(handle);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(platform::VANTIX_Common_BeginSharedCommand_r(handle, 1), 1)
                << "round " << round << " is the holder's own";
            EXPECT_EQ(platform::VANTIX_Common_SharedCommandDone_r(handle), 0);
            EXPECT_NE(platform::VANTIX_Common_EndSharedCommand_r(handle, 1), 0);
        }
        ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(handle), 0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << "no DUT waited out a round";
}

// Without the lock the DUTs meet at each round: the first to come performs it for all.
TEST_F(TesterLockTest, DutsWithoutTheLockShareARoundThatOnePerforms) {
    quorsim::mmrf_afc::SetSharedCommandTimeoutMs(20000);
    std::atomic<int> performers{0};
    std::vector<std::thread> duts;
    for (int handle = 0; handle < 4; ++handle) {
        duts.emplace_back([&performers, handle] {
            if (platform::VANTIX_Common_BeginSharedCommand_r(handle, 1) != 0) {
                ++performers;
                platform::VANTIX_Common_SharedCommandDone_r(handle);
            }
            EXPECT_NE(platform::VANTIX_Common_EndSharedCommand_r(handle, 1), 0) << handle;
        });
    }
    for (std::thread& dut : duts) {
        dut.join();
    }
    EXPECT_EQ(performers.load(), 1);
}
}  // namespace
}  // namespace quorsim_test
