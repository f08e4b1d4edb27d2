#pragma once
// One value per DUT handle, each behind a lock of its own, for the bench's per-RAT instrument
// and phone set-ups: read, replace or change a handle's value, or reset them all. A DUT's
// thread is the one that uses its value, so DUTs never wait for each other here. A handle
// outside 0 to 31 reads the default value and changes nothing.

#include <array>
#include <memory>
#include <mutex>

#include "quorsim/control.h"

namespace quorsim {

// A lock with a cache line to itself. Every DUT thread takes its own handle's lock on nearly
// every call; locks side by side in one line would make each DUT's locking stall the cores of
// the DUTs next to it.
struct alignas(64) HandleLock {
    std::mutex mutex;
};

template <typename Value>
class PerHandleStore {
  public:
    void Reset() {
        // One fresh value, made on the heap and copied in: the optimiser loses track of a large
        // value on the stack and warns of fields it calls uninitialised.
        const auto fresh = std::make_unique<const Value>();
        for (std::size_t index = 0; index < m_slots.size(); ++index) {
            std::lock_guard<std::mutex> lock(m_slots[index].mutex);
            m_slots[index].value = *fresh;
        }
    }
    Value Get(int handle) const {
        if (!Valid(handle)) {
            return Value{};
        }
        const Slot& slot = m_slots[static_cast<std::size_t>(handle)];
        std::lock_guard<std::mutex> lock(slot.mutex);
        return slot.value;
    }
    // Hands the handle's value to `read` under the lock, without copying it; a handle out of
    // range reads the default value.
    template <typename Reader>
    auto Read(int handle, Reader read) const {
        if (!Valid(handle)) {
            const Value none{};
            return read(none);
        }
        const Slot& slot = m_slots[static_cast<std::size_t>(handle)];
        std::lock_guard<std::mutex> lock(slot.mutex);
        return read(slot.value);
    }
    void Set(int handle, const Value& value) {
        Update(handle, [&value](Value& held) { held = value; });
    }
    // Applies `change` to the handle's value under the lock.
    template <typename Change>
    void Update(int handle, Change change) {
        if (!Valid(handle)) {
            return;
        }
        Slot& slot = m_slots[static_cast<std::size_t>(handle)];
        std::lock_guard<std::mutex> lock(slot.mutex);
        change(slot.value);
    }

  private:
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    // A handle's lock and value share their own cache lines, apart from the other handles'.
    struct alignas(64) Slot {
        mutable std::mutex mutex;
        Value value{};
    };
    std::array<Slot, kHandleCount> m_slots{};
};

}  // namespace quorsim
