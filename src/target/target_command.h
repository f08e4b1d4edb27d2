#pragma once
// The calling convention every agent follows: ask whether the target has a function before
// calling it, and turn a failed command into error 4001.

#include <cstdint>
#include <optional>

#include "foundation/status/quor_status.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The answer 31 of the support query: the target does not have the function.
inline constexpr QUOR_RESULT kQuorFunctionNotSupported = 31;

enum class TargetSupport { kSupported, kNotSupported, kQueryFailed };

// Asks the target through the command object. A failed query logs
// "QUOR_QueryIfFunctionSupportedByTarget_r Error" for the handle.
TargetSupport QueryTargetSupport(uint32_t handleId, unsigned int timeoutMs,
                                 const char* functionName);

// The first step of a capability query. Nothing when the target has the function: the query
// goes on. Otherwise the query's outcome: true with `missingLine` logged when the target lacks
// the function (the record stays zero), false when the support query itself failed.
std::optional<bool> CapabilityQueryEndsAtSupport(uint32_t handleId, unsigned int timeoutMs,
                                                 const char* functionName, const char* missingLine);

// The target library's text of a result; never null.
const char* TargetErrorText(QUOR_RESULT result);

// Logs "<command> (<result>) <error text>" as an error and throws 4001 with the detail
// "Command:<command>, ReturnCode:<result>" and the given RAT and item.
[[noreturn]] void ThrowTargetCommandFailure(uint32_t handleId, const char* command,
                                            QUOR_RESULT result, E_RAT_INDEX_T rat,
                                            E_ITEM_INDEX_T item = ITEM_INDEX_UNDEFINED);

}  // namespace QUORCalibrationLibrary
