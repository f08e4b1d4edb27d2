// QuorCore stand-in: the GSM/GPRS/EDGE list mode (quorsim/gsm_list.h). The phone runs its
// whole plan on the step test's model against what the instrument's armed plan sends, and
// confirms each entry's Rx levels and bit errors; its V5 form listens on the plan's Rx path.

#include <algorithm>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/gsm_list_model.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

// The estimated duration the library waits: 10 s per test case and 20 ms per repeated burst.
double PlanDurationMs(const GsmListDutPlan& plan) {
    double ms = 0.0;
    for (std::size_t e = 2; e < plan.entryCount; ++e) {
        ms += 10000.0;
        for (std::size_t k = 0; k < kGsmListMaxPcls && plan.entry[e].pcl[k] != kGsmListNoPcl; ++k) {
            ms += 20.0 * plan.entry[e].repeatCount[k];
        }
    }
    return ms;
}

QUOR_RESULT RunList(const char* function, int handleId, unsigned int timeoutMs,
                    const GsmListDutPlan* plan, GsmListConfirm* confirm, bool v5) {
    quorsim::ClearOutputs(confirm);
    if (auto early =
            quorsim::BeginReadyCommand(function, handleId,
                                       quorsim::Format("timeout=%u entries=%u", timeoutMs,
                                                       plan != nullptr ? plan->entryCount : 0u))) {
        return *early;
    }
    if (plan == nullptr || confirm == nullptr || quorsim::GsmListDutPlanFault(*plan, v5)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The command waits for the plan: a shorter time-out ends with nothing confirmed.
    if (timeoutMs < PlanDurationMs(*plan)) {
        return quorsim::kQuorBusy;
    }
    GsmListConfirm run{};
    const int result = quorsim::RunGsmList(quorsim::Bench::Instance(), handleId, *plan, v5, &run);
    if (result != quorsim::kQuorOk) {
        return result;
    }
    const quorsim::GsmNsftFaults faults =
        quorsim::GsmNsftState::Instance().Phones().Get(handleId).faults;
    run.entryCount = static_cast<std::uint8_t>(
        run.entryCount - std::min<unsigned int>(run.entryCount, faults.listEntriesShort));
    *confirm = run;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_List_Mode_NSFT_Start_r(int handleId, unsigned int timeoutMs,
                                           const GsmListDutPlan* plan, GsmListConfirm* confirm) {
    return RunList(__func__, handleId, timeoutMs, plan, confirm, false);
}

QUOR_RESULT QUOR_Rf_List_Mode_NSFT_Start_V5_r(int handleId, unsigned int timeoutMs,
                                              const GsmListDutPlan* plan, GsmListConfirm* confirm) {
    return RunList(__func__, handleId, timeoutMs, plan, confirm, true);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
