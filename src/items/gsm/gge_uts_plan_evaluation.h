#pragma once
// Turns the samples of one executed uplink fast-hopping plan entry into the DACs of a range of
// power levels: the measured (power, DAC) pairs as they are (math mode 0, straight lines) or
// fitted first (math mode 1, spline), then every level's DAC for its wanted power.

#include <cstddef>
#include <cstdint>

#include "foundation/status/quor_status.h"
#include "items/gsm/gge_uts_plan.h"
#include "platform/quor_core_gsm_tx_records.h"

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

// The levels entry `entry` of `entries` serves, top down: one entry serves every level from
// `levelTop` to 0; of two, the first serves the top down to `split` (the level index of the
// lowest PCL above the band's minimum power, where the APC DC offset changes) and the second
// the levels below it.
struct UtsEntryLevels {
    int16_t top = 0;
    int16_t bottom = 0;
};
UtsEntryLevels UtsEntryLevelsOf(int16_t levelTop, int16_t split, size_t entry, size_t entries);

// The level index of a PCL the band has (0 for any other PCL).
int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl);

// What evaluating an entry needs besides its samples and levels: the Tx power item's DAC
// curve and level DACs (its own calculation, which writes its own report lines), the status
// a failure fills and the log the judgement's lines go to.
class IUtsEntryDacs {
  public:
    // The rising samples between the two powers fitted to a spline: the curve's powers, DACs
    // and second derivatives, allocated with new[] and freed by the caller, and their count.
    // False, with the status filled (3000), when they give no curve.
    virtual bool FitDacCurve(const double* powers, const uint16_t* dacs, int16_t count,
                             double upperPower, double lowerPower, double** secondDerivatives,
                             double** fittedPowers, uint16_t** fittedDacs, int32_t* fitted) = 0;
    // The DAC of every level of the range into the block's level DACs along the curve of
    // `count` points (straight lines in math mode 0, the spline in mode 1).
    virtual void CalculateLevelDacs(uint32_t band, GsmTxBandBlock* block, const double* powers,
                                    const int16_t* dacs, int16_t count, const UtsLevelRange& levels,
                                    const double* secondDerivatives, uint8_t mathMode) = 0;
    virtual CQuorErrorStatus& Status() = 0;

  protected:
    ~IUtsEntryDacs() = default;
};

// The DACs of the levels top down to bottom into the block's level DACs. False, with the
// status set (3000), for fewer than 2 or more samples than the entry holds and for a failed
// fit; an unsupported math mode throws 1002.
bool EvaluateUtsEntry(IUtsEntryDacs& dacs, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels);

}  // namespace QUORCalibrationLibrary
