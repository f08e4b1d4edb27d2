// QuorCore stand-in: the eighth- and ninth-generation multi-mode RF DPD commands of the phone
// (quorsim/dpd_v8.h and quorsim/dpd_v9.h have the rules). Both generations take the same
// headers; only the data record differs.

#include "bench/etdpd/dpd_v8_phone.h"
#include "bench/etdpd/dpd_v9_phone.h"
#include "bench/etdpd/et_v8_delay_search.h"
#include "bench/etdpd/et_v8_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"
#include "quorsim/et_v8_smart.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;
using quorsim::ZeroAnswer;

namespace {

// Runs the eighth- and ninth-generation DPD commands and the eighth-generation ET commands through
// a few shared templates. Each template covers one kind of command, set, start or get, and takes
// the phone model's function as a callable, so a generation is chosen by the payload type and the
// function passed in. The order inside is fixed: zero the outputs, begin the command on the bench,
// check the pointers, call the phone, and zero the outputs again on refusal. Commands whose
// request has a different shape follow the same order in their own bodies.
std::string HeaderFields(unsigned int timeoutMs, const MmrfDpdV8CmdReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        // These members are formatted as they arrive, before any check, so the bench also sees the
        // values of a request that is refused later.
        fields +=
            quorsim::Format(" rat=%u last=%u info=%u bitmap=%u bws=%u", request->rat, request->last,
                            request->info, request->partBitmap, request->numOfBw);
    }
    return fields;
}

