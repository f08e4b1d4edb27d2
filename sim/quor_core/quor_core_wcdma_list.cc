// QuorCore stand-in: the WCDMA list mode (quorsim/wcdma_list.h). The phone runs its request's
// channel pairs in turn on the step test's model against what the instrument's armed plan
// sends, and confirms its sync status, each frequency's bit counts and its RSSI per LNA mode.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "bench/nsft/wcdma_list_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_3Grf_NSFT_List_Mode_Start_r(int handleId, unsigned int timeoutMs,
                                             const WcdmaListDutRequest* request,
                                             WcdmaListDutConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u frequencies=%u", timeoutMs,
                            request != nullptr ? request->frequencyCount : 0u))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || quorsim::WcdmaListRequestFault(*request)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::StopWcdmaHspa(handleId);
    *confirm = quorsim::RunWcdmaList(quorsim::Bench::Instance(), handleId, *request);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
