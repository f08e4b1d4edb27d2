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

template <typename Value>
class PerHandleStore {
  public:
    void Reset() {
        // One fresh value, made on the heap and copied in: the optimiser loses track of a large
        // value on the stack and warns of fields it calls uninitialised.
        const auto fresh = std::make_unique<const Value>();
        for (std::size_t index = 0; index < m_values.size(); ++index) {
            std::lock_guard<std::mutex> lock(m_mutexes[index]);
            m_values[index] = *fresh;
        }
    }
    Value Get(int handle) const {
        if (!Valid(handle)) {
            return Value{};
        }
        std::lock_guard<std::mutex> lock(m_mutexes[static_cast<std::size_t>(handle)]);
        return m_values[static_cast<std::size_t>(handle)];
    }
    // Hands the handle's value to `read` under the lock, without copying it; a handle out of
    // range reads the default value.
    template <typename Reader>
    auto Read(int handle, Reader read) const {
        if (!Valid(handle)) {
            const Value none{};
            return read(none);
        }
        std::lock_guard<std::mutex> lock(m_mutexes[static_cast<std::size_t>(handle)]);
        return read(m_values[static_cast<std::size_t>(handle)]);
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
        std::lock_guard<std::mutex> lock(m_mutexes[static_cast<std::size_t>(handle)]);
        change(m_values[static_cast<std::size_t>(handle)]);
    }

  private:
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    mutable std::array<std::mutex, kHandleCount> m_mutexes;
    std::array<Value, kHandleCount> m_values{};
};

}  // namespace quorsim
