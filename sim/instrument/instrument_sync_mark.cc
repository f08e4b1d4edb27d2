// Instrument library stand-in: the sync-phase mark by which a DUT names the item it is about
// to run, so that DUTs sharing the instrument can be lined up item by item. The mark is only
// recorded; the journal keeps the name.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_Common_MarkSyncPhase_r(int handleId, unsigned int phase, unsigned int group,
                                  const char* name) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("phase=%u group=%u name=%s", phase, group,
                            name != nullptr ? name : "(null)"))) {
        return *early;
    }
    if (handleId < 0 || handleId >= quorsim::kHandleCount) {
        return quorsim::kInstrumentInvalidHandle;
    }
    return name != nullptr ? quorsim::kInstrumentOk : quorsim::kInstrumentInvalidArgument;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
