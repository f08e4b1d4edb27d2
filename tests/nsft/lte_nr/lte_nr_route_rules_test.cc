/*
 * Checks the route rules as plain functions of their arguments, with no phone, logger or settings
 * behind them. Each test walks a table of inputs and expected results, placed mostly at the edges
 * where an answer changes. Rules that may find nothing return an empty optional or an empty list,
 * and the tables cover those outcomes too.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "nsft/lte_nr/lte_nr_route_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(LteNrRouteRulesTest, EveryListModeActionHasItsDirection) {
    const std::vector<uint32_t> tx = {
        DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,          DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX,
        DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX,
        DUT_LIST_MODE_ACTION_TYPE_TX_FETCH,         DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY};
    const std::vector<uint32_t> rx = {
        DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,       DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE,
        DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
        DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY};
    size_t directed = 0;
    // The loop runs one past the last action named here, so a value without a direction is tried
    // too. Whatever is in neither list must give 2.
    for (uint32_t action = 0; action <= DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM + 1; ++action) {
        const bool isTx = std::find(tx.begin(), tx.end(), action) != tx.end();
        const bool isRx = std::find(rx.begin(), rx.end(), action) != rx.end();
        const uint32_t expected = isTx ? 0u : (isRx ? 1u : 2u);
        EXPECT_EQ(StepDirectionOf(action), expected) << action;
        directed += (isTx || isRx) ? 1 : 0;
    }
    // Without this count, a listed action numbered beyond the end of the loop would go unchecked
    // and the test would still pass.
    EXPECT_EQ(directed, tx.size() + rx.size());
}

TEST(LteNrRouteRulesTest, PathRangeHoldsBothBoundsInEitherUnit) {
    struct Case {
        bool inKhz;
        uint32_t frequency;
        bool outside;
    };
    // A path of 1920 to 1980 MHz.
    const Case cases[] = {
        {true, 1920000, false}, {true, 1980000, false}, {true, 1919999, true},
        {true, 1980001, true},  {false, 19200, false},  {false, 19800, false},
        {false, 19199, true},   {false, 19801, true},   {false, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
        // The bounds stay in kHz for both units. In steps of 100 kHz, 19200 is 1920000 kHz, the
        // lower bound itself, while 19801 is 1980100 kHz, just above the upper one.
        EXPECT_EQ(IsOutsidePathRange(c.inKhz, c.frequency, 1920000, 1980000), c.outside)
            << c.frequency << (c.inKhz ? " kHz" : " x100 kHz");
    }
}

TEST(LteNrRouteRulesTest, MaxPowerIsTheFirstSegmentReachingTheBandwidth) {
    // Segments up to 10, 20 and 100 MHz at 25, 24.5 and 23 dBm (1/32 dB).
    const std::vector<uint32_t> bounds = {10000, 20000, 100000};
    const std::vector<uint16_t> powers = {800, 784, 736};
    struct Case {
        uint32_t bandwidthMhz;
        uint16_t count;
        std::optional<float> power;
    };
    // The bandwidth is in MHz and the bounds in kHz: 11 MHz is 11000, above 10000 but within
    // 20000, so the power is 784 / 32 = 24.5. With a count of 2, 40 MHz finds nothing although the
    // third bound would reach it.
    const Case cases[] = {
        {1, 3, 25.0f}, {10, 3, 25.0f}, {11, 3, 24.5f}, {20, 3, 24.5f},  {100, 3, 23.0f},
        {101, 3, {}},  {40, 2, {}},    {0, 0, {}},     {100, 9, 23.0f},  // a count past the lists
                                                                         // reads only what they
                                                                         // hold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentMaxPower(c.bandwidthMhz, c.count, bounds, powers), c.power)
            << c.bandwidthMhz << " MHz, " << c.count << " segments";
    }
    // 100 MHz needs the third segment, but the list holds a single power, so the answer is empty
    // rather than a read past its end.
    EXPECT_EQ(SegmentMaxPower(100, 3, bounds, {800}), std::nullopt)
        << "a power list shorter than the bounds ends the search";
}

TEST(LteNrRouteRulesTest, TriggerRoutePrefersThePartnerThenTheBandThenAnyBand) {
    // Car kits by route: 10 -> 1, 11 -> 2, 20 -> 3, 21 -> 4, 30 -> 1.
    const std::map<uint16_t, uint8_t> carkits = {{10, 1}, {11, 2}, {20, 3}, {21, 4}, {30, 1}};
    // Using at() makes a query for a route outside the map throw instead of quietly yielding kit
    // 0.
    const auto carkitOf = [&](uint16_t route) { return carkits.at(route); };
    // Band 3 stands before band 1, so preferring the Rx band cannot be mistaken for following the
    // table order.
    const std::vector<RouteTableEntry> table = {{3, {20, 21}}, {1, {10, 11}}, {7, {30}}};
    const std::map<uint16_t, uint16_t> pseudo = {{50, 21}};
    struct Case {
        uint16_t band;
        uint16_t rxRoute;
        std::vector<uint8_t> bypassed;
        std::optional<uint16_t> txRoute;
    };
    // Rx route 50 has partner 21, and 51 has none. In the fifth case kit 1 rules out route 30, the
    // only one of band 7; the search then starts at the top of the table, where kit 3 rules out
    // route 20, and stops at 21.
    const Case cases[] = {
        {1, 50, {}, 21},            // the partner, though band 1 has its own routes
        {1, 50, {4}, 10},           // partner bypassed: first of the band
        {1, 51, {1}, 11},           // no partner; the band's first bypassed
        {1, 51, {1, 2}, 20},        // the band bypassed: other bands in table order
        {7, 51, {1, 3}, 21},        // band 7's only route bypassed
        {1, 50, {1, 2, 3, 4}, {}},  // every car kit bypassed
    };
    for (const Case& c : cases) {
        const std::optional<TxTriggerChoice> choice =
            ChooseTxTriggerRoute(pseudo, table, c.bypassed, c.band, c.rxRoute, carkitOf);
        // This has to be fatal: the block below dereferences the expected route whenever a choice
        // was made, which is valid only if both are present.
        ASSERT_EQ(choice.has_value(), c.txRoute.has_value()) << c.band << "/" << c.rxRoute;
        if (choice) {
            EXPECT_EQ(choice->txRoute, *c.txRoute) << c.band << "/" << c.rxRoute;
            EXPECT_EQ(choice->txCarkit, carkits.at(*c.txRoute));
        }
    }
}

TEST(LteNrRouteRulesTest, RxStepMasksByBroadcastBypassAndAntennaMask) {
    using M = std::vector<uint8_t>;
    struct Case {
        bool broadcast, rxmBypassed, rxdBypassed;
        int32_t mask;
        M masks;
    };
    // Mask bit 1 is the main port and bit 2 the diversity port. Bypassed ports drop out first and
    // the antenna mask then limits the rest. Without broadcast each remaining port gets its own
    // step, so 3 becomes 1 and 2; with broadcast they share one step of mask 3. Main bypassed
    // under an antenna mask of 1 leaves no port, hence no step at all.
    const Case cases[] = {
        {false, false, false, 3, {1, 2}}, {false, true, false, 3, {2}},
        {false, false, true, 3, {1}},     {false, false, false, 2, {2}},
        {false, true, false, 1, {}},      {true, false, false, 3, {3}},
        {true, true, false, 3, {2}},      {true, false, true, 3, {1}},
        {true, true, false, 1, {}},       {true, false, true, 2, {}},
        {true, false, false, 1, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RxStepMasks(c.broadcast, c.rxmBypassed, c.rxdBypassed, c.mask), c.masks)
            << c.broadcast << c.rxmBypassed << c.rxdBypassed << " mask " << c.mask;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
