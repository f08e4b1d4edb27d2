// Instrument library stand-in: the GSM/GPRS/EDGE list mode (quorsim/gsm_list.h). A plan is
// taken only after the list pre-setting and within its limits; armed, it sends its sync cell
// and follows the phone's plan once triggered; the fetch hands out each step record, NaN and
// a last-error record where a slot found nothing.

#include <cstring>
#include <memory>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/gsm_list_model.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmNsftInstrument;
using quorsim::GsmNsftState;

extern "C" {

int VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    GsmNsftState::Instance().Instruments().Update(handleId, [](GsmNsftInstrument& instrument) {
        instrument.list.preset = true;
        instrument.list.plan.reset();
        instrument.list.result.reset();
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(int handleId, const GgeListTesterPlan* plan) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("entries=%u", plan != nullptr ? plan->entryCount : 0u))) {
        return *early;
    }
    if (!GsmNsftState::Instance().Instruments().Get(handleId).list.preset) {
        return quorsim::RefuseInvalidArgument(handleId, "no GSM list pre-setting");
    }
    if (plan == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null GSM list plan");
    }
    if (const auto fault = quorsim::GgeListTesterPlanFault(*plan)) {
        return quorsim::RefuseInvalidArgument(handleId, *fault);
    }
    quorsim::ArmGgeList(Bench::Instance(), handleId, *plan);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r(int handleId, const GgeListTesterPlan* plan,
                                                    GgeListTesterResult* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const quorsim::GgeListTester list = GsmNsftState::Instance().Instruments().Get(handleId).list;
    if (plan == nullptr || result == nullptr || !list.plan ||
        plan->entryCount != list.plan->entryCount) {
        return quorsim::RefuseInvalidArgument(handleId, "not the GSM list plan armed");
    }
    if (!list.result) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "the GSM list plan has not run");
    }
    std::memcpy(result, list.result.get(), sizeof *result);
    std::string missing;
    if (!quorsim::GgeListResultComplete(*list.plan, *result, &missing)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal, missing);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_LIST_MODE_NSFT_RxD_Setting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
