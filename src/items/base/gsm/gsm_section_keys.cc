#include "items/base/gsm/gsm_section_keys.h"

#include <algorithm>
#include <cstdio>

#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRampUpDefault[] = "0,0,0,0,0,0,0,0,0,12,41,102,172,224,248,255";
constexpr const char kRampDownDefault[] = "255,255,246,214,158,99,44,13,0,0,0,0,0,0,0,0";

constexpr const char* kBatteryClass[5] = {"ultra low", "low", "mid", "high", "ultra high"};
constexpr size_t kWideClasses = 5;
constexpr size_t kNineEntries = 9;
// The nine-entry form: voltage low, mid, high, each with temperature low, mid, high; the Q14
// form and the dBm form.
constexpr const char* kBatteryKeys[2][kNineEntries] = {
    {"Battery compensate, low voltage, low temperature",
     "Battery compensate, low voltage, mid temperature",
     "Battery compensate, low voltage, high temperature",
     "Battery compensate, mid voltage, low temperature",
     "Battery compensate, mid voltage, mid temperature",
     "Battery compensate, mid voltage, high temperature",
     "Battery compensate, high voltage, low temperature",
     "Battery compensate, high voltage, mid temperature",
     "Battery compensate, high voltage, high temperature"},
    {"Battery compensate, low voltage, low temperature (dBm)",
     "Battery compensate, low voltage, mid temperature (dBm)",
     "Battery compensate, low voltage, high temperature (dBm)",
     "Battery compensate, mid voltage, low temperature (dBm)",
     "Battery compensate, mid voltage, mid temperature (dBm)",
     "Battery compensate, mid voltage, high temperature (dBm)",
     "Battery compensate, high voltage, low temperature (dBm)",
     "Battery compensate, high voltage, mid temperature (dBm)",
     "Battery compensate, high voltage, high temperature (dBm)"}};

const ConfigRow& ProfileRow(size_t key) {
    return key % 2 == 0 ? gsm_rows::kRampProfile : gsm_rows::kRampProfileDown;
}

std::string ProfileNumber(size_t key) {
    return std::to_string(key / 2);
}

std::string Fixed(double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

template <typename T, typename Format>
std::string Joined(const std::vector<T>& values, Format format) {
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
        text += (k == 0 ? "" : ",") + format(values[k]);
    }
    return text;
}

}  // namespace

bool GsmSectionKeys::Has(TIniFile* file, const ConfigRow& row, const char* part) const {
    return file->KeyExists(m_section, ConfigKeyName(row, part).c_str());
}

void GsmSectionKeys::WriteInteger(TIniFile* file, const ConfigRow& row, int64_t value) const {
    file->WriteString(m_section, ConfigKeyName(row, nullptr).c_str(),
                      std::to_string(value).c_str());
}

void GsmSectionKeys::WriteIntegers(TIniFile* file, const ConfigRow& row,
                                   const std::vector<int64_t>& values, const char* part) const {
    const std::string text = Joined(values, [](int64_t v) { return std::to_string(v); });
    file->WriteString(m_section, ConfigKeyName(row, part).c_str(), text.c_str());
}

void GsmSectionKeys::WriteReal(TIniFile* file, const ConfigRow& row, double value,
                               const char* part) const {
    file->WriteString(m_section, ConfigKeyName(row, part).c_str(), Fixed(value).c_str());
}

void GsmSectionKeys::WriteReals(TIniFile* file, const ConfigRow& row,
                                const std::vector<double>& values, const char* part) const {
    file->WriteString(m_section, ConfigKeyName(row, part).c_str(), Joined(values, Fixed).c_str());
}

void GsmSectionKeys::ReadRampProfiles(ConfigReader& reader, uint8_t* ramp, bool whole) const {
    for (size_t k = 0; k < kRampProfileKeys; ++k) {
        const ConfigRow row = Row(ProfileRow(k));
        const std::string number = ProfileNumber(k);
        const char* fallback = k % 2 == 0 ? kRampUpDefault : kRampDownDefault;
        const std::vector<int32_t> bytes =
            reader.IntegerList(row, number.c_str(), kRampProfileKeyBytes, fallback);
        if (whole && bytes.size() < kRampProfileKeyBytes) {
            reader.Refuse(row, number.c_str(), reader.Raw(row, number.c_str(), fallback),
                          "fewer than the profile's 16 bytes");
        }
        // The row holds every value to a byte.
        std::transform(bytes.begin(), bytes.end(), ramp + kRampProfileKeyBytes * k,
                       [](int32_t v) { return static_cast<uint8_t>(v); });
    }
}

void GsmSectionKeys::WriteRampProfiles(TIniFile* file, const uint8_t* ramp) const {
    for (size_t k = 0; k < kRampProfileKeys; ++k) {
        const uint8_t* bytes = ramp + kRampProfileKeyBytes * k;
        const std::string text = Joined(std::vector<int32_t>(bytes, bytes + kRampProfileKeyBytes),
                                        [](int32_t v) { return std::to_string(v); });
        file->WriteString(m_section, ConfigKeyName(ProfileRow(k), ProfileNumber(k).c_str()).c_str(),
                          text.c_str());
    }
}

uint32_t GsmSectionKeys::RampProfilesFound(TIniFile* file) const {
    uint32_t found = 0;
    for (size_t k = 0; k < kRampProfileKeys; ++k) {
        if (Has(file, ProfileRow(k), ProfileNumber(k).c_str())) {
            found |= uint32_t{1} << k;
        }
    }
    return found;
}

std::string BatteryCompensationKey(size_t entry, bool wide, bool dbm) {
    if (!wide) {
        return kBatteryKeys[dbm ? 1 : 0][entry % kNineEntries];
    }
    // The 25-entry form: voltage outer, temperature inner, each over the five classes.
    const char* voltage = kBatteryClass[entry / kWideClasses % kWideClasses];
    const char* temperature = kBatteryClass[entry % kWideClasses];
    char key[96] = {};
    std::snprintf(key, sizeof key,
                  dbm ? "Battery compensate, %s voltage, %s temperature (dBm)"
                      : "Battery compensate, %s voltage, %s temperature",
                  voltage, temperature);
    return key;
}

}  // namespace QUORCalibrationLibrary
