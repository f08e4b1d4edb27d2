// The limit choices of the NR NSFT step checks at their edges.

#include <gtest/gtest.h>

#include <cmath>

#include "nsft/nr/nr_nsft_check_rules.h"

namespace QUORCalibrationLibrary {
namespace {

// Table-driven checks pair inputs on both sides of each switch point with the expected limit or
// index, and a failure prints the input that caused it.
TEST(NrNsftCheckRules, LimitsChangeAtTheirEdgesOnly) {
    const std::array<double, 4> leakage{-28.0, -25.0, -20.0, -10.0};
    // The upper edges belong to the lower range: 10.1 dBm takes -28.0, while 10.0 already takes
    // -25.0. -45 dBm and NaN match no range and give 99.0.
    const std::pair<float, double> byPower[] = {{10.1f, -28.0},  {10.0f, -25.0},  {0.0f, -25.0},
                                                {-0.1f, -20.0},  {-30.0f, -20.0}, {-30.1f, -10.0},
                                                {-40.0f, -10.0}, {-45.0f, 99.0},  {NAN, 99.0}};
    for (const auto& [power, limit] : byPower) {
        EXPECT_EQ(GetCarrierLeakageLimit(power, leakage), limit) << power;
    }
    // 55 and 0 MHz share index 0 with 5 MHz, so index 0 alone does not prove a 5 MHz channel.
    const std::pair<uint32_t, size_t> obw[] = {
        {5, 0},  {10, 1},  {15, 2},  {20, 3},  {25, 4},  {30, 5},   {35, 6}, {40, 7}, {45, 8},
        {50, 9}, {60, 10}, {70, 11}, {80, 12}, {90, 13}, {100, 14}, {55, 0}, {0, 0}};
    for (const auto& [mhz, index] : obw) {
        EXPECT_EQ(NrObwLimitIndex(mhz), index) << mhz;
    }
    // 3 MHz lands in group 1, so the group is not a plain "up to 40 MHz" comparison.
    const std::pair<uint32_t, size_t> sem[] = {{5, 0}, {40, 0}, {45, 1}, {50, 1}, {100, 1}, {3, 1}};
    for (const auto& [mhz, group] : sem) {
        EXPECT_EQ(NrSemGroup(mhz), group) << mhz;
    }
    EXPECT_EQ(NrAclrLimitOffset(true, 23.0f), 0u);
    EXPECT_EQ(NrAclrLimitOffset(true, 23.1f), 12u);
    EXPECT_EQ(NrAclrLimitOffset(false, 26.0f), 0u);
    EXPECT_EQ(NrStepModulation(8), 8);
    EXPECT_EQ(NrStepModulation(9), 1);  // outside the enumeration: CP-QPSK
}

TEST(NrNsftCheckRules, BlocksCountInFullAndNoneIsAllErrors) {
    struct Case {
        uint32_t ok, ng;
        uint32_t blocks;
        uint16_t reported;
        double ber;
    };
    // 65536 blocks must report 65535, since wrapping to 16 bits would give 0, the same as no
    // blocks. UINT32_MAX + 1 likewise stays at UINT32_MAX.
    const Case cases[] = {{95, 5, 100, 100, 5.0},
                          {65536, 0, 65536, 65535, 0.0},
                          {0, 0, 0, 0, 100.0},
                          {UINT32_MAX, 1, UINT32_MAX, 65535, 100.0 / 4294967296.0}};
    for (const Case& c : cases) {
        const NrBlockCount count = NrBlockCountOf(c.ok, c.ng);
        EXPECT_EQ(count.blocks, c.blocks);
        EXPECT_EQ(count.reported, c.reported);
        EXPECT_NEAR(count.berPercent, c.ber, 1e-12);
    }
    // A carrier above 4.29 GHz in Hz does not wrap; none gives no ppm.
    EXPECT_NEAR(*NrToneErrorPpm(4800, 4800000), 1.0, 1e-12);
    // Callers must test the optional before dereferencing it.
    EXPECT_FALSE(NrToneErrorPpm(100, 0).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
