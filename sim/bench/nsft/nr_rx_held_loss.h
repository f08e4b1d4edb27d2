#pragma once
// The path losses an NR phone applies to its test-mode Rx reports: those its calibration left
// in its store for a route (the Rx base blocks of the route's calibration index), read at the
// report's downlink frequency. A phone never calibrated holds none and reports raw.

#include <cstdint>

#include "quorsim/mmrf_truth.h"

namespace quorsim {

// The loss (1/32 dB) the phone holds for a route's path (0 main, 1 diversity) in a power mode
// (0 HPM, 1 LPM) and LNA NV index at a downlink frequency: linear between the two held
// frequencies around it, the nearest held one's beyond them; 0 when the phone holds no block
// of the route's band for its calibration index.
// Whether the phone holds a block of the route's band for its calibration index: without one
// it has no losses to report through.
bool NrHoldsRxLoss(int handle, const MmrfRxRouteTruth& route);

int NrHeldRxLoss(int handle, const MmrfRxRouteTruth& route, std::uint32_t dlKhz, int path,
                 int powerMode, int nvIndex);

}  // namespace quorsim
