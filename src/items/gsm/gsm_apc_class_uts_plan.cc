// CGSMApcClass: its part in the uplink fast-hopping calibration. The item arranges the GMSK
// sweeps into the uplink item's plan and turns the executed plan's (DAC, power) samples into
// the band's level DACs.

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/gge_uts_plan_steps.h"
#include "items/gsm/gge_uts_subband_sweep.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_uts_entry_dacs.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kMiddleChannelTargetDbm = 33.0;
constexpr double kSubbandTargetMarginDb = 1.0;
constexpr uint16_t kUnitWeight = 0x4000;
constexpr int32_t kDacMax = 1023;
constexpr size_t kMaxPlanEntries = 2;
constexpr const char kEvaluateName[] =
    "QUORCalibrationLibrary::CGSMApcClass::EvaluateCalibrationResult";

}  // namespace

void CGSMApcClass::CheckPlanBand(int32_t band, const char* detail) {
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(ICalibrationInterface::GetHandleId(), "eFreqBand = %d, failed", band);
        m_errorStatus.SetError(3000, detail);
        throw m_errorStatus;
    }
}

void CGSMApcClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcClass::ArrangeCalibrationPlan()");
    plan.entries.clear();
    CheckPlanBand(plan.band, "Undefined FrequencyBand");
    if (plan.stepCount < 0 || plan.stepCount > static_cast<int32_t>(kUtsSteps100)) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        throw m_errorStatus;
    }
    const auto band = static_cast<uint32_t>(plan.band);
    const size_t rounds = GetLowestPclAboveMinPower(band) != GetGsmMaxPcl(band) ? 2 : 1;
    const USS step = UtsPhoneStep(*this, band, static_cast<uint16_t>(GetC0(band)),
                                  static_cast<uint8_t>(plan.slotCount), 1, kUtsModulationCodeGmsk);
    for (size_t r = 0; r < rounds; ++r) {
        GgeUtsPlanEntry entry;
        for (int32_t i = 0; i < plan.stepCount; ++i) {
            PutUtsStep(*this, entry, static_cast<size_t>(i), step);
        }
        SetUtsEntryHeader(entry, {band, static_cast<size_t>(plan.stepCount), kUtsGmsk, 0,
                                  kMiddleChannelTargetDbm, static_cast<uint32_t>(plan.repeatCount),
                                  r == 0 ? m_apcDcOffset[band] : m_lowApcDcOffset[band]});
        plan.entries.push_back(entry);
    }
}

void CGSMApcClass::PlanEntryLevels(uint32_t band, int32_t modulation, size_t entry, size_t entries,
                                   int16_t* top, int16_t* bottom) {
    const auto levelTop = static_cast<int16_t>(GetGsmPclLevelCount(band, modulation != 0) - 1);
    const int16_t split = UtsLevelOfPcl(band, GetLowestPclAboveMinPower(band));
    const UtsEntryLevels levels = UtsEntryLevelsOf(levelTop, split, entry, entries);
    *top = levels.top;
    *bottom = levels.bottom;
}

void CGSMApcClass::PrepareUtsEvaluation(const GgeUtsPlan& plan, const char* qualifiedName,
                                        UtsEntrySamples* samples, UtsLevelRange* levels) {
    Owner().ReportLine(GetDisplayName(), "[FHC PCL Calibration]");
    CheckPlanBand(plan.band, "Undefined FrequencyBand");
    if (plan.entries.empty() || plan.entries.size() > kMaxPlanEntries) {
        // One entry covers every level, two split them: any other plan was not arranged here.
        LogError(ICalibrationInterface::GetHandleId(), "%s() failed.", qualifiedName);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("plan entry").c_str());
        throw m_errorStatus;
    }
    const auto band = static_cast<uint32_t>(plan.band);
    samples->entry = &plan.entries.front();
    samples->count = plan.stepCount;
    samples->mathMode = static_cast<uint8_t>(plan.mathMode);
    samples->fitUpperPower = m_wantedPower[band][UtsLevelOfPcl(band, GetGsmMinPcl(band))];
    samples->fitLowerPower = m_correction[band][UtsLevelOfPcl(band, GetGsmMaxPcl(band))];
    levels->wantedPower = m_wantedPower[band];
    levels->correction = m_correction[band];
    levels->modulation = kUtsGmsk;
    PlanEntryLevels(band, plan.modulation, 0, 1, &levels->top, &levels->bottom);
}

void CGSMApcClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::EvaluateCalibrationResult()");
    UtsEntrySamples samples;
    UtsLevelRange levels;
    PrepareUtsEvaluation(plan, kEvaluateName, &samples, &levels);
    const auto band = static_cast<uint32_t>(plan.band);
    // Both entries go into a copy: a band whose second entry fails keeps its whole table.
    GsmRampTable table = m_txBlocks[band];
    GsmApcUtsEntryDacs dacs(*this);
    for (size_t r = 0; r < plan.entries.size(); ++r) {
        samples.entry = &plan.entries[r];
        PlanEntryLevels(band, plan.modulation, r, plan.entries.size(), &levels.top, &levels.bottom);
        if (!EvaluateUtsEntry(dacs, band, &table, samples, levels)) {
            LogError(id, "%s() failed.", kEvaluateName);
            m_errorStatus.SetError(3000, kEvaluateName);
            throw m_errorStatus;
        }
    }
    m_txBlocks[band] = table;
}

