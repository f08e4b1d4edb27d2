#include "items/wcdma/wcdma_afc_class.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_switch_mode_helper.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_afc_config_rows.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_rx_config_rows.h"
#include "items/wcdma/wcdma_afc_estimate.h"
#include "portable/platform_time.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kOwnSection[] = "WCDMA AFC control";
constexpr const char kSharedSection[] = "AFC control";
constexpr const char kMmrfSection[] = "MMRF AFC control";
constexpr const char kGsmL1Lid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char kWcdmaL1Lid[] = "NVRAM_EF_UL1_AFCDAC_LID";
constexpr const char kReportSection[] = "[WCDMA AFC Calibration]";
constexpr unsigned int kAfcTimeoutMs = 5000;
constexpr uint32_t kSettleMs = 100;
// multi_rat_afc_bitmap of the WCDMA capability: bit 0 the phone has a WCDMA AFC record (and
// the bitmap is valid); the RATs' share bits.
constexpr size_t kWcdmaItemMultiRatAfcBitmap = 2;
constexpr uint32_t kBitmapGsm = 2;
constexpr uint32_t kBitmapTdscdma = 4;
constexpr uint32_t kBitmapLte = 5;
constexpr uint32_t kBitmapC2k = 7;
constexpr uint16_t kDefaultMmrfInitialValue = 4096;
constexpr double kDefaultMmrfSlope = 3.1415926;

uint32_t AfcBitmap(IItemHandle& owner) {
    S_WCDMA_UE_CAPABILITY capability{};
    owner.GetWcdmaUeCapability(&capability);
    return capability.calibrationItems[kWcdmaItemMultiRatAfcBitmap];
}

// The band index of the number after the name's first four characters ("BAND1" is band 1).
// A name without a number there, or with one of no WCDMA band, names no band (an index past
// the bands): its run has no frequency scale and fails the slope check. False only for a
// name too short to hold the four characters.
bool BandIndexOfName(const std::string& name, uint32_t* index) {
    constexpr size_t kPrefix = 4;
    if (name.size() < kPrefix) {
        return false;
    }
    const long number = std::strtol(name.c_str() + kPrefix, nullptr, 10);
    *index = number >= 1 && number <= static_cast<long>(kWcdmaBandCount)
                 ? static_cast<uint32_t>(number - 1)
                 : kWcdmaBandCount;
    return true;
}

}  // namespace

CWcdmaAfcClass::CWcdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner),
      IWcdmaAfcInterface(owner, handleId, mostDerived),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_ownRecord((AfcBitmap(*owner) & 1u) != 0),
      m_record(
          handleId, m_ownRecord ? kWcdmaL1Lid : kGsmL1Lid, ICommonInterface::m_errorStatus,
          NvramFailureLines{nullptr, nullptr, nullptr, NvramRefusedWriteDetail::kConfirmStatus}) {
    m_startBanner = "-------------- WCDMA AFC start --------------";
    m_endBanner = "--------------- WCDMA AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(128);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(132);
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CWcdmaAfcClass::~CWcdmaAfcClass() = default;

void CWcdmaAfcClass::Fail(int32_t code, const char* detail) {
    Status().SetError(code, detail);
    throw Status();
}

const char* CWcdmaAfcClass::ResultSection() const {
    return m_ownRecord ? kOwnSection : kSharedSection;
}

void CWcdmaAfcClass::SetAfcSlope(double slope) {
    m_slopeInv = RoundedAfcSlopeInverse(slope);
}

void CWcdmaAfcClass::ParseCalibrationConfig() {
    namespace rows = wcdma_afc_rows;
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaAfcClass::ParseCalibrationConfig", Status(),
        [&] {
            Log(HandleId(), "CWcdmaAfcClass::ParseCalibrationConfig()");
            TIniFile* cfg = Owner().GetCfg();
            ConfigReader reader(cfg, Status());
            m_downlinkUarfcn = static_cast<uint16_t>(reader.Integer(rows::kDownlinkUarfcn));
            m_bandName = reader.Text(rows::kBand);
            // Mends a number read past the end of a name shorter than its four characters.
            if (!BandIndexOfName(m_bandName, &m_bandIndex)) {
                ConfigReader(cfg, Status(), 1002)
                    .Refuse(rows::kBand, nullptr, m_bandName,
                            "four characters and the band number");
            }
            m_downlinkPower = reader.Real(rows::kDownlinkPower);
            m_uplinkUarfcn = static_cast<uint16_t>(reader.Integer(rows::kUplinkUarfcn));
            m_measureCount = static_cast<uint16_t>(reader.Integer(rows::kMeasureCount));
            m_dac1 = static_cast<uint16_t>(reader.Integer(rows::kDac1));
            m_dac2 = static_cast<uint16_t>(reader.Integer(rows::kDac2));
            m_maxInitDac = static_cast<uint16_t>(reader.Integer(rows::kMaxInitDac));
            m_minInitDac = static_cast<uint16_t>(reader.Integer(rows::kMinInitDac));
            m_maxSlope = reader.Real(rows::kMaxSlope);
            m_minSlope = reader.Real(rows::kMinSlope);
            m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT,
                                                reader.Flag(wcdma_rx_rows::kCsvLog));
            m_reportManager.PrintReportTypeInformation();
        });
}

