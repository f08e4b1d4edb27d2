#include "items/base/gsm/edge_apc_interface.h"

namespace QUORCalibrationLibrary {

IEDGEApcInterface::IEDGEApcInterface(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : IGsmApcInterface(owner, handleId, constructVirtualBases) {
    m_lowPowerSplit = 255;
}

IEDGEApcInterface::~IEDGEApcInterface() = default;

}  // namespace QUORCalibrationLibrary
