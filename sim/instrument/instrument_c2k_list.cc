// Instrument library stand-in: the C2K list mode (quorsim/c2k_list.h). A plan is accepted only
// after the list pre-setting and within the plan's limits; armed, it sends its first step's
// forward link and runs beside the phone's plan when the phone starts it; the fetch hands out
// what it measured of each step, NaN and a last-error record where a step found nothing.

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/c2k_list_model.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kNsftInstrument;

extern "C" {

int VANTIX_C2K_LIST_MODE_NSFT_PreSetting_r(int handleId, const C2kNsftPreSetting* setting,
                                           unsigned int size) {
    std::string fields = quorsim::Format("size=%u", size);
    if (setting != nullptr) {
        fields += quorsim::Format(" search=%.2f", setting->cellSearchPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || size != sizeof(C2kNsftPreSetting) ||
        !std::isfinite(setting->cellSearchPowerDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid C2K list pre-setting");
    }
    quorsim::C2kNsftInstruments().Update(handleId, [](C2kNsftInstrument& instrument) {
        instrument.list.preset = true;
        instrument.list.plan.reset();
        instrument.list.result.reset();
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_LIST_MODE_NSFT_InitiateTestPlan_r(int handleId, const C2kListTesterPlan* plan,
                                                 unsigned int size) {
    std::string fields = quorsim::Format("size=%u", size);
    if (plan != nullptr) {
        fields += quorsim::Format(" steps=%u rssi=%u tx=%u", plan->stepCount, plan->rssiLevelCount,
                                  plan->txLevelCount);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (!quorsim::C2kNsftInstruments().Get(handleId).list.preset) {
        return quorsim::RefuseInvalidArgument(handleId, "no C2K list pre-setting");
    }
    if (plan == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null C2K list plan");
    }
    // Only the bytes the caller hands over are read: the legacy form ends before the flag.
    C2kListTesterPlan sent{};
    std::memcpy(&sent, plan, std::min<std::size_t>(size, sizeof sent));
    if (const auto fault = quorsim::C2kListTesterPlanFault(sent, size)) {
        return quorsim::RefuseInvalidArgument(handleId, *fault);
    }
    quorsim::ArmC2kList(Bench::Instance(), handleId, sent, size);
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_LIST_MODE_NSFT_FetchTestPlanResult_r(int handleId, C2kListTesterResult* result,
                                                    unsigned int size) {
    if (result != nullptr) {
        *result = quorsim::UnmeasuredC2kListResult();
    }
    if (auto early =
            quorsim::BeginMeasurementCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (result == nullptr || size != sizeof(C2kListTesterResult)) {
        return quorsim::RefuseInvalidArgument(handleId, "a C2K list result is 11216 bytes");
    }
    const quorsim::C2kListTester list = quorsim::C2kNsftInstruments().Get(handleId).list;
    if (!list.plan) {
        return quorsim::RefuseInvalidArgument(handleId, "no C2K list plan armed");
    }
    if (!list.result) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "the C2K list plan has not run");
    }
    *result = *list.result;
    result->stepCount -= std::min(result->stepCount, list.faults.fewerResults);
    const auto missed = quorsim::UnmeasuredC2kListSteps(*result);
    if (!missed.empty()) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("C2K list step %zu found nothing on its uplink", missed.front()));
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
