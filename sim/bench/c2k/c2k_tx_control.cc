/*
 * Reads and presets the Tx calibration data a phone holds in the store behind C2kTxState, keyed by
 * band class and RF mode. Whether the transmitter is on comes from the radio store instead.
 */
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "quorsim/c2k_tx.h"

namespace quorsim {
namespace c2k_tx {

using QUORCalibrationLibrary::MmC2kPaBiasData;
using QUORCalibrationLibrary::MmC2kTxCalibrationData;

// A record never written comes back zeroed, so it looks the same as one written with zeros.
// WriteMode and PaBias return nothing in that case.
MmC2kTxCalibrationData Record(int handle, int bandClass, int rfMode) {
    const C2kTxStore store = C2kTxState().Get(handle);
    const auto held = store.records.find({bandClass, rfMode});
    return held != store.records.end() ? held->second : MmC2kTxCalibrationData{};
}

// Only the store changes. A transmission already on air keeps the target worked out from the
// earlier record until ApplyC2kRadio runs again, while a detector reading uses the new record at
// once.
void SetRecord(int handle, int bandClass, int rfMode, const MmC2kTxCalibrationData& record) {
    C2kTxState().Update(handle, [&](C2kTxStore& store) {
        store.records[{bandClass, rfMode}] = record;
    });
}

std::optional<unsigned int> WriteMode(int handle, int bandClass, int rfMode) {
    const C2kTxStore store = C2kTxState().Get(handle);
    const auto held = store.writeModes.find({bandClass, rfMode});
    return held != store.writeModes.end() ? std::optional<unsigned int>(held->second)
                                          : std::nullopt;
}

std::optional<MmC2kPaBiasData> PaBias(int handle, int bandClass, int rfMode) {
    const C2kTxStore store = C2kTxState().Get(handle);
    const auto held = store.paBias.find({bandClass, rfMode});
    return held != store.paBias.end() ? std::optional<MmC2kPaBiasData>(held->second) : std::nullopt;
}

bool TransmitterOn(int handle) {
    return C2kPhoneState().Get(handle).transmitter;
}

}  // namespace c2k_tx
}  // namespace quorsim
