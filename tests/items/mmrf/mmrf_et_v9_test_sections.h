#pragma once
// The text of complete ninth-generation ET sections (factory settings with high-temperature
// tables, factory settings with temperature offsets, DPD LUT tuning), for the rules and the
// bench runs. Lists of 8 or 16 values per block count on from their first value.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "mmrf_et_v8_test_sections.h"

namespace QUORCalibrationLibrary {
namespace et_v9_testing {

using et_v8_testing::Numbers;

inline std::string Key(const char* format, int a, int b = 0) {
    char key[128];
    std::snprintf(key, sizeof key, format, a, b);
    return key;
}

// Sixteenths of a dB, `count` of them from `first` sixteenths.
inline std::string Sixteenths(int count, int first) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%s%.4f", i > 0 ? "," : "", (first + i) / 16.0);
        text += value;
    }
    return text;
}

// The keys both factory-setting types share.
inline std::map<std::string, std::string> SettingHead(int blocks) {
    const int n = blocks;
    std::map<std::string, std::string> keys = {
        {"Control", "1"},
        {"Delay K trial", "5"},
        {"Delay K step", "2"},
        {"Delay K cbw bitmap", "63"},
        {"esc_vpa_mean_target", "1.2V,0.8V,3V,0.5V,1.0V,2.2V"},
        {"Algorithm Parameter0", Numbers(8 * n, 100)},
        {"Algorithm control", "7"},
        {"etm_ldo_pavcc1", "3.3V,3.4V"},
        {"etm_vcc1_set_tbl", "1,2,3"},
        {"vpa_max", "4.5V"},
        {"vpa_min", "0.5V"},
        {"Initial Pa control pa gain", "20.0,20.5,21.0,21.5,22.0,22.5"},
        {"ET mode threshold", "200"},
        {"Pa control prf", "1.5,2.0,2.5"},
        {"Prf Number", "3"},
        {"Version", "9"},
    };
    for (int lut = 0; lut < 6; ++lut) {
        keys[Key("Initial VpaLUT%d Tx compensation pa gain", lut)] = Sixteenths(16 * n, lut - 8);
        keys[Key("VpaLUT%d_GainComp_dB", lut)] = Sixteenths(8 * n, 2 * lut);
    }
    for (int prf = 0; prf < 3; ++prf) {
        for (int c = 0; c < 17; ++c) {
            keys[Key("Prf%d_Groupdelay_case%02d", prf, c)] = Numbers(8 * n, 10 * prf + c);
        }
    }
    return keys;
}

// The factory settings with high-temperature tables (type 11); `over` replaces keys, an empty
// value removes one.
inline std::map<std::string, std::string> CalSetting(
    const std::map<std::string, std::string>& over = {}, int blocks = 1) {
    const int n = blocks;
    std::map<std::string, std::string> keys = SettingHead(blocks);
    for (int lut = 0; lut < 6; ++lut) {
        for (int e = 0; e < 16; ++e) {
            keys[Key("High_Temperature_VpaLUT%d_VinVpaLut_entry%02d", lut, e)] =
                Numbers(8 * n, e - lut);
        }
    }
    for (int prf = 0; prf < 3; ++prf) {
        keys[Key("High_Temperature_Prf%d_Pinmax", prf)] = Numbers(8 * n, -100 + prf);
    }
    keys["High_Temperature_PA"] = Numbers(8 * n, 40);
    keys["High_Temperature_RFIC"] = Numbers(8 * n, 50);
    for (const auto& [key, value] : over) {
        if (value.empty()) {
            keys.erase(key);
        } else {
            keys[key] = value;
        }
    }
    return keys;
}

// The factory results (type 12) of a bandwidth of `blocks` blocks.
inline std::map<std::string, std::string> CalResult(int blocks) {
    const int n = blocks;
    std::map<std::string, std::string> keys = {
        {"EtCalDoneFlag", "1"},
        {"Pa control pa gain", "1.5,2.0,-2.5,3.0,0.25,-0.75"},
        {"Temperature_PA", Numbers(8 * n, 25)},
        {"Temperature_RFIC", Numbers(8 * n, -5)},
    };
    for (int prf = 0; prf < 3; ++prf) {
        for (int cbw = 0; cbw < 6; ++cbw) {
            keys[Key("Prf%d_Cbw%d_PathDelay", prf, cbw)] = Numbers(8 * n, cbw - 3 * prf);
        }
        keys[Key("Prf%d_Pinmax", prf)] = Numbers(8 * n, -120 + prf);
    }
    for (int lut = 0; lut < 6; ++lut) {
        for (int e = 0; e < 16; ++e) {
            keys[Key("VpaLUT%d_VinVpaLut_entry%02d", lut, e)] = Numbers(8 * n, 8 * e + lut);
        }
        keys[Key("VpaLUT%d Tx compensation pa gain", lut)] = Sixteenths(16 * n, 3 * lut - 10);
    }
    return keys;
}

// The section text of `keys` under `section`.
inline std::string SectionText(const std::string& section,
                               const std::map<std::string, std::string>& keys) {
    std::string text = "[" + section + "]\n";
    for (const auto& [key, value] : keys) {
        text += key + " = " + value + "\n";
    }
    return text;
}

}  // namespace et_v9_testing
}  // namespace QUORCalibrationLibrary
