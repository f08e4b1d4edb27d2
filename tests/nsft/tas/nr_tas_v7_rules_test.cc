// The NR FR1 TAS rules without the bench: the band of a "BAND Indicator" text and the Tx
// measurements an entry takes in the plain and in the car-kit power mode.

#include <gtest/gtest.h>

#include <vector>

#include "nsft/tas/nr_tas_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace nr_tas_v7 {
namespace {

TEST(NrTasV7Rules, BandOfText) {
    const struct {
        const char* text;
        uint16_t band;
    } rows[] = {{"n78", 78}, {"n1", 1},         {"78", 8},     {"n", 0},  {"", 0},
                {"nX", 0},   {"n65535", 65535}, {"n65536", 0}, {"n-3", 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(BandOfText(r.text), r.band) << r.text;
    }
}

MMTST_TAS_VERIFY_INFO_T TxEntry(uint8_t carkit, uint8_t pathLogic) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.txGroup[0] = pathLogic;
    e.txGroup[2] = carkit;
    return e;
}

TEST(NrTasV7Rules, TxPlansOfAnEntry) {
    TestCase c;
    c.uplinkPower = 22.0;
    c.maxTxPower = 25.0;
    c.minTxPower = 19.0;
    // Plain mode: one measurement at the case's power and limits.
    const auto plain = TxPlansOfEntry(c, TxEntry(3, 1));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].power, 22.0);
    EXPECT_EQ(plain[0].max, 25.0);
    EXPECT_EQ(plain[0].min, 19.0);
    EXPECT_EQ(plain[0].txIndex, -1);

    // Car-kit power mode: the slots of the entry's car kit on the TX index of its path logic.
    c.enableCarkitPower = true;
    c.slots[0][0] = {18.0, 3, 1.0, -1.0, false};
    c.slots[0][1] = {17.0, 4, 2.0, -2.0, false};
    c.slots[1][2] = {20.0, 3, 0.5, -0.5, false};
    c.slots[1][5] = {21.0, 3, 1.5, -2.5, false};
    const auto tx1 = TxPlansOfEntry(c, TxEntry(3, 1));
    ASSERT_EQ(tx1.size(), 2u);
    EXPECT_EQ(tx1[0].power, 20.0);
    EXPECT_EQ(tx1[0].max, 20.5);
    EXPECT_EQ(tx1[0].min, 19.5);
    EXPECT_EQ(tx1[0].txIndex, 1);
    EXPECT_EQ(tx1[0].slot, 2u);
    EXPECT_EQ(tx1[1].power, 21.0);
    EXPECT_EQ(tx1[1].max, 22.5);
    EXPECT_EQ(tx1[1].min, 18.5);
    EXPECT_EQ(tx1[1].slot, 5u);
    const auto tx0 = TxPlansOfEntry(c, TxEntry(3, 0));
    ASSERT_EQ(tx0.size(), 1u);
    EXPECT_EQ(tx0[0].power, 18.0);
    // A car kit no slot of its TX index names is not measured.
    EXPECT_TRUE(TxPlansOfEntry(c, TxEntry(4, 1)).empty());
    EXPECT_TRUE(TxPlansOfEntry(c, TxEntry(7, 0)).empty());
}

}  // namespace
}  // namespace nr_tas_v7
}  // namespace QUORCalibrationLibrary
