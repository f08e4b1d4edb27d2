#pragma once
// What a started plan of the third or fifth carrier-aggregation generation does beside arming
// itself: the other generation's plan and result are disarmed (the phone's one command runs
// against whichever is armed), and with the refuse-above-support knob (kept on the third
// generation's run for both) a plan whose steps pass the phone's support steps is dropped and
// refused with `refusal`. A plan that did not start is left to its start's answer.

#include <cstdint>

#include "bench/mmrf/lte_fhc_ca_v3_state.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "instrument/lte_fhc_iteration.h"

namespace quorsim {

template <typename Plan, typename Runs, typename OtherRuns>
int FinishLteFhcCaStart(int handle, const Plan* plan, int started, Runs& runs, OtherRuns& other,
                        const char* refusal) {
    if (started != kInstrumentOk) {
        return started;
    }
    other.Update(handle, [](auto& run) {
        run.plan.reset();
        run.result.reset();
    });
    if (!LteFhcCaV3Runs().Get(handle).faults.refuseAboveSupport) {
        return started;
    }
    std::uint32_t tx = 0;
    std::uint32_t rx = 0;
    CountLteFhcCaSteps(*plan, &tx, &rx);
    const auto settings = MmrfFhcV7State::Instance().Settings(handle);
    if (tx <= settings.maxTxSteps && rx <= settings.maxRxSteps) {
        return started;
    }
    runs.Update(handle, [](auto& run) { run.plan.reset(); });
    return RefuseLteFhc(handle, refusal);
}

}  // namespace quorsim