// Take is any callable with the arguments handle, request, payload and confirm that returns
// something testable as true on success. Payload is deduced from the caller's pointer, so a
// payload and a function from different generations don't compile together unless their types
// convert.
template <typename Payload, typename Take>
QUOR_RESULT SetDpd(const char* function, int handleId, unsigned int timeoutMs,
                   const MmrfDpdV8CmdReq* request, const Payload* payload, MmrfDpdV8SetCnf* confirm,
                   Take take) {
    ZeroAnswer(confirm);
    // HeaderFields accepts a null request, which is why the command can begin ahead of the pointer
    // check.
    if (auto early =
            quorsim::BeginReadyCommand(function, handleId, HeaderFields(timeoutMs, request))) {
        return *early;
    }
    // The callable takes references, so the null tests have to stay in front of it.
    if (request == nullptr || payload == nullptr || confirm == nullptr ||
        !take(handleId, *request, *payload, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// The bandwidth list is a separate argument from the request that holds numOfBw, and both must be
// present. The list's content isn't part of the field text, just its count.
template <typename Start>
QUOR_RESULT StartDpd(const char* function, int handleId, unsigned int timeoutMs,
                     const MmrfDpdV8StartReq* request, const MmrfDpdV8BwList* bandwidths,
                     MmrfDpdV8StartCnf* confirm, Start start) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u check=%u bws=%u", request->rat,
                                  request->performanceCheck, request->numOfBw);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    // Refusal by the phone and a missing pointer share one path, so in both cases confirm ends up
    // zeroed and the result is kQuorInvalidArgument.
    if (request == nullptr || bandwidths == nullptr || confirm == nullptr ||
        !start(handleId, *request, *bandwidths, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Unlike the set form, payload is an output here. It's therefore zeroed together with confirm,
// both before the command begins and after a refusal, and a caller can't get a valid confirm
// beside a half-filled payload.
template <typename Payload, typename Read>
QUOR_RESULT GetDpd(const char* function, int handleId, unsigned int timeoutMs,
                   const MmrfDpdV8CmdReq* request, const MmrfDpdV8BwList* bandwidths,
                   MmrfDpdV8GetCnf* confirm, Payload* payload, Read read) {
    ZeroAnswer(confirm);
    ZeroAnswer(payload);
    if (auto early =
            quorsim::BeginReadyCommand(function, handleId, HeaderFields(timeoutMs, request))) {
        return *early;
    }
    // Both outputs are required; there is no way to ask for confirm alone.
    if (request == nullptr || bandwidths == nullptr || confirm == nullptr || payload == nullptr ||
        !read(handleId, *request, *bandwidths, confirm, payload)) {
        ZeroAnswer(confirm);
        ZeroAnswer(payload);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetDpd_V8_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV8Payload* payload,
                                  MmrfDpdV8SetCnf* confirm) {
    // The phone function's parameter types must line up with the payload type above; this pairing
    // is all that makes the call an eighth-generation one.
    return SetDpd(__func__, handleId, timeoutMs, request, payload, confirm, &etdpd::TakeDpdV8);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfDpdV8StartReq* request,
                                                  const MmrfDpdV8BwList* bandwidths,
                                                  MmrfDpdV8StartCnf* confirm) {
    // The start request, the bandwidth list and confirm have the same types in both generations,
    // so the compiler wouldn't notice if the V8 and V9 functions were swapped here.
    return StartDpd(__func__, handleId, timeoutMs, request, bandwidths, confirm,
                    &etdpd::StartDpdV8);
}

QUOR_RESULT QUOR_MMRf_GetDpd_V8_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV8BwList* bandwidths,
                                  MmrfDpdV8GetCnf* confirm, MmrfDpdV8Payload* payload) {
    return GetDpd(__func__, handleId, timeoutMs, request, bandwidths, confirm, payload,
                  &etdpd::ReadDpdV8);
}

QUOR_RESULT QUOR_MMRf_SetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV9Payload* payload,
                                  MmrfDpdV8SetCnf* confirm) {
    // Only the payload type and the phone function differ from the V8 call; the request and
    // confirm are the V8 ones.
    return SetDpd(__func__, handleId, timeoutMs, request, payload, confirm, &etdpd::TakeDpdV9);
}

QUOR_RESULT QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfDpdV8StartReq* request,
                                                  const MmrfDpdV8BwList* bandwidths,
                                                  MmrfDpdV8StartCnf* confirm) {
    return StartDpd(__func__, handleId, timeoutMs, request, bandwidths, confirm,
                    &etdpd::StartDpdV9);
}

QUOR_RESULT QUOR_MMRf_GetDpd_V9_r(int handleId, unsigned int timeoutMs,
                                  const MmrfDpdV8CmdReq* request, const MmrfDpdV8BwList* bandwidths,
                                  MmrfDpdV8GetCnf* confirm, MmrfDpdV9Payload* payload) {
    // Payload is deduced as MmrfDpdV9Payload, so the template zeroes the size of the
    // ninth-generation record.
    return GetDpd(__func__, handleId, timeoutMs, request, bandwidths, confirm, payload,
                  &etdpd::ReadDpdV9);
}

// The combined ET/DPD sequence's opening and closing event: the phone takes a request of its
// two words (0, then 0 to open or 1 to close) and refuses any other.
QUOR_RESULT QUOR_MMRf_EtDpdInitDeinit_V1(int handleId, unsigned int timeoutMs,
                                         const MmrfEtDpdInitDeinitReq* request) {
    // The two words are formatted before they are judged, so a request with deinit=2 is seen by
    // the bench with that value and then refused.
    const std::string fields = request != nullptr
                                   ? quorsim::Format("timeout=%u reserved=%u deinit=%u", timeoutMs,
                                                     request->reserved, request->deinit)
                                   : quorsim::Format("timeout=%u", timeoutMs);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // With reserved at 0, a deinit of 0 or 1 passes and 2 or more fails. No phone model function
    // is called here, so an accepted request changes nothing beyond what beginning the command
    // does.
    if (request == nullptr || request->reserved != 0 || request->deinit > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// The ET generation's data commands take the DPD headers and confirms.
QUOR_RESULT QUOR_MMRf_SetEt_V8_r(int handleId, unsigned int timeoutMs,
                                 const MmrfEtV8CmdReq* request, const MmrfEtV8Payload* payload,
                                 MmrfEtV8SetCnf* confirm) {
    // The ET phone function also wants the timeout, which SetDpd doesn't pass to its callable. The
    // lambda captures it and so turns a five-argument function into the four-argument one the
    // template calls.
    return SetDpd(
        __func__, handleId, timeoutMs, request, payload, confirm,
        [timeoutMs](int handle, const MmrfEtV8CmdReq& r, const MmrfEtV8Payload& p,
                    MmrfEtV8SetCnf* c) { return etdpd::TakeEtV8(handle, timeoutMs, r, p, c); });
}

// This start has its own body because its field text includes the calibration type and an accepted
// start can set off further work. Its clearing and checking follow the order of StartDpd.
QUOR_RESULT QUOR_MMRf_StartEtFacCal_V8_r(int handleId, unsigned int timeoutMs,
                                         const MmrfEtV8StartReq* request,
                                         const MmrfEtV8BwList* bandwidths,
                                         MmrfEtV8StartCnf* confirm) {
    ZeroAnswer(confirm);
    const std::string fields =
        request != nullptr
            ? quorsim::Format("timeout=%u rat=%u type=%u check=%u bws=%u", timeoutMs, request->rat,
                              request->calibrationType, request->performanceCheck, request->numOfBw)
            : quorsim::Format("timeout=%u", timeoutMs);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // StartEtV8 writes confirm, including the status read below, so that status means something
    // only after this call has succeeded.
    if (request == nullptr || bandwidths == nullptr || confirm == nullptr ||
        !etdpd::StartEtV8(handleId, timeoutMs, *request, *bandwidths, confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    // With status 1 the candidate run comes first and the delay search second, both for the
    // requested calibration type. Any other status skips them, yet the call still returns kQuorOk,
    // so a caller has to read confirm->status to know how the start went.
    if (confirm->status == 1) {
        etdpd::RunEtV8Candidate(handleId, request->calibrationType);
        etdpd::RunEtV8DelaySearch(handleId, request->calibrationType, *bandwidths);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationLog_V8_r(int handleId, unsigned int timeoutMs,
                                               const MmrfEtV8LogReq* request,
                                               MmrfEtV8LogCnf* confirm, MmrfEtV8LogBuffer* log) {
    // Confirm and the log buffer are cleared as a pair, here and after a refusal, so that a count
    // in one can't refer to stale entries in the other.
    ZeroAnswer(confirm);
    ZeroAnswer(log);
    const std::string fields = request != nullptr
                                   ? quorsim::Format("timeout=%u rat=%u entries=%u", timeoutMs,
                                                     request->rat, request->numOfEntries)
                                   : quorsim::Format("timeout=%u", timeoutMs);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // The requested number of entries is passed on unchecked by this function; LogEtV8 decides
    // whether to take it.
    if (request == nullptr || confirm == nullptr || log == nullptr ||
        !etdpd::LogEtV8(handleId, timeoutMs, *request, confirm, log)) {
        ZeroAnswer(confirm);
        ZeroAnswer(log);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEt_V8_r(int handleId, unsigned int timeoutMs,
                                 const MmrfEtV8CmdReq* request, const MmrfEtV8BwList* bandwidths,
                                 MmrfEtV8GetCnf* confirm, MmrfEtV8Payload* payload) {
    // The capture adds the timeout for ReadEtV8, as in the ET set command, while GetDpd keeps
    // charge of clearing both outputs.
    return GetDpd(
        __func__, handleId, timeoutMs, request, bandwidths, confirm, payload,
        [timeoutMs](int handle, const MmrfEtV8CmdReq& r, const MmrfEtV8BwList& l, MmrfEtV8GetCnf* c,
                    MmrfEtV8Payload* p) { return etdpd::ReadEtV8(handle, timeoutMs, r, l, c, p); });
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
