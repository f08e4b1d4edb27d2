#pragma once
// The V3 WCDMA receive side of a simulated phone, as a test sets it: the calibration
// information entry (104 bytes, the V3 layout) the phone answers for a band, and the gain
// step its receiver was last set to.
//
// The phone's V3 gain selection sets its receiver to the gain step the request's Rx
// calibration sequence names (step = sequence, 0 to 6) in the high- or low-power mode of the
// request's flag, and answers the gains as every gain selection does (quorsim/wcdma_truth.h).
// Its V3 received power then reads the one WCDMA Rx chain of each path in LNA state
// min(step, 5) (the low-power mode has the same gain states) and reports
//   round(32 * (raw + noise)) + L
// in 1/32 dBm, where L is the loss (1/32 dB) the phone holds for the path in the 460-byte
// block of the last RxTx calibration-data write (quorsim/wcdma_caldata.h): the first segment
// whose highest UARFCN reaches the channel, the HPM or LPM entry of the step; 0 without a
// block. A path the phone lacks on the band makes the report not ok. Before any gain
// selection the receiver rests in step 0 of the high-power mode.

#include <array>
#include <cstdint>
#include <optional>

namespace quorsim {
namespace wcdma_rx_v3 {

using CalInfoEntry = std::array<std::uint8_t, 104>;

// The entry the phone answers for a band number. A first byte of 0 becomes the band number;
// another number is answered as it stands (a faulty phone naming a band not asked for).
// Nothing restores the plain answer (band number and position) but ResetBench.
void SetCalInfoEntry(int handle, int band, const CalInfoEntry& entry);
std::optional<CalInfoEntry> CalInfoEntryOf(int handle, int band);

struct GainStep {
    int step = 0;
    bool lowPowerMode = false;
};
GainStep CurrentGainStep(int handle);

}  // namespace wcdma_rx_v3
}  // namespace quorsim
