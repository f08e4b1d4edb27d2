// CGSMApcClass: the sub-band weightings of the ramp tables and the closed-loop detector slope.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/subband_weighting.h"
#include "items/gsm/txpc_detector_slope.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxpcTimeoutMs = 1000;
constexpr uint16_t kMidChannelCompensation = 4096;

}  // namespace

void CGSMApcClass::GetSubbandCalibrationPcls(uint32_t band, int32_t* passCount, int32_t pcls[2],
                                             uint32_t subband) {
    if (band >= kGsmBandCount || subband >= kGsmSubbandCount) {
        return;
    }
    const int16_t check = m_flatnessCheckPcl[band];
    pcls[0] = check == -1 ? GetGsmMinPcl(band) : check;
    if (m_subbandLowWeighting != 0) {
        *passCount = 2;
        pcls[1] = m_txBlocks[band].subbands[subband].midLevel;
    } else {
        *passCount = 1;
        pcls[1] = pcls[0];
    }
    Log(ICalibrationInterface::GetHandleId(), "Iteration: %d; Cal PCL: %d, %d", *passCount, pcls[0],
        pcls[1]);
}

double CGSMApcClass::GetSubbandWeighting(uint32_t band, uint32_t subband, int32_t pcl) const {
    if (band >= kGsmBandCount || subband >= kGsmSubbandCount) {
        return 1.0;
    }
    const GsmSubbandEntry& entry = m_txBlocks[band].subbands[subband];
    return DecodeSubbandWeighting(TakesHighPowerWeighting(pcl, static_cast<int32_t>(entry.midLevel))
                                      ? entry.weightA
                                      : entry.weightB);
}

void CGSMApcClass::SetSubbandWeighting(uint32_t band, uint32_t subband, int32_t pcl,
                                       double weighting) {
    if (band >= kGsmBandCount || subband >= kGsmSubbandCount) {
        return;
    }
    // A weighting of 4 or more, below 0 or not a number does not fit the field: it would wrap
    // into an unrelated power.
    GsmSubbandEntry& entry = m_txBlocks[band].subbands[subband];
    StoreSubbandWeighting(entry.weightA, entry.weightB,
                          TakesHighPowerWeighting(pcl, static_cast<int32_t>(entry.midLevel)),
                          m_subbandLowWeighting != 0, EncodeSubbandWeighting(weighting));
}

double CGSMApcClass::GetTxpcDetectorSlope(uint32_t band, uint32_t a, uint32_t b,
                                          double powerDifference) {
    if (band >= kGsmBandCount || a >= kGsmLevelCount || b >= kGsmLevelCount) {
        return 0.0;
    }
    return TxpcDetectorSlopeOfChip(m_ggeCapability.rfChipId, m_txpc.pdValue[band][a],
                                   m_txpc.pdValue[band][b], powerDifference);
}

bool CGSMApcClass::TXPCCL_CalcSubbandCompensation(uint32_t band, int32_t subbandOfC0,
                                                  const double* measured) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "Band: %s", kGsmBandName[band]);
    Owner().ReportLine(section,
                       "Arfcn, TX Power, Target Power, PD value, Ideal PD value, Compensation, "
                       "Check Result");
    if (subbandOfC0 < 0 || subbandOfC0 >= static_cast<int32_t>(kGsmSubbandCount)) {
        m_errorStatus.SetError(2002, "Subband max arfcn");
        LogError(id, "%s", m_errorStatus.GetStatusText());
        return false;
    }
    // The phone answers the detector reading of every sub-band in the high-weight fields.
    GsmRampTable readings = m_txBlocks[band];
    // Handed back: the failure's detail has no error text.
    const QUOR_RESULT result = ReturnedCalls().QUOR_Rf_GetTXPCSubbandCompensationGMSK_r(
        static_cast<int>(id), kTxpcTimeoutMs, band, &readings);
    if (result != 0) {
        const std::string detail =
            ErrorDetailCommand("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r", result);
        m_errorStatus.SetError(4001, detail.c_str());
        LogError(id, "%s", detail.c_str());
        return false;
    }
    Owner().CheckIfUserTerminate();
    Log(id, "Target < get closed-loop subband compensation");
    const int16_t n = LevelCount(band);
    const double wanted = m_wantedPower[band][n - 1];
    const double slope =
        GetTxpcDetectorSlope(band, static_cast<uint32_t>(n - 1), static_cast<uint32_t>(n - 2),
                             wanted - m_wantedPower[band][n - 2]);
    Log(id, "Slope: %lf", slope);
    if (slope == 0.0 || !std::isfinite(slope)) {
        // Without a slope no detector difference converts to dB.
        m_errorStatus.SetError(4000, "Compensation (dB)");
        LogError(id, "%s", m_errorStatus.GetStatusText());
        return false;
    }
    GsmSubbandEntry* entries = m_txBlocks[band].subbands;
    const int32_t pdOfC0 = readings.subbands[subbandOfC0].weightA;
    bool pass = true;
    for (size_t j = 0; j < kGsmSubbandCount && entries[j].maxArfcn != kGsmSubbandUnused; ++j) {
        if (static_cast<int32_t>(j) == subbandOfC0) {
            Log(id, "Compensation: (4096) mid-channel");
            continue;
        }
        const int32_t pd = readings.subbands[j].weightA;
        Log(id, "PD Report: %5d, output power: %.3lf (wanted: %.3lf)", pd, measured[j], wanted);
        const TxpcSubbandCompensation c =
            CompensateTxpcSubband(pd, pdOfC0, measured[j], wanted, slope);
        Log(id, "Ideal PD Report: %.3lf (%5d + %.3lf * %.3lf)", c.idealPd, pd, wanted - measured[j],
            slope);
        const bool inRange =
            c.compensationDb <= m_maxSubbandComp && c.compensationDb >= m_minSubbandComp;
        if (!inRange) {
            LogError(id, "Compensation (dB): %.3lf (out of range) (MAX: %.3lf, MIN: %.3lf",
                     c.compensationDb, m_maxSubbandComp, m_minSubbandComp);
            m_errorStatus.SetError(4000, "Compensation (dB)");
            pass = false;
        }
        // A difference beyond what the field holds is limited to it instead of wrapping.
        const double stored = std::clamp(kMidChannelCompensation + std::trunc(c.pdDifference), 0.0,
                                         static_cast<double>(std::numeric_limits<uint16_t>::max()));
        entries[j].weightA = static_cast<uint16_t>(stored);
        Log(id, "Compensation: %5d (4096+%.3lf)", entries[j].weightA, c.pdDifference);
        Owner().ReportLine(section, "%d, %3.5f, %3.5f, %d, %.5f, %.5f, %s", entries[j].maxArfcn,
                           measured[j], wanted, pd, c.idealPd, c.compensationDb,
                           inRange ? "PASS" : "FAIL");
    }
    entries[subbandOfC0].weightA = kMidChannelCompensation;
    return pass;
}

}  // namespace QUORCalibrationLibrary
