#include "items/wcdma/wcdma_apc_keltra_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_power_control_mode_helper.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_pa_gain_search.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kMiddleMode = 1;
constexpr uint16_t kNoGain = 65535;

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
}

void CWcdmaApcKeltraClass::StartMidChannelCalibration(uint32_t band) {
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
        SetCompensationRuntimeToTarget(band);
        converged = PaPowerWithinTolerance(target, Delta(), power);
    }
    // A mode that does not meet its target is not calibrated, whatever its gain.
    if (!converged) {
        Fail(4000,
             "PA Gain calibraion unable to converge after (" + std::to_string(RecursiveTimes()) +
                 ") attempts",
             "QUORCalibrationLibrary::CWcdmaApcKeltraClass::StartCalibrationPaMode");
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

}  // namespace QUORCalibrationLibrary
