// QuorCore stand-in: the WCDMA PRACH access (quorsim/wcdma_prach_access.h). The phone sends its
// preambles only on a downlink it hears; the confirm's first byte says whether it sent them.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_prach_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_3Grf_TxAccess_r(int handleId, unsigned int timeoutMs,
                                 const WcdmaTxAccessRequest* request,
                                 WcdmaTxAccessConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" ul=%u dl=%u power=%d", request->uplinkUarfcn,
                                  request->downlinkUarfcn, request->preambleInitialDbm);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::RunWcdmaPrachAccess(quorsim::Bench::Instance(), handleId, *request, confirm);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
