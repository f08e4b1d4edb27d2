// QuorCore stand-in: the staged ET tuning's group-delay search the phone runs on one route, its
// results and its report (quorsim/et_delay_tuning.h).

#include <cstring>

#include "bench/etdpd/et_delay_tuning.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

extern "C" {

QUOR_RESULT QUOR_MMRf_StartEtDelayTuning_r(int handleId, unsigned int timeoutMs,
                                           const EtDelayTuningStartReq* request,
                                           const EtDelayTuningBlockBuffer* blocks,
                                           EtTuningStartCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u final=%u check=%u", request->ratSel,
                                  request->bwNum, request->isFinal, request->performanceCheck);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || blocks == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::StartEtDelayTuning(handleId, *request, *blocks, confirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningResult_r(int handleId, unsigned int timeoutMs,
                                               const EtDelayTuningResultReq* request,
                                               EtDelayTuningResultCnf* confirm,
                                               EtDelayTuningResultTable* table) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (table != nullptr) {
        std::memset(table, 0, sizeof *table);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->ratSel, request->bwNum);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || table == nullptr ||
        !etdpd::AnswerEtDelayTuningResult(handleId, confirm, table)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningRpt_r(int handleId, unsigned int timeoutMs,
                                            const EtDelayTuningRptReq* request,
                                            EtDelayTuningRptCnf* confirm,
                                            EtDelayTuningRptBuffer* report) {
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
        !etdpd::AnswerEtDelayTuningReport(handleId, request->packIdx, confirm, report)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
