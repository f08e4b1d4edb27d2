#include "items/base/tdscdma/tdscdma_capability_interface.h"

#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kOptionTimeoutMs = 2000;
constexpr uint32_t kTdscdmaOptionBit = 1u << 2;
}  // namespace

ITdscdmaCapabilityInterface::ITdscdmaCapabilityInterface(IItemHandle* owner,
                                                         bool /*constructVirtualBases*/)
    : IWorldModeIdInterface(owner), m_tdscdmaOwner(owner) {
    ReadCapability();
}

ITdscdmaCapabilityInterface::~ITdscdmaCapabilityInterface() = default;

void ITdscdmaCapabilityInterface::ReadCapability() {
    if (m_tdscdmaOwner != nullptr) {
        m_tdscdmaOwner->GetTdscdmaUeCapability(&m_tdscdmaCapability);
    }
}

uint32_t ITdscdmaCapabilityInterface::TdscdmaCalibrationItem(uint32_t item) const {
    constexpr uint32_t kItems = sizeof(m_tdscdmaCapability.calibrationItems) /
                                sizeof(m_tdscdmaCapability.calibrationItems[0]);
    return item < kItems ? m_tdscdmaCapability.calibrationItems[item] : 0u;
}

bool ITdscdmaCapabilityInterface::IsTdscdmaSupported(uint32_t handleId,
                                                     const char** failedQuery) const {
    if (IsWorldModeIdValid()) {
        return IsTdscdmaWorldModeSupported();
    }
    unsigned int options = 0;
    // A phone that cannot tell its options has none.
    if (!AnsweredCalls().QUOR_Util_QueryTargetOptionInfo_r(static_cast<int>(handleId),
                                                           kOptionTimeoutMs, &options)) {
        if (failedQuery != nullptr) {
            *failedQuery = "QUOR_Util_QueryTargetOptionInfo_r";
        }
        return false;
    }
    return (options & kTdscdmaOptionBit) != 0;
}

}  // namespace QUORCalibrationLibrary
