// Instrument library stand-in: TD-SCDMA fast hopping. The set-up, the plan of a band's sequence
// (the phone's Rx steps receive its downlink powers), and the fetch of the Tx powers of the
// phone's finished sequence, measured through the link on the model; a fetch without a set-up,
// of a plan other than the iteration's or one the phone's sequence does not match, or with
// room for fewer values than the plan has, is refused.

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "bench/model/bench.h"
#include "bench/tdscdma/tdscdma_fhc_state.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

bool SamePlan(const TdscdmaFhcPlan& a, const TdscdmaFhcPlan& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" {

int VANTIX_TDSCDMA_FHC_PreSetting_r(int handleId, const TdscdmaFhcPreSetting* setting) {
    const std::string fields =
        setting == nullptr
            ? ""
            : quorsim::Format("setting=%.1f singleType=%u", setting->setting, setting->singleType);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "FHC pre-setting record");
    }
    quorsim::TdscdmaFhcRuns().Update(
        handleId, [](quorsim::TdscdmaFhcRun& run) { run.instrumentSetUp = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_FHC_SetIteration_r(int handleId, const TdscdmaFhcPlan* plan) {
    const std::string fields =
        plan == nullptr ? ""
                        : quorsim::Format("points=%u rxSteps=%u downlinks=%u txSteps=%u values=%u",
                                          plan->pointCount, plan->rxStepCount, plan->downlinkCount,
                                          plan->txStepCount, plan->txValuesPerPoint);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr || !quorsim::TdscdmaFhcRuns().Get(handleId).instrumentSetUp ||
        plan->pointCount > kTdscdmaFhcPoints || plan->txStepCount > kTdscdmaFhcTxSteps ||
        plan->downlinkCount > kTdscdmaFhcDownlinkPowers) {
        return Refuse(handleId, "FHC plan outside its set-up");
    }
    quorsim::TdscdmaFhcRuns().Update(handleId,
                                     [plan](quorsim::TdscdmaFhcRun& run) { run.plan = *plan; });
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_FHC_FetchResult_r(int handleId, const TdscdmaFhcPlan* plan, double* powersDbm,
                                     unsigned int capacity) {
    if (powersDbm != nullptr) {
        std::fill(powersDbm, powersDbm + capacity, std::numeric_limits<double>::quiet_NaN());
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId,
                                                   quorsim::Format("capacity=%u", capacity))) {
        return *early;
    }
    const quorsim::TdscdmaFhcRun run = quorsim::TdscdmaFhcRuns().Get(handleId);
    if (plan == nullptr || powersDbm == nullptr || !run.plan || !SamePlan(*plan, *run.plan)) {
        return Refuse(handleId, "FHC fetch of another plan");
    }
    const std::optional<std::vector<double>> powers =
        quorsim::TdscdmaFhcTxPowers(Bench::Instance(), handleId, *plan);
    if (!powers) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                                   "no finished FHC sequence of this plan");
    }
    if (powers->size() > capacity) {
        return Refuse(handleId, "FHC result list too small");
    }
    std::copy(powers->begin(), powers->end(), powersDbm);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
