// QuorCore stand-in: multi-mode C2K test-mode commands.

#include "bench/bench.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMC2K_UbinModeSetup_r(int handleId, unsigned int timeoutMs, unsigned char enable) {
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u value=%u", timeoutMs, enable),
            quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
