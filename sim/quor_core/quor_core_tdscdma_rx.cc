// QuorCore stand-in: the TD-SCDMA Rx path-loss services. The support query answers from the
// phone's function list (or the answer a test set); the path-loss record is composed to the
// front of its image, and writing it loads the phone's table (tdscdma_phone_state.h); the
// calibration information of an eight-mode receiver is the record the phone's profile holds.

#include <algorithm>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"
#include "quor_core/support_query.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT ZEB_CAL_QueryAPISupported_r(int handleId, unsigned int timeoutMs,
                                        const char* functionName) {
    return quorsim::AnswerSupportQuery(__func__, handleId, timeoutMs, functionName);
}

QUOR_RESULT QUOR_NVRAM_Compose_TD_A_PathLossData_r(int handleId, const TdscdmaPathLossData* record,
                                                   unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, record, buffer, length);
}

QUOR_RESULT ZEB_RFCAL_GetCalInfo_r(int handleId, unsigned int timeoutMs,
                                   const TdscdmaCalInfoRequest* request,
                                   TdscdmaCalInfoRecord* record) {
    if (record != nullptr) {
        std::memset(record, 0, sizeof *record);
    }
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u request=%u", timeoutMs,
                                                     request != nullptr ? request->one : 0u),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || record == nullptr || request->one != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(handleId);
    const auto found = profile.records.find(__func__);
    if (found != profile.records.end()) {
        std::memcpy(record, found->second.data(), std::min(sizeof *record, found->second.size()));
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
