#include "items/base/wcdma/wcdma_band_tables.h"

#include <cstdlib>
#include <limits>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

struct ChannelList {
    const uint16_t* values;
    uint32_t count;
};

struct Direction {
    uint16_t min;  // general range, inclusive
    uint16_t max;
    ChannelList additional;
    // F = UARFCN / 5 + offset; a band without the offset gives 0.0.
    bool hasGeneralOffset;
    double generalOffset;
    bool hasAdditionalOffset;
    double additionalOffset;
};

struct BandChannels {
    Direction ul;
    Direction dl;
};

// clang-format off
const uint16_t kUlBand2[] = {12, 37, 62, 87, 112, 137, 162, 187, 212, 237, 262, 287};
const uint16_t kUlBand4[] = {1662, 1687, 1712, 1737, 1762, 1787, 1812, 1837, 1862};
const uint16_t kUlBand5[] = {782, 787, 807, 812, 837, 862};
const uint16_t kUlBand6[] = {812, 837};
const uint16_t kUlBand7[] = {2362, 2387, 2412, 2437, 2462, 2487, 2512, 2537, 2562, 2587, 2612,
                             2637, 2662, 2687};
const uint16_t kUlBand10[] = {3187, 3212, 3237, 3262, 3287, 3312, 3337, 3362, 3387, 3412, 3437,
                              3462};
const uint16_t kUlBand12[] = {3702, 3707, 3732, 3737, 3762, 3767};
const uint16_t kUlBand13[] = {3842, 3867};
const uint16_t kUlBand14[] = {3942, 3967};
const uint16_t kUlBand19[] = {387, 412, 437};
const uint16_t kDlBand2[] = {412, 437, 462, 487, 512, 537, 562, 587, 612, 637, 662, 687};
const uint16_t kDlBand4[] = {1887, 1912, 1937, 1962, 1987, 2012, 2037, 2062, 2087};
const uint16_t kDlBand5[] = {1007, 1012, 1032, 1037, 1062, 1087};
const uint16_t kDlBand6[] = {1037, 1062};
const uint16_t kDlBand7[] = {2587, 2612, 2637, 2662, 2687, 2712, 2737, 2762, 2787, 2812, 2837,
                             2862, 2887, 2912};
const uint16_t kDlBand10[] = {3412, 3437, 3462, 3487, 3512, 3537, 3562, 3587, 3612, 3637, 3662,
                              3687};
const uint16_t kDlBand12[] = {3927, 3932, 3957, 3962, 3987, 3992};
const uint16_t kDlBand13[] = {4067, 4092};
const uint16_t kDlBand14[] = {4167, 4192};
const uint16_t kDlBand19[] = {787, 812, 837};

#define LIST(a) ChannelList{a, sizeof(a) / sizeof(a[0])}
constexpr ChannelList kNone{nullptr, 0};

// Per band index: {general min, max, additional channels, general offset, additional offset}
// for the uplink, then the downlink.
const BandChannels kBands[kWcdmaBandCount] = {
    /* 1 */  {{9612, 9888, kNone, true, 0, false, 0},
              {10562, 10838, kNone, true, 0, false, 0}},
    /* 2 */  {{9262, 9538, LIST(kUlBand2), true, 0, true, 1850.1},
              {9662, 9938, LIST(kDlBand2), true, 0, true, 1850.1}},
    /* 3 */  {{937, 1288, kNone, true, 1525, false, 0},
              {1162, 1513, kNone, true, 1575, false, 0}},
    /* 4 */  {{1312, 1513, LIST(kUlBand4), true, 1450, true, 1380.1},
              {1537, 1738, LIST(kDlBand4), true, 1805, true, 1735.1}},
    /* 5 */  {{4132, 4233, LIST(kUlBand5), true, 0, true, 670.1},
              {4357, 4458, LIST(kDlBand5), true, 0, true, 670.1}},
    /* 6 */  {{4162, 4188, LIST(kUlBand6), true, 0, true, 670.1},
              {4387, 4413, LIST(kDlBand6), true, 0, true, 670.1}},
    /* 7 */  {{2012, 2338, LIST(kUlBand7), true, 2100, true, 2030.1},
              {2237, 2563, LIST(kDlBand7), true, 2175, true, 2105.1}},
    /* 8 */  {{2712, 2863, kNone, true, 340, false, 0},
              {2937, 3088, kNone, true, 340, false, 0}},
    /* 9 */  {{8762, 8912, kNone, true, 0, false, 0},
              {9237, 9387, kNone, true, 0, false, 0}},
    /* 10 */ {{2887, 3163, LIST(kUlBand10), true, 1135, true, 1075.1},
              {3112, 3388, LIST(kDlBand10), true, 1490, true, 1430.1}},
    /* 11 */ {{3487, 3562, kNone, true, 733, false, 0},
              {3712, 3787, kNone, true, 736, false, 0}},
    /* 12 */ {{3617, 3678, LIST(kUlBand12), true, -22, true, -39.9},
              {3837, 3903, LIST(kDlBand12), true, -37, true, -54.9}},
    /* 13 */ {{3792, 3818, LIST(kUlBand13), true, 21, true, 11.1},
              {4017, 4043, LIST(kDlBand13), true, -55, true, -64.9}},
    /* 14 */ {{3892, 3918, LIST(kUlBand14), true, 12, true, 2.1},
              {4117, 4143, LIST(kDlBand14), true, -63, true, -72.9}},
    /* 15 */ {{0, 0, kNone, false, 0, false, 0}, {0, 0, kNone, false, 0, false, 0}},
    /* 16 */ {{0, 0, kNone, false, 0, false, 0}, {0, 0, kNone, false, 0, false, 0}},
    /* 17 */ {{0, 0, kNone, false, 0, false, 0}, {0, 0, kNone, false, 0, false, 0}},
    /* 18 */ {{0, 0, kNone, false, 0, false, 0}, {0, 0, kNone, false, 0, false, 0}},
    /* 19 */ {{312, 363, LIST(kUlBand19), true, 770, true, 755.1},
              {712, 763, LIST(kDlBand19), true, 735, true, 720.1}},
};
#undef LIST
// clang-format on

