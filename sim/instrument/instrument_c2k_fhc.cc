// Instrument library stand-in: the C2K fast-hopping sweep. The set-up keeps the step duration
// and channel levels; starting a plan keeps its first band plan and clears the readings; while
// the phone runs its steps (quor_core_c2k_fhc.cc) the instrument sends the band plan's
// downlink power of each power step on its Rx channel of each frequency and reads the phone's
// uplink through the link on its Tx channel; the fetch answers those readings, refused before
// the phone swept.

#include <algorithm>
#include <cstring>

#include "bench/bench.h"
#include "bench/c2k_instrument_state.h"
#include "bench/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kInstrumentState;
using quorsim::C2kMeasurements;

namespace {

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

}  // namespace

extern "C" {

int VANTIX_C2K_FHC_PreSetting_r(int handleId, const C2kFhcInstrumentPreSetting* setting) {
    const std::string fields =
        setting == nullptr ? "" : quorsim::Format("step=%.3f", setting->stepMs);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "C2K FHC pre-setting record");
    }
    C2kInstrumentState().Update(handleId, [&](C2kMeasurements& set) { set.fhcSetUp = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_FHC_StartIteration_r(int handleId, const C2kFhcInstrumentPlan* plan) {
    const std::string fields =
        plan == nullptr ? ""
                        : quorsim::Format("bands=%u band=%u frequencies=%u powers=%u",
                                          plan->bandCount, plan->bands[0].bandClass,
                                          plan->bands[0].frequencySteps, plan->bands[0].powerSteps);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (plan == nullptr || plan->bandCount == 0 || plan->bandCount > kC2kFhcPlanBands ||
        plan->bands[0].powerSteps > kC2kFhcMaxPowerSteps ||
        plan->bands[0].frequencySteps > kC2kFhcMaxTxFrequencies) {
        return Refuse(handleId, "C2K FHC plan");
    }
    if (!C2kInstrumentState().Get(handleId).fhcSetUp) {
        return Refuse(handleId, "C2K FHC plan without a pre-setting");
    }
    C2kInstrumentState().Update(handleId, [&](C2kMeasurements& set) {
        set.fhcPlan = plan->bands[0];
        set.fhcMeasuredDbm.clear();
        set.fhcSwept = false;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_FHC_FetchResult_r(int handleId, const C2kFhcInstrumentPlan* plan,
                                 C2kFhcInstrumentResult* results) {
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (plan == nullptr || results == nullptr) {
        return Refuse(handleId, "C2K FHC fetch records");
    }
    const C2kMeasurements set = C2kInstrumentState().Get(handleId);
    if (!set.fhcSwept) {
        return Refuse(handleId, "C2K FHC fetch before the phone swept");
    }
    std::memset(results, 0, sizeof(C2kFhcInstrumentResult) * kC2kFhcPlanBands);
    const size_t readings = std::min(set.fhcMeasuredDbm.size(), kC2kFhcResultReadings);
    for (size_t i = 0; i < readings; ++i) {
        results[0].uplinkDbm[i] = set.fhcMeasuredDbm[i];
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
