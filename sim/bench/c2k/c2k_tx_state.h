#pragma once
// What each simulated multi-mode C2K phone holds for its transmitter: the Tx calibration
// record of each band class and RF mode with the write mode it came with (zero until
// written), and its PA bias records. The record's compensations change what the phone sends
// and what its power detector reads (quorsim/c2k_tx_truth.h).

#include <map>
#include <utility>

#include "bench/model/per_handle_store.h"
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
// A legacy phone of RF chip 3 sends its Tx AGC set-up less the PA gain compensation (dB) of
// the PA mode that its NVRAM record 3 holds for the sub-band of the channel (the first whose
// maximum channel reaches it; 0 without the record or past its sub-bands).
double C2kLegacyPaCompensationDb(int handle, const C2kRadio& radio);
// The legacy power detector's report (dBm) of the C2K transmission:
//   output + C - couplerLossDb[band class][m] + ripple - pd
// (C the coupler loss of the Tx AGC set-up, the ripple as in quorsim/c2k_tx_truth.h, pd the
// compensation its NVRAM record 6 holds for the channel's sub-band), so a coupler loss
// calibrated as (output - PD) + C is the true loss less the ripple at its channel; 0.0 while
// nothing of the legacy Tx AGC is on air. A phone of the Quassa transceiver takes both
// compensations from its EVDO records 26 (PA gain) and 27 (power detector) at temperature
// point 4 for the PA mode, and its detector adds its compensation:
//   output + C - couplerLossDb[band class][m] + ripple + pd
// so a compensation calibrated as (output - offset) - PD flattens the reading across the band.
double C2kLegacyDetectorReadingDbm(Bench& bench, int handle);

}  // namespace quorsim
