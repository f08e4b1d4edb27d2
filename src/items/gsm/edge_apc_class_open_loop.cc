// CEdgeApcClass: the open-loop sub-band weights of the chips whose uplink fast-hopping run
// measures every sub-band in one sweep. Each sub-band's weight moves the DAC by the power it
// misses, at 32 DAC steps per dB, relative to the sub-band's level; the sub-band holding C0
// keeps its weights.

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kEvaluatedSubbands = 11;
constexpr double kQ14 = 16384.0;
constexpr double kDacStepsPerDb = 32.0;

}  // namespace

void CEdgeApcClass::Evaluate_Sulmek_EPSKOpenLoopWeighting(uint32_t band, uint16_t c0, double target,
                                                          const double* powers, int32_t pcl) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::Evaluate_Sulmek_EPSKOpenLoopWeighting");
    // A negative band arrives as a large number.
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
    EpskRampTable& table = m_epskRampTable[band];
    Owner().ReportLine(GetDisplayName(), "Band: (%s)", kEpskBandNames[band]);
    Owner().ReportLine(GetDisplayName(), "Arfcn, TX Power, Target Power, Delta, Weighting");
    for (int s = 0; s < kEvaluatedSubbands; ++s) {
        EpskSubband& sub = table.subband[s];
        if (sub.maxArfcn == kEpskSubbandUnused) {
            break;
        }
        Log(id, "<< subband: %d >>", sub.maxArfcn);
        if (IsArfcnInSubband(static_cast<int32_t>(band), s, static_cast<int16_t>(c0))) {
            Log(id, "Skip mid channel: %d", c0);
            continue;
        }
        const auto level = static_cast<int16_t>(table.powerLevel[s]);
        if (level == 0) {
            // No DAC to scale: a weight from it would be infinite.
            LogError(id, "Sub-band %d: power level 0, no weighting", s);
            m_errorStatus.SetError(4000, "Measure Power");
            throw CQuorErrorStatus(m_errorStatus);
        }
        const double weight = static_cast<uint16_t>(sub.highWeight) / kQ14;
        const double delta = target - powers[s];
        const double updated = 1.0 + weight * kDacStepsPerDb * delta / level;
        Log(id, "delta: %lf, channel power: %lf, target power: %lf", delta, powers[s], target);
        Log(id, "weighting: %lf ==> %lf", weight, updated);
        const int16_t value = ClampedQ14Field(updated);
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
