// QuorCore stand-in: the eighth generation's candidate register, its set and result queries,
// answered from the phone's truth (quorsim/candidate_register.h).

#include <cstring>
#include <string>

#include "bench/etdpd/candidate_register.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

// Outputs are zeroed before the command begins, so a refused call leaves no stale data behind.
// Null pointers are refused only after BeginTargetCommand has run: a call without a request still
// goes through it, carrying just the timeout in its fields, and an early answer from it wins over
// the argument check.
QUOR_RESULT QUOR_MMRf_QueryEtCandidateSet_V8_r(int handleId, unsigned int timeoutMs,
                                               const DpdEtCandidateSetReq* request,
                                               DpdEtCandidateSetCnf* confirm,
                                               DpdEtCandidateSetBody* sets) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (sets != nullptr) {
        std::memset(sets, 0, sizeof *sets);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" lte=%u nr=%u", request->lteRouteNum, request->nrRouteNum);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(__func__, handleId, fields,
                                                                   quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || sets == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::etdpd::AnswerCandidateSets(handleId, *request, confirm, sets);
}

QUOR_RESULT QUOR_MMRf_QueryEtCandidateResult_V8_r(int handleId, unsigned int timeoutMs,
                                                  DpdCandidateResultHeader* header,
                                                  const DpdCandidateResultReqBody* ranges,
                                                  DpdCandidateResultCnfHeader* confirm,
                                                  CandidateResultCnfBody* result) {
    // The header asks and is answered: a refused call leaves it zeroed like the answers.
    const DpdCandidateResultHeader asked = header != nullptr ? *header : DpdCandidateResultHeader{};
    // The request is already in asked, so clearing the caller's header loses nothing. This has to
    // stay below that copy, because header is both input and output.
    if (header != nullptr) {
        std::memset(header, 0, sizeof *header);
    }
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // The numbers come from asked because header has been zeroed by now; the pointer only tells
    // whether the caller gave a header at all.
    if (header != nullptr) {
        fields += quorsim::Format(" ranges=%u type=%u", asked.rangeNum, asked.type);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(__func__, handleId, fields,
                                                                   quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    // No other output is touched from here on unless all four pointers are present, so a partly
    // filled call gets zeros and kQuorInvalidArgument.
    if (header == nullptr || ranges == nullptr || confirm == nullptr || result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *header = asked;
    // The answerer reads the restored request from header and may answer in the same place.
    // confirm is not passed on, so it keeps its zeros.
    const int answer = quorsim::etdpd::AnswerCandidateResults(handleId, header, *ranges, result);
    // The request was put back into header for the call above, so a failing answer has to clear it
    // a second time to keep the rule that refused calls leave it zeroed.
    if (answer != quorsim::kQuorOk) {
        std::memset(header, 0, sizeof *header);
    }
    return answer;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
