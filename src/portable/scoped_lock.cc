#include "portable/scoped_lock.h"

CScopedLock::CScopedLock(CLockableObject* lock) : m_lock(lock) {
    if (m_lock != nullptr) {
        m_lock->Lock();
    }
}

CScopedLock::CScopedLock() : CScopedLock(&PersistentWideStringLock()) {}

CScopedLock::~CScopedLock() {
    if (m_lock != nullptr) {
        m_lock->Unlock();
    }
}

CScopedTryLock::CScopedTryLock(CLockableObject* lock)
    : m_locked(lock != nullptr && lock->TryLock()), m_lock(lock) {}

CScopedTryLock::CScopedTryLock(PortableCriticalSection* lock)
    : CScopedTryLock(static_cast<CLockableObject*>(lock)) {}

CScopedTryLock::CScopedTryLock(CLockableObject& lock) : CScopedTryLock(&lock) {}

CScopedTryLock::~CScopedTryLock() {
    if (m_locked && m_lock != nullptr) {
        m_lock->Unlock();
    }
}
