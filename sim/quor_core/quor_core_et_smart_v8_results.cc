// QuorCore stand-in: the eighth-generation ET smart characterisation's end, its delay tuning
// report and its ETM, PA-bias and GC write-backs. The end and the ETM and PA-bias stores are
// the ET phone's (quorsim/et_v8_smart.h); the full GC optimisation, which the V9r2
// characterisation shares, answers from the phone's ET routes (bench/etdpd/et_full_gc_result.h);
// the delay report answers from the phone's last delay search (bench/etdpd/et_v8_delay_search.h).

#include <string>

#include "bench/etdpd/et_full_gc_result.h"
#include "bench/etdpd/et_v8_delay_search.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"
#include "quorsim/et_v8_smart.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_EtSmartCharEnd_V8_r(int handleId, unsigned int timeoutMs) {
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId, quorsim::TimeoutFields(timeoutMs))) {
        return *early;
    }
    quorsim::etdpd::EndEtV8SmartChar(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtDelayTuningRpt_V8_r(int handleId, unsigned int timeoutMs,
                                               const EtDelayTuningRptReq* request,
                                               EtDelayTuningRptCnf* confirm,
                                               EtDelayTuningRptBuffer* report) {
    quorsim::ClearOutputs(confirm, report);
    std::string fields = quorsim::TimeoutFields(timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u pack=%u", request->ratSel, request->packIdx);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The phone's ET routes are LTE ones; an NR request finds nothing to report.
    if (request == nullptr || confirm == nullptr || report == nullptr || request->ratSel != 0 ||
        !quorsim::etdpd::AnswerEtV8DelayReport(handleId, request->packIdx, confirm, report)) {
        quorsim::ClearOutputs(confirm, report);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetEtmBiasTuningResult_V8_r(int handleId, unsigned int timeoutMs,
                                                  const EtBiasTuningResultReq* request,
                                                  const EtmUpdateEntry* updates,
                                                  EtBiasTuningResultCnf* confirm,
                                                  EtV8EtmUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtmUpdateEntries);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::BiasResultFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr ||
        !quorsim::etdpd::StoreEtV8EtmResult(handleId, *request, updates, confirm, results)) {
        quorsim::ClearOutputs(confirm);
        quorsim::ClearOutputRows(results, kEtmUpdateEntries);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetEtPaBiasTuningResult_V8_r(int handleId, unsigned int timeoutMs,
                                                   const EtBiasTuningResultReq* request,
                                                   const EtV8PaUpdateEntry* updates,
                                                   EtBiasTuningResultCnf* confirm,
                                                   EtV8PaUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtV8PaUpdateEntries);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::BiasResultFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr ||
        !quorsim::etdpd::StoreEtV8PaResult(handleId, *request, updates, confirm, results)) {
        quorsim::ClearOutputs(confirm);
        quorsim::ClearOutputRows(results, kEtV8PaUpdateEntries);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtFullGcOptResult_V8_r(int handleId, unsigned int timeoutMs,
                                                const EtGcFullOptReq* request,
                                                const EtV8GcUpdateEntry* updates,
                                                EtGcFullOptCnf* confirm,
                                                EtV8GcUpdateResult* results) {
    quorsim::ClearOutputs(confirm);
    quorsim::ClearOutputRows(results, kEtV8GcUpdateEntries);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::FullOptFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::etdpd::AnswerEtFullGcOpt(handleId, *request, updates, confirm, results);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
