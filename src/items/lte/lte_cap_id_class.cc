#include "items/lte/lte_cap_id_class.h"

#include <cmath>
#include <memory>
#include <string>

#include "foundation/common/text_format.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteCapIdClass";
constexpr char kNewtonMethod[] = "QUORCalibrationLibrary::CLteCapIdClass::Newton_Method";
constexpr char kCapIdSection[] = "LTE Crystal AFC Calibration";
constexpr char kReportHeader[] = "[LTE CAP ID Calibration]";
constexpr unsigned int kTimeoutMs = 5000;
constexpr auto kCapIdStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3264);
constexpr auto kCapIdDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3265);
// LTE calibration item cap_id_calibration: the phone's largest CAP ID above two flag bits.
constexpr size_t kLteItemCapIdCalibration = 9;
constexpr int32_t kPhoneMaxCapId = 255;
// The port switch asks the instrument library for the carkit of the band (14).
constexpr int8_t kQueryCarkit = 14;

std::string JoinSamples(const LteCapIdSamples& values) {
    return JoinArrayToString(values.data(), static_cast<uint32_t>(values.size()), ",");
}

}  // namespace

CLteCapIdClass::CLteCapIdClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner, 0),
      CLteAfcClass(owner, handleId, false),
      m_mmrfSetGet(IsMmrfAfcSetGetSupported(*owner)) {
    // The statuses keep the AFC part's RAT, item and mode.
    ICommonInterface::m_startBanner = "-------------- LTE CAP ID start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE CAP ID end ---------------";
    ICommonInterface::m_startStatusCode = kCapIdStart;
    ICommonInterface::m_endStatusCode = kCapIdDone;
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
}

CLteCapIdClass::~CLteCapIdClass() = default;

void CLteCapIdClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteCapIdClass::ParseCalibrationConfig()");
    CLteAfcClass::ParseCalibrationConfig();
    RunLoggingFailures(ItemHandleId(), (std::string(kClass) + "::ParseCalibrationConfig").c_str(),
                       ItemStatus(), [&] {
                           ConfigReader reader(Cfg(), ItemStatus());
                           m_upperCapId = reader.Integer(lte_rows::kMaxCalCapId);
                           m_lowerCapId = reader.Integer(lte_rows::kMinCalCapId);
                       });
}

void CLteCapIdClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteCapIdClass::PopulateInitialValues()");
    CLteAfcClass::PopulateInitialValues();
}

void CLteCapIdClass::StartCalibration() {
    Log(ItemHandleId(), "CLteCapIdClass::StartCalibration()");
    CapIdCalibration();
    // The AFC calibration runs with the crystal loaded at the new CAP ID.
    CLteAfcClass::StartCalibration();
}

void CLteCapIdClass::CapIdCalibration() {
    Log(ItemHandleId(), "CLteCapIdClass::CapIdCalibration()");
    m_sampleRangeMax = ILteInterface::LteItem(kLteItemCapIdCalibration) >> 2;
    // Ten tones at CAP ID 0 fit no cubic, and the phone's CAP ID fields hold 8 bits.
    if (m_sampleRangeMax == 0) {
        Fail(1002, "CLteCapIdClass::CapIdCalibration() cap_id_calibration gives no CAP ID range",
             "cap_id_calibration");
    }
    if (m_sampleRangeMax > static_cast<uint32_t>(kPhoneMaxCapId)) {
        LogError(ItemHandleId(),
                 "CLteCapIdClass::CapIdCalibration() cap_id_calibration %u is above CAP ID %d",
                 m_sampleRangeMax, kPhoneMaxCapId);
        ItemStatus().SetError(4005, "cap_id_calibration");
        throw ItemStatus();
    }
    SampleFrequencyError();
    FindingBestCapId();
}

