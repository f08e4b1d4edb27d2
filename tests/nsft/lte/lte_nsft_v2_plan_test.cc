// The LTE NSFT V2 list-mode plan without a bench: where test cases land (band slots, frequency
// entries, route and path entries, Rx route groups), the step and time accounting against the
// instrument's limits, the duplex split, and the records' bytes. Every expectation is worked out
// by hand from the case and the limits.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "nsft/lte/lte_nsft_v2_plan.h"

namespace QUORCalibrationLibrary {
namespace {

// A step-list case: `txSteps` Tx steps at 20, 10, 0 ... dBm on the full allocation and
// `rxSteps` Rx steps at -60, -70 ... dBm.
LteNsftBaseTestCase ListCase(uint16_t number, uint16_t band, bool fdd, uint8_t txSteps = 3,
                             uint8_t rxSteps = 2, uint8_t mcs = 0) {
    LteNsftBaseTestCase c;
    c.number = number;
    c.bandNumber = band;
    c.fdd = fdd;
    c.mcs = mcs;
    c.uplinkFrequency = static_cast<uint16_t>(band * 100 + number);
    c.downlinkFrequency = static_cast<uint16_t>(band * 100 + number + 50);
    c.tx.stepCount = txSteps;
    for (uint8_t s = 0; s < txSteps; ++s) {
        c.tx.uplinkPower[s] = 20.0f - 10.0f * s;
        c.tx.rbLength[s] = 255;
        for (auto& map : c.tx.maps) {
            map[s] = 1;
        }
    }
    c.rx.stepCount = rxSteps;
    for (uint8_t s = 0; s < rxSteps; ++s) {
        c.rx.downlinkPower[s] = -60.0f - 10.0f * s;
    }
    return c;
}

LteNsftV2BandInfo Band(uint16_t txRoutes, uint16_t rxRoutes, uint16_t secondPathRoute = 0) {
    LteNsftV2BandInfo info;
    for (uint16_t r = 0; r < txRoutes; ++r) {
        const uint16_t route = static_cast<uint16_t>(10 + r);
        info.txRoutes.push_back({route, route == secondPathRoute});
    }
    for (uint16_t r = 0; r < rxRoutes; ++r) {
        info.rxRoutes.push_back(static_cast<uint16_t>(50 + r));
    }
    info.centreUlFrequency = 19500;
    return info;
}

LteNsftV2PlanSettings Roomy() {
    LteNsftV2PlanSettings s;
    s.limits.maxTotalSteps = s.limits.maxTxSteps = s.limits.maxRxSteps = 100000;
    s.limits.maxTotalTime = 1000000;
    s.timing.fddTxStepWidth = {1, 2, 2, 3, 4, 4};
    s.timing.tddTxStepWidth = {5, 6, 6, 7, 8, 8};
    s.rxStepWidth = {100, 90, 80, 70, 60};
    s.bandwidth = 3;  // 10 MHz, 50 RBs
    return s;
}

TEST(LteNsftV2PlanTest, CasesFillBandSlotsInOrder) {
    LteNsftV2Plan plan(Roomy());
    const LteNsftV2BandInfo band1 = Band(1, 1);
    for (uint16_t n = 1; n <= 8; ++n) {
        const LteNsftV2PlaceResult placed = plan.Add(ListCase(n, 1, true), band1);
        ASSERT_EQ(placed.outcome, LteNsftV2Placement::kPlaced);
        // Each case of the band takes the slot's next frequency entry.
        EXPECT_EQ(placed.slot, 0) << n;
        EXPECT_EQ(placed.entry, n - 1) << n;
    }
    EXPECT_EQ(plan.Request().bandSlotCount, 1);
    EXPECT_EQ(plan.Request().slots[0].frequencyCount, 8);
    // A ninth case of the band opens the next slot, a case of another band the one after.
    const LteNsftV2PlaceResult ninth = plan.Add(ListCase(9, 1, true), band1);
    ASSERT_EQ(ninth.outcome, LteNsftV2Placement::kPlaced);
    EXPECT_EQ(ninth.slot, 1);
    EXPECT_EQ(ninth.entry, 0);
    ASSERT_EQ(plan.Add(ListCase(10, 3, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    // A case of a later Rx route group never shares its slot with an earlier case.
    ASSERT_EQ(plan.Add(ListCase(11, 3, true), Band(1, 12), 1).outcome, LteNsftV2Placement::kPlaced);
    const LteNsftPlanDutRequest& req = plan.Request();
    ASSERT_EQ(req.bandSlotCount, 4);
    EXPECT_EQ(plan.Instrument().bandCount, 4);
    const uint16_t bands[] = {1, 1, 3, 3};
    const uint8_t counts[] = {8, 1, 1, 1};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(req.slots[k].band, bands[k]) << k;
        EXPECT_EQ(req.slots[k].frequencyCount, counts[k]) << k;
        EXPECT_EQ(plan.Instrument().bands[k].frequencyCount, counts[k]) << k;
    }
    EXPECT_EQ(plan.MapAt(0, 7).testCase, 8);
    EXPECT_EQ(plan.MapAt(1, 0).testCase, 9);
    EXPECT_EQ(plan.MapAt(3, 0).testCase, 11);
    EXPECT_EQ(plan.MapAt(3, 0).bandwidth, 3);
    // Group 1 covers the band's routes 8-11.
    EXPECT_EQ(req.slots[3].frequencies[0].rxRouteCount, 4);
    EXPECT_EQ(req.slots[3].frequencies[0].rxRoutes[0], 58);
    EXPECT_EQ(req.slots[3].frequencies[0].rxRoutes[3], 61);
    EXPECT_EQ(plan.CaseCount(), 11u);
}

TEST(LteNsftV2PlanTest, NoNinthBandSlot) {
    LteNsftV2Plan plan(Roomy());
    for (uint16_t n = 1; n <= 8; ++n) {
        ASSERT_EQ(plan.Add(ListCase(n, n, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    }
    const LteNsftV2Accounting before = plan.Accounting();
    EXPECT_EQ(plan.Add(ListCase(9, 9, true), Band(1, 1)).outcome, LteNsftV2Placement::kNoRoom);
    EXPECT_EQ(plan.Request().bandSlotCount, 8);
    EXPECT_EQ(plan.Accounting().txSteps, before.txSteps);
    EXPECT_EQ(plan.CaseCount(), 8u);
}

TEST(LteNsftV2PlanTest, SecondPathRoutesTakeTwoEntriesUpToEight) {
    struct Case {
        const char* what;
        LteNsftV2BandInfo band;
        std::vector<LteNsftTrxTxRoute> entries;
    };
    LteNsftV2BandInfo allSecond;
    for (uint16_t r = 0; r < 8; ++r) {
        allSecond.txRoutes.push_back({static_cast<uint16_t>(20 + r), true});
    }
    LteNsftV2BandInfo tenRoutes = Band(10, 1);
    const Case cases[] = {
        {"one of three on a second path", Band(3, 1, 11), {{10, 0}, {11, 0}, {11, 1}, {12, 0}}},
        {"eight on two paths",
         allSecond,
         {{20, 0}, {20, 1}, {21, 0}, {21, 1}, {22, 0}, {22, 1}, {23, 0}, {23, 1}}},
        {"ten routes",
         tenRoutes,
         {{10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LteNsftV2Plan plan(Roomy());
        ASSERT_EQ(plan.Add(ListCase(1, 1, true), c.band).outcome, LteNsftV2Placement::kPlaced);
        const LteNsftTrxFrequency& f = plan.Request().slots[0].frequencies[0];
        ASSERT_EQ(f.txRouteCount, c.entries.size());
        EXPECT_EQ(plan.Instrument().bands[0].txRouteCount, c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(f.txRoutes[i].route, c.entries[i].route) << i;
            EXPECT_EQ(f.txRoutes[i].path, c.entries[i].path) << i;
        }
    }
}

// One case of 3 Tx route entries (route 10, route 11 on paths 0 and 1), 4 Rx routes, 3 Tx and 2 Rx
// steps, FDD at 10 MHz (width 3): Tx steps 3 x 3 = 9, Rx steps 2 x 4 = 8; Tx time (3 - 1) x 5 + 3 x
// 9 = 37, Rx time 100 x 8 + (4 - 1) x 5 = 815, total time 5 + 37 + 815 = 857.
TEST(LteNsftV2PlanTest, StepAndTimeAccounting) {
    struct Case {
        const char* what;
        uint8_t overheadA, overheadB;
        bool fdd;
        uint64_t totalSteps, txTime, rxTime, totalTime;
    };
    const Case cases[] = {
        {"no route overhead", 0, 0, true, 17, 37, 815, 857},
        {"each route a step", 1, 1, true, 17 + 3 + 4, 37, 815, 857},
        {"route gaps as steps", 0, 1, true, 17 + (3 + 3) * 5, 37, 815, 857},
        // TDD: width 7, gap 10: Tx time 2 x 10 + 7 x 9 = 83, Rx time 800 + 30 = 830.
        {"TDD gaps and widths", 0, 1, false, 17 + (3 + 3) * 10, 83, 830, 10 + 83 + 830},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LteNsftV2PlanSettings s = Roomy();
        s.limits.routeOverheadA = c.overheadA;
        s.limits.routeOverheadB = c.overheadB;
        LteNsftV2Plan plan(s);
        ASSERT_EQ(plan.Add(ListCase(1, c.fdd ? 1 : 40, c.fdd), Band(2, 4, 11)).outcome,
                  LteNsftV2Placement::kPlaced);
        const LteNsftV2Accounting& a = plan.Accounting();
        EXPECT_EQ(a.txSteps, 9u);
        EXPECT_EQ(a.rxSteps, 8u);
        EXPECT_EQ(a.totalSteps, c.totalSteps);
        EXPECT_EQ(a.txTime, c.txTime);
        EXPECT_EQ(a.rxTime, c.rxTime);
        EXPECT_EQ(a.totalTime, c.totalTime);
    }
}

TEST(LteNsftV2PlanTest, EntryWithoutRoutesCountsNoNegativeGaps) {
    LteNsftV2PlanSettings s = Roomy();
    s.limits.routeOverheadB = 1;
    s.limits.maxTotalTime = 100;
    LteNsftV2Plan plan(s);
    // No Rx route and one Tx route: steps 3, overhead (0 + 1) x 5, time 5 + 3 x 3 = 14.
    ASSERT_EQ(plan.Add(ListCase(1, 1, true), Band(1, 0)).outcome, LteNsftV2Placement::kPlaced);
    EXPECT_EQ(plan.Accounting().totalSteps, 3u + 5u);
    EXPECT_EQ(plan.Accounting().totalTime, 14u);
    EXPECT_EQ(plan.Accounting().rxTime, 0u);
}

TEST(LteNsftV2PlanTest, SweepStepsCountAndAreHeldToTheRecords) {
    LteNsftBaseTestCase sweep = ListCase(1, 1, true, 0, 0);
    sweep.operation = 1;
    sweep.tx.stepCount = 63;  // 23 to -40 dBm
    sweep.tx.start = 23.0f;
    sweep.tx.step = -1.0f;
    sweep.tx.end = -40.0f;
    sweep.rx.stepCount = 90;
    sweep.rx.start = -100.0f;
    sweep.rx.step = 1.0f;
    sweep.rx.end = -10.0f;
    LteNsftV2Plan plan(Roomy());
    ASSERT_EQ(plan.Add(sweep, Band(2, 1)).outcome, LteNsftV2Placement::kPlaced);
    // The sweep's 63 points on each of the 2 Tx routes; 5 Rx steps on 1 route.
    EXPECT_EQ(plan.Accounting().txSteps, 126u);
    EXPECT_EQ(plan.Accounting().rxSteps, 5u);
    // So an instrument taking 125 Tx steps has no room for it.
    LteNsftV2PlanSettings tight = Roomy();
    tight.limits.maxTxSteps = 125;
    LteNsftV2Plan small(tight);
    const LteNsftV2PlaceResult refused = small.Add(sweep, Band(2, 1));
    EXPECT_EQ(refused.outcome, LteNsftV2Placement::kOverLimit);
    EXPECT_STREQ(refused.limit, "Tx steps");
    const LteNsftListFrequency& f = plan.Instrument().bands[0].frequencies[0];
    EXPECT_EQ(f.sweepFlag, 1);
    // The sweep keeps all of its 63 points, and its list count stays 0.
    EXPECT_EQ(f.sweep.stepCount, 63);
    uint8_t listCount = 0xFF;
    std::memcpy(&listCount, reinterpret_cast<const uint8_t*>(&f) + 64, 1);
    EXPECT_EQ(listCount, 0);
    EXPECT_FLOAT_EQ(f.sweep.startDbm, 23.0f);
    EXPECT_FLOAT_EQ(f.sweep.stopDbm, -40.0f);
    EXPECT_EQ(f.rxStepCount, 5);
    // Rx powers: start - step x i.
    EXPECT_FLOAT_EQ(f.rxPowerDbm[0], -100.0f);
    EXPECT_FLOAT_EQ(f.rxPowerDbm[1], -101.0f);
    EXPECT_FLOAT_EQ(f.rxPowerDbm[4], -104.0f);
    const LteNsftTrxFrequency& e = plan.Request().slots[0].frequencies[0];
    EXPECT_EQ(e.sweep, 1);
    EXPECT_EQ(e.sweepSteps.startQ8, 23 * 256);
    EXPECT_EQ(e.sweepSteps.stepQ8, -256);
    EXPECT_EQ(e.rxStepCount, 5);
}

// A sweep from 20 dBm by -5 dB to 5 dBm (four steps) on RBs 3+12 up to step 2 and 5+20 from
// there, checking power, ACLR and flatness. After the sweep flag (70) the phone is told the
// start and step in 1/256 dB (72, 74) and then either the six check flags or, in the count form,
// the step count, RB offset 1, length 1, offset 2, length 2 and the change step (76-81); 82 stays
// 0. The instrument holds the count and the six flags (0-6, 7 left 0) with start, step and stop
// (8, 12, 16), its list count (64) and the sweep flag (120). A placeholder Tx runs one step on
// both sides.
TEST(LteNsftV2PlanTest, TheSweepCountFormTellsThePhoneItsCountAndAllocations) {
    LteNsftBaseTestCase sweep = ListCase(1, 1, true, 0, 1);
    sweep.operation = 1;
    sweep.tx.stepCount = 4;
    sweep.tx.start = 20.0f;
    sweep.tx.step = -5.0f;
    sweep.tx.end = 5.0f;
    sweep.tx.rbOffset1 = 3;
    sweep.tx.rbLength1 = 12;
    sweep.tx.rbOffset2 = 5;
    sweep.tx.rbLength2 = 20;
    sweep.tx.rbChangeStep = 2;
    // Power, ACLR and flatness of the six: power, EVM, ACLR, SEM, flatness, gain error. The
    // phase-error check, a seventh, has no place in either form.
    sweep.tx.maps[0][0] = sweep.tx.maps[2][0] = sweep.tx.maps[4][0] = sweep.tx.maps[6][0] = 1;
    const struct {
        const char* what;
        bool countForm;
        bool placeholder;
        std::vector<int> dut76to82;
        uint16_t nextRouteWord;  // DUT step word 6
        int instCount;           // instrument byte 0
        int instListCount;       // instrument byte 64
    } cases[] = {
        {"check-flag form", false, false, {1, 0, 1, 0, 1, 0, 0}, 0, 4, 0},
        {"count form", true, false, {4, 3, 12, 5, 20, 2, 0}, 0, 4, 0},
        {"count form, placeholder Tx", true, true, {1, 3, 12, 5, 20, 2, 0}, 0xFFFF, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LteNsftV2PlanSettings s = Roomy();
        s.stepRouteCounts = c.countForm;
        s.sweepStepCount = c.countForm;
        LteNsftV2BandInfo band = Band(1, 1);
        band.placeholderTx = c.placeholder;
        LteNsftV2Plan plan(s);
        ASSERT_EQ(plan.Add(sweep, band).outcome, LteNsftV2Placement::kPlaced);
        uint8_t req[sizeof(LteNsftPlanDutRequest)];
        std::memcpy(req, &plan.Request(), sizeof req);
        const uint8_t* step = req + 26 + 6;
        const auto i16 = [](const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); };
        EXPECT_EQ(step[0] | step[1] << 8, 1) << "one Tx route";
        EXPECT_EQ(step[6] | step[7] << 8, c.nextRouteWord);
        EXPECT_EQ(step[70], 1);
        EXPECT_EQ(i16(step + 72), 20 * 256);
        EXPECT_EQ(i16(step + 74), -5 * 256);
        EXPECT_EQ(std::vector<int>(step + 76, step + 83), c.dut76to82);
        uint8_t inst[sizeof(LteNsftPlanInstRecord)];
        std::memcpy(inst, &plan.Instrument(), sizeof inst);
        const uint8_t* f = inst + 28 + 12;
        EXPECT_EQ(f[0], c.instCount);
        EXPECT_EQ(std::vector<int>(f + 1, f + 8), (std::vector<int>{1, 0, 1, 0, 1, 0, 0}));
        float start = 0, stepDb = 0, stop = 0;
        std::memcpy(&start, f + 8, 4);
        std::memcpy(&stepDb, f + 12, 4);
        std::memcpy(&stop, f + 16, 4);
        EXPECT_EQ(std::vector<float>({start, stepDb, stop}), (std::vector<float>{20, -5, 5}));
        EXPECT_EQ(f[64], c.instListCount);
        EXPECT_EQ(f[120], 1);
    }
}

TEST(LteNsftV2PlanTest, ATrialOverALimitLeavesThePlanAsItWas) {
    // Each case: 3 Tx steps x 1 route, 2 Rx steps x 1 route, time 5 + 3 x 3 + 100 x 2 = 214.
    struct Case {
        const char* what;
        uint32_t total, tx, rx, time;
        const char* limit;
    };
    const Case cases[] = {
        {"Tx steps", 100, 5, 100, 100000, "Tx steps"},
        {"Rx steps", 100, 100, 3, 100000, "Rx steps"},
        {"total steps", 9, 100, 100, 100000, "total steps"},
        {"total time", 100, 100, 100, 427, "total time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LteNsftV2PlanSettings s = Roomy();
        s.limits.maxTotalSteps = c.total;
        s.limits.maxTxSteps = c.tx;
        s.limits.maxRxSteps = c.rx;
        s.limits.maxTotalTime = c.time;
        LteNsftV2Plan plan(s);
        ASSERT_EQ(plan.Add(ListCase(1, 1, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
        const LteNsftV2PlaceResult second = plan.Add(ListCase(2, 1, true), Band(1, 1));
        EXPECT_EQ(second.outcome, LteNsftV2Placement::kOverLimit);
        ASSERT_NE(second.limit, nullptr);
        EXPECT_STREQ(second.limit, c.limit);
        EXPECT_EQ(plan.CaseCount(), 1u);
        EXPECT_EQ(plan.Request().slots[0].frequencyCount, 1);
        EXPECT_EQ(plan.Accounting().txSteps, 3u);
        EXPECT_EQ(plan.Accounting().totalTime, 214u);
        EXPECT_EQ(plan.ExceededLimit(), nullptr);

        // Where the caller judges the limits, the second case is placed and counted, and the
        // verdict names the same limit.
        s.callerJudgesLimits = true;
        LteNsftV2Plan judged(s);
        ASSERT_EQ(judged.Add(ListCase(1, 1, true), Band(1, 1)).outcome,
                  LteNsftV2Placement::kPlaced);
        EXPECT_EQ(judged.ExceededLimit(), nullptr);
        ASSERT_EQ(judged.Add(ListCase(2, 1, true), Band(1, 1)).outcome,
                  LteNsftV2Placement::kPlaced);
        EXPECT_EQ(judged.CaseCount(), 2u);
        EXPECT_EQ(judged.Accounting().txSteps, 6u);
        ASSERT_NE(judged.ExceededLimit(), nullptr);
        EXPECT_STREQ(judged.ExceededLimit(), c.limit);
    }
}

TEST(LteNsftV2PlanTest, DuplexSplitAndRange) {
    LteNsftV2PlanSettings s = Roomy();
    s.limits.duplexChange = 1;
    LteNsftV2Plan split(s);
    ASSERT_EQ(split.Add(ListCase(1, 1, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    EXPECT_EQ(split.Add(ListCase(2, 40, false), Band(1, 1)).outcome,
              LteNsftV2Placement::kDuplexChanged);
    EXPECT_EQ(split.Request().bandSlotCount, 1);

    s.limits.duplexChange = 0;
    LteNsftV2Plan mixed(s);
    ASSERT_EQ(mixed.Add(ListCase(1, 1, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(mixed.Add(ListCase(2, 40, false), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(mixed.Add(ListCase(3, 3, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    const LteNsftPlanDutRequest& r = mixed.Request();
    EXPECT_EQ(r.firstFddSlot, 0);
    EXPECT_EQ(r.lastFddSlot, 2);
    EXPECT_EQ(r.firstTddSlot, 1);
    EXPECT_EQ(r.lastTddSlot, 1);
    EXPECT_EQ(mixed.Instrument().bands[0].duplexMode, 1);
    EXPECT_EQ(mixed.Instrument().bands[1].duplexMode, 0);

    LteNsftV2Plan empty(s);
    EXPECT_EQ(empty.Request().firstFddSlot, 255);
    EXPECT_EQ(empty.Request().lastTddSlot, 255);
}

// The multi-port V7 form: with the duplex-change byte 0 the first change is taken, the second
// ends the plan (the refused case leaves it as it was); a case of the current duplex mode is
// no change.
TEST(LteNsftV2PlanTest, TheSecondDuplexChangeEndsAPlanWhereTheFormSaysSo) {
    LteNsftV2PlanSettings s = Roomy();
    s.secondDuplexChangeCloses = true;
    LteNsftV2Plan plan(s);
    ASSERT_EQ(plan.Add(ListCase(1, 1, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(ListCase(2, 3, true), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(ListCase(3, 40, false), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(ListCase(4, 41, false), Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    EXPECT_EQ(plan.Add(ListCase(5, 7, true), Band(1, 1)).outcome,
              LteNsftV2Placement::kDuplexChanged);
    EXPECT_EQ(plan.Request().bandSlotCount, 4);
    EXPECT_EQ(plan.Request().lastFddSlot, 1);
    // Without the form the same fifth case is placed.
    s.secondDuplexChangeCloses = false;
    LteNsftV2Plan other(s);
    for (const auto& [number, band, fdd] : {std::tuple<uint16_t, uint16_t, bool>{1, 1, true},
                                            {2, 3, true},
                                            {3, 40, false},
                                            {4, 41, false},
                                            {5, 7, true}}) {
        EXPECT_EQ(other.Add(ListCase(number, band, fdd), Band(1, 1)).outcome,
                  LteNsftV2Placement::kPlaced)
            << number;
    }
}

// The multi-port V7 form: the caller opens each slot, a slot holds one case's entries whatever
// their route counts, and each instrument entry carries its own counts (bytes 156 and 158 of the
// 160-byte entry) under band words 6 and 8 of 0xFFFF. The V2 form splits the same entries.
TEST(LteNsftV2PlanTest, TheStepRouteCountFormKeepsACasesEntriesInOneSlot) {
    const auto u16 = [](const void* record, size_t offset) {
        uint16_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 2);
        return v;
    };
    const auto u8 = [](const void* record, size_t offset) {
        return static_cast<const uint8_t*>(record)[offset];
    };
    LteNsftV2PlanSettings s = Roomy();
    s.stepRouteCounts = true;
    LteNsftV2Plan plan(s);
    // Opening the first slot of an empty plan keeps it slot 0.
    plan.CloseBandSlot();
    const LteNsftBaseTestCase first = ListCase(1, 1, true);
    ASSERT_EQ(plan.Add(first, Band(8, 8)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(first, Band(3, 1)).outcome, LteNsftV2Placement::kPlaced);
    plan.CloseBandSlot();
    ASSERT_EQ(plan.Add(ListCase(2, 1, true), Band(1, 5)).outcome, LteNsftV2Placement::kPlaced);

    const void* dut = &plan.Request();
    const void* inst = &plan.Instrument();
    // DUT: slot count at 16 + 8, slot s at 26 + 854 s (step count at 4), step k at 6 + 106 k
    // (Tx route count at 0, Rx route count at 34).
    EXPECT_EQ(u8(dut, 24), 2);
    EXPECT_EQ(u8(inst, 9), 2);
    const struct {
        size_t slot, steps;
        std::vector<std::pair<uint16_t, uint16_t>> routes;  // Tx, Rx per step
    } slots[] = {{0, 2, {{8, 8}, {3, 1}}}, {1, 1, {{1, 5}}}};
    for (const auto& e : slots) {
        SCOPED_TRACE("slot " + std::to_string(e.slot));
        const size_t d = 26 + 854 * e.slot;
        const size_t i = 28 + 1292 * e.slot;
        EXPECT_EQ(u8(dut, d), 1);
        EXPECT_EQ(u8(dut, d + 4), e.steps);
        EXPECT_EQ(u8(inst, i + 1), 1);
        EXPECT_EQ(u8(inst, i + 2), e.steps);
        EXPECT_EQ(u16(inst, i + 6), 0xFFFF);
        EXPECT_EQ(u16(inst, i + 8), 0xFFFF);
        for (size_t k = 0; k < e.steps; ++k) {
            EXPECT_EQ(u16(dut, d + 6 + 106 * k), e.routes[k].first) << k;
            EXPECT_EQ(u16(dut, d + 6 + 106 * k + 34), e.routes[k].second) << k;
            EXPECT_EQ(u16(inst, i + 12 + 160 * k + 156), e.routes[k].first) << k;
            EXPECT_EQ(u16(inst, i + 12 + 160 * k + 158), e.routes[k].second) << k;
        }
    }
    // Three Tx steps and two Rx steps on each entry's own routes.
    EXPECT_EQ(plan.Accounting().txSteps, 3u * (8 + 3 + 1));
    EXPECT_EQ(plan.Accounting().rxSteps, 2u * (8 + 1 + 5));

    // The V2 form: the second entry's counts differ and it takes a slot of its own.
    LteNsftV2Plan v2(Roomy());
    ASSERT_EQ(v2.Add(first, Band(8, 8)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(v2.Add(first, Band(3, 1)).outcome, LteNsftV2Placement::kPlaced);
    EXPECT_EQ(v2.Request().bandSlotCount, 2);
    EXPECT_EQ(u16(&v2.Instrument(), 28 + 1292 + 6), 3);
    // The V2 form keeps each slot's counts in its words 6 and 8, and nothing in the entries'.
    const struct {
        size_t slot;
        uint16_t tx, rx;
    } v2Slots[] = {{0, 8, 8}, {1, 3, 1}};
    for (const auto& e : v2Slots) {
        const size_t i = 28 + 1292 * e.slot;
        EXPECT_EQ(u16(&v2.Instrument(), i + 6), e.tx) << e.slot;
        EXPECT_EQ(u16(&v2.Instrument(), i + 8), e.rx) << e.slot;
        EXPECT_EQ(u16(&v2.Instrument(), i + 12 + 156), 0) << e.slot;
        EXPECT_EQ(u16(&v2.Instrument(), i + 12 + 158), 0) << e.slot;
    }
}

// The multi-port V7 estimate: per entry, Tx steps a x tr, Rx steps k x rr, Tx time
// a x tr x T + S x tr, Rx time w x k x rr + S x rr, with S the route switch time and T the Tx
// step width of the entry's duplex mode and w the entry's first Rx step width; no route gaps,
// no per-route step overheads. Here S is 7 ms (FDD) and 13 ms (TDD), T 3 and 7 ms (10 MHz).
TEST(LteNsftV2PlanTest, TheRouteSwitchEstimateChargesEachRouteTheSwitchTime) {
    LteNsftV2PlanSettings s = Roomy();
    s.stepRouteCounts = true;
    s.limits.routeOverheadA = 1;
    s.routeSwitchMs = LteNsftV2PlanSettings::RouteSwitchMs{7, 13};
    LteNsftV2Plan plan(s);
    const LteNsftBaseTestCase fdd = ListCase(1, 1, true);  // 3 Tx steps, 2 Rx steps
    ASSERT_EQ(plan.Add(fdd, Band(8, 8)).outcome, LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(fdd, Band(3, 1)).outcome, LteNsftV2Placement::kPlaced);
    plan.CloseBandSlot();
    // A TDD entry whose one Rx route is a placeholder: one Rx step of 10 ms.
    LteNsftV2BandInfo placeholder = Band(1, 1);
    placeholder.placeholderRx = true;
    ASSERT_EQ(plan.Add(ListCase(2, 38, false), placeholder).outcome, LteNsftV2Placement::kPlaced);
    const LteNsftV2Accounting& a = plan.Accounting();
    EXPECT_EQ(a.txSteps, 3u * 8 + 3u * 3 + 3u * 1);
    EXPECT_EQ(a.rxSteps, 2u * 8 + 2u * 1 + 1u * 1);
    EXPECT_EQ(a.totalSteps, a.txSteps + a.rxSteps);
    const uint64_t txTime = (3 * 8 * 3 + 7 * 8) + (3 * 3 * 3 + 7 * 3) + (3 * 1 * 7 + 13 * 1);
    const uint64_t rxTime = (100 * 2 * 8 + 7 * 8) + (100 * 2 * 1 + 7 * 1) + (10 * 1 * 1 + 13 * 1);
    EXPECT_EQ(a.txTime, txTime);
    EXPECT_EQ(a.rxTime, rxTime);
    EXPECT_EQ(a.totalTime, txTime + rxTime);

    // Judged by the plan itself, the estimate refuses the entry that takes the time past the
    // limit: the first entry's 3 x 8 x 3 + 7 x 8 + 100 x 2 x 8 + 7 x 8 = 1,784 ms fills it.
    s.limits.maxTotalTime = 1784;
    LteNsftV2Plan tight(s);
    ASSERT_EQ(tight.Add(fdd, Band(8, 8)).outcome, LteNsftV2Placement::kPlaced);
    const LteNsftV2PlaceResult over = tight.Add(fdd, Band(3, 1));
    EXPECT_EQ(over.outcome, LteNsftV2Placement::kOverLimit);
    EXPECT_STREQ(over.limit, "total time");
    EXPECT_EQ(tight.Accounting().totalTime, 1784u);
    EXPECT_EQ(tight.CaseCount(), 1u);
}

TEST(LteNsftV2PlanTest, MixedMcsWithinABandEntry) {
    LteNsftV2Plan plan(Roomy());
    ASSERT_EQ(plan.Add(ListCase(1, 1, true, 3, 2, 0), Band(1, 1)).outcome,
              LteNsftV2Placement::kPlaced);
    ASSERT_EQ(plan.Add(ListCase(2, 3, true, 3, 2, 2), Band(1, 1)).outcome,
              LteNsftV2Placement::kPlaced);
    EXPECT_FALSE(plan.MixedMcsBand()) << "one modulation per band entry";
    ASSERT_EQ(plan.Add(ListCase(3, 3, true, 3, 2, 1), Band(1, 1)).outcome,
              LteNsftV2Placement::kPlaced);
    ASSERT_TRUE(plan.MixedMcsBand());
    EXPECT_EQ(*plan.MixedMcsBand(), 1u);
}

TEST(LteNsftV2PlanTest, RecordBytes) {
    LteNsftV2PlanSettings s = Roomy();
    s.disableCloseLoop = 7;
    s.dlSyncPowerDbm = -62.5;
    s.timing.fddToTddSwitchTime = 11;
    s.timing.tddBandSwitchTime = 13;
    s.timing.tddDownlinkSyncTime = 300;
    LteNsftBaseTestCase c = ListCase(4, 1, true, 2, 2, 1);
    c.tx.uplinkPower[0] = 23.5f;
    c.tx.uplinkPower[1] = -10.3f;
    c.tx.rbOffset[1] = 12;
    c.tx.rbLength[1] = 25;
    c.tx.maps[1][1] = 0;  // no EVM on step 2
    LteNsftV2Plan plan(s);
    ASSERT_EQ(plan.Add(c, Band(1, 1)).outcome, LteNsftV2Placement::kPlaced);
    plan.SetupCommon();

    uint8_t req[sizeof(LteNsftPlanDutRequest)];
    std::memcpy(req, &plan.Request(), sizeof req);
    EXPECT_EQ(req[0], 1);
    EXPECT_EQ(req[6], 11);
    EXPECT_EQ(req[10], 13);
    EXPECT_EQ(req[14] | req[15] << 8, 300);
    EXPECT_EQ(req[16], 3) << "FDD width of 10 MHz";
    EXPECT_EQ(req[17], 7) << "TDD width of 10 MHz";
    EXPECT_EQ(req[20] | req[21] << 8, 4096);
    EXPECT_EQ(req[23], 7);
    EXPECT_EQ(req[24], 1);
    const uint8_t* slot = req + 26;
    EXPECT_EQ(slot[0] | slot[1] << 8, 1);
    EXPECT_EQ(slot[2] | slot[3] << 8, 19500);
    EXPECT_EQ(slot[4], 1);
    const uint8_t* entry = slot + 6;
    EXPECT_EQ(entry[68], 3);
    EXPECT_EQ(entry[69], 1);
    EXPECT_EQ(entry[72], 2) << "Tx steps";
    EXPECT_EQ(static_cast<int16_t>(entry[74] | entry[75] << 8), 23 * 256 + 128);
    EXPECT_EQ(static_cast<int16_t>(entry[76] | entry[77] << 8), -2636) << "-10.3 x 256 cut";
    EXPECT_EQ(entry[91], 12);
    EXPECT_EQ(entry[98], 50) << "full allocation: the bandwidth's RBs";
    EXPECT_EQ(entry[99], 25);
    EXPECT_EQ(entry[54] | entry[55] << 8, 100);
    EXPECT_EQ(entry[56] | entry[57] << 8, 90);

    uint8_t inst[sizeof(LteNsftPlanInstRecord)];
    std::memcpy(inst, &plan.Instrument(), sizeof inst);
    EXPECT_EQ(inst[0], 3);
    EXPECT_EQ(inst[1], 7);
    EXPECT_EQ(inst[3], 5);
    EXPECT_EQ(inst[4], 10);
    EXPECT_EQ(inst[9], 1);
    double sync = 0;
    std::memcpy(&sync, inst + 16, sizeof sync);
    EXPECT_DOUBLE_EQ(sync, -62.5);
    EXPECT_EQ(inst[24], 3);
    const uint8_t* band = inst + 28;
    EXPECT_EQ(band[0], 1) << "FDD";
    EXPECT_EQ(band[1], 1);
    EXPECT_EQ(band[2], 1);
    const uint8_t* f = band + 12;
    EXPECT_EQ(f[8], 1) << "EVM step 1";
    EXPECT_EQ(f[9], 0) << "no EVM step 2";
    EXPECT_EQ(f[56], 1) << "phase error step 1";
    EXPECT_EQ(f[64], 2);
    EXPECT_EQ(f[74], 25);
    EXPECT_EQ(f[73], 255) << "the instrument keeps the full-allocation mark";
    float power = 0;
    std::memcpy(&power, f + 88, sizeof power);
    EXPECT_FLOAT_EQ(power, -10.3f);
    EXPECT_EQ(f[121], 1) << "MCS";
    EXPECT_EQ(f[124], 2);
    EXPECT_EQ(f[130], 100);
    std::memcpy(&power, f + 140, sizeof power);
    EXPECT_FLOAT_EQ(power, -70.0f);
}

// The plan holds Tx powers in 1/256 dB in a signed 16-bit field (about +-128 dB): a step's
// power, or a sweep's start or step, beyond it is refused and nothing is placed.
TEST(LteNsftV2PlanTest, UnencodableTxPowerIsRefused) {
    struct Case {
        const char* what;
        bool sweep;
        float power, start, step;
    };
    const Case cases[] = {
        {"a step at 999 dBm", false, 999.0f, 0, 0},
        {"a sweep starting at 200 dBm", true, 0, 200.0f, -1.0f},
        {"a sweep stepping by -200 dB", true, 0, 23.0f, -200.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LteNsftBaseTestCase c = ListCase(1, 1, true);
        if (k.sweep) {
            c.operation = 1;
            c.tx.stepCount = 3;
            c.tx.start = k.start;
            c.tx.step = k.step;
            c.tx.end = k.start + 2 * k.step;
        } else {
            c.tx.uplinkPower[1] = k.power;
        }
        LteNsftV2Plan plan(Roomy());
        EXPECT_EQ(plan.Add(c, Band(1, 1)).outcome, LteNsftV2Placement::kTxPowerTooLarge);
        EXPECT_TRUE(plan.Empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
