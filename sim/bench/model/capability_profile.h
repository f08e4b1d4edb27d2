#pragma once
// The capability profiles of the 32 simulated phones, behind quorsim/capability.h; the
// QuorCore stand-ins answer the support query and the capability commands from them.

#include <mutex>
#include <optional>

#include "quorsim/capability.h"
#include "quorsim/control.h"

namespace quorsim {

class CapabilityProfiles {
  public:
    static CapabilityProfiles& Instance();
    void Reset();
    // Nothing for a handle outside 0 to 31.
    std::optional<capability::CapabilityProfile> Get(int handle) const;
    void Set(int handle, const capability::CapabilityProfile& profile);
    // The profile's answer for the name, nothing when it has none.
    std::optional<std::int32_t> SupportAnswer(int handle, const char* function) const;
    // Copies the record the profile holds for a command over `out` (at most `size` bytes);
    // false when it holds none.
    bool CopyRecord(int handle, const char* command, void* out, std::size_t size) const;

  private:
    CapabilityProfiles() { Reset(); }

    mutable std::mutex m_mutex;
    capability::CapabilityProfile m_profiles[kHandleCount];
};

}  // namespace quorsim
