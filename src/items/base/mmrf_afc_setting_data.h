#pragma once
// The phone's five-value multi-mode AFC setting as the crystal items hold it, and its
// calibration-data slots: read from and written to the phone through the handle's cache,
// imported from and exported to "MMRF AFC control" and "DCXO low power mode data". The
// cload exists where the phone has the low-power-mode capability, the AAC from AFC version 3.

#include <cstdint>
#include <functional>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

struct MmAfcSetting {
    uint16_t initialDac = 0;
    uint32_t slopeWord = 0;  // 4096 / slope
    uint32_t capId = 0;
    int32_t cload = 0;
    uint16_t aac = 0;
};

struct MmAfcSettingForm {
    bool cload = false;
    uint32_t afcVersion = 0;
};

// The values the phone holds (the cached setting); a failed command throws.
void ReadMmAfcSetting(IMmrfAfcInterface& afc, const MmAfcSettingForm& form, MmAfcSetting* setting);
// All five values to the phone; a failed command throws.
void WriteMmAfcSetting(IMmrfAfcInterface& afc, const MmAfcSetting& setting);
// From a file through the setting's rows: a value outside its row throws `status` with 2002
// (a slope of 0 or below among them). The slope word is 4096 / slope truncated, except that
// a quotient within the file's six-decimal rounding below a whole word is that word, so that
// an exported word imports as itself.
void ImportMmAfcSetting(TIniFile& file, const MmAfcSettingForm& form, CQuorErrorStatus& status,
                        MmAfcSetting* setting);
// False when the file did not take every key, or the slope word is 0 (no slope to write).
bool ExportMmAfcSetting(TIniFile& file, const MmAfcSettingForm& form, const MmAfcSetting& setting);
// [MMRF AFC control], and with the cload from AFC version 2 on [DCXO low power mode data].
bool HasMmAfcSettingSections(TIniFile& file, const MmAfcSettingForm& form);
// The initial values' import: true when `import` ran through on a file; a value outside its
// row passes its own refusal (2002) on; anything else is false.
bool MmAfcInitialValuesImported(TIniFile* ini, const std::function<void(TIniFile&)>& import);
// A calibration-data slot never throws: 0 when `operation` ran through, 1 when it threw.
int32_t MmAfcSlotResult(const std::function<void()>& operation);
// "MMRF AFC", "General", "MMRF AFC"; 0.
int32_t MmAfcCalDataItemInfo(const char** name, const char** category, const char** description);

}  // namespace QUORCalibrationLibrary
