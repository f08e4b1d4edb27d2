#pragma once
// The LTE part of a phone record file (phone_record_file.h): what an LTE phone holds after a
// run beside its truth, for every band number of its truth's LTE Rx and Tx routes.
// [LTE Crystal]: the CAP ID, initial AFC DAC and slope inverse of its LTE AFC setting, the
// crystal's true error there (ErrorPpb), what one CAP ID more changes it by (CapIdStepPpb) and
// its true slope inverse (4096 over the true Hz per DAC step at 900 MHz, TrueSlopeInverse);
// nothing while the setting was never written.
// [LTE Rx <band>]: the phone's temperature row (Row), and per antenna path p (0 main, 1
// diversity), listed DL frequency f (Frequency.<p>.<f>, 100 kHz) and LNA mode m the loss its
// path-loss block holds in that row (Loss.<p>.<m>.<f>, 1/32 dB) and the loss its truth gives
// there (TrueLoss.<p>.<m>.<f>, 32 times the route's loss in HPM, gain step m).
// [LTE CA Rx <route>] per LTE Rx route whose first-CA-generation route block the phone holds:
// the block's band number (Band), per listed DL frequency f (Frequency.<f>, 100 kHz), path p
// and LNA mode m (0 to 5) the block's loss (Loss.<p>.<m>.<f>, 1/32 dB) and the truth's there
// (TrueLoss.<p>.<m>.<f>, as above). [LTE NCCA Rx <route>] the same for a route the phone
// binds to a band's CA group: per path p, carrier c (0 PCC, 1 SCC) and LNA modes i (PCC) and j
// (SCC) the block's loss (Loss.<p>.<c>.<i>.<j>.<f>) and the truth's, the carrier's own mode's
// loss raised by the route's coupling times the other's mode (TrueLoss.<p>.<c>.<i>.<j>.<f>).
// [LTE Tx <band>]: the uplink frequency at the middle of the route (Frequency, 100 kHz); per PA
// control level l of the TPC record the phone holds, its PA mode, PRF (dBm) and PA gain
// (1/32 dB) and the phone's true output at the antenna when it sends the level's PRF in its
// PA mode there (PaMode.<l>, Prf.<l>, PaGain.<l>, Output.<l>, dBm); per PA mode q the
// record's coupler loss and the true one there (Coupler.<q>, TrueCoupler.<q>, 1/32 dB).
// [LTE HRM Tx <band>] and [LTE FILTER MODE Tx <band>] the same of the TPC record the phone
// holds for the band's HRM or filter-mode path, its output sent on that path.
// [LTE DPD <band>] per Tx route whose plain-path DPD PA control record the phone holds: the
// route, and the results its DPD model (quorsim/lte_dpd.h) gives in the third command set's
// widths: each level's PA gain (PaGain.<l>, 1/32 dB), the 240 Tx path compensations
// (TxPathCompensation) and per sub-band s and gain number g the 16 AM and PM points
// (Am.<s>.<g>, Pm.<s>.<g>), as comma lists.
// [LTE DPD PA <band>] when the phone calibrated the band's PA profile of the first DPD command
// generation on its normal path ([LTE DPD PA HRM <band>], [LTE DPD PA FILTER MODE <band>] on
// the other paths, and so for the sub-bands' sections): the APT channel it was started at
// (AptChannel, 100 kHz), the profile's PA gains its model gives (PaGain, 1/32 dB) and the 512 Tx
// path compensations there (TxPathCompensation). [LTE DPD FAC <band>] when it calibrated the band's
// DPD sub-bands of that generation: their frequencies (Subbands), per sub-band s and gain number g
// the 32 AM and PM points (Am.<s>.<g>, Pm.<s>.<g>) and the Tx path compensations at the first
// sub-band (TxPathCompensation), as comma lists.
// [LTE ET V3 Route <r> Path <p>] per (route, path) the phone calibrated ET of in the third ET
// command set: the entry's band (Band), its route PA's true saturation (SaturationDbm, dBm),
// the gain compensations, Tx gain indices and ETK algorithm the start gave it (GainComp0,
// TxGainIdx, EtkAlgorithm), and what its ET calibration gives (quorsim/lte_et.h): per sub-band
// the Pout max and gain compensation (PoutMax, GainCompDb, 1/32 dB) and the 16-point tables
// of sub-band s (VinVpaLut.<s>, VinPmLut.<s>, VinAmLut.<s>), as comma lists.

#include <ostream>

#include "bench/model/phone_truth.h"

namespace quorsim {

void WriteLtePhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out);

}  // namespace quorsim
