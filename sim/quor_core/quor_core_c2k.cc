// QuorCore stand-in: legacy C2K commands.

#include "bench/bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_C2K_GetCapabilityFormat(int handleId, unsigned int* format) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kReady)) {
        return *early;
    }
    if (format == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *format = bench.Phone(handleId)->C2kCapabilityFormat();
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
