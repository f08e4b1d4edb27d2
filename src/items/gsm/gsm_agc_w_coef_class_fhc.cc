// CGsmAgcWCoefClass in fast-hopping mode: its own downlink sequence per band pair, and the
// plan slots through which the combined downlink fast-hopping items take its steps.

#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_w_coef_plan_steps.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kStartSequenceTimeoutMs = 10000;
constexpr unsigned int kPollTimeoutMs = 1000;
constexpr uint32_t kPollIntervalMs = 50;
constexpr uint32_t kMaxPolls = 100;
constexpr int32_t kLastStepIndex = 49;
constexpr int32_t kLastNegativeIfStep = 47;
constexpr uint32_t kTwoDacAfcBit = 0x40;
constexpr uint8_t kFineSyncFrames = 5;
constexpr uint16_t kAfcCount = 20;
constexpr int32_t kCapIdMax = 0xFF;
constexpr uint32_t kSetUpStepType = 10;
constexpr uint32_t kSecondSetUpStepType = 5;
constexpr uint32_t kMeasureStepType = 1;
constexpr uint32_t kLnaModeOfWSteps = 4;
constexpr size_t kWStepsColumn = 5;

// A phone step of the two older request forms: the gain on all six entries.
template <typename Step>
void FillGainStep(Step& dss, const WPlanStep& step, int16_t gain) {
    dss.band = step.band;
    dss.Arfcn = step.arfcn;
    for (int16_t& value : dss.gain) {
        value = gain;
    }
    dss.flag = 1;
}

// The bands whose steps one sequence holds.
constexpr uint32_t kBandPairs[2][2] = {{kGsmBand850, kGsmBand900},
                                       {kGsmBandDcs1800, kGsmBandPcs1900}};

}  // namespace

std::vector<uint16_t> CGsmAgcWCoefClass::SequenceChannels(uint32_t band) const {
    std::vector<uint16_t> channels;
    if (m_modeIndex != 1 || static_cast<int32_t>(band) == m_negativeIfBand) {
        std::vector<int16_t> list;
        Get_AverageW_MidChannel(band, m_ggeCapability.rfChipId, &list);
        for (const int16_t arfcn : list) {
            channels.push_back(static_cast<uint16_t>(arfcn));
        }
    }
    if (band >= kGsmBand850 && band <= kGsmBandPcs1900 &&
        static_cast<int32_t>(band) == m_negativeIfBand) {
        channels.push_back(Get_NegativeIFChannel(band, m_ggeCapability.rfChipId));
    }
    return channels;
}

