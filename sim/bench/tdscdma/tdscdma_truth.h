#pragma once
// The TD-SCDMA part of a phone's truth record: the record's chains under SimRat::kTdscdma,
// keyed by NV band 0 to 4 (1850-1930, 2010-2025, 1930-1990, 2570-2620 and 2300-2400 MHz; a
// UARFCN is five times its carrier in MHz, on both directions), read with the formulas of
// control.h like this:
// - Tx: the command's code is the VGA DAC (dbPerCode about 1/32 dB), paMode its PA mode (0
//   high, 1 middle, 2 low). The open-loop command sends its DAC; the closed-loop command the
//   DAC the band's written Tx DAC record gives for its target: the target less the record's
//   sub-band compensation (1/32 dB) of the UARFCN's sub-band, on the line through the two
//   points of the PA mode whose powers bracket it (the nearest two beyond the ends); DAC 0
//   without a record or with fewer than two points. The test mode's power control drives its
//   targets over the phone's whole range (quorsim/tdscdma_nsft.h): a mode of one point on the
//   DAC slope of the first mode that holds two (one VGA), and below DAC 0 the rest taken off in
//   the baseband (TdscdmaTruth::basebandRangeDb at most, seeded about 40 dB).
// - Rx: the received-power commands report the generator's level through the link and the
//   chain of the mode (modes 0 high, 1 middle, 2 low are the first LNA states), in dB or
//   1/8 dB, rounded; the phone's AGC gain with tracking is round(-30 - level), else the one
//   asked for.
// - The AFC carrier transmits at the request's AFC DAC in the high mode at its APC DAC; a CAP
//   ID other than 0 is put in force for every RAT.
// - Detector: the record's TD-SCDMA detector of the band (quorsim/tdscdma_detector_truth.h)
//   reads the current transmission through the coupler truth.
// Every seeded truth holds all five bands; a test may take bands out of the maps.
// SeedTdscdmaTruth draws them for a seed, each band spread around a production design.

#include <cstdint>

#include "quorsim/control.h"

namespace quorsim {

void SeedTdscdmaTruth(std::uint64_t seed, PhoneTruth* truth);

}  // namespace quorsim
