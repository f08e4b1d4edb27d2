// CWcdmaAgcClass: the calibration run (tester set-up, the per-mode and per-channel loop, the
// RSSI measurement and the LNA-mode checks) and the value check of the results.

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_gain_mode_helper.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRxAntennaTimeoutMs = 3000;
constexpr unsigned char kBothAntennas = 3;
constexpr unsigned int kRssiTimeoutMs = 10000;
constexpr unsigned int kLongRssiTimeoutMs = 20000;
constexpr unsigned int kQueryTimeoutMs = 1000;
constexpr unsigned int kTemperatureTimeoutMs = 1500;
// temperature_info of the capability record: bit 0, the phone reports its temperature row.
constexpr uint32_t kTemperatureInfoItem = 4;
constexpr int32_t kMinNewLoss = kWcdmaMinNewLoss;
constexpr int32_t kMaxNewLoss = kWcdmaMaxNewLoss;

}  // namespace

int32_t CWcdmaAgcClass::QuarterDbOf(double dbm) {
    return static_cast<int32_t>(std::trunc(4.0 * dbm));
}

std::string CWcdmaAgcClass::ChannelLine(const char* label,
                                        const int32_t (&values)[kWcdmaRxChannels]) {
    std::string line = label;
    for (int32_t value : values) {
        line += std::to_string(value) + ", ";
    }
    return line.substr(0, 1023);
}

void CWcdmaAgcClass::StartCalibration() {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcClass::StartCalibration");
    Log(m_handleId, "CWcdmaAgcClass::StartCalibration ()");
    const S_WCDMA_UE_CAPABILITY& capability = WcdmaCapability();
    if ((capability.capability & kWcdmaCapabilityRxdBit) != 0) {
        Calls().QUOR_3Grf_SetRxAntenna_r(static_cast<int>(m_handleId), kRxAntennaTimeoutMs,
                                         kBothAntennas);
    }
    // The phone's calibration gain table from the tester set-up until the run ends.
    CWcdmaGainModeHelper gainTable(m_handleId, SummarizeWcdmaCapability(capability),
                                   capability.rfChipId);
    TesterPreSetting();
    RetrieveTempIdx();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            TesterChangeBand(band);
            StartLnaCalibration(band);
        }
    }
    gainTable.Restore();
}

void CWcdmaAgcClass::TesterPreSetting() {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::TesterPreSetting", m_errorStatus, [&] {
            Log(m_handleId, "CWcdmaAgcClass::TesterPreSetting()");
            const WcdmaAgcTesterSetting setting{m_calDlPower[0], m_cpichPdl, m_pichPdl, m_pccpchPdl,
                                                m_dpchPdl};
            Calls().VANTIX_WCDMA_AGC_PreSetting_r(static_cast<int>(m_handleId), &setting);
        });
}

void CWcdmaAgcClass::TesterChangeBand(uint32_t band) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::TesterChangeBand", m_errorStatus, [&] {
            Log(m_handleId, "CWcdmaAgcClass::TesterChangeBand(): Band: %u", band);
            SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
            Calls().VANTIX_WCDMA_AGC_ChangeCellBand_r(static_cast<int>(m_handleId), band);
        });
}

void CWcdmaAgcClass::TesterChangeChannel(uint16_t uarfcn) {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::TesterChangeChannel",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcClass::TesterChangeChannel() %u", uarfcn);
                           Calls().VANTIX_WCDMA_AGC_ChangeChannel_r(static_cast<int>(m_handleId),
                                                                    uarfcn);
                       });
}

void CWcdmaAgcClass::TesterChangePower(double dbm) {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CWcdmaAgcClass::TesterChangePower",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CWcdmaAgcClass::TesterChangePower() %2.3f(dB)", dbm);
                           Calls().VANTIX_WCDMA_AGC_ChangeCellPower_r(static_cast<int>(m_handleId),
                                                                      dbm);
                       });
}

