#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

// The phone's counters against a baseline: the rate is a floating-point ratio of the growths,
// a counter that restarted becomes the baseline, and a requirement of 0 bits still needs one.
TEST(TdscdmaBitCountBer, RateOfTheGrowthSinceTheBaseline) {
    struct Case {
        const char* name;
        uint32_t required;
        uint32_t baseBits, baseErrors;
        uint32_t bits, errors;
        bool result;
        double pct;
    };
    const Case cases[] = {
        {"19 errors in 10,000 bits are 0.19 %, not 0", 1000, 0, 0, 10000, 19, true, 0.19},
        {"one error in 2,000 bits", 1000, 4000, 2, 6000, 3, true, 0.05},
        {"fewer bits than required", 10000, 0, 0, 8000, 4, false, 0.0},
        {"a requirement of 0 still needs a bit", 0, 500, 1, 500, 1, false, 0.0},
        {"a counter below the baseline restarted", 100, 9000, 9, 2000, 1, false, 0.0},
        {"errors below the baseline restarted", 100, 1000, 9, 3000, 1, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdscdmaBitCountBer ber(c.required);
        ber.SetBaseline(c.baseBits, c.baseErrors);
        const std::optional<double> pct = ber.Add(c.bits, c.errors);
        ASSERT_EQ(pct.has_value(), c.result);
        if (c.result) {
            EXPECT_DOUBLE_EQ(*pct, c.pct);
        }
    }
}

TEST(TdscdmaBitCountBer, ARestartedCounterCountsFromItsNewValue) {
    TdscdmaBitCountBer ber(2000);
    ber.SetBaseline(50000, 40);
    EXPECT_FALSE(ber.Add(1000, 0).has_value());
    const std::optional<double> pct = ber.Add(3000, 1);
    ASSERT_TRUE(pct.has_value());
    EXPECT_DOUBLE_EQ(*pct, 0.05);
    EXPECT_EQ(ber.BitGrowth(), 2000u);
    EXPECT_EQ(ber.ErrorGrowth(), 1u);
}

// A counter that reads its baseline again has not restarted: the other one's growth counts. A
// new baseline, set or found, leaves no growth of the last one behind.
TEST(TdscdmaBitCountBer, ACounterAtItsBaselineHasNotRestartedAndABaselineClearsTheGrowth) {
    TdscdmaBitCountBer ber(100);
    ber.SetBaseline(1000, 2);
    EXPECT_FALSE(ber.Add(1000, 5).has_value());  // no bit yet
    EXPECT_EQ(ber.ErrorGrowth(), 3u);
    const std::optional<double> pct = ber.Add(1500, 2);  // errors back at the baseline
    ASSERT_TRUE(pct.has_value());
    EXPECT_DOUBLE_EQ(*pct, 0.0);
    EXPECT_EQ(ber.BitGrowth(), 500u);
    ber.SetBaseline(1500, 2);
    EXPECT_EQ(ber.BitGrowth(), 0u);
    EXPECT_EQ(ber.ErrorGrowth(), 0u);
    ASSERT_TRUE(ber.Add(1700, 4).has_value());
    EXPECT_FALSE(ber.Add(10, 0).has_value());  // restarted: the new baseline
    EXPECT_EQ(ber.BitGrowth(), 0u);
    EXPECT_EQ(ber.ErrorGrowth(), 0u);
}

// The 16-byte BER/RSCP tester setting: the downlink level as a double at 0, the BER-from-tester
// flag at 8 (1 or 0), the count at 12.
TEST(TdscdmaNsftRecords, TheBerSettingLaysOutLevelFlagAndCount) {
    for (const bool fromTester : {true, false}) {
        SCOPED_TRACE(fromTester ? "BER from the tester" : "BER from the phone");
        const TdscdmaNsftBerSetting setting = TdscdmaBerSetting(-80.5, fromTester, 10000);
        ASSERT_EQ(sizeof setting, 16u);
        unsigned char bytes[16];
        std::memcpy(bytes, &setting, sizeof bytes);
        double level = 0.0;
        std::memcpy(&level, bytes, sizeof level);
        EXPECT_EQ(level, -80.5);
        EXPECT_EQ(bytes[8], fromTester ? 1 : 0);
        const unsigned char count[4] = {0x10, 0x27, 0x00, 0x00};  // 10000, little-endian
        EXPECT_EQ(std::memcmp(bytes + 12, count, 4), 0);
    }
}

// The presetting record: 0 at 0, the BER mode as a u32 at 4, the band configuration as a u16 at
// 8. The tester's test case: the UARFCN as a u16 at 0, the cable loss as a double at 8, the
// downlink -63.0 dBm as a double at 16.
TEST(TdscdmaNsftRecords, ThePresettingAndTheTesterCaseLieAtTheirOffsets) {
    for (const uint8_t mode : {1, 3}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const TdscdmaNsftPreSetting preset = TdscdmaPreSetting(mode, 0x0111);
        unsigned char bytes[sizeof preset];
        std::memcpy(bytes, &preset, sizeof bytes);
        ASSERT_GE(sizeof bytes, 10u);
        EXPECT_EQ(bytes[0], 0);
        const unsigned char word[4] = {mode, 0, 0, 0};
        EXPECT_EQ(std::memcmp(bytes + 4, word, 4), 0);
        EXPECT_EQ(bytes[8], 0x11);
        EXPECT_EQ(bytes[9], 0x01);
    }
    TdscdmaNsftConfig config{};
    config.channel[2] = 10087;  // 0x2767
    config.cableLoss[2] = 6.5;
    const TdscdmaNsftTestCase testCase = TdscdmaTesterCase(config, 2);
    unsigned char bytes[sizeof testCase];
    std::memcpy(bytes, &testCase, sizeof bytes);
    ASSERT_EQ(sizeof bytes, 24u);
    EXPECT_EQ(bytes[0], 0x67);
    EXPECT_EQ(bytes[1], 0x27);
    double loss = 0.0;
    double downlink = 0.0;
    std::memcpy(&loss, bytes + 8, sizeof loss);
    std::memcpy(&downlink, bytes + 16, sizeof downlink);
    EXPECT_EQ(loss, 6.5);
    EXPECT_EQ(downlink, -63.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
