#pragma once
// The per-route records of a route-list item, one for each route the connected phone
// calibrates. A route gets its record (zeroed) when a step first reaches it, so an item holds
// as many records as the phone has routes, not one for every route number the record format
// allows; a route never reached reads as a zero record. Only the routes reached take room,
// their records and a slot number each, kept in slot order.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {

template <typename Record>
class RouteRecords {
  public:
    // Route slots 0 to slots - 1; another slot throws std::out_of_range.
    explicit RouteRecords(std::size_t slots) : m_slots(slots) {}

    Record& operator[](std::size_t slot) {
        const auto at = Find(m_held, m_slots, slot);
        if (at != m_held.end() && at->first == slot) {
            return *at->second;
        }
        return *m_held.emplace(at, slot, std::make_unique<Record>())->second;
    }
    const Record& operator[](std::size_t slot) const {
        static const Record kUnreached{};
        const auto at = Find(m_held, m_slots, slot);
        return at != m_held.end() && at->first == slot ? *at->second : kUnreached;
    }
    // How many route slots there are.
    std::size_t size() const { return m_slots; }
    // Every route unreached again.
    void Clear() { m_held.clear(); }
    // How many routes hold a record.
    std::size_t Held() const { return m_held.size(); }

  private:
    using Entry = std::pair<std::size_t, std::unique_ptr<Record>>;

    // The entry of the slot, or where it would go.
    template <typename Entries>
    static auto Find(Entries& held, std::size_t slots, std::size_t slot) {
        if (slot >= slots) {
            throw std::out_of_range("route slot");
        }
        return std::lower_bound(
            held.begin(), held.end(), slot,
            [](const Entry& entry, std::size_t wanted) { return entry.first < wanted; });
    }

    std::size_t m_slots;
    std::vector<Entry> m_held;  // in slot order
};

}  // namespace QUORCalibrationLibrary
