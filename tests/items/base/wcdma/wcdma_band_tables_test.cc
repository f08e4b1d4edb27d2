#include "items/base/wcdma/wcdma_band_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CapturedLog;

// The indexes of the bands in which the UARFCN is a channel.
std::vector<uint32_t> BandsOf(uint16_t uarfcn, bool downlink) {
    std::vector<uint32_t> bands;
    for (uint32_t index = 0; index < kWcdmaBandCount; ++index) {
        const bool valid =
            downlink ? IsValidWcdmaDlUarfcn(index, &uarfcn) : IsValidWcdmaUarfcn(index, &uarfcn);
        if (valid) {
            bands.push_back(index);
        }
    }
    return bands;
}

TEST(WcdmaBandTables, ChannelValidity) {
    struct Case {
        uint16_t uarfcn;
        bool downlink;
        std::vector<uint32_t> bands;
    };
    const Case cases[] = {
        {3650, false, {11}},  // band 12 only
        {3500, false, {10}},  // band 11 only
        {412, true, {1}},     // an additional channel of band 2
        {412, false, {18}},   // an additional uplink channel of band 19
        {10562, true, {0}},  {10838, true, {0}},
        {10839, true, {}},   {0, false, {14, 15, 16, 17}},  // the zero rows of bands 15 to 18
        {3837, true, {11}},                                 // the bottom of band 12's downlink
        {4192, true, {13}},                                 // an additional channel of band 14
        {4190, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BandsOf(c.uarfcn, c.downlink), c.bands) << c.uarfcn << "/" << c.downlink;
    }

    uint16_t uarfcn = 1862;
    EXPECT_TRUE(IsWcdmaUlAdditionalUarfcn(3, &uarfcn));
    EXPECT_FALSE(IsWcdmaDlAdditionalUarfcn(3, &uarfcn));
    uarfcn = 2087;
    EXPECT_TRUE(IsWcdmaDlAdditionalUarfcn(3, &uarfcn));
    uarfcn = 9612;  // general, not additional
    EXPECT_FALSE(IsWcdmaUlAdditionalUarfcn(0, &uarfcn));
    EXPECT_TRUE(IsValidWcdmaUarfcn(0, &uarfcn));

    // No band past index 18 and no null channel.
    uarfcn = 0;
    for (uint32_t index : {19u, 100u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(IsValidWcdmaUarfcn(index, &uarfcn)) << index;
        EXPECT_FALSE(IsValidWcdmaDlUarfcn(index, &uarfcn)) << index;
        EXPECT_FALSE(IsWcdmaUlAdditionalUarfcn(index, &uarfcn)) << index;
    }
    EXPECT_FALSE(IsValidWcdmaUarfcn(0, nullptr));
    EXPECT_FALSE(IsWcdmaDlAdditionalUarfcn(1, nullptr));
}

TEST(WcdmaBandTables, UarfcnToFrequency) {
    struct Case {
        uint32_t bandIndex;
        uint16_t uarfcn;
        bool downlink;
        double mhz;
    };
    const Case cases[] = {
        {1, 412, true, 1932.5},  // 412 / 5 + 1850.1
        {0, 10700, true, 2140.0}, {1, 10700, true, 0.0},    {0, 9750, false, 1950.0},
        {2, 1162, true, 1807.4},                            // 232.4 + 1575
        {3, 1662, false, 1712.5},                           // additional: 332.4 + 1380.1
        {3, 1312, false, 1712.4},                           // general: 262.4 + 1450
        {11, 3650, false, 708.0}, {11, 3927, true, 730.5},  // 785.4 - 54.9
        {12, 4067, true, 748.5},  {18, 312, false, 832.4},  {18, 837, true, 887.5},
        {7, 2712, false, 882.4},  {10, 3712, true, 1478.4}, {14, 0, false, 0.0},
        {17, 0, true, 0.0},  // bands 15 to 18 have no offsets
        {19, 4000, false, 0.0},   {4, 4000, false, 0.0},
    };
    for (const Case& c : cases) {
        const double mhz = c.downlink ? ConvertWcdmaDlUarfcnToFrequency(c.bandIndex, c.uarfcn)
                                      : ConvertWcdmaUlUarfcnToFrequency(c.bandIndex, c.uarfcn);
        EXPECT_NEAR(mhz, c.mhz, 1e-9) << c.bandIndex << "/" << c.uarfcn << "/" << c.downlink;
    }

    EXPECT_EQ(GetWcdmaDlMaxUarfcn(0), 10838);
    EXPECT_EQ(GetWcdmaDlMaxUarfcn(18), 763);
    EXPECT_EQ(GetWcdmaDlMaxUarfcn(15), 0);
    EXPECT_EQ(GetWcdmaDlMaxUarfcn(19), 0);
}

TEST(WcdmaBandTables, BandByUarfcnAsksForThePhonesBands) {
    CapturedLog log;
    const uint32_t allBands = (1u << kWcdmaBandCount) - 1;
    struct Case {
        uint16_t uarfcn;
        bool downlink;
        uint32_t bandSupport;
        bool found;
        uint32_t bandIndex;  // 99: untouched
        size_t warnings;
    };
    const Case cases[] = {
        {3650, false, allBands, true, 11, 0},
        {10700, true, 1u << 0, true, 0, 0},
        {10700, true, 1u << 1, false, 0, 1},  // band 1 only, which the phone lacks
        {412, true, (1u << 1) | (1u << 18), true, 1, 0},
        // UARFCN 0 needs one of bands 15 to 18; the phone has none of them.
        {0, false, allBands & ~(0xFu << 14), false, 17, 4},
        {0, false, 1u << 15, true, 15, 1},
        {5000, false, allBands, false, 99, 0},  // no band at all
    };
    for (const Case& c : cases) {
        log.Clear();
        uint32_t bandIndex = 99;
        EXPECT_EQ(GetWcdmaBandByUarfcn(2, c.uarfcn, c.downlink, c.bandSupport, &bandIndex), c.found)
            << c.uarfcn;
        EXPECT_EQ(bandIndex, c.bandIndex) << c.uarfcn;
        EXPECT_EQ(log.Count(LOG_LEVEL_WARNING, "But this Band"), c.warnings) << c.uarfcn;
        EXPECT_EQ(log.Lines().size(), c.warnings) << c.uarfcn;
    }

    log.Clear();
    uint32_t bandIndex = 99;
    EXPECT_FALSE(GetWcdmaBandByUarfcn(2, 10700, true, 0, &bandIndex));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].handleId, 2u);
    EXPECT_EQ(log.Lines()[0].text,
              "Get the Band by uarfcn(10700) ==> But this Band1 is not supported in target "
              "side.");
}

