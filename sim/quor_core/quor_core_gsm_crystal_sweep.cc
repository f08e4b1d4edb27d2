// QuorCore stand-in: the CAP ID the GSM crystal sweep writes. It loads the phone's crystal at
// once and stays in force for every burst after it (quorsim/crystal_sweep.h).

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_Rf_SetCrystalCapId_r(int handleId, unsigned int timeoutMs,
                                      const unsigned int* capId) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (capId != nullptr) {
        fields += quorsim::Format(" capId=%u", *capId);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The crystal's load has no settings beyond its largest CAP ID.
    if (capId == nullptr ||
        *capId > static_cast<unsigned int>(bench.Rf().SharedTruth(handleId)->crystal.maxCapId)) {
        return quorsim::kQuorInvalidArgument;
    }
    bench.Phone(handleId)->SetCapId(static_cast<int>(*capId));
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
