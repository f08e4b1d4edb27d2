#include "items/lte/lte_afc_class.h"

#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/lte/lte_afc_fit.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAfcClass";
constexpr char kStartCalibration[] = "QUORCalibrationLibrary::CLteAfcClass::StartCalibration";
constexpr char kReportHeader[] = "[LTE AFC Calibration]";
constexpr unsigned int kTimeoutMs = 5000;
constexpr auto kAfcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2560);
constexpr auto kAfcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2561);
// LTE calibration items: multi_rat_afc_bitmap and cap_id_calibration.
constexpr size_t kLteItemMultiRatAfcBitmap = 2;
constexpr size_t kLteItemCapIdCalibration = 9;
// Bits of multi_rat_afc_bitmap after its valid bit.
constexpr uint32_t kBitmapGge = 2;
constexpr uint32_t kBitmapWcdma = 3;
constexpr uint32_t kBitmapTdscdma = 4;
constexpr uint32_t kBitmapC2k = 7;
// Word 17 of the multi-mode RF capability: bit 0, the phone keeps one multi-mode AFC setting.
// The Tx verify rows of the dynamic modem configuration.
constexpr uint32_t kTxVerifyList = 5;
struct TxVerifyRow {
    uint16_t band;
    uint16_t verifyIndex;
    uint16_t unused;
};
static_assert(sizeof(TxVerifyRow) == 6, "a Tx verify row is 6 bytes");
// The port switch of a phone without verify rows: its carkit query (14).
constexpr int8_t kQueryCarkit = 14;

std::string Qualified(const char* operation) {
    return std::string(kClass) + "::" + operation;
}

}  // namespace

CLteAfcClass::CLteAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner, 0),
      ILteAfcInterface(owner, handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE AFC start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE AFC end ---------------";
    ICommonInterface::m_startStatusCode = kAfcStart;
    ICommonInterface::m_endStatusCode = kAfcDone;
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
    ICommonInterface::m_reportManager.SetReportTypeEnable(static_cast<E_REPORT_TYPE>(0), false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(static_cast<E_REPORT_TYPE>(1), false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(static_cast<E_REPORT_TYPE>(2), true);
    ICommonInterface::m_reportManager.PrintReportTypeInformation();
}

CLteAfcClass::~CLteAfcClass() = default;

bool CLteAfcClass::IsApplicable(IItemHandle& owner) {
    // A phone that keeps the multi-mode AFC setting has its LTE AFC data there.
    return !IsMmrfAfcSetGetSupported(owner);
}

void CLteAfcClass::Fail(int32_t code, const char* line, const char* detail) {
    LogError(ItemHandleId(), "%s", line);
    ItemStatus().SetError(code, detail);
    throw ItemStatus();
}

void CLteAfcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteAfcClass::ParseCalibrationConfig()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(), [&] {
            ILteAfcInterface::ParseCalibrationConfig();
            m_bandNumber = GetBandNumberByIndex(static_cast<uint8_t>(GetAfcBandIndex()));
            ConfigReader reader(Cfg(), ItemStatus());
            m_measureCount = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcMeasureCount));
            m_dac1 = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcDac1));
            m_dac2 = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcDac2));
            m_maxInitDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMaxInitAfcDac));
            m_minInitDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMinInitAfcDac));
            m_maxSlope = reader.Real(lte_rows::kMaxAfcSlope);
            m_minSlope = reader.Real(lte_rows::kMinAfcSlope);
        });
}

void CLteAfcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAfcClass::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(), [&] {
            TIniFile* ini = Owner().GetIni();
            if (m_mmrfMode && ini != nullptr && HasAfcControlSection(*ini)) {
                uint16_t dac = 0;
                double slope = 0.0;
                ReadAfcInitValueAndSlope(*ini, &dac, &slope);
                SetInitAfcDac(dac);
                SetSlope(slope);
            } else {
                ConfigReader reader(ini, ItemStatus());
                SetInitAfcDac(static_cast<uint16_t>(reader.Integer(lte_rows::kInitialAfcDac)));
                SetSlope(reader.Real(lte_rows::kInitialAfcSlope));
            }
        });
    // The phone starts the calibration from the file's values.
    WriteNvram();
}

