#pragma once
// The GSM receiver under a commanded gain, as the saturation and noise-floor sweep reads it.
// A V5 received-power request that names no LNA modes (its last two words 0) and gives the
// measured paths in its antenna word (1 main, 2 diversity, 3 both) reports for each measured
// path p, with g its requested gain in dB (the request's 1/8 dB gain) and E the generator's
// level at the antenna:
//   G = clamp(E, N(g), S(g)),  S(g) = saturationDbm - g / 2,  N(g) = noiseFloorDbm + g / 4
// (the path's GSM Rx chain of the truth record), plus the Rx level noise of the mean of the
// request's PM per frame times frame count samples, in 1/8 dBm rounded; the gain it used is
// the gain asked for (confirm bytes 16 and 18). A path not measured reports 1 (no measurement);
// a measured path the phone lacks (faults.noDiversityPath) makes the report not ok.

namespace quorsim {
namespace gsm_rx_saturation {

// S(g) and N(g) of a path of a GSM band, dBm, for a gain in dB.
double SaturationDbm(int handle, int band, int path, double gainDb);
double NoiseFloorDbm(int handle, int band, int path, double gainDb);

}  // namespace gsm_rx_saturation
}  // namespace quorsim
