#include "items/c2k/mmc2k_afc_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/afc_slope.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/c2k/c2k_afc_two_point.h"
#include "platform/checked_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kAfcDataWriteMode = 1;
constexpr uint8_t kRfMode1xRtt = 1;
constexpr const char kMmrfSection[] = "MMRF AFC control";
constexpr C2kAfcFailureTexts kFailureTexts{
    "AFC Cal Fail: frequency error measured at AFC DAC1 and AFC DAC2 are too near.", "Slope"};

}  // namespace

CMMC2kAfcClass::CMMC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner),
      IC2kAfcInterface(owner, handleId, mostDerived),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_startBanner = "-------------- C2K AFC start --------------";
    m_endBanner = "--------------- C2K AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4015);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4019);
    m_displayName = "[C2K AFC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CMMC2kAfcClass::~CMMC2kAfcClass() = default;

double CMMC2kAfcClass::GetSlope() {
    int32_t inverse = m_afcData.slopeInv;
    const double slope = AfcSlopeOfInverse(&inverse);
    m_afcData.slopeInv = static_cast<int16_t>(inverse);
    return slope;
}

void CMMC2kAfcClass::SetSlope(double slope) {
    const int32_t inverse = RoundedAfcSlopeInverse(slope);
    // A slope without a signed 16-bit inverse would wrap into another slope.
    if (inverse < 1 || inverse > 32767) {
        LogError(m_handleId, "CMMC2kAfcClass::SetSlope() slope %f has no inverse", slope);
        m_errorStatus.SetError(3000, "QUORCalibrationLibrary::CMMC2kAfcClass::SetSlope");
        throw m_errorStatus;
    }
    m_afcData.slopeInv = static_cast<int16_t>(inverse);
}

bool CMMC2kAfcClass::NeedSyncToGge() {
    return SharesWith(IsGsmAfcShared());
}
bool CMMC2kAfcClass::NeedSyncToWcdma() {
    return SharesWith(IsWcdmaAfcShared());
}
bool CMMC2kAfcClass::NeedSyncToTdscdma() {
    return SharesWith(IsTdscdmaAfcShared());
}
bool CMMC2kAfcClass::NeedSyncToLte() {
    return SharesWith(IsLteAfcShared());
}

void CMMC2kAfcClass::WriteC0C1ByInput(double c0, double c1) {
    Log(m_handleId, "CMMC2kAfcClass::WriteC0C1ByInput(), C0=%f, C1=%f", c0, c1);
}

MmC2kAfcData CMMC2kAfcClass::ReadPhoneAfcData() {
    if (m_mmrfMode) {
        uint32_t capId = 0;
        GetTargetAfcValue3(&capId);
        MmC2kAfcData data = m_afcData;
        data.capId = static_cast<uint16_t>(capId);
        return data;
    }
    MmC2kAfcData data{};
    Calls().QUOR_MMC2K_GetAfcData_r(static_cast<int>(m_handleId), kTimeoutMs, &data);
    return data;
}

void CMMC2kAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(m_handleId, "CMMC2kAfcClass::WriteCalibrationDataByInput(), init DAC=%d, slope=%f",
        initialDac, slope);
    RunLoggingAsFailed(m_handleId,
                       "QUORCalibrationLibrary::CMMC2kAfcClass::WriteCalibrationDataByInput",
                       m_errorStatus, [&] {
                           // The record keeps the CAP ID the phone holds.
                           m_afcData = ReadPhoneAfcData();
                           m_afcData.initDac = initialDac;
                           SetSlope(slope);
                           if (TIniFile* file = m_owner->GetCalibrationResult()) {
                               WriteAfcControl(*file, slope);
                           }
                           WriteNvram();
                       });
}

void CMMC2kAfcClass::WriteAfcControl(TIniFile& file, std::optional<double> mmrfSlope) {
    if (m_mmrfMode) {
        CheckCalibrationDataWritten(
            m_handleId,
            WriteAfcInitValueAndSlope(file, m_afcData.initDac, mmrfSlope.value_or(GetSlope())),
            kMmrfSection);
        CheckCalibrationDataWritten(m_handleId, WriteCapId(file, m_afcData.capId), kMmrfSection);
        return;
    }
    const char* section = c2k_rows::kAfcControlSection;
    CheckCalibrationDataWritten(
        m_handleId, file.WriteInteger(section, "InitDacValue", m_afcData.initDac), section);
    CheckCalibrationDataWritten(
        m_handleId, file.WriteInteger(section, "AfcSlopeInv", m_afcData.slopeInv), section);
    CheckCalibrationDataWritten(m_handleId, file.WriteInteger(section, "CapId", m_afcData.capId),
                                section);
}

