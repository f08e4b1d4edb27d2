#pragma once
// The check every item and every fast-hopping unit applies to an instrument command's
// result, the instrument lock's refusal line and the instrument's multi-DUT test mode.

#include <cstdint>
#include <functional>

#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

// The instrument's multi-DUT test mode in which a failed command releases the instrument.
inline constexpr uint32_t kMultiDutModeReleaseOnFailure = 2;
// The sync phase and group an item's attempt marks.
inline constexpr unsigned int kItemSyncPhase = 4;
inline constexpr unsigned int kItemSyncGroup = 0;

// Returns for 0. Otherwise (in multi-DUT mode 2 after releasing the instrument) fills the
// status from the instrument library's last error, or with 5011 "Please check log file." when
// there is none, and throws a copy. The status carries the instrument's record as it is and
// nothing is logged: `call` names the failed call in the caller's code only and is not part
// of the error.
void CheckInstrumentResultFor(uint32_t handleId, int32_t instrumentResult, CQuorErrorStatus& status,
                              const char* call = nullptr);
// Returns for 0. Otherwise fills the status from the instrument library's last error, or with
// the fallback's RAT, item and code and `detail` when there is none, and throws a copy; the
// test mode is not read and nothing is released; `call` as above.
void CheckInstrumentResultWithFallback(uint32_t handleId, int32_t instrumentResult,
                                       const InstrumentFallback& fallback, const char* detail,
                                       CQuorErrorStatus& status, const char* call = nullptr);
// The refusal action of the instrument lock: the DUT's own log names the lock it could not take
// and, from the instrument's last error, how long it waited and which handle held it; the
// status the caller sees carries only the call's name.
std::function<void(int32_t)> LogLockRefusal(uint32_t handleId);
// The instrument's multi-DUT test mode; 0 when the instrument cannot tell.
uint32_t ReadMultiDutTestMode(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
