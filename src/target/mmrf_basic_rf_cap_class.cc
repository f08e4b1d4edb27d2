#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

CMmrfBasicRfCapClass::CMmrfBasicRfCapClass() = default;
CMmrfBasicRfCapClass::~CMmrfBasicRfCapClass() = default;

void CMmrfBasicRfCapClass::CopyMmrfCapability(IItemHandle* handle) {
    if (handle != nullptr) {
        handle->GetMmrfUeCapability(&m_mmrfCapability);
    }
}

}  // namespace QUORCalibrationLibrary