void CGSMApcClass::ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t capacity) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::ArrangeSubbandCalibrationPlan()");
    plan.entries.clear();
    CheckPlanBand(plan.band, "Undefined FrequencyBand");
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t samples = m_fhcPclDacDeltaSamples;
    if (samples < 2) {
        // One sample has no interval between the sweep's ends.
        m_errorStatus.SetError(
            1002, ErrorDetailSectionKeyword(kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_SAMPLES")
                      .c_str());
        throw m_errorStatus;
    }
    const size_t room = std::min<size_t>(capacity, kUtsSteps100);
    const int32_t lowestAbove = GetLowestPclAboveMinPower(band);
    int32_t passes = 0;
    int32_t pcls[2] = {};
    GetSubbandCalibrationPcls(band, &passes, pcls, 0);
    GsmSubbandEntry* sub = m_txBlocks[band].subbands;
    const auto c0 = static_cast<int32_t>(GetC0(band));
    GgeUtsPlanEntry entry;
    size_t k = 0;
    for (int32_t p = 0; p < passes; ++p) {
        uint16_t index = 0;
        if (pcls[p] < 0 ||
            ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcls[p]), &index) != 0) {
            // A PCL the band lacks has no DAC to sweep around.
            LogError(id, "subbandCalPcl_index cannot be negative");
            m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("subbandCalPcl_index").c_str());
            throw m_errorStatus;
        }
        const auto level = static_cast<int16_t>(index);
        const int16_t highLevel = UtsLevelOfPcl(band, lowestAbove);
        Log(id, "PCL Index: %d, High DC Offset PCL Index: %d", level, highLevel);
        int32_t midDac = m_txBlocks[band].levelDac[level];
        if (level < highLevel) {
            Log(id, "mid_channel_dac = NVRAM Dac (%d) + (Low DC offset - High DC Offset) (%d - %d)",
                midDac, m_lowApcDcOffset[band], m_apcDcOffset[band]);
            midDac += m_lowApcDcOffset[band] - m_apcDcOffset[band];
        }
        const int32_t range = p == 0 ? m_fhcPclDacDeltaRange : m_fhcPclDacDeltaRangeMidLevel;
        const UtsDacSweep sweep = UtsDacSweepAround(midDac, range, samples);
        Log(id, "[TX sub-band flatness] Max: %d, Min: %d, interval: %d", sweep.max, sweep.min,
            sweep.interval);
        for (int32_t j = 0;
             j < static_cast<int32_t>(kGsmSubbandCount) && sub[j].maxArfcn != kGsmSubbandUnused;
             ++j) {
            if (UtsSubbandHoldsChannel(static_cast<uint32_t>(j), j == 0 ? 0 : sub[j - 1].maxArfcn,
                                       sub[j].maxArfcn, c0)) {
                if (j == 0) {
                    Log(id, "Skip C0(%d)", c0);
                } else {
                    Log(id, "Skip %d ~ C0(%d) ~ %d", sub[j - 1].maxArfcn, c0, sub[j].maxArfcn);
                }
                sub[j].weightA = kUnitWeight;
                sub[j].weightB = kUnitWeight;
                continue;
            }
            uint16_t arfcn = static_cast<uint16_t>(sub[j].maxArfcn);
            if (m_subbandCalibratedOnMaxArfcn == 0) {
                GetSubbandCenterArfcn(band, static_cast<uint32_t>(j), &arfcn);
            }
            USS step = UtsPhoneStep(*this, band, arfcn, 1, 1, kUtsModulationCodeGmsk);
            for (int32_t s = 0; s < samples; ++s) {
                if (k >= room) {
                    const std::string detail =
                        "Measurement step exceeds the limitation(" + std::to_string(capacity) + ")";
                    LogError(id, "Measurement step exceeds the limitation(%d)", capacity);
                    m_errorStatus.SetError(3000, detail.c_str());
                    throw m_errorStatus;
                }
                int32_t dac = UtsSweepDac(sweep, s, plan.mathMode);
                if (dac < 0) {
                    LogWarning(id, "calibrated subband dac less than 0, clipping to 0");
                } else if (dac > kDacMax) {
                    LogWarning(id, "calibrated subband dac over 1023, clipping to 1023");
                }
                dac = std::clamp(dac, 0, kDacMax);
                step.apc_dac_pcl_value[0] = static_cast<uint16_t>(dac);
                Log(id, "[TX sub-band flatness] USS[%d].apc_dac_pcl_value[0]: %d arfcn: %d",
                    static_cast<int>(k), dac, arfcn);
                PutUtsStep(*this, entry, k, step);
                ++k;
            }
        }
    }
    SetUtsEntryHeader(
        entry, {band, k, kUtsGmsk, 1,
                m_wantedPower[band][UtsLevelOfPcl(band, pcls[0])] + kSubbandTargetMarginDb, 1,
                m_apcDcOffset[band]});
    plan.entries.push_back(entry);
}

}  // namespace QUORCalibrationLibrary
