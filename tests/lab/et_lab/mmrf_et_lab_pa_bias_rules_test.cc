/*
 * Checks, with plain values and no bench, how a voltage setting becomes supply combinations and
 * how the best case is chosen. In the voltage tests a setting goes through BuildVoltageGrids,
 * VoltageSetAt then picks one combination by its VPA-max, VPA-min and VAB indices, and LutSearched
 * tells whether a LUT takes part at that step. Combination voltages are compared as whole tenths.
 * The last test offers cases with their ACLR to BestPaBiasCase one after another, since the order
 * decides ties.
 */
#include "lab/et_lab/mmrf_et_lab_pa_bias_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias {
namespace {

// VPA max "3.0" step 0.4 count 2, VPA min "0.8" step 0.2 count 2, VAB "1.2" count 1, both LUTs.
EtVoltageSetting TwoByTwo() {
    EtVoltageSetting s;
    for (int l = 0; l < kLuts; ++l) {
        s.vpaMaxInitial[l] = 3.0;
        s.vpaMaxStep[l] = 0.4;
        s.vpaMaxCount[l] = 2;
        s.vpaMinInitial[l] = 0.8;
        s.vpaMinStep[l] = 0.2;
        s.vpaMinCount[l] = 2;
    }
    s.vabMinInitial = 1.2;
    s.vabMinStep = 0.1;
    s.vabMinCount = 1;
    return s;
}

int Tenths(double volts) {
    // The cast cuts off and does not round, so a value just under 1.0 gives 9, not 10. This is
    // what lets the tests notice a grid value that lands slightly low.
    return static_cast<int>(volts * 10.0);
}

TEST(EtLabPaBiasVoltages, VoltageGridsSitOnTheTenthsThePhoneTakes) {
    // The vectors compare doubles exactly. Computing 0.1 + 3 x 0.3 in binary ends just below 1.0,
    // so the grid has to deliver the tenth itself.
    EXPECT_EQ(VoltageGrid(0.1, 0.3, 4), (std::vector<double>{0.1, 0.4, 0.7, 1.0}));
    EXPECT_EQ(static_cast<int>(VoltageGrid(0.1, 0.3, 4)[3] * 10.0), 10);
    EXPECT_EQ(VoltageGrid(3.0, 0.4, 2), (std::vector<double>{3.0, 3.4}));
    EXPECT_EQ(VoltageGrid(0.8, 0.2, 2), (std::vector<double>{0.8, 1.0}));
    EXPECT_TRUE(VoltageGrid(1.2, 0.1, 0).empty());
}

TEST(EtLabPaBiasVoltages, EveryCombinationSendsTheTenthsOfItsGridValues) {
    const EtVoltageGrids grids = BuildVoltageGrids(TwoByTwo());
    EXPECT_EQ(grids.VpaMaxLoopCount(), 2u);
    EXPECT_EQ(grids.VpaMinLoopCount(), 2u);
    ASSERT_EQ(grids.vabMin.size(), 1u);
    const int vpaMaxTenths[] = {30, 34};
    const int vpaMinTenths[] = {8, 10};
    for (uint32_t x = 0; x < 2; ++x) {
        for (uint32_t n = 0; n < 2; ++n) {
            const std::optional<EtVoltageSet> set = VoltageSetAt(grids, x, n, 0);
            ASSERT_TRUE(set);
            for (int l = 0; l < kLuts; ++l) {
                // Each LUT's entry is an optional of its own, so the assertion on the set does not
                // cover it; both LUTs have grids here.
                EXPECT_EQ(Tenths(*set->vpaMax[l]), vpaMaxTenths[x]) << x << n << l;
                EXPECT_EQ(Tenths(*set->vpaMin[l]), vpaMinTenths[n]) << x << n << l;
                EXPECT_TRUE(grids.LutSearched(l, x, n));
            }
            EXPECT_EQ(Tenths(set->vabMin), 12);
        }
    }
    // Past the VAB grid there is no combination.
    EXPECT_FALSE(VoltageSetAt(grids, 0, 0, 1));
}

TEST(EtLabPaBiasVoltages, AGridStepThatBinaryArithmeticUndershootsStillSendsItsTenth) {
    EtVoltageSetting s = TwoByTwo();
    // Only LUT 0 changes: its VPA-min grid becomes 0.1, 0.4, 0.7, 1.0, and index 3 is the value
    // that binary arithmetic misses.
    s.vpaMinInitial[0] = 0.1;
    s.vpaMinStep[0] = 0.3;
    s.vpaMinCount[0] = 4;
    const EtVoltageGrids grids = BuildVoltageGrids(s);
    const std::optional<EtVoltageSet> set = VoltageSetAt(grids, 0, 3, 0);
    ASSERT_TRUE(set);
    EXPECT_EQ(Tenths(*set->vpaMin[0]), 10);
    // LUT 1 has two VPA-min values: index 3 keeps its last and its search sits out.
    EXPECT_EQ(Tenths(*set->vpaMin[1]), 10);
    EXPECT_FALSE(grids.LutSearched(1, 0, 3));
    EXPECT_TRUE(grids.LutSearched(0, 0, 3));
}

TEST(EtLabPaBiasVoltages, ALutWithAShorterOrNoGridKeepsItsLastValueOrHasNone) {
    EtVoltageSetting s = TwoByTwo();
    s.vpaMaxCount[0] = 3;
    s.vpaMaxCount[1] = 1;
    EtVoltageGrids grids = BuildVoltageGrids(s);
    // The longer grid sets the number of steps: counts 3 and 1 give 3.
    EXPECT_EQ(grids.VpaMaxLoopCount(), 3u);
    EXPECT_FALSE(grids.LutSearched(2, 0, 0)) << "there are two LUTs";
    for (uint32_t x = 0; x < 3; ++x) {
        const std::optional<EtVoltageSet> set = VoltageSetAt(grids, x, 0, 0);
        ASSERT_TRUE(set);
        EXPECT_EQ(Tenths(*set->vpaMax[0]), 30 + 4 * static_cast<int>(x));
        EXPECT_EQ(Tenths(*set->vpaMax[1]), 30);
        // LUT 1 still carries 3.0 V at steps 1 and 2 but is searched at step 0 alone, so its one
        // value is not searched again.
        EXPECT_EQ(grids.LutSearched(1, x, 0), x == 0);
    }
    // One missing grid is enough to take the LUT out of the search, though its VPA max is still
    // filled in and the combination still exists.
    s.vpaMinCount[1] = 0;
    grids = BuildVoltageGrids(s);
    const std::optional<EtVoltageSet> set = VoltageSetAt(grids, 0, 0, 0);
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->vpaMin[1]);
    EXPECT_TRUE(set->vpaMax[1]);
    EXPECT_FALSE(grids.LutSearched(1, 0, 0));
    // An empty VAB grid: nothing to set, nothing searched.
    s.vabMinCount = 0;
    EXPECT_FALSE(VoltageSetAt(BuildVoltageGrids(s), 0, 0, 0));
}

