// QuorCore stand-in: the multi-mode C2K fast-hopping sweep (quorsim/c2k_fhc.h).

#include <cstring>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_fhc_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_MMC2K_StartFhc_r(int handleId, unsigned int timeoutMs,
                                  const MmC2kFhcRequest* request, MmC2kFhcConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" tx=%u rx=%u step=%u retune=%u ready=%u", request->txStepCount,
                                  request->rxStepCount, request->stepUs, request->retuneUs,
                                  request->rxReadyUs);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->txStepCount > kMmC2kFhcSteps ||
        request->rxStepCount > kMmC2kFhcSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::RunC2kFhcSweep(bench, handleId, *request, confirm);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
