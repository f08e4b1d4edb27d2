#pragma once
// Thread start with a portable priority. A started thread runs at once; its handle is
// signalled when the thread's function has returned (wait for it with WaitForEventObject) and
// is closed with CloseThreadHandle, which does not stop the thread.
//
// Priorities are requested through the thread's nice value. Lowering a thread is always
// allowed; raising one needs privileges that a tester process normally lacks, and then the
// thread simply keeps the priority it was created with: a priority never makes a start fail.

#include <cstdint>
#include <optional>

#include "portable/portable_handle.h"

namespace QUORCalibrationLibrary {

using PortableThreadFunction = void (*)(void* argument);

enum : int {
    kThreadPriorityLowest = 0,
    kThreadPriorityUnchanged = 1,
    kThreadPriorityAboveNormal = 2,
    kThreadPriorityTimeCritical = 3,
    // Any other value asks for the normal priority.
};

// Starts function(argument) on a new thread with the given priority. Returns its handle, and
// its id in threadId when that is not null; kInvalidPortableHandle when no thread could start.
PortableHandle StartThread(PortableThreadFunction function, void* argument, int priority,
                           uint32_t* threadId);

// 0 on success, -1 when the handle is not an open thread handle.
int CloseThreadHandle(PortableHandle handle);

// The nice value a thread of the priority asks for, given the process's own nice value (the
// normal priority); nothing when the priority leaves the thread as it was created. Bounded to
// the range -20 to 19.
std::optional<int> NiceValueForThreadPriority(int priority, int processNice);

// A started thread as some callers keep it.
struct PortableThreadRecord {
    PortableHandle handle;
    uint32_t threadId;
};

// Marks the record as holding no thread (its handle 0).
void InitThreadRecord(PortableThreadRecord* record);

}  // namespace QUORCalibrationLibrary
