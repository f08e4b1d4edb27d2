#pragma once
// The GSM received-power measurement both measurement commands share: the phone reports the
// level at its antenna through the receive chain of the LNA state, plus the offset of the
// path-loss table in force. Without a given state the phone picks it from the request's gain.

#include <optional>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

QUOR_RESULT MeasureGsmRxLevel(const char* function, int handleId, unsigned int timeoutMs,
                              const RfPmExReq* request, RfPmExCnf* confirm,
                              std::optional<int> lnaState);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
