// QuorCore stand-in: the staged tuning's full GC optimum, which the phone spreads over the
// bandwidth entry of its last GC tuning start and holds (quorsim/etdpd.h).

#include <cstring>

#include "bench/etdpd/et_full_gc.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_GetEtFullGcOptResult_r(int handleId, unsigned int timeoutMs,
                                             const EtGcFullOptReq* request,
                                             const EtGcUpdateEntry* updates,
                                             EtGcFullOptCnf* confirm, EtGcUpdateResult* results) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (results != nullptr) {
        std::memset(results, 0, sizeof(EtGcUpdateResult) * kEtGcUpdateEntries);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->ratSel, request->gcDataNum);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(__func__, handleId, fields,
                                                                   quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::etdpd::AnswerFullGc(handleId, *request, updates, confirm, results);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
