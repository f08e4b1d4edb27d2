/*
 * Holds the steps that queries of the target share: ask for support, decide whether the query goes
 * on, and turn a result code into text or an exception. The support answer has three values, so
 * that a target without the function is told apart from a query that failed.
 */
#include "target/target_command.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

TargetSupport QueryTargetSupport(uint32_t handleId, unsigned int timeoutMs,
                                 const char* functionName) {
    const QUOR_RESULT result = QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(
        static_cast<int>(handleId), timeoutMs, functionName);
    if (result == 0) {
        return TargetSupport::kSupported;
    }
    // An ordinary answer, so it is not logged as an error; a result other than 0 and 31 falls
    // through to the error line.
    if (result == kQuorFunctionNotSupported) {
        return TargetSupport::kNotSupported;
    }
    LogError(handleId, "QUOR_QueryIfFunctionSupportedByTarget_r Error");
    return TargetSupport::kQueryFailed;
}

// Callers test whether the optional holds a value before they read the bool: an optional that
// holds false still ends the query.
std::optional<bool> CapabilityQueryEndsAtSupport(uint32_t handleId, unsigned int timeoutMs,
                                                 const char* functionName,
                                                 const char* missingLine) {
    switch (QueryTargetSupport(handleId, timeoutMs, functionName)) {
        case TargetSupport::kSupported:
            return std::nullopt;
        case TargetSupport::kNotSupported:
            // Passed as an argument of "%s", so a percent sign in the line is printed and not read
            // as a format.
            Log(handleId, "%s", missingLine);
            return true;
        case TargetSupport::kQueryFailed:
            break;
    }
    return false;
}

const char* TargetErrorText(QUOR_RESULT result) {
    const char* text = ReturnedCalls().QUOR_GetErrorString(result);
    // The text goes to "%s" formats and into strings, neither of which may be given a null
    // pointer.
    return text != nullptr ? text : "";
}

void ThrowTargetCommandFailure(uint32_t handleId, const char* command, QUOR_RESULT result,
                               E_RAT_INDEX_T rat, E_ITEM_INDEX_T item) {
    LogError(handleId, "%s (%d) %s", command, result, TargetErrorText(result));
    throw CQuorErrorStatus(4001, item, MODE_INDEX_NONE, rat,
                           ErrorDetailCommand(command, result).c_str());
}

}  // namespace QUORCalibrationLibrary
