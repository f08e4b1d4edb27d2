#include "target/instrument_results.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

static_assert(sizeof(S_INSTRUMENT_ERROR_STATUS_RECORD) == sizeof(S_ERROR_STATUS_RECORD),
              "the instrument's last error has the layout of an error record");

namespace {

// The instrument's own error for its last failed call, copied into the status; false when the
// instrument has none to give. This is the instrument rule itself: a refused query is only
// the answer "none".
bool TakeInstrumentLastError(uint32_t handleId, CQuorErrorStatus& status) {
    S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
    if (!AnsweredCalls().VANTIX_Common_GetLastError_r(static_cast<int>(handleId), &lastError)) {
        return false;
    }
    S_ERROR_STATUS_RECORD record;
    std::memcpy(&record, &lastError, sizeof record);
    status.CopyFromStatusRecord(record);
    return true;
}

}  // namespace

std::function<void(int32_t)> LogLockRefusal(uint32_t handleId) {
    return [handleId](int32_t result) {
        S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
        if (!AnsweredCalls().VANTIX_Common_GetLastError_r(static_cast<int>(handleId), &lastError)) {
            LogError(handleId,
                     "VANTIX_Instrument_LOCK_r failed (%d): the instrument lock was not taken; "
                     "the instrument gives no reason",
                     static_cast<int>(result));
            return;
        }
        // The record's texts need not end in a zero.
        LogError(handleId,
                 "VANTIX_Instrument_LOCK_r failed (%d): the instrument lock was not taken: %.*s "
                 "(%u) %.*s",
                 static_cast<int>(result), static_cast<int>(sizeof lastError.message),
                 lastError.message, static_cast<unsigned>(lastError.code),
                 static_cast<int>(sizeof lastError.extraMessage), lastError.extraMessage);
    };
}

// The error is the instrument's own, as its last-error record gives it: the check adds no text
// and writes no line of its own (the instrument logs its own traffic). The call's name that
// callers pass is not part of it.
void CheckInstrumentResultFor(uint32_t handleId, int32_t instrumentResult, CQuorErrorStatus& status,
                              const char* /*call*/) {
    if (instrumentResult == 0) {
        return;
    }
    const int id = static_cast<int>(handleId);
    // A mode that cannot be read is 0: nothing is released.
    if (ReadMultiDutTestMode(handleId) == kMultiDutModeReleaseOnFailure) {
        // The error below is what the caller needs; a failed release adds nothing to it.
        AnsweredCalls().VANTIX_Instrument_UNLOCK_r(id);
    }
    if (!TakeInstrumentLastError(handleId, status)) {
        status.SetError(5011, "Please check log file.");
    }
    throw status;
}

void CheckInstrumentResultWithFallback(uint32_t handleId, int32_t instrumentResult,
                                       const InstrumentFallback& fallback, const char* detail,
                                       CQuorErrorStatus& status, const char* /*call*/) {
    if (instrumentResult == 0) {
        return;
    }
    if (!TakeInstrumentLastError(handleId, status)) {
        status.SetRatItemMode(fallback.rat, fallback.item, MODE_INDEX_NONE);
        status.SetError(fallback.code, detail);
    }
    throw status;
}

uint32_t ReadMultiDutTestMode(uint32_t handleId) {
    unsigned int mode = 0;
    if (!AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId), &mode)) {
        return 0;
    }
    return mode;
}

}  // namespace QUORCalibrationLibrary
