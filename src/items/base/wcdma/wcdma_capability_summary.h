#pragma once
// WcdmaCapabilitySummary: the five WCDMA capability words that the mode helpers read, in the
// order of the capability record.

#include <cstdint>

#include "handle_view/target_information.h"
#include "items/base/rat_command_failure.h"

namespace QUORCalibrationLibrary {

struct WcdmaCapabilitySummary {
    uint32_t capability;
    uint32_t band_support;
    uint32_t rxd_band_support;
    uint32_t padrift_band_support;
    uint32_t dpd_band_support;
};

inline WcdmaCapabilitySummary SummarizeWcdmaCapability(const S_WCDMA_UE_CAPABILITY& record) {
    return {record.capability, record.bandSupport, record.rxdBandSupport, record.paDriftBandSupport,
            record.dpdBandSupport};
}

}  // namespace QUORCalibrationLibrary