void CWcdmaAgcClass::RetrieveTempIdx() {
    if ((CalibrationItem(kTemperatureInfoItem) & 1u) == 0) {
        return;
    }
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcClass::RetrieveTempIdx");
    Log(m_handleId, "CWcdmaAgcClass::RetrieveTempIdx()");
    WcdmaTemperatureInfoConfirm confirm{};
    Calls().QUOR_3Grf_GetTemperatureInfo_r(static_cast<int>(m_handleId), kTemperatureTimeoutMs,
                                           &confirm);
    // The index addresses one of the eight rows of every table.
    if (confirm.temperatureIndex < 0 ||
        confirm.temperatureIndex >= static_cast<int16_t>(kWcdmaTemperatureRows)) {
        Fail(m_operation, 4005,
             "Temperature index (" + std::to_string(confirm.temperatureIndex) + ") outside 0 to 7");
    }
    SetCurrentTemperatureIndex(static_cast<uint8_t>(confirm.temperatureIndex));
}

void CWcdmaAgcClass::StartLnaCalibration(uint32_t band) {
    static const char* const kName = "QUORCalibrationLibrary::CWcdmaAgcClass::StartLnaCalibration";
    Log(m_handleId, "CWcdmaAgcClass::StartLnaCalibration(): Band(%u)", band + 1);
    m_owner->ReportLine(GetDisplayName(), "[AGC Band (%u)]", band + 1);
    const bool rxd = CalibratesRxd(band);
    Log(m_handleId, "CWcdmaAgcClass::StartLnaCalibration(): RxD support: %s",
        rxd ? "true" : "false");
    const uint32_t row = m_temperatureIndex;
    for (uint32_t mode = 0; mode < GetLnaModeCount(); ++mode) {
        m_owner->ReportLine(GetDisplayName(), "LNA mode( %u )", mode);
        const double dl = GetDlPower(band, mode);
        TesterChangePower(dl);
        int32_t uarfcns[kWcdmaRxChannels] = {};
        int32_t cellPower[kWcdmaRxChannels] = {};
        int32_t original[kWcdmaRxChannels] = {};
        int32_t rssi[kWcdmaRxChannels] = {};
        int32_t originalRxd[kWcdmaRxChannels] = {};
        int32_t rssiRxd[kWcdmaRxChannels] = {};
        for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
            m_owner->CheckIfUserTerminate();
            const uint16_t uarfcn = GetMaxUarfcn(band, row, ch);
            uarfcns[ch] = uarfcn;
            if (uarfcn == 0) {
                GetPathLoss(band, mode, row, ch, &original[ch]);
                GetPathLoss_RxD(band, mode, ch, &originalRxd[ch]);
                continue;
            }
            TesterChangeChannel(uarfcn);
            DutRssiMeasurement(band, uarfcn, mode, rxd, &rssi[ch], &rssiRxd[ch]);
            GetPathLoss(band, mode, row, ch, &original[ch]);
            const int32_t q = QuarterDbOf(dl);
            cellPower[ch] = q;
            int32_t loss = 0;
            if (mode != kWcdmaLnaLowPower) {
                loss = original[ch] + q - rssi[ch];
                Log(m_handleId,
                    "CWcdmaAgcClass::StartLnaCalibration(): Ppathloss %d = ini (%d) + cell power "
                    "(%d) - rssi(%d)",
                    loss, original[ch], q, rssi[ch]);
            } else {
                int32_t middle = 0;
                GetPathLoss(band, kWcdmaLnaMiddle, row, ch, &middle);
                loss = q - rssi[ch] - middle;
                Log(m_handleId,
                    "CWcdmaAgcClass::StartLnaCalibration(): Pathloss %d = cell power (%d) - "
                    "rssi(%d) - mid loss (%d)",
                    loss, q, rssi[ch], middle);
            }
            if (loss < kMinNewLoss || loss > kMaxNewLoss) {
                Fail(kName, 4000, "AGC gain offset");
            }
            SetPathLoss(band, mode, row, ch, loss);
            if (mode != kWcdmaLnaLowPower) {
                DutCheckLnaMode(mode);
            }
            if (!rxd) {
                continue;
            }
            GetPathLoss_RxD(band, mode, ch, &originalRxd[ch]);
            int32_t rxdLoss = 0;
            if (mode != kWcdmaLnaLowPower) {
                rxdLoss = originalRxd[ch] + q - rssiRxd[ch];
                Log(m_handleId,
                    "CWcdmaAgcClass::StartLnaCalibration():  Div Pathloss %d = ini (%d) + cell "
                    "power (%d) - rssi(%d)",
                    rxdLoss, originalRxd[ch], q, rssiRxd[ch]);
            } else {
                int32_t middle = 0;
                GetPathLoss_RxD(band, kWcdmaLnaMiddle, ch, &middle);
                rxdLoss = q - rssiRxd[ch] - middle;
                Log(m_handleId,
                    "CWcdmaAgcClass::StartLnaCalibration():  Div Pathloss %d = cell power (%d) - "
                    "rssi(%d) - mid loss (%d)",
                    rxdLoss, q, rssiRxd[ch], middle);
            }
            if (rxdLoss < kMinNewLoss || rxdLoss > kMaxNewLoss) {
                Fail(kName, 4000, "AGC gain offset(RXD)");
            }
            SetPathLoss_RxD(band, mode, ch, rxdLoss);
            if (mode != kWcdmaLnaLowPower) {
                DutCheckLnaMode_RxD(mode);
            }
        }
        const char* section = GetDisplayName();
        m_owner->ReportLine(section, "%s", ChannelLine("UARFCN, ", uarfcns).c_str());
        m_owner->ReportLine(section, "%s", ChannelLine("Cell Power, ", cellPower).c_str());
        m_owner->ReportLine(section, "%s", ChannelLine("Orignal Gain Offset, ", original).c_str());
        m_owner->ReportLine(section, "%s", ChannelLine("RSSI Measurement, ", rssi).c_str());
        if (rxd) {
            m_owner->ReportLine(section, "%s", ChannelLine("Cell Power, ", cellPower).c_str());
            m_owner->ReportLine(section, "%s",
                                ChannelLine("RxD Orignal Gain Offset, ", originalRxd).c_str());
            m_owner->ReportLine(section, "%s",
                                ChannelLine("RxD RSSI Measurement, ", rssiRxd).c_str());
        }
    }
}

