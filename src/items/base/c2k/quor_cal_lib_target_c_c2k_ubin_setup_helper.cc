#include "items/base/c2k/quor_cal_lib_target_c_c2k_ubin_setup_helper.h"

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_command_failure.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kUbinTimeoutMs = 5000;

QUOR_RESULT SetUbin(uint32_t handleId, unsigned char enable) {
    // Handed back: a refused mode is logged and handed to the caller.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_UbinModeSetup_r(
        static_cast<int>(handleId), kUbinTimeoutMs, enable);
    if (result != 0) {
        LogFatal(handleId, "QUOR_MMC2K_UbinModeSetup_r (%d) (%s)", result, TargetErrorText(result));
    }
    return result;
}
}  // namespace

CQUORCalLibTargetCC2kUbinSetupHelper::CQUORCalLibTargetCC2kUbinSetupHelper(uint32_t handleId)
    : m_handleId(handleId) {
    Log(m_handleId, "Init C2K UBIN mode");
    if (SetUbin(m_handleId, 1) != 0) {
        ThrowRatCommandFailure(RAT_INDEX_C2K, "QUOR_MMC2K_UbinModeSetup_r");
    }
}

CQUORCalLibTargetCC2kUbinSetupHelper::~CQUORCalLibTargetCC2kUbinSetupHelper() {
    Log(m_handleId, "Deinit C2K UBIN mode");
    SetUbin(m_handleId, 0);
}

}  // namespace QUORCalibrationLibrary
