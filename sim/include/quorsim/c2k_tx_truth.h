#pragma once
// The multi-mode C2K transmit side of a phone's truth record beside its Tx chains. The phone
// sends PA oct level L in PA mode m of a Tx AGC request of power W, PA gain G and coupler loss
// C on the chain truth.tx[{kC2k, band class}] as the power-target burst of target
//   W - G - pa(L)
// at PA control level m (so the output is W + (true gain of m - G) - pa(L), compressed to the
// saturation, with the band's tilt and ripple; rf::AntennaTxDbm gives it), where pa(L) is the
// PA gain compensation that the Tx calibration record it holds for the band class and RF mode
// gives level L in the temperature row the phone takes (row 4 without a TADC table, as its
// Rx side, quorsim/c2k_rx_truth.h) in the first sub-band whose channel reaches the
// transmitted one (0 without a record or past the listed sub-bands). Its power detector
// reads that output, in dBm,
//   PD = output + couplerLossDb[band class][m] - C
//        + detectorRippleDb[band class] * sin(2 pi (f - centre) / detectorRipplePeriodMHz)
//        - pd(m)
// (f the uplink carrier, centre the band's Tx chain's, pd(m) the record's power-detector
// compensation of PA mode m, found as pa(L) is); 0.0 while nothing is on air. So a coupler
// loss calibrated as C + PD - output is the true loss plus the ripple at its channel.

namespace quorsim {

inline constexpr int kC2kTxBandClasses = 2;

struct C2kTxTruth {
    double couplerLossDb[kC2kTxBandClasses][3] = {{3.0, 3.0, 3.0}, {3.0, 3.0, 3.0}};
    double detectorRippleDb[kC2kTxBandClasses] = {};
    double detectorRipplePeriodMHz = 8.0;
    // The PA's phase turn per dB of compression, which the phone's DPD calibration measures
    // (quorsim/c2k_dpd.h).
    double amPmDegPerDb[kC2kTxBandClasses] = {4.0, 4.0};
};

}  // namespace quorsim
