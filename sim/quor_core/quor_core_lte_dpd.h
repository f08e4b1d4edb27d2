#pragma once
// QuorCore stand-in: the LTE side of the multi-mode RF DPD commands of the second generation.
// The commands' entry points hand a request whose RAT bit is LTE's here.

#include "platform/quor_core_lte_dpd_records.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

QUOR_RESULT LteDpdSetPartialV2(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV2* request,
                               WcdmaDpdSetPartialConfirmV2* confirm);
QUOR_RESULT LteDpdStartV2(const char* function, int handleId, unsigned int timeoutMs,
                          const WcdmaDpdStartRequestV2* request, WcdmaDpdStartConfirmV2* confirm);
QUOR_RESULT LteDpdGetAllV2(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV2* request,
                           WcdmaDpdGetAllConfirmV2* confirm);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
