/*
 * Keeps each phone's V3 calibration entries by band and its gain step in one per-handle store,
 * which the functions below read and update.
 */
#include "bench/wcdma_rx_v3_state.h"

namespace quorsim {

PerHandleStore<WcdmaRxV3State>& WcdmaRxV3States() {
    static PerHandleStore<WcdmaRxV3State> state;
    return state;
}

namespace wcdma_rx_v3 {

void SetCalInfoEntry(int handle, int band, const CalInfoEntry& entry) {
    WcdmaRxV3States().Update(handle, [&](WcdmaRxV3State& state) {
        CalInfoEntry held = entry;
        // The first byte carries the band: 0 is filled in, so band 5 is held as 5, while another
        // value is kept as given.
        if (held[0] == 0) {
            held[0] = static_cast<std::uint8_t>(band);
        }
        state.calInfo[band] = held;
    });
}

std::optional<CalInfoEntry> CalInfoEntryOf(int handle, int band) {
    const WcdmaRxV3State state = WcdmaRxV3States().Get(handle);
    const auto found = state.calInfo.find(band);
    if (found == state.calInfo.end()) {
        return std::nullopt;
    }
    return found->second;
}

GainStep CurrentGainStep(int handle) {
    return WcdmaRxV3States().Get(handle).step;
}

}  // namespace wcdma_rx_v3
}  // namespace quorsim
