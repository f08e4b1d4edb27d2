#pragma once
// Handles of the portable layer (events and threads) and the waits on them. A handle stays
// valid until it is closed; a closed or unknown handle makes every function fail instead of
// touching freed memory. Results: 100 signalled (100 + i for object i of several), 111
// time-out, -1 failure, 0 success of an event operation.

#include <cstdint>

namespace QUORCalibrationLibrary {

// A handle of the portable layer; 0 is never a valid one.
using PortableHandle = std::uintptr_t;
constexpr PortableHandle kInvalidPortableHandle = 0;

// A wait with this time-out never times out.
constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;
// A wait for several objects takes at most this many.
constexpr uint32_t kMaxWaitObjects = 64;

constexpr int kWaitSignalled = 100;
constexpr int kWaitTimeout = 111;
constexpr int kPortableFailure = -1;
constexpr int kPortableSuccess = 0;

// Waits for one event or thread (a thread is signalled once its function has returned); an
// auto-reset event is reset by the wait that it ends. 100, 111 or -1.
int WaitForEventObject(uint32_t timeoutMs, PortableHandle handle);

// Waits for any of the objects (the first signalled in list order wins: 100 + its index) or,
// with waitAll, for all of them at once (100). 111 on time-out; -1 for a null list, a count of
// 0 or above 64, an invalid handle, or the same object twice in a wait for all.
int WaitForEventObjects(uint32_t timeoutMs, uint32_t count, const PortableHandle* handles,
                        bool waitAll);

// True when both handles are the same value.
bool IsSameHandle(PortableHandle first, PortableHandle second);

}  // namespace QUORCalibrationLibrary
