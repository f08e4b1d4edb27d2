// Instrument library stand-in: WCDMA fast hopping. The presetting, the start of a band's plan
// (the phone's Rx steps then receive its downlink powers), and the fetch of the Tx powers of
// the phone's sweep of that band, measured through the link on the model; a start without a
// presetting, a fetch of a plan other than the one started, or of a band the phone did not
// sweep as planned, is refused (quorsim/wcdma_fhc.h). The combined forms do the same for the
// plans of several bands at once.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_fhc_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

int VANTIX_WCDMA_FHC_PreSetting_r(int handleId, const WcdmaFhcTesterPresetting* setting) {
    const std::string fields =
        setting == nullptr ? "" : quorsim::Format("step=%.3f", setting->stepDurationMs);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || !(setting->stepDurationMs > 0.0)) {
        return Refuse(handleId, "FHC presetting record");
    }
    quorsim::WcdmaFhcRuns().Update(handleId,
                                   [](quorsim::WcdmaFhcRun& run) { run.presetting = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_FHC_StartIteration_r(int handleId, const WcdmaFhcTesterPlan* plan) {
    const std::string fields = plan == nullptr
                                   ? ""
                                   : quorsim::Format("band=%u freq=%u power=%u", plan->bandIndex,
                                                     plan->frequencySteps, plan->powerSteps);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr || !quorsim::WcdmaFhcRuns().Get(handleId).presetting ||
        plan->frequencySteps > kWcdmaFhcTesterSteps || plan->powerSteps > kWcdmaFhcTesterSteps) {
        return Refuse(handleId, "FHC plan outside its presetting");
    }
    quorsim::WcdmaFhcRuns().Update(
        handleId, [plan](quorsim::WcdmaFhcRun& run) { run.plans[plan->bandIndex] = *plan; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_FHC_FetchResult_r(int handleId, const WcdmaFhcTesterPlan* plan,
                                   WcdmaFhcTesterResult* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || result == nullptr) {
        return Refuse(handleId, "FHC fetch records");
    }
    const quorsim::WcdmaFhcRun run = quorsim::WcdmaFhcRuns().Get(handleId);
    const auto started = run.plans.find(plan->bandIndex);
    if (started == run.plans.end() || std::memcmp(&started->second, plan, sizeof *plan) != 0) {
        return Refuse(handleId, "FHC fetch of another plan");
    }
    const std::optional<WcdmaFhcTesterResult> powers =
        quorsim::WcdmaFhcTesterPowers(Bench::Instance(), handleId, *plan);
    if (!powers) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                                   "no FHC sweep of this plan");
    }
    *result = *powers;
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_FHC_V3_StartIteration_r(int handleId, const WcdmaFhcCombinedTesterPlan* plan) {
    const std::string fields = plan == nullptr ? "" : quorsim::Format("bands=%u", plan->count);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr || !quorsim::WcdmaFhcRuns().Get(handleId).presetting || plan->count == 0 ||
        plan->count > kWcdmaFhcCombinedBands) {
        return Refuse(handleId, "FHC plans outside their presetting");
    }
    for (std::size_t i = 0; i < plan->count; ++i) {
        if (plan->plans[i].frequencySteps > kWcdmaFhcTesterSteps ||
            plan->plans[i].powerSteps > kWcdmaFhcTesterSteps) {
            return Refuse(handleId, "FHC plan outside its presetting");
        }
    }
    quorsim::WcdmaFhcRuns().Update(handleId, [plan](quorsim::WcdmaFhcRun& run) {
        for (std::size_t i = 0; i < plan->count; ++i) {
            run.plans[plan->plans[i].bandIndex] = plan->plans[i];
        }
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_FHC_V3_FetchResult_r(int handleId, const WcdmaFhcCombinedTesterPlan* plan,
                                      WcdmaFhcCombinedTesterResult* result) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || result == nullptr || plan->count > kWcdmaFhcCombinedBands) {
        return Refuse(handleId, "FHC fetch records");
    }
    const quorsim::WcdmaFhcRun run = quorsim::WcdmaFhcRuns().Get(handleId);
    std::memset(result, 0, sizeof *result);
    for (std::size_t i = 0; i < plan->count; ++i) {
        const auto started = run.plans.find(plan->plans[i].bandIndex);
        if (started == run.plans.end() ||
            std::memcmp(&started->second, &plan->plans[i], sizeof plan->plans[i]) != 0) {
            return Refuse(handleId, "FHC fetch of another plan");
        }
        const std::optional<WcdmaFhcTesterResult> powers =
            quorsim::WcdmaFhcTesterPowers(Bench::Instance(), handleId, plan->plans[i]);
        if (!powers) {
            return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                                       "no FHC sweep of this plan");
        }
        result->results[i] = *powers;
    }
    result->count = static_cast<std::uint16_t>(plan->count);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
