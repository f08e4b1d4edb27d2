#pragma once
// The TD-SCDMA and WCDMA capability agents. Each asks the phone once per handle for its chip
// ids, capability and band words and, when the phone offers them, its RF capability items.
//
// TD-SCDMA: a phone without TD-SCDMA (option bit 2 clear) has the zero record; a failed
// option, capability or RF capability command throws 4001 (RAT TD-SCDMA) from the query.
// WCDMA: a phone without the RF id function has the zero record; a failed support query
// makes the agent throw 4001, a failed RF id throws 4001 (RAT WCDMA) from the query; failed
// capability or RF capability commands only leave their own part of the record zero.

#include <cstddef>
#include <cstdint>

#include "handle_view/target_information.h"
#include "target/capability_agent.h"

namespace QUORCalibrationLibrary {

// The chip names of the TD-SCDMA log; "UNKNOWN" for an id without one.
const char* TdscdmaRfChipName(uint16_t id);
const char* TdscdmaBasebandChipName(uint16_t id);

bool QueryTdscdmaCapability(uint32_t handleId, S_TDSCDMA_UE_CAPABILITY* record);
bool QueryWcdmaCapability(uint32_t handleId, S_WCDMA_UE_CAPABILITY* record);

class CQuorCalLibTdscdmaCapabilityAgent {
  public:
    explicit CQuorCalLibTdscdmaCapabilityAgent(uint32_t handleId);
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability);

  private:
    CapabilityAgent<S_TDSCDMA_UE_CAPABILITY> m_agent;
};

class CQuorCalLibWcdmaCapabilityAgent {
  public:
    explicit CQuorCalLibWcdmaCapabilityAgent(uint32_t handleId);
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability);

  private:
    CapabilityAgent<S_WCDMA_UE_CAPABILITY> m_agent;
};

}  // namespace QUORCalibrationLibrary
