// CGSMApcClass: the closed-loop TXPC calibration of phones whose GMSK output follows an on-chip
// power detector: the PCL sweep the phone learns its detector from, the detector table by PCL
// with its temperature curves, and the detector compensation of every sub-band.

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/txpc_closed_loop_table.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxpcTimeoutMs = 1000;
constexpr unsigned int kResetTimeoutMs = 2000;
constexpr uint32_t kTemperatureCompensationBit = 0x800;
constexpr uint8_t kResetBeforePclSweep = 1;
constexpr uint8_t kResetBeforeChannelSweep = 2;
constexpr int16_t kNoChannelSweep = -1;
constexpr const char kTxpcRecordId[] = "NVRAM_EF_L1_GMSK_TXPC_LID";

}  // namespace

bool CGSMApcClass::Internal_TXPCCL_Cal() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::Internal_TXPCCL_Cal");
    double unused[kGsmLevelCount] = {};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Owner().CheckIfUserTerminate();
        // The phone transmits every PCL once and calibrates its loop by itself.
        if (!PCLSweep(false, kGsmContinuousFrames, band, unused)) {
            LogError(id, "PCL Sweep failed");
            return false;
        }
    }
    return true;
}

bool CGSMApcClass::SettleDetector(uint32_t band, uint8_t state, int16_t channelSweepPcl) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (m_txPdFrames <= 1 ||
        QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(id), kTxpcTimeoutMs,
                                                          "QUOR_Rf_TXPC_CL_ResetPdData_r") != 0) {
        return true;
    }
    Log(id, "Reset PD value with TX ADC STATE: %d", state);
    RfTxpcClResetPdDataReq request{};
    request.one = static_cast<uint8_t>(band);
    request.zero = state;
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_TXPC_CL_ResetPdData_r(
        static_cast<int>(id), kResetTimeoutMs, &request);
    if (result != 0) {
        return false;
    }
    Log(id, "Start FHC sweeping for acquire stable PD value: FRAMES[%d]", m_txPdFrames);
    Owner().CheckIfUserTerminate();
    const auto frames = static_cast<uint32_t>(m_txPdFrames);
    if (channelSweepPcl == kNoChannelSweep) {
        if (!TXPCL_FastPCLSweep(band, frames, false)) {
            LogError(id, "TXPCL_FastPCLSweep failed");
            return false;
        }
    } else {
        // The sweep sends one DAC on every sub-band: the PCL's own, so that the detector
        // settles at the power the compensation is read at.
        uint16_t level = 0;
        ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(channelSweepPcl), &level);
        const auto dac = static_cast<int16_t>(m_txBlocks[band].levelDac[level % kGsmLevelCount]);
        if (!TXPCL_FastChannelSweep(band, frames, false, dac)) {
            LogError(id, "TXPCL_FastChannelSweep failed");
            return false;
        }
    }
    return true;
}

bool CGSMApcClass::TXPCCL_Cal() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::TXPCCL_Cal()");
    Owner().ReportLine(GetDisplayName(), "[TXPCCL Calibration]");
    m_txpc.referenceTemperature = SelectTXPCTemperature(false);
    Log(id, "Set Closed-loop reference temperature: %d", m_txpc.referenceTemperature);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Owner().CheckIfUserTerminate();
        if (!SettleDetector(band, kResetBeforePclSweep, kNoChannelSweep)) {
            return false;
        }
    }
    Log(id, " --- By PCL compensation --- ");
    RfTxpcDetectorValueGmskCnf confirm{};
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_GetTXPCDetectorValueGMSK_r(
        static_cast<int>(id), kTxpcTimeoutMs, &confirm);
    if (result != 0) {
        return false;
    }
    TakeTxpcDetectorValues(
        *this, confirm, [this](uint32_t band) { return IsBandEnabled(band); }, m_txpc);
    if (HasCapabilityBits(kTemperatureCompensationBit)) {
        Log(id, "--- Closed-loop temperature compensation start ---");
        if (!TXPCCL_Temperature_Compensation_Cal(m_txpc)) {
            LogError(id, "Closed-loop temperature compensation calibration failed");
            return false;
        }
        Log(id, "--- Closed-loop temperature compensation end ---");
    }
    m_txpc.is_calibrated = 2;
    REQ_WriteTXPCCLToNVRAM();
    return true;
}

bool CGSMApcClass::TXPCCL_Temperature_Compensation_Cal(GsmTxpcRecord& record) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, " CGSMApcClass::TXPCCL_Temperature_Compensation_Cal");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        Log(id, "Band = %d", band);
        // The highest power of the band.
        const RfTxpcDetectorByPclReq request{static_cast<uint8_t>(band), 0,
                                             static_cast<uint16_t>(GetGsmMinPcl(band))};
        RfTxpcDetectorByPclCnf confirm{};
        const QUOR_RESULT result = RecordingCalls().QUOR_Rf_GetTXPCDetectorValueByPCLGMSK_r(
            static_cast<int>(id), kTxpcTimeoutMs, &request, &confirm);
        if (result != 0) {
            return false;
        }
        Log(id, "Target < get closed loop PD value %d", confirm.pdValue);
        if (!ShiftTxpcTemperatureCurve(
                *this, band, confirm.pdValue, static_cast<int16_t>(m_txpcTemperature),
                static_cast<int16_t>(m_minTempAdc), static_cast<int16_t>(m_maxTempAdc), record)) {
            return false;
        }
    }
    return true;
}

bool CGSMApcClass::TXPCCL_SubbandCal() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::TXPCCL_SubbandCal()");
    Owner().ReportLine(GetDisplayName(), "[TXPCCL Subband Calibration]");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Log(id, "Band = %s", kGsmBandName[band]);
        const int32_t mid = FindSubbandOfArfcn(band, static_cast<int16_t>(GetC0(band)));
        if (mid < 0) {
            LogError(id, "The subband configuration of the ini setting is incorrect, please check");
            m_errorStatus.SetError(2002, "Subband max arfcn");
            return false;
        }
        Log(id, "Band = %s", kGsmBandName[band]);
        const int32_t pcl = GetGsmMinPcl(band);
        double measured[kGsmRampSubbandEntries] = {};
        if (!ChannelSweep(true, kGsmContinuousFrames, band, pcl, measured)) {
            return false;
        }
        if (!SettleDetector(band, kResetBeforeChannelSweep, static_cast<int16_t>(pcl))) {
            return false;
        }
        if (!TXPCCL_CalcSubbandCompensation(band, mid, measured)) {
            return false;
        }
    }
    return true;
}

void CGSMApcClass::ReadTxpcNvramRecord() {
    ReadTxpcRecordImage(ICalibrationInterface::GetHandleId(), kTxpcRecordId, &m_txpcImage,
                        &m_errorStatus);
}

}  // namespace QUORCalibrationLibrary
