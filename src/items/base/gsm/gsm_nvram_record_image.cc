#include "items/base/gsm/gsm_nvram_record_image.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kNvramTimeoutMs = 3000;
constexpr const char kGetRecLen[] = "QUOR_NVRAM_GetRecLen_r";
constexpr const char kRead[] = "QUOR_NVRAM_4Bytes_LID_Read_Ex_r";
constexpr const char kSetField[] = "QUOR_NVRAM_SetRecFieldValue_r";
constexpr const char kWrite[] = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r";

}  // namespace

GsmNvramRecordImage::GsmNvramRecordImage(uint32_t handleId, const char* lid,
                                         const char* lengthFailureFormat, CQuorErrorStatus& status)
    : m_handleId(handleId),
      m_lid(lid),
      m_lengthFailureFormat(lengthFailureFormat),
      m_status(status) {}

std::vector<uint8_t>& GsmNvramRecordImage::Image() {
    if (m_loaded) {
        return m_image;
    }
    const int id = static_cast<int>(m_handleId);
    unsigned int length = 0;
    QUOR_RESULT result = platform::QUOR_NVRAM_GetRecLen_r(id, m_lid, &length);
    if (result != 0) {
        LogError(m_handleId, m_lengthFailureFormat, m_lid, TargetErrorText(result));
        Fail(ErrorDetailCommand(kGetRecLen, result).c_str());
    }
    m_image.assign(length, 0);
    // A record the item composes from a blank image would lose the fields it does not set.
    NVRAM_LID_READ_REQ_T request{m_lid, 1};
    NVRAM_LID_READ_CNF_T confirm{};
    confirm.length = length;
    confirm.buffer = m_image.data();
    result = platform::QUOR_NVRAM_4Bytes_LID_Read_Ex_r(id, kNvramTimeoutMs, &request, &confirm);
    if (result != 0 || confirm.status != 0) {
        LogError(m_handleId, "Read (%s) failed: %s", m_lid, TargetErrorText(result));
        Fail(ErrorDetailCommand(kRead, result != 0 ? result : confirm.status).c_str());
    }
    m_loaded = true;
    return m_image;
}

void GsmNvramRecordImage::SetField(const char* field, const void* value, uint32_t size) {
    std::vector<uint8_t>& image = Image();
    const QUOR_RESULT result = platform::QUOR_NVRAM_SetRecFieldValue_r(
        static_cast<int>(m_handleId), m_lid, field, image.data(),
        static_cast<unsigned int>(image.size()), value, size);
    if (result != 0) {
        ThrowComposeFailure(kSetField, result);
    }
}

void GsmNvramRecordImage::ThrowComposeFailure(const char* command, int result) {
    LogError(m_handleId, "Compose (%s) failed: %s", m_lid, TargetErrorText(result));
    Fail(ErrorDetailCommand(command, result).c_str());
}

void GsmNvramRecordImage::Write() {
    std::vector<uint8_t>& image = Image();
    NVRAM_LID_WRITE_REQ_T request{};
    request.lid = m_lid;
    request.recordIndex = 1;
    request.length = static_cast<uint32_t>(image.size());
    request.buffer = image.data();
    NVRAM_LID_WRITE_CNF_T confirm{};
    const QUOR_RESULT result = platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(
        static_cast<int>(m_handleId), kNvramTimeoutMs, &request, &confirm);
    if (result != 0) {
        LogError(m_handleId, "Write (%s) failed: %s", m_lid, TargetErrorText(result));
        Fail(ErrorDetailCommand(kWrite, result).c_str());
    }
    if (confirm.status != 0) {
        LogError(m_handleId, "Write (%s) failed: %s", m_lid, TargetErrorText(0));
        Fail((std::string(kWrite) + " with error. status: " + std::to_string(confirm.status))
                 .c_str());
    }
}

void GsmNvramRecordImage::Fail(const char* detail) {
    m_status.SetError(4001, detail);
    throw m_status;
}

}  // namespace QUORCalibrationLibrary