void CLteCapIdClass::SampleFrequencyError() {
    Log(ItemHandleId(), "CLteCapIdClass::SampleFrequencyError()");
    RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(GetAfcBandIndex()),
                                                  kQueryCarkit, 0, 1);
    m_sampleCapIds = DistributeSampleCapIds(m_sampleRangeMax);
    Log(ItemHandleId(), "CLteCapIdClass::DistributeSampleCapId(): CAP ID:{%s}",
        JoinSamples(m_sampleCapIds).c_str());

    const LteAfcPreset preset = AfcPreset();
    Calls().VANTIX_LTE_AFC_PreSetting_r(static_cast<int>(ItemHandleId()), &preset);
    ErfAfcSingleToneRequest tone = AfcTone();
    tone.afcDac = GetInitAfcDac();
    for (size_t k = 0; k < kLteCapIdSampleCount; ++k) {
        // The phone's LTE test mode stops after every sample, also when a call fails.
        CQUORCalLibTargetLteRfStopHelper stop(ItemHandleId());
        Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(ItemHandleId()));
        tone.capId = static_cast<uint8_t>(m_sampleCapIds[k]);
        LTE_SetCAPID(m_sampleCapIds[k]);
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(ItemHandleId(), "QUOR_ERf_AfcSingleToneTx_r: (%d)%s", answer,
                         TargetErrorText(answer));
            })
            .QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(ItemHandleId()), &tone, kTimeoutMs);
        double error = 0.0;
        Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(ItemHandleId()), &error);
        // A reading is kept in whole Hz; one beyond that field is no measurement of a tone.
        if (!(std::fabs(error) < 2147483647.0)) {
            LogError(ItemHandleId(),
                     "CLteCapIdClass::SampleFrequencyError() frequency error %f at CAP ID %d",
                     error, m_sampleCapIds[k]);
            ItemStatus().SetError(4000, "Frequency Error");
            throw ItemStatus();
        }
        m_frequencyErrors[k] = static_cast<int32_t>(error);
    }
    Log(ItemHandleId(), "CLteCapIdClass::SampleFrequencyError(): Freqency Error:{%s}",
        JoinSamples(m_frequencyErrors).c_str());
}

void CLteCapIdClass::FindingBestCapId() {
    Log(ItemHandleId(), "CLteCapIdClass::FindingBestCapId()");
    Log(ItemHandleId(), "CLteCapIdClass::Matrix_Calculation()");
    Log(ItemHandleId(), "CLteCapIdClass::Gauss_Elimination_4_by_4()");
    const LteCapIdFit fit = FitLteZeroErrorCapId(m_sampleCapIds, m_frequencyErrors);
    if (fit.failure != LteCapIdFitFailure::kSingular) {
        Log(ItemHandleId(), "CLteCapIdClass::Newton_Method()");
    }
    switch (fit.failure) {
        case LteCapIdFitFailure::kSingular:
            Fail(4000,
                 "CLteCapIdClass::Gauss_Elimination_4_by_4() the frequency errors fit no cubic",
                 "CAP ID");
        case LteCapIdFitFailure::kFlatDerivative:
            Fail(3000, "Divided by zero!", kNewtonMethod);
        case LteCapIdFitFailure::kNoConvergence:
            Fail(4000, "CLteCapIdClass::Newton_Method() the cubic has no zero it settles on",
                 "CAP ID");
        case LteCapIdFitFailure::kNotFinite:
            Fail(4000, "CLteCapIdClass::Newton_Method() the zero is no finite CAP ID", "CAP ID");
        case LteCapIdFitFailure::kNone:
            break;
    }
    Log(ItemHandleId(), "CLteCapIdClass::FindingBestCapId() cubic %f %f %f %f, %d passes",
        fit.coefficients[0], fit.coefficients[1], fit.coefficients[2], fit.coefficients[3],
        fit.passes);
    // A CAP ID outside the limits never reaches the phone, where it would wrap in 8 bits.
    CheckCapIdLimits(fit.capId);
    m_capId = fit.capId;
    LTE_SetCAPID(m_capId);
    Log(ItemHandleId(), "CLteCapIdClass::FindingBestCapId(): Best CAP ID:%d", m_capId);
}

void CLteCapIdClass::CheckCapIdLimits(int32_t capId) {
    if (capId < m_lowerCapId || capId > m_upperCapId || capId < 0 || capId > kPhoneMaxCapId) {
        LogError(ItemHandleId(), "CAP ID: %d (Out of range, Min: %d, Max: %d)", capId, m_lowerCapId,
                 m_upperCapId);
        ItemStatus().SetError(4000, "CAP ID");
        throw ItemStatus();
    }
}

