// Instrument library stand-in: the WCDMA settings record. The simulated instrument switches
// the main and diversity Rx ports in one broadcast and carries the maximum number of
// frequencies its WCDMA list takes (0: its default of 5).

#include <cstring>

#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"
#include "quorsim/wcdma_list.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {
constexpr unsigned int kSettingsSize = 80;
constexpr unsigned int kRxPortBroadcastOffset = 72;
constexpr unsigned int kListMaxFrequenciesOffset = 64;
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
    const std::uint16_t maxFrequencies = quorsim::wcdma_list::MaxFrequencies(handleId);
    std::memcpy(settings + kListMaxFrequenciesOffset, &maxFrequencies, sizeof maxFrequencies);
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
