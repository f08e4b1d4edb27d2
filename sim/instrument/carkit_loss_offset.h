#pragma once
// The car-kit cable-loss offset the instrument library answers, for the rooms whose calls give
// it in a form of their own.

#include <optional>

namespace QUORCalibrationLibrary {
namespace sibling_exports {

// The offset of an LTE car kit's Rx loss, as the car-kit offset query answers it (by band
// number and car kit): the car kit's table less what the instrument compensates of it already.
// Nothing when the bench gives the car kit no Rx table of its own for the band.
std::optional<double> LteCarkitRxOffsetDb(int handle, unsigned int band, unsigned int frequency,
                                          int carkit);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
