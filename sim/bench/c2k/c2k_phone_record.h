#pragma once
// The C2K part of a phone record file (phone_record_file.h): what a multi-mode C2K phone holds
// after a run beside its truth. [C2K Crystal]: the CAP ID, AFC DAC and slope inverse of its
// multi-mode AFC data, the crystal's true error there (ppb) and its true slope inverse.
// [C2K Rx <path>.<power mode>] of band class 0: per LNA mode the phone has and sub-band, the
// loss its Rx calibration record holds at temperature index 4 (Loss.<lna>.<sub-band>) and the
// loss its truth gives at the LNA mode's calibration point (TrueLoss.<lna>.<sub-band>).
// [C2K Tx <RF mode>] of band class 0 (1xRTT 0, EVDO 1): the middle channel of the record's
// sub-bands, and per PA oct level the Prf and PA gain the phone holds and its true output at
// the antenna sending the level at its Prf with that gain there (Prf.<level>, PaGain.<level>,
// Output.<level>). Nothing for a multi-mode phone whose crystal was not calibrated.
// A legacy phone of the Quassa transceiver: [C2K Legacy Rx <path>.<power mode>] of band class
// 0 for each path-loss record it holds (records 18 to 23), per LNA mode of its gain states and
// sub-band the loss at temperature index 4 (Loss.<lna>.<sub-band>) and the loss its truth
// gives at the input the gain state is meant for (TrueLoss.<lna>.<sub-band>); and
// [C2K Legacy Tx] with its PA control record (24): the middle channel of its EVDO PA sub-band
// record (26) and per PA section Prf.<s>, PaGain.<s> and Output.<s> as above.

#include <ostream>

#include "bench/model/phone_truth.h"

namespace quorsim {

void WriteC2kPhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out);

}  // namespace quorsim
