// QuorCore stand-in: the first carrier-aggregation generation's fast-hopping sweep and the
// receive antenna of its rounds (quorsim/lte_fhc_ca.h).

#include "bench/model/bench.h"
#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

// Runs the carrier-aggregation sweep and, in a second command, keeps the receive antenna for a
// handle in LteFhcCaRuns. Both commands describe themselves to BeginTargetCommand before they
// judge their arguments, so an early result from there wins over kQuorInvalidArgument. The sweep
// resets its confirm first, which means an early return never leaves old results in it.
QUOR_RESULT QUOR_ERf_FHC_CaMode_r(int handleId, const LteFhcCaRequest* request,
                                  unsigned int timeoutMs, LteFhcCaConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteFhcCaConfirm{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" bands=%u rxBands=%u mask=%u", request->bandCount,
                                  request->rxBandCount, request->rxTail[0].pathMask);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // RunLteFhcCaSweep stands last in the chain because it needs both references and counts of 0
    // or 1. When it returns false, the caller sees the same code as for a bad argument.
    if (request == nullptr || confirm == nullptr || request->bandCount > 1 ||
        request->rxBandCount > 1 ||
        !quorsim::RunLteFhcCaSweep(bench, handleId, timeoutMs, *request, confirm)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ERf_SetRxAntenna_r(int handleId, unsigned int timeoutMs,
                                    const unsigned int* antenna) {
    Bench& bench = Bench::Instance();
    // A null antenna is written as -1, which keeps it distinct from antenna 0.
    const std::string fields = quorsim::Format(
        "timeout=%u antenna=%d", timeoutMs, antenna == nullptr ? -1 : static_cast<int>(*antenna));
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (antenna == nullptr || *antenna > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::LteFhcCaRuns().Update(
        handleId, [&](quorsim::LteFhcCaRun& run) { run.antenna = static_cast<int>(*antenna); });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
