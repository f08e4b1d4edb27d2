/*
 * Decodes the sign formats of the trim bytes, lifts the encoded trims out of a raw record, and
 * remembers per handle the commanded trims and the two measurement set-ups. Each remembered value
 * is an optional, so a reader can tell one that was not set since the last Reset from one holding
 * zeros. A bad handle reads as unset and its writes are dropped.
 */
#include "bench/gsm/gsm_ad6546_state.h"

#include <cstring>

namespace quorsim {

int Ad6546SkewCode(std::uint8_t byte) {
    // Bytes 8 to 11 give -4 to -1, while 7 stays 7.
    return byte > 7 ? static_cast<int>(byte) - 12 : byte;
}

int Ad6546FbDacCode(std::uint8_t byte) {
    // Sign and magnitude: 0x0B gives -3, and 0x08 gives 0.
    return (byte & 0x08u) != 0 ? -static_cast<int>(byte & 0x07u) : byte;
}

std::optional<Ad6546TxCoefEncoded> Ad6546TrimsOfRecord(const std::vector<std::uint8_t>& record) {
    // The copy below reads up to exactly this end, so a record of that length is still accepted.
    if (record.size() < kAd6546RecordEnd) {
        return std::nullopt;
    }
    Ad6546TxCoefEncoded trims{};
    std::memcpy(&trims, record.data() + kAd6546RecordOffset, sizeof trims);
    return trims;
}

GsmAd6546State& GsmAd6546State::Instance() {
    static GsmAd6546State state;
    return state;
}

void GsmAd6546State::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        m_commanded[handle].reset();
        m_fbDac[handle].reset();
        m_slopeSkew[handle].reset();
    }
}

std::optional<Ad6546TxCoefEncoded> GsmAd6546State::Commanded(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_commanded[handle] : std::nullopt;
}

void GsmAd6546State::SetCommanded(int handle, const Ad6546TxCoefEncoded& trims) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_commanded[handle] = trims;
    }
}

void GsmAd6546State::SetFbDacSetUp(int handle, const S_GGE_TX_FB_DAC_PRESETTING& setting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_fbDac[handle] = setting;
    }
}

std::optional<S_GGE_TX_FB_DAC_PRESETTING> GsmAd6546State::FbDacSetUp(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_fbDac[handle] : std::nullopt;
}

void GsmAd6546State::SetSlopeSkewSetUp(int handle, const S_GGE_TX_SLOPE_SKEW_PRESETTING& setting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_slopeSkew[handle] = setting;
    }
}

std::optional<S_GGE_TX_SLOPE_SKEW_PRESETTING> GsmAd6546State::SlopeSkewSetUp(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_slopeSkew[handle] : std::nullopt;
}

}  // namespace quorsim
