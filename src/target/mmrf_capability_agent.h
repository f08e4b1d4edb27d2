#pragma once
// CQuorCalLibMMRfCapabilityAgent: the phone's multi-mode RF capability block, asked for once
// per handle. A phone without the capability function keeps a zero block without an error.

#include <cstddef>
#include <cstdint>

#include "handle_view/target_information.h"
#include "target/capability_agent.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kMmrfCapabilityItemCount = 127;
extern const char* const kMmrfCapabilityItemNames[kMmrfCapabilityItemCount];

// Item positions in the block that the library reads.
enum E_MMRF_CAPABILITY_ITEM : size_t {
    kMmrfItemRatmapSupportRfSelfCal = 2,
    kMmrfItemRatmapSupportRfSelfCalV2 = 3,
    kMmrfItemSupportMmrfAfcNvram = 14,
    kMmrfItemRatmapSupportRfPostSelfCal = 17,
    kMmrfItemSupport32kLess = 22,
    kMmrfItemSupportChecksumVerify = 29,
    kMmrfItemSupportMmUtasQueryCfgV7 = 34,
    kMmrfItemSupportEnDataShared = 39,
    kMmrfItemFhcGetTempCompensationInfo = 41,
    kMmrfItemSupportPaPdSubbandIniValue = 46,
    kMmrfItemQueryCaUsageByRoute = 53,
    kMmrfItemSupportEnSpecificRouteSingleRx = 55,
    kMmrfItemSupportQueryCddcInfo = 70,
    kMmrfItemSupportEnMultiCplCal = 74,
    kMmrfItemSupportMmAfc = 93,
    kMmrfItemSupportEnTasCalibration = 99,
    kMmrfItemSupportRxAfcCal = 107,
    kMmrfItemReserved108 = 108,
    kMmrfItemSupportEnEtdpdFcInitDeinitElvar = 117,
};

// The query of the block: the support query, the command, and one log line per item. False
// when the support query or the command fails (the block is then zero).
bool QueryMmrfCapability(uint32_t handleId, S_MMRF_UE_CAPABILITY* block);

class CQuorCalLibMMRfCapabilityAgent : public CapabilityAgent<S_MMRF_UE_CAPABILITY> {
  public:
    explicit CQuorCalLibMMRfCapabilityAgent(uint32_t handleId);
};

}  // namespace QUORCalibrationLibrary
