#pragma once
// The rules of the ET lab PA-bias tuning that need no phone or instrument: the grids of the ET
// supply voltages (VPA max, VPA min, VAB min) each code word is tried with.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias {

// The grid initial + i x step for i below `count`, each value on the 0.1 V grid the phone takes
// (its set-up sends tenths of a volt truncated): 0.1 V + 3 x 0.3 V is 1.0 V, not the
// 0.9999999999999999 V that would send 0.9 V.
std::vector<double> VoltageGrid(double initial, double step, uint32_t count);

}  // namespace et_lab_pa_bias
}  // namespace QUORCalibrationLibrary
