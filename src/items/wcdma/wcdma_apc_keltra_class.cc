#include "items/wcdma/wcdma_apc_keltra_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_power_control_mode_helper.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_pa_gain_search.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kMiddleMode = 1;
constexpr uint16_t kNoGain = 65535;
// The request's per-mode fields hold bands 1 to 10, three PA modes each.
constexpr uint32_t kPlanBands = 10;
constexpr const char* kSweepModeName[kWcdmaTxPaModes] = {"PA_HIGH", "PA_MID", "PA_LOW"};
constexpr double kNoExpectedPower = -55.0;
constexpr unsigned int kTxDacTimeoutMs = 5000;

std::string SweepKeyName(uint32_t band, int paMode) {
    return "BAND" + std::to_string(band + 1) + "_" + kSweepModeName[paMode];
}

}  // namespace

CWcdmaApcKeltraClass::CWcdmaApcKeltraClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA APC (WCDMA only) start --------------";
    m_endBanner = "--------------- WCDMA APC (WCDMA only) end ---------------";
    m_displayName = "[WCDMA APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CWcdmaApcKeltraClass::~CWcdmaApcKeltraClass() = default;

void CWcdmaApcKeltraClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The mode gains reach the phone with the DAC data, whose failure reads in the common form.
    if (std::strcmp(command, "QUOR_3Grf_SetTxDacData_B_r") == 0) {
        ThrowPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command,
                                 result);
    }
    CWcdmaApcClass::PhoneCommandFailed(command, result);
}

void CWcdmaApcKeltraClass::ParseCalibrationConfig() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcKeltraClass::ParseCalibrationConfig()");
    CWcdmaApcClass::ParseCalibrationConfig();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_middleTpcIndex = static_cast<uint8_t>(reader.Integer(wcdma_tx_rows::kMiddleModeTpcIndex));
    m_paModeCalNum = reader.Integer(wcdma_tx_rows::kPaModeCalNum);
    m_splineFit = reader.Integer(wcdma_fhc_rows::kMathMode) == 1;
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
            const std::string name = SweepKeyName(band, mode);
            WcdmaPaGainSweepSetting& sweep = m_sweep[band][mode];
            sweep.up = reader.Integer(wcdma_fhc_rows::kPaGainUpRange, name.c_str());
            sweep.down = reader.Integer(wcdma_fhc_rows::kPaGainDownRange, name.c_str());
            sweep.points = reader.Integer(wcdma_fhc_rows::kPaGainPoints, name.c_str());
        }
    }
}

uint16_t CWcdmaApcKeltraClass::GetPaGainByPaMode(uint32_t band, int paMode) const {
    const uint16_t gain =
        paMode >= 0 && paMode < kWcdmaTxPaModes ? TxDac(band).modes[paMode].vga[0] : kNoGain;
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcKeltraClass::GetPaGainByPaMode(): Band: %d, pa_mode: %d, PA Gain: %d (%.3lf dB)",
        static_cast<int>(band), paMode, gain, gain / 16.0);
    return gain;
}

void CWcdmaApcKeltraClass::SetPaGainByPaMode(uint32_t band, int paMode, uint16_t gain) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcKeltraClass::SetPaGainByPaMode(): Band: %d, pa_mode: %d, PA Gain: %d (%.3lf dB)",
        static_cast<int>(band), paMode, gain, gain / 16.0);
    if (paMode >= 0 && paMode < kWcdmaTxPaModes) {
        MutableTxDac(band).modes[paMode].vga[0] = gain;
    }
}

uint8_t CWcdmaApcKeltraClass::GetSubbandCalibrationTpcIndex(uint32_t band, int paMode) {
    const uint16_t* h = TxDac(band).hysteresis;
    switch (paMode) {
        case 0:
            return static_cast<uint8_t>((h[0] + h[1]) / 2);
        case kMiddleMode:
            return m_middleTpcIndex;
        default:
            return static_cast<uint8_t>((h[2] + h[3]) / 2);
    }
}

void CWcdmaApcKeltraClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcKeltraClass::StartCalibration()");
    CWcdmaPowerControlModeHelper powerControl(id);
    TesterPreSetting();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Owner().ReportLine(GetDisplayName(), "[APC Band (%d)]", static_cast<int>(band));
        TesterChangeBandForMidChannel(band);
        StartMidChannelCalibration(band);
        if (Owner().GetStartConfig().Flag(START_FLAG_WCDMA_APC_OPTION)) {
            StartSubbandCalibration(band);
        }
    }
    powerControl.Restore();
}

