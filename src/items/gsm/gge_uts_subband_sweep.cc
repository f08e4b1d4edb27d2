#include "items/gsm/gge_uts_subband_sweep.h"

namespace QUORCalibrationLibrary {

UtsDacSweep UtsDacSweepAround(int32_t middleDac, int32_t range, int32_t samples) {
    UtsDacSweep sweep;
    sweep.max = middleDac + range;
    sweep.min = middleDac - range;
    sweep.interval = samples > 1 ? (sweep.max - sweep.min) / (samples - 1) : 0;
    return sweep;
}

int32_t UtsSweepDac(const UtsDacSweep& sweep, int32_t sample, int32_t mathMode) {
    return mathMode == 0 ? sweep.max - sweep.interval * sample
                         : sweep.min + sweep.interval * sample;
}

bool UtsSubbandHoldsChannel(uint32_t subband, int32_t previousMaxArfcn, int32_t maxArfcn,
                            int32_t c0) {
    if (subband == 0) {
        return c0 <= maxArfcn;
    }
    return previousMaxArfcn < c0 && c0 <= maxArfcn;
}

}  // namespace QUORCalibrationLibrary
