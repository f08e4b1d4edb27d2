#pragma once
// The V3, V5 and V7 received power of a simulated phone's path as every such measurement
// reports it (quorsim/wcdma_rx_v3.h): the level at the antenna through the Rx chain in the
// receiver's gain step, plus the loss the phone holds for the path.

#include <cstdint>
#include <optional>

#include "bench/model/bench.h"
#include "quorsim/wcdma_rx_v3.h"

namespace quorsim {

// The 1/32-dBm report of a path (0 main, 1 diversity) of band `band` on a downlink UARFCN,
// with `antennaDbm` at the antenna; nothing when the phone lacks the path. `applyHeld`: the
// report adds the loss the phone holds (operational reports and the sweeps that read against
// the tables written before them); a raw reading does not.
std::optional<int> WcdmaV3RssiReport(Bench& bench, int handle, int band, int path,
                                     std::uint16_t uarfcn, double downlinkMHz,
                                     const wcdma_rx_v3::GainStep& gains, double antennaDbm,
                                     bool applyHeld = true);

}  // namespace quorsim
