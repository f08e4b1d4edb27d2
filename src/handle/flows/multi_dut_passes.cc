/*
 * Runs one calibration item up to twice for a multi-DUT run, first for Tx and then for Rx, by
 * switching the two start flags around each pass. Synchronisation calls open and close the Tx
 * pass, and both passes end at a barrier. The flags are shared with the rest of the run and are
 * put back on every way out. A failed pass returns 1, while an exception becomes one error status
 * that is reported and thrown.
 */
#include "handle/flows/multi_dut_passes.h"

#include "handle/library_handle.h"
#include "items/base/calibration_interface.h"
#include "items/base/common_interface.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPassSyncPhase = 4;
constexpr unsigned int kPassSyncGroup = 1;
constexpr unsigned int kPassSyncOption = 0;
constexpr unsigned int kPassBarrier = 1;

constexpr int32_t kPassFailed = 3000;

// The sync calls' results are not the run's: a refusal is logged and the pass goes on.
void RunSyncCall(uint32_t id, const char* name, bool answered) {
    if (!answered) {
        LogWarning(id, "%s failed", name);
    }
}

// The Tx pass's closing calls; also made when the pass throws.
void CloseTxPass(uint32_t id) {
    // Ready goes back to 1 before the phase is left, and the barrier comes last, once the phase is
    // closed.
    const int handleId = static_cast<int>(id);
    RunSyncCall(id, "VANTIX_Common_SetSyncReady_r",
                AnsweredCalls().VANTIX_Common_SetSyncReady_r(handleId, 1));
    RunSyncCall(id, "VANTIX_Common_LeaveSyncPhase_r",
                AnsweredCalls().VANTIX_Common_LeaveSyncPhase_r(handleId, kPassSyncPhase,
                                                               kPassSyncGroup, kPassSyncOption));
    RunSyncCall(id, "VANTIX_Common_WaitOtherDuts_r",
                AnsweredCalls().VANTIX_Common_WaitOtherDuts_r(handleId, kPassBarrier));
}

// The Rx pass enters no sync phase, so it has none to leave.
void CloseRxPass(uint32_t id) {
    RunSyncCall(id, "VANTIX_Common_WaitOtherDuts_r",
                AnsweredCalls().VANTIX_Common_WaitOtherDuts_r(static_cast<int>(id), kPassBarrier));
}

// One pass of the shared item; its closing calls are made on every way out.
int32_t RunPass(ICalibrationInterface& item, uint32_t id, void (*close)(uint32_t)) {
    // The closing call lies outside the try block, so it is made once, whether the item returns or
    // throws.
    uint32_t result = 0;
    try {
        result = item.RunCalibration(true);
    } catch (...) {
        close(id);
        throw;
    }
    close(id);
    return result != 0 ? 1 : 0;
}

}  // namespace

void EnableMultiPortFhc(uint32_t handleId) {
    RunSyncCall(handleId, "VANTIX_Common_EnableMultiPortFhc_r",
                AnsweredCalls().VANTIX_Common_EnableMultiPortFhc_r(static_cast<int>(handleId)));
}

int32_t RunMultiDutPasses(QUORCalibrationLibrary_HANDLE& handle, ICalibrationInterface& item,
                          const MultiDutPassFlags& flags) {
    const uint32_t id = handle.GetHandleId();
    StartConfigImage& start = handle.StartConfig();
    // Saved before the first change: the Tx pass sets the Rx flag to 0, so the Rx pass is decided
    // on this copy.
    const uint8_t apc = start.Value(flags.txPower);
    const uint8_t agc = start.Value(flags.rxGain);
    // Nothing calls this automatically: each return and the handler do so themselves, and a new
    // exit must too.
    const auto restore = [&start, &flags, apc, agc] {
        start.SetFlag(flags.txPower, apc);
        start.SetFlag(flags.rxGain, agc);
    };
    try {
        // With neither flag set no pass and no sync call is made, and the result is 0.
        if (apc != 0) {
            Log(id, "[Multi DUTs mode - Tx]");
            start.SetFlag(flags.txPower, 1);
            start.SetFlag(flags.rxGain, 0);
            const int handleId = static_cast<int>(id);
            RunSyncCall(id, "VANTIX_Common_EnterSyncPhase_r",
                        AnsweredCalls().VANTIX_Common_EnterSyncPhase_r(
                            handleId, kPassSyncPhase, kPassSyncGroup, kPassSyncOption));
            RunSyncCall(id, "VANTIX_Common_SetSyncReady_r",
                        AnsweredCalls().VANTIX_Common_SetSyncReady_r(handleId, 0));
            // A failed Tx pass ends the run here, without the Rx pass.
            if (RunPass(item, id, &CloseTxPass) != 0) {
                restore();
                return 1;
            }
        }
        if (agc != 0) {
            Log(id, "[Multi DUTs mode - Rx]");
            start.SetFlag(flags.txPower, 0);
            start.SetFlag(flags.rxGain, 1);
            if (RunPass(item, id, &CloseRxPass) != 0) {
                restore();
                return 1;
            }
        }
    } catch (...) {
        // The flags are restored before the report. Whatever was thrown is replaced by a status
        // with code 3000 and the flow's name, so callers have one exception type to catch from a
        // pass.
        restore();
        CQuorErrorStatus status(999, ITEM_INDEX_FHC, MODE_INDEX_NONE, flags.rat, nullptr);
        status.SetError(kPassFailed, flags.flowName);
        handle.AddErrorStatusReport(status);
        throw status;
    }
    restore();
    return 0;
}

}  // namespace QUORCalibrationLibrary
