// CEdgeApcClass: its part in the uplink fast-hopping calibration. The item arranges the EPSK
// sweeps into the uplink item's plan and turns the executed plan's (DAC, power) samples into
// the band's PCL DACs.

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/gge_uts_plan_steps.h"
#include "items/gsm/gge_uts_subband_sweep.h"
#include "items/gsm/gsm_apc_uts_entry_dacs.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kItcQueryTimeoutMs = 1000;
constexpr uint16_t kItcPclWhenUnknown = 21;
constexpr double kMiddleChannelTargetDbm = 28.0;
constexpr double kSubbandTargetMarginDb = 1.0;
constexpr int16_t kUnitWeight = 16384;
constexpr int32_t kDacMax = 1023;
constexpr size_t kPaVbiasEightEntries = 8;
constexpr int32_t kSearchedSubbands = 11;

// Restores a band's TX block of the base when the evaluation ends, however it ends.
class TxBlockRestore {
  public:
    TxBlockRestore(GsmTxBandBlock* slot) : m_slot(slot), m_saved(*slot) {}
    ~TxBlockRestore() { *m_slot = m_saved; }
    TxBlockRestore(const TxBlockRestore&) = delete;
    TxBlockRestore& operator=(const TxBlockRestore&) = delete;

  private:
    GsmTxBandBlock* m_slot;
    GsmTxBandBlock m_saved;
};

static_assert(sizeof(EpskRampTable) == sizeof(GsmTxBandBlock), "one ramp table layout");

}  // namespace

void CEdgeApcClass::CheckPlanBand(int32_t band) {
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(GetHandleId(), "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

const GgeUtsPlanEntry& CEdgeApcClass::MeasuredEntry(const GgeUtsPlan& plan) {
    CheckPlanBand(plan.band);
    if (plan.entries.empty()) {
        LogError(GetHandleId(), "calibrationPlan.sElementList is empty");
        m_errorStatus.SetError(3000, "calibrationPlan.sElementList is empty");
        throw CQuorErrorStatus(m_errorStatus);
    }
    return plan.entries.front();
}

bool CEdgeApcClass::Get_ITCPCL(uint16_t out[2]) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcZarvoClass::Get_ITCPCL()");
    unsigned int value = 0;
    const QUOR_RESULT result =
        RecordingCalls().QUOR_QueryITC_PCL_r(static_cast<int>(id), kItcQueryTimeoutMs, &value);
    if (result != 0) {
        return false;
    }
    out[0] = static_cast<uint16_t>(value >> 16);
    out[1] = static_cast<uint16_t>(value & 0xFFFFu);
    return true;
}

uint16_t CEdgeApcClass::ItcPclOfBand(uint32_t band) {
    uint16_t itc[2] = {};
    if (!Get_ITCPCL(itc)) {
        return kItcPclWhenUnknown;
    }
    return band <= kGsmBand900 ? itc[1] : itc[0];
}

uint8_t CEdgeApcClass::GetPaVbiasByLevel(uint32_t band, uint32_t level) {
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return 0;
    }
    if (level >= kPaVbiasEightEntries) {
        // The eight-entry form has no entry there; the step carries no PA Vbias.
        Log(GetHandleId(), "PA Vbias level index %u is beyond the eight entries, 0 is used", level);
        return 0;
    }
    return m_paVbias.eight[band - 1][level].vbias;
}

GgeUtsPlanEntry CEdgeApcClass::MiddleChannelEntry(const GgeUtsPlan& plan, uint8_t paVbias,
                                                  uint8_t itcFlag, uint16_t apcDcOffset) {
    const auto band = static_cast<uint32_t>(plan.band);
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    const auto slots = static_cast<uint8_t>(plan.slotCount);
    GgeUtsPlanEntry entry;
    SetUtsEntryHeader(
        entry, {band, static_cast<size_t>(plan.stepCount), kUtsEpsk, 0, kMiddleChannelTargetDbm,
                static_cast<uint32_t>(plan.repeatCount), apcDcOffset});
    USS step = UtsPhoneStep(*this, band, c0, slots, 1, kUtsModulationCodeEpsk);
    std::fill(std::begin(step.paVbias), std::end(step.paVbias), paVbias);
    std::fill(std::begin(step.itcFlag), std::end(step.itcFlag), itcFlag);
    for (int32_t i = 0; i < plan.stepCount; ++i) {
        PutUtsStep(*this, entry, static_cast<size_t>(i), step);
    }
    return entry;
}

void CEdgeApcClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::ArrangeCalibrationPlan()");
    plan.entries.clear();
    CheckPlanBand(plan.band);
    if (plan.stepCount < 0 || plan.stepCount > static_cast<int32_t>(kUtsSteps100)) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto band = static_cast<uint32_t>(plan.band);
    Log(id, "Band: %s", kEpskBandNames[band]);
    plan.entries.push_back(MiddleChannelEntry(plan, 0, 0, m_apcDcOffset[band]));
}

void CEdgeApcClass::ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t maxSteps) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::ArrangeSubbandCalibrationPlan()");
    plan.entries.clear();
    // The band names every table below: it is checked before its first use.
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t hiPcl = GetLowestPclAboveMinPower(band);
    Log(id, "high_apc_dc_offset_pcl: %d", hiPcl);
    const int32_t samples = m_fhcPclDacDeltaSamples;
    if (samples < 2) {
        // One sample has no interval between the sweep's ends.
        m_errorStatus.SetError(
            1002, ErrorDetailSectionKeyword(kGsmTxPclTableSection, "FHC_MAX_PCL_DAC_DELTA_SAMPLES")
                      .c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const size_t capacity = std::min<size_t>(maxSteps, kUtsSteps100);
    const uint16_t itc = ItcPclOfBand(band);
    uint32_t passes = 0;
    SubbandCalPcls pcls{};
    GetSubbandCalPcls(static_cast<int32_t>(band), &passes, &pcls, 0);
    auto levelOf = [this, id, band](int16_t pcl) {
        uint16_t idx = 0;
        if (pcl < 0 || ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), &idx) != 0) {
            LogError(id, "subbandCalPcl_index cannot be negative");
            m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("subbandCalPcl_index").c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        return idx;
    };
    const EpskSubband* sub = m_epskRampTable[band].subband;
    const auto c0 = static_cast<int32_t>(GetC0(band));
    GgeUtsPlanEntry entry;
    size_t k = 0;
    for (uint32_t p = 0; p < passes; ++p) {
        const int16_t pcl = p == 0 ? pcls.first : pcls.second;
        const uint16_t idx = levelOf(pcl);
        Log(id, "PCL Index: %d", idx);
        const int32_t range = p == 0 ? m_fhcPclDacDeltaRange : m_fhcPclDacDeltaRangeMidLevel;
        const int32_t dac0 = m_epskRampTable[band].powerLevel[idx];
        const UtsDacSweep sweep = UtsDacSweepAround(dac0, range, samples);
        Log(id, "[TX sub-band flatness] Max: %d, Min: %d, interval: %d", sweep.max, sweep.min,
            sweep.interval);
        for (int32_t s = 0; s < kSearchedSubbands && sub[s].maxArfcn != kEpskSubbandUnused; ++s) {
            if (UtsSubbandHoldsChannel(static_cast<uint32_t>(s), s == 0 ? 0 : sub[s - 1].maxArfcn,
                                       sub[s].maxArfcn, c0)) {
                m_epskRampTable[band].subband[s].highWeight = kUnitWeight;
                m_epskRampTable[band].subband[s].lowWeight = kUnitWeight;
                if (s == 0) {
                    Log(id, "Skip C0(%d)", c0);
                } else {
                    Log(id, "Skip %d ~ C0(%d) ~ %d", sub[s - 1].maxArfcn, c0, sub[s].maxArfcn);
                }
                continue;
            }
            uint16_t arfcn = static_cast<uint16_t>(sub[s].maxArfcn);
            if (m_txSubbandCalibratedOnMaxArfcn == 0 &&
                !GetSubbandCenterArfcn(band, static_cast<uint32_t>(s), &arfcn)) {
                LogError(id,
                         "The subband configuration of the cfg setting is incorrect, please check");
                m_errorStatus.SetError(1002, ErrorDetailSectionKeyword(kEpskLevelRampSections[band],
                                                                       "Subband max arfcn")
                                                 .c_str());
                throw CQuorErrorStatus(m_errorStatus);
            }
            USS step = UtsPhoneStep(*this, band, arfcn, 1, 1, kUtsModulationCodeEpsk);
            std::fill(std::begin(step.paVbias), std::end(step.paVbias),
                      GetPaVbiasByLevel(band, idx));
            std::fill(std::begin(step.itcFlag), std::end(step.itcFlag), pcl > itc ? 1 : 0);
            for (int32_t j = 0; j < samples; ++j) {
                if (k >= capacity) {
                    LogError(id, "Measurement step exceeds the limitation(%d)", maxSteps);
                    m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("uss_idx").c_str());
                    throw CQuorErrorStatus(m_errorStatus);
                }
                // A sweep around a DAC near either end stays within the DAC's range.
                const int32_t dac = std::clamp(UtsSweepDac(sweep, j, plan.mathMode), 0, kDacMax);
                step.apc_dac_pcl_value[0] = static_cast<uint16_t>(dac);
                Log(id, "[TX sub-band flatness] USS[%d].apc_dac_pcl_value[0]: %d arfcn: %d",
                    static_cast<int>(k), dac, arfcn);
                PutUtsStep(*this, entry, k, step);
                ++k;
            }
        }
    }
    SetUtsEntryHeader(entry, {band, k, kUtsEpsk, 1,
                              m_epskWantedPower[band][levelOf(pcls.first)] + kSubbandTargetMarginDb,
                              1, m_apcDcOffset[band]});
    plan.entries.push_back(entry);
}

