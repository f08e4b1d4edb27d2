// CGSMApcClass: the step-mode sub-band weighting calibration and the burst on every sub-band.
// A level's DAC is calibrated at C0; the phone scales it by the weighting of the sub-band a
// burst falls in, and the item moves each weighting until the power there is the level's
// wanted power within the band's sub-band tolerance.

#include <cmath>
#include <limits>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/tx_level_loop.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"
#include "items/base/reading_judgement.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCalibrationTimeoutMs = 3000;
constexpr double kSlopeEstimatePowerLimit = 33.0;
constexpr double kMaxAdaptiveC = 50.0;

}  // namespace

void CGSMApcClass::TransmitOrThrowAt(uint16_t arfcn, int16_t pcl) {
    RfNbTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = m_trainingSequence;
    request.pcl = pcl;
    request.frames = kGsmContinuousFrames;
    request.afcDac = static_cast<uint16_t>(m_afcDac);
    request.burst = kGsmBurstMeasured;
    Calls().QUOR_Rf_NB_TX_Ex_r(static_cast<int>(ICalibrationInterface::GetHandleId()),
                               kCalibrationTimeoutMs, &request);
}

double CGSMApcClass::MeasureBurstAt(uint16_t arfcn, double expected, int16_t pcl) {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    double measured = std::numeric_limits<double>::quiet_NaN();
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5002})
        .VANTIX_GGE_APCDCOffset_Iteration_r(id, arfcn, expected, static_cast<unsigned int>(pcl),
                                            &measured);
    // An answer without a number is no measurement, whatever the result said.
    if (!std::isfinite(measured)) {
        CheckInstrumentResultEx(-1, RAT_INDEX_GSM, ITEM_INDEX_FHC, 5002,
                                "VANTIX_GGE_APCDCOffset_Iteration_r");
    }
    return JudgeInstrumentReading(static_cast<uint32_t>(id), m_errorStatus,
                                  "VANTIX_GGE_APCDCOffset_Iteration_r", measured,
                                  kTxPowerReadingDbm);
}

bool CGSMApcClass::ChannelSweep(bool measure, int16_t frames, uint32_t band, int32_t pcl,
                                double* measured) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::ChannelSweep()");
    if (measure) {
        Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
    }
    const GsmSubbandEntry* entries = m_txBlocks[band].subbands;
    for (uint32_t j = 0; j < kGsmSubbandCount && entries[j].maxArfcn != kGsmSubbandUnused; ++j) {
        uint16_t arfcn = 0;
        GetSubbandCenterArfcn(band, j, &arfcn);
        double power = 0.0;
        if (!SweepBurst(band, arfcn, static_cast<int16_t>(pcl), frames, measure,
                        GetGsmNominalPowerByPcl(band, pcl), &power)) {
            return false;
        }
        if (measure) {
            measured[j] = power;
            Log(id, " read TX power on ARFCN (%4d) (%.3lf)", arfcn, power);
        }
    }
    return true;
}

void CGSMApcClass::GSMSubBandCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::GSMSubBandCalibration()");
    Owner().ReportLine(GetDisplayName(), "[Subband Calibration]");
    BeginTxMeasurements();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        BeginTxBand(band);
        const auto c0 = static_cast<int16_t>(GetC0(band));
        const int32_t mid = FindSubbandOfArfcn(band, c0);
        if (mid < 0) {
            // Without the C0 sub-band there is no weighting of 1.0 to calibrate against.
            LogError(id, "The subband configuration of the ini setting is incorrect, please check");
            m_errorStatus.SetError(2002, "Subband max arfcn");
            throw m_errorStatus;
        }
        int32_t passes = 0;
        int32_t pcls[2] = {0, 0};
        GetSubbandCalibrationPcls(band, &passes, pcls, static_cast<uint32_t>(mid));
        for (int32_t p = 0; p < passes; ++p) {
            Log(id, "Measure base power iteration: %d", p);
            uint16_t level = 0;
            ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcls[p]), &level);
            CQUORCalLibTargetGsmRfStopHelper stop(id);
            TransmitOrThrowAt(static_cast<uint16_t>(c0), static_cast<int16_t>(pcls[p]));
            const double measured =
                MeasureBurstAt(static_cast<uint16_t>(c0), m_wantedPower[band][level],
                               static_cast<int16_t>(pcls[p]));
            Log(id, "Measure_power = %f", measured);
        }
        const GsmSubbandEntry* entries = m_txBlocks[band].subbands;
        for (uint32_t j = 0; j < kGsmSubbandCount && entries[j].maxArfcn != kGsmSubbandUnused;
             ++j) {
            CalibrateSubband(band, j, mid);
        }
    }
}