void CWcdmaAfcClass::PopulateInitialValues() {
    namespace rows = wcdma_afc_rows;
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaAfcClass::PopulateInitialValues", Status(), [&] {
            Log(HandleId(), "CWcdmaAfcClass::PopulateInitialValues()");
            TIniFile* ini = Owner().GetIni();
            uint16_t initialValue = 0;
            double slope = 0.0;
            if (m_mmrfMode && ini != nullptr && HasAfcControlSection(*ini)) {
                initialValue = kDefaultMmrfInitialValue;
                slope = kDefaultMmrfSlope;
                ReadAfcInitValueAndSlope(*ini, &initialValue, &slope);
            } else {
                const char* section = ResultSection();
                Log(HandleId(), "CWcdmaAfcClass::PopulateInitialValues(): ini section [%s]",
                    section);
                ConfigReader reader(ini, Status());
                initialValue =
                    static_cast<uint16_t>(reader.Integer(InSection(rows::kInitialValue, section)));
                slope = reader.Real(InSection(rows::kInitialSlope, section));
                if (slope == 0.0) {
                    reader.Refuse(InSection(rows::kInitialSlope, section), nullptr, "0",
                                  "a slope of 0 has no inverse");
                }
            }
            SetInitialAfcDac(initialValue);
            SetAfcSlope(slope);
            WriteNvram();
        });
}

double CWcdmaAfcClass::MeasureErrorSum(uint16_t dac) {
    WcdmaAfcRequest request{};
    request.uarfcn = m_downlinkUarfcn;
    request.afcDac = dac;
    request.one = 1;
    request.level = static_cast<int16_t>(std::trunc(4.0 * (-15.0 - m_downlinkPower)));
    double sum = 0.0;
    for (uint16_t repetition = 0; repetition < m_measureCount; ++repetition) {
        PauseMilliseconds(kSettleMs);
        // The phone's test mode stops after each measurement, also when it fails.
        const CQUORCalLibTargetWcdmaRfStopHelper stop(HandleId());
        WcdmaAfcConfirm confirm{};
        Calls().QUOR_3Grf_AFC_r(static_cast<int>(HandleId()), kAfcTimeoutMs, &request, &confirm);
        if (confirm.ok == 0) {
            LogError(HandleId(), "QUOR_3Grf_AFC_r: (%d)%s cnf.ok (%d)", 0, TargetErrorText(0), 0);
            Fail(4001, "QUOR_3Grf_AFC_r() failed, cnf.ok = 0");
        }
        sum += confirm.frequencyErrorHz;
        Log(HandleId(),
            " Target < Frequency error = (%d) at times %d, so far sum = %.2f, for DAC: %d",
            confirm.frequencyErrorHz, repetition, sum, dac);
    }
    return sum;
}