void CEdgeApcClass::EvaluateEntry(const GgeUtsPlan& plan, const GgeUtsPlanEntry& entry,
                                  int16_t start, int16_t end) {
    const auto band = static_cast<uint32_t>(plan.band);
    UtsEntrySamples samples;
    samples.entry = &entry;
    samples.count = plan.stepCount;
    samples.mathMode = static_cast<uint8_t>(plan.mathMode);
    samples.fitUpperPower = m_epskWantedPower[band][UtsLevelOfPcl(band, GetGsmMinPcl(band))];
    samples.fitLowerPower = m_epskPowerCorrection[band][UtsLevelOfPcl(band, GetGsmMaxPcl(band))];
    UtsLevelRange levels;
    levels.wantedPower = m_epskWantedPower[band];
    levels.correction = m_epskPowerCorrection[band];
    levels.modulation = kUtsEpsk;
    levels.top = start;
    levels.bottom = end;
    // The base's DAC calculation reads the sub-band weights from its TX block of the band:
    // that block holds the EPSK table while the calculation runs.
    TxBlockRestore restore(&m_txBlocks[band]);
    std::memcpy(&m_txBlocks[band], &m_epskRampTable[band], sizeof(GsmTxBandBlock));
    GsmTxBandBlock work = m_txBlocks[band];
    GsmApcUtsEntryDacs dacs(*this);
    if (!EvaluateUtsEntry(dacs, band, &work, samples, levels)) {
        throw CQuorErrorStatus(m_errorStatus);
    }
    for (int32_t i = std::max<int32_t>(end, 0); i <= start && i < 16; ++i) {
        m_epskRampTable[band].powerLevel[i] = work.levelDac[i];
    }
}

void CEdgeApcClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::EvaluateCalibrationResult()");
    Owner().ReportLine(GetDisplayName(), "[FHC PCL Calibration]");
    CheckPlanBand(plan.band);
    if (plan.entries.empty()) {
        LogError(id, "The plan holds no measurement");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("plan entry").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto band = static_cast<uint32_t>(plan.band);
    EvaluateEntry(plan, plan.entries.front(), UtsLevelOfPcl(band, GetGsmMinPcl(band)),
                  UtsLevelOfPcl(band, GetGsmMaxPcl(band)));
}

}  // namespace QUORCalibrationLibrary
