// The route-aware TAS forms without the bench: the byte places of the generation-3 and
// generation-4 PUSCH and mixed-Rx requests as the phone's interface gives them, the first
// route of a band, and the reading of both reports.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/lte_tas_v3_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {
namespace {

using tas_testing::I16;
using tas_testing::U16;
using tas_testing::U8;

LteTasTestCase Case(bool fdd) {
    LteTasTestCase c;
    c.caseNumber = 1;
    c.bandNumber = fdd ? 3 : 40;
    c.bandIndex = 2;
    c.fdd = fdd;
    c.uplinkPower = 21.5f;
    c.uplinkFrequency = fdd ? 17475 : 23500;
    c.downlinkFrequency = fdd ? 18425 : 23500;
    return c;
}

// The bytes not listed are all 0.
template <typename T>
void ExpectOthersZero(const T& r, std::initializer_list<std::pair<size_t, size_t>> used) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        bool listed = false;
        for (const auto& [at, size] : used) {
            listed = listed || (i >= at && i < at + size);
        }
        if (!listed) {
            EXPECT_EQ(U8(r, i), 0u) << "byte " << i;
        }
    }
}

TEST(LteTasRouteRules, PuschRequestsOfBothGenerations) {
    for (const bool fdd : {true, false}) {
        SCOPED_TRACE(fdd ? "FDD" : "TDD");
        const LteTasTestCase c = Case(fdd);
        const auto v2 = PuschV2Request(c, 18425, -12, 3, 301);
        ASSERT_TRUE(v2);
        EXPECT_EQ(sizeof *v2, 80u);
        EXPECT_EQ(U8(*v2, 0), 1u);
        EXPECT_EQ(I16(*v2, 2), -12);
        EXPECT_EQ(U8(*v2, 4), c.bandNumber);
        EXPECT_EQ(U8(*v2, 5), fdd ? 1u : 0u);
        EXPECT_EQ(U8(*v2, 6), fdd ? 0u : 2u);
        EXPECT_EQ(U8(*v2, 7), fdd ? 0u : 7u);
        EXPECT_EQ(U16(*v2, 8), c.uplinkFrequency);
        EXPECT_EQ(U16(*v2, 10), 3u);
        EXPECT_EQ(U8(*v2, 12), 3u);
        EXPECT_EQ(U8(*v2, 13), 0u);
        EXPECT_EQ(U8(*v2, 14), 25u);
        EXPECT_EQ(U8(*v2, 15), 0u);
        EXPECT_EQ(I16(*v2, 18), 21.5 * 256);
        EXPECT_EQ(U8(*v2, 22), 1u);
        EXPECT_EQ(U16(*v2, 32), 301u);
        EXPECT_EQ(U8(*v2, 36), 25u);
        EXPECT_EQ(U16(*v2, 38), 18425u);  // the downlink the caller worked out
        ExpectOthersZero(*v2, {{0, 1},
                               {2, 2},
                               {4, 4},
                               {8, 2},
                               {10, 2},
                               {12, 3},
                               {18, 2},
                               {22, 1},
                               {32, 2},
                               {36, 1},
                               {38, 2}});

        const auto v5 = PuschV5Request(c, -12, 3, 301);
        ASSERT_TRUE(v5);
        EXPECT_EQ(sizeof *v5, 84u);
        EXPECT_EQ(U8(*v5, 0), 1u);
        EXPECT_EQ(I16(*v5, 2), -12);
        EXPECT_EQ(U8(*v5, 6), c.bandNumber);
        EXPECT_EQ(U8(*v5, 7), fdd ? 1u : 0u);
        EXPECT_EQ(U8(*v5, 8), fdd ? 0u : 2u);
        EXPECT_EQ(U8(*v5, 9), fdd ? 0u : 7u);
        EXPECT_EQ(U16(*v5, 10), c.uplinkFrequency);
        EXPECT_EQ(U16(*v5, 12), 3u);
        EXPECT_EQ(U8(*v5, 14), 3u);
        EXPECT_EQ(U8(*v5, 15), 0u);
        EXPECT_EQ(U8(*v5, 16), 25u);
        EXPECT_EQ(U8(*v5, 17), 0u);
        EXPECT_EQ(I16(*v5, 18), 21.5 * 256);
        EXPECT_EQ(U8(*v5, 22), 1u);
        EXPECT_EQ(U16(*v5, 24), 301u);
        // The configured downlink, not the uplink plus the duplex distance.
        EXPECT_EQ(U16(*v5, 30), c.downlinkFrequency);
        ExpectOthersZero(
            *v5, {{0, 1}, {2, 2}, {6, 6}, {12, 2}, {14, 3}, {18, 2}, {22, 1}, {24, 2}, {30, 2}});
    }
    // A power beyond the 1/256 dB field, or a band beyond its byte, has no request.
    LteTasTestCase loud = Case(true);
    loud.uplinkPower = 200.0f;
    EXPECT_FALSE(PuschV2Request(loud, 0, 0, 3, 1));
    EXPECT_FALSE(PuschV5Request(loud, 0, 3, 1));
    LteTasTestCase wide = Case(true);
    wide.bandNumber = 256;
    EXPECT_FALSE(PuschV2Request(wide, 0, 0, 3, 1));
    EXPECT_FALSE(PuschV5Request(wide, 0, 3, 1));
    wide.bandNumber = 255;  // the last band the byte holds
    EXPECT_TRUE(PuschV2Request(wide, 0, 0, 3, 1));
    EXPECT_TRUE(PuschV5Request(wide, 0, 3, 1));
}

