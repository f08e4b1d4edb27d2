// Where the results of CWcdmaApcClass go: the value checks against the CFG limits with their
// report rows, and the phone's NVRAM, by its records or by the Tx calibration record.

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
            LogError(id, "%s() pa_mode < 0", "QUORCalibrationLibrary::CWcdmaApcClass::StartValueCheck");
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

void CWcdmaApcClass::CheckPaGainDac(uint32_t band, int paMode, uint16_t value) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::CheckPaGainDac(): Band: %d, PA mode: %d, PA Gain DAC: %d",
        static_cast<int>(band + 1), paMode, value);
    const int max = m_config[band].gainMax[paMode];
    const int min = m_config[band].gainMin[paMode];
    const bool pass = m_reportManager.CheckAndReport(CheckItemName(paMode, "-GainDAC").c_str(), "",
                                                     static_cast<int>(value), max, min);
    Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %s", static_cast<int>(band), paMode,
                       value, min, max, pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(id, "CheckPaGainDac failed: check %d MIN: %d MAX: %d", value, min, max);
        Fail(4000, "Pa Gain Dac", "QUORCalibrationLibrary::CWcdmaApcClass::CheckPaGainDac");
    }
}

void CWcdmaApcClass::CheckCouplerLossDac(uint32_t band, int paMode, uint16_t value) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::CheckCouplerLossDac(): Band: %d, DAC: %d", static_cast<int>(band + 1),
        value);
    const int max = m_config[band].detectorGainMax;
    const int min = m_config[band].detectorGainMin;
    const bool pass = m_reportManager.CheckAndReport(
        CheckItemName(paMode, "-CouplerLossDAC").c_str(), "", static_cast<int>(value), max, min);
    Owner().ReportLine(GetDisplayName(), "Band: %d, DAC: %d, MIN: %d, MAX: %d, %s",
                       static_cast<int>(band), value, min, max, pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(id, "CheckCouplerLossDac failed: check %d MIN: %d MAX: %d", value, min, max);
        Fail(4000, "Coupler Loss Dac", "QUORCalibrationLibrary::CWcdmaApcClass::CheckCouplerLossDac");
    }
}

void CWcdmaApcClass::CheckPaGainSubbandCompensation(uint32_t band, int paMode, double value) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f",
        static_cast<int>(band + 1), value);
    const double max = m_config[band].subbandOffsetMax;
    const double min = m_config[band].subbandOffsetMin;
    const bool pass = m_reportManager.CheckAndReport(
        CheckItemName(paMode, "-GainCompensationDAC").c_str(), "", value, max, min);
    Owner().ReportLine(GetDisplayName(), "Band: %d, compensation: %f, MIN: %f, MAX: %f, %s",
                       static_cast<int>(band), value, min, max, pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(id, "CheckPaGainSubbandCompensation failed: check %f MIN: %f MAX: %f", value, min,
                 max);
        Fail(4000, "Pa Gain Subband Compensation",
             "QUORCalibrationLibrary::CWcdmaApcClass::CheckPaGainSubbandCompensation");
    }
}

void CWcdmaApcClass::CheckDetectorSubbabndCompensation(uint32_t band, int paMode, double value) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::CheckDetectorSubbabndCompensation(): Band: %d, compensation: %f",
        static_cast<int>(band + 1), value);
    const double max = m_config[band].detectorOffsetMax;
    const double min = m_config[band].detectorOffsetMin;
    const bool pass = m_reportManager.CheckAndReport(
        CheckItemName(paMode, "-CouplerLossCompensationDAC").c_str(), "", value, max, min);
    Owner().ReportLine(GetDisplayName(), "Band: %d, compensation: %f, MIN: %f, MAX: %f, %s",
                       static_cast<int>(band), value, min, max, pass ? "PASS" : "FAIL");
    if (!pass) {
        LogError(id, "CheckDetectorSubbabndCompensation failed: check %f MIN: %f MAX: %f", value,
                 min, max);
        Fail(4000, "Detector Subbabnd Compensation",
             "QUORCalibrationLibrary::CWcdmaApcClass::CheckDetectorSubbabndCompensation");
    }
}

// ---- NVRAM ----

WcdmaTxCalibrationRecord CWcdmaApcClass::ComposeTxCalibrationRecord(uint32_t band) const {
    // The base class has no fix-gain paths: its PGA gains stay 0.
    return PackTxCalibrationRecord(static_cast<uint8_t>(band + 1), m_txDac[band], m_levels[band]);
}

void CWcdmaApcClass::WriteInitialNvramData(uint32_t band) { WriteNvramData(band); }

void CWcdmaApcClass::WriteCalibratedNvramData(uint32_t band) { WriteNvramData(band); }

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
            id, "QUORCalibrationLibrary::CWcdmaApcClass::WriteNvramDataToSingleBandByInterface() "
                "failed")
        .QUOR_3Grf_Set_TX_CalibrationData_r(static_cast<int>(id), kTxDataTimeoutMs, &request);
}

}  // namespace QUORCalibrationLibrary
