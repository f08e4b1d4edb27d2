#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

// Waits end by events; the short time-outs only make a broken release fail fast.
class SimulatedInstrumentTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::instrument::SetLockTimeoutMs(10000);
        quorsim::instrument::SetBarrierTimeoutMs(10000);
    }
};

TEST_F(SimulatedInstrumentTest, InitialiseKeepsTheRecordAndTalksThroughItsFunctionsOnTheCaller) {
    RecordedCallbacks callbacks;
    ASSERT_EQ(platform::VANTIX_OccupyHandler(2), 0);
    S_INSTRUMENT_START_RECORD record = MakeStartRecord(2, &callbacks, L"/bench/line7.cfg");
    record.ggeDeviceType = 3;
    record.ggeUsed = 1;
    record.lteDeviceType = 5;
    record.lteUsed = 1;
    record.lteModemGeneration = 7;
    record.viHandle = 0x1234;
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(2, &record, sizeof(record)), 0);

    const quorsim::InstrumentConnection connection = quorsim::instrument::Connection(2);
    EXPECT_TRUE(connection.initialised);
    EXPECT_EQ(connection.cfgPath, L"/bench/line7.cfg");
    EXPECT_EQ(connection.record.dutIndex, 2u);
    EXPECT_EQ(connection.record.ggeDeviceType, 3u);
    EXPECT_EQ(connection.record.lteDeviceType, 5);
    EXPECT_EQ(connection.record.lteModemGeneration, 7u);
    EXPECT_EQ(connection.record.nrDeviceType, -1);
    EXPECT_EQ(connection.record.viHandle, 0x1234u);
    EXPECT_EQ(connection.record.handle, &callbacks);

    const std::vector<std::string> lines = callbacks.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "GPIB0::20::INSTR << *RST");
    bool identified = false;
    for (const std::string& line : lines) {
        identified = identified || line.find(">> QUOR-SIM,QSIM-RCT500,DUT3") != std::string::npos;
    }
    EXPECT_TRUE(identified);
    EXPECT_GT(callbacks.polls.load(), 0);
    EXPECT_EQ(callbacks.sinkThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(callbacks.abortThreads, std::set<std::thread::id>{std::this_thread::get_id()});

    ASSERT_EQ(platform::VANTIX_Common_Reset_r(2), 0);
    EXPECT_EQ(quorsim::instrument::Connection(2).resetCount, 1u);
    EXPECT_EQ(callbacks.Lines().size(), lines.size() + 3) << "reset traffic goes to the sink";
}

TEST_F(SimulatedInstrumentTest, RefusedInitialisationsExplainThemselvesInTheLastError) {
    RecordedCallbacks callbacks;
    S_INSTRUMENT_START_RECORD record = MakeStartRecord(0, &callbacks);
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};

    EXPECT_NE(platform::VANTIX_Common_Initialize_r(0, &record, sizeof(record)), 0)
        << "not occupied";
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
    EXPECT_EQ(error.code, 5000u);

    ASSERT_EQ(platform::VANTIX_OccupyHandler(0), 0);
    EXPECT_NE(platform::VANTIX_Common_Initialize_r(0, &record, 100), 0) << "wrong size";
    EXPECT_NE(platform::VANTIX_Common_Initialize_r(0, nullptr, sizeof(record)), 0);

    callbacks.stopFromPoll = 2;  // the caller asks to stop during the bus exchange
    EXPECT_NE(platform::VANTIX_Common_Initialize_r(0, &record, sizeof(record)), 0);
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
    EXPECT_EQ(error.code, 6002u);
    EXPECT_EQ(error.kind, kInstrumentStatusKindError);
    EXPECT_FALSE(quorsim::instrument::Connection(0).initialised);
    EXPECT_NE(platform::VANTIX_Common_Reset_r(0), 0) << "nothing to reset";
}

TEST_F(SimulatedInstrumentTest, LastErrorRecordSetByATestIsHandedOutAsIs) {
    S_INSTRUMENT_ERROR_STATUS_RECORD given;
    std::memset(&given, 'x', sizeof(given));  // texts without a terminating zero
    given.code = 5013;
    given.kind = 2;
    quorsim::instrument::SetLastError(9, given);
    S_INSTRUMENT_ERROR_STATUS_RECORD read{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(9, &read), 0);
    EXPECT_EQ(std::memcmp(&read, &given, sizeof(given)), 0);
    quorsim::instrument::ClearLastError(9);
    EXPECT_NE(platform::VANTIX_Common_GetLastError_r(9, &read), 0);
}