void CWcdmaAfcClass::StartCalibration() {
    const uint32_t id = HandleId();
    Log(id, "CWcdmaAfcClass::StartCalibration()");
    uint32_t band = 0;
    if (!GetBandByUarfcn(id, m_downlinkUarfcn, true, &band)) {
        LogError(id, "DL uarfcn: %d ==> Cannot convert to Band index.", m_downlinkUarfcn);
        Fail(4005, "Can't convert from uarfcn to band index");
    }
    if (!IsBandSupported(id, band, GetConfiguredBandMask())) {
        LogError(id, "DL uarfcn: %d ==> Band%u is not supported", m_downlinkUarfcn, band + 1);
        Fail(4005, "Band not support");
    }
    // Mends a silent mismatch: the name only scales the slope, the UARFCN picks the band measured.
    if (band != m_bandIndex) {
        LogWarning(id, "CWcdmaAfcClass::StartCalibration() AFC band %s, the UARFCN's band is %u",
                   m_bandName.c_str(), band + 1);
    }
    SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
    WcdmaAfcPreSetting setting{};
    setting.downlinkUarfcn = m_downlinkUarfcn;
    setting.downlinkPowerDbm = m_downlinkPower;
    Calls().VANTIX_WCDMA_AFC_PreSetting_r(static_cast<int>(id), &setting, sizeof setting);

    const double sum0 = MeasureErrorSum(m_dac1);
    const double sum1 = MeasureErrorSum(m_dac2);
    // The scale of the configured band: a band without one gives no slope, which the check
    // then refuses.
    const WcdmaAfcEstimate estimate = EstimateWcdmaAfc(sum0, sum1, m_dac1, m_dac2, m_measureCount,
                                                       GetWcdmaAfcFrequencyScale(m_bandIndex));
    m_slopeMeasured = estimate.valid;
    m_slopeInv = estimate.valid ? estimate.slopeInverse : 0;
    m_initialDacEstimate = estimate.initialDac;
    if (estimate.valid && estimate.initialDac >= 0.0 && estimate.initialDac <= 65535.0) {
        m_initialDac = static_cast<uint16_t>(estimate.initialDac);
    }
    Log(id, "Evaluate: slope = %lf initial AFC DAC = %d", estimate.slope,
        static_cast<int>(std::fmax(-2147483648.0, std::fmin(estimate.initialDac, 2147483647.0))));
}

void CWcdmaAfcClass::StartCheck() {
    const uint32_t id = HandleId();
    Owner().ReportLine(kReportSection, "[AFC Calibration]");
    Owner().CheckIfUserTerminate();
    // A slope inverse of 0 stands for no slope or one above 4096: infinite.
    const double slope = m_slopeMeasured && m_slopeInv != 0 ? 4096.0 / m_slopeInv : HUGE_VAL;
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "WCDMA");
    m_reportManager.CheckAndReport("AFC-Slop", "", slope, m_maxSlope, m_minSlope);
    if (!(m_minSlope <= slope && slope <= m_maxSlope)) {
        LogError(id,
                 "(FAIL): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf",
                 slope, m_minSlope, m_maxSlope);
        Fail(4000, "AFC slope");
    }
    Log(id, "(PASS): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf", slope,
        m_minSlope, m_maxSlope);
    Owner().ReportLine(kReportSection, "%10s, %10s, %10s, %10s", "Slope", "MIN Slope", "MAX Slope",
                       "Check Result");
    Owner().ReportLine(kReportSection, "%10f, %10f, %10f, %10s", slope, m_minSlope, m_maxSlope,
                       "PASS");
    // The estimate is judged before it is held in 16 bits, so that a wrapped value never
    // lands inside the limits.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "WCDMA");
    const double dac = m_initialDacEstimate;
    const bool dacOk = m_minInitDac <= dac && dac <= m_maxInitDac;
    if (dacOk) {
        m_reportManager.CheckAndReport("AFC-InitDAC", "", static_cast<uint16_t>(dac), m_maxInitDac,
                                       m_minInitDac);
    } else {
        // A DAC the 16-bit row cannot hold (or one just past a limit) is reported as found, so
        // the row fails with the item.
        m_reportManager.CheckAndReport("AFC-InitDAC", "", dac, static_cast<double>(m_maxInitDac),
                                       static_cast<double>(m_minInitDac));
    }
    const int shown = static_cast<int>(std::fmax(-2147483648.0, std::fmin(dac, 2147483647.0)));
    if (!dacOk) {
        LogError(id,
                 "(FAIL): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC "
                 "DAC = %d",
                 shown, m_minInitDac, m_maxInitDac);
        Fail(4000, "AFC Dac");
    }
    Log(id,
        "(PASS): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC DAC = %d",
        shown, m_minInitDac, m_maxInitDac);
    Owner().ReportLine(kReportSection, "%10s, %10s, %10s, %10s", "Init DAC", "MIN DAC", "MAX DAC",
                       "Check Result");
    Owner().ReportLine(kReportSection, "%10d, %10d, %10d, %10s", shown, m_minInitDac, m_maxInitDac,
                       "PASS");
}

