// CGSMApcClass: the sub-band weightings of the ramp tables and the closed-loop detector slope.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/txpc_detector_slope.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kWeightScale = 16384.0;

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
    return (static_cast<int32_t>(entry.midLevel) <= pcl ? entry.weightB : entry.weightA) /
           kWeightScale;
}

void CGSMApcClass::SetSubbandWeighting(uint32_t band, uint32_t subband, int32_t pcl,
                                       double weighting) {
    if (band >= kGsmBandCount || subband >= kGsmSubbandCount) {
        return;
    }
    // A weighting of 4 or more, below 0 or not a number does not fit the field: it would wrap
    // into an unrelated power.
    double scaled = std::trunc(weighting * kWeightScale);
    if (std::isnan(scaled)) {
        scaled = kWeightScale;
    }
    scaled = std::clamp(scaled, 0.0, static_cast<double>(std::numeric_limits<uint16_t>::max()));
    const auto value = static_cast<uint16_t>(scaled);
    GsmSubbandEntry& entry = m_txBlocks[band].subbands[subband];
    if (pcl < static_cast<int32_t>(entry.midLevel)) {
        entry.weightA = value;
    } else {
        entry.weightB = value;
    }
    if (m_subbandLowWeighting == 0) {
        entry.weightB = value;
    }
}

double CGSMApcClass::GetTxpcDetectorSlope(uint32_t band, uint32_t a, uint32_t b,
                                          double powerDifference) {
    if (band >= kGsmBandCount || a >= kGsmLevelCount || b >= kGsmLevelCount) {
        return 0.0;
    }
    return TxpcDetectorSlopeOfChip(m_ggeCapability.rfChipId, m_txpc.pdValue[band][a],
                                   m_txpc.pdValue[band][b], powerDifference);
}

}  // namespace QUORCalibrationLibrary
