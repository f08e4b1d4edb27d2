#pragma once
// Helpers of the connectivity bench tests: the truth formulas written out from the control
// header's description, so that the model is checked against its own statement.

#include <cmath>

#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {

namespace wcn = quorsim::wcn;

inline double ExpectedWifiOffsetDb(const wcn::WifiTruth& truth, int type, int channel,
                                   int antenna) {
    return truth.txOffsetDb[type][antenna] +
           truth.rippleDb * std::sin(2.0 * 3.14159265358979323846 * channel /
                                     truth.ripplePeriodChannels);
}

// A lossless bench with no noise, so readings are exact; tests that want noise or loss add it.
class WcnBenchTest : public BenchTest {};

}  // namespace quorsim_test
