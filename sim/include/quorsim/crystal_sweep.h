#pragma once
// The crystal AFC sweeps on the bench. The phone's crystal is the one of its truth record
// (CrystalTruth, quorsim/control.h): a CAP ID written with QUOR_Rf_SetCrystalCapId_r stays in
// force, and each burst or tone carries the error of the crystal at that CAP ID and the
// request's AFC DAC, e(CAP, DAC) in ppb, times the carrier in MHz / 1000.
//
// GSM: the sweep's presetting holds the expected offset O (Hz) and its channel command the
// instrument's channel; a measurement of the phone's normal burst reads
//   F = e * f_phone / 1000 + 1e6 * (f_phone - f_instrument) - O
// with f in MHz (so 200 kHz per channel the instrument sits away from the phone), plus one
// frequency reading's noise. It fails with no presetting, no channel, no GSM burst on air or
// a burst (its carrier and error) more than 500 kHz from where the instrument looks.
//
// LTE: the phone puts its single tone `toneOffsetKhz` above the uplink carrier (0 unless a test
// sets it). An LTE AFC preset of measurement kLteAfcAgainstExpected reads the error against
// the carrier moved by the preset's signed offset in kHz; see rf_measurement.h for the others.

namespace quorsim {
namespace crystal_sweep {

void SetLteToneOffsetKhz(int handle, int khz);
int LteToneOffsetKhz(int handle);

}  // namespace crystal_sweep
}  // namespace quorsim
