#include "items/tdscdma/tdscdma_afc_class.h"

#include <cmath>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/afc_slope.h"
#include "items/base/common_interface.h"
#include "items/base/reading_judgement.h"
#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"
#include "items/tdscdma/tdscdma_cap_id_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";
constexpr const char kMmrfAfcSection[] = "MMRF AFC control";
constexpr const char kReportSection[] = "[TDSCDMA AFC Calibration]";
constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr uint32_t kMeasureWaitMs = 100;
constexpr uint32_t kAfcStart = 768;
constexpr uint32_t kAfcCheckStart = 770;
constexpr uint32_t kAfcDone = 772;
constexpr double kSlopeScale = 4096.0;
// What an INI slope of exactly 0 is taken as before its inverse is formed.
constexpr double kZeroSlope = 0.0000001;

}  // namespace

CTdscdmaAfcClass::CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId,
                                   CTdscdmaCapIdClass* capIdItem, bool constructVirtualBases)
    : CTdscdmaAfcClass(owner, handleId, constructVirtualBases) {
    m_capIdItem = capIdItem;
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
}

CTdscdmaAfcClass::CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner),
      ITdscdmaAfcInterface(owner, handleId, constructVirtualBases),
      m_capIdItem(nullptr),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_record(handleId, kAfcLid, ICommonInterface::m_errorStatus) {
    m_startBanner = "-------------- TDSCDMA AFC start --------------";
    m_endBanner = "--------------- TDSCDMA AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAfcStart);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kAfcDone);
}

CTdscdmaAfcClass::~CTdscdmaAfcClass() = default;

double CTdscdmaAfcClass::GetSlope() {
    int32_t inverse = m_nvramSlope;
    return AfcSlopeOfInverse(&inverse);
}

void CTdscdmaAfcClass::SetSlope(double slope) {
    const int32_t inverse = RoundedAfcSlopeInverse(slope);
    m_nvramSlope = inverse >= 0 && inverse <= 65535 ? static_cast<uint16_t>(inverse) : 0;
}

void CTdscdmaAfcClass::ParseCalibrationConfig() {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    namespace rows = tdscdma_rows;
    m_downlinkPower = reader.Real(rows::kAfcDownlinkPower);
    m_uarfcn = static_cast<uint16_t>(reader.Integer(rows::kAfcUarfcn));
    m_measureCount = static_cast<uint16_t>(reader.Integer(rows::kAfcMeasureCount));
    m_dac1 = static_cast<uint16_t>(reader.Integer(rows::kAfcDac1));
    m_dac2 = static_cast<uint16_t>(reader.Integer(rows::kAfcDac2));
    // Two equal DACs give no line: its "zero" would be the DAC itself, unmeasured.
    if (m_dac1 == m_dac2) {
        reader.Refuse(rows::kAfcDac2, nullptr, std::to_string(m_dac2), "equal to TDSCDMA_AFC_DAC1");
    }
    m_maxInitDac = static_cast<uint16_t>(reader.Integer(rows::kMaxInitAfcDac));
    m_minInitDac = static_cast<uint16_t>(reader.Integer(rows::kMinInitAfcDac));
    RefuseMaximumBelowMinimum(reader, rows::kMaxInitAfcDac, nullptr, m_maxInitDac, m_minInitDac);
    m_maxSlope = reader.Real(rows::kMaxAfcSlope);
    m_minSlope = reader.Real(rows::kMinAfcSlope);
    RefuseMaximumBelowMinimum(reader, rows::kMaxAfcSlope, nullptr, m_maxSlope, m_minSlope);
    m_expectedPower = reader.Real(rows::kAfcExpectedPower);
    m_apcDac = reader.Real(rows::kAfcApcDac);
}

