// Where the results of CWcdmaApcClass go: the value checks against the CFG limits with their
// report rows, and the phone's NVRAM, by its records or by the Tx calibration record.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kNvramWriteTimeoutMs = 3000;
constexpr unsigned int kTxDataTimeoutMs = 5000;
constexpr const char kQualifiedNvram[] =
    "QUORCalibrationLibrary::CWcdmaApcClass::WriteNvramDataToSingleBandByNvram";

// Report property keys of the check rows.
constexpr int kPropertyRat = 0;
constexpr int kPropertyBand = 2;
constexpr int kPropertyUarfcn = 3;
constexpr int kPropertyPrf = 22;
constexpr int kPropertyLevel = 23;

std::string CheckItemName(int paMode, const char* suffix) {
    return "Tx-PA" + std::to_string(paMode) + suffix;
}

}  // namespace

// ---- The checks ----

void CWcdmaApcClass::ReportUnconvergedLevel(uint32_t band, int level, const TxLevelToJudge& wanted,
                                            double measuredDbm) {
    TxLevelVerdict v;
    v.level = level;
    v.targetDbm = wanted.targetDbm;
    v.landingDbm = measuredDbm;
    v.lowerDbm = wanted.targetDbm - std::fabs(wanted.toleranceDb);
    v.upperDbm = wanted.targetDbm + std::fabs(wanted.toleranceDb);
    ReportFailedLevel(band, v);
}

void CWcdmaApcClass::ReportFailedLevel(uint32_t band, const TxLevelVerdict& v) {
    const int mode = GetPaModeByPaOctLevelControlIndex(band, v.level);
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(kPropertyRat, "WCDMA");
    m_reportManager.SetProperty(kPropertyBand, static_cast<int>(band + 1));
    m_reportManager.SetProperty(kPropertyUarfcn, m_config[band].midUarfcn);
    m_reportManager.SetProperty(kPropertyPrf, GetPrfByPaOctLevelControlIndex(band, v.level));
    m_reportManager.SetProperty(kPropertyLevel, v.level);
    m_reportManager.CheckAndReport(CheckItemName(mode, "-Power").c_str(), "dBm", v.landingDbm,
                                   v.upperDbm, v.lowerDbm);
    LogError(ICalibrationInterface::GetHandleId(), "%s",
             TxLevelFailureLine("WCDMA", std::to_string(band + 1).c_str(), v).c_str());
    m_reportManager.ResetProperties();
}

void CWcdmaApcClass::StartCheck() {
    Owner().ReportLine(GetDisplayName(), "[WCDMA APC Check]");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        Owner().ReportLine(GetDisplayName(), "Band: %d", static_cast<int>(band + 1));
        StartValueCheck(band);
    }
}

void CWcdmaApcClass::StartValueCheck(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Owner().ReportLine(GetDisplayName(), "Band, PA mode, PA Gain DAC, MIN, MAX, Check Result");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(kPropertyRat, "WCDMA");
    m_reportManager.SetProperty(kPropertyBand, static_cast<int>(band + 1));
    const uint16_t mid = m_config[band].midUarfcn;
    for (int level = 0; level < GetNumberOfActivePaOctLevlControl(band); ++level) {
        Owner().ReportLine(GetDisplayName(), "Pa Section: %d", level);
        m_reportManager.SetProperty(kPropertyUarfcn, mid);
        m_reportManager.SetProperty(kPropertyPrf, GetPrfByPaOctLevelControlIndex(band, level));
        m_reportManager.SetProperty(kPropertyLevel, level);
        const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
        // A level of no known PA mode has no limits to be checked against.
        if (mode < 0 || mode >= kWcdmaTxPaModes) {
            LogError(id, "%s() pa_mode < 0",
                     "QUORCalibrationLibrary::CWcdmaApcClass::StartValueCheck");
            Fail(3000, "QUORCalibrationLibrary::CWcdmaApcClass::StartValueCheck",
                 "QUORCalibrationLibrary::CWcdmaApcClass::StartValueCheck");
        }
        CheckPaGainDac(band, mode, GetPaGainByPaOctLevelControlIndex(band, level));
        m_reportManager.RemoveProperty(kPropertyPrf);
        m_reportManager.RemoveProperty(kPropertyLevel);
    }
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        m_reportManager.SetProperty(kPropertyUarfcn, mid);
        CheckCouplerLossDac(band, mode, GetCouplerLossByPaMode(band, mode));
        for (int subband = 0; subband < static_cast<int>(kWcdmaTxSubbands); ++subband) {
            m_reportManager.SetProperty(kPropertyUarfcn,
                                        m_txDac[band].detectorSubbands[subband].maxUarfcn);
            if (GetSubbandMaxUarfcn(band, mode, subband) == 0) {
                break;
            }
            CheckPaGainSubbandCompensation(
                band, mode, GetPaSubbandCompensationByFrequency(band, mode, subband) / 32.0);
            if (mode == 1) {
                CheckDetectorSubbabndCompensation(
                    band, 1, GetCouplerSubbandCompensationByFrequency(band, subband) / 32.0);
            }
        }
    }
}

