#include "fhc/rx_power_offset_settings.h"

#include <cmath>

namespace QUORCalibrationLibrary {

namespace {

constexpr double kLimitDb = 1023.96875;

}  // namespace

RxPowerOffsetSettings::RxPowerOffsetSettings(TIniFile* cfg, uint32_t ratIndex, uint16_t band,
                                             uint16_t calIndex)
    : m_cfg(cfg) {
    const std::string rat = ratIndex == 0 ? "LTE" : "NR";
    m_section = rat + " RSSI/LNA table";
    m_prefix = rat + "_" + (ratIndex == 0 ? "BAND" : "n") + std::to_string(band) + "_CID" +
               std::to_string(calIndex);
    m_cidKey = m_prefix + "_RX_Power_Offset";
}

std::string RxPowerOffsetSettings::GearKey(const char* powerMode, const std::string& gear) const {
    return m_prefix + "_" + powerMode + "_" + gear + "_RX_Power_Offset";
}

std::string RxPowerOffsetSettings::NamedKey(const char* powerMode, const std::string& gear) const {
    const std::string gearKey = GearKey(powerMode, gear);
    return m_cfg != nullptr && m_cfg->KeyExists(m_section.c_str(), gearKey.c_str()) ? gearKey
                                                                                    : m_cidKey;
}

double RxPowerOffsetSettings::CidOffset(CQuorErrorStatus* status) const {
    return Read(m_cidKey, 0.0, status);
}

double RxPowerOffsetSettings::GearOffset(const char* powerMode, const std::string& gear,
                                         double cidValue, CQuorErrorStatus* status) const {
    return Read(GearKey(powerMode, gear), cidValue, status);
}

double RxPowerOffsetSettings::Read(const std::string& key, double defaultValue,
                                   CQuorErrorStatus* status) const {
    if (m_cfg == nullptr || !m_cfg->KeyExists(m_section.c_str(), key.c_str())) {
        return defaultValue;
    }
    const double value = m_cfg->ReadFloat(m_section.c_str(), key.c_str(), defaultValue);
    if (!std::isfinite(value) || std::fabs(value) > kLimitDb) {
        const std::string text = m_cfg->ReadString(m_section.c_str(), key.c_str(), "");
        status->SetError(
            2002, (m_section + ": " + key + " = " + text + " (outside -1023.96875..1023.96875 dB)")
                      .c_str());
        throw CQuorErrorStatus(*status);
    }
    return value;
}

}  // namespace QUORCalibrationLibrary
