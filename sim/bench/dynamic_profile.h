#pragma once
// The dynamic-query profiles of the 32 simulated phones, behind quorsim/dynamic.h.

#include <mutex>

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
}  // namespace dynamic

}  // namespace quorsim
