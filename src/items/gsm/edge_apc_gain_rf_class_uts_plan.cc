// CEDGEApcGainRfClass: its part in the uplink fast-hopping calibration. The item arranges one
// gain-RF burst per step at the band's C0 (the step number as the slot value, the bias of
// the band's first PA control level beside it; the phone runs the steps at its gain-RF PA
// gain) and takes each step's gain from its measured power as the traditional run does.

#include <cstddef>
#include <cstdint>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/gsm/edge_apc_gain_rf_class.h"
#include "items/gsm/gge_uts_plan_steps.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kGainRfPlanTargetDbm = 28.0;
// The sweep kind of a gain-RF step: its slot values are gain-RF step numbers.
constexpr uint8_t kGainRfSweep = 2;

}  // namespace

void CEDGEApcGainRfClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcGainRfClass::ArrangeCalibrationPlan()");
    // The band indexes the level table below.
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    plan.entries.clear();
    const uint8_t vbias = m_paOctLevelTable.level[band - 1][0].vbias;
    Log(id, "_p_8pa_vbias->pa_vbias = %d", vbias);
    const uint32_t steps = m_ucNumOfGainRf;
    plan.stepCount = static_cast<int32_t>(steps);
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    GgeUtsPlanEntry entry;
    SetUtsEntryHeader(entry,
                      {band, steps, kUtsEpsk, 1, kGainRfPlanTargetDbm, 1, m_apcDcOffset[band]});
    for (uint32_t i = 0; i < steps; ++i) {
        USS step = UtsPhoneStep(*this, band, c0, 1, kGainRfSweep, kUtsModulationCodeEpsk);
        // Only the one slot carries a burst.
        for (size_t t = 1; t < kUtsSlotCount; ++t) {
            step.modulationCode[t] = 0;
        }
        step.apc_dac_pcl_value[0] = static_cast<uint16_t>(i);
        step.paVbias[0] = vbias;
        PutUtsStep(*this, entry, i, step);
    }
    plan.entries.push_back(entry);
}

void CEDGEApcGainRfClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcGainRfClass::EvaluateCalibrationResult()");
    Log(id, "m_pa_gain = %d", RunPaGain());
    ReportGainRfHeader();
    const GgeUtsPlanEntry& entry = MeasuredEntry(plan);
    const auto band = static_cast<uint32_t>(plan.band);
    // Only the bursts the plan measured hold powers.
    if (entry.request.stepCount < m_ucNumOfGainRf) {
        LogError(id, "The plan measured %d of the %d gain RF steps", entry.request.stepCount,
                 m_ucNumOfGainRf);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iGain_Rf_index").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    for (uint32_t i = 0; i < m_ucNumOfGainRf; ++i) {
        const double measured = entry.power[i];
        const int16_t step = TakeMeasuredStep(band, i, measured);
        Log(id,
            "CEDGEApcGainRfClass::EvaluateCalibrationResult() Tx Power: %f, GAIN RF : %d, PA "
            "GAIN: %d, BB Power: %d",
            measured, step, RunPaGain(), m_bbPowerList[i]);
        ReportGainRfRow(band, c0, i, measured);
    }
}

}  // namespace QUORCalibrationLibrary
