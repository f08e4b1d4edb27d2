/*
 * Keeps a power profile and two growing logs per phone handle behind one mutex. The class methods
 * take the lock, check the handle and then read or write that handle's slot, while the free
 * functions in mmrf_power forward to the single instance. Those functions can set the profile but
 * only read the logs, so log entries are added through the class itself. A handle out of range
 * reads as a default or empty value, and a write to it is dropped without an error.
 */
#include "bench/mmrf/mmrf_power_state.h"

namespace quorsim {

MmrfPowerState& MmrfPowerState::Instance() {
    static MmrfPowerState state;
    return state;
}

// One lock spans the whole loop, so no reader sees some phones cleared and others not.
void MmrfPowerState::Reset() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        m_profiles[handle] = {};
        m_requestCounts[handle].clear();
        m_requests[handle].clear();
    }
}

mmrf_power::PowerProfile MmrfPowerState::Profile(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The returned copy is made before the lock is released, so a later SetProfile does not alter
    // it.
    return Valid(handle) ? m_profiles[handle] : mmrf_power::PowerProfile{};
}

void MmrfPowerState::SetProfile(int handle, const mmrf_power::PowerProfile& profile) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_profiles[handle] = profile;
    }
}

std::vector<unsigned int> MmrfPowerState::RequestCounts(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_requestCounts[handle] : std::vector<unsigned int>{};
}

void MmrfPowerState::RecordRequestCount(int handle, unsigned int count) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_requestCounts[handle].push_back(count);
    }
}

std::vector<mmrf_power::AskedStep> MmrfPowerState::Requests(int handle) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_requests[handle] : std::vector<mmrf_power::AskedStep>{};
}

void MmrfPowerState::RecordRequest(int handle, const mmrf_power::AskedStep& step) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_requests[handle].push_back(step);
    }
}

namespace mmrf_power {

void SetProfile(int handle, const PowerProfile& profile) {
    MmrfPowerState::Instance().SetProfile(handle, profile);
}

PowerProfile Profile(int handle) {
    return MmrfPowerState::Instance().Profile(handle);
}

std::vector<unsigned int> AdjustedPowerRequestCounts(int handle) {
    return MmrfPowerState::Instance().RequestCounts(handle);
}

std::vector<AskedStep> AdjustedPowerRequests(int handle) {
    return MmrfPowerState::Instance().Requests(handle);
}

}  // namespace mmrf_power
}  // namespace quorsim
