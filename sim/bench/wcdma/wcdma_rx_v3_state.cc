#include "bench/wcdma/wcdma_rx_v3_state.h"

namespace quorsim {

PerHandleStore<WcdmaRxV3State>& WcdmaRxV3States() {
    static PerHandleStore<WcdmaRxV3State> state;
    return state;
}

namespace wcdma_rx_v3 {

namespace {

// An entry of a generation's table, its first byte the band number unless a test named one.
template <typename Entry>
void Hold(std::map<int, Entry>& table, int band, const Entry& entry) {
    Entry held = entry;
    if (held[0] == 0) {
        held[0] = static_cast<std::uint8_t>(band);
    }
    table[band] = held;
}

template <typename Entry>
std::optional<Entry> Find(const std::map<int, Entry>& table, int band) {
    const auto found = table.find(band);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

void SetCalInfoEntry(int handle, int band, const CalInfoEntry& entry) {
    WcdmaRxV3States().Update(handle,
                             [&](WcdmaRxV3State& state) { Hold(state.calInfo, band, entry); });
}

std::optional<CalInfoEntry> CalInfoEntryOf(int handle, int band) {
    return Find(WcdmaRxV3States().Get(handle).calInfo, band);
}

void SetCalInfoEntryV5(int handle, int band, const CalInfoEntryV5& entry) {
    WcdmaRxV3States().Update(handle,
                             [&](WcdmaRxV3State& state) { Hold(state.calInfoV5, band, entry); });
}

std::optional<CalInfoEntryV5> CalInfoEntryV5Of(int handle, int band) {
    return Find(WcdmaRxV3States().Get(handle).calInfoV5, band);
}

void SetCalInfoEntryV7(int handle, int band, const CalInfoEntryV7& entry) {
    WcdmaRxV3States().Update(handle,
                             [&](WcdmaRxV3State& state) { Hold(state.calInfoV7, band, entry); });
}

std::optional<CalInfoEntryV7> CalInfoEntryV7Of(int handle, int band) {
    return Find(WcdmaRxV3States().Get(handle).calInfoV7, band);
}

GainStep CurrentGainStep(int handle) {
    return WcdmaRxV3States().Get(handle).step;
}

}  // namespace wcdma_rx_v3
}  // namespace quorsim
