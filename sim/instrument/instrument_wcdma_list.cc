// Instrument library stand-in: the WCDMA list mode (quorsim/wcdma_list.h). A plan is taken
// only after the list pre-setting and within the instrument's frequency limit; armed, it sends
// its first frequency's downlink and runs beside the phone's request; the fetch hands out each
// frequency's figures, the segments judged against the ILPC settings the caller wrote, NaN and
// a last-error record where it found nothing.

#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_list_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

constexpr unsigned int kPreSettingBytes = sizeof(WcdmaNsftPreSetting);

}  // namespace

extern "C" {

int VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r(int handleId, const WcdmaNsftPreSetting* setting,
                                             unsigned int size) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    if (setting == nullptr || size != kPreSettingBytes || !std::isfinite(setting->cellSearchDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA list pre-setting");
    }
    quorsim::PresetWcdmaList(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(int handleId, const WcdmaListTesterPlan* plan,
                                                   unsigned int size) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("size=%u frequencies=%u", size,
                            plan != nullptr ? plan->frequencyCount : 0u))) {
        return *early;
    }
    if (!quorsim::WcdmaListTesterOf(handleId).preset) {
        return quorsim::RefuseInvalidArgument(handleId, "no WCDMA list pre-setting");
    }
    if (plan == nullptr || size != kWcdmaListTesterPlanSize) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid WCDMA list plan");
    }
    if (const auto fault = quorsim::WcdmaListPlanFault(handleId, *plan)) {
        return quorsim::RefuseInvalidArgument(handleId, *fault);
    }
    quorsim::ArmWcdmaList(Bench::Instance(), handleId, *plan);
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(int handleId, WcdmaListResultArea* result,
                                                      unsigned int size) {
    if (result != nullptr) {
        quorsim::ClearWcdmaListResult(result);
    }
    if (auto early =
            quorsim::BeginMeasurementCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const quorsim::WcdmaListTester tester = quorsim::WcdmaListTesterOf(handleId);
    if (result == nullptr || size != sizeof *result || !tester.plan) {
        return quorsim::RefuseInvalidArgument(handleId, "no WCDMA list plan armed");
    }
    if (!tester.measured) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "the WCDMA list plan has not run");
    }
    WcdmaNsftIlpcLimits limits{};
    std::memcpy(&limits, result->ilpcSettings, sizeof limits);
    if (!quorsim::FillWcdmaListResult(tester, limits, result)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "a WCDMA list frequency found nothing on its uplink");
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
