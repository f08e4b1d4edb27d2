// The Rx part of a gain-step (V2) band's fast-hopping plan of the oldest interfaces: its
// gain track and steps in the band's general and extended requests, the cell power of each
// Rx point, and the evaluation of the phone's reports of the band's sweep.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "items/wcdma/wcdma_agc_v2_class.h"

namespace QUORCalibrationLibrary {

namespace {

// The phone's own temperature row.
constexpr uint8_t kPhoneTemperatureIndex = 0xFF;
constexpr const char kLnaMismatch[] =
    "LNA mode does not match, please check the downlink power setting";

// A configured gain (dB, bounded by its configuration row) in the plan's whole-dB byte.
int8_t WholeDbGain(double gainDb) {
    static_assert(wcdma_rx_rows::kMinStepGainDb > -129 && wcdma_rx_rows::kMaxStepGainDb < 128,
                  "a configured gain fits the plan's byte");
    return static_cast<int8_t>(std::trunc(
        std::clamp(gainDb, wcdma_rx_rows::kMinStepGainDb, wcdma_rx_rows::kMaxStepGainDb)));
}

}  // namespace

void CWcdmaAgcV2Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcV2Class::ArrangeDutCalibrationPlan");
    Log(m_handleId, "CWcdmaAgcV2Class::ArrangeDutCalibrationPlan()");
    RequirePlanSteps(plan, frequencySteps);
    // A band without a channel would pass with nothing measured.
    RequireLeadingChannel(plan.BandIndex(), m_operation);
    RxSoftwareModeTrack(plan, frequencySteps);
    ArrangeGainStepPlanSteps(plan, frequencySteps);
}

void CWcdmaAgcV2Class::RxSoftwareModeTrack(WcdmaFhcBandPlan& plan, uint32_t /*steps*/) {
    const uint32_t band = plan.BandIndex();
    const bool tracks = SoftwareGainMode();
    Log(m_handleId, "CWcdmaAgcV2Class::RxSoftwareModeTrack() %d", tracks ? 1 : 0);
    if (tracks) {
        WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
        for (uint32_t s = 0; s < kWcdmaFhcRequestSteps; ++s) {
            extended.rxGainDb[s] =
                WholeDbGain(s < GetLnaModeCount() ? GetCalModeRxGain(band, s)
                                                  : m_lpmRxGain[kWcdmaLpmReferenceStep]);
        }
        plan.SetExtendedRequest(extended);
    }
    // Without the track, the one gain word, quarter dB, from the high mode's cell power.
    const auto word = static_cast<int16_t>(std::trunc((-15.0 - m_lnaHighModePdl) * 4.0));
    EditBothRequests(plan, [&](WcdmaFhcGeneralRequest& request) {
        if (!tracks) {
            request.rxGain = word;
        }
        request.temperatureIndex = kPhoneTemperatureIndex;
    });
}

void CWcdmaAgcV2Class::ArrangeGainStepPlanSteps(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    const uint32_t band = plan.BandIndex();
    const uint32_t channels = GetChannelCount(band);
    uint16_t uarfcns[kWcdmaFhcRequestSteps] = {};
    for (uint32_t f = 0; f < frequencySteps; ++f) {
        if (f < channels) {
            GetChannelUarfcn(band, f, &uarfcns[f]);
        } else {
            uarfcns[f] = uarfcns[0];
        }
    }
    uint8_t points[kWcdmaFhcRequestSteps] = {};
    std::fill(std::begin(points), std::end(points), kWcdmaFhcNoRxPoint);
    for (uint32_t s = 0; s < GetLnaModeCount() && s < kWcdmaFhcRequestSteps; ++s) {
        uint32_t powerMode = 0;
        uint32_t gainIndex = 0;
        GetPwrModInfoFromCalModeIdx(band, s, &powerMode, &gainIndex);
        points[s] = static_cast<uint8_t>(powerMode * kWcdmaFhcGainStepsPerMode + gainIndex);
    }
    WritePlanRxSteps(plan, frequencySteps, uarfcns, points, std::nullopt);
}

double CWcdmaAgcV2Class::PlanPointDownlinkDbm(uint32_t band, uint32_t point) {
    return GetCalModePower(band, point);
}

uint16_t CWcdmaAgcV2Class::GetDutRxUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const {
    return step < kWcdmaFhcRequestSteps ? plan.ExtendedRequest().general.rxUarfcn[step] : 0;
}

