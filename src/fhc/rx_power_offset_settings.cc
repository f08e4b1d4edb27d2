#include "fhc/rx_power_offset_settings.h"

#include "fhc/fhc_config_rows.h"

namespace QUORCalibrationLibrary {

RxPowerOffsetSettings::RxPowerOffsetSettings(TIniFile* cfg, uint32_t ratIndex, uint16_t band,
                                             uint16_t calIndex)
    : m_cfg(cfg) {
    const std::string rat = ratIndex == 0 ? "LTE" : "NR";
    m_section = rat + " RSSI/LNA table";
    m_cidName = rat + "_" + (ratIndex == 0 ? "BAND" : "n") + std::to_string(band) + "_CID" +
                std::to_string(calIndex);
    m_row = InSection(fhc_rows::kRxPowerOffset, m_section.c_str());
    m_cidKey = ConfigKeyName(m_row, m_cidName.c_str());
}

std::string RxPowerOffsetSettings::GearName(const char* powerMode, const std::string& gear) const {
    return m_cidName + "_" + powerMode + "_" + gear;
}

std::string RxPowerOffsetSettings::GearKey(const char* powerMode, const std::string& gear) const {
    return ConfigKeyName(m_row, GearName(powerMode, gear).c_str());
}

std::string RxPowerOffsetSettings::NamedKey(const char* powerMode, const std::string& gear) const {
    const std::string gearKey = GearKey(powerMode, gear);
    return m_cfg != nullptr && m_cfg->KeyExists(m_section.c_str(), gearKey.c_str()) ? gearKey
                                                                                    : m_cidKey;
}

double RxPowerOffsetSettings::CidOffset(CQuorErrorStatus* status) const {
    return ConfigReader(m_cfg, *status).Real(m_row, m_cidName.c_str());
}

double RxPowerOffsetSettings::GearOffset(const char* powerMode, const std::string& gear,
                                         double cidValue, CQuorErrorStatus* status) const {
    // A missing gear key takes the CID's value exactly, not as a default text would read.
    if (m_cfg == nullptr ||
        !m_cfg->KeyExists(m_section.c_str(), GearKey(powerMode, gear).c_str())) {
        return cidValue;
    }
    return ConfigReader(m_cfg, *status).Real(m_row, GearName(powerMode, gear).c_str());
}

}  // namespace QUORCalibrationLibrary
