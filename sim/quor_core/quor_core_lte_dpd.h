/*
 * Declares the LTE handlers for DPD set-partial, start and get-all, grouped by record version: V2
 * and V3 have all three, V5 has set-partial and get-all only. Each handler takes the handle and
 * timeout, reads its input through a const request pointer and has a separate confirm to write to.
 * The records are the ones named for WCDMA, so a caller can pass its own request and confirm on
 * without converting them.
 */
#pragma once
// QuorCore stand-in: the LTE side of the multi-mode RF DPD commands of the second and third
// generations. The commands' entry points hand a request whose RAT bit is LTE's here.

#include "platform/quor_core_lte_dpd_records.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

// The caller passes its own name in function, because __func__ inside a shared handler would give
// the handler's name and not the command's.
QUOR_RESULT LteDpdSetPartialV2(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV2* request,
                               WcdmaDpdSetPartialConfirmV2* confirm);
QUOR_RESULT LteDpdStartV2(const char* function, int handleId, unsigned int timeoutMs,
                          const WcdmaDpdStartRequestV2* request, WcdmaDpdStartConfirmV2* confirm);
QUOR_RESULT LteDpdGetAllV2(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV2* request,
                           WcdmaDpdGetAllConfirmV2* confirm);

QUOR_RESULT LteDpdSetPartialV3(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV3* request,
                               WcdmaDpdSetPartialConfirmV3* confirm);
QUOR_RESULT LteDpdStartV3(const char* function, int handleId, unsigned int timeoutMs,
                          const WcdmaDpdStartRequestV3* request, WcdmaDpdStartConfirmV3* confirm);
QUOR_RESULT LteDpdGetAllV3(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV3* request,
                           WcdmaDpdGetAllConfirmV3* confirm);

// The V5 records are distinct types, so a V3 request cannot be passed here by mistake.
QUOR_RESULT LteDpdSetPartialV5(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV5* request,
                               WcdmaDpdSetPartialConfirmV5* confirm);
QUOR_RESULT LteDpdGetAllV5(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV5* request,
                           WcdmaDpdGetAllConfirmV5* confirm);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
