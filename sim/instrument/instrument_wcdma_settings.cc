// Instrument library stand-in: the WCDMA settings record. The simulated instrument switches
// the main and diversity Rx ports in one broadcast.

#include <cstring>

#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {
constexpr unsigned int kSettingsSize = 80;
constexpr unsigned int kRxPortBroadcastOffset = 72;
}  // namespace

extern "C" {

int VANTIX_WCDMA_GET_SpecificSettings_r(int handleId, unsigned char* settings, unsigned int size) {
    if (settings != nullptr) {
        std::memset(settings, 0, size);
    }
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("size=%u", size))) {
        return *early;
    }
    if (settings == nullptr || size < kSettingsSize) {
        return quorsim::kInstrumentInvalidHandle;
    }
    settings[kRxPortBroadcastOffset] = 1;
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