TEST_F(SimulatedInstrumentTest, TypeNamesModeAndVersion) {
    EXPECT_STREQ(platform::VANTIX_Common_GetInstrumentTypeName(0, 5), "QSIM-RCT800");
    EXPECT_STREQ(platform::VANTIX_Common_GetInstrumentTypeName(0, 999), "Unknown instrument type");

    quorsim::instrument::SetMultiDutTestMode(3);
    unsigned int mode = 0;
    EXPECT_EQ(platform::VANTIX_Common_GetMultiDutTestMode_r(4, &mode), 0);
    EXPECT_EQ(mode, 3u);

    quorsim::instrument::SetVersion({4, 1, 9, 12});
    unsigned int v[4] = {};
    ASSERT_EQ(platform::VANTIX_GetDLLVer(&v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], 4u);
    EXPECT_EQ(v[3], 12u);
    quorsim::quorcore::SetVersion({1, 0, 5, 0});
    ASSERT_EQ(platform::QUOR_GetDLLVer(&v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[2], 5u);
    EXPECT_EQ(v[3], 0u);
}

TEST_F(SimulatedInstrumentTest, SecondHandleWaitsForTheLockUntilTheHolderUnlocks) {
    ASSERT_EQ(ConnectInstrument(0), 0);
    ASSERT_EQ(ConnectInstrument(1), 0);
    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);

    std::atomic<bool> secondHasLock{false};
    std::atomic<int> secondResult{-100};
    std::thread second([&] {
        secondResult = platform::VANTIX_Instrument_LOCK_r(1);
        secondHasLock = true;
    });
    ASSERT_TRUE(Eventually([] { return quorsim::journal::Count("VANTIX_Instrument_LOCK_r", 1); }));
    EXPECT_EQ(platform::VANTIX_Instrument_UNLOCK_r(1), 0) << "unlock by a non-holder is harmless";
    EXPECT_EQ(quorsim::instrument::LockHolder(), 0) << "and frees nothing";
    EXPECT_FALSE(secondHasLock.load());

    ASSERT_EQ(platform::VANTIX_Instrument_UNLOCK_r(0), 0);
    second.join();
    EXPECT_EQ(secondResult.load(), 0);
    EXPECT_EQ(quorsim::instrument::LockHolder(), 1);
}

TEST_F(SimulatedInstrumentTest, TwoHandlesOnTwoThreadsNeverHoldTheLockTogether) {
    ASSERT_EQ(ConnectInstrument(4), 0);
    ASSERT_EQ(ConnectInstrument(5), 0);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> failures{0};
    long counter = 0;  // guarded by the instrument lock only
    auto work = [&](int handle) {
        for (int i = 0; i < 200; ++i) {
            if (platform::VANTIX_Instrument_LOCK_r(handle) != 0) {
                ++failures;
                continue;
            }
            if (++inside != 1) {
                ++overlaps;
            }
            if (quorsim::instrument::LockHolder() != handle) {
                ++overlaps;
            }
            ++counter;
            --inside;
            platform::VANTIX_Instrument_UNLOCK_r(handle);
        }
    };
    std::thread a(work, 4);
    std::thread b(work, 5);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, 400);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
}

TEST_F(SimulatedInstrumentTest, ReleasingTheSharedInstrumentOrLeavingFreesTheLock) {
    ASSERT_EQ(ConnectInstrument(0), 0);
    ASSERT_EQ(ConnectInstrument(1), 0);
    quorsim::instrument::SetLockTimeoutMs(0);

    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(0), 0);
    EXPECT_NE(platform::VANTIX_Instrument_LOCK_r(1), 0) << "held, and no time to wait";
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(1, &error), 0);
    EXPECT_NE(std::string(error.message).find("lock"), std::string::npos) << error.message;

    EXPECT_NE(platform::VANTIX_Instrument_ReleaseShared_r(0, 1, "OTHER"), 0);
    EXPECT_EQ(quorsim::instrument::LockHolder(), 0);
    EXPECT_EQ(platform::VANTIX_Instrument_ReleaseShared_r(0, 1, "GINST"), 0);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);

    ASSERT_EQ(platform::VANTIX_Instrument_LOCK_r(1), 0);
    ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(1), 0);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle)
        << "a DUT that disconnects holds nothing";
    EXPECT_NE(platform::VANTIX_Instrument_LOCK_r(1), 0) << "no lock without a connection";
}

