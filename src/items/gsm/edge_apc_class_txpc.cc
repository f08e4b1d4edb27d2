// CEdgeApcClass: the closed-loop TXPC calibration: the phone's own loop calibration, the
// detector values per PCL with their temperature curves, the sub-band detector compensation,
// and the closed-loop TXPC record in the phone and in the INI file of initial values.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_tx_pcl_table.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/txpc_closed_loop_table.h"
#include "items/gsm/txpc_detector_slope.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxpcTimeoutMs = 1000;
constexpr uint32_t kTemperatureCompensationBit = 0x800;
constexpr uint32_t kTxpcDataBits = 0x1400;  // open-loop or closed-loop TXPC data
constexpr int16_t kMidChannelCompensation = 4096;
constexpr const char kTxpcRecordId[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr const char* kC0Keys[kGsmBandCount] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM",
                                                "arfcn_C0_DCS", "arfcn_C0_PCS"};

}  // namespace

bool CEdgeApcClass::Internal_TXPCCL_Cal() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::Internal_TXPCCL_Cal");
    double unused[kGsmLevelCount] = {};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchBandTxPort(band);
        Log(id, "Band = %s", kEpskBandNames[band]);
        // The phone transmits every PCL once and calibrates its loop by itself.
        if (!PCLSweep(false, kContinuousFrames, band, unused)) {
            LogError(id, "PCL Sweep failed");
            return false;
        }
        Owner().CheckIfUserTerminate();
    }
    return true;
}

bool CEdgeApcClass::TXPCCL_Cal() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::TXPCCL_Cal()");
    m_TXPC_CL_Table.referenceTemperature = SelectTXPCTemperature(false);
    Log(id, "Set Closed-loop reference temperature: %d", m_TXPC_CL_Table.referenceTemperature);
    Log(id, " --- By PCL compensation --- ");
    RfTxpcDetectorValueEpskCnf confirm{};
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_GetTXPCDetectorValueEPSK_r(
        static_cast<int>(id), kTxpcTimeoutMs, &confirm);
    if (result != 0) {
        return false;
    }
    TakeTxpcDetectorValues(
        *this, confirm, [this](uint32_t band) { return IsBandEnabled(band); }, m_TXPC_CL_Table);
    if (HasCapabilityBits(kTemperatureCompensationBit)) {
        Log(id, "--- Closed-loop temperature compensation start ---");
        if (!TXPCCL_Temperature_Compensation_Cal(m_TXPC_CL_Table)) {
            LogError(id, "Closed-loop temperature compensation calibration failed");
            return false;
        }
        Log(id, "--- Closed-loop temperature compensation end ---");
    }
    m_TXPC_CL_Table.is_calibrated = 2;
    REQ_WriteTXPCCLToNVRAM();
    return true;
}

bool CEdgeApcClass::TXPCCL_Temperature_Compensation_Cal(ClosedLoopTxpcTable& table) {
    const uint32_t id = GetHandleId();
    Log(id, " CEdgeApcClass::TXPCCL_Temperature_Compensation_Cal");
    Owner().ReportLine(GetDisplayName(), "[TXPC Closed-loop Temperature Compensation]");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchBandTxPort(band);
        Log(id, "Band = %d", band);
        const RfTxpcDetectorByPclReq request{static_cast<uint8_t>(band), 0,
                                             static_cast<uint16_t>(GetGsmMinPcl(band))};
        RfTxpcDetectorByPclCnf confirm{};
        const QUOR_RESULT result = RecordingCalls().QUOR_Rf_GetTXPCDetectorValueByPCLEPSK_r(
            static_cast<int>(id), kTxpcTimeoutMs, &request, &confirm);
        if (result != 0) {
            return false;
        }
        Log(id, "Target < get closed loop PD value %d", confirm.pdValue);
        if (!ShiftTxpcTemperatureCurve(*this, band, confirm.pdValue, table.referenceTemperature,
                                       static_cast<int16_t>(m_minPdAdc),
                                       static_cast<int16_t>(m_maxPdAdc), table)) {
            return false;
        }
    }
    return true;
}

