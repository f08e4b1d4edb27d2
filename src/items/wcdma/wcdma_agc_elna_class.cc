#include "items/wcdma/wcdma_agc_elna_class.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[WCDMA AGC ELNA Calibration]";
constexpr unsigned int kRssiTimeoutMs = 20000;
// The key suffix of each eLNA arrangement.
constexpr const char* const kTypeSuffix[4] = {"", "_ELNA2", "_ELNA3", "_ELNA4"};

int16_t QuarterDbGain(double db) {
    return static_cast<int16_t>(std::trunc(4.0 * db));
}

}  // namespace

CWcdmaAgcELNAClass::CWcdmaAgcELNAClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaAgcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC ELNA start --------------";
    m_endBanner = "--------------- WCDMA AGC ELNA end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgcELNAClass::~CWcdmaAgcELNAClass() = default;

bool CWcdmaAgcELNAClass::IsELnaBandSupportOnPath(uint32_t band, uint32_t path) const {
    return IsElnaSupported(m_handleId, band, path);
}

uint32_t CWcdmaAgcELNAClass::GetELnaType(uint32_t band) const {
    return (IsELnaBandSupportOnPath(band, 0) ? 2u : 0u) |
           (IsELnaBandSupportOnPath(band, 1) ? 1u : 0u);
}

void CWcdmaAgcELNAClass::ParseCalibrationConfig() {
    namespace rows = wcdma_rx_rows;
    CWcdmaAgcClass::ParseCalibrationConfig();
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcELNAClass::ParseCalibrationConfig",
        m_errorStatus, [&] {
            ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_calDlPower[mode] = reader.Real(rows::kElnaItemPdl[mode]);
            }
            m_calDlPower[3] = reader.Real(rows::kElnaItemPdl[3], nullptr, m_calDlPower[1]);
            for (uint32_t mode = 0; mode < 3; ++mode) {
                m_calDlPowerElna[mode] = reader.Real(rows::kElnaItemElnaPdl[mode]);
            }
            m_calDlPowerElna[3] =
                reader.Real(rows::kElnaItemElnaPdl[3], nullptr, m_calDlPowerElna[1]);
            m_bGainTableChangeForCalMode =
                static_cast<uint8_t>(reader.Integer(rows::kElnaItemGainTableChange));
            for (uint32_t type = 0; type < 4; ++type) {
                for (uint32_t mode = 0; mode < 3; ++mode) {
                    m_prxGain[type][mode] = reader.Real(rows::kPrxGain[mode], kTypeSuffix[type]);
                }
                m_prxGain[type][3] =
                    reader.Real(rows::kPrxGain[3], kTypeSuffix[type], m_prxGain[type][1]);
                for (uint32_t mode = 0; mode < 3; ++mode) {
                    m_drxGain[type][mode] = reader.Real(rows::kDrxGain[mode], kTypeSuffix[type]);
                }
                m_drxGain[type][3] =
                    reader.Real(rows::kDrxGain[3], kTypeSuffix[type], m_drxGain[type][1]);
            }
        });
}

double CWcdmaAgcELNAClass::GetDlPower(uint32_t band, uint32_t lnaMode) {
    // An eLNA on either path changes the cell power of both.
    return GetELnaType(band) != 0 ? m_calDlPowerElna[lnaMode] : m_calDlPower[lnaMode];
}

bool CWcdmaAgcELNAClass::CheckLimits(uint32_t band, uint32_t channel, double lossDb, double min,
                                     double max) {
    // The texts' "%-0.3lf" prints as "%.3lf": without a width the flags change nothing.
    Log(m_handleId,
        "CWcdmaAgcELNAClass::CheckRxLoss(): Band: %u, freq_idx: %u, loss: %.3lf, (Min: %.3lf, "
        "Max: %.3lf)",
        band + 1, channel, lossDb, min, max);
    const bool pass = min <= lossDb && lossDb <= max;
    m_owner->ReportLine(GetDisplayName(),
                        "Band: %u, freq_idx: %u, loss: %.3lf, (Min: %.3lf, Max: %.3lf), %s",
                        band + 1, channel, lossDb, min, max, pass ? "PASS" : "FAIL");
    return pass;
}

bool CWcdmaAgcELNAClass::CheckRxLoss(uint32_t band, uint32_t channel, double lossDb) {
    return CheckLimits(band, channel, lossDb, MinPrxLoss()[band][channel],
                       MaxPrxLoss()[band][channel]);
}

bool CWcdmaAgcELNAClass::CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb) {
    return CheckLimits(band, channel, lossDb, MinDrxLoss()[band][channel],
                       MaxDrxLoss()[band][channel]);
}

