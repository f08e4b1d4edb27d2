// The PGA paths' part of a band's fast-hopping plan, on the base and the V3 records: their
// power steps with the back-off of level 0, and their evaluation into the PGA gains.

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_v2_class.h"

namespace QUORCalibrationLibrary {

template <typename Entry>
size_t CWcdmaApcV2Class::ApplyBackOffToPlan(uint32_t band, Entry& entry) {
    FhcBandSteps& steps = m_fhcSteps[band];
    // The back-off lowers the low mode's coupler step and level 0, found by what they are
    // whatever order the plan sweeps the modes in.
    steps.backOff = BackOff();
    size_t source = 0;
    bool lowCouplerFound = false;
    for (size_t s = 0; s < steps.steps.size(); ++s) {
        const FhcTxStep& step = steps.steps[s];
        const bool lowCoupler = step.kind == FhcTxStep::Kind::kCoupler && step.paMode == 2;
        const bool levelZero = step.kind == FhcTxStep::Kind::kLevel && step.level == 0;
        if (lowCoupler || levelZero) {
            entry.tpcIndex[s] = static_cast<std::remove_reference_t<decltype(entry.tpcIndex[0])>>(
                std::clamp(entry.tpcIndex[s] + steps.backOff, 0, kWcdmaTpcIndexes - 1));
        }
        if (lowCoupler && !lowCouplerFound) {
            source = s;
            lowCouplerFound = true;
        }
    }
    return source;
}

template <typename Entry>
void CWcdmaApcV2Class::AppendFixGainSteps(uint32_t band, Entry& entry) {
    if (!CalibratesFixGain()) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    FhcBandSteps& steps = m_fhcSteps[band];
    // On the base record the PGA steps end V2's own power-step arrangement; on the V3 record
    // they are the V3 arrangement's fix-gain step.
    if constexpr (std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        Log(id, "CWcdmaApcV2Class::ArrangeDutPowerSteps() Band(%u)", band + 1);
    } else {
        Log(id, "CWcdmaApcV3Class::ArrangeDutFixGainPowerSteps()");
    }
    if (steps.steps.empty()) {
        FailIndexOutOfRange("power step", "ArrangeDutFixGainPowerSteps");
    }
    const size_t source = ApplyBackOffToPlan(band, entry);
    // Level 0 through each PGA path, at the gain of the low mode's coupler section (the first
    // step when the low mode has none).
    const int tpc = entry.tpcIndex[source];
    const int gain = entry.paGain[source];
    const int mode = entry.paMode[source];
    for (uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        AppendPowerStep(band, entry, {FhcTxStep::Kind::kFixGain, mode, 0, -1, index}, tpc, gain);
    }
}

void CWcdmaApcV2Class::AppendFixGainPowerSteps(uint32_t band, WcdmaFhcV3RequestEntry& entry) {
    AppendFixGainSteps(band, entry);
}

void CWcdmaApcV2Class::AppendFixGainPowerSteps(uint32_t band, WcdmaFhcGeneralRequest& request) {
    AppendFixGainSteps(band, request);
}

void CWcdmaApcV2Class::EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) {
    if (!CalibratesFixGain() || plan.Layout() == WcdmaFhcPlanLayout::kV5) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcV2Class::EvaluateFixGainCalibrationResult() Band(%d)",
        static_cast<int>(band + 1));
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    // The steps are read where the arrangement put them.
    for (size_t s = 0; s < steps.size(); ++s) {
        if (steps[s].kind == FhcTxStep::Kind::kFixGain) {
            EvaluateFixGainStepResult(plan, mid, s);
        }
    }
    AdjustPaLowGainModeGain(band);
}

void CWcdmaApcV2Class::EvaluateFixGainStepResult(const WcdmaFhcBandPlan& plan, int mid, size_t s) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    const FhcTxStep& step = m_fhcSteps[band].steps[s];
    const double offset = BandConfig(band).wantedOffset;
    const int prf = GetPrfByPaOctLevelControlIndex(band, 0) - m_fhcSteps[band].backOff;
    const double power = MeasuredPower(plan, mid, s) + MeasuredCorrection(plan, mid, s);
    const double target = prf + offset;
    const uint16_t pga = ClampedGain(
        band, step.paMode,
        static_cast<int32_t>(std::trunc((power - target) * 32.0 + PlannedPaGain(plan, s))));
    Log(id, "SetPga12ABGainValue() fix_gain_idx(PGA_%s):%u, gain:%u ",
        step.fixGainIndex == kWcdmaFixGainPga12B ? "B" : "A", step.fixGainIndex, pga);
    SetPgaGain(band, step.fixGainIndex, pga);
}

}  // namespace QUORCalibrationLibrary