void CWcdmaAgcClass::DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t lnaMode,
                                        bool withRxd, int32_t* mainRssi, int32_t* rxdRssi) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcClass::DutRssiMeasurement");
    Log(m_handleId, "CWcdmaAgcClass::DutRssiMeasurement(): UARFCN: %u, LNA mode: %u", uarfcn,
        lnaMode);
    *mainRssi = 0;
    *rxdRssi = 0;
    WcdmaLpmRssiRequest request{};
    request.request.valid = 1;
    request.request.uarfcn = uarfcn;
    request.request.temperatureIndex = m_temperatureIndex;
    request.request.lnaMode = static_cast<uint8_t>(lnaMode);
    if (GainFromCellPower()) {
        request.request.gainFromCellPower = 1;
        request.request.gainQuarterDb =
            static_cast<int16_t>(QuarterDbOf(-15.0 - GetDlPower(band, lnaMode)));
    } else {
        const double gain = GetRxGain(band, lnaMode);
        Log(m_handleId, "Gain value: %.3f (dB)", gain);
        request.request.gainQuarterDb = static_cast<int16_t>(QuarterDbOf(gain));
    }
    request.lowPowerMode = lnaMode == kWcdmaLnaLowPower ? 1 : 0;
    const int id = static_cast<int>(m_handleId);
    const bool lpm = HasLowPowerMode();
    if (withRxd) {
        WcdmaRxDRssiConfirm confirm{};
        if (lpm) {
            Calls().QUOR_3Grf_Lpm_RxDRssi_r(id, kLongRssiTimeoutMs, &request, &confirm);
        } else {
            Calls().QUOR_3Grf_RxDRssi_r(id, kLongRssiTimeoutMs, &request.request, &confirm);
        }
        if (confirm.ok == 0) {
            Fail(m_operation, 4001,
                 std::string(lpm ? "QUOR_3Grf_Lpm_RxDRssi_r" : "QUOR_3Grf_RxDRssi_r") +
                     " () m_sBothRSSIResult.ok = 0");
        }
        *mainRssi = confirm.mainRssi;
        *rxdRssi = confirm.diversityRssi;
        Log(m_handleId, "CWcdmaAgcClass::DutRssiMeasurement() main_ant = %d, rxd_ant = %d",
            *mainRssi, *rxdRssi);
        return;
    }
    WcdmaRssiConfirm confirm{};
    if (lpm) {
        Calls().QUOR_3Grf_Lpm_Rssi_r(id, kLongRssiTimeoutMs, &request, &confirm);
    } else {
        Calls().QUOR_3Grf_Rssi_r(id, kRssiTimeoutMs, &request.request, &confirm);
    }
    if (confirm.ok == 0) {
        Fail(m_operation, 4001,
             std::string(lpm ? "QUOR_3Grf_Lpm_Rssi_r" : "QUOR_3Grf_Rssi_r") +
                 " () m_sRSSIResult.ok = 0");
    }
    *mainRssi = confirm.mainRssi;
    Log(m_handleId, "CWcdmaAgcClass::DutRssiMeasurement() main_ant = %d", *mainRssi);
}

