#include "nsft/legacy/wcdma/wcdma_nsft_elna_class.h"

#include <cstring>
#include <exception>

#include "foundation/log/quor_log.h"
#include "nsft/legacy/wcdma/wcdma_nsft_config_rows.h"
#include "platform/quor_core_wcdma_rx_records.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_nsft_rows;

namespace {

constexpr unsigned int kRssiTimeoutMs = 20000;
constexpr uint32_t kHpmScheme = 2;
constexpr size_t kOnePortDiversityAt = 236;
constexpr size_t kTwoPortDiversityAt = 220;
// The name part of each E-LNA case's gain keys: none, diversity only, main only, both.
constexpr const char* kCaseSuffix[kWcdmaElnaCases] = {"", "_ELNA2", "_ELNA3", "_ELNA4"};

// The gain goes into the RSSI request's 16-bit quarter-dB fields.
constexpr ConfigRow Gain(const char* key, const char* def) {
    return ConfigRow{rows::kRssiTable,
                     key,
                     ConfigKind::kReal,
                     "dB",
                     -8192.0,
                     8191.75,
                     def,
                     "an E-LNA gain (quarter dB in 16 bits)"};
}

// clang-format off
// The first scheme.
constexpr ConfigRow kElnaPowerV1[] = {
    rows::Real(rows::kRssiTable, "WCDMA_LNA_HIGH_MODE_P_DL_ELNA", "-72", "the E-LNA cell power of the high LNA mode"),
    rows::Real(rows::kRssiTable, "WCDMA_LNA_MID_MODE_P_DL_ELNA", "-54", "the E-LNA cell power of the mid LNA mode"),
    rows::Real(rows::kRssiTable, "WCDMA_LNA_LOW_MODE_P_DL_ELNA", "-36", "the E-LNA cell power of the low LNA mode"),
};
constexpr ConfigRow kRxdGainV1[] = {
    Gain("WCDMA_RXD_GAIN_FOR_HIGH_MODE", "39"), Gain("WCDMA_RXD_GAIN_FOR_MID_MODE", "21"),
    Gain("WCDMA_RXD_GAIN_FOR_LOW_MODE", "9")};
constexpr ConfigRow kRxGainV1[] = {
    Gain("WCDMA_RX_GAIN_FOR_HIGH_MODE", "39"), Gain("WCDMA_RX_GAIN_FOR_MIDDLE_MODE", "21"),
    Gain("WCDMA_RX_GAIN_FOR_LOW_MODE", "9")};
constexpr ConfigRow kPrxGainV1[] = {
    Gain("WCDMA_HPM_H_PRX_GAIN%s", "39"), Gain("WCDMA_HPM_M_PRX_GAIN%s", "21"),
    Gain("WCDMA_HPM_L_PRX_GAIN%s", "9"), Gain("WCDMA_LPM_M_PRX_GAIN%s", "21")};
constexpr ConfigRow kDrxGainV1[] = {
    Gain("WCDMA_HPM_H_DRX_GAIN%s", "39"), Gain("WCDMA_HPM_M_DRX_GAIN%s", "21"),
    Gain("WCDMA_HPM_L_DRX_GAIN%s", "9"), Gain("WCDMA_LPM_M_DRX_GAIN%s", "21")};
// The HPM1/4/6 scheme.
constexpr ConfigRow kPowerV2[] = {
    rows::Real(rows::kRssiTable, "WCDMA_HPM1_DL_POWER", "-30", "the cell power of LNA mode 0"),
    rows::Real(rows::kRssiTable, "WCDMA_HPM4_DL_POWER", "-50", "the cell power of LNA mode 1"),
    rows::Real(rows::kRssiTable, "WCDMA_HPM6_DL_POWER", "-72", "the cell power of LNA mode 2"),
};
constexpr ConfigRow kElnaPowerV2[] = {
    rows::Real(rows::kRssiTable, "WCDMA_HPM1_DL_POWER_ELNA", "-32", "the E-LNA cell power of LNA mode 0"),
    rows::Real(rows::kRssiTable, "WCDMA_HPM4_DL_POWER_ELNA", "-55", "the E-LNA cell power of LNA mode 1"),
    rows::Real(rows::kRssiTable, "WCDMA_HPM6_DL_POWER_ELNA", "-72", "the E-LNA cell power of LNA mode 2"),
};
constexpr ConfigRow kPrxGainV2[] = {
    Gain("WCDMA_HPM1_PRX_GAIN%s", "9"), Gain("WCDMA_HPM4_PRX_GAIN%s", "30"),
    Gain("WCDMA_HPM6_PRX_GAIN%s", "51")};
constexpr ConfigRow kDrxGainV2[] = {
    Gain("WCDMA_HPM1_DRX_GAIN%s", "9"), Gain("WCDMA_HPM4_DRX_GAIN%s", "30"),
    Gain("WCDMA_HPM6_DRX_GAIN%s", "51")};
// clang-format on

int32_t ReadI32(const WcdmaElnaRssiConfirm& confirm, size_t at) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&confirm) + at, sizeof value);
    return value;
}

}  // namespace

