#pragma once
// IQUORCalLibTargetCTdscdmaUbinSetupInterface: switches the phone's TD-SCDMA UBIN mode on or
// off when the phone has UBIN. The commands never throw; a failure is a fatal log line.

#include <cstdint>

#include "items/base/tdscdma/tdscdma_capability_interface.h"

namespace QUORCalibrationLibrary {

class IQUORCalLibTargetCTdscdmaUbinSetupInterface : public ITdscdmaCapabilityInterface {
  public:
    IQUORCalLibTargetCTdscdmaUbinSetupInterface(IItemHandle* owner, uint32_t handleId,
                                                bool constructVirtualBases);
    ~IQUORCalLibTargetCTdscdmaUbinSetupInterface() override;

    void DoTdscdmaUbinInit();
    void DoTdscdmaUbinDeInit();
    bool IsUbinSupported() const;

  protected:
    uint8_t m_active = 0;
    uint32_t m_ubinHandleId;
};

}  // namespace QUORCalibrationLibrary
