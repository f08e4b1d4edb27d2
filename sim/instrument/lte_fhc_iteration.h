#pragma once
// The instrument's LTE fast-hopping iterations of both generations' plans: a start arms the
// plan of one to `limit` bands after the sweep's pre-setting (the phone's next command runs on
// it), a fetch hands out what the phone's run on the armed plan measured and disarms it.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "bench/mmrf/lte_fhc_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"

namespace quorsim {

inline int RefuseLteFhc(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, kInstrumentInvalidArgument, detail);
}

template <typename Plan, typename Store>
int StartLteFhcIteration(const char* function, int handle, const Plan* plan, std::size_t limit,
                         Store& runs, const std::string& what) {
    const std::string fields =
        plan == nullptr ? "" : Format("bands=%u", static_cast<unsigned>(plan->bandCount));
    if (auto early = BeginCheckedCall(function, handle, fields)) {
        return *early;
    }
    if (plan == nullptr || plan->bandCount == 0 || plan->bandCount > limit) {
        return RefuseLteFhc(handle, what);
    }
    if (!LteFhcRuns().Get(handle).preSet) {
        return RefuseLteFhc(handle, what + " without a pre-setting");
    }
    // What the instrument keeps of the plan: the record itself, or what the run's type keeps
    // of it.
    using Held = typename std::decay_t<decltype(runs.Get(handle).plan)>::element_type;
    auto held = std::make_shared<const Held>(*plan);
    runs.Update(handle, [&](auto& run) {
        run.plan = held;
        run.result.reset();
    });
    return kInstrumentOk;
}

// A run that keeps the measured record whole hands it out as it is.
template <typename Result>
void CopyHeldResult(const Result& held, Result* result) {
    *result = held;
}

template <typename Plan, typename Result, typename Store>
int FetchLteFhcIteration(const char* function, int handle, const Plan* plan, Result* result,
                         Store& runs, const std::string& what) {
    // A failed fetch leaves no result a caller could take for a measurement.
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = BeginMeasurementCall(function, handle, "")) {
        return *early;
    }
    if (plan == nullptr || result == nullptr) {
        return RefuseLteFhc(handle, what + " fetch records");
    }
    const auto run = runs.Get(handle);
    if (!run.result) {
        return RefuseLteFhc(handle, what + " fetch without a round the phone ran");
    }
    CopyHeldResult(*run.result, result);
    runs.Update(handle, [](auto& held) {
        held.plan.reset();
        held.result.reset();
    });
    return kInstrumentOk;
}

}  // namespace quorsim
