// QuorCore stand-in: the NR FR2 RF self-calibration of the phone (quorsim/etdpd.h has the
// rule), on the AIF-only environment the phone holds.

#include <cstring>

#include "bench/etdpd/fr2_self_cal.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_chamber.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;

namespace {

// A query of one of the phone's 500-entry tables: the table zeroed, then filled.
template <typename Entry, typename Fill>
QUOR_RESULT AnswerTable(const char* function, int handleId, unsigned int timeoutMs,
                        std::uint16_t* count, Entry* entries, Fill fill) {
    // Clearing comes before the command begins and before the null checks, so an early return also
    // leaves no old count or entries behind.
    quorsim::ClearOutputs(count);
    // The whole table is zeroed whatever the count turns out to be, so the caller's array must
    // have room for kFr2Entries entries even if it expects fewer.
    if (entries != nullptr) {
        std::memset(entries, 0, sizeof *entries * kFr2Entries);
    }
    // The name is handed in because __func__ in this template would give AnswerTable for every
    // query instead of the exported command.
    if (auto early = quorsim::BeginReadyCommand(function, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (count == nullptr || entries == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // fill can use both pointers without checks of its own, and has no way to fail the command:
    // its result is not looked at.
    fill(handleId, count, entries);
    return quorsim::kQuorOk;
}

// A write of a data block described by its request: the confirm zeroed, then the phone's answer.
template <typename Request, typename Confirm, typename Write>
QUOR_RESULT AnswerBlockWrite(const char* function, int handleId, unsigned int timeoutMs,
                             const Request* request, std::uint32_t totalBytes,
                             const std::uint8_t* data, Confirm* confirm, Write write) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    // totalBytes is a separate argument, so it is in the text even when the request is null; the
    // count is added only when there is a request to read it from.
    std::string fields = quorsim::Format("timeout=%u total=%u", timeoutMs, totalBytes);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u", request->count);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    // A null data pointer is refused even with totalBytes of 0, unlike the reads below, which
    // accept a null buffer of capacity 0.
    if (request == nullptr || data == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The write's own result becomes the command's, so a block can still be refused after the
    // pointer checks have passed.
    return write(handleId, *request, totalBytes, data, confirm);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NRf_GetFR2ProfileInfo(int handleId, unsigned int timeoutMs, std::uint16_t* count,
                                       Fr2ProfileEntry* entries) {
    return AnswerTable(__func__, handleId, timeoutMs, count, entries, etdpd::Fr2ProfileEntries);
}

// Request and confirm have the same type but must be different objects: the confirm is zeroed
// before the request is read, so sharing one would wipe the count and the entries to be written.
QUOR_RESULT QUOR_NRf_WriteFR2ProfileInfo(int handleId, unsigned int timeoutMs,
                                         const Fr2ProfileWriteReq* request,
                                         std::uint32_t totalBytes, const std::uint8_t* data,
                                         Fr2ProfileWriteReq* confirm) {
    return AnswerBlockWrite(__func__, handleId, timeoutMs, request, totalBytes, data, confirm,
                            etdpd::WriteFr2Profile);
}

// The caller passes no settings for the run. What varies is taken from the state held for the
// handle, so that state must be set up before this call.
QUOR_RESULT QUOR_NRf_StartFR2SelfCal(int handleId, unsigned int timeoutMs,
                                     Fr2SelfCalStartCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The chamber state is looked up only after the command has been accepted and confirm checked,
    // then passed by value, so the calibration code needs no access to Fr2Phones.
    const bool aifOnly = quorsim::Fr2Phones().Get(handleId).aifOnly;
    etdpd::StartFr2SelfCal(handleId, aifOnly, confirm);
    return quorsim::kQuorOk;
}

// Not built on AnswerTable, since the size of this array is the caller's choice and not the fixed
// kFr2Entries.
QUOR_RESULT QUOR_NRf_GetFR2SelfCalDebugInfo(int handleId, unsigned int timeoutMs,
                                            std::uint16_t* count, Fr2DebugMessage* messages,
                                            std::uint16_t capacity) {
    quorsim::ClearOutputs(count);
    // capacity counts messages, not bytes, hence the multiplication. It must not exceed the real
    // length of the array, as all of it is written before any check.
    if (messages != nullptr) {
        std::memset(messages, 0, sizeof *messages * capacity);
    }
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId, quorsim::Format("timeout=%u capacity=%u", timeoutMs, capacity))) {
        return *early;
    }
    // A null array is accepted only together with capacity 0; null with capacity 8 is refused.
    // count is needed in both cases.
    if (count == nullptr || (messages == nullptr && capacity != 0)) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::Fr2DebugMessages(handleId, count, messages, capacity);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NRf_GetFR2SelfCalInfo(int handleId, unsigned int timeoutMs, std::uint16_t* count,
                                       Fr2SelfCalItem* items) {
    return AnswerTable(__func__, handleId, timeoutMs, count, items, etdpd::Fr2Items);
}

// Reads the data of the items named in the request into one byte buffer, with the placed list as
// the confirm. Here capacity is in bytes, unlike in QUOR_NRf_GetFR2SelfCalDebugInfo.
QUOR_RESULT QUOR_NRf_GetFR2SelfCalData(int handleId, unsigned int timeoutMs,
                                       const Fr2SelfCalDataReq* request,
                                       Fr2SelfCalPlacedList* confirm, std::uint8_t* data,
                                       std::uint32_t capacity) {
    quorsim::ClearOutputs(confirm);
    // The full capacity is zeroed, so bytes the read does not fill are 0 and not left over from an
    // earlier call.
    if (data != nullptr) {
        std::memset(data, 0, capacity);
    }
    std::string fields = quorsim::Format("timeout=%u capacity=%u", timeoutMs, capacity);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u", request->count);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || (data == nullptr && capacity != 0)) {
        return quorsim::kQuorInvalidArgument;
    }
    // Whether the request can be met within capacity is for ReadFr2ItemData to decide, and its
    // result is returned unchanged.
    return etdpd::ReadFr2ItemData(handleId, *request, confirm, data, capacity);
}

// The request has the type that QUOR_NRf_GetFR2SelfCalData uses for its confirm, so a list
// obtained from a read has the form a write needs.
QUOR_RESULT QUOR_NRf_SetFR2SelfCalData(int handleId, unsigned int timeoutMs,
                                       const Fr2SelfCalPlacedList* request,
                                       std::uint32_t totalBytes, const std::uint8_t* data,
                                       Fr2SelfCalSetCnf* confirm) {
    return AnswerBlockWrite(__func__, handleId, timeoutMs, request, totalBytes, data, confirm,
                            etdpd::WriteFr2ItemData);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