void CTdscdmaAfcClass::PopulateInitialValues() {
    if (!QUOR_TD_AFC_CAL_INI_Proc(Owner().GetIni(), true) || !QUOR_TD_AFC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
}

bool CTdscdmaAfcClass::QUOR_TD_AFC_CAL_INI_Proc(TIniFile* ini, bool read) {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_INI_Proc() %d", read ? 1 : 0);
    if (read) {
        uint16_t initialDac = 0;
        double slope = 0.0;
        TIniFile* initial = Owner().GetIni();
        ConfigRow slopeRow = tdscdma_rows::kInitialAfcSlope;
        if (m_mmrfMode && initial != nullptr && HasAfcControlSection(*initial)) {
            ReadAfcInitValueAndSlope(*initial, &initialDac, &slope);
            slopeRow = InSection(slopeRow, kMmrfAfcSection);
            ini = initial;
        } else {
            ConfigReader reader(ini, m_errorStatus);
            initialDac = static_cast<uint16_t>(reader.Integer(tdscdma_rows::kInitialAfcDac));
            slope = reader.Real(tdscdma_rows::kInitialAfcSlope);
        }
        const double divisor = slope == 0.0 ? kZeroSlope : slope;
        const double inverse = std::round(kSlopeScale / divisor);
        // The phone keeps the inverse in 16 bits: one that does not fit would wrap into a
        // slope nobody set.
        if (!(inverse >= 1.0 && inverse <= 65535.0)) {
            ConfigReader(ini, m_errorStatus)
                .Refuse(slopeRow, nullptr, ConfigNumberText(slope),
                        "4096 / slope does not fit the 16-bit AFC record");
        }
        m_initialDac = initialDac;
        m_nvramSlope = static_cast<uint16_t>(inverse);
        return true;
    }
    Log(id, "Write TDSCDMA AFC parameter to cal file");
    if (ini == nullptr) {
        return false;
    }
    const double slope = GetSlope();
    if (m_mmrfMode) {
        return WriteAfcInitValueAndSlope(*ini, m_initialDac, slope);
    }
    return ini->WriteInteger(tdscdma_rows::kAfcControlSection, "Initial value", m_initialDac) ==
               E_INI_FILE_OK &&
           ini->WriteFloat(tdscdma_rows::kAfcControlSection, "Slope", slope, -1) == E_INI_FILE_OK;
}

bool CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write() {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write()");
    return RunReportingToHandle([&] {
        if (m_mmrfMode) {
            SetTargetAfcDacAndSlope(m_initialDac, m_nvramSlope);
        } else {
            const TdAfcData record{m_initialDac, m_nvramSlope};
            const char* const command = "QUOR_NVRAM_Compose_TD_A_AFCData_r";
            m_record.Apply(command, [&](uint8_t* image, uint32_t length) {
                return m_record.ComposeCalls(command).QUOR_NVRAM_Compose_TD_A_AFCData_r(
                    static_cast<int>(id), &record, image, length);
            });
            m_record.Write();
        }
        // The phone runs at the new DAC at once.
        if (!SetAfcDac(m_initialDac)) {
            LogWarning(id,
                       "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write() the handle kept its AFC DAC");
        }
    });
}

void CTdscdmaAfcClass::MeasureAt(uint16_t dac, uint32_t index, double* sum) {
    const uint32_t id = ICommonInterface::GetHandleId();
    CQUORCalLibTargetTdscdmaRfStopHelper stop(id);
    const uint16_t capId =
        m_capIdItem != nullptr ? static_cast<uint16_t>(m_capIdItem->GetCapId()) : 0;
    Calls()
        .WithFailureLine(id, "Target < ZEB_CAL_afc_start_r fail")
        .ZEB_CAL_afc_start_r(static_cast<int>(id), kCommandTimeoutMs, m_uarfcn, dac, 0,
                             static_cast<uint16_t>(m_apcDac), capId);
    Log(id, "Target < TDSCDMA AFC measure (AFC DAC:%d)", dac);
    PauseMilliseconds(kMeasureWaitMs);
    double error = 0.0;
    Calls().VANTIX_TDSCDMA_AFC_FetchResult_r(static_cast<int>(id), &error);
    *sum += JudgeInstrumentReading(id, m_errorStatus, "VANTIX_TDSCDMA_AFC_FetchResult_r", error,
                                   kFrequencyErrorReadingHz);
    Log(id, "Target < Frequency error = (%.2f) at times %d, so far sum = %.2f, for DAC: %d", error,
        index, *sum, dac);
    // A carrier that did not stop would run into the next measurement.
    stop.TakeOver();
    Calls().ZEB_CAL_stop_r(static_cast<int>(id), 3000);
    Owner().CheckIfUserTerminate();
}

void CTdscdmaAfcClass::StartCalibration() {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "CTdscdmaAfcClass::QUOR_TD_AFC_CAL()");
    const uint32_t band = GetNvBandByUarfcn(m_uarfcn);
    SwitchAndConfigTxPort(band);
    SwitchAndConfigRxPort(band);
    const TdscdmaAfcPreSetting setting{
        m_downlinkPower, static_cast<int32_t>(std::trunc(m_expectedPower)), 3, m_uarfcn};
    Calls().VANTIX_TDSCDMA_AFC_PreSetting_r(static_cast<int>(id), &setting);
    Owner().CheckIfUserTerminate();

    const uint16_t dacs[2] = {m_dac1, m_dac2};
    double sums[2] = {0.0, 0.0};
    for (size_t i = 0; i < 2; ++i) {
        Owner().CheckIfUserTerminate();
        for (uint32_t n = 0; n < m_measureCount; ++n) {
            MeasureAt(dacs[i], n, &sums[i]);
        }
    }
    double f1 = 0.0;
    double f2 = 0.0;
    if (m_measureCount == 0) {
        LogWarning(id, "%s():%d m_usTDA_AFC_MEASURE_COUNT = 0! ",
                   "QUORCalibrationLibrary::CTdscdmaAfcClass::QUOR_TD_AFC_CAL", __LINE__);
    } else {
        f1 = sums[0] / m_measureCount;
        f2 = sums[1] / m_measureCount;
    }
    if (f1 == f2) {
        LogError(id, "FrequencyError[0] == FrequencyError[1]");
        m_errorStatus.SetError(3000, "FrequencyError[0] == FrequencyError[1]");
        throw m_errorStatus;
    }
    const double span = static_cast<double>(m_dac2) - m_dac1;
    const double initialDac = m_dac2 - f2 * span / (f2 - f1);
    const double slope = (f2 - f1) / span / (m_uarfcn / 5.0) * 900.0;
    const double nvramSlope = kSlopeScale / slope;
    // Values the 16-bit fields cannot hold would wrap into ones that may pass the checks: they
    // fail here, before anything reaches the phone.
    if (!FitsU16(initialDac)) {
        LogError(id, "Evaluate: initial AFC DAC %.0f outside 0..65535", std::trunc(initialDac));
        m_errorStatus.SetError(4000, "AFC Dac");
        throw m_errorStatus;
    }
    if (!FitsU16(nvramSlope)) {
        LogError(id, "Evaluate: slope %.4f gives no 16-bit NVRAM slope", slope);
        m_errorStatus.SetError(4000, "AFC slope");
        throw m_errorStatus;
    }
    m_initialDac = static_cast<uint16_t>(initialDac);
    m_nvramSlope = static_cast<uint16_t>(nvramSlope);
    Log(id, "Evaluate: slope = %.2f (nvram_val=%d), initial AFC DAC = %d", GetSlope(), m_nvramSlope,
        m_initialDac);
    InitTdscdmaRf(id);
}

