// The non-signalling rules without the bench: the error curve of each RAT against its margin
// above sensitivity, and the Tx quality of a chain that saturates at 28 dBm, whose knees sit
// where the LTE figures put them (EVM from 22 dBm, ACLR from 20 dBm, SEM referred to 23 dBm).

#include <gtest/gtest.h>

#include <cmath>

#include "bench/nsft/nsft_kpi.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;

TEST(NsftKpiRules, EachRatsErrorCurveFollowsItsShape) {
    struct Case {
        SimRat rat;
        double marginDb;
        double fraction;
    };
    const Case cases[] = {
        // Blocks: linear over 6 dB around sensitivity.
        {SimRat::kLte, 4.0, 0.0},      {SimRat::kLte, 3.0, 0.0},     {SimRat::kLte, 0.0, 0.5},
        {SimRat::kLte, -1.5, 0.75},    {SimRat::kLte, -3.0, 1.0},    {SimRat::kNr, 1.5, 0.25},
        {SimRat::kC2k, 0.0, 0.5},
        // Bits: WCDMA 0.1 %, GSM 2.4 % at sensitivity, a decade every 2 dB, at most 50 %.
        {SimRat::kGsm, 0.0, 0.024},    {SimRat::kGsm, 2.0, 0.0024},  {SimRat::kGsm, -6.0, 0.5},
        {SimRat::kWcdma, 0.0, 0.001},  {SimRat::kWcdma, 2.0, 0.0001}, {SimRat::kWcdma, -4.0, 0.1},
        {SimRat::kWcdma, -10.0, 0.5},  {SimRat::kTdscdma, 0.0, 0.0005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rat));
        SCOPED_TRACE(c.marginDb);
        const auto row = quorsim::KpiRowOf(c.rat);
        ASSERT_TRUE(row.has_value());
        EXPECT_NEAR(quorsim::BlockErrorFraction(*row, c.marginDb), c.fraction, 1e-12);
    }
    EXPECT_FALSE(quorsim::KpiRowOf(SimRat::kNone).has_value());
    // Two paths of equal margin combine 3 dB better.
    EXPECT_NEAR(quorsim::CombinedMarginDb(0.0, 0.0), 10 * std::log10(2.0), 1e-12);
    EXPECT_NEAR(quorsim::CombinedMarginDb(-200.0, 1.0), 1.0, 1e-12);
}

TEST(NsftKpiRules, LteQualityRisesPastTheKneesOfA28DbmChain) {
    const auto row = quorsim::KpiRowOf(SimRat::kLte);
    ASSERT_TRUE(row.has_value());
    struct Case {
        double outputDbm;
        int modulation;
        double evm;
        double aclr;
        double sem;
    };
    const Case cases[] = {
        {10.0, 0, 2.5, -38.0, -33.0},
        {21.0, 1, 3.0, -37.2, -22.0},
        {24.0, 0, 3.5, -34.8, -19.0},
        {26.0, 2, 5.5, -33.2, -17.0},
        {26.0, 7, 5.5, -33.2, -17.0},  // beyond the table: its highest order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputDbm);
        quorsim::NsftTxConditions conditions;
        conditions.outputDbm = c.outputDbm;
        conditions.saturationDbm = 28.0;
        conditions.bandwidthMHz = 20.0;
        conditions.modulation = c.modulation;
        const quorsim::NsftTxQuality q = quorsim::TxQualityOf(*row, conditions);
        EXPECT_NEAR(q.evmPct, c.evm, 1e-12);
        EXPECT_NEAR(q.aclrDb[0], c.aclr, 1e-12);
        EXPECT_NEAR(q.semPeakDbm[0], c.sem, 1e-12);
        EXPECT_NEAR(q.obwMHz, 18.0, 1e-12);
    }
}

}  // namespace
}  // namespace quorsim_test
