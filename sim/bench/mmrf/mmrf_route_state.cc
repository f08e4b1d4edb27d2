/*
 * Holds the route profile given to a phone and a running record of the mode commands reported for
 * it. The Record methods add to one ModeState per handle, and Modes returns a copy of that whole
 * state taken under the same mutex. The free functions in mmrf_routes set and read profiles but
 * can only read the modes. A handle out of range reads as defaults, and writes to it are ignored.
 */
#include "bench/mmrf/mmrf_route_state.h"

namespace quorsim {

MmrfRouteState& MmrfRouteState::Instance() {
    static MmrfRouteState state;
    return state;
}

void MmrfRouteState::Reset() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        m_profiles[handle] = {};
        m_modes[handle] = {};
    }
}

mmrf_routes::RouteProfile MmrfRouteState::Profile(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_profiles[handle] : mmrf_routes::RouteProfile{};
}

void MmrfRouteState::SetProfile(int handle, const mmrf_routes::RouteProfile& profile) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_profiles[handle] = profile;
    }
}

mmrf_routes::ModeState MmrfRouteState::Modes(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_modes[handle] : mmrf_routes::ModeState{};
}

void MmrfRouteState::RecordToolUsage(int handle, std::uint16_t ratMask, std::uint16_t mode) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        // Appended in call order with repeats kept, so a test can check the sequence as well as
        // the values.
        m_modes[handle].toolUsages.emplace_back(ratMask, mode);
    }
}

void MmrfRouteState::RecordMmrfStop(int handle, std::uint32_t ratMask) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_modes[handle].mmrfStops.push_back(ratMask);
    }
}

void MmrfRouteState::RecordLteStop(int handle) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        // LTE stops carry no argument, so a count is enough where the other commands keep lists.
        ++m_modes[handle].lteStops;
    }
}

void MmrfRouteState::RecordTasSwitch(int handle, std::uint16_t ratMask, std::uint8_t state) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_modes[handle].tasSwitches.emplace_back(ratMask, state);
    }
}

namespace mmrf_routes {

void SetProfile(int handle, const RouteProfile& profile) {
    MmrfRouteState::Instance().SetProfile(handle, profile);
}

RouteProfile Profile(int handle) {
    return MmrfRouteState::Instance().Profile(handle);
}

ModeState Modes(int handle) {
    return MmrfRouteState::Instance().Modes(handle);
}

}  // namespace mmrf_routes
}  // namespace quorsim
