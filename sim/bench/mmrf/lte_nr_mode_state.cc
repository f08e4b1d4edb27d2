/*
 * Keeps one process-wide table of mode profiles and states, indexed by phone handle and guarded by
 * a single mutex. The free functions at the end forward to that one instance, so they and direct
 * users share the same data.
 */
#include "bench/mmrf/lte_nr_mode_state.h"

namespace quorsim {

LteNrModeState& LteNrModeState::Instance() {
    static LteNrModeState state;
    return state;
}

void LteNrModeState::Reset() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        m_profiles[handle] = {};
        m_modes[handle] = {};
    }
}

lte_nr_modes::ModeProfile LteNrModeState::Profile(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // An out-of-range handle such as -1 yields a default profile, the same value a reset handle
    // holds.
    return Valid(handle) ? m_profiles[handle] : lte_nr_modes::ModeProfile{};
}

void LteNrModeState::SetProfile(int handle, const lte_nr_modes::ModeProfile& profile) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_profiles[handle] = profile;
    }
}

lte_nr_modes::ModeState LteNrModeState::Modes(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_modes[handle] : lte_nr_modes::ModeState{};
}

void LteNrModeState::Update(int handle,
                            const std::function<void(lte_nr_modes::ModeState&)>& change) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        // The callback runs with the non-recursive mutex held, so it must not call this object or
        // the free functions below.
        change(m_modes[handle]);
    }
}

namespace lte_nr_modes {

void SetProfile(int handle, const ModeProfile& profile) {
    LteNrModeState::Instance().SetProfile(handle, profile);
}

ModeProfile Profile(int handle) {
    return LteNrModeState::Instance().Profile(handle);
}

// The result is a copy, so changing it leaves the stored state untouched.
ModeState Modes(int handle) {
    return LteNrModeState::Instance().Modes(handle);
}

}  // namespace lte_nr_modes
}  // namespace quorsim
