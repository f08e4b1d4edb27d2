#pragma once
// Record of the instrument's GSM sweep set-up: the band and the frequency offset it expects
// (0 for a received-power sweep).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

struct GgeSweepPreSetting {
    int32_t band;  // GSM band 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900
    uint32_t reserved;
    double expectedOffsetHz;
};
static_assert(sizeof(GgeSweepPreSetting) == 16, "GSM sweep presetting");
static_assert(offsetof(GgeSweepPreSetting, expectedOffsetHz) == 8, "");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
