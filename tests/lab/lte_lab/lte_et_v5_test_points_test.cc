// The ET V5 lab test points as values: the RB configurations' carriers, their frequencies
// around a proposed centre, the power split by allocated RBs and the PUSCH request's bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

#include "lab/lte_lab/lte_et_v5_test_points.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_et_v5;

PuschPoint Point(uint16_t band, int rbConfig, uint16_t centre, int powerDbm, bool edgeLeft) {
    PuschPoint point;
    point.band = band;
    point.route = 17;
    point.rbConfig = rbConfig;
    point.centre = centre;
    point.power = SplitPower(rbConfig, powerDbm);
    point.rbEdgeIsLeft = edgeLeft;
    return point;
}

TEST(EtV5TestPoints, OneCarrierAllocationSitsAtTheUpperEdgeUnlessTheLeftEdgeIsAsked) {
    struct Case {
        int rbConfig;
        bool edgeLeft;
        int firstRb;
        int rbs;
        int bandwidthCode;
    };
    for (const Case& c : {Case{15, false, 0, 100, 5}, Case{4, false, 35, 15, 3},
                          Case{4, true, 0, 15, 3}, Case{0, false, 0, 6, 0}}) {
        SCOPED_TRACE(c.rbConfig);
        const EtLabLtePuschReq request = PuschRequest(Point(1, c.rbConfig, 19300, 23, c.edgeLeft));
        EXPECT_EQ(request.carrierCount, 1);
        EXPECT_EQ(request.carriers[0].rbStart, c.firstRb);
        EXPECT_EQ(request.carriers[0].rbLength, c.rbs);
        EXPECT_EQ(request.carriers[0].bandwidthIndex, c.bandwidthCode);
        EXPECT_EQ(request.carriers[0].ulFrequency100Khz, 19300);
        EXPECT_EQ(request.carriers[0].powerX256, 23 * 256);
        // The second block stays empty for one carrier.
        const EtLabLteCarrier empty{};
        EXPECT_EQ(std::memcmp(&request.carriers[1], &empty, sizeof empty), 0);
    }
}

TEST(EtV5TestPoints, TwoCarriersArePlacedAroundTheCentreAndShareThePowerByTheirRbs) {
    struct Case {
        int rbConfig;
        uint16_t pcc, scc;
        int16_t pccPower, sccPower;
    };
    // 23 dBm: (23 - 3.0103) x 256 = 5117.4; (23 - 0.9691) x 256 = 5639.9 and
    // (23 - 6.9897) x 256 = 4098.6, cut toward zero; an SCC without RBs leaves both whole.
    for (const Case& c : {Case{43, 19401, 19599, 5117, 5117}, Case{21, 19479, 19596, 5639, 4098},
                          Case{16, 19479, 19596, 5888, 5888}, Case{22, 19425, 19575, 5888, 5888},
                          Case{35, 19427, 19598, 5265, 4945}}) {
        SCOPED_TRACE(c.rbConfig);
        const EtLabLtePuschReq request = PuschRequest(Point(1, c.rbConfig, 19500, 23, false));
        EXPECT_EQ(request.carrierCount, 2);
        EXPECT_EQ(request.carriers[0].ulFrequency100Khz, c.pcc);
        EXPECT_EQ(request.carriers[1].ulFrequency100Khz, c.scc);
        EXPECT_EQ(request.carriers[0].powerX256, c.pccPower);
        EXPECT_EQ(request.carriers[1].powerX256, c.sccPower);
        EXPECT_EQ(request.carriers[0].rbStart, 0) << "a pair starts at RB 0";
        EXPECT_EQ(request.carriers[0].carrierIndex, 0);
        EXPECT_EQ(request.carriers[1].carrierIndex, 1);
        EXPECT_EQ(request.carriers[1].compRoute, 17);
    }
    // The other RB pairs: 23 + 10 log10(share) dBm x 256, cut toward zero.
    struct Split {
        int rbConfig;
        int16_t pccPower, sccPower;
    };
    for (const Split& c : {Split{28, 5117, 5117}, Split{27, 5320, 4869}, Split{26, 5568, 4346},
                           Split{34, 5437, 4666}}) {
        const EtLabLtePuschReq request = PuschRequest(Point(1, c.rbConfig, 19500, 23, false));
        EXPECT_EQ(request.carriers[0].powerX256, c.pccPower) << c.rbConfig;
        EXPECT_EQ(request.carriers[1].powerX256, c.sccPower) << c.rbConfig;
    }
}