bool CEdgeApcClass::TXPCCL_SubbandCal() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::TXPCCL_SubbandCal()");
    Owner().ReportLine(GetDisplayName(), "[TXPC Close-loop Subband Calibration]");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        const auto c0 = static_cast<int16_t>(GetC0(band));
        int32_t s = -1;
        for (int32_t k = 0; k + 1 < static_cast<int32_t>(kEpskSubbandEntries); ++k) {
            if (m_epskRampTable[band].subband[k].maxArfcn != kEpskSubbandUnused &&
                IsArfcnInSubband(static_cast<int32_t>(band), k, c0)) {
                s = k;
                break;
            }
        }
        if (s < 0) {
            LogError(id, "The subband configuration of the cfg setting is incorrect, please check");
            m_errorStatus.SetError(1002,
                                   ErrorDetailSectionKeyword(kGsmC0Section, kC0Keys[band]).c_str());
            return false;
        }
        Log(id, "Band = %s", kEpskBandNames[band]);
        const auto pcl = static_cast<int16_t>(GetGsmMinPcl(band));
        EdgeInstrumentCalls(kPreSettingsFallback)
            .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
        double powers[kEpskSubbandEntries] = {};
        if (!ChannelSweep(true, kContinuousFrames, band, 0, pcl, powers)) {
            return false;
        }
        if (!TXPCCL_InternalSubbandCal(band, s, powers)) {
            return false;
        }
    }
    return true;
}

bool CEdgeApcClass::TXPCCL_InternalSubbandCal(uint32_t band, int32_t subbandOfC0,
                                              const double* powers) {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "%10s, %10s, %10s, %12s, %10s, %14s, %12s, %12s", "Arfcn", "Band",
                       "TX Power", "Target Power", "PD value", "Ideal PD value", "Compensation",
                       "Check Result");
    EpskRampTable& table = m_epskRampTable[band];
    if (RecordingCalls()
            .WithFailureLine(id, "Target < get closed-loop subband compensation failed")
            .QUOR_Rf_GetTXPCSubbandCompensationEPSK_r(static_cast<int>(id), kTxpcTimeoutMs, band,
                                                      &table) != 0) {
        return false;
    }
    Owner().CheckIfUserTerminate();
    Log(id, "Target < get closed-loop subband compensation");
    const int32_t n = GetGsmPclLevelCount(band, true);
    const double top = m_epskWantedPower[band][n - 1];
    const double dW = top - m_epskWantedPower[band][n - 2];
    const double slope =
        GetPdSlope(band, static_cast<uint32_t>(n - 1), static_cast<uint32_t>(n - 2), dW);
    Log(id, "Slope: %lf", slope);
    if (slope == 0.0 || !std::isfinite(slope)) {
        // Without a slope no detector difference converts to dB.
        if (dW == 0.0) {
            const std::string key = kEpskTxPclTable.wantedPower.KeyOf(band);
            m_errorStatus.SetError(
                1002, ErrorDetailSectionKeyword(kGsmTxPclTableSection, key.c_str()).c_str());
        } else {
            m_errorStatus.SetError(4000, "PD slope");
        }
        LogError(id, "%s", m_errorStatus.GetStatusText());
        return false;
    }
    const double reference = table.subband[subbandOfC0].highWeight;
    bool pass = true;
    const auto count = static_cast<int32_t>(m_subbandCount[band]);
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(kEpskSubbandEntries); ++k) {
        if (k == subbandOfC0) {
            Log(id, "Compensation: (4096) mid-channel");
            continue;
        }
        const int16_t pd = table.subband[k].highWeight;
        Log(id, "PD Report: %5d, output power: %.3lf (wanted: %.3lf)", pd, powers[k], top);
        const TxpcSubbandCompensation c =
            CompensateTxpcSubband(pd, static_cast<int32_t>(reference), powers[k], top, slope);
        const double ideal = c.idealPd;
        Log(id, "Ideal PD Report: %.3lf (%5d + %.3lf * %.3lf)", ideal, pd, top - powers[k], slope);
        const double diff = c.pdDifference;
        const double comp = c.compensationDb;
        bool bandPass = true;
        if (comp > m_maxSubbandComp || comp < m_minSubbandComp) {
            Log(id, "Compensation (dB): %.3lf (out of range) (MAX: %.3lf, MIN: %.3lf", comp,
                m_maxSubbandComp, m_minSubbandComp);
            m_errorStatus.SetError(4000, "Compensation (dB)");
            bandPass = false;
            pass = false;
        }
        // Two wanted powers a hair apart make a slope no detector has: the difference it gives
        // a sub-band's measurement fits no 16-bit weight, and is refused rather than wrapped.
        const double weight = kMidChannelCompensation + std::trunc(diff);
        if (!(weight >= std::numeric_limits<int16_t>::min() &&
              weight <= std::numeric_limits<int16_t>::max())) {
            char detail[160] = {};
            std::snprintf(detail, sizeof detail,
                          "Subband:%d, PD Report:%d, Output power:%.3lf dBm, PD difference:%.3lf",
                          static_cast<int>(k), pd, powers[k], diff);
            LogError(id, "Compensation out of the weight's range: %s", detail);
            m_errorStatus.SetError(4000, detail);
            return false;
        }
        table.subband[k].highWeight = static_cast<int16_t>(weight);
        Log(id, "Compensation: %5d (4096+%.3lf)", table.subband[k].highWeight, diff);
        Owner().ReportLine(section, "%10d, %10s, %10f, %12f, %10d, %14f, %12f, %12s",
                           table.subband[k].maxArfcn, kEpskBandNames[band], powers[k], top, pd,
                           ideal, diff, bandPass ? "PASS" : "FAIL");
    }
    table.subband[subbandOfC0].highWeight = kMidChannelCompensation;
    for (size_t k = static_cast<size_t>(count); k < kEpskSubbandEntries; ++k) {
        table.subband[k].highWeight = kMidChannelCompensation;
    }
    return pass;
}

