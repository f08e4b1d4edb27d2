#include "target/mmrf_capability_agent.h"

#include "foundation/common/text_format.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kMmrfCapabilityTimeoutMs = 5000;
constexpr QUOR_CAPABILITY_REQ_T kMmrfCapabilityRequest{4, 508};

}  // namespace

bool QueryMmrfCapability(uint32_t handleId, S_MMRF_UE_CAPABILITY* block) {
    *block = S_MMRF_UE_CAPABILITY{};
    if (const std::optional<bool> done = CapabilityQueryEndsAtSupport(
            handleId, kMmrfCapabilityTimeoutMs, "QUOR_MMRf_GetRfCapability_r",
            "The interface for get MMRF capability is not supported.")) {
        return *done;
    }
    const QUOR_RESULT result = QuorApi().QUOR_MMRf_GetRfCapability_r(
        static_cast<int>(handleId), kMmrfCapabilityTimeoutMs, &kMmrfCapabilityRequest,
        sizeof kMmrfCapabilityRequest, block, sizeof *block);
    if (result != 0) {
        LogError(handleId, "QUOR_MMRf_GetRfCapability_r (%d) %s", result, TargetErrorText(result));
        *block = S_MMRF_UE_CAPABILITY{};
        return false;
    }
    for (size_t i = 0; i < kMmrfCapabilityItemCount; ++i) {
        Log(handleId, "MMRF->calibrationItems[%3d] %-54s = %s ", static_cast<int>(i),
            kMmrfCapabilityItemNames[i], BitmapToString(block->items[i], 0xFFFF, 0xFFFF).c_str());
    }
    return true;
}

CQuorCalLibMMRfCapabilityAgent::CQuorCalLibMMRfCapabilityAgent(uint32_t handleId)
    : CapabilityAgent(
          handleId, &QueryMmrfCapability,
          {RAT_INDEX_GENERAL,
           "CQuorCalLibMMRfCapabilityAgent::GetMmrfUeCapability() Get MMRf UE Capability failed.",
           "CQuorCalLibMMRfCapabilityAgent::GetMmrfUeCapability() failed!"}) {}

}  // namespace QUORCalibrationLibrary
