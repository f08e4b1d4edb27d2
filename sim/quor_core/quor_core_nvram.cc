// QuorCore stand-in: NVRAM record access.

#include <cstring>

#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// Gives the log text something to print for a null lid, since a null pointer for %s is undefined.
// The phone still gets the caller's own pointer.
const char* LidOf(const char* lid) {
    return lid != nullptr ? lid : "(null)";
}

// A read that fails answers nothing usable: a failure status and no record in the buffer.
void MarkReadFailed(NVRAM_LID_READ_CNF_T* confirm) {
    if (confirm == nullptr) {
        return;
    }
    if (confirm->buffer != nullptr) {
        // The length is read here as the size of the caller's buffer, so this must come before the
        // length is set to 0 below; the other way round no byte would be marked.
        std::memset(confirm->buffer, quorsim::kUnusableByte, confirm->length);
    }
    confirm->status = quorsim::kNvramStatusFailed;
    confirm->length = 0;
}

// The write counterpart only has a status to set, as a write hands no record back.
void MarkWriteFailed(NVRAM_LID_WRITE_CNF_T* confirm) {
    if (confirm != nullptr) {
        confirm->status = quorsim::kNvramStatusFailed;
    }
}

// A whole-record write; `loadModels` lets the phone put the records its models read in force.
QUOR_RESULT WriteRecordCommand(const char* function, int handleId, unsigned int timeoutMs,
                               const NVRAM_LID_WRITE_REQ_T* request, NVRAM_LID_WRITE_CNF_T* confirm,
                               bool loadModels) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // The request is read for the log before anything has checked it, hence the null test; with a
    // null request the fields hold the timeout alone.
    if (request != nullptr) {
        fields += quorsim::Format(" lid=%s record=%u length=%u", LidOf(request->lid),
                                  static_cast<unsigned int>(request->recordIndex), request->length);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        MarkWriteFailed(confirm);
        return *early;
    }
    const QUOR_RESULT result = bench.Phone(handleId)->WriteRecord(request, confirm);
    // Two results are at work: the return value says whether the phone took the command, the
    // confirm's status whether the record was stored. A command that was not taken is given the
    // failed status too, so a caller reading either one sees the failure.
    if (result != quorsim::kQuorOk) {
        MarkWriteFailed(confirm);
    } else if (loadModels && confirm->status == quorsim::kNvramStatusOk) {
        // Reached only when both results are good, so the models follow only what NVRAM now holds.
        // The record goes to all six loaders with its lid, and nothing here picks a loader by lid.
        quorsim::LoadEightLevelPaFromRecord(handleId, *bench.Phone(handleId), request->lid,
                                            request->buffer, request->length);
        quorsim::LoadWcdmaPathLossFromRecord(handleId, request->lid, request->buffer,
                                             request->length);
        quorsim::LoadWcdmaTxFromRecord(handleId, request->lid, request->buffer, request->length);
        quorsim::LoadTdscdmaTxDacFromRecord(handleId, request->lid, request->buffer,
                                            request->length);
        quorsim::LoadTdscdmaPathLossFromRecord(handleId, request->lid, request->buffer,
                                               request->length);
        quorsim::LoadTdscdmaTxPdFromRecord(handleId, request->lid, request->buffer,
                                           request->length);
    }
    return result;
}

}  // namespace

extern "C" {

// The length is cleared first, so an early answer does not leave an old length for the caller to
// size a buffer with. The lid goes to RecordLength as the caller gave it, null included.
QUOR_RESULT QUOR_NVRAM_GetRecLen_r(int handleId, const char* lid, unsigned int* length) {
    quorsim::ClearOutputs(length);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s", LidOf(lid)), PhoneNeed::kReady)) {
        return *early;
    }
    return bench.Phone(handleId)->RecordLength(lid, length);
}

// Unlike the writes, this does not clear the confirm at the start: it carries the caller's buffer
// pointer and length, and clearing would lose both. The failure paths therefore set the fields one
// by one.
QUOR_RESULT QUOR_NVRAM_4Bytes_LID_Read_Ex_r(int handleId, unsigned int timeoutMs,
                                            const NVRAM_LID_READ_REQ_T* request,
                                            NVRAM_LID_READ_CNF_T* confirm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" lid=%s record=%u", LidOf(request->lid),
                                  static_cast<unsigned int>(request->recordIndex));
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        // When the bench answers early, the buffer is overwritten with the unusable byte and the
        // length becomes 0. A request refused by ReadRecord further down has only its status
        // changed here.
        MarkReadFailed(confirm);
        return *early;
    }
    const QUOR_RESULT result = bench.Phone(handleId)->ReadRecord(request, confirm);
    if (result != quorsim::kQuorOk && confirm != nullptr) {
        // A refused request (no such record, too small a buffer) reads nothing into the
        // buffer, and says so.
        confirm->status = quorsim::kNvramStatusFailed;
    }
    return result;
}

QUOR_RESULT QUOR_NVRAM_4Bytes_LID_Write_Ex_r(int handleId, unsigned int timeoutMs,
                                             const NVRAM_LID_WRITE_REQ_T* request,
                                             NVRAM_LID_WRITE_CNF_T* confirm) {
    quorsim::ClearOutputs(confirm);
    // __func__ is taken here and passed down, so the bench is told the exported name and not that
    // of the shared helper. The final true lets the models load the record.
    return WriteRecordCommand(__func__, handleId, timeoutMs, request, confirm, true);
}

// The record-write service stores the record as the 4-byte LID write does; the phone's
// models take nothing from the records it carries.
QUOR_RESULT QUOR_NVRAM_WriteRecord_r(int handleId, unsigned int timeoutMs,
                                     const NVRAM_LID_WRITE_REQ_T* request,
                                     NVRAM_LID_WRITE_CNF_T* confirm) {
    quorsim::ClearOutputs(confirm);
    return WriteRecordCommand(__func__, handleId, timeoutMs, request, confirm, false);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
