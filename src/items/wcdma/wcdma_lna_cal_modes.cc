#include "items/wcdma/wcdma_lna_cal_modes.h"

#include <cmath>

namespace QUORCalibrationLibrary {

bool FitsGainStepLoss(int32_t quarterDb) {
    return quarterDb > -128 && quarterDb < 127;
}

int32_t CorrectedGainStepLoss(double cellDbm, int32_t previous, int32_t rssi) {
    const double loss = std::trunc(4.0 * cellDbm + previous - static_cast<double>(rssi));
    // Far outside the byte either way; kept within int32 so that the range test sees it.
    return static_cast<int32_t>(std::fmax(-1.0e6, std::fmin(1.0e6, loss)));
}

int32_t DerivedLpmLoss(int32_t hpmLoss, int32_t hpmReference, int32_t lpmReference) {
    return hpmLoss + (lpmReference - hpmReference);
}

}  // namespace QUORCalibrationLibrary
