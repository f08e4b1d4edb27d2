#pragma once
// IEDGEApcInterface: the Tx power base of the EPSK items, the GSM Tx power base with its
// low-power split flag set back to "not set".

#include <cstdint>

#include "items/base/gsm/gsm_apc_interface.h"

namespace QUORCalibrationLibrary {

class IEDGEApcInterface : public IGsmApcInterface {
  public:
    IEDGEApcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IEDGEApcInterface() override;
};

}  // namespace QUORCalibrationLibrary
