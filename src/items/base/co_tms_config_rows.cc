#include "items/base/co_tms_config_rows.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {
namespace co_tms_rows {

namespace {

[[noreturn]] void Refuse(CQuorErrorStatus& status, int32_t code, const std::string& detail) {
    status.SetError(code, detail.c_str());
    throw status;
}

// The heating and cooling cycles of the current form, in the order the file form gives them.
void ReadPhaseSettings(ConfigReader& reader, PhaseSettings& heating, PhaseSettings& cooling) {
    heating.periodMs = static_cast<uint32_t>(reader.Integer(kHeatingPeriod));
    heating.durationMs = reader.Real(kHeatingDuration);
    heating.bufferMs = static_cast<uint32_t>(reader.Integer(kHeatingBuffer));
    heating.points = static_cast<uint16_t>(reader.Integer(kHeatingPoints));
    cooling.step = reader.Real(kCoolingStep);
    cooling.periodMs = static_cast<uint32_t>(reader.Integer(kCoolingPeriod));
    cooling.durationMs = reader.Real(kCoolingDuration);
    cooling.bufferMs = static_cast<uint32_t>(reader.Integer(kCoolingBuffer));
    cooling.points = static_cast<uint16_t>(reader.Integer(kCoolingPoints));
    heating.step = reader.Real(kHeatingStep);
}

// The keys of the current form (TMS_MODE present).
void ReadCurrentForm(ConfigReader& reader, CQuorErrorStatus& status, uint32_t handleId,
                     CoTmsSettings& s) {
    s.minTemperature = reader.Integer(kMinTemperature);
    s.maxTemperature = reader.Integer(kMaxTemperature);
    s.paTxType = static_cast<uint8_t>(reader.Integer(kPaTxType));
    s.paBand = static_cast<uint16_t>(reader.Integer(kPaBand));
    s.paPower = reader.Real(kPaPower);
    s.paHeaterOn = reader.Text(kPaHeaterOn);
    s.pmicLevel = static_cast<uint8_t>(reader.Integer(kPmicLevel));
    s.pmicHeaterOn = reader.Text(kPmicHeaterOn);
    s.tmsMode = reader.Integer(kTmsMode);
    if (s.tmsMode != 0 && s.tmsMode != 1) {
        LogError(handleId,
                 "TMS_MODE need to equal 0 or 1. The input value is %d, please check the cfg "
                 "file.",
                 s.tmsMode);
        Refuse(status, 1002,
               ErrorDetailSectionKeywordValue(kSection, "TMS_MODE",
                                              std::to_string(s.tmsMode).c_str()));
    }
    s.crystalCheck = reader.Integer(kCrystalCheck);
    if (s.crystalCheck != 0 && s.crystalCheck != 1) {
        LogError(handleId,
                 "Crystal check(CRYSTAL_CHECK) must equal to 0 or 1. The input value is %d, "
                 "please check the cfg file.",
                 s.crystalCheck);
        Refuse(status, 1002,
               ErrorDetailSectionKeywordValue(kSection, "CRYSTAL_CHECK",
                                              std::to_string(s.crystalCheck).c_str()));
    }
    ReadPhaseSettings(reader, s.heating, s.cooling);
    s.maxStartEndDifference = reader.Real(kMaxStartEndDifference);
    s.maxFrequencyDifference = reader.Real(kMaxFrequencyDifference);
    for (size_t band = 0; band < 4; ++band) {
        s.gsmArfcn[band] = static_cast<uint16_t>(reader.Integer(kGsmArfcn[band]));
    }
}

}  // namespace

void ReadCoTmsSettings(TIniFile* cfg, CQuorErrorStatus& status, uint32_t handleId,
                       uint32_t coTmsVersion, const CoTmsConfigForm& form,
                       CoTmsSettings* settings) {
    CoTmsSettings& s = *settings;
    ConfigReader reader(cfg, status);
    s.tsc = static_cast<uint8_t>(reader.Integer(gsm_rows::kTrainingSequence));
    s.coTmsPower = reader.Real(kCoTmsPower);
    s.maxC0 = reader.Real(kMaxC0);
    s.minC0 = reader.Real(kMinC0);
    s.maxC1 = reader.Real(kMaxC1);
    s.minC1 = reader.Real(kMinC1);
    s.unitTest = reader.Integer(kUnitTest);
    const bool hasMode = cfg != nullptr && cfg->KeyExists(kSection, "TMS_MODE");
    s.legacy = !hasMode;
    if (!hasMode && (form.nr || coTmsVersion == 4)) {
        LogError(handleId, form.nr ? "Please help to update cfg file keyword:[TMS_MODE] for NR "
                                     "CoTMS execution flow"
                                   : "Modem CoTMS version is V4, please help to update cfg file "
                                     "keyword:[TMS_MODE] for CoTMS V4");
        Refuse(status, 1001, ErrorDetailSectionKeyword(kSection, "TMS_MODE"));
    }
    if (hasMode && coTmsVersion == 3) {
        LogError(handleId, "%s", form.modeOnVersion3Line);
        Refuse(status, 1002, ErrorDetailSectionKeyword(kSection, "TMS_MODE"));
    }
    if (!s.legacy || form.legacyReadsCurrentKeys) {
        ReadCurrentForm(reader, status, handleId, s);
    }
    if (!s.legacy) {
        return;
    }
    // The legacy form heats only, two points in a fixed window, with its own keys.
    s.heating.bufferMs = 0;
    s.heating.points = 2;
    s.minTemperature = 20;
    s.maxTemperature = 40;
    s.tmsMode = 0;
    s.crystalCheck = 0;
    s.pmicLevel = static_cast<uint8_t>(reader.Integer(kLegacyPmicLevel));
    s.heating.periodMs = static_cast<uint32_t>(reader.Integer(kLegacyHeatingPeriod));
    s.heating.durationMs = reader.Real(kLegacyHeatingDuration);
    s.heating.step = reader.Real(kLegacyHeatingStep, nullptr, coTmsVersion < 3 ? 0.2 : 0.8);
}

}  // namespace co_tms_rows
}  // namespace QUORCalibrationLibrary
