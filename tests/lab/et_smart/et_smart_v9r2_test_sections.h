#pragma once
// INI sections of the temperature compensation's ET data that the V9r2 tests share.

#include <map>
#include <string>

#include "../../items/mmrf/mmrf_et_v9_test_sections.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2_testing {

using et_v9_testing::Numbers;

// The temperature-offset tuning keys (type 14) of a bandwidth of `blocks` blocks.
inline std::map<std::string, std::string> TempOffsetSetting(int blocks = 2) {
    std::map<std::string, std::string> keys = et_v9_testing::SettingHead(blocks);
    for (int lut = 0; lut < 6; ++lut) {
        keys[et_v9_testing::Key("HT_Pinoffset_VpaLUT%d", lut)] = Numbers(8 * blocks, lut);
        keys[et_v9_testing::Key("LT_Pinoffset_VpaLUT%d", lut)] = Numbers(8 * blocks, -lut);
    }
    keys["HT_to_NT_Delta"] = Numbers(8 * blocks, 1);
    keys["LT_to_NT_Delta"] = Numbers(8 * blocks, -1);
    return keys;
}

// The calibration keys of types 12 and 13 of a bandwidth of `blocks` blocks.
inline std::map<std::string, std::string> TempCalSection(int blocks = 2) {
    std::map<std::string, std::string> keys = et_v9_testing::CalResult(blocks);
    keys["EtDpdLutCalDoneFlag"] = "1";
    for (int prf = 0; prf < 3; ++prf) {
        for (const char* name : {"Coef_I", "Coef_Q", "Coef_P", "GainNorm", "AmpMax", "AmpMaxClip",
                                 "PgaGain", "BbGain"}) {
            keys["Prf" + std::to_string(prf) + "_DPD_Comp_" + name] = Numbers(8 * blocks, prf + 1);
        }
    }
    return keys;
}

}  // namespace et_smart_v9r2_testing
}  // namespace QUORCalibrationLibrary
