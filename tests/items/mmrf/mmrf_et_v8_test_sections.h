/*
 * Builds the keys and value texts of an INI section in memory, so that a test can start from a
 * full set and change just the keys it is about. Numbers and Repeated make the comma-joined lists,
 * and FullSection files them under their keys, with the list lengths scaled by the block count.
 * The caller's own entries go in last and so win over the defaults.
 */
#pragma once
// The text of a complete eighth-generation ET section, for the rules and the bench runs.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace QUORCalibrationLibrary {
namespace et_v8_testing {

// Counts in 64 bits, so a start beyond the 32-bit signed range is kept: Numbers(3, 4000000000, -1)
// gives "4000000000,3999999999,3999999998". A step of 0 repeats one number; a count of 0 gives an
// empty text.
inline std::string Numbers(int count, int64_t first, int step = 1) {
    std::string text;
    for (int64_t i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(first + i * step);
    }
    return text;
}

// `list` repeated `count` times, joined by ",".
inline std::string Repeated(const std::string& list, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + list;
    }
    return text;
}

// A complete ET section of a bandwidth of `blocks` blocks (lists of 8 values per block count
// on from their first value); `over` replaces or adds keys.
inline std::map<std::string, std::string> FullSection(
    const std::map<std::string, std::string>& over = {}, int blocks = 2) {
    const int n = blocks;
    std::map<std::string, std::string> keys = {
        {"Delay K trial", "5"},
        {"Delay K step", "2"},
        {"Delay K cbw bitmap", "63"},
        {"Algorithm control", "7"},
        {"esc_vpa_mean_target", "3.4V,3.6V,3.8V"},
        {"esc_vpa_swing_target", "1.0V,1.2V,1.4V"},
        {"Algorithm Parameter0", Numbers(8 * n, 100)},
        {"Algorithm Parameter1", Numbers(8 * n, 4000000000, -1)},
        {"Version", "8"},
        {"Control", "1"},
        {"EtCalDoneFlag", "0"},
        {"cmeas_rf_max", "10,20,30"},
        {"cmeas_rf_min", "-10,-20,-30"},
        {"Parameter", Numbers(8 * n, -8)},
        {"Parameter Edge 0", Numbers(3 * n, 1)},
        {"Parameter Edge 1", Numbers(3 * n, 11)},
        {"etm_ldo_pavcc1", "3.3V,3.4V"},
        {"etm_vcc1_set_tbl", "1,2,3"},
        {"vpa_max", "4.5V,4.6V,4.7V"},
        {"vpa_min", "0.5V,0.6V,0.7V"},
        {"is_et_pa_temp_compensate_optimized", "1"},
        {"PA section number", "3"},
        {"ET mode threshold", "200"},
        {"Pa control prf", "1.5,2.0,2.5"},
        {"Pa control pa gain", "20.0,21.0,22.0"},
        {"Tx compensation pa gain pa 0 temperature", "-1.5,-1.0,-0.5,0,0.5,1.0,1.5,2.0"},
    };
    for (int lut = 0; lut < 3; ++lut) {
        const std::string l = std::to_string(lut);
        for (int c = 0; c < 24; ++c) {
            char key[64];
            std::snprintf(key, sizeof key, "LUT%d_Groupdelay_case%02d", lut, c);
            // LUT 2 case 05 starts at 205, so the first number names its key; later numbers
            // overlap with the next cases.
            keys[key] = Numbers(8 * n, lut * 100 + c);
        }
        keys["LUT" + l + "_GainComp_dB"] = Repeated("-1.5,-1,-0.5,0,0.5,1,1.5,2", n);
        keys["LUT" + l + "_Detrough_dB"] = Repeated("1.03125,1,2,3,4,5,6,7", n);
        // Twice the usual length: two blocks give 32 numbers, -16 to 15.
        keys["LUT" + l + " Tx compensation pa gain"] = Numbers(16 * n, -16);
        for (int cbw = 0; cbw < 6; ++cbw) {
            keys["LUT" + l + "_Cbw" + std::to_string(cbw) + "_PathDelay"] =
                Numbers(8 * n, -8 + cbw);
        }
        for (int e = 0; e < 16; ++e) {
            char key[64];
            std::snprintf(key, sizeof key, "LUT%d_VinVpaLut_entry%02d", lut, e);
            // The start depends on the entry alone, so the three LUTs carry equal lists.
            keys[key] = Numbers(8 * n, e * 10);
        }
        keys["LUT" + l + "_Poutmax"] = Numbers(8 * n, 700);
        for (int d = 0; d < 3; ++d) {
            for (int c = 0; c < 3; ++c) {
                const std::string dc = std::to_string(d) + " " + std::to_string(c);
                keys["LUT" + l + "_DPD_LUT_Depth" + dc] = Numbers(8 * n, 1000 * lut + 10 * d + c);
                for (int edge = 0; edge < 2; ++edge) {
                    // LUT 2, edge 1, depth "1 2" starts at 7112. With two blocks the depth lists
                    // above end at 2037, well below the 5000 where the edge lists begin.
                    keys["LUT" + l + "_DPD_LUT_Edge" + std::to_string(edge) + "_Depth" + dc] =
                        Numbers(3 * n, 5000 + 1000 * lut + 100 * edge + 10 * d + c);
                }
            }
        }
    }
    // An override can blank a key with an empty text but cannot remove it.
    for (const auto& [key, value] : over) {
        keys[key] = value;
    }
    return keys;
}

}  // namespace et_v8_testing
}  // namespace QUORCalibrationLibrary
