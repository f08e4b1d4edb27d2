// Instrument library stand-in: the GSM/EDGE specific settings of a DUT's instrument. The Rx
// broadcast flag comes from the bench; the downlink sequence limits are those of a tester that
// takes 48 steps and two bands per round with a five-frame fine synchronisation.

#include <cstddef>
#include <cstring>
#include <optional>

#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_GGE_GET_SpecificSettings_r(int handleId, S_GGE_SPECIFIC_SETTINGS* settings) {
    quorsim::ClearOutputs(settings);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    std::memset(settings, 0, sizeof(*settings));
    const quorsim::instrument::DtsLimits limits = quorsim::instrument::GgeDtsLimits(handleId);
    settings->fineSyncFrames = limits.fineSyncFrames;
    settings->maxDtsSteps = limits.maxSteps;
    settings->bandsPerRound = limits.bandsPerRoundCode;
    const quorsim::instrument::UtsLimits uts = quorsim::instrument::GgeUtsLimits(handleId);
    settings->maxUtsSteps = uts.maxSteps;
    settings->utsRunGroupCode = uts.runGroupCode;
    settings->rxBroadcastSupported = quorsim::instrument::GgeRxBroadcastSupported(handleId) ? 1 : 0;
    // The BCH level sits in the record's reserved bytes: its flag at byte 44, the double at 48.
    if (const std::optional<double> bch = quorsim::instrument::GgeSettingsBchDbm(handleId)) {
        static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, reserved2) == 44, "the BCH flag's byte");
        settings->reserved2[0] = 1;
        std::memcpy(settings->reserved2 + 4, &*bch, sizeof *bch);
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
