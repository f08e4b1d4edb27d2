// CEdgeApcClass: the full-PCL calibration and the PCL power checks.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/tx_level_loop.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAdjustTimeoutMs = 1000;
constexpr double kAdaptBelowDbm = 33.0;
constexpr int32_t kDacMax = 1023;
// The adapted ratio stays within one DAC step and the DAC's full scale per dB.
constexpr double kMinC = 1.0;
constexpr double kMaxC = 1023.0;

}  // namespace

double CEdgeApcClass::MeasurePclBurst(uint32_t band, const RfMultiSlotTxExReq& request,
                                      double wanted, unsigned int timeoutMs) {
    const uint32_t id = GetHandleId();
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    Calls().QUOR_Rf_MultiSlot_TX_Ex_r(static_cast<int>(id), timeoutMs, &request);
    double measured = 0.0;
    EdgeInstrumentCalls(kIterationFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(static_cast<int>(id), GetC0(band), wanted,
                                                 request.powerLevel[0], &measured);
    return measured;
}

void CEdgeApcClass::EDGEFULLCalibration() {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Log(id, "CEdgeApcClass::EDGEFULLCalibration()");
    Owner().ReportLine(section, "[FULL PCL Calibration]");
    Log(id, "AfcDac = %d", GetStoredAfcDac());
    RfMultiSlotTxExReq request = BurstRequest(0, 0, kContinuousFrames);
    Log(id, "Rf_MultiSlotTX.tsc =%d", request.tsc);
    Log(id, "Rf_MultiSlotTX.pattern =%d", request.pattern);
    EdgeInstrumentCalls(kPreSettingsFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
    Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %10s, %12s, %10s", "Band", "Arfcn", "PCL",
                       "APC Dac", "TX Power", "Target Power", "APC Delta");
    const auto recursiveTimes = static_cast<int32_t>(m_recursiveTimes);

    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const int32_t n = PclCount(band);
        SwitchAndConfigTxPort(band);
        Owner().CheckIfUserTerminate();
        Log(id, "BAND: %s", kEpskBandNames[band]);
        request.arfcn = static_cast<uint16_t>(GetC0(band));
        EdgeInstrumentCalls(kChangeCellBandFallback)
            .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }

        for (int32_t i = 0; i < n; ++i) {
            Owner().CheckIfUserTerminate();
            const auto pcl = static_cast<uint16_t>(m_epskPcl[band][i]);
            const double wanted = m_epskWantedPower[band][i];
            uint16_t& dac = m_epskRampTable[band].powerLevel[i];
            for (uint16_t& level : request.powerLevel) {
                level = pcl;
            }
            Log(id, "Rf_MultiSlotTX.powerLev = %d", request.powerLevel[0]);
            Log(id, "Rf_MultiSlotTX.cs = %d", request.codingScheme[0]);
            double p = MeasurePclBurst(band, request, wanted, kBurstTimeoutMs);
            Log(id, "PCL =%d ,Measure_power = %f, WANTED_P= %f ,DAC_Value= %d", pcl, p, wanted,
                dac);

            // The DAC stays in its 10-bit range: what the table keeps is what was sent.
            TxLevelLoop loop({m_apcDelta, kAdaptBelowDbm, kMinC, kMaxC, kDacMax}, kFullPclLoopForm,
                             m_epskCorrection[band][i]);
            int32_t sent = -1;
            int32_t j = 0;
            while (j < recursiveTimes) {
                Owner().CheckIfUserTerminate();
                if (loop.Reached(wanted, p)) {
                    break;
                }
                const TxLevelStep next = loop.Next(wanted, p, dac);
                if (next.learnt) {
                    Log(id, "new C = %f", loop.DacPerDb());
                }
                Log(id, "adaptiveC[%f]", loop.DacPerDb());
                sent = next.dac;
                dac = static_cast<uint16_t>(sent);
                const RfEpskSetRampApcLevelReq level{band, pcl, static_cast<uint32_t>(sent)};
                Calls().QUOR_Rf_EPSK_SetRampApcLevel_r(static_cast<int>(id), kAdjustTimeoutMs,
                                                       &level);
                p = MeasurePclBurst(band, request, wanted, kAdjustTimeoutMs);
                Log(id, "PCL =%d ,Measure_power = %f, WANTED_P= %f ,DAC_Value= %d", pcl, p, wanted,
                    dac);
                ++j;
            }
            Owner().ReportLine(section, "%10s, %10d, %10d, %10d, %10f, %12f, %10f",
                               kEpskBandNames[band], static_cast<int>(GetC0(band)), pcl, dac, p,
                               wanted, m_apcDelta);
            if (j == recursiveTimes) {
                Log(id, "*** Arrived max recursive times");
                if (!CheckPclPower(static_cast<int32_t>(band), i, p)) {
                    if (sent != kDacMax) {
                        Owner().ReportLine(section,
                                           "*** Please increase the recurseive iterations or the "
                                           "initial APC DAC of PCL[%d]",
                                           pcl);
                    }
                    m_errorStatus.SetError(4000, "measure power");
                    throw CQuorErrorStatus(m_errorStatus);
                }
            }
        }
    }
    Owner().CheckIfUserTerminate();
}

bool CEdgeApcClass::CheckPclPower(int32_t band, int32_t pclIndex, double measured) {
    const uint32_t id = GetHandleId();
    if (band < 0 || band >= static_cast<int32_t>(kGsmBandCount)) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (pclIndex < 0 || pclIndex >= static_cast<int32_t>(kGsmLevelCount)) {
        LogError(id, "iPclIndex cannot be negative");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iPclIndex").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const double minimum = m_epskMinPower[band][pclIndex];
    const double maximum = m_epskMaxPower[band][pclIndex];
    const int32_t pcl = m_epskPcl[band][pclIndex];
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "EDGE");
    m_reportManager.SetProperty(17, "EPSK");
    m_reportManager.SetProperty(3, GetC0(static_cast<uint32_t>(band)));
    const std::string item =
        std::string(kEpskBandNames[band]) + "-Tx-APC-PCL" + std::to_string(pcl);
    const bool pass =
        m_reportManager.CheckAndReport(item.c_str(), "dBm", measured, maximum, minimum);
    if (pass) {
        Log(id, "PASS CHECK: check %f min: %f max: %f", measured, minimum, maximum);
    } else {
        LogError(id, "FAIL CHECK: check %f min: %f max: %f", measured, minimum, maximum);
    }
    Owner().ReportLine(GetDisplayName(), "%10s, %10d, %10f, %10f, %10f, %10f, %10s",
                       kEpskBandNames[band], pcl, measured, m_epskWantedPower[band][pclIndex],
                       minimum, maximum, pass ? "PASS" : "FAIL");
    return pass;
}

bool CEdgeApcClass::CheckPclTxPower(uint32_t band, const double* powers) {
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return CheckPclPower(-1, 0, 0.0);
    }
    const int32_t n = PclCount(band);
    Owner().ReportLine(GetDisplayName(), "%10s, %10s, %10s, %12s, %10s, %10s, %12s", "Band", "PCL",
                       "TX Power", "Target Power", "MIN Power", "MAX Power", "Check Result");
    bool result = true;
    for (int32_t i = n - 1; i >= 0; --i) {
        result = CheckPclPower(static_cast<int32_t>(band), i, powers[n - 1 - i]) && result;
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
