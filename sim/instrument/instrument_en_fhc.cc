// Instrument library stand-in: the LTE and NR fast-hopping step form. The instrument keeps
// the DUT's instruction, checks it against its step limits, and after the phone has run its
// request returns the phone's power at every Tx step through the DUT's link.

#include <cstring>
#include <limits>
#include <vector>

#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfFhcState;

// Callers build this text as an argument of the checked call, before their own null test, so a
// null instruction has to be accepted here. The text takes in stepCount but never follows the
// steps pointer, so a count that does not match the array does no harm at this point.
std::string InstructionFields(const FhcInstruction* instruction) {
    if (instruction == nullptr) {
        return "instruction=null";
    }
    return quorsim::Format(
        "rat=%u switchPort=%u steps=%d", static_cast<unsigned int>(instruction->ratIndex),
        static_cast<unsigned int>(instruction->isSwitchPortMode), instruction->stepCount);
}

// Both limits are inclusive and each is tested on its own: with limits of 10 Tx and 20 Rx, counts
// of 10 and 20 pass while 11 and 1 fail. The configuration and the step-limit query share this
// test, so they agree on what fits.
bool WithinLimits(const quorsim::FhcStepCounts& counts,
                  const quorsim::mmrf_fhc::StepLimits& limits) {
    return counts.tx <= limits.maxTxSteps && counts.rx <= limits.maxRxSteps;
}

// The fetch itself; a failure may have filled some of the caller's items.
int FetchInto(const char* function, int handleId, const FhcInstruction* instruction,
              FhcResult* result) {
    // A value in early ends the call with that answer. This runs ahead of the argument checks, so
    // a call with a null instruction is still announced, as "instruction=null".
    if (auto early =
            quorsim::BeginCheckedCall(function, handleId, InstructionFields(instruction))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (instruction == nullptr) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "null instruction");
    }
    // The access check comes before the fetch, so a handle that may not measure leaves with the
    // access code itself and nothing has been written to the result.
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, function);
    }
    std::string reason;
    const int fetched = quorsim::FetchFhcResults(bench, handleId, *instruction, result, &reason);
    if (fetched != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, fetched, reason);
    }
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

// The round is stored as the last step, so a call refused on the way leaves the handle's earlier
// round as it was.
int VANTIX_EN_FHC_Config_r(int handleId, const FhcInstruction* instruction) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, InstructionFields(instruction))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // An empty count covers two cases, a null instruction and one whose steps cannot be counted.
    // Past the single test below, instruction is therefore known to be non-null and can be
    // dereferenced freely.
    const auto counts =
        instruction != nullptr ? quorsim::CountFhcSteps(*instruction) : std::nullopt;
    if (!counts) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "unreadable fast-hopping instruction");
    }
    const quorsim::mmrf_fhc::StepLimits limits = MmrfFhcState::Instance().Limits(handleId);
    if (!WithinLimits(*counts, limits)) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentInvalidArgument,
            quorsim::Format("%u Tx and %u Rx steps exceed the limits of %u and %u", counts->tx,
                            counts->rx, limits.maxTxSteps, limits.maxRxSteps));
    }
    quorsim::FhcRound round;
    round.configured = true;
    round.rat = instruction->ratIndex;
    // The step elements are copied, so the round does not depend on the caller's array after the
    // return. A stepCount of 3 copies steps[0] to steps[2]; the range is only formed once the
    // count above has succeeded.
    round.steps.assign(instruction->steps, instruction->steps + instruction->stepCount);
    MmrfFhcState::Instance().SetRound(handleId, std::move(round));
    return quorsim::kInstrumentOk;
}

// Wraps FetchInto so that its several failure exits, the early one included, share one clean-up of
// the caller's record.
int VANTIX_EN_FHC_FetchResult_r(int handleId, const FhcInstruction* instruction,
                                FhcResult* result) {
    // Passing __func__ makes the call appear under the exported name instead of the helper's.
    const int answer = FetchInto(__func__, handleId, instruction, result);
    // A failed fetch fills none of the caller's items: each reads as no measurement.
    if (answer != quorsim::kInstrumentOk && result != nullptr) {
        // The count is still needed here as the number of items to reset, which is why it is set
        // to zero only after the loop. With a count of 4, items 0 to 3 are reset and the count
        // then becomes 0. A null items pointer skips the loop but not the zeroing.
        for (std::uint32_t i = 0; result->items != nullptr && i < result->count; ++i) {
            result->items[i] = FhcResultItem{};
            // A value-initialised item alone would read as 0 dBm, which is a plausible power; NaN
            // cannot be taken for a reading.
            result->items[i].measuredDbm = std::numeric_limits<double>::quiet_NaN();
        }
        result->count = 0;
    }
    return answer;
}

// Unlike a round, the broadcast is stored without the handle, which serves here only for the call
// check and for reporting a failure.
int VANTIX_EN_FHC_V9R_Config_r(int handleId, const FhcInstruction* instruction) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, InstructionFields(instruction))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto counts =
        instruction != nullptr ? quorsim::CountFhcSteps(*instruction) : std::nullopt;
    // A broadcast may hold no Tx step: 0 Tx with 5 Rx is accepted, 1 Tx with 5 Rx is refused. The
    // empty count is tested first because counts->tx may not be read without a value.
    if (!counts || counts->tx != 0) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "unreadable Rx-trigger broadcast");
    }
    MmrfFhcState::Instance().SetBroadcast(
        instruction->ratIndex,
        std::vector<FhcInstrumentStep>(instruction->steps,
                                       instruction->steps + instruction->stepCount));
    return quorsim::kInstrumentOk;
}

int VANTIX_EN_FHC_V9R_Start_r(int handleId, unsigned int start) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("start=%u", start))) {
        return *early;
    }
    // The short circuit matters: a start value other than 1 is refused without calling
    // StartBroadcast, so the state stays untouched. Both causes give the same error text.
    if (start != 1 || !MmrfFhcState::Instance().StartBroadcast()) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "no Rx-trigger broadcast configured");
    }
    return quorsim::kInstrumentOk;
}

// Asks whether an instruction would fit without storing anything. Too many steps is a successful
// call with fits at 0, and a failed call leaves 0 as well, so the caller must look at the return
// code to tell the two apart.
int VANTIX_EN_FHC_GetStepLimit_r(int handleId, const FhcInstruction* instruction,
                                 unsigned char* fits) {
    // Cleared ahead of the checked call so that an early return also leaves a defined answer.
    if (fits != nullptr) {
        *fits = 0;
    }
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, InstructionFields(instruction))) {
        return *early;
    }
    const auto counts =
        instruction != nullptr ? quorsim::CountFhcSteps(*instruction) : std::nullopt;
    if (!counts || fits == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "unreadable fast-hopping instruction");
    }
    *fits = WithinLimits(*counts, MmrfFhcState::Instance().Limits(handleId)) ? 1 : 0;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
