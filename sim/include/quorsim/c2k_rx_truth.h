#pragma once
// The C2K receive side of a phone's truth record beside its Rx chains. The multi-mode C2K
// phone hears the cell on a path (0 main, 1 diversity, 2 second; the diversity paths through
// the DUT's diversity connection) through the chain truth.rx[{kC2k, band class, path}], in
// LNA mode l of the high power mode as the chain's LNA state l (states beyond its table share
// the last), and in the low power mode with lowPowerOffsetDb of the band class and path on
// top. It reports that raw level less the loss its Rx calibration record holds for the power
// mode, LNA mode, the temperature row it takes (its sensor through the TADC table it holds,
// bench/c2k/c2k_temperature_row.h; row 4 without one) and the first sub-band whose channel
// reaches the channel (nothing past the listed sub-bands), so a calibrated loss is raw level -
// cell power.

namespace quorsim {

inline constexpr int kC2kRxPathCount = 3;
inline constexpr int kC2kRxBandClasses = 2;
// The temperature row a phone without a TADC table applies.
inline constexpr int kC2kAppliedTemperatureIndex = 4;

struct C2kRxTruth {
    double lowPowerOffsetDb[kC2kRxBandClasses][kC2kRxPathCount] = {};
};

}  // namespace quorsim
