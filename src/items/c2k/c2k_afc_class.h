#pragma once
// CC2kAfcClass: the legacy C2K AFC item. So far it takes a crystal result calibrated on
// another RAT: on a phone with the legacy C2K command set the result waits in the handle's
// entry of the C2K crystal share table for the C2K AFC calibration; on a phone with the
// multi-mode command set the multi-mode C2K AFC item writes it.

#include <cstdint>

#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CC2kAfcClass {
  public:
    CC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CC2kAfcClass();

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
