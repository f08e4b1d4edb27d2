// CWcdmaAgcRxdV3Class: the diversity-only V3 run, its derivation, check and writes.

#include "items/wcdma/wcdma_agc_rxd_v3_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The display name stays the V3 item's, the report section the V2 item's.
constexpr const char kDisplayName[] = "[WCDMA AGC V3 Calibration]";
constexpr const char kReportSection[] = "[WCDMA AGC V2 Calibration]";
// The measured gain the unmeasured LPM gains 0 to 2 are derived from: M5.
constexpr uint32_t kReferenceGain = 4;

}  // namespace

CWcdmaAgcRxdV3Class::CWcdmaAgcRxdV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : WcdmaAgcRxdPart<CWcdmaAgcV3Class>(owner, handleId, mostDerived) {
    m_startBanner = "-------------- WCDMA AGC RXD V3 start --------------";
    m_endBanner = "--------------- WCDMA AGC RXD V3 end ---------------";
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kReportSection);
}

CWcdmaAgcRxdV3Class::~CWcdmaAgcRxdV3Class() = default;

bool CWcdmaAgcRxdV3Class::CalibratesDiversityPath(uint32_t band) const {
    return IsDiversityBand(band) && IsRxdCheckEnabled();
}

double CWcdmaAgcRxdV3Class::RxdCellPower(uint32_t band, uint32_t mode) {
    return GetCalModePower(band, mode);
}

// The V3 run, on the diversity path only.
void CWcdmaAgcRxdV3Class::StartLnaCalibration(uint32_t band) {
    CWcdmaAgcV3Class::StartLnaCalibration(band);
}

void CWcdmaAgcRxdV3Class::EvaluateUnmeasured(uint32_t band, uint32_t segments, bool) {
    Log(m_handleId, "CWcdmaAgcRxdV3Class::EvaluateUnmeasuredLpmResult()");
    if (!CalibratesDiversityPath(band)) {
        return;
    }
    for (uint32_t f = 0; f < segments; ++f) {
        DeriveFromReference(band, kWcdmaRxdPath, f, kWcdmaPowerModeLpm, kReferenceGain, {0, 1, 2});
    }
}

void CWcdmaAgcRxdV3Class::StartCheck() {
    Log(m_handleId, "CWcdmaAgcRxdV3Class::StartCheck()");
    m_owner->ReportLine(GetDisplayName(), "[WCDMA AGC CHECK]");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        m_owner->ReportLine(GetDisplayName(), "[AGC Band (%u)]", band + 1);
        if (IsDiversityBand(band) && IsRxdCheckEnabled()) {
            m_owner->ReportLine(GetDisplayName(), "[Diversity Path]");
            StartValueCheckByPath(band, kWcdmaRxdPath);
        }
    }
}

void CWcdmaAgcRxdV3Class::PopulateInitialValues() {
    RunLoggingFailures(
        m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcRxdV3Class::PopulateInitialValues()");
            ComposeAndWrite(0, false);
        },
        OtherFailureLine::kFailed);
}

void CWcdmaAgcRxdV3Class::WriteCalibrationData() {
    RunLoggingFailures(
        m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, "CWcdmaAgcRxdV3Class::WriteCalibrationData()");
            ComposeAndWrite(1, false);
        },
        OtherFailureLine::kFailed);
}

}  // namespace QUORCalibrationLibrary
