#include "portable/critical_section.h"

void InitializePortableCriticalSection(PortableCriticalSectionRecord* section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void EnterPortableCriticalSection(PortableCriticalSectionRecord* section) {
    pthread_mutex_lock(&section->mutex);
}

bool TryEnterPortableCriticalSection(PortableCriticalSectionRecord* section) {
    return pthread_mutex_trylock(&section->mutex) == 0;
}

void LeavePortableCriticalSection(PortableCriticalSectionRecord* section) {
    pthread_mutex_unlock(&section->mutex);
}

void DeletePortableCriticalSection(PortableCriticalSectionRecord* section) {
    pthread_mutex_destroy(&section->mutex);
}

CLockableObject::~CLockableObject() = default;

PortableCriticalSection::PortableCriticalSection() {
    InitializePortableCriticalSection(&m_section);
}

PortableCriticalSection::~PortableCriticalSection() {
    DeletePortableCriticalSection(&m_section);
}

void PortableCriticalSection::Lock() {
    EnterPortableCriticalSection(&m_section);
}

void PortableCriticalSection::Unlock() {
    LeavePortableCriticalSection(&m_section);
}

bool PortableCriticalSection::TryLock() {
    return TryEnterPortableCriticalSection(&m_section);
}

PortableCriticalSection& PersistentWideStringLock() {
    // Never destroyed: static destructors of other objects may still take it at exit.
    static PortableCriticalSection* const lock = new PortableCriticalSection();
    return *lock;
}
