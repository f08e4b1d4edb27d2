// CEDGEApc8PaClass: its part in the uplink fast-hopping calibration. The item arranges one
// EPSK burst per PA control level at the band's C0, each at the level's PCL, and turns the
// measured powers into the levels' PA gains in one pass: 32 steps per dB of power error. The
// sub-band phase measures every sub-band at the calibration PCLs and moves each weight (4096 +
// 8 per dB) by its power's difference to the power of the sub-band holding C0.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/edge_8pa_gain_estimate.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/gge_uts_plan_steps.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kLevelPlanTargetDbm = 28.0;
// Ramp-table power levels are stored in eighths of a dB: a powerLevel of 216 stands for 216 *
// 0.125 = 27.0 dBm.
constexpr double kRampLevelDb = 0.125;
constexpr double kSubbandTargetMarginDb = 1.0;
constexpr double kUnitWeight = 4096.0;
constexpr double kWeightStepsPerDb = 8.0;
// Indexed by band number, so the order must follow the band constants. Band 0 has no C0 key; the
// names serve only as detail in the error for a C0 that lies in no sub-band.
constexpr const char* kC0Keys[kGsmBandCount] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM",
                                                "arfcn_C0_DCS", "arfcn_C0_PCS"};

// Any pass other than 0 yields the second PCL, so callers bound the pass to 0 and 1 themselves.
int16_t CalPclOf(const SubbandCalPcls& pcls, uint32_t it) {
    return it == 0 ? pcls.first : pcls.second;
}

}  // namespace

// Builds a single entry whose step i is the burst of octal level i. EvaluateCalibrationResult
// reads power[i] back for the same level, so the step order is the contract between the two
// methods.
void CEDGEApc8PaClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::ArrangeCalibrationPlan()");
    // Cleared before the first check that can throw, so a rejected plan holds no entries left over
    // from an earlier arrangement.
    plan.entries.clear();
    // The band indexes the level tables below.
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t levels = m_octLevelCount[band];
    // Checked here because the count becomes the number of steps put into the entry. A count of 0
    // passes and gives an entry without steps.
    if (levels < 0 || levels > static_cast<int32_t>(kEpskPaOctLevelCount)) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("level count").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    plan.stepCount = levels;
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    GgeUtsPlanEntry entry;
    // One expected power serves the whole entry, although the steps run at different PCLs.
    SetUtsEntryHeader(entry, {band, static_cast<size_t>(levels), kUtsEpsk, 1, kLevelPlanTargetDbm,
                              1, m_apcDcOffset[band]});
    for (int32_t i = 0; i < levels; ++i) {
        USS step = UtsPhoneStep(*this, band, c0, 1, 0, kUtsModulationCodeEpsk);
        // Only the first slot's value is set, matching the one-slot step requested above. It holds
        // a PCL number and not a DAC, despite the field's name.
        step.apc_dac_pcl_value[0] = static_cast<uint16_t>(GetOctLevelPcl(band, i));
        PutUtsStep(*this, entry, static_cast<size_t>(i), step);
    }
    plan.entries.push_back(entry);
}

// Needs the plan that ArrangeCalibrationPlan built, after it was executed. The new gain is derived
// from the gain held now, so evaluating the same powers a second time would apply the correction
// to gains already moved.
void CEDGEApc8PaClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::EvaluateCalibrationResult()");
    const GgeUtsPlanEntry& entry = MeasuredEntry(plan);
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t highestPcl = GetGsmMaxPcl(band);
    // Capped again because the count indexes both the level tables and the measured powers; a
    // negative count simply skips the loop.
    const int32_t levels = std::min<int32_t>(m_octLevelCount[band], kEpskPaOctLevelCount);
    for (int32_t i = 0; i < levels; ++i) {
        const int16_t pcl = GetOctLevelPcl(band, i);
        // Level index 0 is the lowest-power PCL, so the index runs against the PCL number: with 19
        // as the band's last PCL, PCL 5 becomes index 14.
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
        const EightPaGainEstimate gain = EstimateEightPaGain(g0, target, measured);
        // The estimate is clamped first because converting an out-of-range double to an integer is
        // undefined. The log then shows the low 16 bits, so an estimate of -3 appears as 65533.
        Log(id, "PCL[%d], TargetPower = %.3f, OriginalGain = %.0f, EstimatedGain = %d", pcl, target,
            g0,
            static_cast<uint16_t>(
                static_cast<int32_t>(std::trunc(std::clamp(gain.estimate, -1e6, 1e6)))));
        if (gain.aboveLimit) {
            LogWarning(id, "    ****** EstimatedGain over range[%.0f], Set to [%.0f]",
                       kEightPaGainLimit, kEightPaGainLimit);
        } else if (gain.belowZero) {
            LogWarning(id, "    ****** EstimatedGain over range[%.0f], Set to [%.0f]", 0.0, 0.0);
        }
        SetOctLevelPaGain(band, i, gain.gain);
    }
    if (!Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
        SetOctLevelPaControlRuntimeToTarget(band);
    }
}

