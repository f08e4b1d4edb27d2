// QuorCore stand-in: TD-SCDMA test-mode commands.

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT ZEB_CAL_tl1_reset_r(int handleId, unsigned int timeoutMs) {
    return quorsim::AnswerSwitchCommand(__func__, handleId,
                                        quorsim::Format("timeout=%u", timeoutMs));
}

QUOR_RESULT ZEB_CAL_stop_r(int handleId, unsigned int timeoutMs) {
    const QUOR_RESULT answer =
        quorsim::AnswerSwitchCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs));
    // The stop ends a TD-SCDMA transmission on air; an idle RF stops as well.
    quorsim::SimulatedPhone* phone = quorsim::Bench::Instance().Phone(handleId);
    if (answer == quorsim::kQuorOk && phone->Rf().rat == quorsim::SimRat::kTdscdma) {
        phone->StopRf();
    }
    return answer;
}

QUOR_RESULT ZEB_UBIN_MODE_SETUP_r(int handleId, unsigned int timeoutMs, unsigned short* mode) {
    // The pointer carries the mode asked for: the call answers nothing into it.
    if (mode == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::AnswerSwitchCommand(__func__, handleId,
                                        quorsim::Format("timeout=%u value=%u", timeoutMs, *mode));
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
