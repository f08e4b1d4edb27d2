// CEDGEApc8PaClass: the PA gain calibration of every PA control level, its multi-bias form,
// the gain limit check and the item's power check. A level's power falls by 1 dB for every
// 32 steps of PA gain, so the gain moves by 32 per dB of error until the power meets the
// wanted power of the level's PCL within the APC tolerance.

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kMaxPaGain = 1600;
constexpr int32_t kLevels = static_cast<int32_t>(kEpskPaOctLevelCount);

// trunc(x + 0.5) for x >= 0, trunc(x - 0.5) below: to the nearest, halves away from zero.
double AwayFromZero(double x) {
    return std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
}

}  // namespace

void CEDGEApc8PaClass::StartCalibration() {
    Log(GetHandleId(), "CEDGEApc8PaClass::StartCalibration()");
    MainCalibration();
    SubbandCalibration();
}

void CEDGEApc8PaClass::BeginPaGainReport(const char* title) {
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "%s", title);
    Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %10s, %12s, %10s", "Band", "ARFCN", "PCL",
                       "PA Gain", "TX Power", "Target Power", "APC Delta");
    EdgeInstrumentCalls(kPreSettingsFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(GetHandleId()),
                                                   GetTrainingSequence());
}

void CEDGEApc8PaClass::MainCalibration() {
    Log(GetHandleId(), "CEDGEApc8PaClass::MainCalibration()");
    BeginPaGainReport("[16-Level PA Gain Calibration]");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        StartEdgeBand(band);
        StartPaControlLevelCalibration(band);
    }
}

void CEDGEApc8PaClass::StartPaControlLevelCalibration(uint32_t band) {
    Log(GetHandleId(), "CEDGEApc8PaClass::StartPaControlLevelCalibration()");
    for (int32_t level = kLevels - 1; level >= 0; --level) {
        Owner().CheckIfUserTerminate();
        if (GetOctLevelPcl(band, level) == -1) {
            continue;
        }
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }
        StartPaControlLevelCalibrationByIndex(static_cast<int32_t>(band), level);
    }
}

uint16_t CEDGEApc8PaClass::NextPaGain(bool firstPass, double wanted, double measured,
                                      double previousPower, uint16_t gain, uint16_t previousGain) {
    const double error = wanted - measured;
    double next = 0.0;
    if (firstPass || (wanted - previousPower) * error >= 0.0) {
        next = std::trunc(gain - 32.0 * error);
    } else {
        // The last two powers enclose the wanted power: along the line through both points.
        const double slope =
            (static_cast<double>(previousGain) - gain) / (previousPower - measured);
        double intercept = gain - slope * measured;
        intercept += intercept >= 0.0 ? 0.5 : -0.5;
        next = AwayFromZero(intercept + slope * wanted);
    }
    // A gain outside the PA's range is held at its end, in the direction the power asks for.
    if (next > kMaxPaGain) {
        Log(GetHandleId(), "PA Gain (%d) exceed the max limit(%d), so set to max",
            static_cast<int>(next), kMaxPaGain);
        next = kMaxPaGain;
    } else if (next < 0.0) {
        Log(GetHandleId(), "PA Gain (%d) below the min limit(0), so set to min",
            static_cast<int>(next));
        next = 0.0;
    }
    return static_cast<uint16_t>(next);
}