// Counts the leading sub-bands up to the first unused entry; used entries behind a gap do not
// count. Arrangement and evaluation both call this, which keeps step numbers and sub-band numbers
// in agreement.
uint32_t CEDGEApc8PaClass::ArrangedSubbands(uint32_t band) const {
    const EpskSubband* sub = m_epskRampTable[band].subband;
    uint32_t count = 0;
    // The array bound is tested before the entry is read, so a configured count larger than the
    // table cannot index past it.
    while (count < m_subbandCount[band] && count < kEpskSubbandEntries &&
           sub[count].maxArfcn != kEpskSubbandUnused) {
        ++count;
    }
    return count;
}

// Gives the ARFCN a sub-band is measured on: its maximum when the configuration asks for that,
// otherwise its centre. The sub-band holding C0 follows the same rule, so its burst need not lie
// on C0 itself. A sub-band without a centre, such as a GSM900 first one with a maximum between 125
// and 974, throws 1002.
uint16_t CEDGEApc8PaClass::SubbandPlanArfcn(uint32_t band, uint32_t s) {
    uint16_t arfcn = static_cast<uint16_t>(m_epskRampTable[band].subband[s].maxArfcn);
    if (m_txSubbandCalibratedOnMaxArfcn == 0 && !GetSubbandCenterArfcn(band, s, &arfcn)) {
        m_errorStatus.SetError(
            1002,
            ErrorDetailSectionKeyword(kEpskLevelRampSections[band], "Subband max arfcn").c_str());
        LogError(GetHandleId(), "%s", m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
    return arfcn;
}

// Steps are laid out pass by pass, one pass per calibration PCL, with the sub-bands in table order
// inside each. The interface's step limit is not used; the entry's own capacity bounds the plan.
void CEDGEApc8PaClass::ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::ArrangeSubbandCalibrationPlan()");
    plan.entries.clear();
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    uint32_t iterations = 1;
    SubbandCalPcls pcls{};
    GetSubbandCalPcls(plan.band, &iterations, &pcls, 0);
    uint16_t idx = 0;
    // The sign test must come first: a PCL of -1 cast to 16 bits would reach the conversion as
    // 65535.
    if (pcls.first < 0 ||
        ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcls.first), &idx) != 0) {
        LogError(id, "sPCL_Index cannot be negative");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iPclIndex").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    // The first PCL alone sets the expected power for both passes: a wanted power of 27.0 dBm
    // gives 28.0.
    const double target = m_epskWantedPower[band][idx] + kSubbandTargetMarginDb;
    Log(id, "sPCL_Index = %d, d_max_expected_power = %f", idx, target);
    const uint32_t subbands = ArrangedSubbands(band);
    GgeUtsPlanEntry entry;
    // Runs on across the passes: with five sub-bands, sub-band 2 is step 2 in the first pass and
    // step 7 in the second.
    size_t k = 0;
    for (uint32_t it = 0; it < iterations && it < 2; ++it) {
        for (uint32_t s = 0; s < subbands; ++s) {
            if (k >= kUtsEntryResults) {
                m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("uss_idx").c_str());
                throw CQuorErrorStatus(m_errorStatus);
            }
            // The sub-band holding C0 is measured like the others: it gives the reference.
            USS step =
                UtsPhoneStep(*this, band, SubbandPlanArfcn(band, s), 1, 0, kUtsModulationCodeEpsk);
            step.apc_dac_pcl_value[0] = static_cast<uint16_t>(CalPclOf(pcls, it));
            PutUtsStep(*this, entry, k, step);
            ++k;
        }
    }
    // Filled in after the loop because only now is k the final number of steps.
    SetUtsEntryHeader(entry, {band, k, kUtsEpsk, 1, target, 1, m_apcDcOffset[band]});
    plan.stepCount = static_cast<int32_t>(k);
    plan.entries.push_back(entry);
}

