#pragma once
// CQuorMmrfToolUsageAgent: tells the phone which calibration mode the tool runs for a RAT.
// The phone's ratmap_support_tool_usage word is sampled once, when the agent is built: bit 0
// says the phone takes the command at all, the RAT map sits from bit 2, and bit 17 admits the
// modes from 5 on. A RAT or mode the word does not admit sends nothing and is no error.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

// The word capable with an LTE bit of its RAT map (0x30): the LTE tests may set the tool usage.
bool IsLteToolUsageSupported(IItemHandle& handle);

class CQuorMmrfToolUsageAgent {
  public:
    explicit CQuorMmrfToolUsageAgent(IItemHandle& handle);

    // True unless the command fails, which throws 4001 (RAT General).
    bool SetMmrfToolUsage(uint32_t ratMask, int mode);

  private:
    uint32_t m_handleId;
    uint32_t m_toolUsage;
};

}  // namespace QUORCalibrationLibrary
