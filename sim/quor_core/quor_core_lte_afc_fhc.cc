// QuorCore stand-in: the LTE phone's own sweep of CAP IDs (quorsim/lte_afc_fhc.h). The phone
// runs the steps its capability asks for on its one crystal and lists their CAP IDs; an
// initiated instrument measures them.

#include "bench/mmrf/lte_afc_fhc_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

QUOR_RESULT QUOR_ERf_FhcAfcTxCal_r(int handleId, unsigned int timeoutMs,
                                   const ErfFhcAfcTxRequest* request, ErfFhcAfcTxConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ulFrequency=%u power=%d", request->band,
                                  request->ulFrequency, request->txPower);
    }
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, fields, quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::RunLteAfcFhcSweep(bench, handleId, *request, confirm);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
