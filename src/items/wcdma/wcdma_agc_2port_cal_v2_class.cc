#include "items/wcdma/wcdma_agc_2port_cal_v2_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[WCDMA AGC LPM 2-port Calibration]";
// The report section stays the V2 item's.
constexpr const char kReportSection[] = "[WCDMA AGC V2 Calibration]";
// The generator settles on a new channel before the phone measures.
constexpr uint32_t kChannelSettleMs = 10;

}  // namespace

CWcdmaAgc2PortCalV2Class::CWcdmaAgc2PortCalV2Class(IItemHandle* owner, uint32_t handleId,
                                                   bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcV2Class>(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC LPM 2-port calibration start --------------";
    m_endBanner = "--------------- WCDMA AGC LPM 2-port calibration end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgc2PortCalV2Class::~CWcdmaAgc2PortCalV2Class() = default;

double CWcdmaAgc2PortCalV2Class::RxdCellPower(uint32_t band, uint32_t calMode) {
    return GetCalModePower(band, calMode);
}

void CWcdmaAgc2PortCalV2Class::StartLnaCalibration(uint32_t band) {
    static const char* const kName =
        "QUORCalibrationLibrary::CWcdmaAgc2PortCalV2Class::StartLnaCalibration";
    Log(m_handleId, "CWcdmaAgc2PortCalV2Class::StartLnaCalibration(): Band: %u", band);
    const bool diversityBand = IsDiversityBand(band);
    Log(m_handleId, "CWcdmaAgc2PortCalV2Class::StartLnaCalibration(): RxD Cal: %s",
        diversityBand && IsRxdCheckEnabled() ? "true" : "false");
    if (!diversityBand) {
        Log(m_handleId,
            "CWcdmaAgc2PortCalV2Class::StartLnaCalibration(): Band%u has no diversity path, "
            "skipped",
            band + 1);
        return;
    }
    RequireLeadingChannel(band, kName);
    const char* section = GetDisplayName();
    for (uint32_t calMode = 0; calMode < GetLnaModeCount(); ++calMode) {
        m_owner->ReportLine(section, "LNA mode( %s )", GetCalModeString(calMode));
        const double cell = GetCalModePower(band, calMode);
        TesterChangePower(cell);
        int32_t original[kWcdmaRxChannels] = {};
        int32_t rssi[kWcdmaRxChannels] = {};
        uint32_t powerMode = 0;
        uint32_t gainIndex = 0;
        GetPwrModInfoFromCalModeIdx(band, calMode, &powerMode, &gainIndex);
        for (uint32_t ch = 0; ch < GetChannelCount(band); ++ch) {
            m_owner->CheckIfUserTerminate();
            uint16_t uarfcn = 0;
            GetChannelUarfcn(band, ch, &uarfcn);
            if (uarfcn == 0) {
                continue;
            }
            TesterChangeChannel(uarfcn);
            PauseMilliseconds(kChannelSettleMs);
            int32_t main = 0;
            DutRssiMeasurement(band, uarfcn, calMode, &main, &rssi[ch]);
            GetGainStepLoss_RxD(band, powerMode, ch, gainIndex, &original[ch]);
            const int32_t loss = CorrectedGainStepLoss(cell, original[ch], rssi[ch]);
            if (!FitsGainStepLoss(loss)) {
                Fail(kName, 4000, "gain offset(RXD)");
            }
            SetGainStepLoss_RxD(band, powerMode, ch, gainIndex, loss);
            DutCheckLnaMode_RxD(gainIndex + 1);
        }
        m_owner->ReportLine(section, "%s",
                            ChannelLine("RxD Orignal Gain Offset, ", original).c_str());
        m_owner->ReportLine(section, "%s", ChannelLine("RxD RSSI Measurement, ", rssi).c_str());
    }
}

}  // namespace QUORCalibrationLibrary
