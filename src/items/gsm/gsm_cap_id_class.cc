#include "items/gsm/gsm_cap_id_class.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_crystal_limits.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gsm_afc_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/capability_tests.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kControlSection[] = "Crystal AFC control";
constexpr const char kCapIdKey[] = "cap_id";
constexpr const char kRecordName[] = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";
constexpr const char kQualifiedStart[] = "QUORCalibrationLibrary::CGsmCapIdClass::StartCalibration";
constexpr const char kQualifiedRange[] =
    "QUORCalibrationLibrary::CGsmCapIdClass::CheckCrystalAfcDynamicRange";
constexpr const char kQualifiedBypass[] =
    "QUORCalibrationLibrary::CGsmCapIdClass::CrystalAFCCapIDCheck_BypassCapIDCal";
constexpr const char kEx3Query[] = "QUOR_Rf_QueryMSCapabilityEx3_r";
constexpr int32_t kDefaultCapId = 128;
constexpr unsigned int kSupportTimeoutMs = 1000;
constexpr unsigned int kEx3TimeoutMs = 2000;
constexpr unsigned int kBurstTimeoutMs = 3000;
constexpr unsigned int kBandTimeoutMs = 500;
constexpr uint32_t kBurstWaitMs = 50;
constexpr int16_t kContinuousFrames = -99;
constexpr uint32_t kBurstType = 4;
constexpr double kPresettingWindow = 5000.0;

// The instrument step of the fast-hopping plan that gets the CAP ID search's frames.
constexpr size_t kCapIdSearchStep = 1;
constexpr uint32_t kCapIdSearchFrames = 20;

// Items of the GSM capability record that decide the crystal sharing.

// Sharing bits, in the multi-mode AFC capability and in multi_rat_afc_bitmap alike.
constexpr uint32_t kShareWcdmaBit = 3;
constexpr uint32_t kShareTdscdmaBit = 4;
constexpr uint32_t kShareLteBit = 5;
constexpr uint32_t kShareC2kBit = 7;

}  // namespace

RfNbTxExReq CrystalAfcBurstRequest(uint16_t arfcn, uint8_t tsc, int16_t pcl, uint16_t afcDac) {
    RfNbTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = tsc;
    request.pcl = pcl;
    request.frames = kContinuousFrames;
    request.afcDac = afcDac;
    request.burst = kBurstType;
    return request;
}

