#pragma once
// The NR FR1 phone's TAS sequencer on the bench: the NR list call whose request is the TAS
// test's (op mode 2) runs here. The request's units are checked as the NR list's are (each a
// record of its type's size at its offset, request and confirm within 61,440 B); then each step
// runs in order on the one NR model of the phone: a state switch moves the antennas as the
// force command does, a Tx start puts the TAS form of the PUSCH on air (sync-free, as the
// traditional TAS PUSCH), an update needs that uplink running, an RSSI step opens the mixed-Rx
// session on the instrument list's next Rx cell and answers its report. Each Tx step on air is
// kept with what its held state added, for the instrument's list to measure.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

QUORCalibrationLibrary::QUOR_RESULT RunTasNrSfftList(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftListHeader& header,
    const std::uint8_t* request, std::size_t requestSize, std::uint8_t* confirm,
    std::size_t confirmSize);

}  // namespace quorsim
