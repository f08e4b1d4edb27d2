/*
 * Carries out a RAT's test step from rows of flags and function pointers. RunNsftStep takes the
 * step-mode or the list-mode branch; the list branch asks for the multi-DUT mode and then runs
 * separate Tx and Rx passes or one form chosen by the CFG. Framework forms come back in through
 * RunNsftFrameworkVariant, which makes the checks and gives a new framework to RunNsftFramework.
 * The Tx and Rx start flags are shared state: the passes rewrite them for the form they call and
 * put them back. Forms report failure by a non-zero return or by throwing a CQuorErrorStatus.
 */
#include "handle/flows/lte_nsft_flows_engine.h"

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/flow_refusal.h"
#include "handle/library_handle.h"
#include "nsft/framework/general_test_framework.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// The multi-DUT test mode in which the DUTs share the instrument command by command, and the
// sync phase and barrier of its passes.
constexpr unsigned int kPerCommandSharing = 3;
// Entering and leaving the sync phase must name the same phase, group and option, so both calls
// take them from here.
constexpr unsigned int kPassSyncPhase = 4;
constexpr unsigned int kPassSyncGroup = 1;
constexpr unsigned int kPassSyncOption = 0;
constexpr unsigned int kPassBarrier = 1;

constexpr int32_t kCapabilityNotSupported = 4004;
constexpr int32_t kInvalidItem = 6001;
constexpr int32_t kNoFramework = 3000;
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;

// The synchronisation calls only log a refusal: the passes go on whatever they answer.
void SyncCall(uint32_t id, const char* name, bool answered) {
    if (!answered) {
        LogWarning(id, "%s failed", name);
    }
}

// Part of the closing step of both passes, so a pass that failed or threw makes this call too.
void WaitOtherDuts(uint32_t id) {
    SyncCall(id, "VANTIX_Common_WaitOtherDuts_r",
             AnsweredCalls().VANTIX_Common_WaitOtherDuts_r(static_cast<int>(id), kPassBarrier));
}

// Runs one pass; `close` is made on every way out, an error passing on unchanged after it.
template <typename Close>
int32_t RunPass(QUORCalibrationLibrary_HANDLE& handle, NsftStep step, Close close) {
    // close() stands outside the try block so that it runs once on either way out. If it threw
    // inside the handler, its exception would replace the step's.
    int32_t result = 0;
    try {
        result = step(handle);
    } catch (...) {
        close();
        throw;
    }
    close();
    return result;
}

