#pragma once
// The CFG keys that shift the downlink power of Rx calibration steps for one CID of one band:
// a key for every gear of the CID and one per power mode and gear, in dB, read through the
// row `fhc_rows::kRxPowerOffset`. The CID key defaults to 0, a gear key to the CID key's
// value. A value outside the row, or no number, fails with 2002.

#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

class RxPowerOffsetSettings {
  public:
    // ratIndex 0 LTE, 1 NR; a null CFG file gives every key its default.
    RxPowerOffsetSettings(TIniFile* cfg, uint32_t ratIndex, uint16_t band, uint16_t calIndex);

    const std::string& Section() const { return m_section; }
    const std::string& CidKey() const { return m_cidKey; }
    std::string GearKey(const char* powerMode, const std::string& gear) const;
    // The gear key when the section holds it, else the CID key.
    std::string NamedKey(const char* powerMode, const std::string& gear) const;

    // Throw a copy of `status` set to 2002 for a value the row refuses.
    double CidOffset(CQuorErrorStatus* status) const;
    double GearOffset(const char* powerMode, const std::string& gear, double cidValue,
                      CQuorErrorStatus* status) const;

  private:
    std::string GearName(const char* powerMode, const std::string& gear) const;

    TIniFile* m_cfg;
    std::string m_section;
    std::string m_cidName;
    std::string m_cidKey;
    ConfigRow m_row{};
};

}  // namespace QUORCalibrationLibrary
