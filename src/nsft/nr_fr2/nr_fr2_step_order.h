#pragma once
// The order the NR FR2 list sequence optimiser puts its steps into: grouped by switch port
// first, then instrument port, bandwidth, the test case's band and frequency, and the test
// type last, so a port is switched once for all its steps.

#include <vector>

#include "nsft/tas/step_order.h"

namespace QUORCalibrationLibrary {

template <class Step>
void ApplyNrFr2ListStepOrder(std::vector<Step>& steps) {
    using namespace step_keys;
    StablePass(steps, kTestType);
    StablePass(steps, kTestcaseFrequency);
    StablePass(steps, kBand);
    StablePass(steps, kBandwidth);
    StablePass(steps, kInstPort);
    StablePass(steps, kSwitchPort);
}

}  // namespace QUORCalibrationLibrary
