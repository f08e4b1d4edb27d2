// QuorCore stand-in: the LTE Tx test run by arrangement (quorsim/nsft.h). The phone syncs to
// each part's downlink and transmits the part's steps by the tables it holds; a part it cannot
// sync to ends the run with its status word, the command itself answering 0.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_legacy_tx_plan.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

template <typename Request>
QUOR_RESULT RunArrangement(const char* function, int handleId, const Request* request,
                           unsigned int timeoutMs, unsigned int* status) {
    Bench& bench = Bench::Instance();
    if (status != nullptr) {
        *status = 0;
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" parts=%u cell=%u", request->header.partCount, request->header.cellId);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto sync = quorsim::RunLegacyTxArrangement(bench, handleId, *request);
    if (!sync) {
        return quorsim::kQuorInvalidArgument;
    }
    *status = *sync;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_Start_TxNsft_r(int handleId, const LteNsftTxRequest* request,
                                    unsigned int timeoutMs, unsigned int* status) {
    return RunArrangement(__func__, handleId, request, timeoutMs, status);
}

QUOR_RESULT QUOR_ERf_Start_TxNsftWithSignalPath_r(int handleId,
                                                  const LteNsftArrangement* arrangement,
                                                  unsigned int timeoutMs, unsigned int* status) {
    return RunArrangement(__func__, handleId, arrangement, timeoutMs, status);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
