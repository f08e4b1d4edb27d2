// The DPD lab PA-bias utility's arithmetic against the values the setting texts and the
// bandwidths name.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_lab {
namespace {

TEST(DpdLabPaBiasRules, BiasTokensAreHexAfterTheirPrefix) {
    struct Case {
        const char* token;
        bool ok;
        uint8_t value;
    };
    const Case cases[] = {
        {"0x1A", true, 26},  {"0X1A", true, 26}, {"0x00", true, 0},  {"0xff", true, 255},
        {"1A", true, 0},     {"7", true, 0},     {"", true, 0},      {"0x", true, 0},
        {"0x100", false, 0}, {"0x1G", false, 0}, {"0x 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        uint8_t value = 99;
        EXPECT_EQ(ParseBiasToken(c.token, &value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(DpdLabPaBiasRules, VccSweepsOfOnePowerLevel) {
    struct Case {
        double start, stop, step;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {3.0, 3.4, 0.1, {3.0, 3.1, 3.2, 3.3, 3.4}},
        {3.0, 3.4, 0.2, {3.0, 3.2, 3.4}},
        {3.0, 3.45, 0.2, {3.0, 3.2, 3.4}},
        {3.0, 3.4, 0.0, {3.0}},
        {3.0, 3.4, -0.1, {3.0}},
        {3.3, 3.3, 0.1, {3.3}},
        {0.1, 5.2, 0.1, {}},  // all 52 levels of the table, checked by count below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.stop << " step " << c.step);
        std::vector<double> vcc;
        ASSERT_EQ(CalculateVccSweep(c.start, c.stop, c.step, &vcc), VccSweepFault::kNone);
        if (c.expected.empty()) {
            ASSERT_EQ(vcc.size(), 52u);
            EXPECT_NEAR(vcc.back(), 5.2, 1e-9);
            continue;
        }
        ASSERT_EQ(vcc.size(), c.expected.size());
        for (size_t i = 0; i < vcc.size(); ++i) {
            EXPECT_NEAR(vcc[i], c.expected[i], 1e-9);
        }
    }
    std::vector<double> vcc;
    EXPECT_EQ(CalculateVccSweep(3.4, 3.0, 0.1, &vcc), VccSweepFault::kStopBelowStart);
    EXPECT_EQ(CalculateVccSweep(0.1, 5.2, 0.05, &vcc), VccSweepFault::kTooMany);
    EXPECT_EQ(CalculateVccSweep(0.1, 0.2, 1e-12, &vcc), VccSweepFault::kTooMany);
    EXPECT_TRUE(vcc.empty());
}

TEST(DpdLabPaBiasRules, GroupDelayCasesByBandwidthAndTheirFullAllocations) {
    // Cases per channel-bandwidth index 1.4, 3, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 80, 90,
    // 100 MHz.
    const int perIndex[] = {1, 2, 2, 3, 4, 5, 6, 6, 5, 5, 6, 6, 7, 7, 7};
    uint16_t c = 0;
    for (uint16_t b = 0; b < 15; ++b) {
        for (int k = 0; k < perIndex[b]; ++k, ++c) {
            SCOPED_TRACE(c);
            uint16_t index = 99;
            ASSERT_TRUE(GroupDelayCaseBandwidth(c, &index));
            EXPECT_EQ(index, b);
            const bool last = k == perIndex[b] - 1;
            EXPECT_EQ(IsFullAllocationCase(c, false), last);
            EXPECT_EQ(IsFullAllocationCase(c, true), last && b >= 2);
        }
    }
    EXPECT_EQ(c, kGroupDelayCases);
    uint16_t index = 99;
    EXPECT_FALSE(GroupDelayCaseBandwidth(72, &index));
    EXPECT_FALSE(IsFullAllocationCase(72, false));
    // The Part's landmarks: 20 MHz is cases 12 to 16, 100 MHz 65 to 71.
    ASSERT_TRUE(GroupDelayCaseBandwidth(12, &index));
    EXPECT_EQ(index, 5);
    ASSERT_TRUE(GroupDelayCaseBandwidth(65, &index));
    EXPECT_EQ(index, 14);
}

TEST(DpdLabPaBiasRules, BandwidthClassBoundaries) {
    const uint16_t expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2};
    for (uint16_t b = 0; b < 15; ++b) {
        EXPECT_EQ(BandwidthClass(b), expected[b]) << b;
    }
}

// Each carrier's share of the total bandwidth, in dB.
double ShareDb(double carrierMhz, double totalMhz) {
    return 10.0 * std::log10(totalMhz / carrierMhz);
}

TEST(DpdLabPaBiasRules, TwoCarrierPowersFollowTheirBandwidthShares) {
    const double pccMhz[] = {0, 0, 0, 0, 15, 20};   // by PCC class
    const double sccMhz[] = {0, 0, 5, 10, 15, 20};  // by SCC index
    for (uint16_t pccClass : {4, 5}) {
        for (uint16_t scc = 2; scc <= 5; ++scc) {
            if (pccClass == 4 && scc == 5) {
                continue;  // 15 + 20 MHz is not a case
            }
            SCOPED_TRACE(testing::Message() << pccClass << "/" << scc);
            double p = 23.0, s = 23.0;
            SplitCaTxPower(pccClass, scc, &p, &s);
            const double total = pccMhz[pccClass] + sccMhz[scc];
            EXPECT_NEAR(p, 23.0 - ShareDb(pccMhz[pccClass], total), 5e-5);
            EXPECT_NEAR(s, 23.0 - ShareDb(sccMhz[scc], total), 5e-5);
        }
    }
    // 25 MHz as 20 + 5 MHz at 23 dBm.
    double p = 23.0, s = 23.0;
    SplitCaTxPower(5, 2, &p, &s);
    EXPECT_NEAR(p, 22.0309, 1e-9);
    EXPECT_NEAR(s, 16.0103, 1e-9);
    for (const auto& [pccClass, scc] : {std::pair<int, int>{4, 5}, {3, 3}, {5, 1}, {5, 6}}) {
        double a = 20.0, b = 19.0;
        SplitCaTxPower(static_cast<uint16_t>(pccClass), static_cast<uint16_t>(scc), &a, &b);
        EXPECT_EQ(a, 20.0);
        EXPECT_EQ(b, 19.0);
    }
}

}  // namespace
}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
