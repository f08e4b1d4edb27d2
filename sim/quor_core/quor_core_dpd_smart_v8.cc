// QuorCore stand-in: the eighth-generation DPD smart characterisation's mode switch, candidate
// data and PA-bias and VPA write-backs, each journalled with its request fields. The mode, the
// candidate data and both results are the ET/DPD phone's (bench/etdpd/dpd_smart_phone.h).

#include <string>

#include "bench/etdpd/dpd_smart_phone.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/unsupported_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

// Carries four eighth-generation DPD smart-characterisation commands from the exported interface
// to the ET/DPD phone model. Each one clears the outputs it has, builds its field text, lets the
// bench begin the command, and then passes the request on to the phone. A result from the bench is
// returned at once, before the arguments are checked. A missing argument and a refusal by the
// phone both come back as kQuorInvalidArgument, so the caller can't tell them apart by the result.
QUOR_RESULT QUOR_MMRf_DpdSCInitDeinit_V8_r(int handleId, unsigned int timeoutMs,
                                           const EtScInitDeinitReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u deinit=%u", request->ratSel, request->deinit);
    }
    // The command begins before the null check, so a call without a request still reaches the
    // bench, with the timeout as its one field.
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The null test must stay on the left: it stops the evaluation before request is dereferenced
    // for the phone.
    if (request == nullptr || !quorsim::etdpd::SwitchDpdScMode(handleId, *request)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetDpdCandidate_V8_r(int handleId, unsigned int timeoutMs,
                                           const EtV9r2CandidateReq* request,
                                           const DpdV8CandidatePdu* pdu, MmrfDpdV8SetCnf* confirm) {
    // Clearing comes before the bench is asked, so an early result doesn't leave old values of the
    // caller in confirm.
    quorsim::ClearOutputs(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        // The text labels differ from the member names: content carries candidateBitmap and bws
        // carries tuningCidNum.
        fields += quorsim::Format(" rat=%u content=%u bws=%u", request->rat,
                                  request->candidateBitmap, request->tuningCidNum);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The pointers are tested before the phone call in the same condition, because request and pdu
    // are passed on by reference.
    if (request == nullptr || pdu == nullptr || confirm == nullptr ||
        !quorsim::etdpd::TakeDpdCandidateV8(handleId, *request, *pdu, confirm)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetDpdPaBiasResult_V8_r(int handleId, unsigned int timeoutMs,
                                              const EtBiasTuningResultReq* request,
                                              const DpdV8PaUpdateInput* updates,
                                              EtBiasTuningResultCnf* confirm,
                                              DpdV8PaUpdateOutput* results) {
    quorsim::ClearOutputs(confirm);
    // The results pointer stands for an array, so its row count has to be given here; a caller
    // must supply kDpdV8PaUpdateEntries rows.
    quorsim::ClearOutputRows(results, kDpdV8PaUpdateEntries);
    // BiasResultFields gets the raw pointer, since the request hasn't been checked for null at
    // this point.
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::BiasResultFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr ||
        !quorsim::etdpd::AnswerDpdPaBiasResult(handleId, *request, updates, confirm, results)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetDpdFullVpaResult_V8_r(int handleId, unsigned int timeoutMs,
                                               const EtGcFullOptReq* request,
                                               const DpdV8VpaUpdateInput* updates,
                                               EtGcFullOptCnf* confirm,
                                               DpdV8VpaUpdateOutput* results) {
    quorsim::ClearOutputs(confirm);
    // This array has its own length, kDpdV8VpaUpdateEntries, which must match the row type of the
    // VPA results and not that of the PA-bias ones.
    quorsim::ClearOutputRows(results, kDpdV8VpaUpdateEntries);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::FullOptFields(timeoutMs, request))) {
        return *early;
    }
    // All four pointers must be present, even if the caller has no use for one of the outputs.
    if (request == nullptr || updates == nullptr || confirm == nullptr || results == nullptr ||
        !quorsim::etdpd::AnswerDpdFullVpa(handleId, *request, updates, confirm, results)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