namespace {

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace

// The four checks share one pattern: the report row with the verdict, and on a failure the
// error line and 4000 with the check's detail.
void CWcdmaApcClass::EndCheck(bool pass, const std::string& row, const std::string& error,
                              const char* detail, const char* qualified) {
    Owner().ReportLine(GetDisplayName(), "%s, %s", row.c_str(), pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(ICalibrationInterface::GetHandleId(), "%s", error.c_str());
        Fail(4000, detail, qualified);
    }
}

void CWcdmaApcClass::CheckPaGainDac(uint32_t band, int paMode, uint16_t value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::CheckPaGainDac(): Band: %d, PA mode: %d, PA Gain DAC: %d",
        static_cast<int>(band + 1), paMode, value);
    const int max = m_config[band].gainMax[paMode];
    const int min = m_config[band].gainMin[paMode];
    const bool pass = m_reportManager.CheckAndReport(CheckItemName(paMode, "-GainDAC").c_str(), "",
                                                     static_cast<int>(value), max, min);
    EndCheck(pass, Formatted("%d, %d, %d, %d, %d", static_cast<int>(band), paMode, value, min, max),
             Formatted("CheckPaGainDac failed: check %d MIN: %d MAX: %d", value, min, max),
             "Pa Gain Dac", "QUORCalibrationLibrary::CWcdmaApcClass::CheckPaGainDac");
}

void CWcdmaApcClass::CheckCouplerLossDac(uint32_t band, int paMode, uint16_t value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::CheckCouplerLossDac(): Band: %d, DAC: %d", static_cast<int>(band + 1),
        value);
    const int max = m_config[band].detectorGainMax;
    const int min = m_config[band].detectorGainMin;
    const bool pass = m_reportManager.CheckAndReport(
        CheckItemName(paMode, "-CouplerLossDAC").c_str(), "", static_cast<int>(value), max, min);
    EndCheck(
        pass,
        Formatted("Band: %d, DAC: %d, MIN: %d, MAX: %d", static_cast<int>(band), value, min, max),
        Formatted("CheckCouplerLossDac failed: check %d MIN: %d MAX: %d", value, min, max),
        "Coupler Loss Dac", "QUORCalibrationLibrary::CWcdmaApcClass::CheckCouplerLossDac");
}

void CWcdmaApcClass::CheckPaGainSubbandCompensation(uint32_t band, int paMode, double value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f",
        static_cast<int>(band + 1), value);
    CheckCompensation(band, paMode, value, m_config[band].subbandOffsetMax,
                      m_config[band].subbandOffsetMin, "-GainCompensationDAC",
                      "CheckPaGainSubbandCompensation", "Pa Gain Subband Compensation");
}

void CWcdmaApcClass::CheckDetectorSubbabndCompensation(uint32_t band, int paMode, double value) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::CheckDetectorSubbabndCompensation(): Band: %d, compensation: %f",
        static_cast<int>(band + 1), value);
    CheckCompensation(band, paMode, value, m_config[band].detectorOffsetMax,
                      m_config[band].detectorOffsetMin, "-CouplerLossCompensationDAC",
                      "CheckDetectorSubbabndCompensation", "Detector Subbabnd Compensation");
}

