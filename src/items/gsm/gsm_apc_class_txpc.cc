// CGSMApcClass: the GMSK TXPC record in the phone and in the result file.

#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/txpc_record_write.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTxpcRecordId[] = "NVRAM_EF_L1_GMSK_TXPC_LID";

// 16-bit values of the packed record joined by ",", read byte-wise: the record keeps the
// phone's layout and its fields need not be aligned.
std::string Joined(const void* values, size_t count) {
    std::string text;
    for (size_t k = 0; k < count; ++k) {
        uint16_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(values) + k * sizeof value, sizeof value);
        text += (k == 0 ? "" : ",") + std::to_string(value);
    }
    return text;
}

}  // namespace

void CGSMApcClass::REQ_WriteTXPCCLToNVRAM() {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcClass::REQ_WriteTXPCCLToNVRAM()");
    if (IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0)) {
        auto request = std::make_unique<GsmTxDataSetRequest>();
        std::memset(request.get(), 0, sizeof *request);
        FillOpenLoopTxpcTxData(&request->data);
        SetTxData(request.get());
        return;
    }
    WriteTxpcDataByNvramInterface();
}

void CGSMApcClass::WriteTxpcDataByNvramInterface() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcClass::WriteTxpcDataByNvramInterface()");
    WriteClosedLoopTxpcRecord(id, kTxpcRecordId, m_txpc,
                              "QUOR_NVRAM_4Bytes_LID_Write_Ex_r(), sNVRAM_WriteCnf.status != 0",
                              &m_txpcImage, &m_errorStatus);
}

void CGSMApcClass::TXPCCL_WriteCalibration() {
    RunGuarded("QUORCalibrationLibrary::CGSMApcClass::TXPCCL_WriteCalibration", [this] {
        Log(ICalibrationInterface::GetHandleId(), "CRFTXPCCL::REQ_Write_To_File");
        TIniFile* result = Owner().GetCalibrationResult();
        if (result == nullptr) {
            return;
        }
        const bool closedLoop = HasCapabilityBits(kGgeCapabilityGmskClosedLoop);
        const char* section = closedLoop ? "GMSK Closed-Loop TXPC" : "GMSK Open-Loop TXPC";
        if (!closedLoop) {
            m_txpc.is_calibrated = 1;
        } else {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (!IsBandEnabled(band)) {
                    continue;
                }
                const std::string name = kGsmBandName[band];
                result->WriteString(section, (name + " TXPC").c_str(),
                                    Joined(m_txpc.pdValue[band], kGsmLevelCount).c_str());
                result->WriteString(
                    section, (name + " TXPC Temperature Compensation").c_str(),
                    Joined(m_txpc.temperatureCompensation[band], kTxpcTemperaturePoints).c_str());
            }
        }
        if (HasCapabilityBits(kGgeCapabilityGmskClosedLoop | kGgeCapabilityTxpcRecord)) {
            WriteOpenLoopTxpcValues(result, section, m_txpc.referenceTemperature,
                                    m_txpc.is_calibrated);
        }
    });
}

}  // namespace QUORCalibrationLibrary
