#pragma once
// One value per DUT handle behind one lock, for the bench's per-RAT instrument and phone
// set-ups: read, replace or change a handle's value, or reset them all. A handle outside 0
// to 31 reads the default value and changes nothing.

#include <array>
#include <mutex>

#include "quorsim/control.h"

namespace quorsim {

template <typename Value>
class PerHandleStore {
  public:
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.fill(Value{});
    }
    Value Get(int handle) const {
        if (!Valid(handle)) {
            return Value{};
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values[static_cast<std::size_t>(handle)];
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
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_values[static_cast<std::size_t>(handle)]);
    }

  private:
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    mutable std::mutex m_mutex;
    std::array<Value, kHandleCount> m_values{};
};

}  // namespace quorsim