void CWcdmaApcKeltraClass::StartMidChannelCalibration(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::CWcdmaApcKeltraClass::StartMidChannelCalibration",
        m_errorStatus, [&] { MidChannelCalibration(band); }, OtherFailureLine::kFailed);
}

void CWcdmaApcKeltraClass::MidChannelCalibration(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint16_t* h = TxDac(band).hysteresis;
    Log(id, "CWcdmaApcKeltraClass::StartMidChannelCalibration() band(%d)", static_cast<int>(band));
    Log(id, "Hysteresis (%d, %d), (%d, %d)", h[0], h[1], h[2], h[3]);
    const uint8_t middle = m_middleTpcIndex;
    StartCalibrationPaMode(band, kMiddleMode, TargetPower(band, kMiddleMode, 24 - middle), middle);
    if (m_paModeCalNum <= 1) {
        return;
    }
    // The high and low modes give what the middle mode gives where the phone switches.
    for (const int mode : {0, 2}) {
        const uint8_t tpc = GetSubbandCalibrationTpcIndex(band, mode);
        Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id), 24 - tpc);
        const double middlePower =
            SampleTxPowerPaCal(band, BandConfig(band).midUarfcn, kMiddleMode, tpc);
        StartCalibrationPaMode(band, mode, middlePower, tpc);
    }
}

void CWcdmaApcKeltraClass::StartCalibrationPaMode(uint32_t band, int paMode, double target,
                                                  uint8_t tpcIndex) {
    RunLoggingFailures(
        ICalibrationInterface::GetHandleId(),
        "QUORCalibrationLibrary::CWcdmaApcKeltraClass::StartCalibrationPaMode", m_errorStatus,
        [&] { CalibratePaMode(band, paMode, target, tpcIndex); }, OtherFailureLine::kFailed);
}

void CWcdmaApcKeltraClass::SetPaControlRuntimeToTarget(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcKeltraClass::SetPaControlRuntimeToTarget(): Band: %d",
        static_cast<int>(band));
    WcdmaTxDacRequest request{};
    request.band = static_cast<uint8_t>(band + 1);
    request.data = TxDac(band);
    Calls().QUOR_3Grf_SetTxDacData_B_r(static_cast<int>(id), kTxDacTimeoutMs, &request);
}

void CWcdmaApcKeltraClass::CalibratePaMode(uint32_t band, int paMode, double target,
                                           uint8_t tpcIndex) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcKeltraClass::StartCalibrationPaMode() band: %d, pa_mode: %d",
        static_cast<int>(band), paMode);
    Log(id, "Target Power (Middle Mode): %.3lf", target);
    Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id),
                                                   static_cast<int>(std::trunc(target)));
    const uint16_t uarfcn = BandConfig(band).midUarfcn;
    const int32_t gainMax = BandConfig(band).gainMax[paMode];
    const int32_t gainMin = BandConfig(band).gainMin[paMode];
    bool converged = false;
    double power = 0.0;
    for (int i = 0; i < RecursiveTimes() && !converged; ++i) {
        Owner().CheckIfUserTerminate();
        const uint16_t gain = GetPaGainByPaMode(band, paMode);
        power = SampleTxPowerPaCal(band, uarfcn, paMode, tpcIndex);
        const auto next = static_cast<int32_t>(std::trunc(gain - (target - power) * 16.0));
        if (next > gainMax || next < gainMin) {
            LogError(id, "PA gain(%d) exceed the range[%d,%d]", next, gainMin, gainMax);
        }
        // Out of its limits it is only reported (the check refuses it), but never wrapped.
        SetPaGainByPaMode(band, paMode, static_cast<uint16_t>(std::clamp(next, 0, 65535)));
        SetPaControlRuntimeToTarget(band);
        converged = PaPowerWithinTolerance(target, Delta(), power);
    }
    // Mends a mode that never met its target passing as calibrated: it fails as the base's does
    // (logged by the mode's calibration step).
    if (!converged) {
        const std::string detail = "PA Gain calibraion unable to converge after (" +
                                   std::to_string(RecursiveTimes()) + ") attempts";
        m_errorStatus.SetError(4000, detail.c_str());
        throw m_errorStatus;
    }
    if (paMode != kMiddleMode) {
        return;
    }
    // The detector is read on the middle mode as it now transmits.
    uint16_t report = 0;
    const double measured = SampleTxPowerPaCal(band, uarfcn, paMode, tpcIndex, &report);
    const uint16_t loss = CouplerLossEvaluation(band, tpcIndex, BandConfig(band).wantedOffset,
                                                measured, report, GetCouplerLossByPaMode(band, 0));
    SetCouplerLossByPaMode(band, 0, loss);
    SetCompensationRuntimeToTarget(band);
}

