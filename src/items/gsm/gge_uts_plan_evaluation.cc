#include "items/gsm/gge_uts_plan_evaluation.h"

#include <memory>
#include <vector>

#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl) {
    uint16_t index = 0;
    if (pcl < 0 || ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), &index) != 0) {
        return 0;
    }
    return static_cast<int16_t>(index);
}

bool EvaluateUtsEntry(IGsmApcInterface& item, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels) {
    const GgeUtsPlanEntry& entry = *samples.entry;
    if (samples.count < 2 || samples.count > static_cast<int32_t>(kUtsEntryResults)) {
        // No curve passes through fewer than two samples.
        item.ErrorStatus().SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        return false;
    }
    const double* powers = entry.power;
    const uint16_t* dacs = entry.dac;
    int32_t m = samples.count;
    double* secondDerivatives = nullptr;
    double* fittedPowers = nullptr;
    uint16_t* fittedDacs = nullptr;
    if (samples.mathMode == 1) {
        const bool fitted = item.FitApcDacCurve(
            entry.power, entry.dac, static_cast<int16_t>(samples.count), samples.fitUpperPower,
            samples.fitLowerPower, &secondDerivatives, &fittedPowers, &fittedDacs, &m);
        if (!fitted) {
            return false;
        }
        powers = fittedPowers;
        dacs = fittedDacs;
    }
    const std::unique_ptr<double[]> ownSecond(secondDerivatives);
    const std::unique_ptr<double[]> ownPowers(fittedPowers);
    const std::unique_ptr<uint16_t[]> ownDacs(fittedDacs);
    const std::vector<int16_t> signedDacs(dacs, dacs + m);
    item.CalculateApcDac(band, block, powers, signedDacs.data(), levels.wantedPower,
                         levels.correction, 0, static_cast<int16_t>(m),
                         static_cast<int16_t>(item.GetC0(band)), levels.modulation, levels.top,
                         levels.bottom, secondDerivatives, samples.mathMode);
    return true;
}

}  // namespace QUORCalibrationLibrary
