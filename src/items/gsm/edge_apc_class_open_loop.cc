// The EPSK open-loop sub-band weighting of the uplink fast-hopping item's open-loop chips:
// one burst per sub-band at one PCL, each sub-band's weight moved by its distance from the
// target power.

#include <cmath>

#include "foundation/log/quor_log.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kWeightScale = 16384.0;
// The largest weight the signed Q14 field holds.
constexpr double kMaxWeight = 32767.0 / kWeightScale;
// Power steps per dB of the open-loop weighting.
constexpr double kStepsPerDb = 32.0;

}  // namespace

void CEdgeApcClass::Evaluate_Sulmek_EPSKOpenLoopWeighting(uint32_t band, uint16_t c0, double target,
                                                          const double* powers, int32_t pcl) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::Evaluate_Sulmek_EPSKOpenLoopWeighting");
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
    Owner().ReportLine(GetDisplayName(), "Band: (%s)", kEpskBandNames[band]);
    Owner().ReportLine(GetDisplayName(), "Arfcn, TX Power, Target Power, Delta, Weighting");
    EpskRampTable& table = m_epskRampTable[band];
    for (uint32_t s = 0; s < kGsmSubbandCount; ++s) {
        EpskSubband& sub = table.subband[s];
        if (sub.maxArfcn == kEpskSubbandUnused) {
            break;
        }
        Log(id, "<< subband: %d >>", sub.maxArfcn);
        if (IsArfcnInSubband(static_cast<int32_t>(band), static_cast<int32_t>(s),
                             static_cast<int16_t>(c0))) {
            Log(id, "Skip mid channel: %d", c0);
            continue;
        }
        const double weight = sub.highWeight / kWeightScale;
        const double delta = target - powers[s];
        const auto level = static_cast<int16_t>(table.powerLevel[s]);
        // A zero level would make the weight infinite, and a weight of 2 or more wraps the
        // signed field into a negative one: both are refused, the table stays as it was.
        if (level == 0) {
            LogError(id, "weighting: power level %u of the table is 0", s);
            m_errorStatus.SetError(4000, "weighting");
            throw CQuorErrorStatus(m_errorStatus);
        }
        const double updated = 1.0 + weight * kStepsPerDb * delta / level;
        Log(id, "delta: %lf, channel power: %lf, target power: %lf", delta, powers[s], target);
        Log(id, "weighting: %lf ==> %lf", weight, updated);
        if (!(updated >= 0.0 && updated <= kMaxWeight)) {
            LogError(id, "weighting: %lf is out of range (0 ~ %lf)", updated, kMaxWeight);
            m_errorStatus.SetError(4000, "weighting");
            throw CQuorErrorStatus(m_errorStatus);
        }
        const auto value = static_cast<int16_t>(std::trunc(updated * kWeightScale));
        if (pcl < sub.midLevel) {
            sub.highWeight = value;
        } else {
            sub.lowWeight = value;
        }
        Owner().ReportLine(GetDisplayName(), "%d, %3.5f, %3.5f, %lf, %lf", sub.maxArfcn, powers[s],
                           target, delta, updated);
    }
    StoreTxData();
}

}  // namespace QUORCalibrationLibrary
