#pragma once
// IC2kAfcInterface: the base of the C2K crystal items, with the multi-mode RF AFC part; a
// most-derived item builds the virtual multi-mode RF calibration base. It reads no
// calibration configuration of its own.

#include <cstdint>

#include "items/base/c2k/c2k_calibration_interface.h"
#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

class IC2kAfcInterface : public IC2kCalibrationInterface, public IMmrfAfcInterface {
  public:
    IC2kAfcInterface(IItemHandle* owner, uint32_t handleId, bool /*constructVirtualBases*/)
        : IMmrfCalibrationInterface(owner),
          IC2kCalibrationInterface(owner, handleId),
          IMmrfAfcInterface(owner) {}
    // The item's own statuses and id, not those of the multi-mode RF part.
    using IC2kCalibrationInterface::GetHandleId;
    using ICommonInterface::ErrorStatus;
    using ICommonInterface::InfoStatus;
    void ParseCalibrationConfig() override {}

  protected:
    // The multi-mode RF part keeps members of these names too; the item's are these.
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;
};

}  // namespace QUORCalibrationLibrary
