#include "items/base/target_mode_commands.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void RunRfStop(uint32_t handleId, const char* line,
               QUOR_RESULT (CQUORApi::*stop)(int, unsigned int)) {
    Log(handleId, "%s", line);
    if ((QuorApi().*stop)(static_cast<int>(handleId), 5000) != 0) {
        LogFatal(handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    }
}

std::vector<MMTST_TAS_VERIFY_INFO_T> CopyTasVerifyList(IItemHandle& owner, uint32_t rat,
                                                       const std::vector<uint16_t>* bands) {
    const MMTST_TAS_VERIFY_LIST_T delivered = owner.GetTasVerifyList(rat, bands);
    // List 5 holds the LTE entries, list 6 the NR ones.
    return delivered.lists[rat == 0 ? 4 : 5];
}

}  // namespace QUORCalibrationLibrary