CGsmCapIdClass::CGsmCapIdClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner, 0),
      IGsmAfcInterface(owner, handleId, constructVirtualBases),
      m_record(handleId, kRecordName, ICommonInterface::m_errorStatus,
               NvramFailureLines{"QUOR_NVRAM_GetRecLen_r(quorHandle, ): (%s, %s)",
                                 "Compose (%s) failed: %s", "Write (%s) failed: %s",
                                 NvramRefusedWriteDetail::kCommandResult}),
      m_mmrfAfcMode(IsMmrfAfcSetGetSupported(*owner)) {
    m_startBanner = "-------------- GSM CAP ID start --------------";
    m_endBanner = "--------------- GSM CAP ID end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1792);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1793);
    m_displayName = "[GSM CAP ID]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CGsmCapIdClass::~CGsmCapIdClass() = default;

// ---- crystal sharing ----

uint32_t CGsmCapIdClass::GetTargetHandle() {
    return ICalibrationInterface::GetHandleId();
}

bool CGsmCapIdClass::NeedSyncToGge() {
    return false;
}

bool CGsmCapIdClass::NeedSyncByBit(uint32_t bit) {
    if (IsAfcCapabilityValid()) {
        return (IMmrfAfcInterface::MmrfItem(kMmrfItemRatmapCalResultShareAfc) >> bit & 1u) != 0;
    }
    const uint16_t bitmap = GgeItem(kGgeItemMultiRatAfcBitmap);
    const bool shared = (bitmap & 1u) != 0 && (bitmap >> bit & 1u) != 0;
    if (bit == kShareTdscdmaBit) {
        return shared || (GgeItem(kGgeItemCoCrystal) & 3u) == 3u;
    }
    return shared;
}

bool CGsmCapIdClass::NeedSyncToWcdma() {
    return NeedSyncByBit(kShareWcdmaBit);
}
bool CGsmCapIdClass::NeedSyncToTdscdma() {
    return NeedSyncByBit(kShareTdscdmaBit);
}
bool CGsmCapIdClass::NeedSyncToLte() {
    return NeedSyncByBit(kShareLteBit);
}
bool CGsmCapIdClass::NeedSyncToC2k() {
    return NeedSyncByBit(kShareC2kBit);
}

// ---- accessors ----

void CGsmCapIdClass::Set_CapId(int32_t capId) {
    Log(GetTargetHandle(), "CGsmCapIdClass::Set_CapId()");
    m_capId = capId;
}

int32_t CGsmCapIdClass::Get_CapId() {
    Log(GetTargetHandle(), "CGsmCapIdClass::Get_CapId()");
    return m_capId;
}

int32_t CGsmCapIdClass::GetCrystalAfcBand() {
    return static_cast<int32_t>(ConvertGsmBandNameToEnum(m_bandName.c_str()));
}

int16_t CGsmCapIdClass::GetCrystalAfcPcl() {
    if (m_bandName == "GSM850") {
        return m_pcl850;
    }
    if (m_bandName == "GSM") {
        return m_pcl900;
    }
    if (m_bandName == "DCS") {
        return m_pcl1800;
    }
    if (m_bandName == "PCS") {
        return m_pcl1900;
    }
    return 5;
}

int16_t CGsmCapIdClass::GetCrystalAfcArfcn() {
    Log(GetTargetHandle(), "CGsmCapIdClass::GetCrystalAfcArfcn() %d", m_arfcn);
    return static_cast<int16_t>(m_arfcn);
}

int16_t CGsmCapIdClass::GetFreqErrMeasureCount() {
    return m_measureCount;
}

double CGsmCapIdClass::GetCapIdSlope() {
    Log(GetTargetHandle(), "CGsmCapIdClass::GetCapIdSlope() %lf", m_capIdSlope);
    return m_capIdSlope;
}

uint32_t CGsmCapIdClass::QueryMaxCapId() {
    const uint32_t id = GetTargetHandle();
    if (QueryTargetSupport(id, kSupportTimeoutMs, kEx3Query) == TargetSupport::kSupported) {
        const unsigned int request[2] = {2, 116};
        RfMsCapabilityEx3Cnf confirm{};
        // A refused query means the largest CAP ID is the default: its zero record would read
        // as a largest CAP ID of 0.
        const AnsweredCalls logging([id](int32_t result) {
            LogError(id, "%s (%d) %s", kEx3Query, result, TargetErrorText(result));
        });
        if (logging.QUOR_Rf_QueryMSCapabilityEx3_r(static_cast<int>(id), kEx3TimeoutMs, request,
                                                   &confirm)) {
            return MaxCapIdOfCapIdField(confirm.calibrationItems[0]);
        }
    }
    return MaxCapIdOfRfChip(m_ggeCapability.rfChipId);
}

int32_t CGsmCapIdClass::ScanMinimum() const {
    return m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID == -1 ? 0 : m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID;
}

int32_t CGsmCapIdClass::ScanMaximum() {
    return m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID == -1 ? static_cast<int32_t>(QueryMaxCapId())
                                                : m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID;
}

void CGsmCapIdClass::FailCommand(const char* command, int32_t result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

// ---- driver steps ----

void CGsmCapIdClass::ParseCalibrationConfig() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::ParseCalibrationConfig()");
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("cfg").c_str());
        throw m_errorStatus;
    }
    ConfigReader reader(cfg, m_errorStatus);
    m_bandName = reader.Text(gsm_rows::kCrystalAfcBand);
    m_arfcn = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalAfcArfcn));
    m_pcl850 = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxOffsetPcl[kGsmBand850]));
    m_pcl900 = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxOffsetPcl[kGsmBand900]));
    m_pcl1800 = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxOffsetPcl[kGsmBandDcs1800]));
    m_pcl1900 = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxOffsetPcl[kGsmBandPcs1900]));
    m_calDac = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCalDac));
    m_checkDacs[0] = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCheckDac1));
    m_checkDacs[1] = static_cast<uint16_t>(reader.Integer(gsm_rows::kCrystalCheckDac2));
    m_rangeMinPpm = reader.Real(gsm_rows::kCrystalMinFreqErrPpm);
    m_rangeMaxPpm = reader.Real(gsm_rows::kCrystalMaxFreqErrPpm);
    RefuseMaximumBelowMinimum(reader, gsm_rows::kCrystalMaxFreqErrPpm, nullptr, m_rangeMaxPpm,
                              m_rangeMinPpm);
    m_accuracyMinPpm = reader.Real(gsm_rows::kCapIdAccuracyMinPpm);
    m_accuracyMaxPpm = reader.Real(gsm_rows::kCapIdAccuracyMaxPpm);
    RefuseMaximumBelowMinimum(reader, gsm_rows::kCapIdAccuracyMaxPpm, nullptr, m_accuracyMaxPpm,
                              m_accuracyMinPpm);
    m_measureCount = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxFreqErrMeasureCount));
    m_iterationLimit = static_cast<int16_t>(reader.Integer(gsm_rows::kTrxRecursiveTimes));
    const ConfigRow* capIds = gsm_rows::kCapIdKeys;
    const int32_t checkMin = reader.Integer(capIds[0]);
    const int32_t checkMax = reader.Integer(capIds[1]);
    const int32_t scanMax = reader.Integer(capIds[2]);
    const int32_t scanMin = reader.Integer(capIds[3]);
    m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID = reader.Integer(capIds[4], nullptr, scanMax);
    m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID = reader.Integer(capIds[5], nullptr, scanMin);
    m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID = reader.Integer(capIds[6], nullptr, checkMax);
    m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID = reader.Integer(capIds[7], nullptr, checkMin);
    Log(id,
        "m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID=%d m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID=%d, "
        "m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID=%d, m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID=%d",
        m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID, m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID,
        m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID, m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID);
    m_band = GetCrystalAfcBand();
    const bool knownBand = m_band >= static_cast<int32_t>(kGsmBand850) &&
                           m_band <= static_cast<int32_t>(kGsmBandPcs1900);
    if (!knownBand || GetGsmCarrierFrequency(static_cast<uint32_t>(m_band), m_arfcn, false,
                                             &m_centerFreqMHz, id) != 0) {
        m_errorStatus.SetError(1002, "Failed to get GSM center freq with Band and ARFCN");
        throw m_errorStatus;
    }
    m_bandPcl = GetCrystalAfcPcl();
    m_csvLog = reader.Flag(gsm_rows::kCsvLog);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
    m_reportManager.PrintReportTypeInformation();
}

