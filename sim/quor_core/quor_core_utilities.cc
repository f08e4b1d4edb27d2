// QuorCore stand-in: version, error texts and the support query.

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/support_query.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_GetDLLVer(unsigned int* major, unsigned int* minor, unsigned int* build,
                           unsigned int* revision) {
    quorsim::ClearOutputs(major, minor, build, revision);
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, quorsim::kAnyHandle, "", PhoneNeed::kNone)) {
        return *early;
    }
    if (major == nullptr || minor == nullptr || build == nullptr || revision == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::DllVersion version = bench.QuorCoreVersion();
    *major = version.major;
    *minor = version.minor;
    *build = version.build;
    *revision = version.revision;
    return quorsim::kQuorOk;
}

const char* QUOR_GetErrorString(QUOR_RESULT result) {
    Bench& bench = Bench::Instance();
    if (bench.EnterCall(__func__, quorsim::kAnyHandle, quorsim::Format("result=%d", result))) {
        return "";
    }
    return bench.ErrorTexts().Text(result);
}

QUOR_RESULT QUOR_QueryIfFunctionSupportedByTarget_r(int handleId, unsigned int timeoutMs,
                                                    const char* functionName) {
    return quorsim::AnswerSupportQuery(__func__, handleId, timeoutMs, functionName);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary

namespace quorsim {

QUORCalibrationLibrary::QUOR_RESULT AnswerSupportQuery(const char* function, int handleId,
                                                       unsigned int timeoutMs,
                                                       const char* functionName) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId,
                                     Format("timeout=%u name=%s", timeoutMs,
                                            functionName != nullptr ? functionName : "(null)"),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (auto answer = CapabilityProfiles::Instance().SupportAnswer(handleId, functionName)) {
        return *answer;
    }
    return bench.Phone(handleId)->QuerySupport(functionName);
}

}  // namespace quorsim
