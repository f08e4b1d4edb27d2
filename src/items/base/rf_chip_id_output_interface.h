#pragma once
// IRfChipIdOutputInterface: an item that can write the phone's RF chip id into a section of
// the run's calibration-data file.

namespace QUORCalibrationLibrary {

class IRfChipIdOutputInterface {
  public:
    virtual void OutputRfChipId(const char* section) = 0;

  protected:
    ~IRfChipIdOutputInterface() = default;
};

}  // namespace QUORCalibrationLibrary
