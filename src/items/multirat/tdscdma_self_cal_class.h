#pragma once
// CTdscdmaSelfCalClass: the RF self-calibration of the TD-SCDMA run flows, RAT index 1 with
// its own header and statuses; it overrides no operation but its lock scope.

#include "items/multirat/rf_self_cal_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaSelfCalClass : public CRfSelfCalClass {
  public:
    CTdscdmaSelfCalClass(IItemHandle* owner, uint32_t handleId, uint16_t stage);
    const char* GetClassName() const override { return "CTdscdmaSelfCalClass"; }
    // Only the base class itself holds the shared instrument per command.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kWholeItem;
    }
};

}  // namespace QUORCalibrationLibrary
