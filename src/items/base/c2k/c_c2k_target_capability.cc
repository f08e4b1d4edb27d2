#include "items/base/c2k/c_c2k_target_capability.h"

#include <cstring>

#include "items/base/c2k/c2k_command_failure.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

CC2kTargetCapability::CC2kTargetCapability(uint32_t handleId) {
    m_words[0] = 1;
    // Yes/no: a refused query empties the record and fails through the C2K command failure.
    if (!AnsweredCalls().QUOR_C2K_QueryTargetCapability_r(static_cast<int>(handleId),
                                                          kC2kQueryTimeoutMs, m_words)) {
        std::memset(m_words, 0, sizeof m_words);
        ThrowC2kCommandFailure(handleId, "Get C2K capability failed",
                               "QUOR_C2K_QueryTargetCapability_r");
    }
}

}  // namespace QUORCalibrationLibrary
