// QuorCore stand-in: multi-mode C2K test-mode commands.

#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMC2K_UbinModeSetup_r(int handleId, unsigned int timeoutMs, unsigned char enable) {
    return quorsim::AnswerSwitchCommand(__func__, handleId,
                                        quorsim::Format("timeout=%u value=%u", timeoutMs, enable));
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
