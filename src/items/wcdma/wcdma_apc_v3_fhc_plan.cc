// The Tx part of the V3 and V5 fast-hopping plans of a band: the arrangement into the band's
// request entry with its Tx record, the PGA paths' steps and their evaluation.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"

namespace QUORCalibrationLibrary {

void CWcdmaApcV3Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(), "%s::ArrangeDutCalibrationPlan() Band(%u)",
        GetClassName(), band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kV3) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcV3RequestEntry entry = plan.V3Request();
    ArrangeDutCouplerSections(plan, entry);
    ArrangeDutFrequencySteps(band, entry, frequencySteps);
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
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcV5Class::ArrangeDutCalibrationPlan() Band(%u)", band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kV5) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcV5RequestEntry entry = plan.V5Request();
    ArrangeDutCouplerSections(plan, entry);
    ArrangeDutFrequencySteps(band, entry, frequencySteps);
    ArrangeDutPowerSteps(band, plan.CouplerSections(), entry,
                         static_cast<int>(std::min<uint32_t>(powerSteps, kWcdmaFhcV5PowerSteps)));
    entry.tx = ComposeTxCalibrationRecord(band);
    plan.SetV5Request(entry);
}

void CWcdmaApcV3Class::AppendFixGainPowerSteps(WcdmaFhcV3RequestEntry& entry) {
    if (!CalibratesFixGain()) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    FhcBandSteps& steps = m_fhcSteps[entry.band - 1u];
    Log(id, "CWcdmaApcV3Class::ArrangeDutFixGainPowerSteps()");
    // The back-off lowers the low mode's coupler step and level 0, found by what they are.
    steps.backOff = BackOff();
    for (size_t s = 0; s < steps.steps.size(); ++s) {
        const FhcTxStep& step = steps.steps[s];
        const bool lowCoupler = step.kind == FhcTxStep::Kind::kCoupler && step.paMode == 2;
        const bool levelZero = step.kind == FhcTxStep::Kind::kLevel && step.level == 0;
        if (lowCoupler || levelZero) {
            entry.tpcIndex[s] = static_cast<uint8_t>(
                std::clamp(entry.tpcIndex[s] + steps.backOff, 0, kWcdmaTpcIndexes - 1));
        }
    }
    if (steps.steps.empty()) {
        FailIndexOutOfRange("power step", "ArrangeDutFixGainPowerSteps");
    }
    // Level 0 through each PGA path, at the gain of step 0 (the low mode's coupler section).
    const int tpc = entry.tpcIndex[0];
    const int gain = entry.paGain[0];
    const int mode = entry.paMode[0];
    for (uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        AppendPowerStep(entry.band - 1u, entry, {FhcTxStep::Kind::kFixGain, mode, 0, -1, index},
                        tpc, gain);
    }
}

void CWcdmaApcV3Class::EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) {
    if (!CalibratesFixGain() || plan.Layout() != WcdmaFhcPlanLayout::kV3) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcV2Class::EvaluateFixGainCalibrationResult() Band(%d)",
        static_cast<int>(band + 1));
    const WcdmaFhcV3RequestEntry entry = plan.V3Request();
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    const double offset = BandConfig(band).wantedOffset;
    const int prf = GetPrfByPaOctLevelControlIndex(band, 0) - m_fhcSteps[band].backOff;
    // The steps are read where the arrangement put them.
    for (size_t s = 0; s < steps.size(); ++s) {
        if (steps[s].kind != FhcTxStep::Kind::kFixGain) {
            continue;
        }
        const double power = MeasuredPower(plan, mid, s);
        const double target = prf + offset;
        const int mode = steps[s].paMode;
        const uint16_t pga = ClampedGain(
            band, mode,
            static_cast<int32_t>(std::trunc((power - target) * 32.0 + entry.paGain[s])));
        Log(id, "SetPga12ABGainValue() fix_gain_idx(PGA_%s):%u, gain:%u ",
            steps[s].fixGainIndex == kWcdmaFixGainPga12B ? "B" : "A", steps[s].fixGainIndex, pga);
        SetPgaGain(band, steps[s].fixGainIndex, pga);
    }
    AdjustPaLowGainModeGain(band);
}

void CWcdmaApcV3Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    Log(ICalibrationInterface::GetHandleId(), "%s::EvaluateCalibrationResult() Band(%u)",
        GetClassName(), plan.BandIndex() + 1);
    if (plan.Layout() == WcdmaFhcPlanLayout::kV5) {
        EvaluatePlan<WcdmaFhcV5RequestEntry, WcdmaFhcV5ResultEntry>(plan);
    } else {
        EvaluatePlan<WcdmaFhcV3RequestEntry, WcdmaFhcV3ResultEntry>(plan);
    }
}

}  // namespace QUORCalibrationLibrary
