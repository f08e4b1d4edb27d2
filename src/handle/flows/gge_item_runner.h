#pragma once
// How the GSM/EDGE run flows hold their items: each item is created for one run and deleted
// before the flow goes on, on every path, also when the item throws.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "foundation/log/quor_log.h"
#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

// Creates T with (handle, handle id), runs its calibration once and deletes it; the item's
// result. Exceptions of the item pass on after it is deleted.
template <typename T>
int32_t RunGgeItem(QUORCalibrationLibrary_HANDLE& handle) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId(), true));
    return static_cast<int32_t>(item->RunCalibration());
}

// An item a flow builds itself, allocated without throwing. A failed allocation is logged
// with the flow's qualified name and the line of the allocation, and gives null: the flow
// skips that item and goes on.
template <typename T, typename... Args>
std::unique_ptr<T> NewFlowItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                               int line, Args&&... args) {
    std::unique_ptr<T> item(new (std::nothrow)
                                T(&handle, handle.GetHandleId(), std::forward<Args>(args)...));
    if (item == nullptr) {
        LogError(handle.GetHandleId(), "%s():%d allocate memory failed!", flowName, line);
    }
    return item;
}

// Runs an item built by NewFlowItem; a skipped (null) item passes.
template <typename T>
int32_t RunFlowItem(const std::unique_ptr<T>& item) {
    return item == nullptr ? 0 : static_cast<int32_t>(item->RunCalibration());
}

}  // namespace QUORCalibrationLibrary