bool CTdscdmaAfcClass::CheckAfcResult() {
    const uint32_t id = ICommonInterface::GetHandleId();
    Log(id, "================ TD-SCDMA AFC calibration check begin ===============");
    RaiseInfo(kAfcCheckStart);
    bool passed = true;
    const double slope = GetSlope();
    const bool slopeOk = m_minSlope <= slope && slope <= m_maxSlope;
    const char* const slopeFormat =
        slopeOk ? "[PASS] AFC slope check: AFC = %.2f, min AFC slope = %.2f, max AFC slope = %.2f"
                : "[FAIL] AFC slope check: AFC = %.2f, min AFC slope = %.2f, max AFC slope = %.2f";
    if (slopeOk) {
        Log(id, slopeFormat, slope, m_minSlope, m_maxSlope);
    } else {
        LogError(id, slopeFormat, slope, m_minSlope, m_maxSlope);
        m_errorStatus.SetError(4000, "AFC slope");
        passed = false;
    }
    Owner().ReportLine(GetDisplayName(), slopeFormat, slope, m_minSlope, m_maxSlope);

    const bool dacOk = m_minInitDac <= m_initialDac && m_initialDac <= m_maxInitDac;
    const char* const dacFormat =
        dacOk ? "[PASS] AFC initial DAC value check: AFC Dac = %d, min AFC initial DAC value = "
                "%d, max AFC initial DAC value = %d"
              : "[FAIL] AFC initial DAC value check: AFC Dac = %d, min AFC initial DAC value = "
                "%d, max AFC initial DAC value = %d";
    if (dacOk) {
        Log(id, dacFormat, m_initialDac, m_minInitDac, m_maxInitDac);
    } else {
        LogError(id, dacFormat, m_initialDac, m_minInitDac, m_maxInitDac);
        m_errorStatus.SetError(4000, "AFC Dac");
        passed = false;
    }
    Owner().ReportLine(GetDisplayName(), dacFormat, m_initialDac, m_minInitDac, m_maxInitDac);
    Log(id, "================ TD-SCDMA AFC calibration check end ================= ");
    return passed;
}