double CEdgeApcClass::GetPdSlope(uint32_t band, uint32_t a, uint32_t b, double powerDifference) {
    if (band >= kGsmBandCount || a >= kEpskLevelCount || b >= kEpskLevelCount) {
        return 0.0;
    }
    return TxpcDetectorSlopeOfChip(m_ggeCapability.rfChipId, m_TXPC_CL_Table.pdValue[band][a],
                                   m_TXPC_CL_Table.pdValue[band][b], powerDifference);
}

void CEdgeApcClass::REQ_WriteTXPCCLToNVRAM() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::REQ_WriteTXPCCLToNVRAM()");
    char recordId[128] = {};
    std::strncpy(recordId, kTxpcRecordId, sizeof recordId - 1);
    if (!HasCapabilityBits(kTxpcDataBits)) {
        return;
    }
    WriteClosedLoopTxpcRecord(
        id, recordId, m_TXPC_CL_Table,
        "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() fail, sNVRAM_WriteCnf.status != 0", &m_txpcRecord,
        &m_errorStatus);
    Log(id, "m_TXPC_CL_Table.is_calibrated2");
}

void CEdgeApcClass::WriteClosedLoopTxpcSections() {
    TIniFile* ini = m_ini;
    if (ini == nullptr) {
        return;
    }
    const bool closedLoop = HasCapabilityBits(kGgeCapabilityEpskClosedLoop);
    const char* section = closedLoop ? kEpskClosedLoopTxpcSection : kEpskOpenLoopTxpcSection;
    if (closedLoop) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            int16_t values[kEpskLevelCount] = {};
            std::memcpy(values, m_TXPC_CL_Table.pdValue[band], sizeof values);
            char* text = nullptr;
            ini->ShortArrayToString(&text, values, kEpskLevelCount, ',');
            ini->WriteString(section, kEpskTxpcKeys[band], text);
            int16_t curve[kTxpcTemperaturePoints] = {};
            std::memcpy(curve, m_TXPC_CL_Table.temperatureCompensation[band], sizeof curve);
            ini->ShortArrayToString(&text, curve, kTxpcTemperaturePoints, ',');
            ini->WriteString(section, kEpskTxpcTemperatureKeys[band], text);
        }
        OutputRfChipId(section);
    } else {
        m_TXPC_CL_Table.is_calibrated = 1;
    }
    if (HasCapabilityBits(kTxpcDataBits)) {
        WriteOpenLoopTxpcValues(ini, section, m_TXPC_CL_Table.referenceTemperature,
                                m_TXPC_CL_Table.is_calibrated);
        OutputRfChipId(section);
    }
}

void CEdgeApcClass::Set_TXPCCLTable_PrtialUpdate(const ClosedLoopTxpcTable& source, uint8_t parts) {
    Log(GetHandleId(), "CEdgeApcClass::Set_TXPCCLTable_PrtialUpdate");
    for (uint32_t band = 0; band < kGsmBandCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        if ((parts & 0x1u) != 0) {
            std::memcpy(m_TXPC_CL_Table.pdValue[band], source.pdValue[band],
                        sizeof m_TXPC_CL_Table.pdValue[band]);
        }
        if ((parts & 0x2u) != 0) {
            std::memcpy(m_TXPC_CL_Table.temperatureCompensation[band],
                        source.temperatureCompensation[band],
                        sizeof m_TXPC_CL_Table.temperatureCompensation[band]);
        }
    }
}

}  // namespace QUORCalibrationLibrary
