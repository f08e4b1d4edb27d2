#include "items/base/mmrf_set_cal_mode_interface.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kToolUsageTimeoutMs = 100000;
constexpr uint16_t kLteRatMask = 0x30;
}  // namespace

IMmrfSetCalModeInterface::IMmrfSetCalModeInterface(IItemHandle* handle)
    : m_handleId(handle != nullptr ? handle->GetHandleId() : 0) {
    CopyMmrfCapability(handle);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_ET, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_ET, MODE_INDEX_NONE);
}

IMmrfSetCalModeInterface::~IMmrfSetCalModeInterface() = default;

void IMmrfSetCalModeInterface::SetMmrfToolUsage(uint16_t ratMask, uint16_t mode) {
    if (!IsCapable(MmrfItem(kMmrfItemRatmapSupportToolUsage))) {
        LogError(m_handleId, "IMmrfSetCalModeInterface::SetMmrfToolUsage() function not supported");
        return;
    }
    const QUOR_MMRF_TOOL_USAGE_REQ request{ratMask, mode};
    CodeOnlyCallFailure failure(m_handleId, m_errorStatus);
    CheckedCalls(failure).QUOR_MMRf_SetToolUsage_r(static_cast<int>(m_handleId),
                                                   kToolUsageTimeoutMs, &request);
}

void IMmrfSetCalModeInterface::SetMmrfLteToolUsage(uint16_t mode) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::IMmrfSetCalModeInterface::SetMmrfLteToolUsage",
        m_errorStatus, [&] {
            Log(m_handleId, "IMmrfSetCalModeInterface::SetMmrfLteToolUsage() mode %d", mode);
            if ((CapabilityValue(MmrfItem(kMmrfItemRatmapSupportToolUsage)) & kLteRatMask) == 0) {
                LogWarning(m_handleId,
                           "IMmrfSetCalModeInterface::SetMmrfLteToolUsage() not suppport LTE");
                return;
            }
            SetMmrfToolUsage(kLteRatMask, mode);
        });
}

}  // namespace QUORCalibrationLibrary