// The test power comes from the phone as a byte of whole dBm: 127 dBm and its shares still fit
// the carriers' 16-bit fields of 1/256 dBm; a byte above it (up to 255) takes the field's top
// instead of a wrapped or undefined value, split or whole.
TEST(EtV5TestPoints, ATestPowerPastTheCarriersFieldTakesItsTop) {
    const struct {
        int rbConfig;
        int powerDbm;
        int16_t pcc, scc;
    } cases[] = {
        {43, 127, 31741, 31741},  // (127 - 3.0103) x 256
        {16, 127, 32512, 32512},  // 127 x 256, both whole
        {43, 131, 32765, 32765},  // (131 - 3.0103) x 256
        {43, 132, 32767, 32767}, {16, 128, 32767, 32767},
        {21, 255, 32767, 32767}, {16, 255, 32767, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rbConfig) + " at " + std::to_string(c.powerDbm));
        const CarrierPowers powers = SplitPower(c.rbConfig, c.powerDbm);
        EXPECT_EQ(powers.pcc, c.pcc);
        EXPECT_EQ(powers.scc, c.scc);
    }
}

TEST(EtV5TestPoints, RequestHeaderAndDuplexBytes) {
    for (const auto& [band, fdd, config, special] :
         {std::tuple<uint16_t, int, int, int>{38, 0, 3, 7},
          {33, 0, 3, 7},
          {51, 0, 3, 7},
          {1, 1, 0, 0},
          {52, 1, 0, 0}}) {
        SCOPED_TRACE(band);
        const EtLabLtePuschReq request = PuschRequest(Point(band, 43, 25950, 20, false));
        uint8_t bytes[sizeof request];
        std::memcpy(bytes, &request, sizeof request);
        EXPECT_EQ(bytes[0], 2);
        EXPECT_EQ(bytes[2] | bytes[3] << 8, 4096);
        EXPECT_EQ(bytes[4], 0);
        for (const size_t block : {6u, 32u}) {
            EXPECT_EQ(bytes[block], band);
            EXPECT_EQ(bytes[block + 1], fdd);
            EXPECT_EQ(bytes[block + 2], config);
            EXPECT_EQ(bytes[block + 3], special);
            EXPECT_EQ(bytes[block + 16], 0);
            EXPECT_EQ(bytes[block + 18] | bytes[block + 19] << 8, 17) << "the route";
        }
    }
}

TEST(EtV5TestPoints, TotalBandwidthOfEveryRowAndRowsOutsideTheTable) {
    // 1.4, 3, 5, 5, 10 x 3, 15 x 4, 20 x 5; 25 x 6, 30 x 7, 35 x 7, 40 x 8.
    const int expected[kRbConfigs] = {0, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
                                      5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 8,
                                      8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int r = 0; r < kRbConfigs; ++r) {
        EXPECT_EQ(TotalBandwidthIndex(r), expected[r]) << r;
    }
    EXPECT_FALSE(RbConfigOf(44).has_value());
    EXPECT_FALSE(RbConfigOf(-1).has_value());
}

