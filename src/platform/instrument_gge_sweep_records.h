#pragma once
// Records of the instrument's GSM sweep set-up: the band and the frequency offset it expects
// (0 for a received-power sweep), and the channel it measures.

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

// The channel the sweep measures the phone's burst on.
struct GgeSweepChannel {
    uint32_t band;  // as in GgeSweepPreSetting
    uint32_t arfcn;
    uint32_t pcl;
    uint32_t tsc;
    uint32_t reserved[4];
};
static_assert(sizeof(GgeSweepChannel) == 32, "GSM sweep channel");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