void CWcdmaApcKeltraClass::StartValueCheck(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcKeltraClass::StartValueCheck(): band %d",
        static_cast<int>(band));
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "WCDMA");
    m_reportManager.SetProperty(2, static_cast<int>(band + 1));
    m_reportManager.SetProperty(3, BandConfig(band).midUarfcn);
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        CheckPaGainDac(band, mode, GetPaGainByPaMode(band, mode));
        if (mode == 0) {
            CheckCouplerLossDac(band, 0, GetCouplerLossByPaMode(band, 0));
        }
        for (int subband = 0; subband < static_cast<int>(kWcdmaTxSubbands); ++subband) {
            const uint16_t uarfcn = GetSubbandMaxUarfcn(band, mode, subband);
            if (uarfcn == 0) {
                break;
            }
            m_reportManager.SetProperty(3, uarfcn);
            CheckPaGainSubbandCompensation(
                band, mode, GetPaSubbandCompensationByFrequency(band, mode, subband) / 32.0);
            if (mode == kMiddleMode) {
                CheckDetectorSubbabndCompensation(
                    band, 1, GetCouplerSubbandCompensationByFrequency(band, subband) / 32.0);
            }
        }
    }
}

// ---- The fast-hopping plan ----

void CWcdmaApcKeltraClass::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan,
                                                     uint32_t frequencySteps) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcKeltraClass::ArrangeDutCalibrationPlan() band(%d)", static_cast<int>(band));
    // Everything the plan cannot hold is refused before the phone or the instrument is asked.
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    if (band >= kPlanBands) {
        LogError(id, "band index %u: the plan's PA mode fields hold band indexes 0 to %u", band,
                 kPlanBands - 1);
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    // Each mode's gain comes from the fits of all three modes' sweeps.
    if (m_paModeCalNum != kWcdmaTxPaModes) {
        reader.Refuse(wcdma_tx_rows::kPaModeCalNum, nullptr, std::to_string(m_paModeCalNum),
                      "the fast-hopping sweep calibrates all three PA modes");
    }
    int steps = 0;
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        // A sweep of one point measures at gain + down range (none for 0); its fit then fails.
        const WcdmaPaGainSweepSetting& sweep = m_sweep[band][mode];
        // The middle mode is swept at the two hysteresis indexes as well.
        steps += sweep.points * (mode == kMiddleMode ? 3 : 1);
    }
    if (steps > static_cast<int>(kWcdmaFhcRequestSteps)) {
        LogError(id, "power steps of band %u (%d) exceed the request's %u", band + 1, steps,
                 static_cast<unsigned>(kWcdmaFhcRequestSteps));
        FailIndexOutOfRange("power step", "ArrangeDutPowerSteps");
    }
    if (static_cast<int32_t>(Owner().GetStartConfig().DeviceType(StartDeviceType::kWcdma)) < 0) {
        LogError(id, "error: illegal device_type_wcdma");
        FailIndexOutOfRange("i_device_type_wcdma", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcGeneralRequest request{};
    ArrangeDutFixedFields(request);
    // The phone reads its detector at the first step of the middle mode's own sweep.
    request.detectorStep = static_cast<uint8_t>(m_sweep[band][0].points + m_sweep[band][1].points);
    ArrangeDutFrequencySteps(band, request, frequencySteps);
    ArrangeDutPowerSteps(band, request);
    plan.SetGeneralRequest(request);
    // Whichever start the phone takes carries the same steps.
    WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
    extended.general = request;
    std::fill(std::begin(extended.paSection), std::end(extended.paSection), 0);
    std::fill(std::begin(extended.fixGainIndex), std::end(extended.fixGainIndex), 0);
    plan.SetExtendedRequest(extended);
}

void CWcdmaApcKeltraClass::AppendSweep(WcdmaFhcGeneralRequest& request, int paMode, int tpcIndex,
                                       int gain, const WcdmaPaGainSweepSetting& setting,
                                       SweepSpan& span) {
    span.first = request.powerSteps;
    span.points = setting.points;
    for (const uint16_t code : WcdmaPaGainSweepCodes(gain, setting)) {
        const size_t s = request.powerSteps;
        request.paMode[s] = static_cast<uint8_t>(paMode);
        request.tpcIndex[s] = static_cast<uint16_t>(tpcIndex);
        request.paGain[s] = code;
        request.powerSteps = static_cast<uint8_t>(s + 1);
        Log(ICalibrationInterface::GetHandleId(),
            "Power Step[%d]: PA mode(%d), TPC (%d), PA Gain(%d)", static_cast<int>(s), paMode,
            tpcIndex, code);
    }
}

void CWcdmaApcKeltraClass::ArrangeDutPowerSteps(uint32_t band, WcdmaFhcGeneralRequest& request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcKeltraClass::ArrangeDutPowerSteps() band(%d)", static_cast<int>(band));
    const auto detectorGain = static_cast<uint8_t>(GetCouplerLossByPaMode(band, 0) & 0xFFu);
    for (uint32_t f = 0; f < request.frequencySteps; ++f) {
        request.detectorGain[f] = detectorGain;
    }
    const uint16_t* h = TxDac(band).hysteresis;
    Log(id, "Hysteresis (%d, %d), (%d, %d)", h[0], h[1], h[2], h[3]);
    PlanSteps& steps = m_planSteps[band];
    steps = PlanSteps{};
    request.powerSteps = 0;
    for (int u = 0; u < m_paModeCalNum && u < kWcdmaTxPaModes; ++u) {
        const WcdmaTxPaModeBlock& block = TxDac(band).modes[u];
        const size_t slot = band * kWcdmaTxPaModes + static_cast<size_t>(u);
        request.vm1[slot] = block.vm1;
        request.vm2[slot] = block.vm2;
        request.dcdcLevel[slot] = block.dcdcLevel;
        request.vbiasDac[slot] = block.vbiasDac;
        const WcdmaPaGainSweepSetting& own = m_sweep[band][u];
        Log(id, "PA Gain Step for PA mode (%d): %.3lf", u, WcdmaPaGainSweepStep(own));
        AppendSweep(request, u, GetSubbandCalibrationTpcIndex(band, u), GetPaGainByPaMode(band, u),
                    own, steps.main[u]);
        if (u < 2) {
            // The middle mode where the phone switches to the high (pair 0) or low mode.
            const WcdmaPaGainSweepSetting& middle = m_sweep[band][kMiddleMode];
            Log(id, "PA Gain Step for Hysteresis (%d): %.3lf", u, WcdmaPaGainSweepStep(middle));
            AppendSweep(request, kMiddleMode, GetSubbandCalibrationTpcIndex(band, u == 0 ? 0 : 2),
                        GetPaGainByPaMode(band, kMiddleMode), middle, steps.hysteresis[u]);
        }
    }
    steps.count = request.powerSteps;
    steps.arranged = true;
}

double CWcdmaApcKeltraClass::GetDutExpectedPower(const WcdmaFhcBandPlan& plan,
                                                 uint32_t step) const {
    const uint32_t band = plan.BandIndex();
    const WcdmaFhcGeneralRequest request = plan.GeneralRequest();
    if (band >= kWcdmaBandCount || step >= request.powerSteps || step >= kWcdmaFhcRequestSteps) {
        return kNoExpectedPower;
    }
    const int mode = request.paMode[step];
    const int tpc = request.tpcIndex[step];
    if (mode >= kWcdmaTxPaModes || tpc >= kWcdmaTpcIndexes) {
        return kNoExpectedPower;
    }
    const double wanted = BandConfig(band).wanted[mode][tpc];
    // A higher code gives less power.
    const int delta = static_cast<int>(request.paGain[step]) - TxDac(band).modes[mode].vga[0];
    return delta >= 0 ? wanted - std::ceil(delta / 16.0) : wanted + std::ceil(-delta / 16.0);
}

std::vector<WcdmaPaGainSweepPoint> CWcdmaApcKeltraClass::SweepPoints(const WcdmaFhcBandPlan& plan,
                                                                     int frequency,
                                                                     const SweepSpan& span) const {
    const WcdmaFhcGeneralRequest request = plan.GeneralRequest();
    std::vector<WcdmaPaGainSweepPoint> points;
    for (int k = 0; k < span.points; ++k) {
        const auto s = static_cast<size_t>(span.first + k);
        points.push_back({MeasuredPower(plan, frequency, s), request.paGain[s]});
    }
    return points;
}

template <typename T>
T CWcdmaApcKeltraClass::Fitted(const std::optional<T>& value, int paMode) {
    if (!value) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "PA mode (%d): the sweep's powers do not rise strictly as its gain falls", paMode);
        Fail(4000, "PA gain sweep of PA mode (" + std::to_string(paMode) + ") has no fit",
             "QUORCalibrationLibrary::CWcdmaApcKeltraClass::EvaluateCalibrationResult");
    }
    return *value;
}

