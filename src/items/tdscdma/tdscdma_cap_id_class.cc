#include "items/tdscdma/tdscdma_cap_id_class.h"

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/reading_judgement.h"
#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"
#include "items/tdscdma/tdscdma_afc_class.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";
constexpr const char kMmrfAfcSection[] = "MMRF AFC control";
constexpr const char kReportSection[] = "[TDSCDMA CAP ID Calibration]";
constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr double kDownlinkPowerDbm = -60.0;
constexpr double kExpectedPowerDbm = 13.0;
constexpr uint32_t kCapIdStart = 1088;
constexpr uint32_t kCapIdDone = 1089;

}  // namespace

CTdscdmaCapIdClass::CTdscdmaCapIdClass(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner),
      ITdscdmaAfcInterface(owner, handleId, constructVirtualBases),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_record(handleId, kCapLid, ICommonInterface::m_errorStatus),
      m_afcItem(std::make_unique<CTdscdmaAfcClass>(owner, handleId, this, true)) {
    m_startBanner = "-------------- TDSCDMA CAP ID start --------------";
    m_endBanner = "--------------- TDSCDMA CAP ID end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kCapIdStart);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kCapIdDone);
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
}

CTdscdmaCapIdClass::~CTdscdmaCapIdClass() = default;

void CTdscdmaCapIdClass::ParseCalibrationConfig() {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    namespace rows = tdscdma_rows;
    m_uarfcn = static_cast<uint16_t>(reader.Integer(rows::kAfcUarfcn));
    m_measureCount = static_cast<uint16_t>(reader.Integer(rows::kAfcMeasureCount));
    m_capId1 = static_cast<uint16_t>(reader.Integer(rows::kCapId1));
    m_capId2 = static_cast<uint16_t>(reader.Integer(rows::kCapId2));
    // Two equal CAP IDs give no line: its "zero" would be the CAP ID itself, unmeasured.
    if (m_capId1 == m_capId2) {
        reader.Refuse(rows::kCapId2, nullptr, std::to_string(m_capId2), "equal to TDSCDMA_CAP_ID1");
    }
    m_minCapId = static_cast<uint32_t>(reader.Integer(rows::kMinCapId));
    m_maxCapId = static_cast<uint32_t>(reader.Integer(rows::kMaxCapId));
    RefuseMaximumBelowMinimum(reader, rows::kMaxCapId, nullptr, m_maxCapId, m_minCapId);
    m_expectedPower = reader.Real(rows::kAfcExpectedPower, nullptr, kExpectedPowerDbm);
    m_apcDac = reader.Real(rows::kAfcApcDac);
}

void CTdscdmaCapIdClass::PopulateInitialValues() {
    // The initial AFC DAC and slope reach the phone first: the CAP IDs are measured there.
    try {
        m_afcItem->PopulateInitialValues();
    } catch (const CQuorErrorStatus& status) {
        m_errorStatus = status;
        throw;
    }
    TIniFile* ini = Owner().GetIni();
    if (m_mmrfMode && ini != nullptr && HasAfcControlSection(*ini)) {
        uint32_t capId = 0;
        ReadCapId(*ini, &capId);
        m_capId = static_cast<int32_t>(capId);
    } else {
        m_capId = ConfigReader(ini, m_errorStatus).Integer(tdscdma_rows::kInitialCapId);
    }
    WriteNvram();
}

void CTdscdmaCapIdClass::StartCalibration() {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "CTdscdmaCapIdClass::StartCalibration()");
    const uint32_t band = GetNvBandByUarfcn(m_uarfcn);
    SwitchAndConfigTxPort(band);
    SwitchAndConfigRxPort(band);
    const TdscdmaAfcPreSetting setting{
        kDownlinkPowerDbm, static_cast<int32_t>(std::trunc(m_expectedPower)), 3, m_uarfcn};
    Calls().VANTIX_TDSCDMA_AFC_PreSetting_r(static_cast<int>(id), &setting);
    Owner().CheckIfUserTerminate();

    const uint16_t capIds[2] = {m_capId1, m_capId2};
    const uint16_t dac = m_afcItem->GetInitialAfcDac();
    double sums[2] = {0.0, 0.0};
    for (size_t i = 0; i < 2; ++i) {
        for (uint32_t n = 0; n < m_measureCount; ++n) {
            CQUORCalLibTargetTdscdmaRfStopHelper stop(id);
            Calls()
                .WithFailureLine(id, "Target < ZEB_CAL_afc_start_r fail")
                .ZEB_CAL_afc_start_r(static_cast<int>(id), kCommandTimeoutMs, m_uarfcn, dac, 0,
                                     static_cast<uint16_t>(m_apcDac), capIds[i]);
            Log(id, "Target < TDSCDMA AFC measure (CAP ID:%d, AFC DAC: %d)", capIds[i], dac);
            double error = 0.0;
            Calls().VANTIX_TDSCDMA_AFC_FetchResult_r(static_cast<int>(id), &error);
            sums[i] += JudgeInstrumentReading(id, m_errorStatus, "VANTIX_TDSCDMA_AFC_FetchResult_r",
                                              error, kFrequencyErrorReadingHz);
            // A carrier that did not stop would run into the next measurement.
            stop.TakeOver();
            Calls().ZEB_CAL_stop_r(static_cast<int>(id), 3000);
        }
    }
    const double f1 = m_measureCount != 0 ? sums[0] / m_measureCount : 0.0;
    const double f2 = m_measureCount != 0 ? sums[1] / m_measureCount : 0.0;
    if (!Evaluate({m_uarfcn, m_capId1, m_capId2, f1, f2})) {
        LogError(id, "Target < Evaluate CAP ID failed with data (%d, %.2f) (%d, %.2f)", m_capId1,
                 f1, m_capId2, f2);
        throw m_errorStatus;
    }
    // A CAP ID outside the limits (or beyond what the fields hold, which would wrap into the
    // range) fails before it reaches the phone.
    // The check's report rows say so, as the check after the write would.
    const double estimate = std::trunc(GetInitialEstimate());
    if (!CapIdWithinLimits(estimate)) {
        CheckCapIdRange(estimate, "QUORCalibrationLibrary::CTdscdmaCapIdClass::StartCalibration");
    }
    m_capId = ITdscdmaAfcInterface::GetInitialAfcDac();
}

