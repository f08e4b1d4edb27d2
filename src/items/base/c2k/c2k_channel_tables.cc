#include "items/base/c2k/c2k_channel_tables.h"

#include <cstdlib>

#include "foundation/common/number_parsing.h"

namespace QUORCalibrationLibrary {

namespace {

struct ChannelRange {
    uint32_t bandClass;
    uint16_t first;  // inclusive
    uint16_t last;
};

// clang-format off
const ChannelRange kValidChannels[] = {
    {0, 1, 799},     {0, 991, 1323},
    {1, 0, 1199},
    {2, 0, 1000},    {2, 1329, 2108},
    {3, 1, 799},     {3, 801, 1039},   {3, 1041, 1199}, {3, 1201, 1600},
    {4, 0, 599},
    {5, 1, 400},     {5, 472, 871},    {5, 1039, 1473}, {5, 1536, 1715}, {5, 1792, 2018},
    {6, 0, 1199},
    {7, 0, 240},
    {8, 0, 1499},
    {9, 0, 699},
    {10, 0, 919},
    {11, 1, 400},    {11, 472, 871},   {11, 1536, 1715},
    {12, 0, 239},
    {13, 0, 1399},
    {14, 0, 1299},
    {15, 0, 899},
};

// Within the channels first to last: F = base + step * (N - origin).
struct FrequencyRange {
    uint32_t bandClass;
    uint16_t first;
    uint16_t last;
    double base;
    double step;
    int32_t origin;
};

constexpr uint16_t kAny = 0xFFFF;

const FrequencyRange kUplinkFrequencies[] = {
    {0, 1, 799, 825.0, 0.03, 0},
    {0, 991, 1023, 825.0, 0.03, 1023},
    {0, 1024, 1323, 815.04, 0.03, 1024},
    {1, 0, kAny, 1850.0, 0.05, 0},
    {14, 0, kAny, 1850.0, 0.05, 0},
    {2, 0, 1000, 889.9875, 0.025, 0},
    {2, 1329, 2047, 871.9875, 0.025, 1328},
    {2, 2048, 2108, 894.0, 0.025, 2048},
    {3, 1, 799, 915.0, 0.0125, 0},
    {3, 801, 1039, 898.0, 0.0125, 800},
    {3, 1041, 1199, 887.0, 0.0125, 1040},
    {3, 1201, 1600, 893.0, 0.0125, 1200},
    {4, 0, kAny, 1750.0, 0.05, 0},
    {5, 1, 400, 450.0, 0.025, 1},
    {5, 472, 871, 410.0, 0.025, 472},
    {5, 1039, 1473, 451.01, 0.02, 1024},
    {5, 1536, 1715, 479.0, 0.025, 1536},
    {5, 1792, 2016, 479.0, 0.02, 1792},
    {5, 2017, 2017, 451.15, 0.0, 0},
    {5, 2018, 2018, 451.475, 0.0, 0},
    {6, 0, kAny, 1920.0, 0.05, 0},
    {7, 0, kAny, 776.0, 0.05, 0},
    {8, 0, kAny, 1710.0, 0.05, 0},
    {15, 0, kAny, 1710.0, 0.05, 0},
    {9, 0, kAny, 880.0, 0.05, 0},
    {10, 0, 719, 806.0, 0.025, 0},
    {10, 720, 919, 896.0, 0.025, 720},
    {11, 1, 400, 450.0, 0.025, 1},
    {11, 472, 871, 410.0, 0.025, 472},
    {11, 1536, 1715, 479.0, 0.025, 1536},
    {12, 0, kAny, 870.0125, 0.025, 0},
    {13, 0, kAny, 2500.0, 0.05, 0},
};
// clang-format on

}  // namespace

bool IsValidC2kChannel(uint32_t bandClass, const uint16_t* channel) {
    if (channel == nullptr) {
        return false;
    }
    for (const ChannelRange& range : kValidChannels) {
        if (range.bandClass == bandClass && *channel >= range.first && *channel <= range.last) {
            return true;
        }
    }
    return false;
}

double ConvertC2kChannelToUplinkFrequency(uint32_t bandClass, uint16_t channel) {
    for (const FrequencyRange& range : kUplinkFrequencies) {
        if (range.bandClass == bandClass && channel >= range.first && channel <= range.last) {
            return range.base + range.step * (static_cast<int32_t>(channel) - range.origin);
        }
    }
    return 0.0;
}

int32_t ConvertC2kBandClassString(const std::string& text) {
    // The number follows the two letters of "BC"; a shorter text has no number.
    if (text.size() < 2) {
        return kC2kBandClassNone;
    }
    // A number past the int range is held at its ends rather than wrapped onto a band class.
    int32_t number = 0;
    StrToLong(&number, text.c_str() + 2, nullptr, 10);
    return number;
}

}  // namespace QUORCalibrationLibrary
