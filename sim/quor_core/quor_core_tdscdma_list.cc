// QuorCore stand-in: the TD-SCDMA list mode (quorsim/tdscdma_nsft.h). The phone runs its plan
// of one or two frequencies on the step test's model against what the instrument's armed plan
// sends, and confirms each one's bit counts and the RSCP of its three levels.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT ZEB_LIST_MODE_start_r(int handleId, unsigned int timeoutMs,
                                  const TdscdmaListDutPlan* plan, TdscdmaListConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u frequencies=%u", timeoutMs,
                            plan != nullptr ? plan->frequencyCount : 0u))) {
        return *early;
    }
    if (plan == nullptr || confirm == nullptr || plan->frequencyCount == 0 ||
        plan->frequencyCount > kTdscdmaListMaxFrequencies) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t s = 0; s < plan->frequencyCount; ++s) {
        if (!quorsim::TdscdmaBandOfUarfcn(plan->uarfcn[s])) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    *confirm = quorsim::RunTdscdmaList(quorsim::Bench::Instance(), handleId, *plan);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
