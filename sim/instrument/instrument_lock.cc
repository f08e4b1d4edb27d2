// Instrument library stand-in: the lock and release of the shared instrument.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

// Any value from the opening check ends the call before the lock is touched; otherwise the lock's
// own code goes back to the caller unchanged.
int VANTIX_Instrument_LOCK_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Bench::Instance().Instrument().Lock(handleId);
}

// Same order as the lock: the opening check first, then the release, whose code is returned as it
// is.
int VANTIX_Instrument_UNLOCK_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Bench::Instance().Instrument().Unlock(handleId);
}

int VANTIX_Instrument_ReleaseShared_r(int handleId, unsigned int releaseMode,
                                      const char* resourceName) {
    // The text shows "(null)" for a null name, since a null must not reach %s. The name itself is
    // not replaced: ReleaseShared receives the caller's pointer, null included.
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("mode=%u name=%s", releaseMode,
                            resourceName != nullptr ? resourceName : "(null)"))) {
        return *early;
    }
    return Bench::Instance().Instrument().ReleaseShared(handleId, releaseMode, resourceName);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
