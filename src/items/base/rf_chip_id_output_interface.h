#pragma once
// IRfChipIdOutputInterface: an item that writes the phone's RF chip id under a section of
// its result file.

namespace QUORCalibrationLibrary {

class IRfChipIdOutputInterface {
  public:
    virtual ~IRfChipIdOutputInterface() = default;
    virtual void OutputRfChipId(const char* section) = 0;
};

}  // namespace QUORCalibrationLibrary
