#pragma once
// Puts the phone's tool usage back to 0 (off) when a calibration step leaves early. The step
// calls Restore() on its own way out, where a failure of the off command is the step's
// failure; when the step leaves by an exception the destructor sends the off command and a
// failure of it is only logged, so the exception that ended the step is the one reported.

#include <cstdint>
#include <functional>
#include <utility>

#include "items/base/guarded_step.h"

namespace QUORCalibrationLibrary {

class MmrfToolUsageRestore : public StepGuard {
  public:
    MmrfToolUsageRestore(uint32_t handleId, std::function<void()> off)
        : StepGuard(handleId, "Tool usage could not be set back to 0 after a failed step",
                    std::move(off)) {}

    void Restore() { Release(); }
};

}  // namespace QUORCalibrationLibrary
