#pragma once
// The fields of the instrument's GSM/EDGE specific settings the step tests read. The GSM test
// and the EDGE test find the timeslot and the training sequence at offsets of their own (the
// GSM one a one-byte TSC); the downlink-power flag, the BCH power and the broadcast byte sit
// at the same offsets for both.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/common/reading_range.h"
#include "platform/instrument_records.h"

namespace QUORCalibrationLibrary {

struct GsmNsftSettingsFields {
    int32_t timeslot = 0;
    int32_t tsc = 0;
    bool bchPowerGiven = false;
    double bchPowerDbm = 0.0;
    uint8_t broadcast = 0;
};

struct GsmNsftSettingsLayout {
    size_t timeslotAt;
    size_t tscAt;
    bool tscIsByte;
};
inline constexpr GsmNsftSettingsLayout kGsmNsftSettingsLayout{4, 12, true};
inline constexpr GsmNsftSettingsLayout kEdgeNsftSettingsLayout{8, 16, false};

GsmNsftSettingsFields ReadGsmNsftSettingsFields(const S_GGE_SPECIFIC_SETTINGS& record,
                                                const GsmNsftSettingsLayout& layout);

// The instrument's BCH level is taken truncated to whole dBm into the test's requests, so it
// must be a level the configuration's cell-level rows allow; the older GSM request carries it
// as the gain (-35 - level) x 8 in an unsigned field, which holds no level above -35 dBm.
inline constexpr ReadingRange kSettingsBchDbm{-255.0, 255.0, "dBm"};
inline constexpr ReadingRange kOlderRequestSettingsBchDbm{-255.0, -35.0, "dBm"};
// Whether the level is one the requests carry; otherwise the detail a run fails with, naming
// the settings query.
bool SettingsBchDbmUsable(double dbm, const ReadingRange& range, std::string* detail);

}  // namespace QUORCalibrationLibrary
