// Instrument library stand-in: the GSM downlink fast-hopping sequence. The tester keeps the
// step list it was given and iterates it between start and stop; the phone's sequence hears
// the steps of the list it iterates (quorsim/gsm_w_coef.h).

#include "bench/bench.h"
#include "bench/gsm_w_coef_state.h"
#include "bench/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmWCoefState;

extern "C" {

int VANTIX_GGE_FHC_DTS_PreSettings_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    GsmWCoefState::Instance().PresetIteration(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_DTS_SetIteration_r(int handleId, const DtsEqList* list, unsigned int stepCount) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("steps=%u", stepCount))) {
        return *early;
    }
    if (list == nullptr || !GsmWCoefState::Instance().SetIteration(handleId, *list, stepCount)) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   quorsim::Format("DTS steps %u", stepCount));
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_DTS_StartIteration_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (!GsmWCoefState::Instance().StartIteration(handleId)) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "DTS iteration without a step list");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_DTS_StopIteration_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    GsmWCoefState::Instance().StopIteration(handleId);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
