// QuorCore stand-in: the ITC PCL query. The phone answers the PCLs beyond which its PA runs
// in the low-current mode, one per band pair, as its profile gives them.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_QueryITC_PCL_r(int handleId, unsigned int timeoutMs, unsigned int* itcPcl) {
    if (itcPcl != nullptr) {
        *itcPcl = 0;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (itcPcl == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *itcPcl = Bench::Instance().Phone(handleId)->Profile().itcPcl;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
