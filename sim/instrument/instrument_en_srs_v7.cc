// Instrument library stand-in: the LTE and NR SRS measurement of the V7 interface
// (quorsim/mmrf_srs_v7.h): the plan it keeps and, after the phone has transmitted, the
// phone's SRS power of every band block, frequency row and carkit column through the DUT's
// link.

#include <cstring>
#include <string>

#include "bench/model/bench.h"
#include "bench/mmrf/mmrf_srs_v7_exchange.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

// Evaluated before the plan is tested for null, hence the branch of its own. Only the plan's head
// fields are printed, not its band blocks.
std::string PlanFields(const FhcSrsV7Plan* plan) {
    if (plan == nullptr) {
        return "plan=null";
    }
    return quorsim::Format("rat=%u bands=%u combine=%u carkit=%d",
                           static_cast<unsigned int>(plan->rat),
                           static_cast<unsigned int>(plan->bandCount),
                           static_cast<unsigned int>(plan->bandCombine), plan->carkit);
}

}  // namespace

extern "C" {

// Checks the plan and keeps it for the later fetch; a refused plan does not replace the round
// already held for the handle.
int VANTIX_EN_FHC_SRS_V7_StartIteration_r(int handleId, const FhcSrsV7Plan* plan) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, PlanFields(plan))) {
        return *early;
    }
    if (plan == nullptr) {
        return Refuse(handleId, "null SRS plan");
    }
    // A band count equal to kSrsV7PlanBands is still accepted, and so is 0; the RAT must be 0 or
    // 1. A plan of RAT 2 is refused whatever its band count, and the error names both values.
    if (plan->bandCount > kSrsV7PlanBands || plan->rat > 1) {
        return Refuse(handleId, quorsim::Format("SRS plan of RAT %u with %u band blocks",
                                                static_cast<unsigned int>(plan->rat),
                                                static_cast<unsigned int>(plan->bandCount)));
    }
    quorsim::SrsV7Round round;
    round.started = true;
    // Copied by value, so later changes to the caller's plan record do not reach the round.
    round.plan = *plan;
    quorsim::MmrfSrsV7State::Instance().SetRound(handleId, round);
    return quorsim::kInstrumentOk;
}

// The plan argument must be present but is not compared with the one kept at the start: the fetch
// is given only the handle and the result.
int VANTIX_EN_FHC_SRS_V7_FetchResult_r(int handleId, const FhcSrsV7Plan* plan,
                                       FhcSrsV7Result* result) {
    // Zeroed before the first possible return, so an early end does not leave an older measurement
    // in the record.
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, PlanFields(plan))) {
        return *early;
    }
    if (plan == nullptr || result == nullptr) {
        return Refuse(handleId, "null SRS plan or result");
    }
    std::string reason;
    const int answer = quorsim::FetchSrsV7Results(Bench::Instance(), handleId, result, &reason);
    if (answer != quorsim::kInstrumentOk) {
        // Passes on the fetch's own code with its reason, where Refuse would turn it into an
        // invalid argument.
        return Bench::Instance().Instrument().Fail(handleId, answer, reason);
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