// Repeats the PCL query and the sub-band count of the arrangement to find each power again, so the
// PCLs and the sub-band limits must not change between the two calls. Only weights and mid levels
// are altered here.
void CEDGEApc8PaClass::EvaluateSubbandCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::EvaluateSubbandCalibrationResult()");
    const GgeUtsPlanEntry& entry = MeasuredEntry(plan);
    const auto band = static_cast<uint32_t>(plan.band);
    uint32_t iterations = 1;
    SubbandCalPcls pcls{};
    GetSubbandCalPcls(plan.band, &iterations, &pcls, 0);
    const bool twoPcl = HasTwoPclSubband();
    const int32_t highestPcl = GetGsmMaxPcl(band);
    const auto c0 = static_cast<int16_t>(GetC0(band));
    // The arrangement measured the sub-bands up to the first unused one, per iteration.
    const uint32_t subbands = ArrangedSubbands(band);
    const size_t measured = entry.request.stepCount;
    // Bounds each access by the steps requested as well as by the array, so a slot that was never
    // measured cannot pass for a power.
    auto powerAt = [this, &entry, measured](size_t at) {
        if (at >= measured || at >= kUtsEntryResults) {
            m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("power index").c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        return entry.power[at];
    };
    EpskSubband* sub = m_epskRampTable[band].subband;
    size_t k = 0;
    for (uint32_t it = 0; it < iterations && it < 2; ++it) {
        const int16_t pcl = CalPclOf(pcls, it);
        const int32_t index = highestPcl - pcl;
        if (index < 0 || index >= static_cast<int32_t>(kEpskLevelCount)) {
            return;
        }
        const int32_t c = FindSubband(plan.band, c0);
        if (c < 0) {
            LogError(id, "Could not find mid-channel sub-band index");
            m_errorStatus.SetError(1002,
                                   ErrorDetailSectionKeyword(kGsmC0Section, kC0Keys[band]).c_str());
            LogError(id, "%s", m_errorStatus.GetStatusText());
            throw CQuorErrorStatus(m_errorStatus);
        }
        // The reference comes from the same pass as the powers compared with it. With five
        // sub-bands and C0 in sub-band 2, that is power 2 for the first PCL and power 7 for the
        // second.
        const double ref = powerAt(subbands * it + static_cast<uint32_t>(c));
        Owner().ReportLine(GetDisplayName(),
                           "Arfcn, PCL, Target Power, TX Power, Original, New Weighting");
        for (uint32_t s = 0; s < subbands; ++s) {
            const uint16_t a = SubbandPlanArfcn(band, s);
            // The reference sub-band keeps its weights, since its difference to itself is zero. It
            // still takes the second PCL as mid level, as the other sub-bands do.
            if (IsArfcnInSubband(plan.band, static_cast<int32_t>(s), c0)) {
                if (twoPcl && it == 1) {
                    sub[s].midLevel = pcls.second;
                }
                // The skipped sub-band has a measured step too; without this increment, the
                // sub-bands after it would read their neighbour's power in a two-PCL run.
                ++k;
                continue;
            }
            const int16_t old = twoPcl && it == 1 ? sub[s].lowWeight : sub[s].highWeight;
            // With two PCLs, k has advanced once per sub-band and equals the step number. With one
            // PCL it advances only at the C0 sub-band, so s is the right index there.
            const double p = powerAt(twoPcl ? k : s);
            // A sub-band weaker than the reference gets a larger weight. With ref 27.0, p 26.5 and
            // old 4096, the sum is 4 + 0.5 + 4096 = 4100.5, stored as 4100; the 0.5 makes the
            // truncation round positive sums to nearest.
            const double moved = std::trunc((ref - p) * kWeightStepsPerDb + 0.5 + old);
            const auto weight = static_cast<int16_t>(std::clamp(moved, -32768.0, 32767.0));
            if (!twoPcl) {
                sub[s].highWeight = weight;
            }
            // Judged on the weight as moved: a wrapped 16-bit field could pass the limits.
            const double weightingDb = (moved - kUnitWeight) / kWeightStepsPerDb;
            m_reportManager.ResetProperties();
            m_reportManager.SetProperty(0, "EDGE");
            m_reportManager.SetProperty(17, "EPSK");
            m_reportManager.SetProperty(3, sub[s].maxArfcn);
            const std::string item = std::string(kEpskBandNames[band]) + "-Tx-PCL" +
                                     std::to_string(pcl) + "-FreqCompWeighting";
            if (!m_reportManager.CheckAndReport(item.c_str(), "dB", weightingDb,
                                                m_weightingLimitMax[band],
                                                m_weightingLimitMin[band])) {
                LogError(id,
                         "Band[%s], Arfcn[%hd], PCL[%hd], WeightingDb %.3lf out of range (%.3lf ~ "
                         "%.3lf)",
                         kEpskBandNames[band], static_cast<short>(a), static_cast<short>(pcl),
                         weightingDb, m_weightingLimitMin[band], m_weightingLimitMax[band]);
                m_errorStatus.SetError(4000, "WeightingDb");
                throw CQuorErrorStatus(m_errorStatus);
            }
            // A single calibration PCL serves both halves of the power range, so both weights
            // become equal and the mid level stays as it was.
            if (!twoPcl) {
                sub[s].lowWeight = weight;
            } else if (it == 0) {
                sub[s].highWeight = weight;
            } else {
                sub[s].lowWeight = weight;
                sub[s].midLevel = pcls.second;
            }
            // The report line shows weights as ratios to 4096, so 4100 prints as 1.000977, while
            // the limit check above works in dB.
            Owner().ReportLine(GetDisplayName(), "%d, %d, %.3f, %.3f, %f, %f", a, pcl, ref, p,
                               old / kUnitWeight, weight / kUnitWeight);
            Log(id,
                "PCL[%d], Arfcn[%d], Target Power = %.3f, Measured Power = %.3f, Weighting = %d",
                pcl, a, ref, p, weight);
            if (twoPcl) {
                ++k;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