void CGsmAgcWCoefClass::FHC_WCoef() {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CGsmAgcWCoefClass::FHC_WCoef()");
    Log(id, "W_CAL_MODE = %d", m_modeIndex);
    Calls().VANTIX_GGE_FHC_DTS_PreSettings_r(handle);
    DtsEqList list{};
    for (const auto& pair : kBandPairs) {
        RF_DTS_REQ request{};
        int32_t n = 0;
        bool setUp = false;
        bool full = false;
        for (const uint32_t band : pair) {
            Log(id, " ================ W coefficient calibration band %d begin ================= ",
                static_cast<int>(band));
            if (full || !IsBandEnabled(band)) {
                continue;
            }
            const auto [cellPower, setPoint, gain] = LevelsOf(band);
            Log(id, "CGsmAgcWCoefClass::FHC_WCoef() band(%d) cellPower(%f) setPoint(%d)",
                static_cast<int>(band), cellPower, setPoint);
            SwitchAndConfigRxPort(kGsmPathRx, band);
            const std::vector<uint16_t> channels = SequenceChannels(band);
            if (!setUp && !channels.empty()) {
                const uint16_t first = channels.front();
                const double frequency = DownlinkMHz(band, first);
                list.type[n] = kDtsStepRoughSync;
                list.frame_cnt[n] = kSetUpStepType;
                list.freq_mhz[n] = frequency;
                list.power_dbm[n] = cellPower;
                list.band[n] = static_cast<uint8_t>(band);
                list.type[n + 1] = kDtsStepFineSync;
                list.frame_cnt[n + 1] = kSecondSetUpStepType;
                list.freq_mhz[n + 1] = frequency;
                list.power_dbm[n + 1] = cellPower;
                list.band[n + 1] = static_cast<uint8_t>(band);
                DtsAfcDss& afc = request.AfcDSS;
                afc.dl_power = static_cast<int16_t>(std::trunc(cellPower * 8.0));
                afc.band = band;
                afc.arfcn = first;
                if ((m_ggeCapability.capability & kTwoDacAfcBit) != 0) {
                    std::memcpy(afc.afc_dac, m_coefficients.afcDac, sizeof afc.afc_dac);
                    afc.two_dac_list = 0;
                } else {
                    afc.afc_dac[0] = m_coefficients.dac1;
                    afc.afc_dac[1] = m_coefficients.dac2;
                    for (size_t i = 2; i < kDtsAfcDacListSize; ++i) {
                        afc.afc_dac[i] = kDtsUnusedAfcDac;
                    }
                    afc.two_dac_list = 1;
                }
                afc.gain = static_cast<int16_t>(std::trunc((-35.0 - cellPower) * 8.0));
                afc.afc_count = kAfcCount;
                afc.capid_cal = 0;
                afc.capid_min = 0;
                afc.capid_max = kCapIdMax;
                n += 2;
                setUp = true;
            }
            // The negative-IF channel, last in the list, has a tighter limit of its own.
            const bool negativeIfBand = static_cast<int32_t>(band) == m_negativeIfBand;
            for (size_t k = 0; k < channels.size(); ++k) {
                const bool negativeIf = negativeIfBand && k + 1 == channels.size();
                if (negativeIf && n - 2 > kLastNegativeIfStep) {
                    full = true;
                    break;
                }
                const uint16_t arfcn = channels[k];
                list.type[n] = kDtsStepPathLoss;
                list.frame_cnt[n] = kMeasureStepType;
                list.freq_mhz[n] = DownlinkMHz(band, arfcn);
                list.power_dbm[n] = cellPower;
                list.band[n] = static_cast<uint8_t>(band);
                if (n > kLastStepIndex) {
                    break;
                }
                FillGainStep(request.PathLossDSS[n - 2], WPlanStep{band, arfcn, 0.0, cellPower},
                             gain);
                ++n;
            }
        }
        if (n <= 2) {
            // No band of the pair has a step: nothing to send.
            continue;
        }
        Calls().VANTIX_GGE_FHC_DTS_SetIteration_r(handle, &list, static_cast<unsigned int>(n));
        request.step_cnt = static_cast<uint8_t>(n - 2);
        Log(id, " Target FHC DTS Settings: Steps(%d)\n", n - 2);
        request.afc_cal = 0;
        request.pl_cal = 1;
        request.fine_sync_frames = kFineSyncFrames;

        const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
        Calls().QUOR_Rf_StartFdtDLNotWaitResult_r(handle, kStartSequenceTimeoutMs, &request);
        Calls().VANTIX_GGE_FHC_DTS_StartIteration_r(handle);
        RF_DTS_CNF confirm{};
        confirm.status = kDtsStatusRunning;
        // A sequence that never ends is reported before the last poll's own failure.
        const PollOutcome<QUOR_RESULT> polled =
            PolledCalls(
                kMaxPolls, [] { PauseMilliseconds(kPollIntervalMs); },
                [&confirm] { return confirm.status == kDtsStatusComplete; })
                .QUOR_Rf_GetFdtDL_r(handle, kPollTimeoutMs, &confirm);
        const QUOR_RESULT result = polled.answer;
        if (confirm.status != kDtsStatusComplete) {
            static constexpr char kTimeout[] = "QUOR_Rf_GetFdtDL_r() timeout, run over 100 times!";
            m_errorStatus.SetError(4001, kTimeout);
            LogError(id, "%s", kTimeout);
            throw m_errorStatus;
        }
        if (result != 0) {
            FailCommand("QUOR_Rf_GetFdtDL_r", result);
        }
        if (request.pl_cal != 0 && confirm.PLResult.ok == 0) {
            static constexpr char kNotOk[] =
                "QUOR_Rf_GetFdtDL_r() failed, rf_dts_req.pl_cal && !rf_dts_cnf.PLResult.ok!";
            m_errorStatus.SetError(4001, kNotOk);
            LogError(id, "%s", kNotOk);
            throw m_errorStatus;
        }
        Calls().VANTIX_GGE_FHC_DTS_StopIteration_r(handle);
    }
}

