#include "items/base/nvram_record_image.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kReadTimeoutMs = 5000;
constexpr unsigned int kWriteTimeoutMs = 3000;

}  // namespace

NvramRecordImage::NvramRecordImage(uint32_t handleId, const char* lid, CQuorErrorStatus& status,
                                   NvramFailureLines lines)
    : m_handleId(handleId), m_lid(lid), m_status(status), m_lines(lines) {}

void NvramRecordImage::LogFailure(const char* line, QUOR_RESULT result) const {
    if (line != nullptr) {
        LogError(m_handleId, line, m_lid, TargetErrorText(result));
    }
}

void NvramRecordImage::Fail(const char* command, QUOR_RESULT result) {
    m_status.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_status;
}

CheckedCalls NvramRecordImage::Calls() {
    return CheckedCalls(m_failure);
}

void NvramRecordImage::Allocate() {
    if (m_allocated) {
        return;
    }
    unsigned int length = 0;
    Calls()
        .WithFailureAction([this](int32_t result) {
            if (m_lines.length != nullptr) {
                LogFailure(m_lines.length, result);
            } else {
                LogError(m_handleId, "QUOR_NVRAM_GetRecLen_r(quorHandle, ): (%s, %s)",
                         TargetErrorText(result), m_lid);
            }
        })
        .QUOR_NVRAM_GetRecLen_r(static_cast<int>(m_handleId), m_lid, &length);
    m_image.assign(length, 0);
    m_allocated = true;
}

void NvramRecordImage::Read() {
    Allocate();
    const QUOR_RESULT result =
        ReadNvramRecord(m_handleId, m_lid, 1, m_image.data(), Length(), kReadTimeoutMs);
    if (result != 0) {
        Fail("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    m_read = true;
}

void NvramRecordImage::SetField(const char* field, const void* value, uint32_t size) {
    if (!m_read) {
        Read();
    }
    Calls()
        .WithFailureAction([this](int32_t result) { LogFailure(m_lines.compose, result); })
        .QUOR_NVRAM_SetRecFieldValue_r(static_cast<int>(m_handleId), m_lid, field, m_image.data(),
                                       Length(), value, size);
}

void NvramRecordImage::GetField(const char* field, void* value, uint32_t size) {
    Calls().QUOR_NVRAM_GetRecFieldValue_r(static_cast<int>(m_handleId), m_lid, field,
                                          m_image.data(), Length(), value, size);
}

void NvramRecordImage::Apply(
    const char* command, const std::function<QUOR_RESULT(uint8_t* image, uint32_t length)>& call) {
    if (!m_read) {
        Read();
    }
    const QUOR_RESULT result = call(m_image.data(), Length());
    if (result != 0) {
        LogFailure(m_lines.compose, result);
        Fail(command, result);
    }
}

CheckedCalls NvramRecordImage::ComposeCalls(const char* command) {
    return Calls()
        .WithFailureAction([this](int32_t result) { LogFailure(m_lines.compose, result); })
        .ReportedAs(command);
}

void NvramRecordImage::Write() {
    Allocate();
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(m_handleId, m_lid, 1, m_image.data(), Length(),
                                                    kWriteTimeoutMs, &status);
    if (result != 0) {
        LogFailure(m_lines.write, result);
        Fail("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        LogFailure(m_lines.write, 0);
        if (m_lines.refusedWrite == NvramRefusedWriteDetail::kCommandResult) {
            Fail("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 0);
        }
        if (m_lines.refusedWrite == NvramRefusedWriteDetail::kConfirmStatus) {
            m_status.SetError(
                4001, "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, nv_write_cnf.status != 0");
            throw m_status;
        }
        m_status.SetError(
            4001, ("QUOR_NVRAM_4Bytes_LID_Write_Ex_r with error. status: " + std::to_string(status))
                      .c_str());
        throw m_status;
    }
}

}  // namespace QUORCalibrationLibrary
