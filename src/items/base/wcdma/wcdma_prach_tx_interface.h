#pragma once
// IWcdmaPrachTxInterface: the base of the WCDMA PRACH Tx items, which read no calibration
// configuration of their own.

#include "items/base/wcdma/wcdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

class IWcdmaPrachTxInterface : public IWcdmaCalibrationInterface {
  public:
    using IWcdmaCalibrationInterface::IWcdmaCalibrationInterface;
    void ParseCalibrationConfig() override {}
};

}  // namespace QUORCalibrationLibrary