void CGsmCapIdClass::PopulateInitialValues() {
    Log(GetTargetHandle(), "CGsmCapIdClass::PopulateInitialValues()");
    {
        // The AFC initial value and slope reach the phone before the CAP ID is searched.
        CGsmAfcClass afc(&Owner(), GetTargetHandle(), true);
        afc.PopulateInitialValues();
    }
    TIniFile* ini = Owner().GetIni();
    int32_t capId = kDefaultCapId;
    if (ini != nullptr) {
        if (m_mmrfAfcMode && HasAfcControlSection(*ini)) {
            uint32_t value = 0;
            capId = static_cast<int32_t>(ReadCapId(*ini, &value));
        } else {
            capId = ConfigReader(ini, m_errorStatus).Integer(gsm_rows::kCapIdInitialValue);
        }
    }
    Set_CapId(capId);
    WriteNvram();
}

void CGsmCapIdClass::WriteNvram() {
    Log(GetTargetHandle(), "CGsmCapIdClass::WriteNvram() %s", kRecordName);
    if (m_mmrfAfcMode) {
        SetTargetAfcValue3(static_cast<uint32_t>(m_capId));
        return;
    }
    const int32_t capId = m_capId;
    m_record.SetField(kCapIdKey, &capId, sizeof capId);
    m_record.Write();
}

