#include "items/base/c2k/c2k_channel_tables.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(C2kChannelTables, ValidityAndUplinkFrequency) {
    struct Case {
        uint32_t bandClass;
        uint16_t channel;
        bool valid;
        double mhz;
    };
    const Case cases[] = {
        {0, 1023, true, 825.0},    {0, 800, false, 0.0},       {0, 1, true, 825.03},
        {0, 991, true, 824.04},    {0, 1024, true, 815.04},    {0, 1323, true, 824.01},
        {0, 0, false, 0.0},        {0, 1324, false, 0.0},      {5, 2017, true, 451.15},
        {5, 2018, true, 451.475},  {5, 2019, false, 0.0},      {5, 1, true, 450.0},
        {5, 1039, true, 451.31},   {5, 1792, true, 479.0},     {5, 1000, false, 0.0},
        {11, 1100, false, 0.0},    {11, 472, true, 410.0},     {11, 1715, true, 483.475},
        {16, 100, false, 0.0},     {99, 0, false, 0.0},        {2, 1329, true, 872.0125},
        {2, 2048, true, 894.0},    {2, 1100, false, 0.0},      {3, 800, false, 0.0},
        {3, 801, true, 898.0125},  {3, 1600, true, 898.0},     {10, 719, true, 823.975},
        {10, 720, true, 896.0},    {10, 920, false, 0.0},      {1, 1199, true, 1909.95},
        {14, 1300, false, 1915.0},  // uplink plan covers any channel
        {12, 239, true, 875.9875}, {12, 240, false, 876.0125}, {13, 100, true, 2505.0},
        {15, 899, true, 1754.95},  {4, 599, true, 1779.95},    {6, 0, true, 1920.0},
        {7, 240, true, 788.0},     {8, 1499, true, 1784.95},   {9, 699, true, 914.95},
    };
    for (const Case& c : cases) {
        const uint16_t channel = c.channel;
        EXPECT_EQ(IsValidC2kChannel(c.bandClass, &channel), c.valid)
            << "BC" << c.bandClass << " ch " << c.channel;
        EXPECT_NEAR(ConvertC2kChannelToUplinkFrequency(c.bandClass, c.channel), c.mhz, 1e-9)
            << "BC" << c.bandClass << " ch " << c.channel;
    }
    EXPECT_FALSE(IsValidC2kChannel(0, nullptr));
}

TEST(C2kChannelTables, BandClassText) {
    struct Case {
        const char* text;
        int32_t bandClass;
    };
    const Case cases[] = {
        {"BC10", 10},
        {"BC0", 0},
        {"BC15", 15},
        {"BC", 0},
        {"B", kC2kBandClassNone},
        {"", kC2kBandClassNone},
        // Past the integer's range (a wrapping conversion would read band class 0 or 1): held
        // at the range's ends, no band class.
        {"BC4294967296", 2147483647},
        {"BC4294967297", 2147483647},
        {"BC-4294967296", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertC2kBandClassString(c.text), c.bandClass) << c.text;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
