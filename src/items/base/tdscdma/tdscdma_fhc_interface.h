#pragma once
// ITdscdmaFhcInterface: the base of the TD-SCDMA fast hopping calibration items, which
// arrange a plan and then execute it.

#include <cstdint>

#include "items/base/tdscdma/tdscdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class ITdscdmaFhcInterface : public ITdscdmaCalibrationInterface {
  public:
    ITdscdmaFhcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
        : ITdscdmaCalibrationInterface(owner, handleId, constructVirtualBases) {
        m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
        m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    }
    virtual void ArrangeCalibrationPlan() = 0;
    virtual void ExecuteCalibrationPlan() = 0;

  protected:
    uint32_t m_planWords[2] = {};
};

}  // namespace QUORCalibrationLibrary
