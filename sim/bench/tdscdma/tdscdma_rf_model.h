#pragma once
// The TD-SCDMA phone's RF on the bench, shared by its step commands and its fast-hopping
// sequence: a transmission in a PA mode at a VGA DAC on a UARFCN's carrier, the DAC of a
// closed-loop target, the detector's reading of the transmission on air, and the received
// power the phone reports of a level at its antenna in an LNA mode.

#include <cstdint>
#include <optional>

#include "bench/model/bench.h"
#include "bench/tdscdma/tdscdma_phone_state.h"

namespace quorsim {

// `basebandDb` is the baseband's gain below the VGA (0 but for a test-mode drive under DAC 0).
void TdscdmaTransmit(SimulatedPhone& phone, int band, std::uint32_t uarfcn, int paMode, int dac,
                     int afcDac, double basebandDb = 0.0);
// The VGA DAC the phone runs a closed-loop target on: its Tx DAC record's, 0 without one. The
// record's temperature compensation is that of the row the phone's temperature-ADC table sends
// it to (the row nearest its own temperature while it holds no table).
int TdscdmaTargetDac(int handle, int band, int paMode, double targetDbm, std::uint32_t uarfcn);
// The drive of a target by the test mode's power control (TdscdmaTestModeDrive), within the
// baseband range of the phone's truth; DAC 0 without a record.
TdscdmaClosedLoopDrive TdscdmaTestModeTargetDrive(int handle, int band, int paMode,
                                                  double targetDbm, std::uint32_t uarfcn);
// The detector's report of the transmission in `state`, 1/32 dB, held within its 16 bits;
// nothing for a detected level that is no number.
std::optional<int> TdscdmaDetectorReport(Bench& bench, int handle, const PhoneRfState& state);
// The level in dB the phone reports on the UARFCN in a mode for `antennaDbm` at its antenna
// (a phone that measures RSCP adds the downlink's P-CCPCH level, its path-loss table the
// sub-band's loss); nothing for a request it refuses.
std::optional<double> TdscdmaReportedDbm(Bench& bench, int handle, std::uint32_t uarfcn, int mode,
                                         double antennaDbm);

}  // namespace quorsim
