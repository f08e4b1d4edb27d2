// The multi-port V7 list-mode rules without a bench: the bandwidth test behind port broadcast,
// the phone's list-mode Rx levels corrected by the car kit's cable loss and the bandwidth, and
// the walk of a case's routes into steps of eight, the route maps by car kit with their log
// text, the broadcast skip of a case whose remaining routes all miss their frequency and a list
// reading filed into its KPI entry.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v5_rules.h"
#include "nsft/lte/lte_nsft_mp_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNsftMpV7Rules, BroadcastNeedsEveryRxBandwidthAmongTheFirstSixTxOnes) {
    const struct {
        std::vector<uint8_t> tx, rx;
        bool contained;
    } cases[] = {
        {{3}, {3}, true},
        {{1, 3, 5}, {5, 1}, true},
        {{3}, {2}, false},
        {{}, {}, true},
        // A seventh Tx code is not compared, nor a seventh Rx code.
        {{0, 1, 2, 3, 4, 4, 5}, {5}, false},
        {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 9}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LteNsftMpV7BandwidthsContained(c.tx, c.rx), c.contained)
            << c.tx.size() << " Tx, " << c.rx.size() << " Rx";
    }
}

TEST(LteNsftMpV7Rules, TheBandwidthTermIsTenLogOfTheResourceBlocks) {
    const double rbs[] = {6, 15, 25, 50, 75, 100};
    for (uint8_t code = 0; code < 6; ++code) {
        EXPECT_NEAR(LteNsftMpV7BandwidthTermDb(code), 10.0 * std::log10(rbs[code]), 0.005)
            << int{code};
    }
    // An unknown code counts 25 resource blocks.
    EXPECT_NEAR(LteNsftMpV7BandwidthTermDb(6), 10.0 * std::log10(25.0), 0.005);
    EXPECT_NEAR(LteNsftMpV7BandwidthTermDb(255), 10.0 * std::log10(25.0), 0.005);
}

TEST(LteNsftMpV7Rules, TheLevelsTakeTheCarkitLossAndTheRssiTheBandwidthTerm) {
    const struct {
        const char* what;
        int16_t rssi, rsrp;
        double lossDb;
        uint8_t code;
        int32_t wantRssi, wantRsrp;
    } cases[] = {
        // -77 dBm per RB and -88 dBm RSRP with 1.5 dB (192/128) of car-kit cable, 50 RB:
        // (-77 + 1.5 + 16.99) x 128 = -7489.28 over the bandwidth.
        {"10 MHz", -77 * 128, -88 * 128, 1.5, 3, -7489, -11072},
        // (-77 + 16.99) x 128 = -7681.28.
        {"no car kit", -77 * 128, -88 * 128, 0.0, 3, -7681, -11264},
        // A loss of 0.3 dB is 38.4/128: cut to 38.
        {"a fraction cut", 0, 0, 0.3, 5, 38 + 2560, 38},
        // A negative sum is cut toward zero as well: (-10 + 7.78) x 128 = -284.16.
        {"1.4 MHz", -10 * 128, 0, 0.0, 0, -284, 0},
    };
    for (const auto& c : cases) {
        const LteNsftMpV7Levels levels = LteNsftMpV7CorrectLevels(c.rssi, c.rsrp, c.lossDb, c.code);
        EXPECT_EQ(levels.rssi, c.wantRssi) << c.what;
        EXPECT_EQ(levels.rsrp, c.wantRsrp) << c.what;
    }
}

