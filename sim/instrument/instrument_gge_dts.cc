// Instrument library stand-in: the downlink fast-hopping sequence. The instrument keeps the
// step list it was given and sends it once started; the phone's query then measures it.

#include <cmath>
#include <vector>

#include "bench/model/bench.h"
#include "bench/gsm/dts_sequence.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::DtsInstrumentStep;
using quorsim::DtsSequenceState;

namespace {

// The steps of a list of either size; a step with a band the instrument does not know, or a
// count beyond the list, refuses the whole list.
template <typename List>
int SetIteration(const char* function, int handle, const List* list, unsigned int count) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handle, quorsim::Format("steps=%u", count))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    constexpr std::size_t capacity = sizeof(list->type) / sizeof(list->type[0]);
    if (list == nullptr || count == 0 || count > capacity) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       quorsim::Format("step list of %u steps", count));
    }
    std::vector<DtsInstrumentStep> steps;
    for (unsigned int i = 0; i < count; ++i) {
        const int band = list->band[i];
        if (!quorsim::IsGsmBand(band) || !std::isfinite(list->freq_mhz[i]) ||
            !std::isfinite(list->power_dbm[i])) {
            return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                           quorsim::Format("step %u", i));
        }
        steps.push_back(
            {list->type[i], list->freq_mhz[i], list->frame_cnt[i], list->power_dbm[i], band});
    }
    DtsSequenceState::Instance().SetInstrumentSteps(handle, std::move(steps));
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_GGE_FHC_DTS_PreSettings_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    DtsSequenceState::Instance().InstrumentPreset(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_DTS_SetIteration_r(int handleId, const DtsEqList* list, unsigned int count) {
    return SetIteration(__func__, handleId, list, count);
}

int VANTIX_GGE_FHC_DTS_512P_SetIteration_r(int handleId, const DtsEqList512* list,
                                           unsigned int count) {
    return SetIteration(__func__, handleId, list, count);
}

// Sending the sequence needs the shared instrument, as a measurement does.
int VANTIX_GGE_FHC_DTS_StartIteration_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    DtsSequenceState::Instance().StartInstrument(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_DTS_StopIteration_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    DtsSequenceState::Instance().StopInstrument(handleId);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
