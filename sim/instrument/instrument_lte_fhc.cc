// Instrument library stand-in: LTE fast hopping (quorsim/lte_fhc.h). The specific settings
// from the DUT's knobs, the sweep's pre-setting, the instruction set the phone's next round
// runs against, and the fetch of the Tx powers that round measured.

#include <memory>

#include "bench/mmrf/lte_fhc_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_nsft_settings.h"
#include "instrument/checked_call.h"
#include "instrument/lte_fhc_iteration.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteFhcRun;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

int VANTIX_LTE_GET_SpecificSettings_r(int handleId, LteFhcSpecificSettings* settings) {
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "LTE specific settings record");
    }
    const quorsim::lte_fhc::SpecificSettings knobs = quorsim::LteFhcRuns().Get(handleId).settings;
    *settings = LteFhcSpecificSettings{};
    settings->maxRxSteps = knobs.maxRxSteps;
    settings->maxTxSteps = knobs.maxTxSteps;
    settings->bandCombine = knobs.bandCombine;
    settings->fddToTddSwitchTime = knobs.fddToTddSwitchTime;
    settings->tddToFddSwitchTime = knobs.tddToFddSwitchTime;
    settings->fddTxToRxSwitchTime = knobs.fddTxToRxSwitchTime;
    settings->tddTxToRxSwitchTime = knobs.tddTxToRxSwitchTime;
    settings->frequencySwitchTime = knobs.frequencySwitchTime;
    settings->bandSwitchTime = knobs.bandSwitchTime;
    settings->txStepWidth = knobs.txStepWidth;
    settings->nccaSeparate = knobs.nccaSeparate;
    settings->separateRxd = knobs.separateRxd;
    settings->afcFhc = knobs.afcFhc;
    quorsim::FillLteNsftSettings(handleId, *settings);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_FHC_PreSetting_r(int handleId, const LteFhcPreSetting* setting) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "LTE FHC pre-setting record");
    }
    quorsim::LteFhcRuns().Update(handleId, [](LteFhcRun& run) { run.preSet = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_FHC_StartIteration_r(int handleId, const LteFhcInstrumentPlan* plan) {
    return quorsim::StartLteFhcIteration(__func__, handleId, plan, kLteFhcRoundSlots,
                                         quorsim::LteFhcRuns(), "LTE FHC plan");
}

int VANTIX_LTE_FHC_FetchResult_r(int handleId, const LteFhcInstrumentPlan* plan,
                                 LteFhcInstrumentResult* result) {
    return quorsim::FetchLteFhcIteration(__func__, handleId, plan, result, quorsim::LteFhcRuns(),
                                         "LTE FHC");
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
