// The Tx part of the V7 fast-hopping plan of a band: the arrangement into the band's V7
// request entry with its Tx record, and the evaluation of the band's sweep, which leaves a
// band whose Tx carkit is bypassed as it is and fails a level whose measured power lies too
// far from its PRF.

#include <string>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_v7_class.h"

namespace QUORCalibrationLibrary {

void CWcdmaApcV7Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    ArrangePaddedPlan<WcdmaFhcV7RequestEntry>(plan, WcdmaFhcPlanLayout::kV7, frequencySteps,
                                              powerSteps);
}

void CWcdmaApcV7Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcV7Class::EvaluateCalibrationResult() Band(%u)", band + 1);
    if (plan.Layout() != WcdmaFhcPlanLayout::kV7) {
        CWcdmaApcV5Class::EvaluateCalibrationResult(plan);
        return;
    }
    // A bypassed Tx carkit keeps the band's Tx data as the files gave it.
    if (IsCarkitBypassed(band + 1, kTxPortType)) {
        return;
    }
    EvaluatePlan<WcdmaFhcV7RequestEntry, WcdmaFhcV7ResultEntry>(plan);
}

void CWcdmaApcV7Class::CheckLevelPowerAgainstPrf(uint32_t band, int level, double power) {
    const WcdmaTpcBandConfig& config = BandConfig(band);
    const double difference = power - GetPrfByPaOctLevelControlIndex(band, level);
    if (difference < config.powerPrfDifferenceMin || difference > config.powerPrfDifferenceMax) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "TX power - Prf = powerDiff(%f) is out of range [%f,%f]", difference,
                 config.powerPrfDifferenceMin, config.powerPrfDifferenceMax);
        Fail(4000, "powerDiff(TX power - Prf)", Qualified("EvaluateCalibrationResult").c_str());
    }
}

}  // namespace QUORCalibrationLibrary
