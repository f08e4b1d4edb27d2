#include "lab/et_lab/mmrf_et_lab_pa_bias_rules.h"

#include <cmath>

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias {

std::vector<double> VoltageGrid(double initial, double step, uint32_t count) {
    std::vector<double> grid;
    grid.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        grid.push_back(std::round((initial + static_cast<double>(i) * step) * 10.0) / 10.0);
    }
    return grid;
}

}  // namespace et_lab_pa_bias
}  // namespace QUORCalibrationLibrary
