#pragma once
// CQuorCarkitMapAgent: which carkit serves each band and route, as the phone reports it. The
// report is read once per agent, on the first question the phone's support_mm_cmr_info item
// allows (bit 0); versions 2 to 4 of the item use the V7 exchange (counts, then the lists in
// buffers of those sizes, NR included), any other version the legacy answer of fixed room,
// which has no NR lists. Failures are logged, not thrown, and not retried: the record then
// stays empty.

#include <cstdint>

#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

class CQuorCarkitMapAgent {
  public:
    explicit CQuorCarkitMapAgent(uint32_t handleId) : m_handleId(handleId) {}

    // Leaves `record` untouched when the capability block does not allow the report.
    void GetCarkitMapInfo(const S_MMRF_UE_CAPABILITY& capability, CarkitMapRecord* record);

    void RunGetCarkitMapInfoCmd();
    void RunGetCarkitMapInfoCmdV7();

  private:
    uint8_t m_queried = 0;
    uint32_t m_handleId;
    CarkitMapRecord m_record;
};

}  // namespace QUORCalibrationLibrary
