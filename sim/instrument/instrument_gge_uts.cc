// Instrument library stand-in: the uplink fast-hopping sequence in its 50-, 100- and 512-step
// forms. The instrument keeps the step list it was given; started, it measures the phone's
// list step by step on the physical model and returns the power of every step and slot.

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/gsm/uts_sequence.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::UtsInstrumentStep;
using quorsim::UtsSequenceState;

namespace {

// The steps of a block of either size; a count beyond what the form takes, a band the
// instrument does not know or a carrier that is not the band's refuses the whole block.
template <typename Block>
int SetIteration(const char* function, int handle, const Block* block, size_t capacity) {
    const unsigned int count = block != nullptr ? block->stepCount : 0u;
    if (auto early =
            quorsim::BeginCheckedCall(function, handle,
                                      quorsim::Format("steps=%u modulation=%u", count,
                                                      block != nullptr ? block->modulation : 0u))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (block == nullptr || count == 0 || count > capacity) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       quorsim::Format("step list of %u steps", count));
    }
    std::vector<UtsInstrumentStep> steps;
    for (unsigned int i = 0; i < count; ++i) {
        const GgeUtsInstrumentStep& step = block->step[i];
        const std::optional<double> uplink = quorsim::GsmUplinkMHz(step.band, step.arfcn);
        if (!uplink || !std::isfinite(step.uplinkMHz) ||
            std::fabs(*uplink - step.uplinkMHz) > 0.1 || step.slots == 0 ||
            step.slots > kUtsSlotCount) {
            return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                           quorsim::Format("step %u", i));
        }
        steps.push_back({step.band, step.arfcn, step.uplinkMHz, step.slots});
    }
    UtsSequenceState::Instance().SetInstrumentSteps(handle, std::move(steps));
    return quorsim::kInstrumentOk;
}

// Measures the phone's list into the buffer; the buffer stays zero on a failure.
template <typename Block, typename Buffer>
int StartIteration(const char* function, int handle, const Block* block, Buffer* buffer) {
    if (buffer != nullptr) {
        std::memset(buffer, 0, sizeof *buffer);
    }
    if (auto early = quorsim::BeginCheckedCall(function, handle, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (block == nullptr || buffer == nullptr) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       "null step list or result buffer");
    }
    const int access = quorsim::MeasurementAccess(bench, handle);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handle, access, function);
    }
    const auto powers = quorsim::MeasureUtsSequence(bench, handle);
    if (!powers || powers->size() != block->stepCount) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentNoSignal,
                                       "the phone's steps do not match the step list");
    }
    for (size_t i = 0; i < powers->size(); ++i) {
        for (size_t s = 0; s < (*powers)[i].size(); ++s) {
            buffer->power[i][s] = (*powers)[i][s];
        }
    }
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_GGE_FHC_UTS_FetchResult_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    UtsSequenceState::Instance().Prepare(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_FHC_UTS_SetIteration_r(int handleId, const GgeUtsInstrumentBlock* block) {
    return SetIteration(__func__, handleId, block, kUtsSteps50);
}

int VANTIX_GGE_FHC_UTS_StartIteration_r(int handleId, const GgeUtsInstrumentBlock* block,
                                        GgeUtsResultBuffer* buffer) {
    return StartIteration(__func__, handleId, block, buffer);
}

int VANTIX_GGE_FHC_UTS_Ex_SetIteration_r(int handleId, const GgeUtsInstrumentBlock* block) {
    return SetIteration(__func__, handleId, block, kUtsSteps100);
}

int VANTIX_GGE_FHC_UTS_Ex_StartIteration_r(int handleId, const GgeUtsInstrumentBlock* block,
                                           GgeUtsResultBuffer100* buffer) {
    return StartIteration(__func__, handleId, block, buffer);
}

int VANTIX_GGE_FHC_UTS_Ex512P_SetIteration_r(int handleId, const GgeUtsInstrumentBlock512* block) {
    return SetIteration(__func__, handleId, block, kUtsSteps512);
}

int VANTIX_GGE_FHC_UTS_Ex512P_StartIteration_r(int handleId, const GgeUtsInstrumentBlock512* block,
                                               GgeUtsResultBuffer512* buffer) {
    return StartIteration(__func__, handleId, block, buffer);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