double CGsmCapIdClass::MeasureFrequencyError(uint16_t afcDac) {
    const uint32_t id = GetTargetHandle();
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    const RfNbTxExReq request =
        CrystalAfcBurstRequest(m_arfcn, GetTrainingSequence(), m_bandPcl, afcDac);
    Calls()
        .WithFailureLine(
            id, "NB TX: ARFCN(%d), BSIC(%d), POWER(%d), FRAMES(%d), AFC DAC(%d), BURST(%d)",
            request.arfcn, request.tsc, request.pcl, request.frames, request.afcDac,
            static_cast<int>(request.burst))
        .QUOR_Rf_NB_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    double error = 0.0;
    Calls().VANTIX_GGE_CrystalAFC_Iteration_r(static_cast<int>(id), &error);
    JudgeInstrumentReading(id, m_errorStatus, "VANTIX_GGE_CrystalAFC_Iteration_r", error,
                           kFrequencyErrorReadingHz);
    m_lastFreqError = error;
    Log(id, " CAP ID = %d, AFC DAC = %d, Freq error = %lf", m_capId, afcDac, error);
    return error;
}

void CGsmCapIdClass::StartCalibration() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::StartCalibration()");
    try {
        SwitchAndConfigTxPort(static_cast<uint32_t>(m_band));
        CrystalAFCCapIDCommon();
        CrystalAFCCapIDPreCheck();
        if (!m_bypass) {
            if (m_increasing) {
                CrystalAFCCapIDCalInc();
            } else {
                CrystalAFCCapIDCalDec();
            }
            CrystalAFCCapIDCheck_Normal();
        } else {
            CrystalAFCCapIDCheck_BypassCapIDCal();
        }
    } catch (const CQuorErrorStatus&) {
        LogError(id, "%s() failed.", kQualifiedStart);
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE) {
        LogError(id, "%s() failed.", kQualifiedStart);
        throw;
    } catch (...) {
        LogError(id, "%s() failed. Unknown error type.", kQualifiedStart);
        m_errorStatus.SetError(3000, kQualifiedStart);
        throw m_errorStatus;
    }
}

S_GGE_CRYSTAL_AFC_PRESETTING CGsmCapIdClass::CrystalAfcPresetting(uint8_t tsc) {
    S_GGE_CRYSTAL_AFC_PRESETTING setting{};
    setting.band = GetCrystalAfcBand();
    setting.channel = m_arfcn;
    setting.pcl = GetCrystalAfcPcl();
    setting.tsc = tsc;
    setting.measurementCount = m_measureCount;
    setting.windowHz = kPresettingWindow;
    return setting;
}

void CGsmCapIdClass::CrystalAFCCapIDCommon() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::CrystalAFCCapIDCommon()");
    const S_GGE_CRYSTAL_AFC_PRESETTING setting = CrystalAfcPresetting(GetTrainingSequence());
    Calls().VANTIX_GGE_CrystalAFC_PreSettings_r(static_cast<int>(id), &setting);
    Owner().CheckIfUserTerminate();
    const int select1900 = m_band == static_cast<int32_t>(kGsmBandPcs1900) ? 1 : 0;
    Calls()
        .WithFailureLine(id, "Select Band1900 (%d)", select1900)
        .QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(id), kBandTimeoutMs, select1900);
}

void CGsmCapIdClass::CrystalAFCCapIDPreCheck() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::CrystalAFCCapIDPreCheck()");
    const int32_t low = ScanMinimum();
    const int32_t high = ScanMaximum();
    auto probe = [this](int32_t capId) {
        Set_CapId(capId);
        WriteNvram();
        Owner().CheckIfUserTerminate();
        return MeasureFrequencyError(m_calDac);
    };
    const double errorLow = probe(low);
    const double errorHigh = probe(high);
    if (errorLow * errorHigh <= 0.0) {
        m_bypass = false;
    } else {
        m_bypass = true;
        m_bestCapId = std::fabs(errorHigh) <= std::fabs(errorLow) ? high : low;
        Set_CapId(m_bestCapId);
        WriteNvram();
    }
    m_increasing = errorLow < errorHigh;
    if (low == high) {
        LogError(id, "Floating point exception");
    } else {
        m_capIdSlope = (errorLow - errorHigh) / static_cast<double>(low - high);
        Log(id, "CAP ID slope: %lf", m_capIdSlope);
    }
    Log(id, " --------------  Crystal AFC pre-check end ----------------- ");
}

void CGsmCapIdClass::CrystalAFCCapIDCalInc() {
    Log(GetTargetHandle(), "CGsmCapIdClass::CrystalAFCCapIDCalInc()");
    CrystalAFCCapIDSearch(true);
}

