// QuorCore stand-in: the V9r2 ET smart characterisation's group-delay tuning report
// (bench/etdpd/et_v9r2_delay_report.h).

#include <cstring>

#include "bench/etdpd/et_v9r2_delay_report.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

extern "C" {

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningRpt_V9R_r(int handleId, unsigned int timeoutMs,
                                                const EtDelayTuningRptReq* request,
                                                EtDelayTuningRptCnf* confirm,
                                                EtV9r2DelayRptBuffer* report) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (report != nullptr) {
        std::memset(report, 0, sizeof *report);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u pack=%u", request->ratSel, request->packIdx);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || report == nullptr ||
        !etdpd::AnswerEtV9r2DelayReport(handleId, request->ratSel, request->packIdx, confirm,
                                        report)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