void CWcdmaAgcELNAClass::StartValueCheck_RxD(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcELNAClass::StartValueCheck_RxD()");
    m_owner->ReportLine(GetDisplayName(), "[Diversity Path]");
    CheckPathLosses(
        band, true, "QUORCalibrationLibrary::CWcdmaAgcELNAClass::StartValueCheck_RxD",
        [this](uint32_t b, uint32_t ch, double loss) { return CheckRxLoss_RXD(b, ch, loss); },
        "GetPathLoss_RxD", "path loss(LPM)");
}

void CWcdmaAgcELNAClass::DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t lnaMode,
                                            bool withRxd, int32_t* mainRssi, int32_t* rxdRssi) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcELNAClass::DutRssiMeasurement");
    Log(m_handleId, "CWcdmaAgcELNAClass::DutRssiMeasurement(): UARFCN: %u, LNA mode: %u", uarfcn,
        lnaMode);
    *mainRssi = 0;
    *rxdRssi = 0;
    WcdmaElnaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = uarfcn;
    request.temperatureIndex = m_temperatureIndex;
    request.lowPowerMode = HasLowPowerMode() && lnaMode == kWcdmaLnaLowPower ? 1 : 0;
    request.mainLnaMode = static_cast<uint8_t>(lnaMode);
    request.diversityLnaMode = static_cast<uint8_t>(lnaMode);
    request.three = 3;
    request.one = 1;
    if (GainFromCellPower()) {
        request.gainFromCellPower = 1;
        const int16_t gain = QuarterDbGain(-15.0 - GetDlPower(band, lnaMode));
        request.mainGainQuarterDb = gain;
        request.diversityGainQuarterDb = gain;
    } else {
        Log(m_handleId, "Gain value: %.3f (dB)", GetRxGain(band, lnaMode));
        const uint32_t type = GetELnaType(band);
        request.mainGainQuarterDb = QuarterDbGain(m_prxGain[type][lnaMode]);
        request.diversityGainQuarterDb = QuarterDbGain(m_drxGain[type][lnaMode]);
    }
    WcdmaElnaRssiConfirm confirm{};
    Calls().QUOR_3Grf_ELNA_Rssi_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    // A measurement the phone refused carries no RSSI.
    if (confirm.ok == 0) {
        Fail(m_operation, 4001, "QUOR_3Grf_ELNA_Rssi_r () m_sBothRSSIResult.ok = 0");
    }
    *mainRssi = confirm.mainRssi;
    if (withRxd) {
        *rxdRssi = confirm.diversityRssi;
        Log(m_handleId, "CWcdmaAgcELNAClass::DutRssiMeasurement() main_ant = %d, rxd_ant = %d",
            *mainRssi, *rxdRssi);
    } else {
        Log(m_handleId, "CWcdmaAgcELNAClass::DutRssiMeasurement() main_ant = %d", *mainRssi);
    }
}

void CWcdmaAgcELNAClass::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan,
                                                   uint32_t frequencySteps) {
    CWcdmaAgcClass::ArrangeDutCalibrationPlan(plan, frequencySteps);
    const uint32_t band = plan.BandIndex();
    if (!SoftwareGainMode()) {
        const auto word =
            static_cast<int16_t>(std::trunc(4.0 * (-15.0 - GetDlPower(band, kWcdmaLnaHigh))));
        EditBothRequests(plan, [word](WcdmaFhcGeneralRequest& request) { request.rxGain = word; });
        SetPlanRxMarker(plan);
        return;
    }
    const uint32_t type = GetELnaType(band);
    const bool lpm = HasLowPowerMode();
    WcdmaFhcElnaRequest elna = plan.ElnaRequest();
    for (uint32_t s = 0; s < kWcdmaFhcRequestSteps; ++s) {
        const uint32_t mode = s < kWcdmaLnaLowPower || (s == kWcdmaLnaLowPower && lpm)
                                  ? s
                                  : static_cast<uint32_t>(kWcdmaLnaLow);
        elna.mainGainDb[s] = static_cast<int16_t>(std::trunc(m_prxGain[type][mode]));
        elna.diversityGainDb[s] = static_cast<int16_t>(std::trunc(m_drxGain[type][mode]));
        elna.lpmFlag[s] = s == kWcdmaLnaLowPower && lpm ? 1 : 0;
    }
    std::fill(std::begin(elna.cleared), std::end(elna.cleared), 0u);
    plan.SetElnaRequest(elna);
    SetPlanRxMarker(plan);
}

}  // namespace QUORCalibrationLibrary