void CWcdmaApcKeltraClass::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcKeltraClass::EvaluateCalibrationResult() band(%d)", static_cast<int>(band));
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        FailIndexOutOfRange("plan", "EvaluateCalibrationResult");
    }
    const WcdmaFhcGeneralRequest request = plan.GeneralRequest();
    const PlanSteps& steps = m_planSteps[band];
    // Only a plan this item arranged is evaluated: its steps say what each measurement is.
    if (!steps.arranged || steps.count != request.powerSteps) {
        FailIndexOutOfRange("power step", "EvaluateCalibrationResult");
    }
    // The detector reports are those of the general answer: zeros are no measurement.
    const WcdmaFhcGeneralResult result = plan.GeneralResult();
    if (result.powerSteps == 0) {
        LogError(id,
                 "CWcdmaApcKeltraClass::EvaluateCalibrationResult() band(%d): no general "
                 "answer of the sweep",
                 static_cast<int>(band));
        FailIndexOutOfRange("general result", "EvaluateCalibrationResult");
    }
    Log(id,
        " [TPC][idx] UARFCN, vga_index, pa_mode, pa_gain, pd_gain, pdt_report, meas_pwr "
        "(tester_power)");
    int row = 0;
    for (int f = 0; f < request.frequencySteps; ++f) {
        for (int s = 0; s < request.powerSteps; ++s) {
            const double measured = MeasuredPower(plan, f, static_cast<size_t>(s));
            const double expected = GetDutExpectedPower(plan, static_cast<uint32_t>(s));
            Log(id,
                "     [%3d]    %d,      %d,        %d,      %d,     %d,      %d,     %9.5f "
                "(%5.2f, dif:%5.2f)",
                row++, request.txUarfcn[f], request.tpcIndex[s], request.paMode[s],
                request.paGain[s], request.detectorGain[f], result.detector[f], measured, expected,
                std::fabs(measured - expected));
        }
    }
    const int mid = MidFrequencyStep(band, request.txUarfcn, request.frequencySteps);
    double target[kWcdmaTxPaModes];
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        target[mode] = TargetPower(band, mode, 24 - GetSubbandCalibrationTpcIndex(band, mode));
    }
    const int mathMode = m_splineFit ? 1 : 0;
    const auto store = [&](int mode, int gain) {
        const int32_t gainMax = BandConfig(band).gainMax[mode];
        const int32_t gainMin = BandConfig(band).gainMin[mode];
        if (gain > gainMax || gain < gainMin) {
            LogError(id, "PA gain(%d) exceed the range[%d,%d]", gain, gainMin, gainMax);
        }
        // Out of its limits it is only reported (the check refuses it), but never wrapped.
        SetPaGainByPaMode(band, mode, static_cast<uint16_t>(std::clamp(gain, 0, 65535)));
    };
    const int middle =
        Fitted(WcdmaPaGainSweepCodeAt(SweepPoints(plan, mid, steps.main[kMiddleMode]), target[1],
                                      m_splineFit),
               kMiddleMode);
    Log(id, "[Result] Middle mode target power(%.5f) --> PA Gain(%d) (math mode:%d)", target[1],
        middle, mathMode);
    store(kMiddleMode, middle);
    // What the middle mode now gives where the phone switches is the other modes' target:
    // the high mode at hysteresis pair 0, the low mode at pair 1.
    const struct {
        int mode;
        const char* line;  // (target power, PA gain, math mode)
    } switched[2] = {{0, "[Result] High mode target power(%.5f) --> PA Gain(%d) (math mode:%d)"},
                     {2, "[Result] Low mode target power(%.5f) --> PA Gain(%d) (math mode:%d)"}};
    for (int pair = 0; pair < 2; ++pair) {
        const int mode = switched[pair].mode;
        const double atSwitch =
            Fitted(WcdmaPaGainSweepPowerAt(SweepPoints(plan, mid, steps.hysteresis[pair]), middle,
                                           m_splineFit),
                   kMiddleMode);
        const int gain = Fitted(
            WcdmaPaGainSweepCodeAt(SweepPoints(plan, mid, steps.main[mode]), atSwitch, m_splineFit),
            mode);
        Log(id, switched[pair].line, atSwitch, gain, mathMode);
        store(mode, gain);
    }
    // The detector gain from the phone's reading at the plan's detector step.
    const double detected = ConvertPdReportToPower(result.detector[mid]);
    const double power = MeasuredPower(plan, mid, request.detectorStep);
    const double offset = BandConfig(band).wantedOffset;
    const double loss = std::trunc((power - offset - detected) * 8.0 + request.detectorGain[mid]);
    const auto held = static_cast<uint16_t>(std::clamp(loss, 0.0, 65535.0));
    Log(id,
        "[Result] PD Gain: (%d, %.5f dBm) from [tpc_idx:%d] (%d, %d, %.5f dBm) when real "
        "Pout(%.5f)- offset(%.5f)",
        held, held / 8.0, request.tpcIndex[request.detectorStep], request.detectorGain[mid],
        result.detector[mid], detected, power, offset);
    SetCouplerLossByPaMode(band, 0, held);
    EvaluateTxSubbandCalibrationResult(plan, mid);
}

