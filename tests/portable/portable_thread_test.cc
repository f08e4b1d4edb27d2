#include "portable/portable_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <future>

#include "portable/portable_event.h"

namespace QUORCalibrationLibrary {
namespace {

int CurrentThreadNice() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

struct Observed {
    int calls = 0;
    int nice = 0;
    uint32_t id = 0;
};

void Observe(void* argument) {
    auto* observed = static_cast<Observed*>(argument);
    observed->nice = CurrentThreadNice();
    observed->id = static_cast<uint32_t>(gettid());
    ++observed->calls;
}

// Starts Observe with the priority, waits until it has returned and gives the nice value the
// thread ran with.
int RunObserved(int priority) {
    Observed observed;
    uint32_t id = 0;
    const PortableHandle thread = StartThread(&Observe, &observed, priority, &id);
    EXPECT_NE(thread, kInvalidPortableHandle);
    EXPECT_EQ(WaitForEventObject(kWaitInfinite, thread), kWaitSignalled);
    EXPECT_EQ(CloseThreadHandle(thread), kPortableSuccess);
    EXPECT_EQ(id, observed.id);
    return observed.nice;
}

TEST(PortableThread, RunsTheFunctionAndSignalsItsHandleAtTheEnd) {
    Observed observed;
    uint32_t id = 0;
    const PortableHandle thread = StartThread(&Observe, &observed, 7, &id);
    ASSERT_NE(thread, kInvalidPortableHandle);
    EXPECT_EQ(WaitForEventObject(kWaitInfinite, thread), kWaitSignalled);
    EXPECT_EQ(observed.calls, 1);
    EXPECT_EQ(id, observed.id);
    EXPECT_NE(id, static_cast<uint32_t>(gettid()));
    // A thread's handle stays signalled and is not an event's.
    EXPECT_EQ(WaitForEventObject(0, thread), kWaitSignalled);
    EXPECT_EQ(SetEventObject(thread), kPortableFailure);
    EXPECT_EQ(CloseEventObject(thread), kPortableFailure);
    EXPECT_EQ(CloseThreadHandle(thread), kPortableSuccess);
    EXPECT_EQ(CloseThreadHandle(thread), kPortableFailure);

    EXPECT_EQ(StartThread(nullptr, nullptr, 1, &id), kInvalidPortableHandle);
}

TEST(PortableThread, PriorityMapping) {
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityUnchanged, 0), std::nullopt);
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityLowest, 0), 10);
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityLowest, 15), 19);
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityAboveNormal, 0), -5);
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityTimeCritical, 0), -20);
    EXPECT_EQ(NiceValueForThreadPriority(kThreadPriorityTimeCritical, 5), -15);
    EXPECT_EQ(NiceValueForThreadPriority(4, 3), 3);
    EXPECT_EQ(NiceValueForThreadPriority(-1, 0), 0);
}

TEST(PortableThread, PrioritiesReachTheNewThread) {
    const int processNice = CurrentThreadNice();
    EXPECT_EQ(RunObserved(kThreadPriorityLowest), std::min(processNice + 10, 19));
    // A raise may be refused without privileges; the thread then keeps its priority.
    EXPECT_LE(RunObserved(kThreadPriorityTimeCritical), processNice);
    EXPECT_LE(RunObserved(kThreadPriorityAboveNormal), processNice);
}

TEST(PortableThread, UnchangedPriorityKeepsWhatTheCreatorPassedOn) {
    // A creator that lowered itself passes its nice value on; priority 1 must leave it.
    const auto fromLoweredCreator =
        std::async(std::launch::async, [] {
            const int lowered = std::min(CurrentThreadNice() + 3, 19);
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), lowered);
            return std::make_pair(lowered, RunObserved(kThreadPriorityUnchanged));
        }).get();
    EXPECT_EQ(fromLoweredCreator.second, fromLoweredCreator.first);
}

TEST(PortableThread, RecordInitialiserClearsTheHandle) {
    PortableThreadRecord record{123, 9};
    InitThreadRecord(&record);
    EXPECT_EQ(record.handle, kInvalidPortableHandle);
    InitThreadRecord(nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
