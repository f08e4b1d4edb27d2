#pragma once
// The path losses a multi-mode phone applies to its operational Rx reports (the LTE RSSI, the
// NR test-mode reports): those its calibration left in its store for a route (the V9 Rx base
// blocks of the route's calibration index, or a generation-6 phone's own per-command type-1
// rows at the frequency), read at the report's downlink frequency. Its
// fast-hopping Rx steps never read through them. A phone never calibrated holds none and
// reports raw.

#include <cstdint>

#include "quorsim/mmrf_truth.h"

namespace quorsim {

// Whether the phone holds a block of the route's band for its calibration index (RAT 0 LTE,
// 1 NR): without one it has no losses to report through.
bool MmrfHoldsRxLoss(int handle, int rat, const MmrfRxRouteTruth& route);

// The loss (1/32 dB) the phone holds for a route's path (0 main, 1 diversity) in a power mode
// (0 HPM, 1 LPM) and LNA NV index at a downlink frequency: linear between the two held
// frequencies around it, the nearest held one's beyond them; 0 when the phone holds no block
// of the route's band for its calibration index.
int MmrfHeldRxLoss(int handle, int rat, const MmrfRxRouteTruth& route, std::uint32_t dlKhz,
                   int path, int powerMode, int nvIndex);

}  // namespace quorsim
