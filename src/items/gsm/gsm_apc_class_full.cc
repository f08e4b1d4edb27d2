// CGSMApcClass: normal bursts, the PCL sweep and the step-mode calibration of every level.

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/tx_level_loop.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr unsigned int kBurstTimeoutMs = 2000;
constexpr unsigned int kCalibrationTimeoutMs = 3000;
// Above this power the PA compresses and a change of the DAC no longer tells the slope.
constexpr double kSlopeEstimatePowerLimit = 33.0;
constexpr double kMaxAdaptiveC = 50.0;
constexpr int32_t kMaxApcDac = 1023;

int Select1900(uint32_t band) {
    return band == kGsmBandPcs1900 ? 1 : 0;
}

}  // namespace

bool CGSMApcClass::SendNormalBurst(const GsmNormalBurst& burst) {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    // Handed back (both commands): a refused command logs the burst's own line and is recorded
    // without the detail's log line; the burst reports false.
    QUOR_RESULT result = ReturnedCalls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(
        id, kBandSelectTimeoutMs, Select1900(burst.band));
    if (result != 0) {
        LogError(id, "Target < select 1900 band %d", Select1900(burst.band));
        m_errorStatus.SetError(
            4001, ErrorDetailCommandErrorString("QUOR_Rf_SelectFrequencyBand1900_Ex_r", result,
                                                TargetErrorText(result))
                      .c_str());
        return false;
    }
    RfNbTxExReq request{};
    request.arfcn = burst.arfcn;
    request.tsc = burst.tsc;
    request.pcl = burst.pcl;
    request.frames = burst.frames;
    request.afcDac = burst.afcDac;
    request.burst = burst.burstMode;
    result = ReturnedCalls().QUOR_Rf_NB_TX_Ex_r(id, kBurstTimeoutMs, &request);
    const char* line = " Target< ARFCN = %d, TSC = %d, power = %d, frames = %d, dac value = %d";
    if (result != 0) {
        LogError(id, line, burst.arfcn, burst.tsc, burst.pcl, burst.frames, burst.afcDac);
        m_errorStatus.SetError(4001, ErrorDetailCommandErrorString("QUOR_Rf_NB_TX_Ex_r", result,
                                                                   TargetErrorText(result))
                                         .c_str());
        return false;
    }
    Log(id, line, burst.arfcn, burst.tsc, burst.pcl, burst.frames, burst.afcDac);
    return true;
}

double CGSMApcClass::MeasureBurst(uint32_t band, double expected, int16_t pcl) {
    return MeasureBurstAt(static_cast<uint16_t>(GetC0(band)), expected, pcl);
}

void CGSMApcClass::SelectBand1900OrThrow(uint32_t band) {
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), kBandSelectTimeoutMs,
        Select1900(band));
}

void CGSMApcClass::TransmitOrThrow(uint32_t band, int16_t pcl) {
    TransmitOrThrowAt(static_cast<uint16_t>(GetC0(band)), pcl);
}

bool CGSMApcClass::SweepBurst(uint32_t band, uint16_t arfcn, int16_t pcl, int16_t frames,
                              bool measure, double expected, double* measured) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    GsmNormalBurst burst;
    burst.band = band;
    burst.arfcn = arfcn;
    burst.tsc = m_trainingSequence;
    burst.afcDac = static_cast<uint16_t>(m_afcDac);
    burst.frames = frames;
    burst.pcl = pcl;
    burst.burstMode = measure ? kGsmBurstMeasured : kGsmBurstUnmeasured;
    if (!SendNormalBurst(burst)) {
        LogError(id, "DUT_TX failed");
        return false;
    }
    Owner().CheckIfUserTerminate();
    if (measure) {
        *measured = MeasureBurstAt(arfcn, expected, pcl);
    }
    return true;
}

