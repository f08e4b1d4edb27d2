#pragma once
// What each simulated multi-mode C2K phone's receiver is set to and holds: the receiver (on,
// paths, band class, channel), the power and LNA mode forced on each path, the Rx calibration
// record of each band class and path (zero until written), the LNA configuration it reports
// of a band class, and its RF driver initialisations. What it reports of a path follows
// quorsim/c2k_rx_truth.h.

#include <map>
#include <optional>
#include <utility>

#include "bench/model/per_handle_store.h"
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
    // The legacy receiver: the spy its readings need, and the path the second value of a
    // reading reports (1 diversity; 2 SHDR on the Quassa transceiver's path code 4).
    bool spyOn = false;
    int secondPath = 1;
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

// Whether the phone's legacy C2K transceiver is the Quassa one (its capability names an RF
// chip other than 3; one that names none keeps the receiver of RF chip 3).
bool IsC2kQuassaPhone(int handle);
// What a legacy phone of the Quassa transceiver adds to the level it reports of a path (0
// main, 1 diversity, 2 SHDR) in a power mode (0 High, 1 Low) and LNA mode: the loss of
// temperature index 4 in the path-loss record it holds (types 18 to 23) for the first sub-band
// whose channel reaches the channel; 0 without the record or past its sub-bands.
double C2kQuassaRxLossDb(int handle, int bandClass, int path, int powerMode, int lnaMode,
                         unsigned int channel);
// Sets the legacy receiver's paths from a phone path code: on RF chip 3 the code is the mask
// (1 main, 2 diversity, 3 both); on the Quassa transceiver 1 main, 3 main with diversity, 4
// main with SHDR. False for a code the transceiver lacks.
bool SetC2kLegacyPaths(int handle, unsigned int pathCode, C2kReceiver& receiver);

}  // namespace quorsim
