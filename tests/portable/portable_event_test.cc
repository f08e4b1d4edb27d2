#include "portable/portable_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace QUORCalibrationLibrary {
namespace {

// Closes the events of a test on every way out.
struct Events {
    ~Events() {
        for (PortableHandle h : handles) {
            CloseEventObject(h);
        }
    }
    PortableHandle Add(bool manualReset, bool initialState) {
        const PortableHandle h = CreateEventObject(nullptr, manualReset, initialState);
        EXPECT_NE(h, kInvalidPortableHandle);
        handles.push_back(h);
        return h;
    }
    std::vector<PortableHandle> handles;
};

TEST(PortableEvent, WaitForSeveralGivesTheIndexOfTheSignalledOne) {
    Events events;
    const PortableHandle list[] = {events.Add(false, false), events.Add(false, false),
                                   events.Add(false, false)};
    EXPECT_EQ(WaitForEventObjects(0, 3, list, false), kWaitTimeout);
    ASSERT_EQ(SetEventObject(list[1]), kPortableSuccess);
    EXPECT_EQ(WaitForEventObjects(0, 3, list, false), 101);
    // The wait consumed the auto-reset event.
    EXPECT_EQ(WaitForEventObjects(0, 3, list, false), kWaitTimeout);

    // The first signalled in list order wins.
    SetEventObject(list[2]);
    SetEventObject(list[0]);
    EXPECT_EQ(WaitForEventObjects(0, 3, list, false), 100);
    EXPECT_EQ(WaitForEventObjects(0, 3, list, false), 102);
}

TEST(PortableEvent, WaitForAllNeedsEveryObjectAndConsumesThemTogether) {
    Events events;
    const PortableHandle list[] = {events.Add(false, true), events.Add(true, false)};
    EXPECT_EQ(WaitForEventObjects(0, 2, list, true), kWaitTimeout);
    // The failed wait for all must not have consumed the signalled auto-reset event.
    EXPECT_EQ(WaitForEventObject(0, list[0]), kWaitSignalled);
    SetEventObject(list[0]);
    SetEventObject(list[1]);
    EXPECT_EQ(WaitForEventObjects(0, 2, list, true), 100);
    EXPECT_EQ(WaitForEventObject(0, list[0]), kWaitTimeout);    // auto reset: consumed
    EXPECT_EQ(WaitForEventObject(0, list[1]), kWaitSignalled);  // manual reset: stays
}

TEST(PortableEvent, ResetModes) {
    Events events;
    const PortableHandle manual = events.Add(true, true);
    EXPECT_EQ(WaitForEventObject(0, manual), kWaitSignalled);
    EXPECT_EQ(WaitForEventObject(0, manual), kWaitSignalled);
    EXPECT_EQ(ResetEventObject(manual), kPortableSuccess);
    EXPECT_EQ(WaitForEventObject(0, manual), kWaitTimeout);

    const PortableHandle automatic = events.Add(false, true);
    EXPECT_EQ(WaitForEventObject(0, automatic), kWaitSignalled);
    EXPECT_EQ(WaitForEventObject(0, automatic), kWaitTimeout);
}

TEST(PortableEvent, InvalidUsesFail) {
    Events events;
    const PortableHandle good = events.Add(false, true);
    const PortableHandle closed = CreateEventObject(nullptr, true, true);
    ASSERT_EQ(CloseEventObject(closed), kPortableSuccess);

    for (PortableHandle bad : {kInvalidPortableHandle, closed, PortableHandle{0x7FFFFFF0}}) {
        EXPECT_EQ(WaitForEventObject(0, bad), kPortableFailure) << bad;
        EXPECT_EQ(SetEventObject(bad), kPortableFailure) << bad;
        EXPECT_EQ(ResetEventObject(bad), kPortableFailure) << bad;
        EXPECT_EQ(CloseEventObject(bad), kPortableFailure) << bad;
        const PortableHandle mixed[] = {good, bad};
        EXPECT_EQ(WaitForEventObjects(0, 2, mixed, false), kPortableFailure) << bad;
    }
    const PortableHandle twice[] = {good, good};
    EXPECT_EQ(WaitForEventObjects(0, 2, twice, true), kPortableFailure);
    EXPECT_EQ(WaitForEventObjects(0, 0, twice, false), kPortableFailure);
    EXPECT_EQ(WaitForEventObjects(0, 1, nullptr, false), kPortableFailure);
    std::vector<PortableHandle> many(65, good);
    EXPECT_EQ(WaitForEventObjects(0, 65, many.data(), false), kPortableFailure);
    // None of the refused waits consumed the event.
    EXPECT_EQ(WaitForEventObject(0, good), kWaitSignalled);
}

TEST(PortableEvent, SetFromAnotherThreadEndsAnEndlessWait) {
    Events events;
    const PortableHandle event = events.Add(false, false);
    auto waiter = std::async(std::launch::async,
                             [event] { return WaitForEventObject(kWaitInfinite, event); });
    EXPECT_EQ(SetEventObject(event), kPortableSuccess);
    EXPECT_EQ(waiter.get(), kWaitSignalled);
    EXPECT_EQ(WaitForEventObject(0, event), kWaitTimeout);
}

TEST(PortableEvent, NamedEventsShareOneState) {
    const PortableHandle first = CreateEventObject("quor-test-named", true, false);
    const PortableHandle second = CreateEventObject("quor-test-named", false, true);
    ASSERT_NE(first, kInvalidPortableHandle);
    ASSERT_NE(second, kInvalidPortableHandle);
    EXPECT_FALSE(IsSameHandle(first, second));
    EXPECT_TRUE(IsSameHandle(first, first));
    // The second creation opened the first event: its manual reset and clear state stay.
    EXPECT_EQ(WaitForEventObject(0, second), kWaitTimeout);
    SetEventObject(first);
    EXPECT_EQ(WaitForEventObject(0, second), kWaitSignalled);
    EXPECT_EQ(WaitForEventObject(0, second), kWaitSignalled);
    EXPECT_EQ(CloseEventObject(first), kPortableSuccess);
    EXPECT_EQ(WaitForEventObject(0, second), kWaitSignalled);
    EXPECT_EQ(CloseEventObject(second), kPortableSuccess);

    // Once every handle is closed the name is free again.
    const PortableHandle fresh = CreateEventObject("quor-test-named", false, false);
    EXPECT_EQ(WaitForEventObject(0, fresh), kWaitTimeout);
    CloseEventObject(fresh);
}

TEST(PortableEventRecord, OperationsAnswerOneOrZero) {
    PortableEventRecord record{};
    CreateEventRecord(&record, false, false);
    ASSERT_TRUE(record.valid);
    EXPECT_EQ(SetEventRecord(&record), 1);
    EXPECT_EQ(WaitForEventObject(0, record.handle), kWaitSignalled);
    EXPECT_EQ(SetEventRecord(&record), 1);
    EXPECT_EQ(ResetEventRecord(&record), 1);
    EXPECT_EQ(WaitForEventObject(0, record.handle), kWaitTimeout);
    // A pulse with nobody waiting leaves the event reset.
    EXPECT_EQ(PulseEventRecord(&record), 1);
    EXPECT_EQ(WaitForEventObject(0, record.handle), kWaitTimeout);
    EXPECT_EQ(CloseEventRecord(&record), 1);
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(SetEventRecord(&record), 0);
    EXPECT_EQ(CloseEventRecord(&record), 0);
    EXPECT_EQ(SetEventRecord(nullptr), 0);
    EXPECT_EQ(PulseEventRecord(nullptr), 0);
}

TEST(PortableEventRecord, PulseReleasesAWaitingThreadAndLeavesTheEventReset) {
    PortableEventRecord record{};
    CreateEventRecord(&record, true, false);
    ASSERT_TRUE(record.valid);
    auto waiter = std::async(
        std::launch::async, [&record] { return WaitForEventObject(kWaitInfinite, record.handle); });
    // Pulse until the waiter has blocked and been released by one of the pulses.
    while (waiter.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ASSERT_EQ(PulseEventRecord(&record), 1);
        std::this_thread::yield();
    }
    EXPECT_EQ(waiter.get(), kWaitSignalled);
    EXPECT_EQ(WaitForEventObject(0, record.handle), kWaitTimeout);
    CloseEventRecord(&record);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
