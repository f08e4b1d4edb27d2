#pragma once
// The gain-step WCDMA receive side of a simulated phone of the V3, V5 and V7 generations, as
// a test sets it: the calibration information entry the phone answers for a band (104 bytes
// in the V3 layout, 190 in the V5 one, 154 in the V7 one), and the gain step its receiver was
// last set to.
//
// A gain selection sets the receiver's power mode and the gain step of each path:
// - V3: the step the request's Rx calibration sequence names (0 to 6), on both paths, in the
//   high- or low-power mode of the request's flag;
// - V5: likewise, except that in the low-power mode each path takes the gain index the
//   phone's own V5 entry of the cell's band gives the LPM point of that sequence (bytes 160 +
//   i main, 174 + i diversity), the sequence itself when no point has it;
// - V7: the step the sequence names (0 to 7) on both paths, in the request's power mode (0
//   high, 1 low, 2 TKM).
// It answers the gains as every gain selection does (quorsim/wcdma_truth.h). The V3, V5 and
// V7 received power then reads the one WCDMA Rx chain of each path in LNA state min(step, 5),
// plus the band's lpmGainOffsetDb (low-power mode) or tkmGainOffsetDb (TKM) of the path, and
// reports
//   round(32 * (raw + offset + noise)) + L
// in 1/32 dBm, where L is the loss (1/32 dB) the phone holds for the path in the block of the
// last RxTx calibration-data write (quorsim/wcdma_caldata.h; the 460-byte layout or the
// 768-byte V7 one): the first segment whose highest UARFCN reaches the channel, the entry of
// the power mode and step, plus the block's temperature offset of the phone's temperature
// index (the row of quorsim/wcdma_truth.h's law; the offset alone past the segments); 0
// without a block. A path the phone lacks on the band makes the
// report not ok. The V7 form measures only the paths its antenna names (1 main, 2 diversity,
// 3 both); a path it does not name reads 0. Before any gain selection the receiver rests in step 0
// of the high-power mode.

#include <array>
#include <cstdint>
#include <optional>

namespace quorsim {
namespace wcdma_rx_v3 {

using CalInfoEntry = std::array<std::uint8_t, 104>;
using CalInfoEntryV5 = std::array<std::uint8_t, 190>;
using CalInfoEntryV7 = std::array<std::uint8_t, 154>;

// The entry the phone answers for a band number. A first byte of 0 becomes the band number;
// another number is answered as it stands (a faulty phone naming a band not asked for).
// Nothing restores the plain answer (band number and position) but ResetBench.
void SetCalInfoEntry(int handle, int band, const CalInfoEntry& entry);
std::optional<CalInfoEntry> CalInfoEntryOf(int handle, int band);
void SetCalInfoEntryV5(int handle, int band, const CalInfoEntryV5& entry);
std::optional<CalInfoEntryV5> CalInfoEntryV5Of(int handle, int band);
void SetCalInfoEntryV7(int handle, int band, const CalInfoEntryV7& entry);
std::optional<CalInfoEntryV7> CalInfoEntryV7Of(int handle, int band);

struct GainStep {
    int powerMode = 0;     // 0 high, 1 low, 2 TKM
    int step[2] = {0, 0};  // main, diversity
};
GainStep CurrentGainStep(int handle);

}  // namespace wcdma_rx_v3
}  // namespace quorsim
