// The multi-port V7 list-mode rules without a bench: the bandwidth test behind port broadcast,
// the phone's list-mode Rx levels corrected by the car kit's cable loss and the bandwidth, and
// the walk of a case's routes into steps of eight.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

}  // namespace
}  // namespace QUORCalibrationLibrary
