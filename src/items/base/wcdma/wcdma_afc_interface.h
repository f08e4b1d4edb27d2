#pragma once
// IWcdmaAfcInterface: the base of the WCDMA crystal items, with the multi-mode RF AFC part;
// a most-derived item builds the virtual multi-mode RF calibration base. It reads no
// calibration configuration of its own.

#include <cstdint>

#include "items/base/mmrf_afc_interface.h"
#include "items/base/wcdma/wcdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaAfcInterface : public IWcdmaCalibrationInterface, public IMmrfAfcInterface {
  public:
    IWcdmaAfcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
        : IMmrfCalibrationInterface(owner),
          IWcdmaCalibrationInterface(owner, handleId, constructVirtualBases),
          IMmrfAfcInterface(owner) {
        ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_AFC,
                                                       MODE_INDEX_NONE);
        ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_AFC,
                                                      MODE_INDEX_NONE);
    }
    // The item's own statuses and id, not those of the multi-mode RF part.
    using ICommonInterface::ErrorStatus;
    using ICommonInterface::InfoStatus;
    using IWcdmaCalibrationInterface::GetHandleId;
    void ParseCalibrationConfig() override {}
};

}  // namespace QUORCalibrationLibrary