TEST_F(SimulatedInstrumentTest, BarrierReleasesWhenEveryConnectedDutArrives) {
    for (int handle = 0; handle < 3; ++handle) {
        ASSERT_EQ(ConnectInstrument(handle), 0);
    }
    std::atomic<int> released{0};
    std::vector<std::thread> duts;
    for (int handle = 0; handle < 2; ++handle) {
        duts.emplace_back([&released, handle] {
            if (platform::VANTIX_Common_WaitOtherDuts_r(handle, 1) == 0) {
                ++released;
            }
        });
    }
    ASSERT_TRUE(
        Eventually([] { return quorsim::journal::Count("VANTIX_Common_WaitOtherDuts_r") == 2; }));
    EXPECT_EQ(released.load(), 0) << "handle 2 has not arrived";
    EXPECT_EQ(platform::VANTIX_Common_WaitOtherDuts_r(2, 1), 0);
    for (std::thread& dut : duts) {
        dut.join();
    }
    EXPECT_EQ(released.load(), 2);
}

TEST_F(SimulatedInstrumentTest, BarrierDoesNotDeadlockWhenADutLeavesInstead) {
    ASSERT_EQ(ConnectInstrument(0), 0);
    ASSERT_EQ(ConnectInstrument(1), 0);
    std::atomic<int> result{-100};
    std::thread waiting([&result] { result = platform::VANTIX_Common_WaitOtherDuts_r(0, 2); });
    ASSERT_TRUE(
        Eventually([] { return quorsim::journal::Count("VANTIX_Common_WaitOtherDuts_r", 0); }));

    // DUT 1 failed its task, skips barrier 2 and ends its run.
    EXPECT_EQ(platform::VANTIX_Common_Disconnect_r(1), 0);
    EXPECT_EQ(platform::VANTIX_Common_Deinitialize_r(1), 0);
    waiting.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(SimulatedInstrumentTest, DutWaitingAtTheEndBarrierCountsAsPastTheEarlierOne) {
    ASSERT_EQ(ConnectInstrument(0), 0);
    ASSERT_EQ(ConnectInstrument(1), 0);
    std::atomic<int> endResult{-100};
    // DUT 1 failed a task: no barrier 2 for it, it waits to leave together (barrier 3).
    std::thread failed([&endResult] { endResult = platform::VANTIX_Common_WaitOtherDuts_r(1, 3); });
    ASSERT_TRUE(
        Eventually([] { return quorsim::journal::Count("VANTIX_Common_WaitOtherDuts_r", 1); }));

    EXPECT_EQ(platform::VANTIX_Common_WaitOtherDuts_r(0, 2), 0) << "after its passed task";
    EXPECT_EQ(endResult.load(), -100) << "barrier 3 still waits for DUT 0";
    EXPECT_EQ(platform::VANTIX_Common_WaitOtherDuts_r(0, 3), 0);
    failed.join();
    EXPECT_EQ(endResult.load(), 0);
}

TEST_F(SimulatedInstrumentTest, BarrierGivesUpOnTimeOutOrStopRequest) {
    RecordedCallbacks callbacks;
    ASSERT_EQ(ConnectInstrument(0, &callbacks), 0);
    ASSERT_EQ(ConnectInstrument(1), 0);
    EXPECT_EQ(platform::VANTIX_Common_WaitOtherDuts_r(5, 1), 0)
        << "unconnected: nobody to wait for";

    quorsim::instrument::SetBarrierTimeoutMs(0);
    EXPECT_NE(platform::VANTIX_Common_WaitOtherDuts_r(0, 1), 0);
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
    EXPECT_STREQ(error.extraMessage, "barrier 1");

    quorsim::instrument::SetBarrierTimeoutMs(10000);
    callbacks.stopFromPoll = callbacks.polls.load() + 1;
    EXPECT_NE(platform::VANTIX_Common_WaitOtherDuts_r(0, 1), 0);
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
    EXPECT_EQ(error.code, 6002u);

    // The abandoned waits left nothing behind: a later barrier still works.
    callbacks.stopFromPoll = 0;
    std::thread other([] { platform::VANTIX_Common_WaitOtherDuts_r(1, 1); });
    EXPECT_EQ(platform::VANTIX_Common_WaitOtherDuts_r(0, 1), 0);
    other.join();
}

TEST_F(SimulatedInstrumentTest, SyncPhasesAndReadiness) {
    EXPECT_NE(platform::VANTIX_Common_EnterSyncPhase_r(0, 4, 1, 0), 0) << "not connected";
    ASSERT_EQ(ConnectInstrument(0), 0);
    EXPECT_NE(platform::VANTIX_Common_LeaveSyncPhase_r(0, 4, 1, 0), 0) << "never entered";

    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 4, 1, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_SetSyncReady_r(0, 0), 0);
    quorsim::SyncState sync = quorsim::instrument::Sync(0);
    EXPECT_TRUE(sync.inPhase);
    EXPECT_EQ(sync.phase, 4u);
    EXPECT_EQ(sync.group, 1u);
    EXPECT_FALSE(sync.ready);

    ASSERT_EQ(platform::VANTIX_Common_SetSyncReady_r(0, 1), 0);
    EXPECT_NE(platform::VANTIX_Common_LeaveSyncPhase_r(0, 3, 1, 0), 0) << "another phase";
    ASSERT_EQ(platform::VANTIX_Common_LeaveSyncPhase_r(0, 4, 1, 0), 0);
    sync = quorsim::instrument::Sync(0);
    EXPECT_FALSE(sync.inPhase);
    EXPECT_TRUE(sync.ready);
    EXPECT_EQ(sync.enterCount, 1u);
    EXPECT_EQ(sync.leaveCount, 1u);

    // A RAT's phases nested in the common one, left in another order than entered; entering
    // a phase twice keeps one of it.
    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 4, 1, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 3, 5, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 3, 6, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 4, 1, 0), 0);
    EXPECT_EQ(quorsim::instrument::Sync(0).entered.size(), 3u);
    ASSERT_EQ(platform::VANTIX_Common_LeaveSyncPhase_r(0, 3, 5, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_LeaveSyncPhase_r(0, 4, 1, 0), 0);
    EXPECT_TRUE(quorsim::instrument::Sync(0).inPhase) << "still in (3, 6)";
    EXPECT_NE(platform::VANTIX_Common_LeaveSyncPhase_r(0, 4, 1, 0), 0) << "left already";
    ASSERT_EQ(platform::VANTIX_Common_LeaveSyncPhase_r(0, 3, 6, 0), 0);
    EXPECT_FALSE(quorsim::instrument::Sync(0).inPhase);

    ASSERT_EQ(platform::VANTIX_Common_EnterSyncPhase_r(0, 2, 1, 0), 0);
    ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(0), 0);
    EXPECT_TRUE(quorsim::instrument::Sync(0).entered.empty()) << "a DUT that leaves is in none";
}

