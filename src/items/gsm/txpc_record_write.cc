#include "items/gsm/txpc_record_write.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/nvram_record_access.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kReadTimeoutMs = 5000;
constexpr unsigned int kWriteTimeoutMs = 3000;
constexpr char kReferenceTemperatureKey[] = "Reference Temperature";
constexpr int32_t kDefaultReferenceTemperature = 25;
constexpr int32_t kLowestReferenceTemperature = -10;
constexpr int32_t kHighestReferenceTemperature = 65;

[[noreturn]] void Fail(uint32_t handleId, CQuorErrorStatus* status, const std::string& detail) {
    status->SetError(4001, detail.c_str());
    LogError(handleId, "%s", detail.c_str());
    throw CQuorErrorStatus(*status);
}

}  // namespace

void ReadTxpcRecordImage(uint32_t handleId, const char* recordId, TxpcRecordImage* image,
                         CQuorErrorStatus* status) {
    if (!image->buffer) {
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        const QUOR_RESULT result = GetBufferForNvramOperation(handleId, recordId, &buffer, &length);
        image->buffer.reset(buffer);
        image->length = length;
        if (result != 0) {
            Fail(handleId, status, ErrorDetailCommand("QUOR_NVRAM_GetRecLen_r", result));
        }
    }
    const QUOR_RESULT result =
        ReadNvramRecord(handleId, recordId, 1, image->buffer.get(), image->length, kReadTimeoutMs);
    if (result != 0) {
        Fail(handleId, status, ErrorDetailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result));
    }
}

void WriteClosedLoopTxpcRecord(uint32_t handleId, const char* recordId,
                               const ClosedLoopTxpcTable& table, const char* statusText,
                               TxpcRecordImage* image, CQuorErrorStatus* status) {
    // The phone's record is the base: bytes the table does not cover keep the phone's values.
    ReadTxpcRecordImage(handleId, recordId, image, status);
    // Handed back: a helper of several items: the failure carries the command's code only.
    QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_Compose_ClosedLoopTXPC_r(
        static_cast<int>(handleId), &table, image->buffer.get(), image->length);
    if (result != 0) {
        Fail(handleId, status, ErrorDetailCommand("QUOR_NVRAM_Compose_ClosedLoopTXPC_r", result));
    }
    uint8_t confirmStatus = 0;
    result = SendNvramRecordWrite(handleId, recordId, 1, image->buffer.get(), image->length,
                                  kWriteTimeoutMs, &confirmStatus);
    if (result != 0) {
        Fail(handleId, status, ErrorDetailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result));
    }
    if (confirmStatus != 0) {
        Fail(handleId, status, statusText);
    }
}

void ReadOpenLoopTxpcValues(TIniFile* ini, const char* section, ClosedLoopTxpcTable* table,
                            CQuorErrorStatus& status) {
    int32_t temperature =
        ini->ReadInteger(section, kReferenceTemperatureKey, kDefaultReferenceTemperature);
    if (temperature < kLowestReferenceTemperature || temperature > kHighestReferenceTemperature) {
        temperature = kDefaultReferenceTemperature;
    }
    table->referenceTemperature = static_cast<int16_t>(temperature);
    table->is_calibrated = static_cast<uint8_t>(
        ConfigReader(ini, status).Integer(InSection(gsm_rows::kOpenLoopTxpcCalibrated, section)));
}

void WriteOpenLoopTxpcValues(TIniFile* ini, const char* section, int32_t referenceTemperature,
                             int32_t calibrated) {
    ini->WriteInteger(section, kReferenceTemperatureKey, referenceTemperature);
    ini->WriteInteger(section, gsm_rows::kOpenLoopTxpcCalibrated.key, calibrated);
}

}  // namespace QUORCalibrationLibrary
