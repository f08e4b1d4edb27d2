// The Tx part of the V3 and V5 fast-hopping plans of a band: the arrangement into the band's
// request entry with its Tx record, and the evaluation of the band's sweep.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"

namespace QUORCalibrationLibrary {

void CWcdmaApcV3Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangeDut, band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kV3) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcV3RequestEntry entry = plan.V3Request();
    ArrangeDutCouplerSections(plan, entry);
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangeFrequencySteps, band + 1);
    ArrangeDutFrequencySteps(band, entry, frequencySteps);
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangePowerSteps, band + 1);
    ArrangeDutPowerSteps(band, plan.CouplerSections(), entry);
    entry.tx = ComposeTxCalibrationRecord(band);
    if (!CalibratesFixGain()) {
        entry.tx.pga12aGain = 0;
        entry.tx.pga12bGain = 0;
    }
    plan.SetV3Request(entry);
}

void CWcdmaApcV5Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    ArrangePaddedPlan<WcdmaFhcV5RequestEntry>(plan, WcdmaFhcPlanLayout::kV5, frequencySteps,
                                              powerSteps);
}

template <typename Entry>
void CWcdmaApcV5Class::ArrangePaddedPlan(WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout,
                                         uint32_t frequencySteps, uint32_t powerSteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangeDut, band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != layout) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    constexpr auto capacity = static_cast<uint32_t>(std::size(Entry{}.paMode));
    Entry entry = plan.Request<Entry>();
    ArrangeDutCouplerSections(plan, entry);
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangeFrequencySteps, band + 1);
    ArrangeDutFrequencySteps(band, entry, frequencySteps);
    Log(ICalibrationInterface::GetHandleId(), V3Lines().arrangePowerSteps, band + 1);
    ArrangeDutPowerSteps(band, plan.CouplerSections(), entry,
                         static_cast<int>(std::min<uint32_t>(powerSteps, capacity)));
    entry.tx = ComposeTxCalibrationRecord(band);
    plan.SetRequest(entry);
}

template void CWcdmaApcV5Class::ArrangePaddedPlan<WcdmaFhcV5RequestEntry>(WcdmaFhcBandPlan&,
                                                                          WcdmaFhcPlanLayout,
                                                                          uint32_t, uint32_t);
template void CWcdmaApcV5Class::ArrangePaddedPlan<WcdmaFhcV7RequestEntry>(WcdmaFhcBandPlan&,
                                                                          WcdmaFhcPlanLayout,
                                                                          uint32_t, uint32_t);

void CWcdmaApcV3Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    Log(ICalibrationInterface::GetHandleId(), V3Lines().evaluate, plan.BandIndex() + 1);
    if (plan.Layout() == WcdmaFhcPlanLayout::kV5) {
        EvaluatePlan<WcdmaFhcV5RequestEntry, WcdmaFhcV5ResultEntry>(plan);
    } else {
        EvaluatePlan<WcdmaFhcV3RequestEntry, WcdmaFhcV3ResultEntry>(plan);
    }
}

}  // namespace QUORCalibrationLibrary
