// QuorCore stand-in: the eighth generation's DPD smart-characterisation database query in its
// two forms, answered from the phone's truth (quorsim/etdpd.h).

#include <cstring>
#include <string>
#include <type_traits>

#include "bench/etdpd/smart_char_db.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

// Answers the DPD smart-characterisation database query for two exported entry points that differ
// in the blank row type they take. Both forward to one template, which clears the outputs, hands
// the call and its field text to the bench, checks the arguments and then asks the ET/DPD phone
// model for the answer. A result from the bench ends the call before the arguments are judged, so
// confirm and result are then still zeroed.
template <typename Blank>
QUOR_RESULT QueryDpdDatabase(const char* call, int handleId, unsigned int timeoutMs,
                             const DpdScDbV8Req* request, const Blank* blanks,
                             DpdScDbV8Cnf* confirm, DpdScDbV8Result* result) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    // The text is built in two steps because request may be null here; a null request leaves just
    // the timeout in it.
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u blanks=%u flags=%u/%u", request->ratSel,
                                  request->blankQueryNum, request->paQuery, request->vpaQuery);
    }
    if (auto early = quorsim::Bench::Instance().BeginTargetCommand(call, handleId, fields,
                                                                   quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    // A blank count of zero is accepted with a null blanks pointer; any other count needs the
    // array and may not exceed kDpdScDbV8Blanks. The null test on request comes first because the
    // later terms read through it.
    if (request == nullptr || confirm == nullptr || result == nullptr ||
        request->blankQueryNum > kDpdScDbV8Blanks ||
        (request->blankQueryNum != 0 && blanks == nullptr)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The branch is chosen at compile time from the row type. The phone call has one pointer slot
    // for each row type, so exactly one slot gets the rows and the other gets null.
    if constexpr (std::is_same_v<Blank, SmartCharDbV9Blank>) {
        quorsim::etdpd::AnswerDpdSmartCharDbV8(handleId, *request, blanks, nullptr, confirm,
                                               result);
    } else {
        quorsim::etdpd::AnswerDpdSmartCharDbV8(handleId, *request, nullptr, blanks, confirm,
                                               result);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EnQueryDpdSmartCharDb_V8_2_r(int handleId, unsigned int timeoutMs,
                                                   const DpdScDbV8Req* request,
                                                   const SmartCharDbV9Blank* blanks,
                                                   DpdScDbV8Cnf* confirm, DpdScDbV8Result* result) {
    return QueryDpdDatabase(__func__, handleId, timeoutMs, request, blanks, confirm, result);
}

QUOR_RESULT QUOR_MMRf_EnQueryDpdSmartCharDb_r(int handleId, unsigned int timeoutMs,
                                              const DpdScDbV8Req* request,
                                              const DpdScBlankInputLegacy* blanks,
                                              DpdScDbV8Cnf* confirm, DpdScDbV8Result* result) {
    return QueryDpdDatabase(__func__, handleId, timeoutMs, request, blanks, confirm, result);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
