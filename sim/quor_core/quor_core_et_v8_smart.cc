// QuorCore stand-in: the eighth-generation ET smart characterisation's candidate command and
// database queries (quorsim/et_v8_smart.h has the rule; the candidate register is the shared
// one of quor_core_candidate_register.cc).

#include <type_traits>

#include "bench/etdpd/et_v8_smart_db.h"
#include "bench/etdpd/et_v8_smart_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::ZeroAnswer;

namespace {

std::string DbFields(unsigned int timeoutMs, const EtSmartCharQueryReq* request) {
    return request != nullptr
               ? quorsim::Format("timeout=%u rat=%u blanks=%u flags=%u/%u/%u", timeoutMs,
                                 request->ratSel, request->blankQueryNum, request->etmQuery,
                                 request->paQuery, request->gcQuery)
               : quorsim::Format("timeout=%u", timeoutMs);
}

// Both forms of the database: zeroed answers, a ready phone, at most 1,024 blanks and the
// blanks themselves when any are counted.
template <typename Blank, typename Result>
QUOR_RESULT QueryDb(const char* function, int handleId, unsigned int timeoutMs,
                    const EtSmartCharQueryReq* request, const Blank* blanks,
                    EtSmartCharQueryCnf* confirm, Result* result) {
    ZeroAnswer(confirm);
    ZeroAnswer(result);
    if (auto early = quorsim::BeginReadyCommand(function, handleId, DbFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || result == nullptr ||
        request->blankQueryNum > kEtV8ScBlanks ||
        (request->blankQueryNum != 0 && blanks == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    if constexpr (std::is_same_v<Blank, EtV8ScBlank>) {
        quorsim::etdpd::AnswerEtV8SmartCharDb(handleId, *request, blanks, nullptr, confirm, result,
                                              nullptr);
    } else {
        quorsim::etdpd::AnswerEtV8SmartCharDb(handleId, *request, nullptr, blanks, confirm, nullptr,
                                              result);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetEtCandidate_V8_r(int handleId, unsigned int timeoutMs,
                                          const MmrfEtV8CandidateReq* request,
                                          const MmrfEtV8CandidateBlock* block,
                                          MmrfEtV8CandidateCnf* confirm) {
    ZeroAnswer(confirm);
    const std::string fields =
        request != nullptr
            ? quorsim::Format("timeout=%u rat=%u bitmap=0x%X bws=%u", timeoutMs, request->rat,
                              request->candidateBitmap, request->numOfBw)
            : quorsim::Format("timeout=%u", timeoutMs);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || block == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::etdpd::TakeEtV8Candidate(handleId, *request, *block, confirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EnQueryEtSmartCharDb_V8_r(int handleId, unsigned int timeoutMs,
                                                const EtSmartCharQueryReq* request,
                                                const EtV8ScBlank* blanks,
                                                EtSmartCharQueryCnf* confirm,
                                                EtSmartCharQueryResult* result) {
    return QueryDb(__func__, handleId, timeoutMs, request, blanks, confirm, result);
}

QUOR_RESULT QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r(int handleId, unsigned int timeoutMs,
                                                  const EtSmartCharQueryReq* request,
                                                  const EtV8ScBlankV2* blanks,
                                                  EtSmartCharQueryCnf* confirm,
                                                  EtV8ScQueryResultV2* result) {
    return QueryDb(__func__, handleId, timeoutMs, request, blanks, confirm, result);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