bool CGSMApcClass::PCLSweep(bool measure, int16_t frames, uint32_t band, double* measured) {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    Log(id, "CGSMApcClass::PCLSweep");
    const int16_t count = LevelCount(band);
    if (measure) {
        Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(id, band);
        // Handed back: recorded without a log line; the sweep reports false.
        const QUOR_RESULT result = ReturnedCalls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(
            id, kBandSelectTimeoutMs, Select1900(band));
        if (result != 0) {
            m_errorStatus.SetError(
                4001, ErrorDetailCommandErrorString("QUOR_Rf_SelectFrequencyBand1900_Ex_r", result,
                                                    TargetErrorText(result))
                          .c_str());
            return false;
        }
    }
    Owner().CheckIfUserTerminate();
    for (int16_t i = 0; i < count; ++i) {
        double power = 0.0;
        if (!SweepBurst(band, static_cast<uint16_t>(GetC0(band)),
                        static_cast<int16_t>(m_pclList[band][i]), frames, measure,
                        m_wantedPower[band][i], &power)) {
            return false;
        }
        if (measure) {
            measured[count - 1 - i] = power;
            Log(id, " read TX power (%.3lf)", power);
        }
    }
    return true;
}

void CGSMApcClass::BeginTxBand(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    SwitchAndConfigTxPort(band);
    Log(id, "BAND: %s", kGsmBandName[band]);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
        .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
    SelectBand1900OrThrow(band);
}

void CGSMApcClass::BeginTxMeasurements() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "afcDac = %d", m_afcDac);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009})
        .VANTIX_GGE_APCDCOffset_PreSettings_r(static_cast<int>(id), m_trainingSequence);
}

void CGSMApcClass::GSMFULLCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::GSMFULLCalibration()");
    Owner().ReportLine(GetDisplayName(), "[FULL PCL Calibration]");
    BeginTxMeasurements();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        BeginTxBand(band);
        const int16_t count = LevelCount(band);
        GsmRampTable& table = RampTable(band);
        for (int16_t i = 0; i < count; ++i) {
            const double target = m_wantedPower[band][i];
            const int16_t pcl = static_cast<int16_t>(m_pclList[band][i]);
            double measured = 0.0;
            Owner().CheckIfUserTerminate();
            {
                CQUORCalLibTargetGsmRfStopHelper stop(id);
                TransmitOrThrow(band, pcl);
                measured = MeasureBurst(band, target, pcl);
                Log(id, "Measure_power = %f", measured);
            }
            Log(id, "RampApcLevelReq.apc_dac = %d", table.levelDac[i]);
            // The table keeps a DAC the phone can take: a step below 0 must not wrap to the top
            // of the range.
            TxLevelLoop loop({m_apcDelta, kSlopeEstimatePowerLimit, 0.0, kMaxAdaptiveC, kMaxApcDac},
                             kFullPclLoopForm, m_cList[band][i]);
            for (uint32_t t = 0; t < m_recursiveTimes; ++t) {
                Owner().CheckIfUserTerminate();
                if (loop.Reached(target, measured)) {
                    break;
                }
                const TxLevelStep next = loop.Next(target, measured, table.levelDac[i]);
                if (next.learnt) {
                    Log(id, "new C = %f", loop.DacPerDb());
                }
                Log(id, "Adaptive C[%f]", loop.DacPerDb());
                table.levelDac[i] = static_cast<uint16_t>(next.dac);
                const uint16_t sent = table.levelDac[i];
                const RfSetRampApcLevelExReq level{band, static_cast<uint32_t>(pcl), sent};
                Calls().QUOR_Rf_SetRampApcLevel_Ex_r(static_cast<int>(id), kCalibrationTimeoutMs,
                                                     &level);
                Log(id, "t_loop =%d ,RampApcLevelReq.apc_dac = %d", t, sent);
                {
                    CQUORCalLibTargetGsmRfStopHelper stop(id);
                    TransmitOrThrow(band, pcl);
                    measured = MeasureBurst(band, target, pcl);
                    Log(id, "PCL =%d ,Measure_power = %f, WANTED_P= %f ,DAC_Value= %d", pcl,
                        measured, target, sent);
                }
                if (t + 1 == m_recursiveTimes) {
                    Log(id, "*** Arrived max recursive times");
                    if (!CheckPclPower(band, static_cast<uint32_t>(i), measured)) {
                        if (sent < kMaxApcDac) {
                            Owner().ReportLine(GetDisplayName(),
                                               "*** Please increase the recurseive iterations or "
                                               "the initial APC DAC of PCL[%d]",
                                               pcl);
                        }
                        m_errorStatus.SetError(4000, "measure power");
                        throw m_errorStatus;
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
