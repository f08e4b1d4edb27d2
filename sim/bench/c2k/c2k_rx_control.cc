/*
 * Reads and presets what a phone's C2K receiver holds, all through the store behind
 * C2kReceiverState. The calls that report RSSI read the same store, so a record set here counts
 * from the next reading on.
 */
#include "bench/c2k/c2k_rx_state.h"
#include "quorsim/c2k_rx.h"

namespace quorsim {
namespace c2k_rx {

using QUORCalibrationLibrary::MmC2kRxCalibrationData;
using QUORCalibrationLibrary::MmC2kRxLnaConfigBlock;

void SetLnaConfig(int handle, int bandClass, const MmC2kRxLnaConfigBlock& block) {
    C2kReceiverState().Update(
        handle, [&](C2kReceiver& receiver) { receiver.lnaConfig[bandClass] = block; });
}

// Goes through C2kLnaConfigOf, so a band class without a set block still yields the default
// configuration.
MmC2kRxLnaConfigBlock LnaConfig(int handle, int bandClass) {
    return C2kLnaConfigOf(C2kReceiverState().Get(handle), bandClass);
}

// Looks the record up with find, so asking for one never written returns zeros and adds no entry
// to the map.
MmC2kRxCalibrationData Record(int handle, int bandClass, int path) {
    MmC2kRxCalibrationData record{};
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        const auto held = receiver.records.find({bandClass, path});
        if (held != receiver.records.end()) {
            record = held->second;
        }
    });
    return record;
}

void SetRecord(int handle, int bandClass, int path, const MmC2kRxCalibrationData& record) {
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        receiver.records[{bandClass, path}] = record;
    });
}

int RfDriverInits(int handle) {
    return C2kReceiverState().Get(handle).rfDriverInits;
}

bool ReceiverOn(int handle) {
    return C2kReceiverState().Get(handle).on;
}

}  // namespace c2k_rx
}  // namespace quorsim
