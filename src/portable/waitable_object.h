#pragma once
// The handle table behind the event and thread functions: every event and thread is a
// waitable object entered under a handle, and all of them share one lock, so that a wait for
// several objects sees and consumes them together.

#include <memory>
#include <string>

#include "portable/portable_handle.h"

namespace QUORCalibrationLibrary {
namespace waitable {

enum class Kind { kEvent, kThread };

// The state of one object; only the functions below touch it, under the table's lock.
struct Object {
    Kind kind = Kind::kEvent;
    bool manualReset = false;
    bool signalled = false;
    std::string name;  // empty for an unnamed event
};

// A new event, or a new handle of the existing event of that name (its settings stay).
// kInvalidPortableHandle when out of memory.
PortableHandle CreateEvent(const char* name, bool manualReset, bool initialState);
// A thread's object (manual reset, not signalled) and its handle.
PortableHandle CreateThreadObject(std::shared_ptr<Object>* object);
// Removes the handle; false when it is not a handle of that kind.
bool Close(PortableHandle handle, Kind kind);

// Sets, resets or pulses an event; false when the handle is not an event's.
bool Set(PortableHandle handle);
bool Reset(PortableHandle handle);
bool Pulse(PortableHandle handle);
// Marks an object signalled (a thread's, when its function has returned).
void Signal(const std::shared_ptr<Object>& object);

int Wait(uint32_t timeoutMs, uint32_t count, const PortableHandle* handles, bool waitAll);

}  // namespace waitable
}  // namespace QUORCalibrationLibrary
