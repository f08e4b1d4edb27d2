#pragma once
// IQUORCalLibTargetCWcdmaUbinSetupInterface: switches the phone's WCDMA UBIN mode on or off
// when the phone can switch it. The commands never throw; a failure is a fatal log line and
// the run goes on.

#include <cstdint>

#include "items/base/wcdma/wcdma_capability_interface.h"

namespace QUORCalibrationLibrary {

class IQUORCalLibTargetCWcdmaUbinSetupInterface : public IWcdmaCapabilityInterface {
  public:
    IQUORCalLibTargetCWcdmaUbinSetupInterface(IItemHandle* owner, uint32_t handleId,
                                              bool constructVirtualBases);
    ~IQUORCalLibTargetCWcdmaUbinSetupInterface() override;

    void DoWcdmaUbinInit();
    void DoWcdmaUbinDeInit();
    bool IsUbinSwitchSupported() const;

  protected:
    uint32_t m_active = 0;
    uint32_t m_ubinHandleId;
};

}  // namespace QUORCalibrationLibrary
