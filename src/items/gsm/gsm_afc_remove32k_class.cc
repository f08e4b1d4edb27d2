#include "items/gsm/gsm_afc_remove32k_class.h"

#include <exception>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_low_power_mode_helper.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kQualifiedStart[] =
    "QUORCalibrationLibrary::CGsmAfcRemove32kClass::StartCalibration";
constexpr const char kRecordName[] = "NVRAM_EF_L1_CLOAD_FREQ_OFFSET_LID";
constexpr const char kDataSection[] = "DCXO low power mode data";
constexpr const char kCloadKey[] = "cload";
constexpr unsigned int kBandTimeoutMs = 500;
constexpr unsigned int kBurstTimeoutMs = 2000;
constexpr uint16_t kLowPowerAfcDac = 0x1FFF;
constexpr double kPreOffsetLimitHz = 99000.0;
// crystal_on_pmic_enable: bit 0 the crystal sits on the PMIC, bits 2 to 14 a magnitude N and
// bit 15 its sign.

}  // namespace

CGsmAfcRemove32kClass::CGsmAfcRemove32kClass(IItemHandle* owner, uint32_t handleId,
                                             IGsmAfcInterface* afcItem, CGsmCapIdClass* capIdItem,
                                             bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner, 0),
      IGsmAfcInterface(owner, handleId, constructVirtualBases),
      m_afcItem(afcItem),
      m_capIdItem(capIdItem),
      m_mmrfAfcMode(IsMmrfAfcSetGetSupported(*owner)),
      m_mmrfAfcVersion(GetMmrfAfcVersion(*owner)),
      m_record(handleId, kRecordName, ICommonInterface::m_errorStatus,
               NvramFailureLines{"Get record (%s) length failed: %s", nullptr,
                                 "Write (%s) failed: %s"}) {
    m_startBanner = "-------------- GSM AFC (support 32k crystal removal) start --------------";
    m_endBanner = "--------------- GSM AFC (support 32k crystal removal) end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1152);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1156);
    m_displayName = "[GSM AFC Calibration]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_reportManager.SetReportSection(m_displayName);
}

CGsmAfcRemove32kClass::~CGsmAfcRemove32kClass() = default;

bool CGsmAfcRemove32kClass::IsFhcMode() const {
    return Owner().GetStartConfig().GGE_FHC() != 0;
}

bool CGsmAfcRemove32kClass::IsCrystalOnPmic() const {
    return (GgeItem(kGgeItemCrystalOnPmicEnable) & 1u) != 0;
}

void CGsmAfcRemove32kClass::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::ParseCalibrationConfig()");
    if (IsFhcMode()) {
        Log(id, "FHC mode: get ue capability");
        GetAfcDac(id);
    }
    if (m_afcItem != nullptr) {
        m_afcItem->ParseCalibrationConfig();
    }
    if (m_capIdItem != nullptr) {
        m_capIdItem->ParseCalibrationConfig();
    }
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("cfg").c_str());
        throw m_errorStatus;
    }
    ConfigReader reader(cfg, m_errorStatus);
    m_lpmSb = static_cast<int16_t>(reader.Integer(gsm_rows::kLpmSb));
    m_cloadFreqMin = reader.Integer(gsm_rows::kLpmCloadFreqMin);
    m_cloadFreqMax = reader.Integer(gsm_rows::kLpmCloadFreqMax);
    RefuseMaximumBelowMinimum(reader, gsm_rows::kLpmCloadFreqMax, nullptr, m_cloadFreqMax,
                              m_cloadFreqMin);
    m_afcBand = static_cast<int>(ReadGsmAfcBand(cfg, m_errorStatus, nullptr));
    m_csvLog = reader.Flag(gsm_rows::kCsvLog);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
}

void CGsmAfcRemove32kClass::PopulateInitialValues() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::PopulateInitialValues()");
    m_cloadFreqOffset = ConfigReader(Owner().GetIni(), m_errorStatus).Integer(gsm_rows::kLpmCload);
    if (IsFhcMode()) {
        Log(id, "FHC mode: get ue capability");
        GetAfcDac(id);
    }
    WriteNvram();
}

int CGsmAfcRemove32kClass::SetInstrumentOffset(double offsetMHz, bool enabled) {
    S_GGE_CRYSTAL_AFC_FREQ_OFFSET offset{};
    offset.uplinkMHz = m_ulFreq;
    offset.offsetMHz = offsetMHz;
    offset.enabled = enabled ? 1 : 0;
    // Handed back: the callers judge the offset step (a reset on the way out only logs).
    return ReturnedCalls().VANTIX_GGE_CrystalAFC_SetFreqOffset_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), &offset, sizeof offset);
}

