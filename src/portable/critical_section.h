#pragma once
// The library's locks: an abstract lock, its recursive critical-section implementation and the
// free functions over a bare critical section. The lock layer lives in the global namespace so
// that every layer names it the same way.

#include <pthread.h>

// A bare critical section: a recursive mutex that the owning thread may enter again.
struct PortableCriticalSectionRecord {
    pthread_mutex_t mutex;
};

void InitializePortableCriticalSection(PortableCriticalSectionRecord* section);
void EnterPortableCriticalSection(PortableCriticalSectionRecord* section);
// True when the section was entered (free, or already owned by the calling thread).
bool TryEnterPortableCriticalSection(PortableCriticalSectionRecord* section);
void LeavePortableCriticalSection(PortableCriticalSectionRecord* section);
void DeletePortableCriticalSection(PortableCriticalSectionRecord* section);

// Abstract lock: whatever guards a structure of the library.
class CLockableObject {
  public:
    CLockableObject() = default;
    CLockableObject(const CLockableObject&) = delete;
    CLockableObject& operator=(const CLockableObject&) = delete;
    virtual ~CLockableObject();

    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool TryLock() = 0;
};

// The lock of the library: one critical section. The owning thread may lock it again; each
// Lock (and each successful TryLock) needs its own Unlock.
class PortableCriticalSection : public CLockableObject {
  public:
    PortableCriticalSection();
    ~PortableCriticalSection() override;

    void Lock() override;
    void Unlock() override;
    bool TryLock() override;

  private:
    PortableCriticalSectionRecord m_section;
};

// The one global lock of the persistent wide-string set; it lives until the process ends.
PortableCriticalSection& PersistentWideStringLock();