void CMMC2kAfcClass::WriteNvram() {
    Log(m_handleId, "CMMC2kAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_afcData.initDac,
                                static_cast<uint32_t>(static_cast<int32_t>(m_afcData.slopeInv)));
        SetTargetAfcValue3(m_afcData.capId);
        return;
    }
    Calls().QUOR_MMC2K_SetAfcData_r(static_cast<int>(m_handleId), kTimeoutMs, kAfcDataWriteMode,
                                    &m_afcData);
}

void CMMC2kAfcClass::ParseCalibrationConfig() {
    Log(m_handleId, "CMMC2kAfcClass::ParseCalibrationConfig()");
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_settings = ReadC2kAfcSettings(reader, C2kCommandSet::kMultiMode);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, reader.Flag(c2k_rows::kCsvLog));
    m_reportManager.PrintReportTypeInformation();
}

void CMMC2kAfcClass::PopulateInitialValues() {
    Log(m_handleId, "CMMC2kAfcClass::PopulateInitialValues()");
    TIniFile* ini = m_owner->GetIni();
    ConfigReader reader(ini, m_errorStatus);
    if (m_mmrfMode && ini != nullptr && ini->SectionExists(kMmrfSection)) {
        m_calibratedDac = static_cast<uint16_t>(reader.Integer(c2k_rows::kMmrfInitialValue));
        SetSlope(reader.Real(c2k_rows::kMmrfSlope));
        m_slopeInv = m_afcData.slopeInv;
        m_capId = static_cast<uint32_t>(reader.Integer(c2k_rows::kMmrfCapId));
    } else {
        m_calibratedDac = static_cast<uint16_t>(reader.Integer(c2k_rows::kInitDacValue));
        m_slopeInv = reader.Integer(c2k_rows::kAfcSlopeInv);
        m_capId = static_cast<uint32_t>(reader.Integer(c2k_rows::kCapId));
        m_afcData.slopeInv = static_cast<int16_t>(m_slopeInv);
    }
    m_afcData.initDac = m_calibratedDac;
    // The record goes back with the CAP ID the phone holds (another RAT's CAP ID item may have
    // written it in this run), not with the file's default.
    m_afcData.capId = ReadPhoneAfcData().capId;
}

void CMMC2kAfcClass::PresetAfcCarrier() {
    SwitchAndConfigTxPort(m_settings.bandClass);
    const C2kAfcPreSetting setting = C2kAfcPreSettingOf(m_settings);
    Calls().VANTIX_C2K_AFC_PreSetting_r(static_cast<int>(m_handleId), &setting, sizeof setting);
}

void CMMC2kAfcClass::TxControl(bool on) {
    const int id = static_cast<int>(m_handleId);
    MmC2kTxControlRequest request{};
    request.rfMode = kRfMode1xRtt;
    request.on = on ? 1 : 0;
    request.bandClass = static_cast<uint8_t>(m_settings.bandClass);
    request.channel = m_settings.channel;
    request.frequencyOffsetHz = m_settings.frequencyOffsetHz;
    Calls().QUOR_MMC2K_TxControl_r(id, kTimeoutMs, &request);
    m_transmitterOn = on;
    if (!on) {
        return;
    }
    MmC2kTxAgcConfigRequest agc{};
    agc.rfMode = kRfMode1xRtt;
    agc.fixed1 = 1;
    agc.paMode = 2;
    agc.paGainDb = 22.0;
    agc.couplerLossDb = -20.0;
    agc.vm0 = 1;
    agc.vm1 = 1;
    agc.dcdc = 600;
    Calls().QUOR_MMC2K_TxAgcConfig_r(id, kTimeoutMs, &agc);
}

void CMMC2kAfcClass::SetAfcDac(uint16_t dac) {
    MmC2kAfcConfigRequest request{};
    request.rfMode = kRfMode1xRtt;
    request.dacValid = 1;
    request.dac = dac;
    Calls().QUOR_MMC2K_AfcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request);
}