CWcdmaNsftV2Class::CWcdmaNsftV2Class(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : CWcdmaNsftClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- WCDMA NSFT V2 start --------------";
    m_endBanner = "--------------- WCDMA NSFT V2 end ---------------";
    m_displayName = "[WCDMA NSFT V2]";
    m_reportManager.SetReportSection("[WCDMA NSFT V2]");
}

std::string CWcdmaNsftV2Class::Qualified(const char* method) const {
    return std::string("QUORCalibrationLibrary::CWcdmaNsftV2Class::") + method;
}

void CWcdmaNsftV2Class::FailAs(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWcdmaNsftV2Class::Guarded(const char* method, bool passStatuses,
                                void (CWcdmaNsftV2Class::*parse)()) {
    try {
        (this->*parse)();
    } catch (const CQuorErrorStatus&) {
        if (passStatuses) {
            throw;
        }
        FailAs(3000, Qualified(method), method);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        if (passStatuses) {
            throw;
        }
        FailAs(3000, Qualified(method), method);
    } catch (...) {
        FailAs(3000, Qualified(method), method);
    }
}

void CWcdmaNsftV2Class::ParseNsftConfig() {
    Log(m_handleId, "CWcdmaNsftV2Class::ParseNsftConfig()");
    Guarded("ParseNsftConfig", true, &CWcdmaNsftV2Class::ParseAll);
}

void CWcdmaNsftV2Class::ParseAll() {
    ParseCommonConfig();
    ParseTestCaseConfig();
    ParseNsftElnaConfig();
}

void CWcdmaNsftV2Class::ParseNsftElnaConfig() {
    Guarded("ParseNsftElnaConfig", true, &CWcdmaNsftV2Class::ParseElnaScheme);
}

void CWcdmaNsftV2Class::ParseElnaScheme() {
    if (GetRxGainLpmOffsetType() == kHpmScheme) {
        ParseNsftElnaV2Config();
    } else {
        ParseNsftElnaV1Config();
    }
}

void CWcdmaNsftV2Class::ParseNsftElnaV1Config() {
    Guarded("ParseNsftElnaV1Config", false, &CWcdmaNsftV2Class::ReadV1Keys);
}

void CWcdmaNsftV2Class::ParseNsftElnaV2Config() {
    Guarded("ParseNsftElnaV2Config", false, &CWcdmaNsftV2Class::ReadV2Keys);
}

void CWcdmaNsftV2Class::ReadV1Keys() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_elnaPowerDbm[m] = reader.Real(kElnaPowerV1[m]);
    }
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_rxGainDb[m] = reader.Real(kRxdGainV1[m]);
    }
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_rxGainDb[m] = reader.Real(kRxGainV1[m], nullptr, m_rxGainDb[m]);
    }
    // Gain mode 3 (the low-power mid mode) defaults to the mid mode just read.
    const auto readTable = [&reader](const ConfigRow(&keys)[kWcdmaElnaGainModes],
                                     const char* suffix, double(&table)[kWcdmaElnaGainModes]) {
        for (uint32_t g = 0; g < 3; ++g) {
            table[g] = reader.Real(keys[g], suffix);
        }
        table[3] = reader.Real(keys[3], suffix, table[1]);
    };
    for (uint32_t c = 0; c < kWcdmaElnaCases; ++c) {
        readTable(kPrxGainV1, kCaseSuffix[c], m_prxGainDb[c]);
        readTable(kDrxGainV1, kCaseSuffix[c], m_drxGainDb[c]);
    }
}

