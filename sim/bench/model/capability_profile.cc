/*
 * Holds one capability profile per phone handle and answers support queries and record requests
 * from it. The free setters take a copy through Get, change one word or answer in it and put the
 * whole profile back through Set. Get and Set do the locking, and since the mutex is not
 * recursive, code that holds it must not call them. Reset gives all phones DefaultProfile, and the
 * constructor runs it, so a profile is there before the first query.
 */
#include "bench/model/capability_profile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quorsim {
namespace capability {
namespace {

// Item positions of the words the default phone sets.
constexpr std::size_t kMmrfChecksumVerify = 29;
constexpr std::size_t kMmrfQueryCddcInfo = 70;
constexpr std::size_t kLteGenerationVersion = 22;
// The DPD phone's words: its DPD command generation (bytes 256 of the LTE record and 40 of
// the NR record; 16 and 4 with the low bits cleared name the seventh generation's start form
// with the performance check) and its DPD special functions (bytes 264 and 56: bit 0 marks
// the word, bit 2 calibrates by route map, bit 3 takes TR values).
constexpr std::size_t kLteDpdCommandGeneration = 47;
constexpr std::size_t kLteDpdSpecialFunctions = 49;
constexpr std::uint32_t kLteDpdGenerationWord = 0x11;
constexpr std::uint32_t kNrDpdGenerationWord = 0x5;
// 0xD is 8 + 4 + 1, so bits 0, 2 and 3 are set and bit 1 is clear.
constexpr std::uint32_t kDpdSpecialFunctionWord = 0xD;
// 34 words of 4 bytes. Byte 40 is word 10 and byte 56 is word 14; counted from word 3, as an
// NrPhone's calibrationItems are, these are items 7 and 11.
constexpr std::size_t kNrRecordSize = 136;
constexpr std::size_t kNrDpdCommandGenerationAt = 40;
constexpr std::size_t kNrDpdSpecialFunctionsAt = 56;

// The caller keeps at + 4 within the record, since nothing here grows it.
void PutWord(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t word) {
    std::memcpy(record.data() + at, &word, sizeof word);
}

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
    profile.lte[kLteFirstCalibrationItem + kLteDpdCommandGeneration] = kLteDpdGenerationWord;
    profile.lte[kLteFirstCalibrationItem + kLteDpdSpecialFunctions] = kDpdSpecialFunctionWord;
    std::vector<std::uint8_t> nr(kNrRecordSize, 0);
    PutWord(nr, kNrDpdCommandGenerationAt, kNrDpdGenerationWord);
    PutWord(nr, kNrDpdSpecialFunctionsAt, kDpdSpecialFunctionWord);
    profile.records["QUOR_NRf_GetRfCapability_r"] = nr;
    return profile;
}

void SetProfile(int handle, const CapabilityProfile& profile) {
    CapabilityProfiles::Instance().Set(handle, profile);
}

// A handle out of range gives an empty profile, not DefaultProfile. Set ignores such a handle, so
// a setter called with handle 32 edits a copy that goes nowhere.
CapabilityProfile Profile(int handle) {
    return CapabilityProfiles::Instance().Get(handle).value_or(CapabilityProfile{});
}

// The item counts from kMmrfFirstItem, not from the start of the array.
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

// A record longer than size is cut, and a shorter one leaves the rest of out as the caller had it:
// the 136-byte NR record copied into 200 bytes leaves the last 64 untouched.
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
    // A missing entry differs from a stored kNotSupported: the first gives nothing, the second
    // gives a value.
    if (found == m_profiles[handle].supportAnswers.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace quorsim
