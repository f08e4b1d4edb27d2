// The phone transfers of IGsmApcInterface: the TX data record in its two forms, the NVRAM
// write loop and the fast uplink sweeps.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_apc_interface.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxDataTimeoutMs = 5000;
constexpr unsigned int kNvramWriteTimeoutMs = 10000;

}  // namespace

void IGsmApcInterface::SetTxData(const GsmTxDataSetRequest* request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const bool wideRecord = GetCapabilityFlag();
    const char* command = wideRecord ? "QUOR_Rf_SetTxDataWideTemp_r" : "QUOR_Rf_SetTxData_r";
    CodeOnlyCallFailure failure(id, m_errorStatus);
    const CheckedCalls calls =
        CheckedCalls(failure).WithFailureAction([id, command](int32_t result) {
            LogError(id, "%s(%d) (%s)", command, result, TargetErrorText(result));
        });
    if (wideRecord) {
        auto wide = std::make_unique<GsmTxDataWideSetRequest>();
        ConvertTxDataToWideTemperature(request, wide.get());
        calls.QUOR_Rf_SetTxDataWideTemp_r(static_cast<int>(id), kTxDataTimeoutMs, wide.get());
    } else {
        calls.QUOR_Rf_SetTxData_r(static_cast<int>(id), kTxDataTimeoutMs, request);
    }
}

void IGsmApcInterface::ConvertTxDataToWideTemperature(const GsmTxDataSetRequest* normal,
                                                      GsmTxDataWideSetRequest* wide) {
    wide->selector = normal->selector;
    CopySharedTxData(normal->data, &wide->data);
    const GsmWideTemperatureTables& tables = GsmWideTemperatureTables::Of(Owner());
    for (size_t k = 0; k < kGsmTxBandBlockCount; ++k) {
        const uint8_t* entry = k < 4 ? tables.gmsk[k + 1] : tables.epsk[k - 3];
        std::memcpy(wide->data.blocks[k].extension, entry, kGsmWideExtensionSize);
    }
}

bool IGsmApcInterface::IsActiveModemServerC2k() {
    return QUORCalibrationLibrary::IsActiveModemServerC2k(ICalibrationInterface::GetHandleId());
}

int32_t IGsmApcInterface::WriteToNvramByNum(int32_t count, const char* const recordId[],
                                            const uint16_t recordNumber[], const uint32_t length[],
                                            uint8_t* const buffer[]) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // A refused record is recorded with the command's detail and ends the writes by its result.
    const auto write = [&](int32_t i) {
        if (IsActiveModemServerC2k()) {
            return RecordingCalls().QUOR_C2K_WriteNvramEx_r(static_cast<int>(id),
                                                            kNvramWriteTimeoutMs, recordId[i],
                                                            recordNumber[i], buffer[i], length[i]);
        }
        const QUOR_RESULT result =
            WriteNvramRecord(id, recordId[i], recordNumber[i], buffer[i], length[i]);
        if (result != 0) {
            PhoneCommandRecorded("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
        }
        return result;
    };
    const auto incomplete = [&](int32_t) {
        m_errorStatus.SetError(3000, "QUORCalibrationLibrary::IGsmApcInterface::WriteToNvramByNum");
        LogError(id, "%s", m_errorStatus.GetStatusText());
    };
    return ForEachNvramRecord(count, recordId, recordNumber, buffer, length, write, incomplete);
}

QUOR_RESULT IGsmApcInterface::AllocNvramRecordBuffer(const char* recordId, uint8_t** buffer,
                                                     uint32_t* length) {
    if (*buffer != nullptr) {
        return 0;
    }
    return GetBufferForNvramOperation(ICalibrationInterface::GetHandleId(), recordId, buffer,
                                      length);
}

