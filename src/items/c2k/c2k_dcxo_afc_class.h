#pragma once
// CC2kDcxoAfcClass: the legacy C2K DCXO (crystal CAP ID) item. So far it takes a CAP ID
// calibrated on another RAT: on a phone with the legacy C2K command set the CAP ID waits in
// the handle's entry of the C2K crystal share table for the C2K DCXO calibration; on a phone
// with the multi-mode command set the multi-mode C2K CAP ID item writes it.

#include <cstdint>

#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CC2kDcxoAfcClass {
  public:
    CC2kDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    virtual ~CC2kDcxoAfcClass();

    void WriteCapIdByInput(uint32_t capId);

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
