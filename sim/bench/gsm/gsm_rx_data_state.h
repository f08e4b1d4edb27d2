#pragma once
// The Rx data tables of the 32 simulated phones, behind quorsim/gsm_rx_data.h.

#include <mutex>

#include "quorsim/control.h"
#include "quorsim/gsm_rx_data.h"

namespace quorsim {

class GsmRxDataState {
  public:
    static GsmRxDataState& Instance();
    void Reset();
    gsm_rx_data::RfTestCmdSetRxDataReqPeerV9 Table(int handle) const;
    std::uint16_t HeldBlocks(int handle) const;
    // Loads the blocks named by the mask; the other blocks stay as they were.
    void Load(int handle, const gsm_rx_data::RfTestCmdSetRxDataReqPeerV9& body, std::uint16_t mask);

  private:
    GsmRxDataState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    gsm_rx_data::RfTestCmdSetRxDataReqPeerV9 m_tables[kHandleCount] = {};
    std::uint16_t m_held[kHandleCount] = {};
};

}  // namespace quorsim
