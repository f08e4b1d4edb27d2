// The LTE NSFT V5 list-mode rules without a bench: the extra test cases of a band with many Rx
// routes, the frequency check of a test case over its band's routes and their partial bands,
// the routes a case takes into its plan entry (and where the plan puts it), the Tx power a
// route is judged against and the Rx cable-loss correction. Expectations are worked by hand
// from the route tables and frequencies written here.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

S_LTE_COMPENSATION_ROUTE_ENTRY_T Table(uint16_t band, uint16_t first, size_t count) {
    S_LTE_COMPENSATION_ROUTE_ENTRY_T entry;
    entry.band = band;
    entry.routeCount = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        entry.routes[i] = static_cast<uint16_t>(first + i);
    }
    return entry;
}

// Partial bands as a phone reports them: a route listed here does not cover the test case's
// frequency in that direction.
LteNsftV5Excludes Outside(std::set<uint16_t> tx, std::set<uint16_t> rx) {
    return [tx, rx](uint16_t route, bool isRx) {
        return isRx ? rx.count(route) != 0 : tx.count(route) != 0;
    };
}
const LteNsftV5Excludes kCoversAll = Outside({}, {});

TEST(LteNsftV5RulesTest, OneExtraTestCasePerFurtherBlockOfEightVisitedRxRoutes) {
    struct Row {
        size_t routes;
        uint16_t dl;
        uint8_t extra;
    };
    // Only the first 20 routes are ever visited: 40 routes still give two extra cases.
    const Row rows[] = {{0, 21400, 0},  {8, 21400, 0},  {9, 21400, 1},
                        {12, 21400, 1}, {16, 21400, 1}, {17, 21400, 2},
                        {20, 21400, 2}, {40, 21400, 2}, {12, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(+LteNsftV5ExtraTestCases(r.dl, r.routes), +r.extra)
            << r.routes << " routes, downlink " << r.dl;
    }
}

TEST(LteNsftV5RulesTest, FrequencyCheckOfATestCase) {
    struct Row {
        const char* what;
        S_LTE_COMPENSATION_ROUTE_ENTRY_T tx, rx;
        bool rxOnly;
        LteNsftV5Excludes excludes;
        int32_t code;
        const char* detail;
        std::vector<uint16_t> rxBypassed, txBypassed;
    };
    const Row rows[] = {
        {"all routes cover",
         Table(1, 101, 3),
         Table(1, 201, 12),
         false,
         kCoversAll,
         0,
         nullptr,
         {},
         {}},
        {"one Tx route left out",
         Table(1, 101, 3),
         Table(1, 201, 2),
         false,
         Outside({102}, {}),
         0,
         nullptr,
         {},
         {102}},
        {"no Rx route covers the downlink",
         Table(1, 101, 1),
         Table(1, 201, 2),
         false,
         Outside({}, {201, 202}),
         4005,
         "All Rx test paths are bypassed",
         {201, 202},
         {}},
        {"an Rx-only band fails on its Rx routes too",
         Table(29, 0, 0),
         Table(29, 229, 1),
         true,
         Outside({}, {229}),
         4005,
         "All Rx test paths are bypassed",
         {229},
         {}},
        {"an Rx-only band needs no Tx route",
         Table(29, 0, 0),
         Table(29, 229, 1),
         true,
         kCoversAll,
         0,
         nullptr,
         {},
         {}},
        {"a band that sends has no Tx route",
         Table(3, 0, 0),
         Table(3, 211, 1),
         false,
         kCoversAll,
         4005,
         "All Tx test paths are bypassed",
         {},
         {}},
        {"no Tx route covers the uplink",
         Table(3, 111, 2),
         Table(3, 211, 1),
         false,
         Outside({111, 112}, {}),
         4005,
         "All Tx test paths are bypassed",
         {},
         {111, 112}},
        // Routes 21 on are never visited: the one covering route is out of reach.
        {"only a route past the twentieth covers",
         Table(1, 101, 1),
         Table(1, 201, 21),
         false,
         Outside({}, {201, 202, 203, 204, 205, 206, 207, 208, 209, 210,
                      211, 212, 213, 214, 215, 216, 217, 218, 219, 220}),
         4005,
         "All Rx test paths are bypassed",
         {201, 202, 203, 204, 205, 206, 207, 208, 209, 210,
          211, 212, 213, 214, 215, 216, 217, 218, 219, 220},
         {}},
        {"nine covering Tx routes do not fit an entry",
         Table(1, 101, 9),
         Table(1, 201, 1),
         false,
         kCoversAll,
         4005,
         "More Tx test paths than a plan entry holds",
         {},
         {}},
        {"nine Tx routes of which one is left out fit",
         Table(1, 101, 9),
         Table(1, 201, 1),
         false,
         Outside({105}, {}),
         0,
         nullptr,
         {},
         {105}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const LteNsftV5RouteCheck check = LteNsftV5CheckRoutes(r.tx, r.rx, r.rxOnly, r.excludes);
        EXPECT_EQ(check.code, r.code);
        EXPECT_EQ(std::string(check.detail != nullptr ? check.detail : ""),
                  std::string(r.detail != nullptr ? r.detail : ""));
        EXPECT_EQ(check.rxBypassed, r.rxBypassed);
        EXPECT_EQ(check.txBypassed, r.txBypassed);
    }
}

std::vector<uint16_t> TxOf(const LteNsftV2BandInfo& band) {
    std::vector<uint16_t> routes;
    for (const LteNsftV2TxRoute& r : band.txRoutes) {
        EXPECT_FALSE(r.secondPath) << r.route;
        routes.push_back(r.route);
    }
    return routes;
}

TEST(LteNsftV5RulesTest, ACaseTakesItsSegmentsRxRoutesAndTheTxRoutesThatCoverItsUplink) {
    const auto tx = Table(1, 101, 3);
    const auto rx = Table(1, 201, 12);
    struct Row {
        const char* what;
        uint8_t segment;
        LteNsftV5Excludes excludes;
        std::vector<uint16_t> tx, rx, txBypassed, rxBypassed;
    };
    const Row rows[] = {
        {"segment 0",
         0,
         kCoversAll,
         {101, 102, 103},
         {201, 202, 203, 204, 205, 206, 207, 208},
         {},
         {}},
        {"segment 1", 1, kCoversAll, {101, 102, 103}, {209, 210, 211, 212}, {}, {}},
        {"segment 2 of twelve routes is empty", 2, kCoversAll, {101, 102, 103}, {}, {}, {}},
        // Route 102's partial band ends below the uplink; route 210 above the downlink.
        {"partial bands", 1, Outside({102}, {210}), {101, 103}, {209, 211, 212}, {102}, {210}},
        // A route of another segment is not this segment's to leave out.
        {"a left-out route of segment 1 in segment 0",
         0,
         Outside({}, {210}),
         {101, 102, 103},
         {201, 202, 203, 204, 205, 206, 207, 208},
         {},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const LteNsftV5Routes routes = LteNsftV5SelectRoutes(tx, rx, r.segment, r.excludes);
        EXPECT_EQ(TxOf(routes.band), r.tx);
        EXPECT_EQ(routes.band.rxRoutes, r.rx);
        EXPECT_TRUE(routes.band.rxRoutesOfGroup);
        EXPECT_EQ(routes.txBypassed, r.txBypassed);
        EXPECT_EQ(routes.rxBypassed, r.rxBypassed);
    }
    // The third segment of 20 visited routes holds routes 17 to 20; the rest are not visited.
    const LteNsftV5Routes third = LteNsftV5SelectRoutes(tx, Table(1, 201, 30), 2, kCoversAll);
    EXPECT_EQ(third.band.rxRoutes, (std::vector<uint16_t>{217, 218, 219, 220}));
}

LteNsftBaseTestCase Case(uint16_t number, uint16_t band, uint16_t ul, uint8_t segment = 0) {
    LteNsftBaseTestCase c;
    c.number = number;
    c.bandNumber = band;
    c.fdd = true;
    c.uplinkFrequency = ul;
    c.downlinkFrequency = static_cast<uint16_t>(ul + 1900);
    c.rxRouteGroup = segment;
    c.tx.stepCount = 2;
    c.tx.uplinkPower[0] = 20.0f;
    c.tx.uplinkPower[1] = 10.0f;
    c.tx.rbLength[0] = c.tx.rbLength[1] = 12;
    c.rx.stepCount = 1;
    c.rx.downlinkPower[0] = -60.0f;
    return c;
}

LteNsftV2PlanSettings Roomy() {
    LteNsftV2PlanSettings s;
    s.limits.maxTotalSteps = s.limits.maxTxSteps = s.limits.maxRxSteps = 100000;
    s.limits.maxTotalTime = 100000000;
    s.rxStepWidth = {100, 100, 100, 100, 100};
    s.bandwidth = 3;
    return s;
}

TEST(LteNsftV5RulesTest, SegmentsOfABandSitInSeparateBandSlotsAndA65thCaseStartsAnotherPlan) {
    const auto tx1 = Table(1, 101, 2);
    const auto rx1 = Table(1, 201, 12);
    const auto tx3 = Table(3, 111, 1);
    const auto rx3 = Table(3, 211, 1);
    LteNsftV2Plan plan(Roomy());
    // Band 1 with twelve Rx routes: case 1 segment 0, its copy segment 1, then band 3.
    ASSERT_EQ(
        plan.Add(Case(1, 1, 19500), LteNsftV5SelectRoutes(tx1, rx1, 0, kCoversAll).band, 0).outcome,
        LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(Case(1, 1, 19500, 1), LteNsftV5SelectRoutes(tx1, rx1, 1, kCoversAll).band, 1)
                  .outcome,
              LteNsftV2Placement::kPlaced);
    ASSERT_EQ(
        plan.Add(Case(2, 3, 17475), LteNsftV5SelectRoutes(tx3, rx3, 0, kCoversAll).band, 0).outcome,
        LteNsftV2Placement::kPlaced);
    const LteNsftPlanDutRequest& request = plan.Request();
    ASSERT_EQ(request.bandSlotCount, 3);
    const uint16_t bands[] = {1, 1, 3};
    const std::vector<uint16_t> rxRoutes[] = {
        {201, 202, 203, 204, 205, 206, 207, 208}, {209, 210, 211, 212}, {211}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        const LteNsftTrxBandSlot& slot = request.slots[k];
        EXPECT_EQ(slot.band, bands[k]);
        ASSERT_EQ(slot.frequencyCount, 1);
        const LteNsftTrxFrequency& f = slot.frequencies[0];
        ASSERT_EQ(f.rxRouteCount, rxRoutes[k].size());
        EXPECT_EQ(std::vector<uint16_t>(f.rxRoutes, f.rxRoutes + f.rxRouteCount), rxRoutes[k]);
        EXPECT_EQ(f.txRouteCount, k < 2 ? 2 : 1);
        EXPECT_EQ(plan.Instrument().bands[k].rxRouteCount, rxRoutes[k].size());
    }
    EXPECT_EQ(plan.MapAt(1, 0).testCase, 1);

    // Eight band slots of eight cases hold 64; the 65th finds no room and opens the next plan.
    LteNsftV2Plan full(Roomy());
    const LteNsftV2BandInfo band3 = LteNsftV5SelectRoutes(tx3, rx3, 0, kCoversAll).band;
    for (uint16_t n = 1; n <= 64; ++n) {
        ASSERT_EQ(full.Add(Case(n, 3, static_cast<uint16_t>(17200 + n)), band3).outcome,
                  LteNsftV2Placement::kPlaced)
            << n;
    }
    EXPECT_EQ(full.Request().bandSlotCount, 8);
    EXPECT_EQ(full.MapAt(7, 7).testCase, 64);
    EXPECT_EQ(full.Add(Case(65, 3, 17265), band3).outcome, LteNsftV2Placement::kNoRoom);
    EXPECT_EQ(full.CaseCount(), 64u);
    LteNsftV2Plan second(Roomy());
    EXPECT_EQ(second.Add(Case(65, 3, 17265), band3).outcome, LteNsftV2Placement::kPlaced);
}

TEST(LteNsftV5RulesTest, CasesWhoseRoutesDifferTakeBandSlotsOfTheirOwn) {
    // Route 103 covers only the uplinks below 19400: cases at 19300 send on three routes, cases
    // at 19500 on two. The instrument holds one route count per band slot.
    const auto tx = Table(1, 101, 3);
    const auto rx = Table(1, 201, 4);
    const LteNsftV5Excludes partial = [](uint16_t route, bool isRx) {
        return !isRx && route == 103;
    };
    LteNsftV2Plan plan(Roomy());
    const uint16_t uplinks[] = {19500, 19520, 19300, 19320, 19540};
    for (uint16_t n = 1; n <= 5; ++n) {
        const uint16_t ul = uplinks[n - 1];
        const LteNsftV5Excludes& excludes = ul < 19400 ? kCoversAll : partial;
        ASSERT_EQ(plan.Add(Case(n, 1, ul), LteNsftV5SelectRoutes(tx, rx, 0, excludes).band).outcome,
                  LteNsftV2Placement::kPlaced)
            << n;
    }
    const LteNsftPlanDutRequest& request = plan.Request();
    ASSERT_EQ(request.bandSlotCount, 3);
    const uint8_t entries[] = {2, 2, 1};
    const uint16_t txRoutes[] = {2, 3, 2};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(request.slots[k].frequencyCount, entries[k]) << k;
        EXPECT_EQ(plan.Instrument().bands[k].txRouteCount, txRoutes[k]) << k;
        for (size_t j = 0; j < entries[k]; ++j) {
            EXPECT_EQ(request.slots[k].frequencies[j].txRouteCount, txRoutes[k]) << k << j;
        }
    }
}

TEST(LteNsftV5RulesTest, ARouteWithoutHighPowerSupportIsJudgedAt23Dbm) {
    struct Row {
        double translated;
        bool hpue;
        double expected;
    };
    const Row rows[] = {{26.0, true, 26.0},
                        {26.0, false, 23.0},
                        {23.0, false, 23.0},
                        {20.0, false, 20.0},
                        {-10.0, true, -10.0}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(LteNsftV5ExpectedTxPowerDbm(r.translated, r.hpue), r.expected)
            << r.translated << (r.hpue ? " HPUE" : "");
    }
    // A step asking 26 dBm within +1.5/-1.5 dB, judged around 23 dBm: 21.5 to 24.5; the other
    // rows keep their limits.
    using Kind = lte_nsft_v2::CheckEntry::Kind;
    std::vector<lte_nsft_v2::CheckEntry> rows2 = {
        {Kind::kRange, "TxPower", "dBm", 23.1, 27.5, 24.5, 0},
        {Kind::kUpper, "EVM-RMS", "%", 2.0, 17.5, 0.0, 0},
    };
    LteNsftV5JudgeTxPowerAround(rows2, 26.0, 23.0);
    EXPECT_DOUBLE_EQ(rows2[0].upper, 24.5);
    EXPECT_DOUBLE_EQ(rows2[0].lower, 21.5);
    EXPECT_DOUBLE_EQ(rows2[1].upper, 17.5);
}

TEST(LteNsftV5RulesTest, RxCableLossGoesToRsrpAndRssiOfItsPath) {
    LteNsftRxStepResult step{};
    step.rsrp[0] = -90 * 128;
    step.rsrp[1] = -91 * 128;
    step.rssi[0] = -70 * 128;
    step.rssi[1] = 32700;
    step.rsrq[0] = step.rsrq[1] = -1382;  // -10.8 dB
    LteNsftV5AddRxCableLoss(step, 1.5, 1.0);
    EXPECT_EQ(step.rsrp[0], -88.5 * 128);
    EXPECT_EQ(step.rssi[0], -68.5 * 128);
    EXPECT_EQ(step.rsrp[1], -90 * 128);
    EXPECT_EQ(step.rssi[1], 32767);  // held to the field
    EXPECT_EQ(step.rsrq[0], -1382);
    EXPECT_EQ(step.rsrq[1], -1382);
    // 0.3 dB is 38.4 in 1/128 dB: rounded to 38.
    LteNsftRxStepResult small{};
    LteNsftV5AddRxCableLoss(small, 0.3, -0.3);
    EXPECT_EQ(small.rsrp[0], 38);
    EXPECT_EQ(small.rsrp[1], -38);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
