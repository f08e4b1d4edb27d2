/*
 * Keeps GSM/EDGE settings per DUT handle in the arrays of one process-wide object guarded by a
 * single mutex. The free functions in the instrument namespace forward to that object, so a limit
 * set through them is what a caller of the singleton reads back. An out-of-range handle is ignored
 * by the setters and answered with an unset or default value by the getters, without an error. A
 * lock lasts for one call, so a read followed by a write is not one atomic step.
 */
#include "bench/gsm/gge_specific_settings.h"

namespace quorsim {

GgeSpecificSettings& GgeSpecificSettings::Instance() {
    // Built on the first call; C++ makes that initialization thread-safe, so no explicit start-up
    // step is needed.
    static GgeSpecificSettings settings;
    return settings;
}

void GgeSpecificSettings::Reset() {
    // Held across the four loops, so a concurrent getter cannot see a half-cleared set of
    // settings.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (bool& flag : m_rxBroadcast) {
        flag = false;
    }
    for (DtsLimits& limits : m_dts) {
        limits = DtsLimits{};
    }
    for (UtsLimits& limits : m_uts) {
        limits = UtsLimits{};
    }
    for (std::optional<double>& dbm : m_bchDbm) {
        dbm.reset();
    }
}

std::optional<double> GgeSpecificSettings::BchDbm(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The range check guards the array index; a bad handle reads the same as a level that was not
    // set.
    return Valid(handle) ? m_bchDbm[handle] : std::nullopt;
}

void GgeSpecificSettings::SetBchDbm(int handle, std::optional<double> dbm) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        // Passing nullopt clears the level again.
        m_bchDbm[handle] = dbm;
    }
}

DtsLimits GgeSpecificSettings::Dts(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned by value, so the caller keeps a snapshot that later SetDts calls do not change.
    return Valid(handle) ? m_dts[handle] : DtsLimits{};
}

void GgeSpecificSettings::SetDts(int handle, const DtsLimits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_dts[handle] = limits;
    }
}

UtsLimits GgeSpecificSettings::Uts(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_uts[handle] : UtsLimits{};
}

void GgeSpecificSettings::SetUts(int handle, const UtsLimits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_uts[handle] = limits;
    }
}

bool GgeSpecificSettings::RxBroadcastSupported(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) && m_rxBroadcast[handle];
}

void GgeSpecificSettings::SetRxBroadcastSupported(int handle, bool supported) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_rxBroadcast[handle] = supported;
    }
}

namespace instrument {

void SetGgeRxBroadcastSupported(int handle, bool supported) {
    GgeSpecificSettings::Instance().SetRxBroadcastSupported(handle, supported);
}

bool GgeRxBroadcastSupported(int handle) {
    return GgeSpecificSettings::Instance().RxBroadcastSupported(handle);
}

void SetGgeDtsLimits(int handle, const DtsLimits& limits) {
    GgeSpecificSettings::Instance().SetDts(handle, limits);
}

DtsLimits GgeDtsLimits(int handle) {
    return GgeSpecificSettings::Instance().Dts(handle);
}

void SetGgeUtsLimits(int handle, const UtsLimits& limits) {
    GgeSpecificSettings::Instance().SetUts(handle, limits);
}

UtsLimits GgeUtsLimits(int handle) {
    return GgeSpecificSettings::Instance().Uts(handle);
}

void SetGgeSettingsBchDbm(int handle, std::optional<double> dbm) {
    GgeSpecificSettings::Instance().SetBchDbm(handle, dbm);
}

std::optional<double> GgeSettingsBchDbm(int handle) {
    return GgeSpecificSettings::Instance().BchDbm(handle);
}

}  // namespace instrument
}  // namespace quorsim
