#pragma once
// The WCDMA sections of the phone record file (phone_record_file.h), written only for what the
// phone holds:
//   [GSM Crystal]          the GSM side's crystal record, which a WCDMA side without its own
//                          shares: InitialDac and SlopeInverse as held; ErrorPpb, the
//                          crystal's true error at that DAC and the CAP ID in force, and
//                          TrueSlopeInverse, 4096 over the true Hz per DAC step at 900 MHz
//                          there.
//   [WCDMA Rx <band> <path>]  per LNA mode m (0 high, 1 middle, 2 low) and channel c of the
//                          main path's temperature row r (Row<r>.) or of the diversity path's
//                          record: MaxUarfcn.<c>, Loss.<m>.<c> (quarter dB) and TrueLoss.<m>.<c>,
//                          four times the true loss from the antenna to the path's report at
//                          the channel's downlink; path 0 main, 1 diversity.
//   [WCDMA Tx <band>]      per PA control level l (0 to 7): PaMode.<l>, Prf.<l>, Gain.<l> as
//                          held and TruePower.<l>, the phone's true output at that gain on the
//                          band's mid uplink channel (dBm); per PA mode m the coupler loss
//                          Coupler.<m> (1/8 dB) of the Tx DAC record and TrueCoupler.<m>, eight
//                          times the true coupler loss less the detector ripple at the mid
//                          channel.

#include <ostream>

namespace quorsim {

struct PhoneTruth;

void WriteWcdmaRecordSections(int handle, const PhoneTruth& truth, std::ostream& out);

}  // namespace quorsim
