/*
 * Splits a band's power levels between its plan entries and turns an entry's measured samples into
 * level DACs. EvaluateUtsEntry picks the raw samples or a fitted curve, then hands either one to
 * the same level calculation through IUtsEntryDacs.
 */
#include "items/gsm/gge_uts_plan_evaluation.h"

#include <memory>
#include <vector>

#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

UtsEntryLevels UtsEntryLevelsOf(int16_t levelTop, int16_t split, size_t entry, size_t entries) {
    if (entries == 1) {
        return {levelTop, 0};
    }
    if (entry == 0) {
        return {levelTop, split};
    }
    // The ranges meet without overlap: with levelTop 14 and split 5, entry 0 serves 14 to 5 and
    // entry 1 serves 4 to 0.
    return {static_cast<int16_t>(split - 1), 0};
}

int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl) {
    uint16_t index = 0;
    // The sign test must precede the cast, which would turn -1 into 65535.
    if (pcl < 0 || ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), &index) != 0) {
        return 0;
    }
    return static_cast<int16_t>(index);
}

bool EvaluateUtsEntry(IUtsEntryDacs& dacs, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels) {
    const GgeUtsPlanEntry& entry = *samples.entry;
    if (samples.count < 2 || samples.count > static_cast<int32_t>(kUtsEntryResults)) {
        // No curve passes through fewer than two samples.
        dacs.Status().SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        return false;
    }
    const double* powers = entry.power;
    const uint16_t* points = entry.dac;
    // Counts the points of the curve in use; the fit replaces it together with both pointers, as a
    // fitted curve may differ in length from the samples.
    int32_t m = samples.count;
    double* secondDerivatives = nullptr;
    double* fittedPowers = nullptr;
    uint16_t* fittedDacs = nullptr;
    if (samples.mathMode == 1) {
        const bool fitted = dacs.FitDacCurve(
            entry.power, entry.dac, static_cast<int16_t>(samples.count), samples.fitUpperPower,
            samples.fitLowerPower, &secondDerivatives, &fittedPowers, &fittedDacs, &m);
        if (!fitted) {
            return false;
        }
        powers = fittedPowers;
        points = fittedDacs;
    }
    // Owned from here so the fit's arrays are freed even if the level calculation throws; in math
    // mode 0 all three are null.
    const std::unique_ptr<double[]> ownSecond(secondDerivatives);
    const std::unique_ptr<double[]> ownPowers(fittedPowers);
    const std::unique_ptr<uint16_t[]> ownDacs(fittedDacs);
    const std::vector<int16_t> signedDacs(points, points + m);
    // The evaluation judges no power: the check that follows measures what the levels give.
    dacs.CalculateLevelDacs(band, block, powers, signedDacs.data(), static_cast<int16_t>(m), levels,
                            secondDerivatives, samples.mathMode);
    return true;
}

}  // namespace QUORCalibrationLibrary
