#pragma once
// The NR part of a phone record file (phone_record_file.h): what an NR phone of the V7 list-mode
// family holds after a run beside its truth.
// [NR Crystal]: the CAP ID, initial AFC DAC and slope inverse of its multi-mode AFC setting, the
// crystal's true error there (ErrorPpb), what one CAP ID more changes it by (CapIdStepPpb) and
// its true slope inverse (4096 over the true Hz per
// DAC step at 900 MHz, TrueSlopeInverse); nothing while the setting was never written.
// [NR Rx n<band> <k>] per NR Rx route whose path losses the phone holds (k numbering a band's
// routes from 0 in the order of their verify indices): its verify index (Route), per held
// DL frequency f (Frequency.<f>, kHz), antenna path p (0 main, 1 diversity), power mode m (0
// HPM, 1 LPM) and gain slot s the loss it holds (Loss.<p>.<m>.<s>.<f>, 1/32 dB), the loss its
// truth gives there (TrueLoss.<p>.<m>.<s>.<f>), and whether the phone measures that slot in its
// gain-step table or derives it from a measured one (Measured.<m>.<s>, 1 or 0).
// [NR Tx n<band> <k>] per NR Tx route whose TPC blocks the phone holds (its one bandwidth): its
// verify index (Route), per held uplink frequency f (Frequency.<f>, kHz), and per PA control level
// l of the block its PA mode, PRF and PA gain (PaMode.<l>, Prf.<l>, 1/32 dBm; PaGain.<l>, 1/32 dB)
// and the phone's true output at the antenna when it is asked for the level's PRF there
// (Output.<f>.<l>, dBm); per PA mode q the level it is calibrated at on every frequency
// (PrfIndex.<q>).
// [NR SRS n<band> <k>] per NR Tx route whose SRS compensation record the phone holds: its verify
// index (Route), the carkit the others are compensated to (Reference: the route's Tx carkit, the
// first of its SRS truth), per record frequency f (Frequency.<f>) and SRS carkit j of its truth
// (Carkit.<j>) the compensation held (Compensation.<j>.<f>, 1/32 dB) and what the phone sends
// through that carkit when asked for a 0 dBm SRS there (Output.<j>.<f>, dBm).
// A phone of the fast-hopping CA driver (V9 interface) writes the same sections from the blocks
// of its calibration data, with the calibration index of each route (CalIndex): [NR Rx n<band>
// <k>] per gain step g of each power mode's gain-mode table its NV index and LNA states
// (Step.Nv.<m>.<g>, Step.MLna.<m>.<g>, Step.ILna.<m>.<g>, Step.AeLna.<m>.<g>) and per held
// frequency the loss its Rx base block keeps on that NV index beside the truth's
// (StepLoss.<p>.<m>.<g>.<f>, TrueStepLoss.<p>.<m>.<g>.<f>); [NR Tx n<band> <k> BW<b>] per
// bandwidth b of the route its V9 Tx block's levels and uplinks as above (BandwidthKhz), the true
// output by the tables it holds; [NR Tx TAS n<band> <k> BW<b> <j>] per bandwidth and TAS Tx
// carkit record it holds (j from 0 in carkit order) the carkit (Carkit), the base block's PA
// modes, PRFs, PRF indices and uplinks, the record's PA gains (PaGain.<l>) and the true output
// in that TAS state (Output.<f>.<l>).

#include <ostream>

#include "bench/model/phone_truth.h"

namespace quorsim {

void WriteNrPhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out);

}  // namespace quorsim