void CGSMApcClass::CalibrateSubband(uint32_t band, uint32_t j, int32_t mid) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const double tolerance = m_flatnessRange[band].rangeMidLevel;
    const auto arfcn = static_cast<uint16_t>(m_txBlocks[band].subbands[j].maxArfcn);
    int32_t passes = 0;
    int32_t pcls[2] = {0, 0};
    GetSubbandCalibrationPcls(band, &passes, pcls, j);
    for (int32_t p = 0; p < passes; ++p) {
        const int32_t pcl = pcls[p];
        double w = GetSubbandWeighting(band, j, pcl);
        uint16_t level = 0;
        if (ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), &level) < 0 ||
            level >= kGsmLevelCount) {
            m_errorStatus.SetError(3000, "PCL index");
            throw m_errorStatus;
        }
        const int32_t baseDac = m_txBlocks[band].levelDac[level];
        if (baseDac == 0) {
            // A weighting is a ratio to the level's DAC: a level never calibrated has none.
            LogError(id, "PCL %d of %s has APC DAC 0", pcl, kGsmBandName[band]);
            m_errorStatus.SetError(3000,
                                   "QUORCalibrationLibrary::CGSMApcClass::"
                                   "GSMSubBandCalibration");
            throw m_errorStatus;
        }
        const double wanted = m_wantedPower[band][level];
        auto dac = static_cast<int32_t>(std::trunc(baseDac * w));
        // The DAC here is the weighting times the level's DAC, never sent itself: it has no
        // range (the form does not keep one).
        TxLevelLoop loop({tolerance, kSlopeEstimatePowerLimit, 0.0, kMaxAdaptiveC, 0},
                         kGmskSubbandLoopForm, m_cList[band][level]);
        Owner().CheckIfUserTerminate();
        double measured = 0.0;
        {
            CQUORCalLibTargetGsmRfStopHelper stop(id);
            TransmitOrThrowAt(arfcn, static_cast<int16_t>(pcl));
            measured = MeasureBurstAt(arfcn, wanted, static_cast<int16_t>(pcl));
            Log(id, "Measure_power = %f", measured);
        }
        Log(id, "RampApcLevelReq.apc_dac = %d", baseDac);
        for (uint32_t t = 0; t < m_recursiveTimes; ++t) {
            Owner().CheckIfUserTerminate();
            if (static_cast<int32_t>(j) == mid) {
                SetSubbandWeighting(band, j, pcl, 1.0);
                Log(id, "ARFCN = %d,PCL =%d ,Measure_power = %f, WANTED_P= %f ,weighting= %f",
                    arfcn, pcl, measured, wanted, 1.0);
                Log(id, "Mid_channel = %d,index = %d", GetC0(band), mid);
                break;
            }
            if (loop.Reached(wanted, measured)) {
                Log(id, "ARFCN = %d,PCL = %d ,Measure_power = %f, WANTED_P = %f ,weighting = %f",
                    arfcn, pcl, measured, wanted, w);
                break;
            }
            const int32_t next = loop.Step(wanted, measured, dac);
            Log(id, "ss1 = %d", next - dac);
            dac = next;
            Log(id, "last dac = %d", dac);
            w = static_cast<double>(dac) / baseDac;
            SetSubbandWeighting(band, j, pcl, w);
            Log(id, "new weighting = %f", w);
            REQ_RfSetRampTable2(band);
            {
                CQUORCalLibTargetGsmRfStopHelper stop(id);
                TransmitOrThrowAt(arfcn, static_cast<int16_t>(pcl));
                measured = MeasureBurstAt(arfcn, wanted, static_cast<int16_t>(pcl));
                Log(id, "Measure_power = %f", measured);
            }
            if (loop.Learn(measured)) {
                Log(id, "new C = %f", loop.DacPerDb());
            }
            if (t + 1 == m_recursiveTimes && !loop.Reached(wanted, measured)) {
                Owner().ReportLine(GetDisplayName(), "%s, %d, %d, %3.5f, %3.5f, %3.5f, %s",
                                   kGsmBandName[band], arfcn, pcl, measured, wanted, w,
                                   "( Out of Range )");
                LogError(id, "( Out of Range ), read TX power = %.3f, check range = %.1f", measured,
                         tolerance);
                m_errorStatus.SetError(4000, "measure power");
                throw m_errorStatus;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
