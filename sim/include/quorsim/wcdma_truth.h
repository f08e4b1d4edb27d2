#pragma once
// The WCDMA part of a phone's truth record. Its Tx and Rx chains are the record's chains under
// SimRat::kWcdma, keyed by band number (1, 2, 4, 5 and 8 are seeded), and follow the
// formulas of control.h with these readings:
// - Tx: the command's code is the PA gain of the PA control level in force (1/32 dB register
//   units; dbPerCode is negative, a higher gain code gives a lower output) less the phone's
//   PA sub-band compensation for the channel (what the channel lacks against the mid one);
//   paMode is the level's PA mode (0 high, 1 middle, 2 low). Tilt and ripple are the band's
//   sub-band ripple.
// - Rx: LNA modes 0 high, 1 middle, 2 low and 3 low power are the first four LNA states.
//   The phone reports round(4 * (raw + noise)) quarter dBm plus the path-loss entry it holds
//   for the sub-band and mode (in low-power mode the middle mode's entry plus its own), in
//   the row of its temperature index when its table has one per temperature. A phone holding
//   a written temperature-ADC table (record 1 of NVRAM_EF_UL1_TEMP_DAC_LID, not all rows equal)
//   takes the row whose ADC lies nearest its own thermistor reading; without one the index is
//   floor((T + 10) / 10) of the phone's temperature T, within 0 to 7 (3 at 25 degrees).
// The gain selection: for a downlink power P the phone picks the high LNA mode below -70 dBm,
// the middle one below -45 dBm, else the low one; per path it reports that mode's nominal RF
// gain (24, 12, 6 dB) and the digital gain that brings raw + nominal gain to -20 dBm, both in
// 1/32 dB (digital within 0 to 65535), with raw the path's level for an antenna level P in
// that mode at the cell's downlink; a path the phone lacks reports 0 and 0.
// What is WCDMA's own is the power detector: for a transmission of output P in PA mode m at
// uplink f MHz, with the coupler loss C (1/8 dB) and the detector sub-band compensation K
// (1/32 dB) the phone holds,
//   report = round(32 * (P - couplerLossDb[m] + C / 8
//                        + detectorRippleDb * sin(2 pi (f - centre) / detectorRipplePeriodMHz)))
//          + K
// signed, or plus 32 * 80 and unsigned for RF chips 2 to 9 and 16 (centre: the Tx chain's).
// The PGA fix-gain paths: while the phone is in fix-gain index 1 (PGA-12B) or 2 (PGA-12A), a
// DPCH of level 0 runs through that path, fixGainPathDb[index] dB stronger at the same code,
// with the path's PGA gain from the written Tx record in place of the level's gain when the
// record holds one (not 0).

#include <map>

namespace quorsim {

struct WcdmaBandTruth {
    double couplerLossDb[3] = {20.0, 20.0, 20.0};
    double detectorRippleDb = 0.0;
    double detectorRipplePeriodMHz = 30.0;
    double fixGainPathDb[4] = {0.0, 1.0, -1.0, 0.0};  // by fix-gain index
    // During an extended fast-hopping sweep the phone's baseband backs every Tx step off by
    // this much (dB) and reports it, in 1/32 dB, as the step's baseband gain correction.
    double fhcBasebandBackoffDb = 0.0;
    // The PA's phase turn per dB of compression (AM/PM) that its DPD calibration measures,
    // degrees (quorsim/wcdma_dpd.h).
    double amPmDegPerDb = 4.0;
    // Gain-step receiver, per path (0 main, 1 diversity): what the low power mode's gain steps
    // measure above the high power mode's same step, dB, and the nominal gain (dB) of each
    // step of each power mode, which an external LNA on the path raises.
    double lpmGainOffsetDb[2] = {0.0, 0.0};
    // The same for the third power mode (TKM) of the V7 generation's receiver.
    double tkmGainOffsetDb[2] = {0.0, 0.0};
    double stepNominalGainDb[2][2][6] = {
        {{9.0, 15.0, 21.0, 30.0, 39.0, 51.0}, {16.0, 22.0, 28.0, 34.0, 40.0, 46.0}},
        {{9.0, 15.0, 21.0, 30.0, 39.0, 51.0}, {16.0, 22.0, 28.0, 34.0, 40.0, 46.0}}};
};

// The gain-step receiver (the low-power-mode generation) when `gainStepReceiver` is set: two
// power modes (0 high, 1 low) of six gain steps G1 to G6. A low-power-mode measurement
// (QUOR_3Grf_Lpm_Rssi_r, QUOR_3Grf_ELNA_Rssi_r) names the power mode by its LPM flag and an
// expected gain per path; the phone takes the step of that power mode whose nominal gain is
// nearest (the lower step on a tie) and measures in it: step g of the high power mode is the
// Rx chain's LNA state g, step g of the low one the same state plus the band's
// lpmGainOffsetDb of the path (nominal gains: the band's stepNominalGainDb of the path). It reports
// the level in quarter dBm plus the entry its V2 table holds for the sub-band, power mode and step,
// plus the table's temperature offset of its temperature index, on the main path at 76 and the
// diversity path at 80 of the plain confirm; asked for its LNA mode it answers the step number (1
// to 6).
struct WcdmaTruth {
    std::map<int, WcdmaBandTruth> bands;  // by band number
    bool gainStepReceiver = false;
};

}  // namespace quorsim
