#pragma once
// The GSM/EDGE agents: the capability record (RF chip id, the capability and band words, the
// capability and calibration items) and the calibration-sequence record. Each asks the phone
// once per handle; a failed query throws 4001 (RAT GSM) once and leaves the record as the
// query left it.

#include <cstdint>

#include "handle_view/target_information.h"
#include "target/capability_agent.h"

namespace QUORCalibrationLibrary {

// Fills the record from the phone and logs what it says; false when the phone cannot tell.
// A phone without the RF id function leaves the record zero and succeeds; one without the
// Ex2 or Ex3 query keeps those parts zero with their flag clear.
bool QueryGgeCapability(uint32_t handleId, S_GGE_UE_CAPABILITY* record);
bool QueryGgeCalSeqInfo(uint32_t handleId, S_GGE_CAL_SEQ_INFO* record);

class CQuorCalLibGgeCapabilityAgent {
  public:
    explicit CQuorCalLibGgeCapabilityAgent(uint32_t handleId);
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability);

  private:
    CapabilityAgent<S_GGE_UE_CAPABILITY> m_agent;
};

class CQuorCalLibGgeCalSeqInfoAgent {
  public:
    explicit CQuorCalLibGgeCalSeqInfoAgent(uint32_t handleId);
    void GetCalSeqInfo(S_GGE_CAL_SEQ_INFO* info);

  private:
    CapabilityAgent<S_GGE_CAL_SEQ_INFO> m_agent;
};

}  // namespace QUORCalibrationLibrary