void CLteAfcClass::SwitchTxPort() {
    if (CapableGeneration() != 7) {
        RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(GetAfcBandIndex()),
                                                      kQueryCarkit, 0, 1);
        return;
    }
    std::vector<TxVerifyRow> rows;
    uint16_t verifyIndex = 0;
    if (QueryLteDynamicMdConfig(Owner(), kTxVerifyList, &rows)) {
        for (const TxVerifyRow& row : rows) {
            if (row.band == m_bandNumber) {
                verifyIndex = row.verifyIndex;
                break;
            }
        }
    }
    m_carkitAgent = std::make_unique<CMmrfCarkitMappingAgent>(&Owner(), 6);
    const uint8_t carkit = m_carkitAgent->GetCarkit(verifyIndex, 0);
    Log(ItemHandleId(),
        "CLteAfcClass::StartCalibration() band = %d, tx verify_idx = %d, tx carkit = %d",
        m_bandNumber, verifyIndex, carkit);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(m_bandNumber, static_cast<int8_t>(carkit), 0, 0);
}

LteAfcPreset CLteAfcClass::AfcPreset() const {
    LteAfcPreset preset{};
    preset.ulFrequency = GetAfcFrequency();
    preset.frequencyOffset = GetAfcFrequencyOffset();
    preset.ulPowerDbm = GetAfcUplinkPower();
    preset.measurement = 5;
    return preset;
}

ErfAfcSingleToneRequest CLteAfcClass::AfcTone() const {
    ErfAfcSingleToneRequest tone{};
    tone.duplexMode =
        static_cast<uint8_t>(GetDuplexModeByBandIndex(static_cast<uint8_t>(GetAfcBandIndex())));
    tone.band = static_cast<uint8_t>(m_bandNumber & 0xFF);
    tone.ulFrequency = GetAfcFrequency();
    tone.enable = 1;
    // Q8 dBm, truncated.
    tone.txPower = static_cast<int16_t>(GetAfcUplinkPower() * 256.0);
    return tone;
}

double CLteAfcClass::MeasureTone(const ErfAfcSingleToneRequest& base, uint16_t dac) {
    double sum = 0.0;
    for (uint16_t j = 0; j < m_measureCount; ++j) {
        // The phone's LTE test mode stops after every tone, also when a call fails.
        CQUORCalLibTargetLteRfStopHelper stop(ItemHandleId());
        Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(ItemHandleId()));
        ErfAfcSingleToneRequest tone = base;
        tone.afcDac = dac;
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(ItemHandleId(), "QUOR_ERf_AfcSingleToneTx_r: (%d)%s", answer,
                         TargetErrorText(answer));
            })
            .QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(ItemHandleId()), &tone, kTimeoutMs);
        double error = 0.0;
        Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(ItemHandleId()), &error);
        sum += error;
        Log(ItemHandleId(),
            " Target < Frequency error = (%f) at times %d, so far sum = %.2f, for DAC: %d", error,
            j, sum, dac);
    }
    return sum;
}

void CLteAfcClass::StartCalibration() {
    Log(ItemHandleId(), "CLteAfcClass::StartCalibration()");
    SwitchTxPort();
    const LteAfcPreset preset = AfcPreset();
    Calls().VANTIX_LTE_AFC_PreSetting_r(static_cast<int>(ItemHandleId()), &preset);
    ErfAfcSingleToneRequest tone = AfcTone();
    tone.capId = static_cast<uint8_t>(ReadCapIdFromNvram());
    if (m_measureCount == 0) {
        Fail(3000, "Divided by zero!", kStartCalibration);
    }
    const LteAfcPoint first{m_dac1, MeasureTone(tone, m_dac1)};
    const LteAfcPoint second{m_dac2, MeasureTone(tone, m_dac2)};

    const LteAfcFit fit = FitLteAfcLine(first, second, m_measureCount, GetAfcFrequency());
    switch (fit.failure) {
        case LteAfcFitFailure::kDividedByZero:
            Fail(3000, "Divided by zero!", kStartCalibration);
        case LteAfcFitFailure::kFlatSlope:
            Fail(3000, "Freq[1]-Freq[0] == 0!", kStartCalibration);
        case LteAfcFitFailure::kDacOutOfRange:
            LogError(ItemHandleId(),
                     "(FAIL): AFC initial DAC value check: Init DAC = %.0f, min AFC DAC = %d, max "
                     "AFC DAC = %d",
                     fit.initialDacEstimate, m_minInitDac, m_maxInitDac);
            Fail(4000, "The initial AFC DAC does not fit 0..65535", "Init DAC");
        case LteAfcFitFailure::kSlopeOutOfRange:
            LogError(
                ItemHandleId(),
                "(FAIL): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf",
                fit.slope, m_minSlope, m_maxSlope);
            Fail(4000, "The AFC slope has no 16-bit inverse", "d_slope");
        case LteAfcFitFailure::kZeroSlopeInverse:
            Log(ItemHandleId(), "Evaluate: slope = %lf initial AFC DAC = %d", fit.slope,
                fit.initialDac);
            Fail(3000, "AFC Slope or Inv == 0!", kStartCalibration);
        case LteAfcFitFailure::kNone:
            break;
    }
    SetInitAfcDac(fit.initialDac);
    m_slopeInv = fit.slopeInverse;
    Log(ItemHandleId(), "Evaluate: slope = %lf initial AFC DAC = %d", fit.slope, fit.initialDac);
}

