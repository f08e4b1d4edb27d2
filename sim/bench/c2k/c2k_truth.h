#pragma once
// The C2K part of a phone's truth record: the record's Tx chains under SimRat::kC2k, keyed by
// band class 0 and 1, read with the formulas of control.h like this: a legacy Tx AGC set-up of
// wanted power W, PA gain G and PA mode m sends the power-target burst of target W - G at PA
// control level m, whose true gain paLevelGainDb[m] is the PA's true gain in that mode; so
// the output is W + (true gain - G), compressed to the saturation, with the band's tilt and
// ripple. The crystal is the one of the whole phone. SeedC2kTruth draws the chains for a seed,
// each band spread around a production design, its Rx chains of the main, diversity and
// second paths (quorsim/c2k_rx_truth.h) and its power detector (quorsim/c2k_tx_truth.h).

#include <cstdint>

#include "quorsim/control.h"

namespace quorsim {

void SeedC2kTruth(std::uint64_t seed, PhoneTruth* truth);

}  // namespace quorsim