void CEDGEApc8PaClass::StartPaControlLevelCalibrationByIndex(int32_t band, int32_t level) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::StartPaControlLevelCalibrationByIndex()");
    const int16_t pcl = GetOctLevelPcl(static_cast<uint32_t>(band), level);
    if (band < 0) {
        ThrowUndefinedBand();
    }
    const auto b = static_cast<uint32_t>(band);
    const int32_t index = GetGsmMaxPcl(b) - pcl;
    if (b < kGsmBand850 || b > kGsmBandPcs1900 || index < 0 || index >= kLevels) {
        // A level whose PCL the band does not have has no wanted power.
        LogError(id, "PCL %d is not a PCL of band %d", pcl, band);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("pcl").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const double wanted = static_cast<int16_t>(m_epskRampTable[b].powerLevel[index]) * 0.125;
    const auto arfcn = static_cast<uint16_t>(GetC0(b));
    const auto recursiveTimes = static_cast<int32_t>(m_recursiveTimes);
    uint16_t gain = GetOctLevelPaGain(b, level);
    int32_t count = 0;
    double previousPower = 0.0;
    uint16_t previousGain = 0;
    double power = std::numeric_limits<double>::quiet_NaN();
    bool converged = false;
    while (count < recursiveTimes) {
        Log(id, "Sampling Power with PaGain[%d]", gain);
        power = SampleTxPower(b, arfcn, pcl, 0);
        if (PowerTrackingTerminated(b, wanted, m_apcDelta, power)) {
            converged = true;
            break;
        }
        const uint16_t next =
            NextPaGain(count == 0, wanted, power, previousPower, gain, previousGain);
        if (next == gain) {
            LogWarning(id, "PA Gain (%d) ping/pong effect detected", next);
            break;
        }
        previousPower = power;
        previousGain = gain;
        gain = next;
        SetOctLevelPaGain(b, level, gain);
        SetOctLevelPaControlRuntimeToTarget(b);
        ++count;
    }
    if (recursiveTimes <= 0) {
        // Without corrections the check judges the level as it stands.
        power = SampleTxPower(b, arfcn, pcl, 0);
        converged = PowerTrackingTerminated(b, wanted, m_apcDelta, power);
    }
    Owner().ReportLine(GetDisplayName(), "%10s, %10d, %10d, %10d, %10f, %10f, %10f",
                       kEpskBandNames[b], static_cast<int>(arfcn), pcl, gain, power, wanted,
                       m_apcDelta);
    if (converged) {
        return;
    }
    // Out of corrections, or a correction that changes nothing: the last power is judged.
    uint16_t levelIndex = 0;
    ConvertGsmPclToLevelIndex(b, static_cast<uint16_t>(pcl), &levelIndex);
    if (!CheckPclPower(band, levelIndex, power)) {
        m_errorStatus.SetError(4000, "PA Gain");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (!CheckPaGainDac(b, GetOctLevelPaGain(b, level), level)) {
        LogError(id, "PA Gain calibraion unable to converge after (%d) attempts", recursiveTimes);
        m_errorStatus.SetError(4000, "PA Gain");
        throw CQuorErrorStatus(m_errorStatus);
    }
    LogWarning(id, "PA Gain calibraion unable to converge, but in check range!");
}

double CEDGEApc8PaClass::SampleTxPower(uint32_t band, uint16_t arfcn, int16_t pcl, int32_t) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::SampleTxPower() Band: %d, UARFCN: %d, TPC Index: %d", band, arfcn,
        pcl);
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    const RfMultiSlotTxExReq request =
        BurstRequest(arfcn, static_cast<uint16_t>(pcl), kContinuousFrames);
    Calls().QUOR_Rf_MultiSlot_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    double measured = 0.0;
    try {
        const double expected = GetGsmNominalPowerByPcl(band, pcl);
        EdgeInstrumentCalls(kIterationFallback)
            .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(static_cast<int>(id), arfcn, expected,
                                                     static_cast<unsigned int>(pcl), &measured);
    } catch (...) {
        LogError(id, "VANTIX_EDGE_APC_FetchResult");
        m_errorStatus.SetError(5002, "VANTIX_GGE_EDGE_APCDCOffset_Iteration_r");
        throw CQuorErrorStatus(m_errorStatus);
    }
    Log(id, "CEDGEApc8PaClass::SampleTxPower() = %f", measured);
    return JudgeInstrumentReading(id, m_errorStatus, "VANTIX_GGE_EDGE_APCDCOffset_Iteration_r",
                                  measured, kTxPowerReadingDbm);
}

bool CEDGEApc8PaClass::PowerTrackingTerminated(uint32_t, double wanted, double tolerance,
                                               double measured) {
    Log(GetHandleId(), "CEDGEApcClass::PowerTrackingTerminated()");
    const double delta = std::fabs(tolerance);
    return wanted - delta <= measured && measured <= wanted + delta;
}