void CWcdmaAgcClass::DutCheckLnaMode(uint32_t lnaMode) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcClass::DutCheckLnaMode");
    Log(m_handleId, "CWcdmaAgcClass::DutCheckLnaMode() Check LNA mode: %u", lnaMode);
    const int id = static_cast<int>(m_handleId);
    // A refusal means the phone cannot tell its LNA mode, so nothing is compared.
    if (!AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            id, kQueryTimeoutMs, "QUOR_3Grf_QueryCurrentLnaMode_r")) {
        return;
    }
    unsigned char reported = 0;
    Calls().QUOR_3Grf_QueryCurrentLnaMode_r(id, kQueryTimeoutMs, &reported);
    if (reported != lnaMode) {
        Fail(m_operation, 4005,
             "Current LNA mode (" + std::to_string(lnaMode) + "), tracking LNA mode (" +
                 std::to_string(reported) + ")");
    }
    Log(m_handleId, "CWcdmaAgcClass::DutCheckLnaMode() Get LNA mode: %u", reported);
}

void CWcdmaAgcClass::DutCheckLnaMode_RxD(uint32_t lnaMode) {
    OperationScope scope(*this, "QUORCalibrationLibrary::CWcdmaAgcClass::DutCheckLnaMode_RxD");
    Log(m_handleId, "CWcdmaAgcClass::DutCheckLnaMode_RxD() Check LNA mode: %u", lnaMode);
    const int id = static_cast<int>(m_handleId);
    // A refusal means the phone cannot tell its LNA mode, so nothing is compared.
    if (!AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            id, kQueryTimeoutMs, "QUOR_3Grf_QueryCurrentRxDLnaMode_r")) {
        return;
    }
    unsigned char reported = 0;
    Calls().QUOR_3Grf_QueryCurrentRxDLnaMode_r(id, kQueryTimeoutMs, &reported);
    if (reported != lnaMode) {
        if (IsRxdCheckEnabled()) {
            Fail(m_operation, 4005,
                 "Current RxD LNA mode (" + std::to_string(lnaMode) + "), tracking RxD LNA mode (" +
                     std::to_string(reported) + ")");
        }
        LogError(m_handleId, "**NOT CHECK** Current RxD LNA mode (%u), tracking RxD LNA mode (%u)",
                 lnaMode, reported);
        return;
    }
    Log(m_handleId, "CWcdmaAgcClass::DutCheckLnaMode_RxD() Get LNA mode: %u", reported);
}