void CGsmCapIdClass::CrystalAFCCapIDCalDec() {
    Log(GetTargetHandle(), "CGsmCapIdClass::CrystalAFCCapIDCalDec()");
    CrystalAFCCapIDSearch(false);
}

void CGsmCapIdClass::CrystalAFCCapIDSearch(bool increasing) {
    m_bestCapId = m_trialCapId = m_capId;
    m_bestFreqError = 1.0e9;
    int32_t lo = ScanMinimum();
    const int32_t top = ScanMaximum();
    int32_t hi = top;
    int32_t previous = -1;
    int32_t iterations = 0;
    while (lo < hi && m_trialCapId >= 0 && m_trialCapId <= top && iterations < m_iterationLimit) {
        ++iterations;
        Set_CapId(m_trialCapId);
        WriteNvram();
        Owner().CheckIfUserTerminate();
        PauseMilliseconds(kBurstWaitMs);
        const double error = MeasureFrequencyError(m_calDac);
        if (std::fabs(error) < m_bestFreqError) {
            m_bestFreqError = std::fabs(error);
            m_bestCapId = m_trialCapId;
        }
        const bool above = increasing ? error > 0.0 : error < 0.0;
        const bool below = increasing ? error < 0.0 : error > 0.0;
        if (above) {
            hi = m_trialCapId;
        } else if (below) {
            lo = m_trialCapId + 1;
        }
        if (lo >= hi || m_trialCapId == previous) {
            break;
        }
        previous = m_trialCapId;
        m_trialCapId = (hi + lo) / 2;
        if (m_bestFreqError == 0.0) {
            break;
        }
    }
    m_bestCapId = m_bestCapId < 0 ? 0 : (m_bestCapId > top ? top : m_bestCapId);
    Set_CapId(m_bestCapId);
    WriteNvram();
    Log(GetTargetHandle(), " ================= Crystal CAPID calibration end ================== ");
}

bool CGsmCapIdClass::CheckCrystalAfcDynamicRange(const uint16_t* dacs, uint32_t count,
                                                 double* ppm) {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::CheckCapIdAccuracy()");
    try {
        bool allPass = true;
        double first = 0.0;
        double last = 0.0;
        for (uint32_t i = 0; i < count; ++i) {
            PauseMilliseconds(kBurstWaitMs);
            const double errorPpm = MeasureFrequencyError(dacs[i]) / m_centerFreqMHz;
            if (i == 0) {
                first = errorPpm;
            }
            last = errorPpm;
            const bool pass = errorPpm >= m_rangeMaxPpm || errorPpm <= m_rangeMinPpm;
            if (pass) {
                Log(id,
                    " Pass: Crystal AFC dynamic range check: CAP ID = %d, AFC DAC = %d, Freq "
                    "error PPM = %lf, min Freq error PPM = %lf, max Freq error PPM = %lf",
                    m_capId, dacs[i], errorPpm, m_rangeMinPpm, m_rangeMaxPpm);
            } else {
                allPass = false;
                LogError(id,
                         " FAIL: Crystal AFC dynamic range check: CAP ID = %d, AFC DAC = %d, "
                         "Freq error PPM = %lf, min Freq error PPM = %lf, max Freq error PPM = "
                         "%lf",
                         m_capId, dacs[i], errorPpm, m_rangeMinPpm, m_rangeMaxPpm);
            }
        }
        if (allPass) {
            return true;
        }
        LogError(id, "Dynamic range (%lf, %lf) is smaller than criteria (%lf, %lf)", first, last,
                 m_rangeMinPpm, m_rangeMaxPpm);
        *ppm = last;
        m_errorStatus.SetError(4000, "Freq error PPM");
        return false;
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE) {
        return false;
    } catch (...) {
        m_errorStatus.SetError(3000, kQualifiedRange);
        throw m_errorStatus;
    }
}