void CTdscdmaAfcClass::StartCheck() {
    Owner().ReportLine(GetDisplayName(), "[AFC Calibration]");
    if (!CheckAfcResult()) {
        throw m_errorStatus;
    }
    // Mends results beyond the limits pushed into the other RATs before the check failed.
    SyncToSharingRats();
}

void CTdscdmaAfcClass::WriteCalibrationData() {
    Log(ICommonInterface::GetHandleId(), "CTdscdmaAfcClass::WriteCalibrationData()");
    WriteCalibrationDataByInput(GetInitialAfcDac(), GetSlope());
}

void CTdscdmaAfcClass::SyncToSharingRats() {
    // In multi-mode AFC mode the result sits in the setting every RAT reads.
    if (!m_mmrfMode) {
        static constexpr CrystalSharePushLines kPushLines = {
            "CTdscdmaAfcClass::SyncAfcCalibrationDataToGge()",
            "CTdscdmaAfcClass::SyncAfcCalibrationDataToWcdma()",
            "CTdscdmaAfcClass::SyncAfcCalibrationDataToTdscdma()",
            "CTdscdmaAfcClass::SyncAfcCalibrationDataToLte()",
            "CTdscdmaAfcClass::SyncAfcCalibrationDataToC2k()"};
        SyncMultiRatAfcSharedCalibrationData(TdscdmaCrystalShare(&kPushLines), GetInitialAfcDac(),
                                             GetSlope());
        // The file was saved after the write; the other RATs' sections follow it there.
        SaveCalibrationDataFile(Owner());
    }
}

void CTdscdmaAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(ICommonInterface::GetHandleId(),
        "CTdscdmaAfcClass::WriteCalibrationDataByInput(): AFC DAC, slope (%d, %f)", initialDac,
        slope);
    m_initialDac = initialDac;
    SetSlope(slope);
    if (!QUOR_TD_AFC_CAL_INI_Proc(Owner().GetCalibrationResult(), false)) {
        LogError(ICommonInterface::GetHandleId(), "Write TDSCDMA AFC parameter to cal file ");
        m_errorStatus.SetError(3000, "QUOR_TD_AFC_CAL_INI_Proc failed");
        throw m_errorStatus;
    }
    if (!QUOR_TD_AFC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
