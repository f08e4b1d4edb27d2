// The LTE NSFT generation-3 rules without a bench: the generation-3 plan made from a V2 plan,
// the extra test cases of bands with many Rx routes, the plan closing after a route-group case,
// the route-type flags and the presetting record. Expected bytes are worked out by hand from
// the generation-3 layout.

#include <gtest/gtest.h>

#include <cstring>

#include "nsft/lte/lte_nsft_v3_rules.h"

namespace QUORCalibrationLibrary {
namespace {

LteNsftPlanDutRequest SampleRequest(uint8_t slots) {
    LteNsftPlanDutRequest r;
    std::memset(&r, 0, sizeof r);
    r.one = 1;
    r.mode = 2;
    r.firstFddSlot = 0;
    r.lastFddSlot = 1;
    r.firstTddSlot = 2;
    r.lastTddSlot = 2;
    r.fddToTddSwitchMs = 11;
    r.fddFrequencySwitchMs = 12;
    r.tddFrequencySwitchMs = 13;
    r.fddBandSwitchMs = 14;
    r.tddBandSwitchMs = 15;
    r.fddSyncMs = 0x1234;
    r.tddSyncMs = 0x5678;
    r.fddStepWidthMs = 21;
    r.tddStepWidthMs = 22;
    r.reservedWord = 0x0A0B;
    r.value20 = 4096;
    r.disableCloseLoop = 1;
    r.bandSlotCount = slots;
    // Every slot, used or not, carries a pattern: the unused ones must not reach the phone.
    for (size_t k = 0; k < kLteNsftTrxBandSlots; ++k) {
        std::memset(&r.slots[k], static_cast<int>(0x40 + k), sizeof r.slots[k]);
    }
    return r;
}

TEST(LteNsftV3RulesTest,
     TheGeneration3PlanCarriesEachV2FieldInItsOwnPlaceAndZeroAfterTheUsedSlots) {
    const LteNsftPlanDutRequest v2 = SampleRequest(3);
    const LteNsftPlanDutRequestV3 v3 = LteNsftV3ConvertRequest(v2);
    uint8_t bytes[sizeof v3];
    std::memcpy(bytes, &v3, sizeof v3);
    const uint8_t header[22] = {1,  2,  0,  1,  2,  2,  0x34, 0x12, 0x78, 0x56, 11,
                                12, 13, 14, 15, 21, 22, 0,    0x0B, 0x0A, 1,    3};
    for (size_t i = 0; i < sizeof header; ++i) {
        EXPECT_EQ(bytes[i], header[i]) << "byte " << i;
    }
    for (size_t k = 0; k < 3; ++k) {
        for (size_t i = 0; i < sizeof(LteNsftTrxBandSlot); ++i) {
            ASSERT_EQ(bytes[22 + 854 * k + i], 0x40 + k) << "slot " << k << " byte " << i;
        }
    }
    for (size_t i = 22 + 3 * 854; i < sizeof bytes; ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    // A later generation's reserved byte lands at 17 and nowhere else.
    const LteNsftPlanDutRequestV3 filled = LteNsftV3ConvertRequest(v2, 0x5A);
    uint8_t filledBytes[sizeof filled];
    std::memcpy(filledBytes, &filled, sizeof filled);
    EXPECT_EQ(filledBytes[17], 0x5A);
    filledBytes[17] = 0;
    EXPECT_EQ(std::memcmp(filledBytes, bytes, sizeof bytes), 0);
}

TEST(LteNsftV3RulesTest, APhoneCountBeyondEightSlotsCopiesOnlyTheEightThereAre) {
    const LteNsftPlanDutRequestV3 v3 = LteNsftV3ConvertRequest(SampleRequest(200));
    EXPECT_EQ(v3.bandSlotCount, 200);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v3.slots[7])[853], 0x47);
}

TEST(LteNsftV3RulesTest, EachFurtherBlockOfEightRxRoutesGivesOneExtraTestCase) {
    const struct {
        uint16_t dl;
        size_t routes;
        uint8_t extra;
    } rows[] = {{21400, 0, 0},  {21400, 8, 0},  {21400, 9, 1},  {21400, 16, 1}, {21400, 17, 2},
                {21400, 24, 2}, {21400, 25, 3}, {21400, 40, 4}, {0, 17, 0},     {0, 40, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(LteNsftV3ExtraTestCases(r.dl, r.routes), r.extra)
            << "dl " << r.dl << " routes " << r.routes;
    }
}

TEST(LteNsftV3RulesTest, ARouteGroupCaseClosesItsSlotAndTheEighthClosesThePlan) {
    uint8_t slot = 2, frequencies = 3;
    EXPECT_FALSE(LteNsftV3PlanClosedAfter(0, slot, frequencies));
    EXPECT_EQ(slot, 2);  // a case of group 0 leaves room beside it
    EXPECT_EQ(frequencies, 3);
    EXPECT_FALSE(LteNsftV3PlanClosedAfter(1, slot, frequencies));
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(frequencies, 0);
    slot = 7;
    frequencies = 1;
    EXPECT_TRUE(LteNsftV3PlanClosedAfter(2, slot, frequencies));
    slot = 7;
    EXPECT_FALSE(LteNsftV3PlanClosedAfter(0, slot, frequencies));
}

TEST(LteNsftV3RulesTest, OnlyALowRouteInBothGroupsGetsTheFlagOfBoth) {
    std::array<uint8_t, 256> read{};
    read[4] = 1 | 4 | 2;
    read[49] = 4 | 2;
    read[50] = 4 | 2 | 8;  // a reading that marked both beyond the low routes
    read[7] = 4;
    read[9] = 2;
    std::array<uint8_t, 256> flags{};
    flags[200] = 1;  // set earlier: kept
    flags[7] = 2;
    LteNsftV3AddRouteFlags(read, flags);
    EXPECT_EQ(flags[4], 1 | 4 | 2 | 8);
    EXPECT_EQ(flags[49], 4 | 2 | 8);
    EXPECT_EQ(flags[50], 4 | 2);
    EXPECT_EQ(flags[7], 4 | 2);  // earlier and new flags together: ORed, not judged again
    EXPECT_EQ(flags[9], 2);
    EXPECT_EQ(flags[200], 1);
    EXPECT_EQ(flags[0], 0);
}

TEST(LteNsftV3RulesTest, ThePresettingNamesTheBandwidthAndTheDuplexKindsInUse) {
    const struct {
        uint8_t code;
        bool fdd, tdd;
        std::array<uint8_t, 7> bytes;
    } rows[] = {{5, true, false, {1, 0, 5, 1, 0, 3, 0}},
                {2, true, true, {1, 0, 2, 1, 1, 3, 0}},
                {0, false, true, {1, 0, 0, 0, 1, 3, 0}}};
    for (const auto& r : rows) {
        const LteNsftListPreSetting p = LteNsftV3Presetting(r.code, r.fdd, r.tdd);
        std::array<uint8_t, 7> bytes{};
        std::memcpy(bytes.data(), &p, sizeof p);
        EXPECT_EQ(bytes, r.bytes) << "bandwidth " << int(r.code);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