void CGsmAfcRemove32kClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::StartCalibration()");
    if (m_capIdItem == nullptr) {
        // The band, channel and expected shift all come from the CAP ID item.
        LogError(id, "%s() needs the CAP ID item", kQualifiedStart);
        m_errorStatus.SetError(3000, kQualifiedStart);
        throw m_errorStatus;
    }
    const auto band = static_cast<uint32_t>(m_capIdItem->GetCrystalAfcBand());
    Calls()
        .WithFailureAction([id](int32_t answer) {
            LogError(id, "QUOR_Rf_SelectFrequencyBand1900_Ex_r() %d(%s)", answer,
                     TargetErrorText(answer));
        })
        .QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(id), kBandTimeoutMs,
                                              band == kGsmBandPcs1900 ? 1 : 0);
    SwitchAndConfigTxPort(band);
    m_arfcn = static_cast<uint16_t>(m_capIdItem->GetCrystalAfcArfcn());
    m_pcl = m_capIdItem->GetCrystalAfcPcl();
    if (GetGsmCarrierFrequency(band, m_arfcn, false, &m_ulFreq, id) != 0) {
        m_errorStatus.SetError(1002, "Failed to get GSM center freq with Band and ARFCN");
        throw m_errorStatus;
    }
    const S_GGE_CRYSTAL_AFC_PRESETTING setting =
        m_capIdItem->CrystalAfcPresetting(GetTrainingSequence());
    Calls().VANTIX_GGE_CrystalAFC_PreSettings_r(static_cast<int>(id), &setting);
    try {
        m_bandFrequencyScale = GetGsmAfcFrequencyScale(band);
        const auto capOffset = static_cast<uint32_t>(
            static_cast<int32_t>(m_capIdItem->QueryMaxCapId()) - m_capIdItem->Get_CapId());
        const double slope = m_capIdItem->GetCapIdSlope();
        double preOffset = slope * capOffset / m_bandFrequencyScale;
        Log(id, "PreOffset (%lf), CapIdSlope(%lf), CAP ID offset (%d), Afc_Slope_factor(%f)",
            preOffset, slope, static_cast<int32_t>(capOffset), m_bandFrequencyScale);
        if (preOffset > kPreOffsetLimitHz) {
            preOffset = kPreOffsetLimitHz;
            Log(id, "Limit the PreOffset to 99KHz");
        }
        CheckInstrumentResult(SetInstrumentOffset(preOffset / 1000000.0, true));
        SampleLowPowerMode();
        SampleFullPowerMode();
        EvaluateResult();
    } catch (...) {
        // The instrument is shared: its expected carrier goes back to nominal on every exit.
        // A failing reset is only logged so that the measurement's own error is what the run
        // reports (a stop stays a stop).
        const int reset = SetInstrumentOffset(0.0, false);
        if (reset != 0) {
            LogError(id, "%s() frequency offset reset failed (%d)", kQualifiedStart, reset);
        }
        try {
            throw;
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (const E_QUORCalibrationLibrary_STATUS_CODE) {
            throw;
        } catch (...) {
            m_errorStatus.SetError(3000, kQualifiedStart);
            throw m_errorStatus;
        }
    }
    CheckInstrumentResult(SetInstrumentOffset(0.0, false));
}

void CGsmAfcRemove32kClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

double CGsmAfcRemove32kClass::Sample(uint16_t afcDac) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const RfNbTxExReq request =
        CrystalAfcBurstRequest(m_arfcn, GetTrainingSequence(), m_pcl, afcDac);
    Calls()
        .WithFailureAction([id](int32_t answer) {
            LogError(id, "QUOR_Rf_NB_TX_Ex_r() %d(%s)", answer, TargetErrorText(answer));
        })
        .QUOR_Rf_NB_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    Log(id, "Target < NB TX: ARFCN (%d), TSC (%d), PCL (%d), Frames (%d), AFC DAC (%d)",
        request.arfcn, request.tsc, request.pcl, request.frames, request.afcDac);
    double error = 0.0;
    Calls().VANTIX_GGE_CrystalAFC_Iteration_r(static_cast<int>(id), &error);
    return JudgeInstrumentReading(id, m_errorStatus, "VANTIX_GGE_CrystalAFC_Iteration_r", error,
                                  kFrequencyErrorReadingHz);
}

void CGsmAfcRemove32kClass::SampleLowPowerMode() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::SampleLowPowerMode()");
    // Declared in this order the RF stop runs first, then full power.
    const CQUORCalLibTargetGsmLowPowerModeHelper lowPower(id);
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    m_fLpm = Sample(IsCrystalOnPmic() ? static_cast<uint16_t>(GetStoredAfcDac()) : kLowPowerAfcDac);
    Log(id, "[Coarse calibration] f_coarse_lpm, %f", m_fLpm);
}

void CGsmAfcRemove32kClass::SampleFullPowerMode() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::SampleFullPowerMode()");
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    m_fFpm = Sample(static_cast<uint16_t>(GetStoredAfcDac()));
    Log(id, "[Coarse calibration] f_coarse_fpm, %f", m_fFpm);
}

