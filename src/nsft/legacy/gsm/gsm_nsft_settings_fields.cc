#include "nsft/legacy/gsm/gsm_nsft_settings_fields.h"

#include <cstring>

namespace QUORCalibrationLibrary {

GsmNsftSettingsFields ReadGsmNsftSettingsFields(const S_GGE_SPECIFIC_SETTINGS& record,
                                                const GsmNsftSettingsLayout& layout) {
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    GsmNsftSettingsFields fields;
    std::memcpy(&fields.timeslot, bytes + layout.timeslotAt, sizeof fields.timeslot);
    if (layout.tscIsByte) {
        fields.tsc = static_cast<int8_t>(bytes[layout.tscAt]);
    } else {
        std::memcpy(&fields.tsc, bytes + layout.tscAt, sizeof fields.tsc);
    }
    fields.bchPowerGiven = bytes[44] != 0;
    std::memcpy(&fields.bchPowerDbm, bytes + 48, sizeof fields.bchPowerDbm);
    fields.broadcast = bytes[56];
    return fields;
}

bool SettingsBchDbmUsable(double dbm, const ReadingRange& range, std::string* detail) {
    if (ReadingWithin(dbm, range)) {
        return true;
    }
    *detail = ReadingOutOfRangeDetail("VANTIX_GGE_GET_SpecificSettings_r", dbm, range);
    return false;
}

}  // namespace QUORCalibrationLibrary
