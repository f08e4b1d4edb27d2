// CEdgeApcClass: the open-loop sub-band weighting. A PCL's DAC is calibrated at C0; every
// other sub-band scales it with a Q14 weight (16384 = 1.0) that the item moves until the
// power there lies within the band's flatness range of the power at C0.

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/subband_weighting.h"
#include "items/gsm/tx_level_loop.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSetRampTableTimeoutMs = 3000;
constexpr double kMaxCorrection = 50.0;
constexpr double kAdaptBelowDbm = 33.0;
constexpr uint16_t kNoMaxArfcn = 0xFFFF;
constexpr const char* kC0Keys[kGsmBandCount] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM",
                                                "arfcn_C0_DCS", "arfcn_C0_PCS"};
constexpr const char* kPassNames[2] = {"high", "low"};

}  // namespace

void CEdgeApcClass::CheckSubbandIndex(int32_t band, int16_t s) {
    const char* refusal = band < 0 ? "Undefined FrequencyBand"
                          : s < 0  ? "idx cannot be negative"
                                   : nullptr;
    if (refusal != nullptr) {
        LogError(GetHandleId(), "%s", refusal);
        m_errorStatus.SetError(3000, refusal);
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEdgeApcClass::GetSubbandWeighting(int32_t band, int16_t s, uint16_t pcl, double* weight) {
    CheckSubbandIndex(band, s);
    const EpskSubband& sub = m_epskRampTable[band].subband[s];
    const int16_t field = TakesHighPowerWeighting(static_cast<int16_t>(pcl), sub.midLevel)
                              ? sub.highWeight
                              : sub.lowWeight;
    *weight = DecodeSubbandWeighting(static_cast<uint16_t>(field));
}

void CEdgeApcClass::SetSubbandWeighting(int32_t band, int16_t s, uint16_t pcl, double weight) {
    CheckSubbandIndex(band, s);
    EpskSubband& sub = m_epskRampTable[band].subband[s];
    StoreSubbandWeighting(sub.highWeight, sub.lowWeight,
                          TakesHighPowerWeighting(static_cast<int16_t>(pcl), sub.midLevel),
                          m_subbandLowWeighting != 0, ClampedQ14Field(weight));
}

void CEdgeApcClass::REQ_RfEPSKSetRampTable(int32_t band) {
    GuardItemStep(
        *this, "QUORCalibrationLibrary::CEdgeApcClass::REQ_RfEPSKSetRampTable", [this, band] {
            const uint32_t id = GetHandleId();
            if (band < 0) {
                LogError(id, "Undefined FrequencyBand");
                m_errorStatus.SetError(3000, "Undefined FrequencyBand");
                throw CQuorErrorStatus(m_errorStatus);
            }
            const auto b = static_cast<uint32_t>(band);
            Log(id, "CEdgeApcClass::REQ_RfEPSKSetRampTable() Band: %s", kEpskBandNames[b]);
            if (b <= kGsmBand900) {
                RepeatLowestLevelInLastPlace(m_epskRampTable[b].powerLevel);
            }
            // The phone takes the mid levels as powers; a copy carries them, the table keeps PCLs.
            EpskRampTable sent = m_epskRampTable[b];
            for (EpskSubband& sub : sent.subband) {
                sub.midLevel = static_cast<int16_t>(GetGsmNominalPowerByPcl(b, sub.midLevel));
            }
            Calls().QUOR_Rf_EPSK_SetRampTable_r(static_cast<int>(id), kSetRampTableTimeoutMs, b,
                                                &sent);
        });
}

void CEdgeApcClass::SubBandCalibration() {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "[Subband Calibration]");
    double reference[2] = {0.0, 0.0};
    EdgeInstrumentCalls(kPreSettingsFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Owner().ReportLine(section, "%10s, %12s, %10s, %10s, %16s, %10s, %10s, %14s", "Band",
                           "High/Low PCL", "Arfcn", "PCL", "Referenced Power", "Tx Power",
                           "Weighting", "Flatness Range");
        Log(id, "BAND: %s", kEpskBandNames[band]);
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }
        EdgeInstrumentCalls(kChangeCellBandFallback)
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        const auto c0 = static_cast<int16_t>(GetC0(band));
        const int32_t subbandOfC0 = FindSubband(static_cast<int32_t>(band), c0);
        if (subbandOfC0 < 0) {
            LogError(id, "Could not find mid-channel sub-band index");
            m_errorStatus.SetError(
                1002, ErrorDetailSectionKeyword("C0 for each Bank", kC0Keys[band]).c_str());
            LogError(id, "%s", m_errorStatus.GetStatusText());
            throw CQuorErrorStatus(m_errorStatus);
        }
        uint32_t passes = 0;
        SubbandCalPcls pcls{};
        GetSubbandCalPcls(static_cast<int32_t>(band), &passes, &pcls, subbandOfC0);
        auto wantedOf = [this, band](int16_t pcl, uint16_t* index) {
            ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), index);
            return m_epskWantedPower[band][*index];
        };
        for (uint32_t p = 0; p < passes; ++p) {
            Owner().CheckIfUserTerminate();
            Log(id, "Measure base power iteration: %d", p);
            const int16_t pcl = p == 0 ? pcls.first : pcls.second;
            uint16_t index = 0;
            const double wanted = wantedOf(pcl, &index);
            SampleTxPower(static_cast<uint16_t>(c0), wanted, pcl, kContinuousFrames, &reference[p]);
        }
        for (uint32_t s = 0; s < m_subbandCount[band] && s < kEpskSubbandEntries; ++s) {
            GetSubbandCalPcls(static_cast<int32_t>(band), &passes, &pcls, static_cast<int32_t>(s));
            for (uint32_t p = 0; p < passes; ++p) {
                Owner().CheckIfUserTerminate();
                const int16_t pcl = p == 0 ? pcls.first : pcls.second;
                const auto sub = static_cast<int16_t>(s);
                double w = 0.0;
                GetSubbandWeighting(static_cast<int32_t>(band), sub, static_cast<uint16_t>(pcl),
                                    &w);
                Log(id, "----- calibrate %s weighting -----", kPassNames[p]);
                const EpskSubband& entry = m_epskRampTable[band].subband[s];
                if (static_cast<uint16_t>(entry.maxArfcn) == kNoMaxArfcn) {
                    break;
                }
                uint16_t arfcn = static_cast<uint16_t>(entry.maxArfcn);
                if (m_txSubbandCalibratedOnMaxArfcn == 0 &&
                    !GetSubbandCenterArfcn(band, s, &arfcn)) {
                    m_errorStatus.SetError(
                        1002,
                        ErrorDetailSectionKeyword(kEpskLevelRampSections[band], "Subband max arfcn")
                            .c_str());
                    LogError(id, "%s", m_errorStatus.GetStatusText());
                    throw CQuorErrorStatus(m_errorStatus);
                }
                if (IsArfcnInSubband(static_cast<int32_t>(band), static_cast<int32_t>(s), c0)) {
                    continue;
                }
                uint16_t index = 0;
                const double wanted = wantedOf(pcl, &index);
                Log(id, "PCL Index: %d", index);
                const int32_t dac0 = m_epskRampTable[band].powerLevel[index];
                if (dac0 == 0) {
                    // A ratio to a zero DAC has no meaning: the level was never calibrated.
                    LogError(id, "PCL %d of %s has APC DAC 0", pcl, kEpskBandNames[band]);
                    m_errorStatus.SetError(4000, "Measure Power");
                    throw CQuorErrorStatus(m_errorStatus);
                }
                int32_t dac = dac0;
                const double range =
                    p == 0 ? m_flatnessRange[band].range : m_flatnessRange[band].rangeMidLevel;
                // The DAC here is the weighting times the level's DAC, never sent itself: it
                // has no range (the form does not keep one).
                TxLevelLoop loop({range, kAdaptBelowDbm, 0.0, kMaxCorrection, 0},
                                 kEpskSubbandLoopForm, m_epskCorrection[band][s]);
                double power = 0.0;
                bool within = false;
                for (uint32_t j = 0; j < m_recursiveTimes; ++j) {
                    Owner().CheckIfUserTerminate();
                    SampleTxPower(arfcn, wanted, pcl, kContinuousFrames, &power);
                    Log(id, "Read TX power = %lf, (reference: %f, diff: %f)", power, reference[p],
                        power - reference[p]);
                    if (loop.Reached(reference[p], power)) {
                        GetSubbandWeighting(static_cast<int32_t>(band), sub,
                                            static_cast<uint16_t>(pcl), &w);
                        Log(id, "Final weighting = %f", w);
                        within = true;
                        break;
                    }
                    const TxLevelStep next = loop.Next(reference[p], power, dac);
                    if (next.learnt) {
                        Log(id, "new C = %f", loop.DacPerDb());
                    }
                    Log(id, "ss1 = %d", next.dac - dac);
                    dac = next.dac;
                    Log(id, "last dac = %d", dac);
                    w = static_cast<double>(dac) / dac0;
                    SetSubbandWeighting(static_cast<int32_t>(band), sub, static_cast<uint16_t>(pcl),
                                        w);
                    Log(id, "new weighting = %f", w);
                    REQ_RfEPSKSetRampTable(static_cast<int32_t>(band));
                }
                if (!within && !loop.Reached(reference[p], power)) {
                    LogError(id, "( Out of Range ), read TX power = %.3f, check range = %.1f",
                             power, range);
                    m_errorStatus.SetError(4000, "Measure Power");
                    throw CQuorErrorStatus(m_errorStatus);
                }
                Owner().ReportLine(section, "%10s, %12s, %10d, %10d, %16f, %10f, %10f, %14f",
                                   kEpskBandNames[band], kPassNames[p], arfcn, pcl, reference[p],
                                   power, w, range);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
