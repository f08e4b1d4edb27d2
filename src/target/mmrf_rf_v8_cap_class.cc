#include "target/mmrf_rf_v8_cap_class.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr size_t kNrItemFr2TxBeamIndexConversion = 26;
}

CMmrfRfV8CapClass::CMmrfRfV8CapClass(IItemHandle* handle)
    : m_handle(handle), m_handleId(handle != nullptr ? handle->GetHandleId() : 0) {
    CopyMmrfCapability(handle);
}

CMmrfRfV8CapClass::~CMmrfRfV8CapClass() = default;

bool CMmrfRfV8CapClass::IsFr2TxBeamIndexConversionSupported() const {
    if (m_handle == nullptr) {
        return false;
    }
    S_NR_UE_CAPABILITY_RECORD record{};
    return IsCapable(m_handle->GetNrUeCapability(&record)
                         ->capability.calibrationItems[kNrItemFr2TxBeamIndexConversion]);
}

}  // namespace QUORCalibrationLibrary
