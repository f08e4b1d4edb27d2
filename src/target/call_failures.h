#pragma once
// The failures behind the checked calls (platform/checked_calls.h) for items and the objects
// around them: a phone command's 4001 with the target's text, the instrument rule of
// CheckInstrumentResultFor, the step's own line in the handle's log and the 3000 that ends a
// call whose handler returned.
//
// Items reach the calls through ICommonInterface::Calls(); their failure is the item's own (by
// default 4001 with the command's name and text, or the instrument rule of
// CheckInstrumentResultFor). Objects that are not items hold a StatusCallFailure over the
// status they fill.

#include <cstdint>

#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

// What every failure of this layer shares: the step's own line is an error line of the
// handle's log, and a handler that returned ends the call with 3000 naming it.
class CallFailureBase : public ICallFailure {
  public:
    void FailureLine(uint32_t handleId, const char* line) override;
    [[noreturn]] void FailureNotThrown(const char* call) override;

  protected:
    ~CallFailureBase() = default;
};

// The default failures. A phone command: 4001 with "Command:<command>, ReturnCode:<result>,
// Error String: <the target's text>", logged as an error (and thrown). An instrument call:
// the instrument rule of CheckInstrumentResultFor.
void RecordPhoneCommandFailure(uint32_t handleId, CQuorErrorStatus& status, const char* command,
                               QUOR_RESULT result);
[[noreturn]] void ThrowPhoneCommandFailure(uint32_t handleId, CQuorErrorStatus& status,
                                           const char* command, QUOR_RESULT result);

// The failures over a status that an object fills: an instrument call by the instrument rule
// of CheckInstrumentResultFor; the phone commands are the forms' own.
class StatusBoundCallFailure : public CallFailureBase {
  public:
    StatusBoundCallFailure(uint32_t handleId, CQuorErrorStatus& status)
        : m_handleId(handleId), m_status(status) {}
    void InstrumentCallFailed(const char* call, int32_t result) override;
    void InstrumentCallFailed(const char* call, int32_t result,
                              const InstrumentFallback& fallback) override;

  protected:
    ~StatusBoundCallFailure() = default;

    uint32_t m_handleId;
    CQuorErrorStatus& m_status;
};

// The default failures over a status that an object which is not an item fills.
class StatusCallFailure final : public StatusBoundCallFailure {
  public:
    using StatusBoundCallFailure::StatusBoundCallFailure;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;
};

// The failures of the steps whose phone command fails with its code alone: 4001 with
// "Command:<command>, ReturnCode:<result>", without the target's text and without a log line
// (a step that logs its own line first adds it with WithFailureAction).
class CodeOnlyCallFailure final : public StatusBoundCallFailure {
  public:
    using StatusBoundCallFailure::StatusBoundCallFailure;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;
};

}  // namespace QUORCalibrationLibrary
