#include "bench/nsft/nr_rx_held_loss.h"

#include "bench/mmrf/mmrf_held_rx_loss.h"

namespace quorsim {

namespace {

constexpr int kNrRat = 1;

}  // namespace

bool NrHoldsRxLoss(int handle, const MmrfRxRouteTruth& route) {
    return MmrfHoldsRxLoss(handle, kNrRat, route);
}

int NrHeldRxLoss(int handle, const MmrfRxRouteTruth& route, std::uint32_t dlKhz, int path,
                 int powerMode, int nvIndex) {
    return MmrfHeldRxLoss(handle, kNrRat, route, dlKhz, path, powerMode, nvIndex);
}

}  // namespace quorsim