FdtUlStep IGsmApcInterface::SweepStep(uint32_t band, uint16_t arfcn, uint32_t frames,
                                      bool epsk) const {
    FdtUlStep step{};
    step.band = band;
    step.arfcn = arfcn;
    step.one = 1;
    for (uint32_t& code : step.slotCode) {
        code = epsk ? kFdtSlotCodeEpsk : kFdtSlotCodeGmsk;
    }
    step.frames = frames;
    step.afcDac = static_cast<uint16_t>(m_afcDac);
    step.tsc = m_trainingSequence;
    step.slotFormat = HasCapabilityBits(kGgeCapabilityGprs) ? 8 : 4;
    return step;
}

bool IGsmApcInterface::SendSweep(FdtUlRequest& request, uint32_t band, uint32_t frames,
                                 bool logDetail) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    request.bandWords[band - 1] = 0;
    const unsigned int timeoutMs = (request.stepCount * frames + 400) * 5;
    // Handed back: a refused sweep is recorded in one of two forms (with the detail's log line, or
    // with the code alone after the command's own line) and reported by result.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_Rf_StartFdtUL_r(static_cast<int>(id), timeoutMs, &request);
    if (result == 0) {
        return true;
    }
    if (logDetail) {
        const std::string detail =
            ErrorDetailCommandErrorString("QUOR_Rf_StartFdtUL_r", result, TargetErrorText(result));
        m_errorStatus.SetError(4001, detail.c_str());
        LogError(id, "%s", detail.c_str());
    } else {
        LogError(id, "QUOR_Rf_StartFdtUL_r (%d) %s", result, TargetErrorText(result));
        m_errorStatus.SetError(4001, ErrorDetailCommand("QUOR_Rf_StartFdtUL_r", result).c_str());
    }
    return false;
}

bool IGsmApcInterface::TXPCL_FastPCLSweep(uint32_t band, uint32_t frames, bool epsk) {
    Log(ICalibrationInterface::GetHandleId(), "IGsmApcInterface::TXPCL_FastPCLSweep");
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return Refuse(1002, "Invalid band enum value");
    }
    const int16_t levels = GetGsmPclLevelCount(band, false);
    const int32_t base = GetGsmMinPcl(band);
    auto request = std::make_unique<FdtUlRequest>();
    for (int16_t j = 0; j < levels; ++j) {
        FdtUlStep step = SweepStep(band, static_cast<uint16_t>(m_c0[band]), frames, epsk);
        for (int t = 0; t < 4; ++t) {
            step.apc_dac_pcl_value[t] = static_cast<uint16_t>(levels * t + j + base);
        }
        request->USS[j] = step;
    }
    request->stepCount = static_cast<uint32_t>(levels);
    return SendSweep(*request, band, frames, true);
}

bool IGsmApcInterface::TXPCL_FastChannelSweep(uint32_t band, uint32_t frames, bool epsk,
                                              int16_t value) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmApcInterface::TXPCL_FastChannelSweep");
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return Refuse(1002, "Invalid band enum value");
    }
    const GsmTxBandBlock block = m_txBlocks[band];
    // The block has room for 11 sub-bands, whatever count an item set.
    const uint32_t subbands =
        std::min<uint32_t>(m_subbandCount[band], static_cast<uint32_t>(kGsmSubbandCount));
    // A negative DAC would reach the phone as a large unsigned one, that is full power.
    const uint16_t dac = static_cast<uint16_t>(std::clamp<int>(value, 0, 1023));
    auto request = std::make_unique<FdtUlRequest>();
    for (uint32_t s = 0; s < subbands; ++s) {
        uint16_t arfcn = 0;
        if (m_subbandCalibratedOnMaxArfcn != 0) {
            arfcn = static_cast<uint16_t>(block.subbands[s].maxArfcn);
        } else {
            GetSubbandCenterArfcn(band, s, &arfcn);
        }
        FdtUlStep step = SweepStep(band, arfcn, frames, epsk);
        step.apc_dac_pcl_value[0] = dac;
        request->USS[s] = step;
        Log(id, "[subband] USS[%u].apc_dac_pcl_value[0]: %d arfcn: %d frames: %d", s, dac, arfcn,
            frames);
    }
    request->stepCount = subbands;
    return SendSweep(*request, band, frames, false);
}

}  // namespace QUORCalibrationLibrary