void CLteAfcClass::StartCheck() {
    Log(ItemHandleId(), "CLteAfcClass::StartCheck()");
    Owner().CheckIfUserTerminate();
    const double slope = GetSlope();
    IItemHandle& owner = Owner();
    owner.ReportLine(kReportHeader, "[AFC Calibration]");
    ICommonInterface::m_reportManager.ResetProperties();
    ICommonInterface::m_reportManager.SetProperty(0, "LTE");
    const bool slopeOk = ICommonInterface::m_reportManager.CheckAndReport(
        "AFC-SLOPE-CHECK", "", slope, m_maxSlope, m_minSlope);
    owner.ReportLine(kReportHeader, "%10s, %10s, %10s, %10s", "Slope", "MIN Slope", "MAX Slope",
                     "Check Result");
    owner.ReportLine(kReportHeader, "%10f, %10f, %10f, %10s", slope, m_minSlope, m_maxSlope,
                     slopeOk ? "PASS" : "FAIL");
    if (!slopeOk) {
        LogError(ItemHandleId(),
                 "(FAIL): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf",
                 slope, m_minSlope, m_maxSlope);
        ItemStatus().SetError(4000, "d_slope");
        throw ItemStatus();
    }
    Log(ItemHandleId(),
        "(PASS): AFC slope check: slope = %lf, min AFC slope = %lf, max AFC slope = %lf", slope,
        m_minSlope, m_maxSlope);
    const uint16_t dac = GetInitAfcDac();
    ICommonInterface::m_reportManager.ResetProperties();
    ICommonInterface::m_reportManager.SetProperty(0, "LTE");
    const bool dacOk = ICommonInterface::m_reportManager.CheckAndReport(
        "AFC-InitialDAC-Check", "", static_cast<unsigned short>(dac),
        static_cast<unsigned short>(m_maxInitDac), static_cast<unsigned short>(m_minInitDac));
    owner.ReportLine(kReportHeader, "%10s, %10s, %10s, %10s", "Init DAC", "MIN DAC", "MAX DAC",
                     "Check Result");
    owner.ReportLine(kReportHeader, "%10d, %10d, %10d, %10s", dac, m_minInitDac, m_maxInitDac,
                     dacOk ? "PASS" : "FAIL");
    if (!dacOk) {
        LogError(ItemHandleId(),
                 "(FAIL): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC "
                 "DAC = %d",
                 dac, m_minInitDac, m_maxInitDac);
        ItemStatus().SetError(4000, "Init DAC");
        throw ItemStatus();
    }
    Log(ItemHandleId(),
        "(PASS): AFC initial DAC value check: Init DAC = %d, min AFC DAC = %d, max AFC DAC = %d",
        dac, m_minInitDac, m_maxInitDac);
}

void CLteAfcClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAfcClass::WriteCalibrationData()");
    WriteCalibrationDataByInput(GetInitAfcDac(), GetSlope());
    if (!m_mmrfMode) {
        static constexpr CrystalSharePushLines kPushLines = {
            "CLteAfcClass::SyncAfcCalibrationDataToGge()",
            "CLteAfcClass::SyncAfcCalibrationDataToWcdma()",
            "CLteAfcClass::SyncAfcCalibrationDataToTdscdma()",
            "CLteAfcClass::SyncAfcCalibrationDataToLte()",
            "CLteAfcClass::SyncAfcCalibrationDataToC2k()"};
        SyncMultiRatAfcSharedCalibrationData(
            {RAT_INDEX_LTE, &kPushLines, &Owner(), ItemHandleId(), &ItemStatus(), nullptr},
            GetInitAfcDac(),
            GetSlope());
    }
}

void CLteAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(ItemHandleId(), "CLteAfcClass::WriteCalibrationDataByInput() AFC DAC, slope (%d, %f)",
        initialDac, slope);
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationDataByInput").c_str(), ItemStatus(), [&] {
            SetInitAfcDac(initialDac);
            SetSlope(slope);
            TIniFile* file = Owner().GetCalibrationResult();
            if (file == nullptr) {
                return;
            }
            if (m_mmrfMode) {
                CheckCalibrationDataWritten(
                    ItemHandleId(), WriteAfcInitValueAndSlope(*file, GetInitAfcDac(), GetSlope()),
                    "MMRF AFC control");
            } else {
                CheckCalibrationDataWritten(
                    ItemHandleId(),
                    file->WriteInteger(lte_rows::kAfcControlSection, "Init afc", GetInitAfcDac()),
                    lte_rows::kAfcControlSection);
                CheckCalibrationDataWritten(
                    ItemHandleId(),
                    file->WriteFloat(lte_rows::kAfcControlSection, "Slope", GetSlope(), -1),
                    lte_rows::kAfcControlSection);
            }
        });
    WriteNvram();
}

void CLteAfcClass::WriteNvram() {
    Log(ItemHandleId(), "CLteAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(GetInitAfcDac(), static_cast<uint32_t>(m_slopeInv));
    } else {
        ErfAfcSetting request{};
        request.capId = static_cast<uint8_t>(ReadCapIdFromNvram());
        request.initDac = GetInitAfcDac();
        request.slopeInv = m_slopeInv;
        SetPhoneAfcSetting(request);
    }
    // Later LTE items of the run start from the new initial DAC.
    if (!SetAfcDac(ItemHandleId())) {
        LogWarning(ItemHandleId(), "CLteAfcClass::WriteNvram() the handle kept its AFC DAC");
    }
}

uint32_t CLteAfcClass::ReadCapIdFromNvram() {
    Log(ItemHandleId(), "CLteAfcClass::ReadCapIdFromNvram()");
    if ((ILteInterface::LteItem(kLteItemCapIdCalibration) & 1u) == 0) {
        return 0;
    }
    if (m_mmrfMode) {
        uint32_t capId = 0;
        GetTargetAfcValue3(&capId);
        return capId;
    }
    return GetPhoneAfcSetting().capId;
}

ErfAfcSetting CLteAfcClass::GetPhoneAfcSetting() {
    ErfAfcSetting setting{};
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_GetAfcSetting_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_GetAfcSetting_r(static_cast<int>(ItemHandleId()), kTimeoutMs, &setting);
    return setting;
}

void CLteAfcClass::SetPhoneAfcSetting(const ErfAfcSetting& setting) {
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_SetAfcSetting_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_SetAfcSetting_r(static_cast<int>(ItemHandleId()), &setting, kTimeoutMs);
}

bool CLteAfcClass::SharesWith(bool mmrfShared, uint32_t bitmapBit) const {
    if (IsAfcCapabilityValid()) {
        return mmrfShared;
    }
    const uint32_t bitmap = ILteInterface::LteItem(kLteItemMultiRatAfcBitmap);
    return (bitmap & 1u) != 0 && (bitmap >> bitmapBit & 1u) != 0;
}

bool CLteAfcClass::NeedSyncToGge() {
    return SharesWith(IsGsmAfcShared(), kBitmapGge);
}

bool CLteAfcClass::NeedSyncToWcdma() {
    return SharesWith(IsWcdmaAfcShared(), kBitmapWcdma);
}

bool CLteAfcClass::NeedSyncToTdscdma() {
    return SharesWith(IsTdscdmaAfcShared(), kBitmapTdscdma);
}

bool CLteAfcClass::NeedSyncToC2k() {
    return SharesWith(IsC2kAfcShared(), kBitmapC2k);
}

}  // namespace QUORCalibrationLibrary
