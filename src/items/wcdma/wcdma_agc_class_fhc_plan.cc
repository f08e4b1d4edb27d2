// The Rx part of a band's fast-hopping plan of the oldest interfaces: its arrangement into the
// band's general and extended requests and the tester plan, and the evaluation of the phone's
// reports of the band's sweep.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/wcdma/wcdma_agc_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kSilentStepDbm = -90.0;
// The instrument type whose sweep takes its own fixed downlink list.
constexpr uint32_t kFixedListInstrumentType = 4;
constexpr double kFixedListDbm[] = {-65.0, -50.0, -35.0, -50.0};
constexpr double kFixedListBeyondDbm = -60.0;
// Capability word bit 0: the phone answers with the extended result.
constexpr uint32_t kExtendedFhcBit = 1u << 0;
constexpr uint8_t kElnaRxMarker = 255;
constexpr uint32_t kSoftwareGainModeBit = 1u << 12;

}  // namespace

void CWcdmaAgcClass::DownlinkChannelPowers(double (&powers)[4]) const {
    powers[0] = m_cpichPdl;
    powers[1] = m_pichPdl;
    powers[2] = m_pccpchPdl;
    powers[3] = m_dpchPdl;
}

void CWcdmaAgcClass::RequirePlanSteps(const WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    // The answers hold 15 frequency steps of reports.
    if (plan.BandIndex() >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase ||
        frequencySteps > kWcdmaFhcFrequencySteps) {
        Fail(m_operation, 3000, ErrorDetailIndexOutOfRange("frequency step"));
    }
}

void CWcdmaAgcClass::WritePlanRxSteps(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                      const uint16_t (&uarfcns)[kWcdmaFhcRequestSteps],
                                      const uint8_t (&points)[kWcdmaFhcRequestSteps],
                                      std::optional<uint8_t> temperatureIndex) {
    const auto band = static_cast<uint8_t>(plan.BandIndex() + 1);
    EditBothRequests(plan, [&](WcdmaFhcGeneralRequest& request) {
        if (temperatureIndex) {
            request.temperatureIndex = *temperatureIndex;
        }
        for (uint32_t f = 0; f < frequencySteps; ++f) {
            request.band[f] = band;
            request.rxUarfcn[f] = uarfcns[f];
        }
        std::copy(std::begin(points), std::end(points), std::begin(request.rxLnaMode));
    });
    for (uint32_t f = 0; f < frequencySteps; ++f) {
        Log(m_handleId, "DUT RX Freq Step(%3d): %6d", static_cast<int>(f + 1), uarfcns[f]);
    }
}

void CWcdmaAgcClass::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcClass::ArrangeDutCalibrationPlan");
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "%s::ArrangeDutCalibrationPlan() Band(%u)", GetClassName(), band + 1);
    RequirePlanSteps(plan, frequencySteps);
    RetrieveTempIdx();
    const uint32_t channels = GetChannelCount(band);
    uint16_t uarfcns[kWcdmaFhcRequestSteps] = {};
    for (uint32_t f = 0; f < frequencySteps; ++f) {
        uarfcns[f] = f < channels ? GetMaxUarfcn(band, m_temperatureIndex, f) : uarfcns[0];
    }
    uint8_t points[kWcdmaFhcRequestSteps] = {};
    for (uint32_t s = 0; s < kWcdmaFhcRequestSteps; ++s) {
        points[s] = s < GetLnaModeCount() ? static_cast<uint8_t>(s) : kWcdmaFhcNoRxPoint;
    }
    WritePlanRxSteps(plan, frequencySteps, uarfcns, points, m_temperatureIndex);
}

bool CWcdmaAgcClass::SoftwareGainMode() const {
    return (WcdmaCapability().capability & kSoftwareGainModeBit) != 0;
}

void CWcdmaAgcClass::SetPlanRxMarker(WcdmaFhcBandPlan& plan) {
    EditBothRequests(plan,
                     [](WcdmaFhcGeneralRequest& request) { request.rxMarker = kElnaRxMarker; });
}

int32_t CWcdmaAgcClass::GetPlanUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const {
    const WcdmaFhcGeneralRequest request = plan.ExtendedRequest().general;
    if (step >= request.frequencySteps || step >= kWcdmaFhcRequestSteps) {
        return -1;
    }
    return request.rxUarfcn[step];
}

double CWcdmaAgcClass::PlanPointDownlinkDbm(uint32_t band, uint32_t point) {
    return GetDlPower(band, point);
}