void CWcdmaApcClass::CheckCompensation(uint32_t band, int paMode, double value, double max,
                                       double min, const char* suffix, const char* check,
                                       const char* detail) {
    const bool pass =
        m_reportManager.CheckAndReport(CheckItemName(paMode, suffix).c_str(), "", value, max, min);
    const std::string qualified = std::string("QUORCalibrationLibrary::CWcdmaApcClass::") + check;
    EndCheck(pass,
             Formatted("Band: %d, compensation: %f, MIN: %f, MAX: %f", static_cast<int>(band),
                       value, min, max),
             Formatted("%s failed: check %f MIN: %f MAX: %f", check, value, min, max), detail,
             qualified.c_str());
}

// ---- NVRAM ----

WcdmaTxCalibrationRecord CWcdmaApcClass::ComposeTxCalibrationRecord(uint32_t band) const {
    // The base class has no fix-gain paths: its PGA gains stay 0.
    return PackTxCalibrationRecord(static_cast<uint8_t>(band + 1), m_txDac[band], m_levels[band]);
}

void CWcdmaApcClass::WriteInitialNvramData(uint32_t band) {
    WriteNvramData(band);
}

void CWcdmaApcClass::WriteCalibratedNvramData(uint32_t band) {
    WriteNvramData(band);
}

void CWcdmaApcClass::WriteNvramData(uint32_t band) {
    if (GetCapabilityLevel() == 0) {
        WriteNvramDataToSingleBandByNvram(band);
    } else {
        WriteNvramDataToSingleBandByInterface(band);
    }
}

void CWcdmaApcClass::WriteNvramDataToSingleBandByNvram(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcClass::WriteNvramDataToSingleBandByNvram() Band(%u)", band + 1);
    const std::string number = std::to_string(band + 1);
    if (HasEightLevels()) {
        WriteComposedRecord("NVRAM_EF_UL1_TXPAOCTLEV_BAND" + number + "_LID", true, band);
    }
    WriteComposedRecord("NVRAM_EF_UL1_TXDAC_BAND" + number + "_LID", false, band);
}

void CWcdmaApcClass::WriteComposedRecord(const std::string& lid, bool levels, uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const CheckedCalls calls = Calls().WithFailureLine(id, "%s() failed", kQualifiedNvram);
    unsigned int length = 0;
    calls.QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), lid.c_str(), &length);
    // Sized for this band's record: a later band's may be longer.
    std::vector<uint8_t> buffer(length);
    if (levels) {
        calls.QUOR_NVRAM_3G_Compose_txPaOctLevData_r(static_cast<int>(id), &m_levels[band],
                                                     buffer.data(), length);
    } else {
        calls.QUOR_NVRAM_3G_Compose_txdacData_B_r(static_cast<int>(id), &m_txDac[band],
                                                  buffer.data(), length);
    }
    NVRAM_LID_WRITE_REQ_T request{};
    request.lid = lid.c_str();
    request.recordIndex = 1;
    request.length = length;
    request.buffer = buffer.data();
    NVRAM_LID_WRITE_CNF_T confirm{};
    calls.QUOR_NVRAM_4Bytes_LID_Write_Ex_r(static_cast<int>(id), kNvramWriteTimeoutMs, &request,
                                           &confirm);
    if (confirm.status != 0) {
        Fail(4001, "Command: QUOR_NVRAM_4Bytes_LID_Write_Ex_r, nv_write_cnf.status != 0",
             kQualifiedNvram);
    }
}

void CWcdmaApcClass::WriteNvramDataToSingleBandByInterface(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::WriteNvramDataToSingleBandByInterface() Band(%u)", band + 1);
    WcdmaTxCalibrationRequest request{};
    request.capabilityLevel = static_cast<uint8_t>(GetCapabilityLevel());
    request.flag = 1;
    request.record = ComposeTxCalibrationRecord(band);
    Calls()
        .WithFailureLine(
            id,
            "QUORCalibrationLibrary::CWcdmaApcClass::WriteNvramDataToSingleBandByInterface() "
            "failed")
        .QUOR_3Grf_Set_TX_CalibrationData_r(static_cast<int>(id), kTxDataTimeoutMs, &request);
}

}  // namespace QUORCalibrationLibrary