TEST(LteTasRouteRules, MixedRxRequestsOfBothGenerations) {
    const LteTasTestCase c = Case(true);
    const auto v3 = MixRxCaV3Request(c, 10, 3, 200);
    ASSERT_TRUE(v3);
    EXPECT_EQ(sizeof *v3, 112u);
    const uint8_t want3[] = {1, 0, 0, 10, 3, 0};
    for (size_t i = 0; i < sizeof want3; ++i) {
        EXPECT_EQ(U8(*v3, i), want3[i]) << i;
    }
    EXPECT_EQ(U16(*v3, 6), 18425u);
    EXPECT_EQ(U8(*v3, 8), 3u);
    EXPECT_EQ(U8(*v3, 9), 1u);
    EXPECT_EQ(U8(*v3, 12), 3u);
    EXPECT_EQ(U8(*v3, 13), 1u);
    EXPECT_EQ(U8(*v3, 14), 1u);
    EXPECT_EQ(U8(*v3, 15), 200u);
    EXPECT_EQ(U16(*v3, 16), 0u);
    ExpectOthersZero(*v3, {{0, 1}, {3, 2}, {6, 4}, {12, 4}});
    // A route the byte cannot hold would measure another route.
    EXPECT_FALSE(MixRxCaV3Request(c, 10, 3, 256));
    ASSERT_TRUE(MixRxCaV3Request(c, 10, 3, 255));
    EXPECT_EQ(U8(*MixRxCaV3Request(c, 10, 3, 255), 15), 255u);
    // TDD: duplex 0 with its configuration bytes.
    const auto tdd3 = MixRxCaV3Request(Case(false), 10, 3, 1);
    ASSERT_TRUE(tdd3);
    EXPECT_EQ(U8(*tdd3, 9), 0u);
    EXPECT_EQ(U8(*tdd3, 10), 2u);
    EXPECT_EQ(U8(*tdd3, 11), 7u);

    const LteMixRxCaV5Request v5 = MixRxCaV5Request(c, 10, 3, 301);
    EXPECT_EQ(sizeof v5, 26u);
    EXPECT_EQ(U8(v5, 0), 1u);
    EXPECT_EQ(U8(v5, 2), 0u);
    EXPECT_EQ(U8(v5, 3), 10u);
    EXPECT_EQ(U16(v5, 4), 18425u);
    EXPECT_EQ(U8(v5, 6), 3u);
    EXPECT_EQ(U8(v5, 7), 1u);
    EXPECT_EQ(U8(v5, 10), 3u);
    EXPECT_EQ(U16(v5, 12), 301u);  // the whole route in its 16-bit field
    ExpectOthersZero(v5, {{0, 1}, {3, 5}, {10, 1}, {12, 2}});
    // TDD: duplex 0 with its configuration bytes.
    const LteMixRxCaV5Request tdd = MixRxCaV5Request(Case(false), 10, 3, 1);
    EXPECT_EQ(U8(tdd, 7), 0u);
    EXPECT_EQ(U8(tdd, 8), 2u);
    EXPECT_EQ(U8(tdd, 9), 7u);
}

TEST(LteTasRouteRules, FirstRouteOfABand) {
    LteCompensationRouteTable table{};
    table[2].band = 3;
    table[2].routeCount = 2;
    table[2].routes[0] = 17;
    table[2].routes[1] = 18;
    EXPECT_EQ(FirstRoute(table, 2), 17u);
    EXPECT_EQ(FirstRoute(table, 1), 0u);    // no routes: route 0
    EXPECT_EQ(FirstRoute(table, 255), 0u);  // a band the phone does not list
    EXPECT_EQ(FirstRoute(table, static_cast<uint8_t>(table.size())), 0u);  // one past the table
}

TEST(LteTasRouteRules, ReportsGiveSamplesAndCounters) {
    // Generation 3: per-resource-block samples, over 10 MHz (50 RBs) the channel level.
    LteMixRxCaV2Report v3{};
    v3.count = 12;  // more than the ten the evaluation holds
    for (size_t i = 0; i < kLteMixRxCaV2Samples; ++i) {
        v3.rssi[0][i] = static_cast<int16_t>(-72 * 128);
        v3.rssi[1][i] = static_cast<int16_t>(-74 * 128);
    }
    v3.crcOk = 200;
    v3.crcNg = 100;
    const LteMixRxReport r3 = FromCaV3Report(v3, 3);
    const double perRbToChannel = 10.0 * std::log10(50.0);
    const MixRxEvaluation e3 = EvaluateMixRxReport(r3);
    ASSERT_TRUE(e3.main && e3.diversity);
    EXPECT_NEAR(*e3.main, -72.0 + perRbToChannel, 0.01);
    EXPECT_NEAR(*e3.diversity, -74.0 + perRbToChannel, 0.01);
    EXPECT_EQ(e3.receivedBits, 300u);
    EXPECT_TRUE(e3.enough);

    // Generation 4: ten main samples from byte 2, ten diversity samples from byte 22.
    LteMixRxCaV5Report v5{};
    auto* bytes = reinterpret_cast<uint8_t*>(&v5);
    v5.measRptCnt = 2;
    const int16_t main[] = {-60 * 128, -62 * 128}, diversity[] = {-70 * 128, -71 * 128};
    std::memcpy(bytes + 2, main, sizeof main);
    std::memcpy(bytes + 22, diversity, sizeof diversity);
    v5.crcOkCount = 250;
    v5.crcNgCount = 0;
    const MixRxEvaluation e5 = EvaluateMixRxReport(FromCaV5Report(v5));
    ASSERT_TRUE(e5.main && e5.diversity);
    EXPECT_NEAR(*e5.main, -61.0, 1e-9);
    EXPECT_NEAR(*e5.diversity, -70.5, 1e-9);
    EXPECT_FALSE(e5.enough);  // 250 is not more than 250
}

}  // namespace
}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