int32_t RunMultiDutPasses(QUORCalibrationLibrary_HANDLE& handle, const NsftListDispatch& d) {
    const uint32_t id = handle.GetHandleId();
    const int handleId = static_cast<int>(id);
    StartConfigImage& start = handle.StartConfig();
    // Copied before any pass changes the flags. The Rx pass is decided on the copy, since the Tx
    // pass has set the flag itself to 0 by then. With both selected the forms see Tx/Rx as 1/0,
    // then 0/1, and the caller gets 1/1 back.
    const uint8_t tx = start.Value(d.tx);
    const uint8_t rx = start.Value(d.rx);
    // Mends lost steps: left as the last pass set them, the two flags would skip the later
    // steps and runs that read them, so they are put back on every exit.
    struct Restore {
        StartConfigImage& start;
        const NsftListDispatch& d;
        uint8_t tx, rx;
        ~Restore() {
            start.SetFlag(d.tx, tx);
            start.SetFlag(d.rx, rx);
        }
    } restore{start, d, tx, rx};
    if (tx != 0) {
        // Read once, so the calls before the pass and those in its closing step agree on whether a
        // sync phase is open.
        const bool withInstrument = ReadNsftSwitch(handle.GetCfg(), d.settings.biftWithInstrument);
        start.SetFlag(d.tx, 1);
        // The called form must see one direction only: the LTE BIFT form refuses the run while the
        // Rx flag is set.
        start.SetFlag(d.rx, 0);
        if (withInstrument) {
            SyncCall(id, "VANTIX_Common_EnterSyncPhase_r",
                     AnsweredCalls().VANTIX_Common_EnterSyncPhase_r(
                         handleId, kPassSyncPhase, kPassSyncGroup, kPassSyncOption));
            SyncCall(id, "VANTIX_Common_SetSyncReady_r",
                     AnsweredCalls().VANTIX_Common_SetSyncReady_r(handleId, 0));
        }
        // Closing undoes the opening in reverse: ready back to 1, leave the phase, then wait for
        // the other DUTs.
        const int32_t result = RunPass(handle, d.bift, [&] {
            if (withInstrument) {
                SyncCall(id, "VANTIX_Common_SetSyncReady_r",
                         AnsweredCalls().VANTIX_Common_SetSyncReady_r(handleId, 1));
                SyncCall(id, "VANTIX_Common_LeaveSyncPhase_r",
                         AnsweredCalls().VANTIX_Common_LeaveSyncPhase_r(
                             handleId, kPassSyncPhase, kPassSyncGroup, kPassSyncOption));
            }
            WaitOtherDuts(id);
        });
        // A failed Tx pass skips the Rx pass; its closing calls are already made, and Restore
        // still resets the flags.
        if (result != 0) {
            return 1;
        }
    }
    if (rx != 0) {
        start.SetFlag(d.tx, 0);
        start.SetFlag(d.rx, 1);
        // The Rx pass opens no sync phase, so the barrier is all it has to close.
        if (RunPass(handle, d.rxTrigger, [id] { WaitOtherDuts(id); }) != 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

void ThrowFlowError(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                    const char* flowName, int32_t code, const std::string& detail) {
    ThrowFlowRefusal(handle, status, flowName, code, detail);
}

bool ReadNsftSwitch(TIniFile* cfg, const ConfigRow& row) {
    // Used when there is no CFG, and as the default of the read. The switches from
    // ListSettingRowsOf have "0", so they are off unless the CFG turns them on.
    const bool byDefault = row.defaultText[0] == '1';
    return cfg != nullptr ? cfg->ReadBool(row.section, row.key, byDefault) : byDefault;
}

std::string CapabilityDetail(const char* format, uint32_t capable, uint32_t parameter) {
    // Room for 150 characters and the terminator; snprintf cuts a longer text and still terminates
    // it. A format with a single %u is allowed, as surplus arguments are ignored.
    char detail[151];
    const int written = std::snprintf(detail, sizeof detail, format, capable, parameter);
    return written < 0 ? std::string() : std::string(detail);
}

int32_t RunNsftListDispatch(QUORCalibrationLibrary_HANDLE& handle, const NsftListDispatch& d,
                            bool* passesRan) {
    const uint32_t id = handle.GetHandleId();
    SyncCall(id, "VANTIX_Common_EnableMultiPortFhc_r",
             AnsweredCalls().VANTIX_Common_EnableMultiPortFhc_r(static_cast<int>(id)));
    // Starts at 0 so that a query that fails without writing it falls through to the CFG choice.
    unsigned int mode = 0;
    SyncCall(id, "VANTIX_Common_GetMultiDutTestMode_r",
             AnsweredCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(id), &mode));
    // The form switches are not consulted in this mode. The out parameter is written before any
    // form runs on both branches, so it must not be null.
    if (mode == kPerCommandSharing) {
        *passesRan = true;
        return RunMultiDutPasses(handle, d);
    }
    *passesRan = false;
    CQuorErrorStatus status;
    ConfigReader reader(handle.GetCfg(), status);
    const bool bift = ReadNsftSwitch(handle.GetCfg(), d.settings.enableBift);
    const bool syncFree = ReadNsftSwitch(handle.GetCfg(), d.settings.enableSyncFree);
    const bool rxTrigger = reader.Text(d.settings.triggerMode) == "RX";
    const StartConfigImage& start = handle.GetStartConfig();
    NsftStep step = d.list;
    // The order is a priority: BIFT, Rx trigger, sync-free, plain list. The first two also need
    // their direction's flag, so with BIFT enabled but only Rx selected the choice moves on to the
    // trigger mode.
    if (bift && start.Flag(d.tx)) {
        step = d.bift;
    } else if (rxTrigger && start.Flag(d.rx)) {
        step = d.rxTrigger;
    } else if (syncFree) {
        step = d.syncFree;
    }
    return step(handle) != 0 ? 1 : 0;
}

int32_t RunNsftStep(QUORCalibrationLibrary_HANDLE& handle, const NsftStepRow& row) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(row.list.tx) && !start.Flag(row.list.rx)) {
        return 0;
    }
    if (start.Flag(row.traditional)) {
        if (row.traditionalStep(handle) != 0) {
            return 1;
        }
    } else {
        bool passesRan = false;
        if (RunNsftListDispatch(handle, row.list, &passesRan) != 0) {
            return 1;
        }
        // The passes stand for the whole step, so the following test is left out.
        if (passesRan) {
            return 0;
        }
    }
    return row.after(handle);
}

