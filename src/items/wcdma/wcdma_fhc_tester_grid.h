#pragma once
// The instrument's side of a WCDMA fast-hopping band sweep: a grid of frequency steps by
// power steps. The instrument's plan holds 20 steps of each and 401 measurements, of which a
// grid may fill 400. A step lasts its slots of 2/3 ms each, and the instrument waits 3 s
// beyond the grid's steps before it gives up.

#include <cstdint>

namespace QUORCalibrationLibrary {

// The length of one step of `stepSlots` slots, in ms.
double WcdmaFhcStepDurationMs(uint32_t stepSlots);

struct WcdmaFhcTesterGrid {
    uint32_t frequencySteps = 0;
    uint32_t powerSteps = 0;

    bool FitsThePlan() const;
    // The instrument's time-out for the grid at steps of `stepMs`, in s.
    double TimeoutS(double stepMs) const;
};

}  // namespace QUORCalibrationLibrary
