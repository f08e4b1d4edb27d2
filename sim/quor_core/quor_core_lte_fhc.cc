// QuorCore stand-in: the LTE fast-hopping sweep (quorsim/lte_fhc.h). The phone runs a round's
// Tx and Rx parts slot by slot on the physical model against the instrument's armed
// instruction set and reports each slot's detector rows and RSSI.

#include "bench/model/bench.h"
#include "bench/mmrf/lte_fhc_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_ERf_FHC_r(int handleId, unsigned int timeoutMs, const LteFhcRequest* request,
                           LteFhcConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteFhcConfirm{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" txBands=%u rxBands=%u", request->txBandCount, request->rxBandCount);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->txBandCount > kLteFhcRoundSlots ||
        request->rxBandCount > kLteFhcRoundSlots) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::RunLteFhcRound(bench, handleId, timeoutMs, *request, confirm);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
