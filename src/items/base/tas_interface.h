#pragma once
// ITasInterface: the base of the antenna-switching tests and their driver. Run raises Start,
// parses the test's configuration, tests and checks once, and raises Success; a failure is
// reported to the caller and gives 1. No retry, no instrument lock, no summary lines.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

class ITasInterface : public ITestInterface {
  public:
    ITasInterface(IItemHandle* owner, uint32_t handleId) : ITestInterface(owner, handleId) {}

    // 0 when the test passed; 1 when it failed (reported).
    uint32_t Run() override;
    virtual void StartTest() = 0;
    virtual void ParseTasConfig() = 0;
};

}  // namespace QUORCalibrationLibrary
