#pragma once
// The NR non-signalling forms of the PUSCH command, which the heater's transmission shares:
// a request naming form 1 or 2 in its first word is a test step; nothing for any other.

#include <optional>

#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

std::optional<QUOR_RESULT> RunNrNsftPusch(const char* function, int handleId,
                                          unsigned int timeoutMs, const NrTxPuschV7Req* request,
                                          unsigned int* status);
// The end of the NR test mode: the PUSCH and the Rx session end too.
void StopNrNsftTest(int handleId);
// A counter reset restarts the Rx session's BER counters.
void ResetNrNsftCounters(int handleId);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
