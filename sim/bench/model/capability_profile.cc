#include "bench/model/capability_profile.h"

#include <algorithm>
#include <cstring>

namespace quorsim {
namespace capability {
namespace {

// Item positions of the words the default phone sets.
constexpr std::size_t kMmrfChecksumVerify = 29;
constexpr std::size_t kMmrfQueryCddcInfo = 70;
constexpr std::size_t kLteGenerationVersion = 22;

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

}  // namespace

CapabilityProfile DefaultProfile() {
    CapabilityProfile profile;
    profile.supportAnswers = {{"QUOR_MMRf_GetRfCapability_r", kSupported},
                              {"QUOR_ERf_GetRfCapability_r", kSupported}};
    profile.mmrf[kMmrfFirstItem + kMmrfChecksumVerify] = Capable(0);
    profile.mmrf[kMmrfFirstItem + kMmrfQueryCddcInfo] = Capable(0);
    profile.lte[kLteFirstCalibrationItem + kLteGenerationVersion] = Capable(5);
    return profile;
}

void SetProfile(int handle, const CapabilityProfile& profile) {
    CapabilityProfiles::Instance().Set(handle, profile);
}

CapabilityProfile Profile(int handle) {
    return CapabilityProfiles::Instance().Get(handle).value_or(CapabilityProfile{});
}

void SetMmrfItem(int handle, std::size_t item, std::uint32_t word) {
    if (item + kMmrfFirstItem >= kMmrfWords) {
        return;
    }
    CapabilityProfile profile = Profile(handle);
    profile.mmrf[kMmrfFirstItem + item] = word;
    SetProfile(handle, profile);
}

void SetLteCalibrationItem(int handle, std::size_t item, std::uint32_t word) {
    if (item + kLteFirstCalibrationItem >= kLteWords) {
        return;
    }
    CapabilityProfile profile = Profile(handle);
    profile.lte[kLteFirstCalibrationItem + item] = word;
    SetProfile(handle, profile);
}

void SetSupportAnswer(int handle, const std::string& function, std::int32_t answer) {
    CapabilityProfile profile = Profile(handle);
    profile.supportAnswers[function] = answer;
    SetProfile(handle, profile);
}

}  // namespace capability

CapabilityProfiles& CapabilityProfiles::Instance() {
    // Never destroyed, like the bench: a stand-in may answer while the process exits.
    static CapabilityProfiles* profiles = new CapabilityProfiles;
    return *profiles;
}

void CapabilityProfiles::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (capability::CapabilityProfile& profile : m_profiles) {
        profile = capability::DefaultProfile();
    }
}

std::optional<capability::CapabilityProfile> CapabilityProfiles::Get(int handle) const {
    if (!capability::ValidHandle(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profiles[handle];
}

void CapabilityProfiles::Set(int handle, const capability::CapabilityProfile& profile) {
    if (!capability::ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_profiles[handle] = profile;
}

bool CapabilityProfiles::CopyRecord(int handle, const char* command, void* out,
                                    std::size_t size) const {
    if (!capability::ValidHandle(handle) || command == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& records = m_profiles[handle].records;
    const auto found = records.find(command);
    if (found == records.end()) {
        return false;
    }
    std::memcpy(out, found->second.data(), std::min(found->second.size(), size));
    return true;
}

std::optional<std::int32_t> CapabilityProfiles::SupportAnswer(int handle,
                                                              const char* function) const {
    if (!capability::ValidHandle(handle) || function == nullptr) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_profiles[handle].supportAnswers.find(function);
    if (found == m_profiles[handle].supportAnswers.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace quorsim
