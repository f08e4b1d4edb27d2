#pragma once
// The per-route records of a route-list item, one for each route the connected phone
// calibrates. A route gets its record (zeroed) when a step first reaches it, so an item holds
// as many records as the phone has routes, not one for every route number the record format
// allows; a route never reached reads as a zero record.

#include <cstddef>
#include <memory>
#include <vector>

namespace QUORCalibrationLibrary {

template <typename Record>
class RouteRecords {
  public:
    // Route slots 0 to slots - 1; another slot throws std::out_of_range.
    explicit RouteRecords(std::size_t slots) : m_slots(slots) {}

    Record& operator[](std::size_t slot) {
        std::unique_ptr<Record>& held = m_slots.at(slot);
        if (held == nullptr) {
            held = std::make_unique<Record>();
        }
        return *held;
    }
    const Record& operator[](std::size_t slot) const {
        static const Record kUnreached{};
        const std::unique_ptr<Record>& held = m_slots.at(slot);
        return held != nullptr ? *held : kUnreached;
    }
    // How many route slots there are.
    std::size_t size() const { return m_slots.size(); }
    // Every route unreached again.
    void Clear() {
        for (std::unique_ptr<Record>& held : m_slots) {
            held.reset();
        }
    }
    // How many routes hold a record.
    std::size_t Held() const {
        std::size_t count = 0;
        for (const std::unique_ptr<Record>& held : m_slots) {
            count += held != nullptr ? 1 : 0;
        }
        return count;
    }

  private:
    std::vector<std::unique_ptr<Record>> m_slots;
};

}  // namespace QUORCalibrationLibrary
