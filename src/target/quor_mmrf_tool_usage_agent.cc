#include "target/quor_mmrf_tool_usage_agent.h"

#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kToolUsageTimeoutMs = 5000;
constexpr int kFirstGatedMode = 5;
constexpr uint32_t kGatedModesBit = 1u << 17;
constexpr uint32_t kLteRatMap = 0x30;

uint32_t ToolUsageWord(IItemHandle& handle) {
    S_MMRF_UE_CAPABILITY block;
    return handle.GetMmrfUeCapability(&block)->items[kMmrfItemRatmapSupportToolUsage];
}

}  // namespace

bool IsLteToolUsageSupported(IItemHandle& handle) {
    const uint32_t word = ToolUsageWord(handle);
    return IsCapable(word) && (CapabilityValue(word) & kLteRatMap) != 0;
}

CQuorMmrfToolUsageAgent::CQuorMmrfToolUsageAgent(IItemHandle& handle)
    : m_handleId(handle.GetHandleId()), m_toolUsage(ToolUsageWord(handle)) {}

bool CQuorMmrfToolUsageAgent::SetMmrfToolUsage(uint32_t ratMask, int mode) {
    const bool ratSupported = (ratMask & CapabilityValue(m_toolUsage)) != 0;
    const bool modeSupported = mode < kFirstGatedMode || (m_toolUsage & kGatedModesBit) != 0;
    if (IsCapable(m_toolUsage) && ratSupported && modeSupported) {
        Log(m_handleId, "RAT index: %d, RunLteSetToolUsage: %d", static_cast<int>(ratMask), mode);
        const QUOR_MMRF_TOOL_USAGE_REQ request{static_cast<uint16_t>(ratMask),
                                               static_cast<uint16_t>(mode)};
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetToolUsage_r(
            static_cast<int>(m_handleId), kToolUsageTimeoutMs, &request);
        if (result != 0) {
            ThrowTargetCommandFailure(m_handleId, "QUOR_MMRf_SetToolUsage_r", result,
                                      RAT_INDEX_GENERAL);
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