void CWcdmaAgcClass::StartCheck() {
    m_owner->ReportLine(GetDisplayName(), "[WCDMA AGC CHECK]");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        m_owner->ReportLine(GetDisplayName(), "[AGC Band (%u)]", band + 1);
        StartValueCheck(band);
        if (CalibratesRxd(band)) {
            StartValueCheck_RxD(band);
        }
    }
}

void CWcdmaAgcClass::CheckPathLosses(uint32_t band, bool diversity, const char* qualifiedName,
                                     const std::function<bool(uint32_t, uint32_t, double)>& check,
                                     const char* readDetail, const char* lpmDetail) {
    static const char* const kLabels[] = {"(HIGH Mode)", "(MIDDLE Mode)", "(LOW Mode)",
                                          "(Low Power Mode)"};
    static const char* const kDetails[] = {"path loss(HIGH Mode)", "path loss(MIDDLE Mode)",
                                           "path loss(LOW Mode)"};
    // The band's channels up to its first empty entry.
    for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
        if (GetMaxUarfcn(band, m_temperatureIndex, ch) == 0) {
            break;
        }
        for (uint32_t mode = 0; mode < GetLnaModeCount(); ++mode) {
            int32_t loss = 0;
            const bool read = diversity ? GetPathLoss_RxD(band, mode, ch, &loss)
                                        : GetPathLoss(band, mode, m_temperatureIndex, ch, &loss);
            if (!read) {
                Fail(qualifiedName, 3000, readDetail);
            }
            m_owner->ReportLine(GetDisplayName(), "%s", kLabels[mode]);
            if (!check(band, ch, loss / 4.0)) {
                Fail(qualifiedName, 4000, mode < 3 ? kDetails[mode] : lpmDetail);
            }
        }
    }
}

void CWcdmaAgcClass::StartValueCheck(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::StartValueCheck()");
    m_owner->ReportLine(GetDisplayName(), "[Main Path]");
    static const char* const kName = "QUORCalibrationLibrary::CWcdmaAgcClass::StartValueCheck";
    CheckPathLosses(
        band, false, kName,
        [this](uint32_t b, uint32_t ch, double loss) { return CheckRxLoss(b, ch, loss); }, kName,
        "path loss(Low Power Mode)");
}

void CWcdmaAgcClass::StartValueCheck_RxD(uint32_t band) {
    Log(m_handleId, "CWcdmaAgcClass::StartValueCheck_RxD()");
    m_owner->ReportLine(GetDisplayName(), "[Diversity Path]");
    static const char* const kName = "QUORCalibrationLibrary::CWcdmaAgcClass::StartValueCheck_RxD";
    CheckPathLosses(
        band, true, kName,
        [this](uint32_t b, uint32_t ch, double loss) { return CheckRxLoss(b, ch, loss); }, kName,
        "path loss(Low Power Mode)");
}

bool CWcdmaAgcClass::CheckRxLoss(uint32_t band, uint32_t channel, double lossDb) {
    const double max = MaxRxLoss()[band][channel];
    const double min = MinRxLoss()[band][channel];
    Log(m_handleId,
        "CWcdmaAgcClass::CheckRxLoss(): Band: %u, freq_idx: %u, loss: %-2.3lf, (Min: %-2.3lf, "
        "Max: %-2.3lf)",
        band + 1, channel, lossDb, min, max);
    const bool pass = min <= lossDb && lossDb <= max;
    m_owner->ReportLine(GetDisplayName(),
                        "Band: %u, freq_idx: %u, loss: %-2.3lf, (Min: %-2.3lf, Max: %2.3lf), %s",
                        band + 1, channel, lossDb, min, max, pass ? "PASS" : "FAIL");
    return pass;
}

}  // namespace QUORCalibrationLibrary
