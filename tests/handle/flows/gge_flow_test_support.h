#pragma once
// What the GSM/EDGE flow tests read back: the item classes whose calibration started, in the
// order the delivered log lines name them.

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace flow_testing {

inline std::vector<std::string> ItemsStarted() {
    static const std::string kStart = "start run Class<";
    std::vector<std::string> classes;
    for (const std::string& line : driver_testing::LinesWith(kStart)) {
        const size_t from = line.find(kStart) + kStart.size();
        classes.push_back(line.substr(from, line.find('>', from) - from));
    }
    return classes;
}

}  // namespace flow_testing
}  // namespace QUORCalibrationLibrary
