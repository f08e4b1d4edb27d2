#include "bench/tdscdma_instrument_state.h"

namespace quorsim {

TdscdmaInstrumentState& TdscdmaInstrumentState::Instance() {
    static TdscdmaInstrumentState state;
    return state;
}

void TdscdmaInstrumentState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts.fill(TdscdmaMeasurements{});
}

TdscdmaMeasurements TdscdmaInstrumentState::Of(int handle) const {
    if (handle < 0 || handle >= kHandleCount) {
        return TdscdmaMeasurements{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)];
}

void TdscdmaInstrumentState::Set(int handle, const TdscdmaMeasurements& measurements) {
    if (handle < 0 || handle >= kHandleCount) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)] = measurements;
}

}  // namespace quorsim
