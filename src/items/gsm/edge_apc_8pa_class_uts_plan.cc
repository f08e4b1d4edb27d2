// CEDGEApc8PaClass: its part in the uplink fast-hopping calibration. The item arranges one
// EPSK burst per PA control level at the band's C0, each at the level's PCL, and turns the
// measured powers into the levels' PA gains in one pass: 32 steps per dB of power error.

#include <algorithm>
#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/gge_uts_plan_steps.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kLevelPlanTargetDbm = 28.0;
constexpr double kPaGainLimit = 1600.0;
constexpr double kRampLevelDb = 0.125;

}  // namespace

void CEDGEApc8PaClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::ArrangeCalibrationPlan()");
    plan.entries.clear();
    // The band indexes the level tables below.
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t levels = m_octLevelCount[band];
    if (levels < 0 || levels > static_cast<int32_t>(kEpskPaOctLevelCount)) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("level count").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    plan.stepCount = levels;
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    GgeUtsPlanEntry entry;
    SetUtsEntryHeader(entry, {band, static_cast<size_t>(levels), kUtsEpsk, 1, kLevelPlanTargetDbm,
                              1, m_apcDcOffset[band]});
    for (int32_t i = 0; i < levels; ++i) {
        USS step = UtsPhoneStep(*this, band, c0, 1, 0, kUtsModulationCodeEpsk);
        step.apc_dac_pcl_value[0] = static_cast<uint16_t>(GetOctLevelPcl(band, i));
        PutUtsStep(*this, entry, static_cast<size_t>(i), step);
    }
    plan.entries.push_back(entry);
}

void CEDGEApc8PaClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::EvaluateCalibrationResult()");
    CheckPlanBand(plan.band);
    if (plan.entries.empty()) {
        LogError(id, "calibrationPlan.sElementList is empty");
        m_errorStatus.SetError(3000, "calibrationPlan.sElementList is empty");
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto band = static_cast<uint32_t>(plan.band);
    const GgeUtsPlanEntry& entry = plan.entries.front();
    const int32_t highestPcl = GetGsmMaxPcl(band);
    const int32_t levels = std::min<int32_t>(m_octLevelCount[band], kEpskPaOctLevelCount);
    for (int32_t i = 0; i < levels; ++i) {
        const int16_t pcl = GetOctLevelPcl(band, i);
        const int32_t index = highestPcl - pcl;
        if (index < 0 || index >= static_cast<int32_t>(kEpskLevelCount)) {
            // A PCL the band does not have names no wanted power.
            LogError(id, "PCL[%d] has no power level of the band", pcl);
            m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iPclIndex").c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        const double g0 = GetOctLevelPaGain(band, i);
        const double target = m_epskRampTable[band].powerLevel[index] * kRampLevelDb;
        const double measured = entry.power[i];
        const double estimate = g0 - 32.0 * (target - measured) + 0.5;
        Log(id, "PCL[%d], TargetPower = %.3f, OriginalGain = %.0f, EstimatedGain = %d", pcl, target,
            g0,
            static_cast<uint16_t>(
                static_cast<int32_t>(std::trunc(std::clamp(estimate, -1e6, 1e6)))));
        uint16_t gain = 0;
        if (estimate > kPaGainLimit) {
            LogWarning(id, "    ****** EstimatedGain over range[%.0f], Set to [%.0f]", kPaGainLimit,
                       kPaGainLimit);
            gain = static_cast<uint16_t>(kPaGainLimit);
        } else if (estimate < 0.0) {
            LogWarning(id, "    ****** EstimatedGain over range[%.0f], Set to [%.0f]", 0.0, 0.0);
            gain = 0;
        } else {
            gain = static_cast<uint16_t>(std::trunc(estimate));
        }
        SetOctLevelPaGain(band, i, gain);
    }
    if (!Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
        SetOctLevelPaControlRuntimeToTarget(band);
    }
}

}  // namespace QUORCalibrationLibrary
