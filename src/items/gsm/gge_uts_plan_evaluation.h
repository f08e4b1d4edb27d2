#pragma once
// Turns the samples of one executed uplink fast-hopping plan entry into the DACs of a range of
// power levels: the measured (power, DAC) pairs as they are (math mode 0, straight lines) or
// fitted first (math mode 1, spline), then every level's DAC for its wanted power.

#include <cstdint>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/gsm/gge_uts_plan.h"

namespace QUORCalibrationLibrary {

struct UtsEntrySamples {
    const GgeUtsPlanEntry* entry = nullptr;
    int32_t count = 0;  // the samples taken, from the entry's first result on
    uint8_t mathMode = 0;
    // The fit keeps the rising samples between these two powers.
    double fitUpperPower = 0.0;
    double fitLowerPower = 0.0;
};

struct UtsLevelRange {
    const double* wantedPower = nullptr;  // by level index
    const double* correction = nullptr;   // by level index, dB added to the wanted power
    uint32_t modulation = 0;
    int16_t top = 0;  // level indexes, top >= bottom
    int16_t bottom = 0;
};

// The level index of a PCL the band has (0 for any other PCL).
int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl);

// The DACs of the levels top down to bottom into the block's level DACs. False, with the
// item's error status set (3000), for fewer than 2 or more samples than the entry holds and
// for a failed fit; an unsupported math mode throws 1002.
bool EvaluateUtsEntry(IGsmApcInterface& item, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels);

}  // namespace QUORCalibrationLibrary