void CGsmAfcRemove32kClass::EvaluateResult() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::EvaluateResult()");
    m_fCoarse = m_fLpm - m_fFpm;
    Log(id, "[Coarse calibration] f_coarse, %f", m_fCoarse);
    m_fCoarse = m_fCoarse / m_ulFreq * 900.0;
    Log(id, "[Coarse calibration] Normalized f_coarse, %f", m_fCoarse);
    if (IsCrystalOnPmic()) {
        const uint16_t item = GgeItem(kGgeItemCrystalOnPmicEnable);
        const int32_t magnitude = (item >> 2) & 0x1FFF;
        const int32_t n = (item & 0x8000u) != 0 ? -magnitude : magnitude;
        Log(id,
            "[Coarse calibration with crystal on PMIC enable] %f + ((%f * %d / 1000000) + (%d * "
            "900))",
            m_fCoarse, m_fCoarse, n, n);
        m_fCoarse = m_fCoarse + m_fCoarse * n / 1000000.0 + n * 900.0;
        Log(id, "[Coarse calibration with crystal on PMIC enable] Normalized f_coarse, %f",
            m_fCoarse);
    }
    m_cloadFreqOffset = static_cast<int32_t>(m_fCoarse);
}

void CGsmAfcRemove32kClass::ArrangeCalibrationPlan(uint32_t, DtsEqList* plan,
                                                   RF_DTS_REQ_EX* request, uint32_t* stepCount,
                                                   uint32_t) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::ArrangeCalibrationPlan()");
    if (plan == nullptr || request == nullptr || stepCount == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("plan").c_str());
        throw m_errorStatus;
    }
    if (request->req.afc_cal != 1 || request->lpm_sync_burst_count != 0) {
        return;
    }
    const uint32_t i = *stepCount;
    // The step repeats the AFC step's carrier, so one must precede it, and it must fit.
    if (i == 0 || i >= kDtsEqSteps) {
        LogError(id, "CGsmAfcRemove32kClass::ArrangeCalibrationPlan() step %u has no room", i);
        m_errorStatus.SetError(
            3000, "QUORCalibrationLibrary::CGsmAfcRemove32kClass::ArrangeCalibrationPlan");
        throw m_errorStatus;
    }
    plan->frame_cnt[i] = static_cast<uint32_t>(m_lpmSb);
    plan->freq_mhz[i] = plan->freq_mhz[i - 1];
    plan->type[i] = kDtsStepFineSync;
    plan->power_dbm[i] = GetDownlinkPower();
    plan->band[i] = static_cast<uint8_t>(m_afcBand);
    *stepCount = i + 1;
    request->req.AfcDSS.dl_power = static_cast<int16_t>(8.0 * GetDownlinkPower());
    request->lpm_sync_burst_count = static_cast<uint16_t>(m_lpmSb);
}

void CGsmAfcRemove32kClass::EvaluateCalibrationResult(const RF_DTS_REQ_EX* request,
                                                      const RF_DTS_CNF_EX* confirm) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::EvaluateCalibrationResult()");
    if (request == nullptr || confirm == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("confirm").c_str());
        throw m_errorStatus;
    }
    if (request->req.afc_cal == 0) {
        return;
    }
    Log(id, "[LPM] Cload frequency offset %d", confirm->cload_freq_offset);
    Log(id, "[LPM] ok %d", confirm->lpm_ok);
    Log(id, "[LPM] is_perform_cal %d", confirm->is_perform_cal);
    if (confirm->lpm_ok == 0) {
        LogError(id, "LPM Cal failed");
        m_errorStatus.SetError(4001, ErrorDetailCommand("RF_DTS_CNF", confirm->lpm_ok).c_str());
        throw m_errorStatus;
    }
    m_cloadFreqOffset = confirm->cload_freq_offset;
}

void CGsmAfcRemove32kClass::StartCheck() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::StartCheck()");
    Owner().ReportLine("", "[DCXO LPM Calibration]");
    Owner().ReportLine("", "Cload");
    Owner().ReportLine("", "%d", m_cloadFreqOffset);
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "GSM");
    if (!m_reportManager.CheckAndReport("32KLessCload", "", m_cloadFreqOffset, m_cloadFreqMax,
                                        m_cloadFreqMin)) {
        LogError(id, "Cload Frequency Offset check failed: %d not in (%d, %d)", m_cloadFreqOffset,
                 m_cloadFreqMin, m_cloadFreqMax);
        m_errorStatus.SetError(4000, "Cload");
        throw m_errorStatus;
    }
}

void CGsmAfcRemove32kClass::WriteCalibrationData() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcRemove32kClass::WriteCalibrationData()");
    if (TIniFile* result = Owner().GetCalibrationResult()) {
        CheckCalibrationDataWritten(
            id, result->WriteInteger(kDataSection, kCloadKey, m_cloadFreqOffset), kDataSection);
    }
    OutputRfChipId(kDataSection);
    WriteNvram();
    Log(id, "GSM AFC Remove 32k calibration is done.");
}

void CGsmAfcRemove32kClass::WriteNvram() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmAfcRemove32kClass::WriteNvram(): %s",
        kRecordName);
    if (m_mmrfAfcMode && m_mmrfAfcVersion >= 2) {
        SetTargetAfcValue4(static_cast<uint32_t>(m_cloadFreqOffset));
        return;
    }
    const int32_t offset = m_cloadFreqOffset;
    m_record.SetField("cload_freq_offset", &offset, sizeof offset);
    m_record.Write();
}

}  // namespace QUORCalibrationLibrary