bool CWcdmaAgcV2Class::CheckLnaMode(uint8_t reported, uint32_t powerMode, uint32_t gainIndex) {
    if (reported == gainIndex + 1) {
        return true;
    }
    LogError(m_handleId, "AGC check failed, %sG%d, rx_lna_mode:%u != %u",
             powerMode == kWcdmaLowPowerModeV2 ? "LPM" : "HPM", static_cast<int>(gainIndex + 1),
             static_cast<unsigned>(reported), gainIndex + 1);
    return false;
}

void CWcdmaAgcV2Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcV2Class::EvaluateCalibrationResult");
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "CWcdmaAgcV2Class::EvaluateCalibrationResult() Band%u", band + 1);
    if (!m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
        return;
    }
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        Fail(m_operation, 3000, ErrorDetailIndexOutOfRange("plan"));
    }
    const bool rxd = CalibratesRxd(band);
    const PlanRxAnswer answer = PlanAnswer(plan);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    // The frequency steps past the band's own channels repeat channel 0 and are not evaluated:
    // at this item's gain steps per frequency their answer entries would run past the answer's
    // Rx reports, failing a sound run.
    const uint32_t channels = std::min<uint32_t>(GetChannelCount(band), tester.frequencySteps);
    Log(m_handleId, " ------ Evaluate RX path loss calibration result ------ ");
    LogNoHeader(m_handleId, " ID, RxD, %7s, %6s, %6s, %6s, %5s, %5s, %8s", "UARFCN", "DL Pwr",
                "report", "RSSI", "  INI", "result", "LNA mode");
    bool mismatch = false;
    for (uint32_t f = 0; f < channels; ++f) {
        for (uint32_t s = 0; s < tester.powerSteps && s < GetLnaModeCount(); ++s) {
            uint32_t powerMode = 0;
            uint32_t gainIndex = 0;
            GetPwrModInfoFromCalModeIdx(band, s, &powerMode, &gainIndex);
            const uint32_t k = f * answer.powerSteps + s;
            if (k >= kWcdmaFhcRxReports) {
                LogError(m_handleId, "Rx report %u of Band%u is past the answer's %u", k, band + 1,
                         static_cast<unsigned>(kWcdmaFhcRxReports));
                Fail(m_operation, 3000, ErrorDetailIndexOutOfRange("Rx report"));
            }
            const double power = tester.rxDownlinkDbm[s];
            const bool measured = f < answer.frequencySteps;
            for (uint16_t path : {kWcdmaMainPath, kWcdmaDiversityPath}) {
                if (path == kWcdmaDiversityPath && !rxd) {
                    continue;
                }
                const WcdmaFhcRxReport report = answer.reports[path - 1][k];
                // The diversity path's LNA step is logged, not compared.
                if (path == kWcdmaMainPath && !CheckLnaMode(report.lnaMode, powerMode, gainIndex)) {
                    mismatch = true;
                }
                int32_t ini = 0;
                GetGainStepLossByPath(band, powerMode, f, gainIndex, &ini, path);
                int32_t result = ini;
                if (measured) {
                    result = ini + static_cast<int32_t>(std::trunc(4.0 * power)) - report.rssi;
                    // The setter refuses a loss out of the table before it is stored.
                    if (path == kWcdmaDiversityPath) {
                        SetGainStepLoss_RxD(band, powerMode, f, gainIndex, result);
                    } else {
                        SetGainStepLoss(band, powerMode, f, gainIndex, result);
                    }
                }
                LogNoHeader(m_handleId,
                            path == kWcdmaMainPath
                                ? "%3d,    , %6d, %6.3lf, %6d, %6.3lf, %5d, %5d, %8d"
                                : "%3d,  * , %6d, %6.3lf, %6d, %6.3lf, %5d, %5d, %8d",
                            static_cast<int>(k), GetDutRxUarfcn(plan, f), power, report.rssi,
                            report.rssi / 4.0, ini, result, report.lnaMode);
            }
        }
    }
    EvaluateUnmeasuredLpmResult(band, channels);
    if (mismatch) {
        LogError(m_handleId, "%s", kLnaMismatch);
        Fail(m_operation, 3000, kLnaMismatch);
    }
}

}  // namespace QUORCalibrationLibrary