TEST_F(SimulatedInstrumentTest, PowerSupplyKeepsItsRecord) {
    RecordedCallbacks callbacks;
    S_PSU_START_RECORD record{L"/bench/lab.cfg", 7, &callbacks, &RecordedCallbacks::Sink,
                              &RecordedCallbacks::Abort};
    EXPECT_NE(platform::VANTIX_PSU_Common_Initialize_r(0, &record, sizeof(record)), 0)
        << "not occupied";
    ASSERT_EQ(platform::VANTIX_OccupyHandler(0), 0);
    EXPECT_NE(platform::VANTIX_PSU_Common_Initialize_r(0, &record, 20), 0) << "wrong size";
    ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(0, &record, sizeof(record)), 0);
    quorsim::PsuState psu = quorsim::instrument::Psu(0);
    EXPECT_TRUE(psu.initialised);
    EXPECT_EQ(psu.deviceType, 7u);
    EXPECT_EQ(psu.cfgPath, L"/bench/lab.cfg");
    EXPECT_FALSE(callbacks.Lines().empty());
    ASSERT_EQ(platform::VANTIX_PSU_Common_Deinitialize_r(0), 0);
    EXPECT_FALSE(quorsim::instrument::Psu(0).initialised);
}

}  // namespace
}  // namespace quorsim_test
