// QuorCore stand-in: the ninth-generation multi-mode RF DPD commands of the phone
// (quorsim/dpd_v9.h has the rule).

#include "bench/etdpd/dpd_v9_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;
using quorsim::ZeroAnswer;

namespace {

// Answers the ninth-generation DPD set, start and get commands from the phone model. Requests,
// bandwidth lists and confirms use the eighth-generation types, and the payload alone has a
// ninth-generation type. Each command zeroes its outputs, begins on the bench with its field text,
// checks its pointers and calls the phone, in that order. On a refusal the outputs are zeroed once
// more, so the caller sees either a full answer or an empty one.
std::string HeaderFields(unsigned int timeoutMs, const MmrfDpdV8CmdReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" rat=%u last=%u info=%u bitmap=%u bws=%u", request->rat, request->last,
                            request->info, request->partBitmap, request->numOfBw);
    }
    return fields;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV9Payload* payload,
                                  MmrfDpdV8SetCnf* confirm) {
    ZeroAnswer(confirm);
    // The command begins before the pointers are checked, which works because HeaderFields copes
    // with a null request and the payload isn't read for the text.
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId, HeaderFields(timeoutMs, request))) {
        return *early;
    }
    // Each pointer is tested before TakeDpdV9 gets it by reference; moving the call forward would
    // dereference null.
    if (request == nullptr || payload == nullptr || confirm == nullptr ||
        !etdpd::TakeDpdV9(handleId, *request, *payload, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfDpdV8StartReq* request,
                                                  const MmrfDpdV8BwList* bandwidths,
                                                  MmrfDpdV8StartCnf* confirm) {
    // Confirm is zeroed ahead of the bench call because an early result returns without touching
    // it again.
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u check=%u bws=%u", request->rat,
                                  request->performanceCheck, request->numOfBw);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // StartDpdV9 is reached only with all three pointers set, and its false return is reported
    // like a missing argument.
    if (request == nullptr || bandwidths == nullptr || confirm == nullptr ||
        !etdpd::StartDpdV9(handleId, *request, *bandwidths, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV8BwList* bandwidths,
                                  MmrfDpdV8GetCnf* confirm, MmrfDpdV9Payload* payload) {
    ZeroAnswer(confirm);
    // The payload is an output of this command, so it's cleared here, whereas the set command
    // leaves the caller's payload alone.
    ZeroAnswer(payload);
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId, HeaderFields(timeoutMs, request))) {
        return *early;
    }
    if (request == nullptr || bandwidths == nullptr || confirm == nullptr || payload == nullptr ||
        !etdpd::ReadDpdV9(handleId, *request, *bandwidths, confirm, payload)) {
        // A failed read may have filled part of either output, so both are wiped.
        ZeroAnswer(confirm);
        ZeroAnswer(payload);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
