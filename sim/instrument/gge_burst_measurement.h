#pragma once
// The instrument's power measurement of one GSM/EDGE burst: the first slot of the DUT's
// current transmission at an ARFCN of its Tx cell band, through the DUT's link. A burst
// elsewhere, or none, fails with "no signal" and leaves the output NaN.

namespace QUORCalibrationLibrary {
namespace sibling_exports {

int MeasureBurst(const char* function, int handleId, unsigned int arfcn, double expectedDbm,
                 unsigned int pcl, double* measuredDbm);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
