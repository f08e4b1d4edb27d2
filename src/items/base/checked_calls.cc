// The checked calls, generated from the call lists.

#include "items/base/checked_calls.h"

#include <string>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// The success rule of a line that states none: a code is success when it is 0; a text or a
// measured value carries its own failure and passes on as it is.
template <typename Result>
bool AnswersZero(Result answer) {
    if constexpr (std::is_integral_v<Result>) {
        return answer == 0;
    } else {
        static_cast<void>(answer);
        return true;
    }
}

// Reached only when a failure handler returned instead of throwing.
[[noreturn]] void ThrowUnhandledFailure(const char* call) {
    CQuorErrorStatus status;
    status.SetError(3000, call);
    throw status;
}

template <typename Result>
void ReportPhoneFailure(ICallFailure& failure, const char* command, Result result) {
    if constexpr (std::is_integral_v<Result>) {
        failure.PhoneCommandFailed(command, static_cast<QUOR_RESULT>(result));
    }
    ThrowUnhandledFailure(command);
}

template <typename Result>
void ReportInstrumentFailure(ICallFailure& failure, const char* call, Result result) {
    if constexpr (std::is_integral_v<Result>) {
        failure.InstrumentCallFailed(call, static_cast<int32_t>(result));
    }
    ThrowUnhandledFailure(call);
}

}  // namespace

void ThrowPhoneCommandFailure(uint32_t handleId, CQuorErrorStatus& status, const char* command,
                              QUOR_RESULT result) {
    const std::string detail =
        ErrorDetailCommandErrorString(command, result, TargetErrorText(result));
    status.SetError(4001, detail.c_str());
    LogError(handleId, "%s", detail.c_str());
    throw status;
}

void StatusCallFailure::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(m_handleId, m_status, command, result);
}

void StatusCallFailure::InstrumentCallFailed(const char* call, int32_t result) {
    static_cast<void>(call);
    CheckInstrumentResultFor(m_handleId, result, m_status);
}

#define QUORCAL_CHECKED_CALL(report, ret, name, params, args, success) \
    ret CheckedCalls::name params const {                              \
        const auto answer = platform::name args;                       \
        if (!(success)) {                                              \
            report(m_failure, #name, answer);                          \
        }                                                              \
        return answer;                                                 \
    }
#define QUORCORE_CALL(ret, name, params, args) \
    QUORCAL_CHECKED_CALL(ReportPhoneFailure, ret, name, params, args, AnswersZero(answer))
#define QUORAPP_CALL(ret, name, params, args) \
    QUORCAL_CHECKED_CALL(ReportPhoneFailure, ret, name, params, args, AnswersZero(answer))
#define INSTRUMENT_CALL(ret, name, params, args) \
    QUORCAL_CHECKED_CALL(ReportInstrumentFailure, ret, name, params, args, AnswersZero(answer))
#define QUORCORE_CALL_SUCCESS(ret, name, params, args, success) \
    QUORCAL_CHECKED_CALL(ReportPhoneFailure, ret, name, params, args, success)
#define QUORAPP_CALL_SUCCESS(ret, name, params, args, success) \
    QUORCAL_CHECKED_CALL(ReportPhoneFailure, ret, name, params, args, success)
#define INSTRUMENT_CALL_SUCCESS(ret, name, params, args, success) \
    QUORCAL_CHECKED_CALL(ReportInstrumentFailure, ret, name, params, args, success)
#include "platform/sibling_calls.def"
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL
#undef QUORCORE_CALL_SUCCESS
#undef QUORAPP_CALL_SUCCESS
#undef INSTRUMENT_CALL_SUCCESS
#undef QUORCAL_CHECKED_CALL

}  // namespace QUORCalibrationLibrary
