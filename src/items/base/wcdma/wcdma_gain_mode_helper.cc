#include "items/base/wcdma/wcdma_gain_mode_helper.h"

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kTimeoutMs = 1000;
constexpr uint32_t kChipWithoutGainModeSwitch = 11;
}  // namespace

CWcdmaGainModeHelper::CWcdmaGainModeHelper(uint32_t handleId, WcdmaCapabilitySummary capability,
                                           uint32_t rfChipId)
    : m_handleId(handleId) {
    if (rfChipId == kChipWithoutGainModeSwitch ||
        (capability.capability & kWcdmaCapabilitySkipGainModeBit) != 0) {
        return;
    }
    // Yes/no: a refused gain mode is fatal to the run, logged before the RAT's command failure.
    if (!AnsweredCalls().QUOR_3Grf_ReplaceGainTableforCal_r(static_cast<int>(m_handleId),
                                                            kTimeoutMs, &m_mode, &m_result)) {
        LogFatal(m_handleId,
                 "Set gain mode to (1) failed: (Possibly non-recoverable error occurred)");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_ReplaceGainTableforCal_r");
    }
}

void CWcdmaGainModeHelper::Restore() {
    if (m_restored) {
        return;
    }
    m_restored = true;
    m_mode = 2;
    if (!AnsweredCalls().QUOR_3Grf_ReplaceGainTableforCal_r(static_cast<int>(m_handleId),
                                                            kTimeoutMs, &m_mode, &m_result)) {
        LogFatal(m_handleId,
                 "Set gain mode to (2) failed: (Possibly non-recoverable error occurred)");
        ThrowRatCommandFailure(RAT_INDEX_WCDMA, "QUOR_3Grf_ReplaceGainTableforCal_r");
    }
}

CWcdmaGainModeHelper::~CWcdmaGainModeHelper() {
    if (m_restored) {
        return;
    }
    m_mode = 2;
    const uint32_t id = m_handleId;
    AnsweredCalls([id](int32_t) {
        LogFatal(id, "Set gain mode to (2) failed: (Possibly non-recoverable error occurred)");
    }).QUOR_3Grf_ReplaceGainTableforCal_r(static_cast<int>(id), kTimeoutMs, &m_mode, &m_result);
}

}  // namespace QUORCalibrationLibrary
