#pragma once
// IC2kNsftInterface: the base of the C2K non-signalling tests.

#include <cstdint>

#include "items/base/c2k/c2k_interface.h"
#include "items/base/nsft_interface.h"

namespace QUORCalibrationLibrary {

class IC2kNsftInterface : public INsftInterface, public IC2kInterface {
  public:
    IC2kNsftInterface(IItemHandle* owner, uint32_t handleId)
        : INsftInterface(owner, handleId), IC2kInterface(owner, handleId, &m_errorStatus) {}
    using INsftInterface::GetHandleId;
};

}  // namespace QUORCalibrationLibrary
