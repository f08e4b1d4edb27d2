#pragma once
// The dynamic-query profiles of the 32 simulated phones, behind quorsim/dynamic.h.

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "quorsim/control.h"
#include "quorsim/dynamic.h"

namespace quorsim {

class Bench;

class DynamicProfiles {
  public:
    static DynamicProfiles& Instance();
    void Reset();
    dynamic::DynamicProfile Get(int handle) const;
    void Set(int handle, const dynamic::DynamicProfile& profile);

  private:
    DynamicProfiles() = default;

    mutable std::mutex m_mutex;
    dynamic::DynamicProfile m_profiles[kHandleCount];
};

namespace dynamic {
// dynamic::UseElvaPhone on the bench being built (a named profile of the bench file).
void UseElvaPhone(Bench& bench, int handle);
// dynamic::UseDornPhone on the bench being built.
void UseDornPhone(Bench& bench, int handle);
// dynamic::UseElvaNrRoutes on the bench being built.
void UseElvaNrRoutes(Bench& bench, int handle);
}  // namespace dynamic

// The rows of a list as records of their type (a partial record at the end is left out).
template <typename Row>
std::vector<Row> RowsOf(const dynamic::Rows& rows) {
    std::vector<Row> out(rows.size() / sizeof(Row));
    if (!out.empty()) {
        std::memcpy(out.data(), rows.data(), out.size() * sizeof(Row));
    }
    return out;
}

// The list of a query id; an empty one when the profile has none.
inline const dynamic::Rows& ProfileList(const std::map<std::uint32_t, dynamic::Rows>& lists,
                                        std::uint32_t id) {
    static const dynamic::Rows kEmpty;
    const auto found = lists.find(id);
    return found != lists.end() ? found->second : kEmpty;
}

}  // namespace quorsim
