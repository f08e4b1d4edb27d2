#include "items/base/mmrf_afc_setting_data.h"

#include <cmath>

#include "foundation/config/config_rows.h"
#include "items/base/lte/lte_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

uint32_t SlopeWordOf(double slope) {
    const double word = 4096.0 / slope;
    const double fileRounding = word * word / 4096.0 * 5e-7 + 1e-9;
    double whole = std::floor(word);
    if (whole + 1.0 - word <= fileRounding) {
        whole += 1.0;
    }
    return static_cast<uint32_t>(whole);
}

}  // namespace

void ReadMmAfcSetting(IMmrfAfcInterface& afc, const MmAfcSettingForm& form, MmAfcSetting* setting) {
    afc.GetTargetAfcDacAndSlope(&setting->initialDac, &setting->slopeWord);
    afc.GetTargetAfcValue3(&setting->capId);
    if (form.cload) {
        uint32_t cload = 0;
        afc.GetTargetAfcValue4(&cload);
        setting->cload = static_cast<int32_t>(cload);
    }
    if (form.afcVersion == 3) {
        afc.GetTargetAfcValue5(&setting->aac);
    }
}

void WriteMmAfcSetting(IMmrfAfcInterface& afc, const MmAfcSetting& setting) {
    afc.SetTargetAfcSetting(setting.initialDac, setting.slopeWord, setting.capId,
                            static_cast<uint32_t>(setting.cload), setting.aac);
}

void ImportMmAfcSetting(TIniFile& file, const MmAfcSettingForm& form, CQuorErrorStatus& status,
                        MmAfcSetting* setting) {
    ConfigReader reader(&file, status);
    setting->initialDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMmrfInitialValue));
    setting->slopeWord = SlopeWordOf(reader.Real(lte_rows::kMmrfSlope));
    setting->capId = static_cast<uint32_t>(reader.Integer(lte_rows::kMmrfCapId));
    if (form.cload) {
        setting->cload = reader.Integer(lte_rows::kDcxoCload);
    }
    if (form.afcVersion == 3) {
        setting->aac = static_cast<uint16_t>(reader.Integer(lte_rows::kMmrfAac));
    }
}

bool ExportMmAfcSetting(TIniFile& file, const MmAfcSettingForm& form, const MmAfcSetting& setting) {
    if (setting.slopeWord == 0) {
        return false;
    }
    bool written = IMmrfAfcInterface::WriteAfcInitValueAndSlope(file, setting.initialDac,
                                                                4096.0 / setting.slopeWord) &&
                   IMmrfAfcInterface::WriteCapId(file, static_cast<int32_t>(setting.capId));
    if (form.cload) {
        written = file.WriteInteger(lte_rows::kDcxoLowPowerSection, "cload", setting.cload) ==
                      E_INI_FILE_OK &&
                  written;
    }
    if (form.afcVersion == 3) {
        written = file.WriteInteger(lte_rows::kMmrfAfcControlSection, "aac",
                                    static_cast<int16_t>(setting.aac)) == E_INI_FILE_OK &&
                  written;
    }
    return written;
}

bool HasMmAfcSettingSections(TIniFile& file, const MmAfcSettingForm& form) {
    return IMmrfAfcInterface::HasAfcControlSection(file) &&
           (form.afcVersion < 2 || !form.cload ||
            file.SectionExists(lte_rows::kDcxoLowPowerSection));
}

bool MmAfcInitialValuesImported(TIniFile* ini, const std::function<void(TIniFile&)>& import) {
    if (ini == nullptr) {
        return false;
    }
    try {
        import(*ini);
        return true;
    } catch (const CQuorErrorStatus& status) {
        if (status.GetCode() == 2002) {
            throw;
        }
    } catch (...) {
    }
    return false;
}

int32_t MmAfcSlotResult(const std::function<void()>& operation) {
    try {
        operation();
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t MmAfcCalDataItemInfo(const char** name, const char** category, const char** description) {
    if (name != nullptr) {
        *name = "MMRF AFC";
    }
    if (category != nullptr) {
        *category = "General";
    }
    if (description != nullptr) {
        *description = "MMRF AFC";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
