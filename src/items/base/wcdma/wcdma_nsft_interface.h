#pragma once
// IWcdmaNsftInterface: the base of the WCDMA non-signalling tests: the common test driver with
// the WCDMA part, and the last line of exception handling around the driver.

#include <cstdint>

#include "items/base/nsft_interface.h"
#include "items/base/wcdma/wcdma_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaNsftInterface : public INsftInterface, public IWcdmaInterface {
  public:
    IWcdmaNsftInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IWcdmaNsftInterface() override;

    using INsftInterface::GetHandleId;
    // 0 when the test passed; 1 when it failed or an exception reached it.
    uint32_t Run() override;
    bool IsRxdCheckEnabled() const;
    bool IsRxdTwoPortEnabled() const;
};

}  // namespace QUORCalibrationLibrary
