#include "lab/sweeps/gsm_saturation_rules.h"

namespace QUORCalibrationLibrary {
namespace gsm_saturation {

bool IsSweepArfcn(uint32_t band, int32_t arfcn) {
    switch (band) {
        case 1:
            return arfcn >= 128 && arfcn <= 251;
        case 2:
            return (arfcn >= 0 && arfcn <= 124) || (arfcn >= 975 && arfcn <= 1023);
        case 3:
            return arfcn >= 512 && arfcn <= 885;
        case 4:
            return arfcn >= 512 && arfcn <= 810;
        default:
            return false;
    }
}

bool Evaluate(FindingRecord& record, bool ok, int32_t rawAntennaPower, int16_t rawUsedGain,
              float applied, float threshold, FindingValues* values) {
    if (!ok || rawAntennaPower == 1 || record.saturateFound) {
        return false;
    }
    FindingValues v;
    v.usedGain = static_cast<float>(rawUsedGain / 8.0);
    v.equPower = applied;
    v.antennaPower = static_cast<float>(rawAntennaPower / 8.0);
    v.dspPower = static_cast<float>((rawAntennaPower + rawUsedGain) / 8.0);
    if (values != nullptr) {
        *values = v;
    }
    if (applied >= v.antennaPower + threshold) {
        record.saturateFound = true;
        record.saturate = v;
    } else if (v.antennaPower - threshold >= applied) {
        record.noiseFloorFound = true;
        record.noiseFloor = v;
    }
    return true;
}

}  // namespace gsm_saturation
}  // namespace QUORCalibrationLibrary
