// The instrument's NR non-signalling presetting: the dummy-waveform version of the phone's NR
// list mode, which the instrument takes before any NR list. The version is four bits of the
// phone's capability word; a larger one names no waveform and is refused.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {
constexpr unsigned kMaxWaveformVersion = 15;
}  // namespace

extern "C" {

int VANTIX_NR_NSFT_PreSetting_r(int handleId, unsigned char waveformVersion) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("version=%u", unsigned{waveformVersion}))) {
        return *early;
    }
    if (waveformVersion > kMaxWaveformVersion) {
        return quorsim::RefuseInvalidArgument(handleId, "NR NSFT waveform version above 15");
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