void CMMC2kAfcClass::SetCapIdAndDac(uint32_t capId, uint16_t dac) {
    MmC2kAfcConfigRequest request{};
    request.rfMode = kRfMode1xRtt;
    request.capIdValid = 1;
    request.capId = static_cast<uint16_t>(capId);
    request.dacValid = 1;
    request.dac = dac;
    Calls().QUOR_MMC2K_AfcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request);
}

void CMMC2kAfcClass::StopTransmitterAfterFailure() {
    if (!m_transmitterOn) {
        return;
    }
    m_transmitterOn = false;
    MmC2kTxControlRequest off{};
    off.rfMode = kRfMode1xRtt;
    off.bandClass = static_cast<uint8_t>(m_settings.bandClass);
    off.channel = m_settings.channel;
    off.frequencyOffsetHz = m_settings.frequencyOffsetHz;
    // Handed back: a stop after a failure only logs its own failure; the first error stays.
    const QUOR_RESULT stopped =
        ReturnedCalls().QUOR_MMC2K_TxControl_r(static_cast<int>(m_handleId), kTimeoutMs, &off);
    if (stopped != 0) {
        LogError(m_handleId, "QUOR_MMC2K_TxControl_r (%d) failed after the item's failure",
                 stopped);
    }
}

double CMMC2kAfcClass::FetchFrequencyError() {
    double error = 0.0;
    Calls().VANTIX_C2K_AFC_FetchResult_r(static_cast<int>(m_handleId), &error);
    return JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_C2K_AFC_FetchResult_r", error,
                                  kFrequencyErrorReadingHz);
}

void CMMC2kAfcClass::StartCalibration() {
    Log(m_handleId, "CMMC2kAfcClass::StartCalibration()");
    PresetAfcCarrier();
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAfcClass::StartCalibration", m_errorStatus, [&] {
            try {
                const double uplinkMHz = LogC2kAfcCarrier(m_handleId, m_settings);
                TxControl(true);
                C2kAfcMeasurementCalls measurement([this](uint16_t dac) { SetAfcDac(dac); },
                                                   [this] { return FetchFrequencyError(); });
                const C2kAfcResult result = CalibrateC2kAfc(
                    m_handleId, m_settings, uplinkMHz, kFailureTexts, measurement, m_errorStatus);
                m_calibratedDac = result.calibratedDac;
                m_slopeInv = result.slopeInverse;
                m_afcData.initDac = result.calibratedDac;
                m_afcData.slopeInv = result.slopeInverse;
                TxControl(false);
            } catch (...) {
                StopTransmitterAfterFailure();
                throw;
            }
        });
}

void CMMC2kAfcClass::StartCheck() {
    Log(m_handleId, "CMMC2kAfcClass::StartCheck()");
    m_owner->CheckIfUserTerminate();
    CheckC2kAfcRecord(m_handleId, m_afcData.slopeInv, m_afcData.initDac, m_settings,
                      m_reportManager, m_errorStatus);
}

void CMMC2kAfcClass::WriteCalibrationData() {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAfcClass::WriteCalibrationData", m_errorStatus,
        [&] {
            Log(m_handleId, "CMMC2kAfcClass::WriteCalibrationData()");
            if (TIniFile* file = m_owner->GetCalibrationResult()) {
                WriteAfcControl(*file);
            }
            WriteNvram();
            // In the multi-mode AFC mode every RAT reads the one record.
            if (!m_mmrfMode) {
                static constexpr CrystalSharePushLines kPushLines = {
                    "CMMC2kAfcClass::SyncAfcCalibrationDataToGge()",
                    "CMMC2kAfcClass::SyncAfcCalibrationDataToWcdma()",
                    "CMMC2kAfcClass::SyncAfcCalibrationDataToTdscdma()",
                    "CMMC2kAfcClass::SyncAfcCalibrationDataToLte()",
                    "CMMC2kAfcClass::SyncAfcCalibrationDataToC2k()"};
                SyncMultiRatAfcSharedCalibrationData(
                    {RAT_INDEX_C2K, &kPushLines, m_owner, m_handleId, &m_errorStatus, nullptr},
                    GetInitDac(),
                    GetSlope());
            }
        });
}

}  // namespace QUORCalibrationLibrary
