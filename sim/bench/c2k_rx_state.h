#pragma once
// What each simulated multi-mode C2K phone's receiver is set to and holds: the receiver (on,
// paths, band class, channel), the power and LNA mode forced on each path, the Rx calibration
// record of each band class and path (zero until written), the LNA configuration it reports
// of a band class, and its RF driver initialisations. What it reports of a path follows
// quorsim/c2k_rx_truth.h.

#include <map>
#include <optional>
#include <utility>

#include "bench/per_handle_store.h"
#include "platform/quor_core_mmc2k_rx_records.h"
#include "quorsim/c2k_rx_truth.h"

namespace quorsim {

class Bench;

struct C2kReceiver {
    bool on = false;
    unsigned int pathMask = 0;
    int bandClass = 0;
    unsigned int channel = 0;
    int powerMode[kC2kRxPathCount] = {};
    int lnaMode[kC2kRxPathCount] = {};
    std::map<std::pair<int, int>, QUORCalibrationLibrary::MmC2kRxCalibrationData> records;
    std::map<int, QUORCalibrationLibrary::MmC2kRxLnaConfigBlock> lnaConfig;
    int rfDriverInits = 0;
    // The legacy receiver: the spy its readings need.
    bool spyOn = false;
};

PerHandleStore<C2kReceiver>& C2kReceiverState();

// The LNA configuration a phone reports of a band class: the one a test set, else six LNA
// modes per power mode on every path at the usual points, each allowed 10 dB either way.
QUORCalibrationLibrary::MmC2kRxLnaConfigBlock C2kLnaConfigOf(const C2kReceiver& receiver,
                                                             int bandClass);
// The level (dBm) the phone reports of a path now; nothing when its receiver is off or not on
// the path, or the path does not hear (a path it lacks).
std::optional<double> C2kReportedRssiDbm(Bench& bench, int handle, int path);
// What a legacy phone of RF chip 3 adds to the level it reports of a path (0 main, 1
// diversity): the compensation of the path's LNA mode in the Rx gain table it holds in NVRAM
// (record 7 main, 9 diversity) for the first sub-band whose maximum channel reaches the
// channel; 0 without the record or past its sub-bands.
double C2kLegacyRxCompensationDb(int handle, int bandClass, int path, int lnaMode,
                                 unsigned int channel);

}  // namespace quorsim