PaBiasCase Case(uint16_t vpaMin, int32_t test, double gc, bool found = true) {
    PaBiasCase c;
    c.vpaMinIdx = vpaMin;
    c.testIdx = test;
    c.optGc = gc;
    c.found = found;
    return c;
}

TEST(EtLabPaBiasBestCase, TheLowestChosenAclrWinsAndTheEarlierKeepsATie) {
    struct Row {
        const char* what;
        std::vector<std::pair<PaBiasCase, double>> offers;
        int32_t bestTest;
    };
    // Offers are made from left to right. In the NaN row the case is marked found, so it is the
    // ACLR alone that must keep it from replacing -30.0.
    const Row rows[] = {
        {"lower later case", {{Case(0, 0, 1.0), -40.0}, {Case(1, 1, 1.0), -43.0}}, 1},
        {"tie keeps the first", {{Case(0, 0, 1.0), -43.0}, {Case(1, 1, 1.5), -43.0}}, 0},
        {"higher later case", {{Case(0, 0, 1.0), -43.0}, {Case(1, 1, 1.5), -41.0}}, 0},
        {"only case found nothing", {{Case(0, 0, -1.0, false), 0.0}}, 0},
        // A case that found nothing has no ACLR (its 0 is no reading): any found one beats it.
        {"found beats not found", {{Case(0, 0, -1.0, false), 0.0}, {Case(1, 1, 2.0), -30.0}}, 1},
        {"not found never displaces",
         {{Case(0, 0, 2.0), -30.0}, {Case(1, 1, -1.0, false), -99.0}},
         0},
        {"no number never wins", {{Case(0, 0, 2.0), -30.0}, {Case(1, 1, 2.0), std::nan("")}}, 0},
    };
    for (const Row& row : rows) {
        BestPaBiasCase best;
        EXPECT_FALSE(best.Has());
        for (const auto& offer : row.offers) {
            best.Offer(offer.first, offer.second);
        }
        // Has() becomes true after any of these offers, even a lone case that found nothing;
        // callers read the case's own found flag for that.
        EXPECT_TRUE(best.Has()) << row.what;
        EXPECT_EQ(best.Best().testIdx, row.bestTest) << row.what;
        // Every row gives a case equal VPA-min and test indices, so this shows that the winner is
        // taken over as a whole.
        EXPECT_EQ(best.Best().vpaMinIdx, row.bestTest) << row.what;
    }
}

}  // namespace
}  // namespace et_lab_pa_bias
}  // namespace QUORCalibrationLibrary
