/*
 * Declares the single mutex-guarded store whose per-handle slots hold a phone's profile and its
 * two logs, which grow until Reset.
 */
#pragma once
// The power profiles of the 32 simulated phones, behind quorsim/mmrf_power.h.

#include <mutex>
#include <vector>

#include "quorsim/control.h"
#include "quorsim/mmrf_power.h"

namespace quorsim {

class MmrfPowerState {
  public:
    static MmrfPowerState& Instance();
    void Reset();
    mmrf_power::PowerProfile Profile(int handle) const;
    void SetProfile(int handle, const mmrf_power::PowerProfile& profile);
    std::vector<unsigned int> RequestCounts(int handle) const;
    void RecordRequestCount(int handle, unsigned int count);
    std::vector<mmrf_power::AskedStep> Requests(int handle) const;
    void RecordRequest(int handle, const mmrf_power::AskedStep& step);

  private:
    MmrfPowerState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    // Mutable because the const getters lock it too. It is not recursive, so a method holding it
    // must not call another public method.
    mutable std::mutex m_mutex;
    mmrf_power::PowerProfile m_profiles[kHandleCount];
    std::vector<unsigned int> m_requestCounts[kHandleCount];
    std::vector<mmrf_power::AskedStep> m_requests[kHandleCount];
};

}  // namespace quorsim