bool CEDGEApc8PaClass::CheckPaGainDac(uint32_t band, uint16_t gain, int32_t level) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::CheckPaGainDac(): Band: %d, Oct Level: %d, PA Gain DAC: %d", band,
        level, gain);
    CheckLevelIndex(level);
    const uint32_t b = band < kGsmBandCount ? band : 0;
    const uint16_t minimum = m_paGainMin[b][level];
    const uint16_t maximum = m_paGainMax[b][level];
    const bool pass = minimum <= gain && gain <= maximum;
    if (pass) {
        Log(id, "PASS CHECK: check %d min: %d max: %d", gain, minimum, maximum);
    } else {
        LogError(id, "FAIL CHECK: check %d min: %d max: %d", gain, minimum, maximum);
    }
    Owner().ReportLine(GetDisplayName(), "%10s, %10d, %10d, %10d, %10d, %12s", kEpskBandNames[b],
                       GetOctLevelPcl(b, level), gain, minimum, maximum, pass ? "PASS" : "FAIL");
    return pass;
}

void CEDGEApc8PaClass::StartGainRfMultiVbiasCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::StartGainRfMultiVbiasCalibration()");
    BeginPaGainReport("[Multi PA VBIAS Calibration]");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        StartEdgeBand(band);
        EpskPaOctLevel* levels = BandLevels(band);
        // Level 0 is the reference the gain-RF calibration measured with.
        for (int32_t level = 1; level < kLevels; ++level) {
            Owner().CheckIfUserTerminate();
            if (levels[level].pcl == -1) {
                continue;
            }
            if (!SelectBand1900(band)) {
                throw CQuorErrorStatus(m_errorStatus);
            }
            if (levels[level].vbias == levels[0].vbias) {
                levels[level].paGain = levels[0].paGain;
                Log(id, "pa_vbias temp = %d, pa_gain temp = %d", levels[0].vbias, levels[0].paGain);
                Log(id, "pa_vbias[%d] = %d, pa_gain[%d] = %d", level, levels[level].vbias, level,
                    levels[level].paGain);
            } else {
                StartPaControlLevelCalibrationByIndex(static_cast<int32_t>(band), level);
            }
        }
        SetOctLevelPaControlRuntimeToTarget(band);
    }
}

void CEDGEApc8PaClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApc8PaClass::StartCheck()");
    bool overall = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }
        EdgeInstrumentCalls(kChangeCellBandFallback)
            .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        double powers[kGsmLevelCount] = {};
        const auto arfcn = static_cast<uint16_t>(GetC0(band));
        int k = 0;
        for (int32_t pcl = GetGsmMinPcl(band); pcl <= GetGsmMaxPcl(band); ++pcl) {
            Owner().CheckIfUserTerminate();
            powers[k++] = SampleTxPower(band, arfcn, static_cast<int16_t>(pcl), 0);
        }
        overall = CheckPclTxPower(band, powers) && overall;
    }
    if (!overall) {
        m_errorStatus.SetError(4000, "PA gain");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CEDGEApc8PaClass::StartCheck",
                 m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
}

bool CEDGEApc8PaClass::CheckPclTxPower(uint32_t band, const double* powers) {
    const char* section = GetDisplayName();
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return CheckPclPower(-1, 0, 0.0);
    }
    Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %10s, %12s", "Band", "PCL", "Pa Gain",
                       "MIN Gain", "MAX Gain", "Check Result");
    bool pass = true;
    for (int32_t level = 0; level < m_octLevelCount[band] && level < kLevels; ++level) {
        pass = CheckPaGainDac(band, GetOctLevelPaGain(band, level), level) && pass;
    }
    Owner().ReportLine(section, "%10s, %10s, %10s, %12s, %10s, %10s, %12s", "Band", "PCL",
                       "TX Power", "Target Power", "MIN Power", "MAX Power", "Check Result");
    const int32_t n = GetGsmPclLevelCount(band, false);
    for (int32_t i = n - 1; i >= 0; --i) {
        pass = CheckPclPower(static_cast<int32_t>(band), i, powers[n - 1 - i]) && pass;
    }
    return pass;
}

}  // namespace QUORCalibrationLibrary
