#pragma once
// ICalDataItem: the base of the calibration-data items that calibrate nothing (barcode, IMEI,
// maximum PA input): their calibration steps are empty, and only the calibration-data
// operations do something.

#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

class ICalDataItem : public ICalibrationInterface {
  public:
    using ICalibrationInterface::ICalibrationInterface;

    void StartCheck() override {}
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
};

}  // namespace QUORCalibrationLibrary
