// QuorCore stand-in: the crystal's automatic amplitude control. The phone settles its
// oscillator's amplitude and answers the code it found, which its truth holds.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_MMRf_AfcAacCal_r(int handleId, unsigned int timeoutMs, unsigned char* aac) {
    quorsim::ClearOutputs(aac);
    quorsim::Bench& bench = quorsim::Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                     quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (aac == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *aac = bench.Rf().Truth(handleId).crystal.aacCode;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
