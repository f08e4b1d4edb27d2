#pragma once
// The guard of an item's configuration, initial-value and writing steps: an error status that
// passes through is logged as "<step>() <status text>" and thrown on; any other exception is
// logged as "<step>() failed." and becomes the item's error status 3000 with the step's name.

#include <exception>

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

template <typename Step>
void GuardItemStep(ICommonInterface& item, const char* qualifiedName, Step step) {
    try {
        step();
    } catch (CQuorErrorStatus& status) {
        LogError(item.GetHandleId(), "%s() %s", qualifiedName, status.GetStatusText());
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE&) {
        throw;
    } catch (...) {
        LogError(item.GetHandleId(), "%s() failed.", qualifiedName);
        item.ErrorStatus().SetError(3000, qualifiedName);
        throw CQuorErrorStatus(item.ErrorStatus());
    }
}

}  // namespace QUORCalibrationLibrary
