#pragma once
// How a multi-mode RF fast-hopping driver step passes a failure on: an error status as a copy
// (kept as the driver's own), a status code unchanged, anything else as the item's status with
// 3000 and the step's qualified name. `rat` names the RAT in the lines of the steps that log
// it; the others log the status text.

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

template <typename Body>
void GuardedFhcStep(uint32_t handleId, CQuorErrorStatus& status, const std::string& name,
                    const char* rat, Body&& body) {
    try {
        body();
    } catch (const CQuorErrorStatus& caught) {
        if (rat != nullptr) {
            LogError(handleId, "%s() %s failed.", name.c_str(), rat);
        } else {
            LogError(handleId, "%s() %s", name.c_str(), caught.GetMessage());
        }
        // The item's own failure becomes the driver's, also past the attempts (the write).
        status = caught;
        throw CQuorErrorStatus(caught);
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE& code) {
        LogError(handleId, "%s() failed. Error Code = %d", name.c_str(), static_cast<int>(code));
        throw;
    } catch (...) {
        LogError(handleId, "%s() failed.", name.c_str());
        status.SetError(3000, name.c_str());
        throw CQuorErrorStatus(status);
    }
}

// A driver step's entry: "<qualified name>()" (with " <RAT>" where the step names it) logged,
// then the stop check.
inline void EnterFhcStep(IItemHandle& owner, uint32_t handleId, const std::string& name,
                         const char* rat) {
    if (rat != nullptr) {
        Log(handleId, "%s() %s", name.c_str(), rat);
    } else {
        Log(handleId, "%s()", name.c_str());
    }
    owner.CheckIfUserTerminate();
}

// A driver's own failure: the code and detail into its error status, a copy thrown.
[[noreturn]] inline void FailFhcStep(CQuorErrorStatus& status, int32_t code,
                                     const std::string& detail) {
    status.SetError(code, detail.c_str());
    throw CQuorErrorStatus(status);
}

// A refusal that may have set no code of its own: a code the status holds is kept, else it
// gets `code` with `detail`; a copy is thrown. A refusal never passes as a success.
[[noreturn]] inline void FailKeepingCode(CQuorErrorStatus& status, int32_t code,
                                         const std::string& detail) {
    if (status.GetCode() == 0) {
        status.SetError(code, detail.c_str());
    }
    throw CQuorErrorStatus(status);
}

}  // namespace QUORCalibrationLibrary
