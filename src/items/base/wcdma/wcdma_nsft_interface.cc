#include "items/base/wcdma/wcdma_nsft_interface.h"

#include "items/base/legacy_nsft_entry.h"

namespace QUORCalibrationLibrary {

IWcdmaNsftInterface::IWcdmaNsftInterface(IItemHandle* owner, uint32_t handleId,
                                         bool /*constructVirtualBases*/)
    : INsftInterface(owner, handleId), IWcdmaInterface(owner, handleId, &m_errorStatus, false) {}

IWcdmaNsftInterface::~IWcdmaNsftInterface() = default;

uint32_t IWcdmaNsftInterface::Run() {
    return RunLegacyNsftEntry(*this);
}

bool IWcdmaNsftInterface::IsRxdCheckEnabled() const {
    return m_owner->GetStartConfig().WCDMA_RXD_CHECK() != 0;
}

bool IWcdmaNsftInterface::IsRxdTwoPortEnabled() const {
    return m_owner->GetStartConfig().WCDMA_RXD_TWO_PORT() != 0;
}

}  // namespace QUORCalibrationLibrary
