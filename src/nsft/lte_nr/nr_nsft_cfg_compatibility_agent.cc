#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"

#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte_nr/nr_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CNrNsftCfgCompatibilityAgent::";
constexpr int kSemGroups = 2;
constexpr int kSemAreas = 4;
// The older keys name the bandwidth range of the group, the newer ones a single bandwidth.
constexpr const char* kOldSemPrefix[kSemGroups] = {"MAX 5MHz to 40MHz SEM Area",
                                                   "MAX 50MHz to 100MHz SEM Area"};
constexpr const char* kNewSemPrefix[kSemGroups] = {"MAX 5MHz SEM Area", "MAX 100MHz SEM Area"};
// Defaults per group (rows) and area (columns), dB.
constexpr double kSemDefaults[kSemGroups][kSemAreas] = {{-11.5, -8.5, -11.5, -23.5},
                                                        {-22.5, -8.5, -11.5, -23.5}};

// The key's digit is the area index plus one; the digit follows "Area" with no blank.
std::string SemKey(const char* prefix, int area) {
    return std::string(prefix) + static_cast<char>('1' + area);
}

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

}  // namespace

CNrNsftCfgCompatibilityAgent::CNrNsftCfgCompatibilityAgent(TIniFile* cfg, uint32_t handleId,
                                                           CQuorErrorStatus* status)
    : m_errorStatus(status), m_cfg(cfg), m_handleId(handleId) {}

CNrNsftCfgCompatibilityAgent::CNrNsftCfgCompatibilityAgent(IItemHandle* handle, uint32_t handleId,
                                                           CQuorErrorStatus* status)
    : CNrNsftCfgCompatibilityAgent(handle != nullptr ? handle->GetCfg() : nullptr, handleId,
                                   status) {}

CNrNsftCfgCompatibilityAgent::~CNrNsftCfgCompatibilityAgent() {
    m_errorStatus = nullptr;
}

bool CNrNsftCfgCompatibilityAgent::ChooseKey(const char* method, const char* section,
                                             const NsftKeySpellings& spellings, char* buffer,
                                             uint32_t size) {
    return ChooseNsftKeySpelling(m_cfg, m_handleId, m_errorStatus, Qualified(method).c_str(),
                                 section, spellings, buffer, size);
}

bool CNrNsftCfgCompatibilityAgent::GetUplinkPowerMarginUpperLowerKey(const char* section,
                                                                     char* keyBuffer,
                                                                     uint32_t bufferSize,
                                                                     bool upper) {
    return ChooseKey("GetUplinkPowerMarginUpperLowerKey", section,
                     upper ? nsft_keys::kUpperMargin : nsft_keys::kLowerMargin, keyBuffer,
                     bufferSize);
}

bool CNrNsftCfgCompatibilityAgent::GetUplinkPowerMarginKey(const char* section, char* keyBuffer,
                                                           uint32_t bufferSize) {
    return ChooseKey("GetUplinkPowerMarginKey", section, nsft_keys::kPowerMargin, keyBuffer,
                     bufferSize);
}

bool CNrNsftCfgCompatibilityAgent::GetUplinkPowerKey(const char* section, char* keyBuffer,
                                                     uint32_t bufferSize) {
    return ChooseKey("GetUplinkPowerKey", section, nsft_keys::kUplinkPower, keyBuffer, bufferSize);
}

void CNrNsftCfgCompatibilityAgent::GetSemMaxCriteria(const char* section, uint8_t bandwidthGroup,
                                                     uint8_t areaIndex, double* value) {
    const std::string method =
        std::string("QUORCalibrationLibrary::CNrNsftCfgCompatibilityAgent::GetSemMaxCriteria");
    if (bandwidthGroup >= kSemGroups) {
        FailNsftAgentCall(m_handleId, m_errorStatus, method.c_str(), 3000,
                          ErrorDetailIndexOutOfRange("bwIdx").c_str());
    }
    if (areaIndex >= kSemAreas) {
        FailNsftAgentCall(m_handleId, m_errorStatus, method.c_str(), 3000,
                          ErrorDetailIndexOutOfRange("semAreaIndex").c_str());
    }
    bool oldForm = false;
    for (int area = 0; area < kSemAreas && !oldForm && m_cfg != nullptr; ++area) {
        for (int group = 0; group < kSemGroups && !oldForm; ++group) {
            oldForm = m_cfg->KeyExists(section, SemKey(kOldSemPrefix[group], area).c_str());
        }
    }
    const std::string newKey = SemKey(kNewSemPrefix[bandwidthGroup], areaIndex);
    const bool useNew = !oldForm && m_cfg != nullptr && m_cfg->KeyExists(section, newKey.c_str());
    const std::string key = useNew ? newKey : SemKey(kOldSemPrefix[bandwidthGroup], areaIndex);
    ConfigReader reader(m_cfg, NsftAgentStatus(m_handleId, m_errorStatus, method.c_str()));
    const double limit =
        reader.Real(WithKey(InSection(nr_nsft_rows::kSemMax, section), key.c_str()), nullptr,
                    kSemDefaults[bandwidthGroup][areaIndex]);
    if (value != nullptr) {
        *value = limit;
    }
}

}  // namespace QUORCalibrationLibrary
