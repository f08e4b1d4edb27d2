// Instrument library stand-in: C2K fast hopping. The specific settings from the DUT's knobs, the
// sweep's set-up, the instruction set the phone's next sweep runs against, and the fetch of the
// Tx powers that sweep measured; a fetch before any sweep of an armed instruction set is
// refused. A multi-mode phone sweeps through quorsim/c2k_fhc.h; a legacy phone through its own
// fast-hopping command (quor_core_c2k_rx.cc), against the band plans, which the instrument's
// C2K state keeps beside its readings.

#include <algorithm>

#include "bench/c2k/c2k_fhc_state.h"
#include "bench/c2k/c2k_instrument_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kFhcRun;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

// Hands out the knobs held in the handle's fast-hopping run state. The output is cleared first, so
// a call that fails early leaves no old settings in it.
int VANTIX_C2K_GET_SpecificSettings_r(int handleId, S_VANTIX_C2K_SPECIFIC_SETTINGS_T* settings) {
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "C2K specific settings record");
    }
    const quorsim::c2k_fhc::SpecificSettings knobs = quorsim::C2kFhcRuns().Get(handleId).settings;
    *settings = S_VANTIX_C2K_SPECIFIC_SETTINGS_T{};
    // The word positions are the record's layout and must stay as they are; words not assigned
    // here keep the fresh record's value.
    settings->word[2] = knobs.maxRxSteps;
    settings->word[3] = knobs.maxTxSteps;
    settings->word[4] = knobs.multiBand;
    settings->word[5] = knobs.rxReadyUs;
    settings->word[6] = knobs.stepMs;
    settings->word[7] = knobs.retuneMs;
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_FHC_PreSetting_r(int handleId, const S_VANTIX_C2K_FHC_PRESETTING_T* setting) {
    const std::string fields =
        setting == nullptr ? ""
                           : quorsim::Format("step=%.3f pich=%.2f sync=%.2f pch=%.2f fch=%.2f",
                                             setting->stepDurationMs, setting->pichDb,
                                             setting->syncDb, setting->pchDb, setting->fchDb);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "C2K FHC pre-setting record");
    }
    // The set-up is stored twice, in the run state for a multi-mode phone's sweep and in the C2K
    // state for a legacy one, because this call does not know which will sweep. Keep the two in
    // step.
    quorsim::C2kFhcRuns().Update(handleId,
                                 [setting](C2kFhcRun& run) { run.preSetting = *setting; });
    quorsim::C2kInstrumentState().Update(
        handleId, [setting](quorsim::C2kMeasurements& set) { set.fhcSetUp = *setting; });
    return quorsim::kInstrumentOk;
}

// Arms the next sweep with the plan and drops the readings of the last one. It needs an earlier
// pre-setting, which stays in place, so several iterations can follow one pre-setting.
int VANTIX_C2K_FHC_StartIteration_r(int handleId, const S_VANTIX_C2K_FHC_PLAN_T* plan) {
    std::string fields;
    if (plan != nullptr) {
        fields = quorsim::Format("plans=%u", plan->bandPlanCount);
        // The count is not yet checked here, so the loop is also bounded by the array's size; an
        // oversized count is still logged as given.
        for (unsigned int k = 0; k < plan->bandPlanCount && k < kC2kFhcBandPlans; ++k) {
            fields += quorsim::Format(" (bc%u F%u P%u)", plan->bandPlan[k].bandClass,
                                      plan->bandPlan[k].frequencyStepCount,
                                      plan->bandPlan[k].powerStepCount);
        }
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The order matters: the count is bounded before any_of walks that many entries. A plan with
    // no bands is refused, as is a band with too many power or frequency steps, while a band with
    // zero steps passes.
    if (plan == nullptr || plan->bandPlanCount == 0 || plan->bandPlanCount > kC2kFhcBandPlans ||
        std::any_of(plan->bandPlan, plan->bandPlan + plan->bandPlanCount,
                    [](const S_VANTIX_C2K_FHC_BAND_PLAN_T& band) {
                        return band.powerStepCount > kC2kFhcPowerSteps ||
                               band.frequencyStepCount > kC2kFhcTxFrequencies;
                    })) {
        return Refuse(handleId, "C2K FHC plan");
    }
    if (!quorsim::C2kFhcRuns().Get(handleId).preSetting) {
        return Refuse(handleId, "C2K FHC plan without a pre-setting");
    }
    quorsim::C2kFhcRuns().Update(handleId, [plan](C2kFhcRun& run) {
        run.plan = *plan;
        // Without this reset a fetch before the new sweep would return the previous sweep's
        // powers. The legacy state below is cleared for the same reason.
        run.results.reset();
    });
    quorsim::C2kInstrumentState().Update(handleId, [plan](quorsim::C2kMeasurements& set) {
        // Only the counted band plans are copied, so the size of fhcPlans is the number of bands
        // in use.
        set.fhcPlans.assign(plan->bandPlan, plan->bandPlan + plan->bandPlanCount);
        set.fhcMeasuredDbm.clear();
        set.fhcSwept = false;
    });
    return quorsim::kInstrumentOk;
}

// The results array must have room for kC2kFhcBandPlans records however few bands the plan counts,
// since all of them are written. The plan argument is checked only for null; the powers come from
// the sweep held for the handle.
int VANTIX_C2K_FHC_FetchResult_r(int handleId, const S_VANTIX_C2K_FHC_PLAN_T* plan,
                                 S_VANTIX_C2K_FHC_RESULT_T* results) {
    if (results != nullptr) {
        std::fill(results, results + kC2kFhcBandPlans, S_VANTIX_C2K_FHC_RESULT_T{});
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || results == nullptr) {
        return Refuse(handleId, "C2K FHC fetch records");
    }
    const C2kFhcRun run = quorsim::C2kFhcRuns().Get(handleId);
    const quorsim::C2kMeasurements legacy = quorsim::C2kInstrumentState().Get(handleId);
    // Results of a multi-mode sweep take precedence; the legacy readings serve only when there are
    // none. This branch clears nothing, so a legacy sweep can be fetched again until the next
    // StartIteration.
    if (!run.results && legacy.fhcSwept) {
        std::fill(results, results + kC2kFhcBandPlans, S_VANTIX_C2K_FHC_RESULT_T{});
        for (size_t k = 0; k < legacy.fhcMeasuredDbm.size() && k < kC2kFhcBandPlans; ++k) {
            const std::vector<double>& read = legacy.fhcMeasuredDbm[k];
            // Copies no more than the record holds. A band with 3 readings fills txDbm[0] to
            // txDbm[2], and the later entries keep the value from the fill above.
            const size_t readings = std::min<size_t>(read.size(), kC2kFhcResultTxSteps);
            for (size_t i = 0; i < readings; ++i) {
                results[k].txDbm[i] = read[i];
            }
        }
        return quorsim::kInstrumentOk;
    }
    if (!run.results) {
        return Refuse(handleId, "C2K FHC fetch without a finished sweep");
    }
    std::fill(results, results + kC2kFhcBandPlans, S_VANTIX_C2K_FHC_RESULT_T{});
    std::copy(run.results->begin(), run.results->end(), results);
    // A multi-mode fetch uses up both the plan and the results, so the next sweep needs a new
    // StartIteration; the pre-setting is kept and need not be repeated.
    quorsim::C2kFhcRuns().Update(handleId, [](C2kFhcRun& held) {
        held.plan.reset();
        held.results.reset();
    });
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