TEST(WcdmaBandTables, BandTextAndBandNumbers) {
    struct Case {
        const char* text;
        int index;
    };
    const Case cases[] = {
        {"BAND5", 4},
        {"BAND19", 18},
        {"BAND1", 0},
        {"BAND", -1},
        {"BAN", -1},
        {"", -1},
        {"B", -1},
        {"BANDX", -1},
        // The largest number the text's integer holds still reads; one past it (which a
        // wrapping conversion would read as BAND1) names no band, at either end.
        {"BAND2147483647", 2147483646},
        {"BAND4294967297", 2147483646},
        {"BAND-4294967297", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertWcdmaBandTextToIndex(c.text), c.index) << c.text;
    }

    EXPECT_EQ(ConvertWcdmaBandToIndex(1), 0u);
    EXPECT_EQ(ConvertWcdmaBandToIndex(19), 18u);
    EXPECT_EQ(ConvertWcdmaIndexToBand(0), 1u);
    EXPECT_EQ(ConvertWcdmaIndexToBand(18), 19u);
}

TEST(WcdmaBandTables, BandFrequencyInfoReadsThe3gppTables) {
    const IWcdma3gppInterface tables;
    const S_BAND_RANGE_T ul = GetWcdmaBandFrequencyInfo(tables, 1, false);
    EXPECT_EQ(ul.low, 9612.0);
    EXPECT_EQ(ul.high, 9888.0);
    const S_BAND_RANGE_T dl = GetWcdmaBandFrequencyInfo(tables, 19, true);
    EXPECT_EQ(dl.low, 712.0);
    EXPECT_EQ(dl.high, 763.0);
    for (uint16_t band : {0, 15, 20}) {
        const S_BAND_RANGE_T none = GetWcdmaBandFrequencyInfo(tables, band, false);
        EXPECT_EQ(none.low, 0.0) << band;
        EXPECT_EQ(none.high, 0.0) << band;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
