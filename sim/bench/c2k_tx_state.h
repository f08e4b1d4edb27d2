#pragma once
// What each simulated multi-mode C2K phone holds for its transmitter: the Tx calibration
// record of each band class and RF mode with the write mode it came with (zero until
// written), and its PA bias records. The record's compensations change what the phone sends
// and what its power detector reads (quorsim/c2k_tx_truth.h).

#include <map>
#include <utility>

#include "bench/per_handle_store.h"
#include "platform/quor_core_mmc2k_tx_records.h"

namespace quorsim {

class Bench;
struct C2kRadio;

struct C2kTxStore {
    std::map<std::pair<int, int>, QUORCalibrationLibrary::MmC2kTxCalibrationData> records;
    std::map<std::pair<int, int>, unsigned int> writeModes;
    std::map<std::pair<int, int>, QUORCalibrationLibrary::MmC2kPaBiasData> paBias;
};

PerHandleStore<C2kTxStore>& C2kTxState();

// The PA gain compensation (dB) the held record gives the radio's PA oct level on its channel.
double C2kPaCompensationDb(int handle, const C2kRadio& radio);
// The power detector's reading (dBm) of the phone's C2K transmission; 0.0 while nothing of
// the multi-mode Tx AGC is on air.
double C2kDetectorReadingDbm(Bench& bench, int handle);

}  // namespace quorsim