void CGsmCapIdClass::CrystalAFCCapIDCheck_Normal() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::CrystalAFCCapIDCheck_Normal()");
    const auto top = static_cast<int32_t>(QueryMaxCapId());
    int32_t previous = -10000;
    int32_t beforePrevious = -10000;
    int32_t iterations = 0;
    bool inRange = false;
    while (true) {
        double lastPpm = 0.0;
        inRange = CheckCrystalAfcDynamicRange(m_checkDacs, 2, &lastPpm);
        ++iterations;
        if (inRange || iterations >= m_iterationLimit) {
            break;
        }
        int32_t step = 0;
        if (lastPpm >= m_rangeMaxPpm || lastPpm < 0.0) {
            step = m_increasing ? -1 : 1;
        } else {
            step = m_increasing ? 1 : -1;
        }
        const int32_t next = m_capId + step;
        // A CAP ID outside the phone's range is never written; the loop ends instead.
        if (next < 0 || next > top || next == previous || next == beforePrevious) {
            break;
        }
        beforePrevious = previous;
        previous = m_capId;
        Set_CapId(next);
        WriteNvram();
    }
    if (!inRange) {
        // The last dynamic-range verdict stands: the crystal cannot be pulled far enough.
        throw m_errorStatus;
    }
    m_bestCapId = m_capId;
    StartCheck();
    CheckCapIdAccuracy();
}

void CGsmCapIdClass::CrystalAFCCapIDCheck_BypassCapIDCal() {
    Log(GetTargetHandle(), "CGsmCapIdClass::CrystalAFCCapIDCheck_BypassCapIDCal()");
    double lastPpm = 0.0;
    if (!CheckCrystalAfcDynamicRange(m_checkDacs, 2, &lastPpm)) {
        m_errorStatus.SetError(3000, kQualifiedBypass);
        throw m_errorStatus;
    }
    StartCheck();
    CheckCapIdAccuracy();
}

void CGsmCapIdClass::CheckCapIdAccuracy() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::CheckCapIdAccuracy()");
    const double errorPpm = MeasureFrequencyError(m_calDac) / m_centerFreqMHz;
    const bool fail = (errorPpm > m_accuracyMaxPpm && errorPpm >= 0.0) ||
                      (errorPpm < m_accuracyMinPpm && errorPpm < 0.0);
    if (fail) {
        LogError(id,
                 "Crystal AFC accuracy check: CAP ID = %d, AFC DAC = %d, Freq error PPM = %lf, "
                 "min Freq error PPM = %lf, max Freq error PPM = %lf",
                 m_bestCapId, m_calDac, errorPpm, m_accuracyMinPpm, m_accuracyMaxPpm);
        // A CAP ID that leaves the crystal off its frequency must not be written as calibrated.
        m_errorStatus.SetError(4000, "Freq error PPM");
        throw m_errorStatus;
    }
    Log(id,
        "Pass: Crystal AFC accuracy check: CAP ID = %d, AFC DAC = %d, Freq error PPM = %lf, min "
        "Freq error PPM = %lf, max Freq error PPM = %lf",
        m_bestCapId, m_calDac, errorPpm, m_accuracyMinPpm, m_accuracyMaxPpm);
}

void CGsmCapIdClass::ArrangeCalibrationPlan(uint32_t, DtsEqList* plan, RF_DTS_REQ* request,
                                            uint32_t*, uint32_t) {
    Log(GetTargetHandle(), "CGsmCapIdClass::ArrangeCalibrationPlan()");
    if (plan == nullptr || request == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("plan").c_str());
        throw m_errorStatus;
    }
    if (request->afc_cal == 1 && request->AfcDSS.capid_cal == 0) {
        request->AfcDSS.capid_cal = 1;
        plan->frame_cnt[kCapIdSearchStep] += kCapIdSearchFrames;
    }
    request->AfcDSS.capid_min = ScanMinimum();
    request->AfcDSS.capid_max = ScanMaximum();
}

