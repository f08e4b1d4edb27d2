#pragma once
// The gain compression an ET calibration start hands a route: the phone runs each LUT of each
// sub-band at the code the start data names for it, so a GC search that patches the codes
// between starts measures the PA at each trial's GC.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/etdpd/pa_supply_model.h"

namespace quorsim {
namespace etdpd {

// `entries` are the start's data entries of one bandwidth (one per block), each holding its
// eight sub-bands' codes for both LUTs as [k][LUT] bytes from `gainCompensationAt` on; value k
// of block n is sub-band 8 n + k. Codes are 1/16 dB, signed.
void HoldStartGc(HeldRoute* held, const std::vector<std::vector<std::uint8_t>>& entries,
                 std::size_t gainCompensationAt);

}  // namespace etdpd
}  // namespace quorsim