CrystalShare CWcdmaAfcClass::WcdmaCrystalShare(const CrystalSharePushLines* pushLines) {
    return {RAT_INDEX_WCDMA, pushLines, &Owner(), HandleId(), &Status(),
            [this](E_RAT_INDEX_T rat) -> std::shared_ptr<void> {
                if (rat != RAT_INDEX_TDSCDMA) {
                    return nullptr;
                }
                return std::make_shared<CQUORCalLibTargetCWcdmaUbinSwitchModeHelper>(
                    &Owner(), HandleId(), true);
            }};
}

void CWcdmaAfcClass::WriteCalibrationData() {
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaAfcClass::WriteCalibrationData", Status(), [&] {
            Log(HandleId(), "CWcdmaAfcClass::WriteCalibrationData()");
            WriteCalibrationDataByInput(GetInitialAfcDac(), GetAfcSlope());
            // The multi-mode setting serves every RAT.
            if (!m_mmrfMode) {
                static constexpr CrystalSharePushLines kPushLines = {
                    "CWcdmaAfcClass::SyncAfcCalibrationDataToGge()",
                    "CWcdmaAfcClass::SyncAfcCalibrationDataToWcdma()",
                    "CWcdmaAfcClass::SyncAfcCalibrationDataToTdscdma()",
                    "CWcdmaAfcClass::SyncAfcCalibrationDataToLte()",
                    "CWcdmaAfcClass::SyncAfcCalibrationDataToC2k()"};
                SyncMultiRatAfcSharedCalibrationData(WcdmaCrystalShare(&kPushLines),
                                                     GetInitialAfcDac(), GetAfcSlope());
            }
        });
}

bool CWcdmaAfcClass::SharesWith(bool mmrfShared, uint32_t bitmapBit) const {
    if (IsAfcCapabilityValid()) {
        return mmrfShared;
    }
    const uint32_t bitmap = AfcBitmap(Owner());
    return (bitmap & 1u) != 0 && (bitmap >> bitmapBit & 1u) != 0;
}

bool CWcdmaAfcClass::NeedSyncToGge() {
    return SharesWith(IsGsmAfcShared(), kBitmapGsm);
}

bool CWcdmaAfcClass::NeedSyncToTdscdma() {
    return SharesWith(IsTdscdmaAfcShared(), kBitmapTdscdma);
}

bool CWcdmaAfcClass::NeedSyncToLte() {
    return SharesWith(IsLteAfcShared(), kBitmapLte);
}

bool CWcdmaAfcClass::NeedSyncToC2k() {
    return SharesWith(IsC2kAfcShared(), kBitmapC2k);
}

void CWcdmaAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    const uint32_t id = HandleId();
    Log(id, "CWcdmaAfcClass::WriteCalibrationDataByInput() AFC DAC, slope (%d, %f)", initialDac,
        slope);
    SetInitialAfcDac(initialDac);
    SetAfcSlope(slope);
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (m_mmrfMode) {
            CheckCalibrationDataWritten(
                id, WriteAfcInitValueAndSlope(*file, GetInitialAfcDac(), GetAfcSlope()),
                kMmrfSection);
        } else {
            const char* section = ResultSection();
            Log(id, "CWcdmaAfcClass::WriteCalibrationDataByInput(): ini section [%s]", section);
            CheckCalibrationDataWritten(
                id, file->WriteInteger(section, "Initial value", GetInitialAfcDac()), section);
            CheckCalibrationDataWritten(id, file->WriteFloat(section, "Slope", GetAfcSlope(), -1),
                                        section);
        }
    }
    WriteNvram();
}

void CWcdmaAfcClass::WriteNvram() {
    Log(HandleId(), "CWcdmaAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_initialDac, static_cast<uint32_t>(m_slopeInv));
    } else if (m_ownRecord) {
        WriteNvramByLid(kWcdmaL1Lid, "afcDacData.initDac", "afcDacData.slope");
    } else {
        WriteNvramByLid(kGsmL1Lid, "dacValue", "slopeInv");
    }
    // Later WCDMA items of the run start from the new initial DAC.
    if (!Owner().SetAfcDac(m_initialDac)) {
        LogWarning(HandleId(), "CWcdmaAfcClass::WriteNvram() the handle kept its AFC DAC");
    }
}

void CWcdmaAfcClass::WriteNvramByLid(const char* lid, const char* dacField,
                                     const char* slopeField) {
    Log(HandleId(), "CWcdmaAfcClass::WriteNvramByLid() %s", lid);
    m_record.SetField(dacField, &m_initialDac, sizeof m_initialDac);
    m_record.SetField(slopeField, &m_slopeInv, sizeof m_slopeInv);
    m_record.Write();
}

}  // namespace QUORCalibrationLibrary
