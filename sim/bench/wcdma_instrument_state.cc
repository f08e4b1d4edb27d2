/*
 * Keeps the last WCDMA Tx measurement per handle, copied in and out under one mutex so that a
 * reader gets a whole one; a handle out of range reads as a default measurement and is ignored on
 * writing.
 */
#include "bench/wcdma_instrument_state.h"

namespace quorsim {

WcdmaInstrumentState& WcdmaInstrumentState::Instance() {
    static WcdmaInstrumentState state;
    return state;
}

void WcdmaInstrumentState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tx.fill(WcdmaTxMeasurement{});
}

WcdmaTxMeasurement WcdmaInstrumentState::Tx(int handle) const {
    if (handle < 0 || handle >= kHandleCount) {
        return WcdmaTxMeasurement{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tx[static_cast<std::size_t>(handle)];
}

void WcdmaInstrumentState::SetTx(int handle, const WcdmaTxMeasurement& measurement) {
    if (handle < 0 || handle >= kHandleCount) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tx[static_cast<std::size_t>(handle)] = measurement;
}

}  // namespace quorsim