std::vector<WPlanStep> CGsmAgcWCoefClass::PlanSteps(uint32_t band) const {
    std::vector<WPlanStep> steps;
    for (const uint16_t arfcn : SequenceChannels(band)) {
        steps.push_back({band, arfcn, DownlinkMHz(band, arfcn), GetCellPower(band)});
    }
    return steps;
}

void CGsmAgcWCoefClass::LogPlanSteps(const PlanStepLines& lines, uint32_t band, int32_t added,
                                     int32_t plCount, int32_t eqCount) const {
    const uint32_t id = GetHandleId();
    Log(id, lines.added, band < kGsmBandCount ? kWCoefBandNames[band] : "", added);
    Log(id, lines.counts, plCount, eqCount);
}

void CGsmAgcWCoefClass::ArrangeCalibrationPlan(int32_t band, DtsEqList* list, RF_DTS_REQ* request,
                                               int32_t* eqCount, int32_t* plCount) {
    Log(GetHandleId(), "CGsmAgcWCoefClass::ArrangeCalibrationPlan()");
    if (!m_calibrationEnabled) {
        return;
    }
    const auto b = static_cast<uint32_t>(band);
    const int16_t gain = GainOf(b);
    const bool placed = AppendWPlanSteps(
        PlanSteps(b), list, request, eqCount, plCount,
        [gain](DtsPathLossDss& dss, const WPlanStep& s) { FillGainStep(dss, s, gain); });
    if (!placed) {
        FailFlow("QUORCalibrationLibrary::CGsmAgcWCoefClass::ArrangeCalibrationPlan");
    }
}

void CGsmAgcWCoefClass::EvaluateCalibrationResult(const RF_DTS_CNF*, int32_t) {
    Log(GetHandleId(), "CGsmAgcWCoefClass::EvaluateCalibrationResult()");
}

void CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(int32_t band, DtsEqList512* list,
                                                 RF_DTS_512P_REQ* request, GsmDtsStepsByBand* steps,
                                                 int32_t* eqCount, int32_t* plCount) {
    Log(GetHandleId(), "CGsmAgcWCoefClass::ArrangeCalibrationPlanEx()");
    if (!m_calibrationEnabled) {
        return;
    }
    const auto b = static_cast<uint32_t>(band);
    const int16_t gain = GainOf(b);
    const int32_t before = *plCount;
    const bool placed = AppendWPlanSteps(PlanSteps(b), list, request, eqCount, plCount,
                                         [gain](DtsPathLossDss512& dss, const WPlanStep& s) {
                                             FillGainStep(dss, s, gain);
                                             dss.lna_mode = kLnaModeOfWSteps;
                                         });
    if (!placed) {
        FailFlow("QUORCalibrationLibrary::CGsmAgcWCoefClass::ArrangeCalibrationPlanEx");
    }
    const int32_t added = *plCount - before;
    if (steps != nullptr && b < kGsmBandCount) {
        steps[b][kWStepsColumn] = static_cast<uint32_t>(added);
    }
    LogPlanSteps(
        {"CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(): Band = [%s]  W-Coeff  Steps = [%d]",
         "CGsmAgcWCoefClass::ArrangeCalibrationPlanEx(): currTargetListMaxIdx = [%d]  "
         "W-Coeff  currEqListMaxIdx = [%d]"},
        b, added, *plCount, *eqCount);
}

void CGsmAgcWCoefClass::EvaluateCalibrationResultEx(const RF_DTS_512P_CNF*, int32_t) {
    Log(GetHandleId(), "CGsmAgcWCoefClass::EvaluateCalibrationResultEx() Done");
}

}  // namespace QUORCalibrationLibrary
