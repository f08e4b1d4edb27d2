#pragma once
// CWcdmaSelfCalClass: the RF self-calibration bound to WCDMA (RAT index 3: its name, section
// and the RAT bit 8 of the phone's self-calibration ratmaps). Everything else is the base's;
// only its class name is its own, so the run flows' rows and logs name it.

#include <cstdint>

#include "items/multirat/rf_self_cal_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaSelfCalClass : public CRfSelfCalClass {
  public:
    static constexpr uint32_t kWcdmaRatIndex = 3;

    CWcdmaSelfCalClass(IItemHandle* owner, uint32_t handleId, uint16_t stage)
        : IMmrfCalibrationInterface(owner),
          CRfSelfCalClass(owner, handleId, kWcdmaRatIndex, stage) {}

    const char* GetClassName() const override { return "CWcdmaSelfCalClass"; }
    // Only the base class itself holds the shared instrument per command.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kWholeItem;
    }
};

}  // namespace QUORCalibrationLibrary
