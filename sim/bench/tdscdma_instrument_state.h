#pragma once
// The instrument's TD-SCDMA measurements per DUT: the UARFCN its AFC measurement expects the
// phone on, and the NV band its Tx power measurement is set up for. (The downlink cell is the
// DUT's generator.)

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "quorsim/control.h"

namespace quorsim {

struct TdscdmaMeasurements {
    std::optional<std::uint32_t> afcUarfcn;
    bool apcSetUp = false;
    std::optional<int> apcBand;
};

class TdscdmaInstrumentState {
  public:
    static TdscdmaInstrumentState& Instance();
    void Reset();
    TdscdmaMeasurements Of(int handle) const;
    void Set(int handle, const TdscdmaMeasurements& measurements);

  private:
    TdscdmaInstrumentState() = default;
    mutable std::mutex m_mutex;
    std::array<TdscdmaMeasurements, kHandleCount> m_duts{};
};

}  // namespace quorsim