void CGsmCapIdClass::EvaluateCalibrationResult(const RF_DTS_REQ* request,
                                               const RF_DTS_CNF* confirm) {
    if (request == nullptr || confirm == nullptr) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer("confirm").c_str());
        throw m_errorStatus;
    }
    if (request->AfcDSS.capid_cal == 0) {
        return;
    }
    const uint32_t id = GetTargetHandle();
    const DtsMeasurementInfo& info = confirm->DTSMInfo;
    Log(id, "\n ***** CGsmCapIdClass::EvaluateCalibrationResult ******");
    Log(id, " DTSMInfo:capid_freq_offset_min = %d", info.capid_freq_offset_min);
    for (size_t i = 0; i < kDtsCapIdSearchPoints; ++i) {
        Log(id, " DTSMInfo:capid_freq_offset[%d]=%d", static_cast<int>(i),
            info.capid_freq_offset[i]);
        Log(id, " DTSMInfo:capid_search_order[%d]=%d", static_cast<int>(i),
            info.capid_search_order[i]);
    }
    Log(id, " DTSMInfo:capid = %d", info.capid);
    Log(id, " DTSMInfo:capid_high = %d", info.capid_high);
    Log(id, " DTSMInfo:capid_low = %d", info.capid_low);
    Log(id, " DTSMInfo:capid_best = %d", info.capid_best);
    Log(id, " DTSMInfo:capid_cnt = %d", info.capid_cnt);
    Log(id, " DTSMInfo:capid_index = %d", info.capid_index);
    Log(id, " DTSMInfo:capid_okay_cnt = %d", info.capid_okay_cnt);
    for (size_t i = 0; i < kDtsPreCapIdFlags; ++i) {
        Log(id, " DTSMInfo:pre_capid_cal_ok[%d]=%d", static_cast<int>(i), info.pre_capid_cal_ok[i]);
    }
    Set_CapId(confirm->AfcResult.capid);
    Log(id, "CAP ID = %d", m_capId);
}

void CGsmCapIdClass::StartCheck() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmCapIdClass::StartCheck()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "GSM");
    const bool pass = m_reportManager.CheckAndReport(
        "AFC-CapID", "", m_capId, m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID, m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID);
    Owner().ReportLine(GetDisplayName(), "%10s, %10s, %10s, %12s", "CAP ID", "MIN", "MAX",
                       "Check Result");
    Owner().ReportLine(GetDisplayName(), "%10d, %10d, %10d, %12s", m_capId,
                       m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID, m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID,
                       pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(id, "CAP ID: %d (Out of range, Min: %d, Max: %d)", m_capId,
                 m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID, m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID);
        m_errorStatus.SetError(4000, "AFC-CapID");
        throw m_errorStatus;
    }
    Log(id, " CAP ID pass: CAP ID = %d, min CAP ID = %d, max CAP ID = %d", m_capId,
        m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID, m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID);
}

void CGsmCapIdClass::WriteCalibrationData() {
    Log(GetTargetHandle(), "CGsmCapIdClass::WriteCalibrationData()");
    WriteCalibrationDataByInput(Get_CapId());
    if (!m_mmrfAfcMode) {
        // The log names the AFC kind, as the GSM CAP ID item always has.
        static constexpr CrystalSharePushLines kPushLines = {
            "CGsmCapIdClass::SyncAfcCalibrationDataToGge()",
            "CGsmCapIdClass::SyncAfcCalibrationDataToWcdma()",
            "CGsmCapIdClass::SyncAfcCalibrationDataToTdscdma()",
            "CGsmCapIdClass::SyncAfcCalibrationDataToLte()",
            "CGsmCapIdClass::SyncAfcCalibrationDataToC2k()"};
        SyncMultiRatCapIdSharedCalibrationData(
            {RAT_INDEX_GSM, &kPushLines, &Owner(), GetTargetHandle(), &m_errorStatus, nullptr},
            m_capId);
    }
}

void CGsmCapIdClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(GetTargetHandle(), "CGsmCapIdClass::WriteCalibrationDataByInput() cap_id (%d)", capId);
    Set_CapId(capId);
    TIniFile* result = Owner().GetCalibrationResult();
    if (m_mmrfAfcMode) {
        if (result != nullptr) {
            CheckCalibrationDataWritten(GetTargetHandle(), WriteCapId(*result, capId),
                                        "MMRF AFC control");
        }
    } else {
        if (result != nullptr) {
            CheckCalibrationDataWritten(GetTargetHandle(),
                                        result->WriteInteger(kControlSection, kCapIdKey, capId),
                                        kControlSection);
        }
        OutputRfChipId(kControlSection);
    }
    WriteNvram();
}

}  // namespace QUORCalibrationLibrary
