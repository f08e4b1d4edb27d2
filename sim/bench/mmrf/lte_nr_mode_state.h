#pragma once
// The LTE and NR mode profiles and states of the 32 simulated phones, behind
// quorsim/lte_nr_modes.h.

#include <functional>
#include <mutex>

#include "quorsim/control.h"
#include "quorsim/lte_nr_modes.h"

namespace quorsim {

class LteNrModeState {
  public:
    static LteNrModeState& Instance();
    void Reset();
    lte_nr_modes::ModeProfile Profile(int handle) const;
    void SetProfile(int handle, const lte_nr_modes::ModeProfile& profile);
    lte_nr_modes::ModeState Modes(int handle) const;
    // Changes the handle's state under the lock; nothing for an unknown handle.
    void Update(int handle, const std::function<void(lte_nr_modes::ModeState&)>& change);

  private:
    LteNrModeState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    lte_nr_modes::ModeProfile m_profiles[kHandleCount];
    lte_nr_modes::ModeState m_modes[kHandleCount];
};

}  // namespace quorsim
