#pragma once
// ITransceiverPowerTestInterface: the base of the transceiver output-power tests and their
// driver. Run raises Start, parses the configuration, scans and checks (the check is never
// bypassed), writes the results and the calibration-data file, and raises Success. A failing
// scan or check ends the run with the item's error status as it is at that moment; every
// failure is reported and gives 1. No retry and no instrument lock.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

class ITransceiverPowerTestInterface : public ITestInterface {
  public:
    ITransceiverPowerTestInterface(IItemHandle* owner, uint32_t handleId)
        : ITestInterface(owner, handleId) {}

    // 0 when the test passed; 1 when it failed (reported).
    uint32_t Run() override;
    virtual void StartTest() = 0;
    virtual void ParseTransceiverPowerTestConfig() = 0;
    virtual void WriteTestResult() = 0;
    // Step "Transceiver Power Scanning Procedure": StartTest, then 0.
    virtual uint32_t StartTestWithTimeSpan();
    // Step "Write NVRam & Output": WriteTestResult, then the calibration-data file is saved.
    virtual void StartWriteResultWithTimeSpan();
};

}  // namespace QUORCalibrationLibrary
