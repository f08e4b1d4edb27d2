#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "portable/critical_section.h"
#include "portable/scoped_lock.h"

namespace {

// Asks from a second thread whether the lock can be taken, and gives it back at once if so.
bool TryLockFromOtherThread(CLockableObject& lock) {
    return std::async(std::launch::async,
                      [&lock] {
                          const bool taken = lock.TryLock();
                          if (taken) {
                              lock.Unlock();
                          }
                          return taken;
                      })
        .get();
}

// Counts the calls it gets, over a real lock.
class CountingLock : public CLockableObject {
  public:
    void Lock() override {
        ++locks;
        m_inner.Lock();
    }
    void Unlock() override {
        ++unlocks;
        m_inner.Unlock();
    }
    bool TryLock() override {
        ++tries;
        return m_inner.TryLock();
    }
    int locks = 0;
    int unlocks = 0;
    int tries = 0;

  private:
    PortableCriticalSection m_inner;
};

TEST(PortableCriticalSection, RecursiveEntryHoldsUntilTheLastUnlock) {
    PortableCriticalSection lock;
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.TryLock());
    EXPECT_FALSE(TryLockFromOtherThread(lock));
    lock.Unlock();
    lock.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(lock));
    lock.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(lock));
}

TEST(PortableCriticalSection, BareSectionFunctions) {
    PortableCriticalSectionRecord section;
    InitializePortableCriticalSection(&section);
    EnterPortableCriticalSection(&section);
    EXPECT_TRUE(TryEnterPortableCriticalSection(&section));
    const bool otherTook = std::async(std::launch::async, [&section] {
                               const bool taken = TryEnterPortableCriticalSection(&section);
                               if (taken) {
                                   LeavePortableCriticalSection(&section);
                               }
                               return taken;
                           }).get();
    EXPECT_FALSE(otherTook);
    LeavePortableCriticalSection(&section);
    LeavePortableCriticalSection(&section);
    DeletePortableCriticalSection(&section);
}

TEST(ScopedLock, HoldsForTheScopeAndReleasesOnEveryExit) {
    CountingLock lock;
    {
        CScopedLock guard(&lock);
        EXPECT_FALSE(TryLockFromOtherThread(lock));
    }
    EXPECT_EQ(lock.locks, 1);
    EXPECT_EQ(lock.unlocks, 1);

    EXPECT_THROW(
        {
            CScopedLock guard(&lock);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_EQ(lock.unlocks, 2);
    EXPECT_TRUE(TryLockFromOtherThread(lock));

    { CScopedLock nothing(nullptr); }
    EXPECT_EQ(lock.locks, 2);
}

TEST(ScopedLock, DefaultGuardsTheWideStringLock) {
    {
        CScopedLock guard;
        EXPECT_FALSE(TryLockFromOtherThread(PersistentWideStringLock()));
    }
    EXPECT_TRUE(TryLockFromOtherThread(PersistentWideStringLock()));
}

TEST(ScopedTryLock, UnlocksOnlyWhatItTook) {
    CountingLock lock;
    {
        CScopedTryLock guard(&lock);
        EXPECT_TRUE(guard.IsLocked());
        EXPECT_FALSE(TryLockFromOtherThread(lock));
    }
    EXPECT_EQ(lock.unlocks, 1);

    // Held by another thread: the try fails and destruction must not unlock someone else's hold.
    std::promise<void> held;
    std::promise<void> release;
    auto holder = std::async(std::launch::async, [&] {
        lock.Lock();
        held.set_value();
        release.get_future().wait();
        lock.Unlock();
    });
    held.get_future().wait();
    const int unlocksBefore = lock.unlocks;
    {
        CScopedTryLock guard(lock);
        EXPECT_FALSE(guard.IsLocked());
    }
    EXPECT_EQ(lock.unlocks, unlocksBefore);
    release.set_value();
    holder.get();
    EXPECT_EQ(lock.unlocks, unlocksBefore + 1);

    PortableCriticalSection section;
    {
        CScopedTryLock guard(&section);
        EXPECT_TRUE(guard.IsLocked());
    }
    EXPECT_TRUE(TryLockFromOtherThread(section));

    CScopedTryLock none(static_cast<CLockableObject*>(nullptr));
    EXPECT_FALSE(none.IsLocked());
}

}  // namespace
