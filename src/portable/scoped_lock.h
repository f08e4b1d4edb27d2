#pragma once
// Guards that hold a lock for the lifetime of a scope and release it on every way out,
// exceptions included.

#include "portable/critical_section.h"

// Locks at construction, unlocks at destruction. A null lock is neither locked nor unlocked.
class CScopedLock {
  public:
    explicit CScopedLock(CLockableObject* lock);
    // Guards the global lock of the persistent wide-string set.
    CScopedLock();
    ~CScopedLock();

    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

  private:
    CLockableObject* m_lock;
};

// Tries the lock once at construction; unlocks at destruction only when that try succeeded.
// A null lock counts as not taken.
class CScopedTryLock {
  public:
    explicit CScopedTryLock(CLockableObject* lock);
    explicit CScopedTryLock(PortableCriticalSection* lock);
    explicit CScopedTryLock(CLockableObject& lock);
    ~CScopedTryLock();

    CScopedTryLock(const CScopedTryLock&) = delete;
    CScopedTryLock& operator=(const CScopedTryLock&) = delete;

    bool IsLocked() const { return m_locked; }

  private:
    bool m_locked;
    CLockableObject* m_lock;
};