void CWcdmaAgcClass::ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, "%s::ArrangeTesterCalibrationPlan()", GetClassName());
    WcdmaFhcTesterPlan tester = plan.TesterPlan();
    const bool fixedList =
        m_owner->GetStartConfig().DeviceType(StartDeviceType::kWcdma) == kFixedListInstrumentType;
    for (uint32_t s = 0; s < tester.powerSteps && s < kWcdmaFhcTesterSteps; ++s) {
        if (fixedList) {
            tester.rxDownlinkDbm[s] =
                s < std::size(kFixedListDbm) ? kFixedListDbm[s] : kFixedListBeyondDbm;
        } else {
            tester.rxDownlinkDbm[s] =
                s < GetLnaModeCount() ? PlanPointDownlinkDbm(band, s) : kSilentStepDbm;
        }
        Log(m_handleId, "[Rx Loss] Tester Rx Power Step(%3d): downlink power (%6.3lf)",
            static_cast<int>(s + 1), tester.rxDownlinkDbm[s]);
    }
    plan.SetTesterPlan(tester);
}

CWcdmaAgcClass::PlanRxAnswer CWcdmaAgcClass::PlanAnswer(const WcdmaFhcBandPlan& plan) const {
    PlanRxAnswer answer;
    const auto take = [&answer](const auto& result) {
        answer.frequencySteps = result.frequencySteps;
        answer.powerSteps = result.powerSteps;
        std::copy(std::begin(result.rxm), std::end(result.rxm), std::begin(answer.reports[0]));
        std::copy(std::begin(result.rxd), std::end(result.rxd), std::begin(answer.reports[1]));
    };
    if ((WcdmaCapability().capability & kExtendedFhcBit) != 0) {
        take(plan.ExtendedResult());
    } else {
        take(plan.GeneralResult());
    }
    return answer;
}

void CWcdmaAgcClass::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    OperationScope scope(*this,
                         "QUORCalibrationLibrary::CWcdmaAgcClass::EvaluateCalibrationResult");
    const uint32_t band = plan.BandIndex();
    if (!m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
        return;
    }
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        Fail(m_operation, 3000, ErrorDetailIndexOutOfRange("plan"));
    }
    const PlanRxAnswer answer = PlanAnswer(plan);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    const bool rxd = CalibratesRxd(band);
    const uint32_t row = m_temperatureIndex;
    // The frequency steps past the band's own channels repeat channel 0: nothing is measured
    // into them.
    const uint32_t channels = std::min<uint32_t>(GetChannelCount(band), tester.frequencySteps);
    Log(m_handleId, " ------ Evaluate RX path loss calibration result ------ ");
    Log(m_handleId, " ID, RxD, %7s, %6s, %6s, %6s, %5s, %5s, %8s", "UARFCN", "DL Pwr", "report",
        "RSSI", "   INI", "result", "LNA mode");
    for (uint32_t f = 0; f < channels && f < kWcdmaFhcFrequencySteps; ++f) {
        const uint16_t uarfcn = GetMaxUarfcn(band, row, f);
        // The low-power mode is relative to the middle mode's new loss, so it comes last.
        for (uint32_t mode = 0; mode < GetLnaModeCount() && mode < tester.powerSteps; ++mode) {
            const double power = tester.rxDownlinkDbm[mode];
            const int32_t q = QuarterDbOf(power);
            for (int path = 0; path < (rxd ? 2 : 1); ++path) {
                const WcdmaFhcRxReport report =
                    answer.reports[path][f * kWcdmaFhcRxPointsPerFrequency + mode];
                int32_t old = 0;
                int32_t middle = 0;
                if (path == 0) {
                    GetPathLoss(band, mode, row, f, &old);
                    GetPathLoss(band, kWcdmaLnaMiddle, row, f, &middle);
                } else {
                    GetPathLoss_RxD(band, mode, f, &old);
                    GetPathLoss_RxD(band, kWcdmaLnaMiddle, f, &middle);
                }
                const int32_t loss =
                    mode != kWcdmaLnaLowPower ? old + q - report.rssi : q - report.rssi - middle;
                Log(m_handleId,
                    path == 0 ? "%3d,    , %6d, %6.3lf, %6d, %6.3lf, %5d, %5d, %8d"
                              : "%3d,  * , %6d, %6.3lf, %6d, %6.3lf, %5d, %5d, %8d",
                    static_cast<int>(f * tester.powerSteps + mode), uarfcn, power, report.rssi,
                    report.rssi / 4.0, old, loss, report.lnaMode);
                if (mode != kWcdmaLnaLowPower && report.lnaMode != mode) {
                    LogError(m_handleId,
                             "LNA mode does not match, please check the downlink power setting");
                    Fail(m_operation, 3000,
                         "LNA mode does not match, please check the downlink power setting");
                }
                // Checked before it is stored: a bogus report never wraps into range.
                if (loss < kWcdmaMinNewLoss || loss > kWcdmaMaxNewLoss) {
                    Fail(m_operation, 4000, path == 0 ? "AGC gain offset" : "AGC gain offset(RXD)");
                }
                if (path == 0) {
                    SetPathLoss(band, mode, row, f, loss);
                } else {
                    SetPathLoss_RxD(band, mode, f, loss);
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