// Every row of the RB configuration table: {PCC RBs, SCC RBs, PCC allocated, SCC allocated,
// power entry}.
TEST(EtV5TestPoints, EachRowOfTheRbConfigurationTable) {
    // clang-format off
    const int expected[kRbConfigs][5] = {
        {6, 0, 6, 0, 0}, {15, 0, 15, 0, 0}, {25, 0, 15, 0, 0}, {25, 0, 25, 0, 0},
        {50, 0, 15, 0, 0}, {50, 0, 25, 0, 0}, {50, 0, 50, 0, 0}, {75, 0, 15, 0, 1},
        {75, 0, 25, 0, 0}, {75, 0, 50, 0, 0}, {75, 0, 75, 0, 0}, {100, 0, 15, 0, 1},
        {100, 0, 25, 0, 0}, {100, 0, 50, 0, 0}, {100, 0, 75, 0, 0}, {100, 0, 100, 0, 0},
        {100, 25, 15, 0, 1}, {100, 25, 25, 0, 1}, {100, 25, 50, 0, 0}, {100, 25, 75, 0, 0},
        {100, 25, 100, 0, 0}, {100, 25, 100, 25, 0}, {75, 75, 15, 0, 1}, {75, 75, 25, 0, 1},
        {75, 75, 50, 0, 1}, {75, 75, 75, 0, 1}, {75, 75, 75, 25, 0}, {75, 75, 75, 50, 0},
        {75, 75, 75, 75, 0}, {100, 75, 25, 0, 1}, {100, 75, 50, 0, 1}, {100, 75, 75, 0, 1},
        {100, 75, 100, 0, 0}, {100, 75, 100, 25, 0}, {100, 75, 100, 50, 0}, {100, 75, 100, 75, 0},
        {100, 100, 25, 0, 1}, {100, 100, 50, 0, 1}, {100, 100, 75, 0, 1}, {100, 100, 100, 0, 1},
        {100, 100, 100, 25, 0}, {100, 100, 100, 50, 0}, {100, 100, 100, 75, 0}, {100, 100, 100, 100, 0},
    };
    // clang-format on
    for (int r = 0; r < kRbConfigs; ++r) {
        const std::optional<RbConfig> c = RbConfigOf(r);
        ASSERT_TRUE(c.has_value()) << r;
        EXPECT_EQ(c->pccRbs, expected[r][0]) << r;
        EXPECT_EQ(c->sccRbs, expected[r][1]) << r;
        EXPECT_EQ(c->pccAllocated, expected[r][2]) << r;
        EXPECT_EQ(c->sccAllocated, expected[r][3]) << r;
        EXPECT_EQ(c->powerEntry, expected[r][4]) << r;
    }
}

TEST(EtV5TestPoints, BandPositionIsTheFirstMatch) {
    LteEtV5RouteTestInfo info{};
    info.band[2] = 3;
    info.band[5] = 3;
    info.band[7] = 41;
    EXPECT_EQ(BandPosition(info, 3), 2);
    EXPECT_EQ(BandPosition(info, 41), 7);
    EXPECT_EQ(BandPosition(info, 7), -1);
}

// The instrument listens 31 MHz below a band 13 uplink, on the uplink of a TDD band (33-51)
// and nowhere for a band without a duplex offset.
TEST(EtV5TestPoints, TheDownlinkFollowsTheBandsDuplexOffset) {
    const struct {
        uint16_t band;
        uint16_t uplink;
        int downlink;  // -1: none
    } cases[] = {{13, 7820, 7510}, {41, 26000, 26000}, {33, 19100, 19100}, {51, 14275, 14275},
                 {52, 33500, -1},  {1, 19500, 21400},  {66, 17450, 21450}, {70, 16950, 20000},
                 {71, 6800, 6340}, {24, 16400, 15385}, {14, 7930, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        const std::optional<uint16_t> dl = DownlinkFrequency(c.band, c.uplink);
        EXPECT_EQ(dl.has_value() ? static_cast<int>(*dl) : -1, c.downlink);
    }
    // Every band of the duplex table, its offset in 100 kHz, from an uplink of 2 GHz.
    const struct {
        int offset;
        std::vector<uint16_t> bands;
    } offsets[] = {{1900, {1, 65}},
                   {800, {2, 25}},
                   {950, {3, 9}},
                   {4000, {4, 10, 66}},
                   {450, {5, 6, 8, 18, 19, 26, 27, 30}},
                   {1200, {7}},
                   {480, {11, 21, 74}},
                   {300, {12, 17}},
                   {-310, {13}},
                   {-410, {20}},
                   {1000, {22}},
                   {1800, {23}},
                   {-1015, {24}},
                   {550, {28, 68}},
                   {100, {31, 72}},
                   {3050, {70}},
                   {-460, {71}}};
    for (const auto& o : offsets) {
        for (const uint16_t band : o.bands) {
            const std::optional<uint16_t> dl = DownlinkFrequency(band, 20000);
            ASSERT_TRUE(dl.has_value()) << band;
            EXPECT_EQ(static_cast<int>(*dl), 20000 + o.offset) << band;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
