#include "handle/flows/flow_capability.h"

#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

S_MMRF_UE_CAPABILITY MmrfCapabilityOf(QUORCalibrationLibrary_HANDLE& handle) {
    S_MMRF_UE_CAPABILITY block{};
    handle.GetMmrfUeCapability(&block);
    return block;
}

}  // namespace QUORCalibrationLibrary