void CLteCapIdClass::StartCheck() {
    Log(ItemHandleId(), "CLteCapIdClass::StartCheck()");
    CheckCapIdLimits(m_capId);
    CLteAfcClass::StartCheck();
}

void CLteCapIdClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteCapIdClass::WriteCalibrationData()");
    CLteAfcClass::WriteCalibrationData();
    WriteCalibrationDataByInput(m_capId);
    // A multi-mode setting is the one all RATs read: nothing to push.
    if (!m_mmrfSetGet) {
        static constexpr CrystalSharePushLines kPushLines = {
            "CLteCapIdClass::SyncCapIdCalibrationDataToGge()",
            "CLteCapIdClass::SyncCapIdCalibrationDataToWcdma()",
            "CLteCapIdClass::SyncCapIdCalibrationDataToTdscdma()",
            "CLteCapIdClass::SyncCapIdCalibrationDataToLte()",
            "CLteCapIdClass::SyncCapIdCalibrationDataToC2k()"};
        SyncMultiRatCapIdSharedCalibrationData(
            {RAT_INDEX_LTE, &kPushLines, &Owner(), ItemHandleId(), &ItemStatus(), nullptr}, m_capId);
    }
}

void CLteCapIdClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(ItemHandleId(), "CLteCapIdClass::WriteCalibrationDataByInput() CAP ID (%d)", capId);
    // The phone's CAP ID fields hold 8 bits; a larger value would load another CAP ID.
    if (capId < 0 || capId > kPhoneMaxCapId) {
        LogError(ItemHandleId(),
                 "CLteCapIdClass::WriteCalibrationDataByInput() CAP ID %d is "
                 "outside 0..255",
                 capId);
        ItemStatus().SetError(4005, "CAP ID");
        throw ItemStatus();
    }
    m_capId = capId;
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (m_mmrfSetGet) {
            CheckCalibrationDataWritten(ItemHandleId(), WriteCapId(*file, capId),
                                        "MMRF AFC control");
        } else {
            CheckCalibrationDataWritten(
                ItemHandleId(), file->WriteInteger(kCapIdSection, "cap_id", capId), kCapIdSection);
        }
    }
    LTE_UpdateAfcData();
    WriteNvram();
}

void CLteCapIdClass::LTE_UpdateAfcData() {
    Log(ItemHandleId(), "CLteCapIdClass::LTE_UpdateAfcData()");
    uint16_t dac = 0;
    uint32_t slopeWord = 0;
    if (m_mmrfSetGet) {
        GetTargetAfcDacAndSlope(&dac, &slopeWord);
    } else {
        const ErfAfcSetting setting = GetPhoneAfcSetting();
        dac = setting.initDac;
        slopeWord = static_cast<uint32_t>(setting.slopeInv);
    }
    SetInitAfcDac(dac);
    SetSlopeInv(static_cast<int32_t>(slopeWord));
}

void CLteCapIdClass::LTE_SetCAPID(int32_t capId) {
    Log(ItemHandleId(), "CLteCapIdClass::LTE_SetCAPID() %d", capId);
    if (m_mmrfSetGet) {
        SetTargetAfcValue3(static_cast<uint32_t>(capId));
    } else {
        // The AFC DAC and slope go back as the phone holds them now.
        ErfAfcSetting request{};
        request.capId = static_cast<uint8_t>(capId);
        request.initDac = GetInitAfcDac();
        request.slopeInv = GetSlopeInv();
        SetPhoneAfcSetting(request);
    }
    // Later LTE items of the run start from the phone's AFC DAC.
    if (!SetAfcDac(ItemHandleId())) {
        LogWarning(ItemHandleId(), "CLteCapIdClass::LTE_SetCAPID() the handle kept its AFC DAC");
    }
}

void CLteCapIdClass::WriteNvram() {
    Log(ItemHandleId(), "CLteCapIdClass::WriteNvram()");
    LTE_SetCAPID(m_capId);
}

}  // namespace QUORCalibrationLibrary