const Direction* DirectionOf(uint32_t bandIndex, bool downlink) {
    if (bandIndex >= kWcdmaBandCount) {
        return nullptr;
    }
    return downlink ? &kBands[bandIndex].dl : &kBands[bandIndex].ul;
}

bool IsGeneral(const Direction& direction, uint16_t uarfcn) {
    return uarfcn >= direction.min && uarfcn <= direction.max;
}

bool IsAdditional(const Direction& direction, uint16_t uarfcn) {
    for (uint32_t i = 0; i < direction.additional.count; ++i) {
        if (direction.additional.values[i] == uarfcn) {
            return true;
        }
    }
    return false;
}

bool IsAdditionalUarfcn(uint32_t bandIndex, const uint16_t* uarfcn, bool downlink) {
    if (bandIndex < 1 || uarfcn == nullptr) {
        return false;
    }
    const Direction* direction = DirectionOf(bandIndex, downlink);
    return direction != nullptr && IsAdditional(*direction, *uarfcn);
}

bool IsValidUarfcn(uint32_t bandIndex, const uint16_t* uarfcn, bool downlink) {
    const Direction* direction = DirectionOf(bandIndex, downlink);
    if (direction == nullptr || uarfcn == nullptr) {
        return false;
    }
    return IsGeneral(*direction, *uarfcn) || IsAdditional(*direction, *uarfcn);
}

double UarfcnToFrequency(uint32_t bandIndex, uint16_t uarfcn, bool downlink) {
    const Direction* direction = DirectionOf(bandIndex, downlink);
    if (direction == nullptr) {
        return 0.0;
    }
    if (IsGeneral(*direction, uarfcn)) {
        return direction->hasGeneralOffset ? uarfcn / 5.0 + direction->generalOffset : 0.0;
    }
    if (IsAdditional(*direction, uarfcn) && direction->hasAdditionalOffset) {
        return uarfcn / 5.0 + direction->additionalOffset;
    }
    return 0.0;
}

}  // namespace

bool IsWcdmaUlAdditionalUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
    return IsAdditionalUarfcn(bandIndex, uarfcn, false);
}

bool IsWcdmaDlAdditionalUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
    return IsAdditionalUarfcn(bandIndex, uarfcn, true);
}

bool IsValidWcdmaUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
    return IsValidUarfcn(bandIndex, uarfcn, false);
}

bool IsValidWcdmaDlUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
    return IsValidUarfcn(bandIndex, uarfcn, true);
}

bool GetWcdmaBandByUarfcn(uint32_t handleId, uint16_t uarfcn, bool downlink, uint32_t bandSupport,
                          uint32_t* bandIndex) {
    for (uint32_t index = 0; index < kWcdmaBandCount; ++index) {
        if (!IsValidUarfcn(index, &uarfcn, downlink)) {
            continue;
        }
        if (bandIndex != nullptr) {
            *bandIndex = index;
        }
        if ((bandSupport & (1u << index)) != 0) {
            return true;
        }
        LogWarning(handleId,
                   "Get the Band by uarfcn(%d) ==> But this Band%d is not supported in target "
                   "side.",
                   static_cast<int>(uarfcn), static_cast<int>(index + 1));
    }
    return false;
}

double ConvertWcdmaUlUarfcnToFrequency(uint32_t bandIndex, uint16_t uarfcn) {
    return UarfcnToFrequency(bandIndex, uarfcn, false);
}

double ConvertWcdmaDlUarfcnToFrequency(uint32_t bandIndex, uint16_t uarfcn) {
    return UarfcnToFrequency(bandIndex, uarfcn, true);
}

uint16_t GetWcdmaDlMaxUarfcn(uint32_t bandIndex) {
    const Direction* direction = DirectionOf(bandIndex, true);
    return direction == nullptr ? 0 : direction->max;
}

int ConvertWcdmaBandTextToIndex(const std::string& text) {
    // The number follows the four letters of "BAND"; a shorter text has no number.
    if (text.size() < 4) {
        return -1;
    }
    // A number past the int range is held at its ends (the C library's atoi would leave
    // it undefined, in practice wrapped onto a real band) and so names no band.
    int32_t number = 0;
    StrToLong(&number, text.c_str() + 4, nullptr, 10);
    return number == std::numeric_limits<int32_t>::min() ? number : number - 1;
}

S_BAND_RANGE_T GetWcdmaBandFrequencyInfo(const IWcdma3gppInterface& tables, uint16_t band,
                                         bool downlink) {
    const BandRangeMap& map = downlink ? tables.WcdmaDlChannelMap() : tables.WcdmaUlChannelMap();
    const S_BAND_RANGE_T* range = FindBandRange(map, band);
    return range == nullptr ? S_BAND_RANGE_T{0.0, 0.0} : *range;
}

}  // namespace QUORCalibrationLibrary
