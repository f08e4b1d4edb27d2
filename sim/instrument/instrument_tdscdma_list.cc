// Instrument library stand-in: the TD-SCDMA list mode (quorsim/tdscdma_nsft.h). A plan is taken
// only after the list pre-setting and within its limits; armed, it sends its first frequency's
// BER level and runs beside the phone's plan; the fetch hands out each frequency's Tx result,
// NaN and a last-error record where it found nothing.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::TdscdmaNsftInstrument;

namespace {

constexpr unsigned int kPreSettingBytes = 8;

}  // namespace

extern "C" {

int VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r(int handleId, const TdscdmaNsftPreSetting* setting,
                                               unsigned int size) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    TdscdmaNsftPreSetting sent{};
    if (setting != nullptr) {
        std::memcpy(&sent, setting, std::min<std::size_t>(size, kPreSettingBytes));
    }
    if (setting == nullptr || size != kPreSettingBytes ||
        (sent.berMode != 1 && sent.berMode != 3)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid TD-SCDMA list pre-setting");
    }
    quorsim::TdscdmaNsftInstruments().Update(handleId, [&](TdscdmaNsftInstrument& instrument) {
        instrument.list.preset = true;
        instrument.list.testerCountsBer = sent.berMode == 1;
        instrument.list.plan.reset();
        instrument.list.result.reset();
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(int handleId,
                                                     const TdscdmaListTesterPlan* plan,
                                                     unsigned int length) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("length=%u frequencies=%u", length,
                            plan != nullptr ? plan->frequencyCount : 0u))) {
        return *early;
    }
    if (!quorsim::TdscdmaNsftInstruments().Get(handleId).list.preset) {
        return quorsim::RefuseInvalidArgument(handleId, "no TD-SCDMA list pre-setting");
    }
    // The library passes 0 for the plan's fixed length.
    if (plan == nullptr || (length != 0 && length != kTdscdmaListTesterPlanSize)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid TD-SCDMA list plan");
    }
    if (const auto fault = quorsim::TdscdmaListPlanFault(*plan)) {
        return quorsim::RefuseInvalidArgument(handleId, *fault);
    }
    quorsim::ArmTdscdmaList(Bench::Instance(), handleId, *plan);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(int handleId,
                                                        TdscdmaListTesterResult* result,
                                                        unsigned int size) {
    if (result != nullptr) {
        *result = TdscdmaListTesterResult{};
        for (TdscdmaNsftResult& block : result->frequency) {
            quorsim::ClearTdscdmaNsftTx(&block);
            block.phoneBerPct = block.testerBerPct = std::nan("");
        }
    }
    if (auto early =
            quorsim::BeginMeasurementCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const quorsim::TdscdmaListTester list = quorsim::TdscdmaNsftInstruments().Get(handleId).list;
    if (result == nullptr || size != sizeof(TdscdmaListTesterResult) || !list.plan) {
        return quorsim::RefuseInvalidArgument(handleId, "no TD-SCDMA list plan armed");
    }
    if (!list.result) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "the TD-SCDMA list plan has not run");
    }
    *result = *list.result;
    for (std::size_t s = 0; s < result->frequencyCount; ++s) {
        if (!std::isfinite(result->frequency[s].maxPowerDbm)) {
            return bench.Instrument().Fail(
                handleId, quorsim::kInstrumentNoSignal,
                quorsim::Format("TD-SCDMA list frequency %zu found nothing on its carrier", s));
        }
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
