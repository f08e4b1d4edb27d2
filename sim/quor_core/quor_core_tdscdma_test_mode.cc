// QuorCore stand-in: TD-SCDMA test-mode commands.

#include "bench/bench.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT ZEB_CAL_tl1_reset_r(int handleId, unsigned int timeoutMs) {
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                     quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