void CWcdmaApcKeltraClass::EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan,
                                                              int mid) {
    if (!Owner().GetStartConfig().Flag(START_FLAG_WCDMA_APC_OPTION)) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcKeltraClass::EvaluateTxSubbandCalibrationResult() band(%d)",
        static_cast<int>(band));
    const WcdmaFhcGeneralRequest request = plan.GeneralRequest();
    const WcdmaFhcGeneralResult result = plan.GeneralResult();
    const PlanSteps& steps = m_planSteps[band];
    const int subbands =
        std::min(static_cast<int>(GetTxChannelNum(band)), static_cast<int>(request.frequencySteps));
    const auto toCode = [](double db) {
        return static_cast<int16_t>(std::clamp(std::trunc(db * 32.0), -32768.0, 32767.0));
    };
    for (int u = 0; u < m_paModeCalNum && u < kWcdmaTxPaModes; ++u) {
        // Each mode against its own first sweep point, which every channel transmits alike.
        const auto step = static_cast<size_t>(steps.main[u].first);
        const double reference = MeasuredPower(plan, mid, step);
        for (int k = 0; k < subbands; ++k) {
            const double c = k == mid ? 0.0 : -(MeasuredPower(plan, k, step) - reference);
            Log(id, "PA compensation(%.5lf) in subband %d", c, GetSubbandMaxUarfcn(band, u, k));
            SetPaSubbandCompensationByFrequency(band, u, k, toCode(c));
        }
    }
    // The detector's error over the channels: what it reads beyond the output the instrument
    // measured at the detector step, against the mid channel's (the output's own change over
    // the channels is the PA compensation's).
    const auto detectorError = [&](int k) {
        return ConvertPdReportToPower(result.detector[k]) -
               MeasuredPower(plan, k, request.detectorStep);
    };
    const double reference = detectorError(mid);
    for (int k = 0; k < subbands; ++k) {
        const double d = k == mid ? 0.0 : -(detectorError(k) - reference);
        Log(id, "PD compensation(%.5lf) in subband %d", d, GetSubbandMaxUarfcn(band, 1, k));
        SetCouplerSubbandCompensationByFrequency(band, k, toCode(d));
    }
}

}  // namespace QUORCalibrationLibrary
