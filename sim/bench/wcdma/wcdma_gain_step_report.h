#pragma once
// The received power of a simulated phone's gain-step receiver (quorsim/wcdma_truth.h) as
// every low-power-mode measurement reports it, stepped or swept: the level at the antenna
// through the Rx chain in a gain step of a power mode, plus the entry its V2 table holds.

#include <cstdint>
#include <optional>

#include "bench/model/bench.h"

namespace quorsim {

// The quarter-dBm report of a path (0 main, 1 diversity) of band `band` on a downlink UARFCN
// in power mode `powerMode` (0 HPM, 1 LPM) and gain step `step` (0 to 5), with `antennaDbm` at
// the antenna; the phone's LNA mode is then the step number. Nothing when the phone lacks the
// path.
std::optional<std::int32_t> WcdmaGainStepReport(Bench& bench, int handle, int band, int path,
                                                std::uint16_t uarfcn, double downlinkMHz,
                                                int powerMode, int step, double antennaDbm);

}  // namespace quorsim
