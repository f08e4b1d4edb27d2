#pragma once
// Where the GPS co-clock's C0 and C1 go for the C2K calibration: the C2K AFC part that takes
// them registers its factory once; items hand the coefficients over through it.

#include <cstdint>
#include <functional>
#include <memory>

namespace QUORCalibrationLibrary {

class IItemHandle;

class IC2kC0C1Target {
  public:
    virtual ~IC2kC0C1Target() = default;
    // Takes the coefficients as input; throws the target's error status when it cannot.
    virtual void WriteC0C1ByInput(double c0, double c1) = 0;
};

using C2kC0C1TargetFactory =
    std::function<std::unique_ptr<IC2kC0C1Target>(IItemHandle* owner, uint32_t handleId)>;

// Replaces the registered factory (an empty one unregisters); the previous one back.
C2kC0C1TargetFactory RegisterC2kC0C1TargetFactory(C2kC0C1TargetFactory factory);
// The target of the registered factory; null when none is registered.
std::unique_ptr<IC2kC0C1Target> MakeC2kC0C1Target(IItemHandle* owner, uint32_t handleId);

}  // namespace QUORCalibrationLibrary
