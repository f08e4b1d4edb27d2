#include "items/wcdma/wcdma_fhc_tester_grid.h"

#include "platform/instrument_wcdma_fhc_records.h"

namespace QUORCalibrationLibrary {

double WcdmaFhcStepDurationMs(uint32_t stepSlots) {
    return stepSlots / 3.0 * 2.0;
}

bool WcdmaFhcTesterGrid::FitsThePlan() const {
    // Each count is held to its 20 first, so that their product cannot wrap.
    return frequencySteps <= kWcdmaFhcTesterSteps && powerSteps <= kWcdmaFhcTesterSteps &&
           frequencySteps * powerSteps <= kWcdmaFhcTesterMeasurements - 1;
}

double WcdmaFhcTesterGrid::TimeoutS(double stepMs) const {
    return 3.0 + stepMs / 1000.0 * frequencySteps * powerSteps;
}

}  // namespace QUORCalibrationLibrary