bool CTdscdmaCapIdClass::CapIdWithinLimits(double capId) const {
    return capId >= m_minCapId && capId <= m_maxCapId;
}

void CTdscdmaCapIdClass::CheckCapIdRange(double capId, const char* qualifiedName) {
    const uint32_t id = ICommonInterface::GetHandleId();
    Owner().ReportLine(GetDisplayName(), "[CAP ID Calibration]");
    Log(id, "================ TDSCDMA CAP ID calibration check begin ===============");
    // A whole number: "%.0f" prints it as "%d" would, also beyond what an int holds.
    const bool passed = CapIdWithinLimits(capId);
    Owner().ReportLine(GetDisplayName(), "CAP ID, %.0f, Min, %u, Max, %u, %s", capId, m_minCapId,
                       m_maxCapId, passed ? "PASS" : "FAIL");
    if (passed) {
        Log(id, "================ TDSCDMA CAP ID calibration check end ===============");
        return;
    }
    LogError(id, "CAP ID: %.0f (Out of range, Min: %u, Max: %u)", capId, m_minCapId, m_maxCapId);
    m_errorStatus.SetError(4000, "CapId");
    LogError(id, "%s() %s", qualifiedName, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CTdscdmaCapIdClass::StartCheck() {
    CheckCapIdRange(m_capId, "QUORCalibrationLibrary::CTdscdmaCapIdClass::StartCheck");
    // Mends a CAP ID beyond the limits pushed into the other RATs before the check failed.
    SyncToSharingRats();
}

void CTdscdmaCapIdClass::WriteCalibrationData() {
    Log(ICommonInterface::GetHandleId(), "CTdscdmaCapIdClass::WriteCalibrationData()");
    WriteCalibrationDataByInput(m_capId);
}

void CTdscdmaCapIdClass::SyncToSharingRats() {
    if (!m_mmrfMode) {
        static constexpr CrystalSharePushLines kPushLines = {
            "CTdscdmaCapIdClass::SyncCapIdCalibrationDataToGge()",
            "CTdscdmaCapIdClass::SyncCapIdCalibrationDataToWcdma()",
            "CTdscdmaCapIdClass::SyncCapIdCalibrationDataToTdscdma()",
            "CTdscdmaCapIdClass::SyncCapIdCalibrationDataToLte()",
            "CTdscdmaCapIdClass::SyncCapIdCalibrationDataToC2k()"};
        SyncMultiRatCapIdSharedCalibrationData(TdscdmaCrystalShare(&kPushLines), m_capId);
        // The file was saved after the write; the other RATs' sections follow it there.
        SaveCalibrationDataFile(Owner());
    }
}

void CTdscdmaCapIdClass::WriteCalibrationDataByInput(int32_t capId) {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "CTdscdmaCapIdClass::WriteCalibrationDataByInput() cap_id(%d)", capId);
    m_capId = capId;
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (m_mmrfMode) {
            CheckCalibrationDataWritten(id, WriteCapId(*file, capId), kMmrfAfcSection);
        } else {
            CheckCalibrationDataWritten(
                id, file->WriteInteger(tdscdma_rows::kAfcControlSection, "CAP ID", capId),
                tdscdma_rows::kAfcControlSection);
        }
    }
    WriteNvram();
}

void CTdscdmaCapIdClass::WriteNvram() {
    Log(ICommonInterface::GetHandleId(), "CTdscdmaCapIdClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcValue3(static_cast<uint32_t>(m_capId));
        return;
    }
    // The record is read before the field is set, so its other fields keep the phone's bytes.
    m_record.SetField("capId", &m_capId, sizeof m_capId);
    m_record.Write();
}

}  // namespace QUORCalibrationLibrary
