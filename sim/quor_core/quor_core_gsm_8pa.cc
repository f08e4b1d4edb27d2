// QuorCore stand-in: the EPSK 8-level PA commands. The RF special-coefficient record carries
// the PA control-level table at its front.

#include "bench/bench.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r(int handleId, const EpskPaOctLevelTable* table,
                                                    unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_DeCompose_EPSKtxPaOctLevData_r(int handleId, EpskPaOctLevelTable* table,
                                                      const unsigned char* buffer,
                                                      unsigned int length) {
    return quorsim::DecomposeFromFront(__func__, handleId, table, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
