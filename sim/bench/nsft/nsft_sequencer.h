#pragma once
// The LTE phone's list-mode sequencer on the non-signalling model: it checks a request (its
// size, every unit's record where its type says), runs the sub-actions in order on the phone
// (Tx steps by the TPC record it holds, the Rx session and its block counters, sensitivity
// against its truth, its own BIFT readings) and writes one confirm unit per sub-action and the
// record of each measuring one. A sub-action on a band the phone holds no calibration for
// answers "not calibrated" and does nothing.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

QUORCalibrationLibrary::QUOR_RESULT RunLteSfftList(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftListHeader& header,
    const std::uint8_t* request, std::size_t requestSize, std::uint8_t* confirm,
    std::size_t confirmSize);

}  // namespace quorsim