TEST(LteNsftMpV7Rules, ElevenRoutesFillAStepOfEightThenThreeAndARefusedRouteTakesNoPlace) {
    std::vector<uint16_t> routes;
    for (uint16_t r = 1; r <= 12; ++r) {
        routes.push_back(r);
    }
    size_t next = 0;
    const auto usable = [](uint16_t route) { return route != 3; };
    EXPECT_EQ(LteNsftMpV7NextStepRoutes(routes, next, usable),
              (std::vector<uint16_t>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(next, 9u);
    EXPECT_EQ(LteNsftMpV7NextStepRoutes(routes, next, usable), (std::vector<uint16_t>{10, 11, 12}));
    EXPECT_EQ(next, 12u);
    EXPECT_TRUE(LteNsftMpV7NextStepRoutes(routes, next, usable).empty());
    // Routes that all miss their band are consumed without a step.
    size_t first = 0;
    EXPECT_TRUE(LteNsftMpV7NextStepRoutes({7, 8}, first, [](uint16_t) { return false; }).empty());
    EXPECT_EQ(first, 2u);
}

// Car kits by route: Tx 10 on 0, 11 on 13, 12 on 14; Rx 20 main 2 / div 3, 21 main 14 / div
// 5, 22 main 255 / div 14, 23 main 4 (bypassed) / div 6, 24 main 7 / div 7.
uint8_t BenchCarkit(uint16_t route, uint8_t path) {
    const std::map<uint16_t, std::array<uint8_t, 3>> kits = {
        {10, {0, 0, 0}},  {11, {13, 0, 0}},   {12, {14, 0, 0}}, {20, {0, 2, 3}},
        {21, {0, 14, 5}}, {22, {0, 255, 14}}, {23, {0, 4, 6}},  {24, {0, 7, 7}}};
    return kits.at(route)[path];
}

TEST(LteNsftMpV7Rules, RoutesAreFiledUnderEachPathsCarkitAndTheMixedListTakesUsableOnes) {
    const std::vector<LteNsftMpV7BandRoutes> bands = {{1, {10, 11, 12}, {20, 21, 22, 23, 24}},
                                                      {1, {10}, {20}}};  // band 1 again
    const std::set<uint16_t> bypassed = {4};
    const LteNsftMpV7RouteMaps maps = LteNsftMpV7RemapRoutes(bands, &BenchCarkit, bypassed, true);
    using Key = std::pair<uint8_t, uint16_t>;
    EXPECT_EQ(maps.tx,
              (LteNsftMpV7RouteMap{{Key{0, 1}, {10}}, {Key{13, 1}, {11}}, {Key{14, 1}, {12}}}));
    EXPECT_EQ(maps.rxm, (LteNsftMpV7RouteMap{{Key{2, 1}, {20}},
                                             {Key{4, 1}, {23}},
                                             {Key{7, 1}, {24}},
                                             {Key{14, 1}, {21}},
                                             {Key{255, 1}, {22}}}));
    EXPECT_EQ(maps.rxd, (LteNsftMpV7RouteMap{{Key{3, 1}, {20}},
                                             {Key{5, 1}, {21}},
                                             {Key{6, 1}, {23}},
                                             {Key{7, 1}, {24}},
                                             {Key{14, 1}, {22}}}));
    // 21 through its diversity car kit 5, 23 through 6 (its main car kit is bypassed), 24 once
    // though both paths share car kit 7; 22 has no usable car kit.
    EXPECT_EQ(maps.mixed, (std::map<uint16_t, std::vector<uint16_t>>{{1, {20, 21, 23, 24}}}));
    // Without broadcast no mixed list is kept.
    EXPECT_TRUE(LteNsftMpV7RemapRoutes(bands, &BenchCarkit, bypassed, false).mixed.empty());
}

TEST(LteNsftMpV7Rules, CarkitsBelowFourteenTakeARunAndBypassedOnesLeaveTheBroadcastSet) {
    const std::vector<LteNsftMpV7BandRoutes> bands = {{1, {10, 11, 12}, {20, 21, 22, 23, 24}}};
    const LteNsftMpV7RouteMaps maps = LteNsftMpV7RemapRoutes(bands, &BenchCarkit, {}, true);
    // Car kit 13 is the last that names a port; 14 and 255 take no run.
    EXPECT_EQ(LteNsftMpV7CarkitsOf(maps.tx, {}), (std::vector<uint8_t>{0, 13}));
    EXPECT_EQ(LteNsftMpV7CarkitsOf(maps.rxm, {}), (std::vector<uint8_t>{2, 4, 7}));
    EXPECT_EQ(LteNsftMpV7CarkitsOf(maps.rxd, {}), (std::vector<uint8_t>{3, 5, 6, 7}));
    // A car kit the user bypasses takes no run either.
    EXPECT_EQ(LteNsftMpV7CarkitsOf(maps.tx, {13}), (std::vector<uint8_t>{0}));
    EXPECT_EQ(LteNsftMpV7CarkitsOf(maps.rxd, {3, 7}), (std::vector<uint8_t>{5, 6}));
    EXPECT_TRUE(LteNsftMpV7CarkitUsable(13, {}));
    EXPECT_FALSE(LteNsftMpV7CarkitUsable(14, {}));
    EXPECT_FALSE(LteNsftMpV7CarkitUsable(4, {4}));
    // Bypassing car kits 2 and 3 takes 20 out of the broadcast set, both its paths being there.
    const LteNsftMpV7RouteMaps bypassed = LteNsftMpV7RemapRoutes(bands, &BenchCarkit, {2, 3}, true);
    EXPECT_EQ(bypassed.mixed.at(1), (std::vector<uint16_t>{21, 23, 24}));
}

TEST(LteNsftMpV7Rules, ACarkitsRoutesPrintBandByBand) {
    const LteNsftMpV7RouteMap map = {{{2, 1}, {3, 5}}, {{2, 3}, {7}}, {{4, 1}, {9}}};
    EXPECT_EQ(LteNsftMpV7FormatCarkitRoutes(map, 2), "B1(3,5,) B3(7,) ");
    EXPECT_EQ(LteNsftMpV7FormatCarkitRoutes(map, 4), "B1(9,) ");
    EXPECT_EQ(LteNsftMpV7FormatCarkitRoutes(map, 5), "");
    EXPECT_EQ(LteNsftMpV7RoutesOf(map, 2, 3), (std::vector<uint16_t>{7}));
    EXPECT_TRUE(LteNsftMpV7RoutesOf(map, 2, 7).empty());
}

TEST(LteNsftMpV7Rules, ABroadcastStepIsSkippedOnlyWhenNoRemainingRouteCoversItsFrequency) {
    // Routes below 100 cover the case's frequency.
    const auto covers = [](uint16_t route) { return route < 100; };
    using Routes = std::optional<std::vector<uint16_t>>;
    const struct {
        const char* what;
        bool broadcast;
        Routes tx, rx;
        bool skipped;
    } cases[] = {
        {"no Tx entry and no mixed routes", true, std::nullopt, std::nullopt, true},
        {"every remaining route misses", true, Routes{{100, 101}}, Routes{{200}}, true},
        {"a Tx entry with nothing left", true, Routes{std::vector<uint16_t>{}}, std::nullopt, true},
        {"one Tx route covers", true, Routes{{100, 5}}, Routes{{200}}, false},
        {"one mixed Rx route covers", true, std::nullopt, Routes{{200, 7}}, false},
        {"a covering route after eight that miss", true,
         Routes{{100, 100, 100, 100, 100, 100, 100, 100, 5}}, std::nullopt, false},
        {"never without broadcast", false, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LteNsftMpV7SkipByPartialFrequency(c.broadcast, c.tx, c.rx, covers, covers),
                  c.skipped)
            << c.what;
    }
}

// A list reading of one power step goes into its KPI entry by the step's path mask: bit 0 the
// main RSSI, RSRP, RSRQ and CRC counts, bit 1 the diversity ones; the mask is OR-ed in, so two
// phases hearing one path each leave both; the entry is a mixed step of both power lists.
TEST(LteNsftMpV7Rules, AListReadingFillsTheKpiEntryOfTheMasksPaths) {
    LteNsftRxStepResult reading{};
    reading.rssi[0] = -7000;
    reading.rssi[1] = -7100;
    reading.rsrp[0] = -9000;
    reading.rsrp[1] = -9100;
    reading.rsrq[0] = -1300;
    reading.rsrq[1] = -1400;
    reading.crcOk = 240;
    reading.crcNg = 10;
    struct Row {
        uint8_t mask;
        bool main, div;
    };
    for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{3, true, true}}) {
        SCOPED_TRACE(static_cast<int>(row.mask));
        LteNsftRxStepReport entry;
        entry.rxTestType = kLteRxRssi;
        entry.powerListKind = 1;
        LteNsftMpStoreReading(entry, reading, row.mask);
        EXPECT_EQ(entry.checkAntennaMask, row.mask);
        EXPECT_EQ(entry.rxTestType, kLteRxBerAndRssi);
        EXPECT_EQ(entry.powerListKind, 3);
        EXPECT_EQ((std::array<double, 3>{entry.rssiMain, entry.rsrpMain, entry.rsrqMain}),
                  (row.main ? std::array<double, 3>{-7000, -9000, -1300}
                            : std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ((std::array<uint32_t, 2>{entry.berOkMain, entry.berNgMain}),
                  (row.main ? std::array<uint32_t, 2>{240, 10} : std::array<uint32_t, 2>{0, 0}));
        EXPECT_EQ((std::array<double, 3>{entry.rssiDiv, entry.rsrpDiv, entry.rsrqDiv}),
                  (row.div ? std::array<double, 3>{-7100, -9100, -1400}
                           : std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ((std::array<uint32_t, 2>{entry.berOkDiv, entry.berNgDiv}),
                  (row.div ? std::array<uint32_t, 2>{240, 10} : std::array<uint32_t, 2>{0, 0}));
    }
    // The main path heard first, the diversity path by a later plan: both kept.
    LteNsftRxStepReport entry;
    LteNsftMpStoreReading(entry, reading, 1);
    LteNsftRxStepResult later = reading;
    later.rssi[0] = 0;
    later.rssi[1] = -7200;
    LteNsftMpStoreReading(entry, later, 2);
    EXPECT_EQ(entry.checkAntennaMask, 3);
    EXPECT_EQ(entry.rssiMain, -7000);
    EXPECT_EQ(entry.rssiDiv, -7200);
}

// A step's expected Tx powers: per step, the largest any of its first eight routes makes of the
// configured power (routes 7 and 8 give their maximum, 24 and 26 dBm, for the "max" marker 999);
// a step past the configured ones asks 0 dBm; no route, -100 dBm.
TEST(LteNsftMpV7Rules, AStepExpectsTheLargestItsRoutesMakeOfThePowerAndNoRouteMinus100) {
    const auto translate = [](uint16_t route, float dbm) {
        if (dbm != 999.0f) {
            return dbm;
        }
        return route == 7 ? 24.0f : route == 8 ? 26.0f : 23.0f;
    };
    const struct {
        const char* what;
        std::vector<uint16_t> routes;
        size_t steps;
        std::vector<float> configured;
        std::vector<float> expected;
    } cases[] = {
        {"the configured powers", {1, 2}, 2, {21.5f, -10.25f}, {21.5f, -10.25f}},
        {"the largest route maximum", {1, 8, 7}, 2, {999.0f, 5.0f}, {26.0f, 5.0f}},
        {"a step past the configured ones", {1}, 3, {12.0f, 4.0f}, {12.0f, 4.0f, 0.0f}},
        {"a power below -100 on a route", {1}, 1, {-110.0f}, {-110.0f}},
        {"no route", {}, 2, {21.5f, 999.0f}, {-100.0f, -100.0f}},
        {"a ninth route not looked at", {1, 2, 3, 4, 5, 6, 7, 1, 8}, 1, {999.0f}, {24.0f}},
        {"at most eight steps", {1}, 9, {}, std::vector<float>(8, 0.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LteNsftMpV7ExpectedTxPowers(c.routes, c.steps, c.configured, translate),
                  c.expected)
            << c.what;
    }
}

// A placeholder Rx of a case without Rx power steps rides the first route its phase lists on the
// car kit. A case with Rx steps whose routes ran out, an empty list, and every placeholder with
// broadcast fall back to the band's Rx sync route (none here).
TEST(LteNsftMpV7Rules, APlaceholderRxTakesThePhasesFirstListedRouteOrTheSyncRoute) {
    const struct {
        const char* what;
        bool broadcast, rxPowerSteps;
        std::vector<uint16_t> listed;
        std::optional<uint16_t> route;
    } cases[] = {
        {"a case without Rx steps", false, false, {207, 208}, 207},
        {"a case whose Rx routes ran out", false, true, {207, 208}, std::nullopt},
        {"no list, a case without Rx steps", false, false, {}, std::nullopt},
        {"broadcast, a case without Rx steps", true, false, {205, 201}, std::nullopt},
        {"broadcast, a case whose Rx routes ran out", true, true, {205, 201}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LteNsftMpV7PlaceholderRxRoute(c.broadcast, c.rxPowerSteps, c.listed), c.route)
            << c.what;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
