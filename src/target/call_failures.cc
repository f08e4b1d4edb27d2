// The failures of items and the objects around them.

#include "target/call_failures.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/instrument_results.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

void CallFailureBase::FailureLine(uint32_t handleId, const char* line) {
    LogError(handleId, "%s", line);
}

void CallFailureBase::FailureNotThrown(const char* call) {
    CQuorErrorStatus status;
    status.SetError(3000, call);
    throw status;
}

void RecordPhoneCommandFailure(uint32_t handleId, CQuorErrorStatus& status, const char* command,
                               QUOR_RESULT result) {
    const std::string detail =
        ErrorDetailCommandErrorString(command, result, TargetErrorText(result));
    status.SetError(4001, detail.c_str());
    LogError(handleId, "%s", detail.c_str());
}

void ThrowPhoneCommandFailure(uint32_t handleId, CQuorErrorStatus& status, const char* command,
                              QUOR_RESULT result) {
    RecordPhoneCommandFailure(handleId, status, command, result);
    throw status;
}

void StatusCallFailure::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(m_handleId, m_status, command, result);
}

void StatusCallFailure::PhoneCommandRecorded(const char* command, QUOR_RESULT result) {
    RecordPhoneCommandFailure(m_handleId, m_status, command, result);
}

void StatusBoundCallFailure::InstrumentCallFailed(const char* call, int32_t result) {
    CheckInstrumentResultFor(m_handleId, result, m_status, call);
}

void StatusBoundCallFailure::InstrumentCallFailed(const char* call, int32_t result,
                                                  const InstrumentFallback& fallback) {
    CheckInstrumentResultWithFallback(m_handleId, result, fallback, call, m_status, call);
}

void CodeOnlyCallFailure::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    PhoneCommandRecorded(command, result);
    throw m_status;
}

void CodeOnlyCallFailure::PhoneCommandRecorded(const char* command, QUOR_RESULT result) {
    m_status.SetError(4001, ErrorDetailCommand(command, result).c_str());
}

}  // namespace QUORCalibrationLibrary
