#pragma once
// CGSMApcExClass: the GMSK Tx power item whose uplink fast-hopping evaluation takes the DACs
// of every level from the entry measured with the APC DC offset, then moves the DACs of each
// level range by the difference between that offset and the one the range now uses, so that
// DAC plus offset (the drive that gave the measured power) stays the same. Everything else is
// the GMSK Tx power item's.

#include <cstdint>

#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {

class CGSMApcExClass : public CGSMApcClass {
  public:
    CGSMApcExClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGSMApcExClass() override;

    const char* GetClassName() const override { return "CGSMApcExClass"; }

    // An empty plan, one of more than two entries or a failed fit is refused with 3000; the
    // band's DACs then keep their earlier values. A shifted DAC stays within 0 to 1023.
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;
};

}  // namespace QUORCalibrationLibrary