void CWcdmaNsftV2Class::ReadV2Keys() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_lnaPowerDbm[m] = reader.Real(kPowerV2[m]);
    }
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_elnaPowerDbm[m] = reader.Real(kElnaPowerV2[m]);
        m_rxGainDb[m] = 0.0;
    }
    for (uint32_t c = 0; c < kWcdmaElnaCases; ++c) {
        for (uint32_t g = 0; g < 3; ++g) {
            m_prxGainDb[c][g] = reader.Real(kPrxGainV2[g], kCaseSuffix[c]);
        }
        for (uint32_t g = 0; g < 3; ++g) {
            m_drxGainDb[c][g] = reader.Real(kDrxGainV2[g], kCaseSuffix[c]);
        }
        m_prxGainDb[c][3] = m_drxGainDb[c][3] = 0.0;
    }
}

bool CWcdmaNsftV2Class::IsElnaBand(uint32_t bandIndex, uint32_t path) const {
    return IsElnaSupported(m_handleId, bandIndex, path);
}

double CWcdmaNsftV2Class::GetElnaGain(uint32_t bandIndex, uint32_t lnaMode, uint32_t path) const {
    const uint32_t elnaCase =
        (IsElnaBand(bandIndex, 0) ? 2u : 0u) | (IsElnaBand(bandIndex, 1) ? 1u : 0u);
    const uint32_t mode = lnaMode < kWcdmaElnaGainModes ? lnaMode : 0;
    return path == 0 ? m_prxGainDb[elnaCase][mode] : m_drxGainDb[elnaCase][mode];
}

double CWcdmaNsftV2Class::GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const {
    if ((IsElnaBand(bandIndex, 0) || IsElnaBand(bandIndex, 1)) && lnaMode < kWcdmaNsftLnaModes) {
        return m_elnaPowerDbm[lnaMode];
    }
    return CWcdmaNsftClass::GetLnaModeDlPower(bandIndex, lnaMode);
}

void CWcdmaNsftV2Class::ReadElnaRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                     bool twoPort, const char* method, double* main,
                                     double* diversity) {
    Log(m_handleId, "%s::%s()", GetClassName(), method);
    RetrieveTempIdx();
    WcdmaElnaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = m_cases[testCase].downlinkUarfcn;
    request.temperatureIndex = 0xFF;
    request.gainFromCellPower = twoPort ? 1 : 0;
    const int16_t mainGain = static_cast<int16_t>(GetElnaGain(bandIndex, lnaMode, 0) * 4.0);
    const int16_t diversityGain = static_cast<int16_t>(GetElnaGain(bandIndex, lnaMode, 1) * 4.0);
    request.mainGainQuarterDb = mainGain;
    request.mainLnaMode = static_cast<uint8_t>(lnaMode);
    request.diversityGainQuarterDb = diversityGain;
    request.diversityLnaMode = static_cast<uint8_t>(lnaMode);
    request.three = 3;
    request.one = 0;
    Log(m_handleId, "Gain value (Main Path): %.3d (dB), Gain value (Div Path): %.3d (dB)", mainGain,
        diversityGain);
    WcdmaElnaRssiConfirm confirm{};
    Calls().QUOR_3Grf_ELNA_Rssi_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    *main = confirm.mainRssi / 4.0;
    *diversity = ReadI32(confirm, twoPort ? kTwoPortDiversityAt : kOnePortDiversityAt) / 4.0;
}

void CWcdmaNsftV2Class::MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode, bool) {
    WcdmaNsftResultRecord& result = m_results[testCase];
    ReadElnaRssi(testCase, bandIndex, lnaMode, false, "MeasureRssi", &result.mainRssiDbm[lnaMode],
                 &result.diversityRssiDbm[lnaMode]);
    Log(m_handleId, "Main RSSI: %.3f, RxD RSSI: %.3f", result.mainRssiDbm[lnaMode],
        result.diversityRssiDbm[lnaMode]);
}

void CWcdmaNsftV2Class::MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                           bool, bool mainPath, bool diversityPath) {
    double main = 0.0;
    double diversity = 0.0;
    ReadElnaRssi(testCase, bandIndex, lnaMode, true, "MeasureRssiTwoPort", &main, &diversity);
    WcdmaNsftResultRecord& result = m_results[testCase];
    if (mainPath) {
        result.mainRssiDbm[lnaMode] = main;
    }
    if (diversityPath) {
        result.diversityRssiDbm[lnaMode] = diversity;
    }
    Log(m_handleId, "Main RSSI: %.3f, RxD RSSI: %.3f", result.mainRssiDbm[lnaMode],
        result.diversityRssiDbm[lnaMode]);
}

}  // namespace QUORCalibrationLibrary