int32_t RunNsftFrameworkVariant(QUORCalibrationLibrary_HANDLE& handle,
                                const NsftFrameworkVariant& v, uint32_t generationWord,
                                uint32_t listModeWord) {
    const uint32_t id = handle.GetHandleId();
    Log(id, "%s", v.flowLine);
    CQuorErrorStatus status(999, v.statusItem, MODE_INDEX_LIST, v.rat, nullptr);
    CQuorInfoStatus info(kInfoStart, v.statusItem, MODE_INDEX_LIST, v.rat, nullptr);
    // Sent ahead of the checks, so a refused run has reported its Start as well.
    handle.ReportErrorStatus(info);

    const uint32_t generation = Parameter(generationWord);
    if (CapableBit(generationWord) == 0 || generation < v.generationMin ||
        generation > v.generationMax) {
        ThrowFlowError(
            handle, status, v.qualifiedName, kCapabilityNotSupported,
            CapabilityDetail(v.generationDetail, CapableBit(generationWord), generation));
    }
    // For a required bit 0x8, word 33 (capable, parameter 8) passes and word 32 fails on the
    // capable bit.
    const bool listCapable = CapableBit(listModeWord) != 0 &&
                             (v.listModeBit == 0 || (Parameter(listModeWord) & v.listModeBit) != 0);
    if (!listCapable) {
        // With no bit required, only a clear capable bit can lead here, so the printed 0 is its
        // true value.
        ThrowFlowError(handle, status, v.qualifiedName, kCapabilityNotSupported,
                       v.listModeBit == 0
                           ? CapabilityDetail(v.listModeDetail, 0, 0)
                           : CapabilityDetail(v.listModeDetail, CapableBit(listModeWord),
                                              Parameter(listModeWord)));
    }
    if (v.conflictFlag >= 0 &&
        handle.GetStartConfig().Flag(static_cast<E_START_CONFIG_FLAG>(v.conflictFlag))) {
        ThrowFlowError(handle, status, v.qualifiedName, kInvalidItem, v.conflictDetail);
    }
    // The framework is made only after every check has passed, and its ownership moves into the
    // call.
    return RunNsftFramework(handle, v.make(handle), v.lines, v.qualifiedName, status, info);
}

int32_t RunNsftFramework(QUORCalibrationLibrary_HANDLE& handle,
                         std::unique_ptr<GeneralTestFramework> framework,
                         const FrameworkLines& lines, const char* qualifiedName,
                         CQuorErrorStatus& status, CQuorInfoStatus& info,
                         const FrameworkNullNames& nullNames) {
    const uint32_t id = handle.GetHandleId();
    if (framework == nullptr) {
        ThrowFlowError(handle, status, qualifiedName, kNoFramework,
                       ErrorDetailNullPointer(nullNames.framework));
    }
    handle.WriteLogLine(lines.start, 0, false);
    Log(id, "%s", lines.testStart);
    // Zero is the pass value; anything else goes on to the Fail lines and ends in the throw.
    if (framework->Run() == 0) {
        handle.WriteLogLine(lines.end, 0, false);
        Log(id, "%s", lines.passDone);
        info.SetInfo(kInfoSuccess, nullptr);
        handle.ReportErrorStatus(info);
        return 0;
    }
    handle.WriteLogLine(lines.fail, 0, false);
    Log(id, "%s", lines.failDone);
    const CQuorErrorStatus& own = framework->GetErrorStatus();
    // Codes 0 and 999 count as no error of the framework's own, so 3000 is put in their place and
    // the thrown status names a failure.
    if (own.GetCode() == 0 || own.GetCode() == 999) {
        status.SetError(kNoFramework, ErrorDetailNullPointer(nullNames.errorStatus).c_str());
    } else {
        status = own;
    }
    // `own` refers into the framework, so the copy into `status` has to come before this; `own`
    // must not be used afterwards.
    framework.reset();
    handle.AddErrorStatusReport(status);
    LogError(id, "%s() %s", qualifiedName, status.GetStatusText());
    throw status;
}

}  // namespace QUORCalibrationLibrary
