// The NR list-mode test item on the bench: a Corm phone with n78 and n38 (TDD), n66 and n3
// (FDD), n3 with nine Tx routes. What the configuration read, the units and the plan must be
// is worked by hand from the CFG text, the phone's route tables and the limits the bench
// instrument reports; the check judges reports the phone and instrument made on the bench
// (through the item's traditional test), each foreseen from the bench's truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/nr/nr_list_v7_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_routes.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_nr.h"
#include "quorsim/nsft_nr_list_v7.h"
#include "support/journal_fields.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using U16s = std::vector<uint16_t>;

struct BandPlan {
    uint16_t band;
    uint32_t ulKhz, dlKhz;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    U16s txRoutes;
    uint16_t rxRoute;
    int txPort, rxPort;
    int scsKhz;
};
// In CFG order: the check must judge them n3, n66, n38, n78.
const BandPlan kPlans[] = {
    {78, 3500000, 3500000, 3300000, 3800000, 3300000, 3800000, {12}, 33, 5, 6, 30},
    {66, 1745000, 2145000, 1710000, 1780000, 2110000, 2200000, {10}, 31, 7, 8, 15},
    {38, 2595000, 2595000, 2570000, 2620000, 2570000, 2620000, {11}, 32, 9, 10, 30},
    {3,
     1747500,
     1842500,
     1710000,
     1785000,
     1805000,
     1880000,
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     30,
     11,
     12,
     15},
};
// A downlink-only band (no Tx route), not in kPlans: only the tests that add it have it.
const BandPlan kSdl{75, 0, 1480000, 0, 0, 1432000, 1517000, {}, 34, 0, 13, 15};
constexpr uint16_t kN38 = 2;  // its place in kPlans
constexpr float kTxPowers[2] = {10.0f, 20.0f};
constexpr double kRxLossDb[2] = {1.5, 2.5};
constexpr size_t kNrItemDpdOtfc = 25;  // the NR capability word of on-the-fly calibration

// A band's Rx route: its downlink range, losing kRxLossDb on the main and diversity paths.
quorsim::MmrfRxRouteTruth RxTruthOf(const BandPlan& p) {
    quorsim::MmrfRxRouteTruth rx;
    rx.band = p.band;
    rx.lowKhz = p.dlLowKhz;
    rx.highKhz = p.dlHighKhz;
    rx.lossDb[0] = kRxLossDb[0];
    rx.lossDb[1] = kRxLossDb[1];
    rx.saturationDbm = 0.0;
    return rx;
}

std::vector<std::string> g_rows;
void KeepRow(char* text) {
    g_rows.emplace_back(text);
}

class NrListItemBenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().nr.capability.calibrationItems[kNrItemDpdOtfc] = mmrf_testing::Capable(0);
        handle_->ResetTargetInfo();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.crystal.offsetPpb = 50.0;
        truth.crystal.ppbPerDacStep = 2.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        MmrfRfCapabilityTables& tables = Phone().nrTables;
        quorsim::mmrf_routes::RouteProfile routes;
        for (const BandPlan& p : kPlans) {
            tables.bands.push_back({p.band, 0, 0});
            tables.rxType1Routes.push_back({p.band, p.rxRoute});
            for (const uint16_t route : p.txRoutes) {
                tables.txRoutes.push_back({p.band, route, 1, 0, {20000, 0, 0, 0}});
                tables.txRxSyncRoutes.push_back({p.band, route, p.rxRoute});
                quorsim::MmrfTxRouteTruth tx;
                tx.band = p.band;
                tx.lowKhz = p.ulLowKhz;
                tx.highKhz = p.ulHighKhz;
                tx.bandwidthsKhz = {20000};
                for (double& gain : tx.paGainDb) {
                    gain = 20.0;
                }
                tx.nominalPaGainDb = 20.0;
                tx.saturationDbm = 30.0;
                truth.mmrf.tx[{1, route}] = tx;
            }
            // Each Rx route is triggered by its band's first Tx route.
            routes.txRoutesByRx.push_back({p.rxRoute, {p.txRoutes.front()}});
            truth.mmrf.rx[{1, p.rxRoute}] = RxTruthOf(p);
            quorsim::ports::SetPort(SimRat::kNr, p.band, 0, 0, p.txPort);
            quorsim::ports::SetPort(SimRat::kNr, p.band, 0, 1, p.rxPort);
        }
        quorsim::truth::Set(Id(), truth);
        quorsim::mmrf_routes::SetProfile(Id(), routes);
        UseCables(4.0, 4.0);
        limits.maxTxSteps = 60;
        limits.maxRxSteps = 60;
        limits.maxTotalSteps = 1000;
        limits.maxTotalTimeMs = 2000;
        limits.txStepWidthMs = 25;
        limits.frequencySwitchTimeMs = 8;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_RX, 1);
        UseCommon("");
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        g_rows.clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }
    // A new bench, phone and handle for the next case of a table.
    void Fresh() {
        TearDown();
        downlinkOnly_ = false;
        diversityCarkits_ = false;
        limits = {};
        SetUp();
    }

    // Every NR cable loses `trueDb`; the instrument compensates `compensatedDb`.
    void UseCables(double trueDb, double compensatedDb) {
        missDb_ = trueDb - compensatedDb;
        trueDb_ = trueDb;
        std::vector<BandPlan> plans(std::begin(kPlans), std::end(kPlans));
        if (downlinkOnly_) {
            plans.push_back(kSdl);
        }
        for (size_t i = 0; i < plans.size(); ++i) {
            UseCable(i, plans[i], trueDb, compensatedDb);
        }
    }
    // The cables of the band at `plan` in the plans lose `trueDb`, compensated by `compensatedDb`.
    void UseCable(size_t plan, const BandPlan& p, double trueDb, double compensatedDb) {
        if (diversityCarkits_) {
            quorsim::rf::SetTrueLoss(Id(), DiversityPort(plan), 2,
                                     {{10000, trueDb}, {40000, trueDb}});
        }
        for (int direction = 0; direction < 2; ++direction) {
            quorsim::ports::SetBandLoss(SimRat::kNr, p.band, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{10000, compensatedDb}, {40000, compensatedDb}});
        }
        if (!p.txRoutes.empty()) {
            quorsim::rf::SetTrueLoss(Id(), p.txPort, 0, {{10000, trueDb}, {40000, trueDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), p.rxPort, 1, {{10000, trueDb}, {40000, trueDb}});
    }
    void UseCommon(const std::string& lines) {
        std::string text =
            "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=20\n"
            "RX Measurement Bandwidth(MHz)=20\n" +
            lines;
        int n = 1;
        for (const BandPlan& p : kPlans) {
            char section[640];
            std::snprintf(section, sizeof section,
                          "[NR NSFT Test Case_%d]\nBAND Indicator=n%u\nUplink Frequency(1KHz)=%u\n"
                          "Downlink Frequency(1KHz)=%u\nUplink Bandwidth(MHz)=20\n"
                          "Downlink Bandwidth(MHz)=20\nUplink SCS(KHz)=%d\nDownlink SCS(KHz)=%d\n"
                          "Uplink Power (dBm)=%.1f, %.1f\nRB offset=0, 0\nRB Length=50, 50\n"
                          "Downlink Power (dBm)=-60, -70\nRSSI Test Bit Map=1, 0\n"
                          "BER Test Bit Map=0, 1\n",
                          n++, static_cast<unsigned>(p.band), p.ulKhz, p.dlKhz, p.scsKhz, p.scsKhz,
                          kTxPowers[0], kTxPowers[1]);
            text += section;
        }
        if (downlinkOnly_) {
            char section[512];
            std::snprintf(section, sizeof section,
                          "[NR NSFT Test Case_%d]\nBAND Indicator=n%u\nUplink Frequency(1KHz)=%u\n"
                          "Downlink Frequency(1KHz)=%u\nUplink Bandwidth(MHz)=20\n"
                          "Downlink Bandwidth(MHz)=20\nUplink SCS(KHz)=15\nDownlink SCS(KHz)=15\n"
                          "Uplink Power (dBm)=10\nRB offset=0\nRB Length=50\n"
                          "Downlink Power (dBm)=-60, -70\nRSSI Test Bit Map=1, 0\n"
                          "BER Test Bit Map=0, 1\n",
                          n++, static_cast<unsigned>(kSdl.band), kSdl.dlKhz, kSdl.dlKhz);
            text += section;
        }
        UseCfg(text);
    }
    // Every band's diversity path on car kit 1, whose cable has a port of its own wired to the
    // diversity antenna: the multi-port connection a list-mode run and its traditional
    // fallback use.
    static int DiversityPort(size_t plan) { return 20 + static_cast<int>(plan); }
    void UseDiversityCarkits() {
        diversityCarkits_ = true;
        std::vector<BandPlan> plans(std::begin(kPlans), std::end(kPlans));
        if (downlinkOnly_) {
            plans.push_back(kSdl);
        }
        Phone().carkits.nrTx.clear();
        Phone().carkits.nrRx.clear();
        for (size_t i = 0; i < plans.size(); ++i) {
            const BandPlan& p = plans[i];
            for (const uint16_t route : p.txRoutes) {
                Phone().carkits.nrTx.push_back({route, p.band, 0, 0xFF});
            }
            Phone().carkits.nrRx.push_back({p.rxRoute, p.band, 0, 1});
            quorsim::ports::SetPort(SimRat::kNr, p.band, 1, 1, DiversityPort(i));
        }
        handle_->ResetTargetInfo();
        UseCables(trueDb_, trueDb_ - missDb_);
    }
    // A band the phone only receives on (its Rx route 34 on main and diversity), tested by the
    // traditional item as a whole case.
    void AddDownlinkOnlyBand(const std::string& common = "") {
        downlinkOnly_ = true;
        MmrfRfCapabilityTables& tables = Phone().nrTables;
        tables.bands.push_back({kSdl.band, 1, 0});
        tables.rxType1Routes.push_back({kSdl.band, kSdl.rxRoute});
        handle_->ResetTargetInfo();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.rx[{1, kSdl.rxRoute}] = RxTruthOf(kSdl);
        quorsim::truth::Set(Id(), truth);
        quorsim::ports::SetPort(SimRat::kNr, kSdl.band, 0, 1, kSdl.rxPort);
        UseCables(trueDb_, trueDb_ - missDb_);
        UseCommon(common);
    }
    // n38's Tx route without a sync route and its Rx route without a trigger.
    void UnlinkN38() {
        Phone().nrTables.txRxSyncRoutes.erase(
            std::remove_if(Phone().nrTables.txRxSyncRoutes.begin(),
                           Phone().nrTables.txRxSyncRoutes.end(),
                           [](const auto& r) { return r.band == kPlans[kN38].band; }),
            Phone().nrTables.txRxSyncRoutes.end());
        handle_->ResetTargetInfo();
        quorsim::mmrf_routes::RouteProfile routes = quorsim::mmrf_routes::Profile(Id());
        routes.txRoutesByRx.erase(routes.txRoutesByRx.begin() + kN38);
        quorsim::mmrf_routes::SetProfile(Id(), routes);
    }

    // The code ParseNsftConfig fails with, 0 when it passes.
    int32_t Parse(CNrNsftV7ListModeClass& item) {
        try {
            item.ParseNsftConfig();
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            return static_cast<int32_t>(code);
        }
        return 0;
    }
    // The bands of the check rows, in the order they were first judged.
    static std::vector<std::string> JudgedBands() {
        std::vector<std::string> bands;
        for (const std::string& row : g_rows) {
            for (const BandPlan& p : kPlans) {
                const std::string name = "_Band" + std::to_string(p.band) + "_";
                if (row.find(name) != std::string::npos &&
                    (bands.empty() || bands.back() != name)) {
                    bands.push_back(name);
                }
            }
        }
        return bands;
    }
    // What the instrument reads of a configured power on a route: the PA's true gain over
    // the nominal one, through the compression, less what the compensation misses.
    double ForeseenTxDbm(uint16_t route, uint32_t ulKhz, double powerDbm) {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, route});
        return quorsim::mmrf_truth::CompressedTxDbm(
                   tx, powerDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, ulKhz) -
                           tx.nominalPaGainDb) -
               missDb_;
    }
    // The item's cases measured on the bench by its traditional test, then its check: the
    // check's status code (0 for a pass).
    int32_t MeasureAndCheck(CNrNsftV7ListModeClass& item) {
        item.CheckReports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        item.CheckReports().SetUtReportCallback(&KeepRow);
        CNrTradNsftV7Class& trad = item.TradNsft();
        EXPECT_EQ(trad.StartTest(trad.GetRunFlags(), item.TestCases()), 0);
        try {
            item.StartCheck();
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        }
        return 0;
    }
    void ExpectTxTruth(CNrNsftV7ListModeClass& item, double tolerance) {
        for (const NrNsftTestCase& c : item.TestCases()) {
            SCOPED_TRACE("n" + std::to_string(c.bandNo));
            ASSERT_EQ(c.txReport.size(), c.txRoutes.size());
            for (const NrNsftTxRouteReport& r : c.txReport) {
                ASSERT_EQ(r.stepReports.size(), 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(r.stepReports[s].txPowerDbm,
                                ForeseenTxDbm(r.route, c.tx.ulFrequencyKhz, kTxPowers[s]),
                                tolerance)
                        << "route " << r.route << " step " << s;
                }
            }
            ASSERT_EQ(c.rxReport.size(), 1u);
            for (const NrNsftRxStepReport& step : c.rxReport.front().stepReports) {
                if (step.kpiType == kNrRxRssi) {
                    EXPECT_NEAR(step.rssiMain, -60.0 - kRxLossDb[0] - missDb_, tolerance);
                }
            }
        }
    }

    quorsim::NsftInstrumentLimits limits;
    double missDb_ = 0.0;
    double trueDb_ = 4.0;
    bool downlinkOnly_ = false;
    bool diversityCarkits_ = false;
};

TEST_F(NrListItemBenchTest, ConfigurationTakesTheSlowerOfConfiguredAndInstrumentTimes) {
    struct Case {
        const char* what;
        const char* common;
        bool otfc;
        uint16_t txStep, freqSwitch;
    };
    // The configured Tx step is 20 ms and the frequency switch 5 ms unless set; the bench
    // instrument needs 25 and 8 ms; the phone's on-the-fly calibration adds 30 ms.
    const Case cases[] = {
        {"defaults, OTFC phone", "", true, 25 + 30, 8},
        {"defaults, no OTFC", "", false, 25, 8},
        {"configured slower", "NR_NSFT_TX_STEP_WIDTH=40\nNR_NSFT_FREQ_SWITCH_TIME=12\n", false, 40,
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone().nr.capability.calibrationItems[kNrItemDpdOtfc] =
            c.otfc ? mmrf_testing::Capable(0) : 0;
        handle_->ResetTargetInfo();
        UseCommon(c.common);
        CNrNsftV7ListModeClass item(Handle(), id_);
        ASSERT_EQ(Parse(item), 0);
        EXPECT_EQ(item.Timing().txStepWidth, c.txStep);
        EXPECT_EQ(item.Timing().freqSwitchTime, c.freqSwitch);
        EXPECT_EQ(item.Timing().dlSyncTime, 350);
        EXPECT_EQ(item.InstrumentSettings().maxTxSteps, 60u);
        EXPECT_EQ(item.InstrumentSettings().maxTotalTimeMs, 2000u);
        EXPECT_EQ(item.RxToTxRouteMap().at(31), 10);
        // Every case holds its band's routes from the phone's tables.
        std::vector<U16s> txRoutes;
        for (const NrNsftTestCase& tc : item.TestCases()) {
            txRoutes.push_back(tc.txRoutes);
        }
        EXPECT_EQ(txRoutes, (std::vector<U16s>{{12}, {10}, {11}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    }
}

// Where each unit went: (stage, band slot, frequency slot) and its type and routes.
struct Placement {
    uint16_t band;
    uint32_t type;
    U16s tx, rx;
    uint32_t stage, posX, posY;
    bool operator==(const Placement& o) const {
        return band == o.band && type == o.type && tx == o.tx && rx == o.rx && stage == o.stage &&
               posX == o.posX && posY == o.posY;
    }
};
std::ostream& operator<<(std::ostream& out, const Placement& p) {
    out << "n" << p.band << " " << NrListTestTypeName(p.type) << " tx(" << p.tx.size() << ") rx("
        << p.rx.size() << ") @" << p.stage << ":" << p.posX << "," << p.posY;
    return out;
}

std::vector<Placement> Placements(const NrListPlan& plan, const NrListUnits& units) {
    std::vector<Placement> out;
    for (size_t s = 0; s < plan.stages.size(); ++s) {
        for (const NrListPlanStep& step : plan.stages[s].steps) {
            const NrListModeTestUnit& u = units.at(step.testUnitIndex);
            out.push_back({u.bandNo, u.testType, u.txRoutes, u.rxRoutes, static_cast<uint32_t>(s),
                           step.posX, step.posY});
        }
    }
    return out;
}

TEST_F(NrListItemBenchTest, PlanPacksTheCasesUnitsAndLeavesUnlinkedRoutesToTheTraditionalTest) {
    UnlinkN38();
    CNrNsftV7ListModeClass item(Handle(), id_);
    ASSERT_EQ(Parse(item), 0);
    // By hand: each case's Tx routes in chunks of 8, each chunk carried by its first route
    // with a sync route; the Rx route broadcast on both paths (car kit 0 on both), triggered
    // by the band's first Tx route, joins the chunk that route leads. n3's ninth route is a
    // Tx unit of its own; n38 has neither a sync nor a trigger route and makes no unit.
    // Ports do not switch within a sequence, so a stage holds units of one car-kit triple:
    // the Tx-only unit (no diversity car kit) opens stage 1. Tx time per unit at 55 ms a step:
    // (55 x 2 + 20) x routes, 1,300 ms for stage 0, within 2,000 ms.
    const U16s n3First{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<Placement> want{
        {78, kNrListTxRxmRxd, {12}, {33}, 0, 0, 0},
        {66, kNrListTxRxmRxd, {10}, {31}, 0, 1, 0},
        {3, kNrListTxRxmRxd, n3First, {30}, 0, 2, 0},
        {3, kNrListTx, {9}, {30}, 1, 0, 0},
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first plan" : "second plan: no units of the first one kept");
        const NrListPlan plan = item.ArrangePlan();
        EXPECT_EQ(Placements(plan, item.TestUnits()), want);
        EXPECT_EQ(item.TestUnits().size(), want.size());
        EXPECT_TRUE(item.CheckIfAllArranged());
        ASSERT_EQ(plan.stages.size(), 2u);
        EXPECT_EQ(plan.stages[0].cost.totalTime, (55u * 2 + 20) * 10);
        EXPECT_EQ(plan.stages[0].bandCount, 3u);
    }
    // n38 is test case 3: its Tx route and its Rx route wait for the traditional test; every
    // other case's Rx set is there and empty.
    ASSERT_EQ(item.TradTxRouteSets().size(), 1u);
    EXPECT_EQ(item.TradTxRouteSets()[0].testCaseNo, 3);
    EXPECT_EQ(item.TradTxRouteSets()[0].routes, U16s({11}));
    std::vector<U16s> rxSets;
    for (const NrTradRouteSet& set : item.TradRxRouteSets()) {
        rxSets.push_back(set.routes);
    }
    EXPECT_EQ(rxSets, (std::vector<U16s>{{}, {}, {32}, {}}));
}

TEST_F(NrListItemBenchTest, AUnitAloneOverTheTxLimitFailsTheArrangement) {
    // n3's eight-route unit asks 16 Tx steps; the instrument takes 15 in a sequence.
    limits.maxTxSteps = 15;
    quorsim::nsft::SetInstrumentLimits(Id(), limits);
    CNrNsftV7ListModeClass item(Handle(), id_);
    ASSERT_EQ(Parse(item), 0);
    try {
        item.ArrangePlan();
        ADD_FAILURE() << "arranged";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Plan arrangement error");
        EXPECT_EQ(status.GetRat(), RAT_INDEX_NR);
    }
}

// The links every measuring test runs on: clean, with noise averaged, and a lossy cable whose
// compensation misses 0.2 dB of it.
struct CableCase {
    const char* what;
    quorsim::NoiseSigma noise;
    double trueDb, compensatedDb;
    double tolerance;
};
const CableCase kCableCases[] = {
    {"4 dB compensated", {}, 4.0, 4.0, 0.05},
    {"noise averaged", {0.15, 0.0, 0.15, 0.0}, 4.0, 4.0, 0.6},
    {"lossy 9 dB cable, 8.8 dB compensated", {}, 9.0, 8.8, 0.05},
};

// What the instrument's record of a slot must say, worked from the CFG and the plan above.
struct SlotWant {
    uint16_t band;
    uint16_t txRoutes;
    std::vector<double> rxTargets;
};

std::vector<SlotWant> SlotsOf(const quorsim::NrListV7Sequence& sequence) {
    std::vector<SlotWant> out;
    for (const quorsim::NrListV7SlotRun& slot : sequence.slots) {
        out.push_back({slot.band, slot.txRouteCount, slot.rxTargetsDbm});
        const BandPlan* plan = nullptr;
        for (const BandPlan& p : kPlans) {
            plan = p.band == slot.band ? &p : plan;
        }
        EXPECT_NE(plan, nullptr);
        if (plan != nullptr) {
            EXPECT_EQ(slot.ulFrequencyKhz, plan->ulKhz) << "n" << slot.band;
            EXPECT_EQ(slot.dlFrequencyKhz, plan->dlKhz) << "n" << slot.band;
        }
    }
    return out;
}
bool operator==(const SlotWant& a, const SlotWant& b) {
    return a.band == b.band && a.txRoutes == b.txRoutes && a.rxTargets == b.rxTargets;
}
std::ostream& operator<<(std::ostream& out, const SlotWant& s) {
    out << "n" << s.band << " tx(" << s.txRoutes << ") rx(" << s.rxTargets.size() << ")";
    return out;
}

TEST_F(NrListItemBenchTest, ARunMeasuresEveryRouteInListModeOrTraditionallyAtTheBenchTruth) {
    for (const CableCase& c : kCableCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UnlinkN38();
        UseCables(c.trueDb, c.compensatedDb);
        AddDownlinkOnlyBand();
        UseDiversityCarkits();
        quorsim::rf::SetNoise(c.noise);
        quorsim::journal::Clear();
        CNrNsftV7ListModeClass item(Handle(), id_);
        EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        // The two sequences as the plan placed the units: stage 0 with three band slots, stage 1
        // with n3's ninth route alone, each compensated by the instrument; a step without Rx
        // still has its -70 dBm Rx step.
        const auto sequences = quorsim::nsft::NrListV7Sequences(Id());
        ASSERT_EQ(sequences.size(), 2u);
        EXPECT_EQ(SlotsOf(sequences[0]),
                  (std::vector<SlotWant>{
                      {78, 1, {-60.0, -70.0}}, {66, 1, {-60.0, -70.0}}, {3, 8, {-60.0, -70.0}}}));
        EXPECT_TRUE(sequences[0].compensatedByInstrument);
        EXPECT_EQ(sequences[0].txStepsOnAir, 10u * 2u);
        EXPECT_EQ(SlotsOf(sequences[1]), (std::vector<SlotWant>{{3, 1, {-70.0}}}));
        EXPECT_TRUE(sequences[1].compensatedByInstrument);
        EXPECT_EQ(sequences[1].txStepsOnAir, 2u);
        EXPECT_FALSE(quorsim::nsft::NrListV7Running(Id()));
        // One stop after the last stage; the phone's sync ran these lists.
        EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_NR_NSFT_ListMode_Stop_r", Id()),
                  (std::vector<std::string>{"isSyncFree=0"}));
        EXPECT_EQ(Sent("QUOR_NRf_Start_TrxNsftV7_r"), 2u);
        // n38 (no sync, no trigger) and the downlink-only band were tested traditionally and
        // their reports appended; every report equals the truth.
        ExpectTxTruth(item, c.tolerance);
        for (const NrNsftTestCase& tc : item.TestCases()) {
            SCOPED_TRACE("n" + std::to_string(tc.bandNo));
            if (tc.rxReport.empty()) {
                continue;  // ExpectTxTruth has failed it
            }
            for (const NrNsftRxStepReport& step : tc.rxReport.front().stepReports) {
                if (step.kpiType == kNrRxBer) {
                    EXPECT_GT(step.crcOkMain, 0u);
                    EXPECT_EQ(step.crcFailMain, 0u) << "-70 dBm is far above the sensitivity";
                }
            }
        }
        EXPECT_GT(Sent("QUOR_NRf_StartMixRx_V7_r"), 0u) << "the traditional item measured";
    }
}

TEST_F(NrListItemBenchTest, EachBandSlotOfASequenceIsCompensatedByItsOwnCableLoss) {
    // Every cable loses 2 dB at 1 GHz rising to 8 dB at 4 GHz; each band's configured loss is
    // that truth over the band's own uplink and downlink ranges only. n78, n66 and n3 share
    // stage 0: the phone hears each slot's -70 dBm cell at -70 dBm, 4 dB above its -74 dBm
    // sensitivity, so no block errs. A slot compensated by another band's table would be
    // heard some 3.5 dB off (n3 and n66 low, below the sensitivity).
    Fresh();
    UnlinkN38();
    UseDiversityCarkits();
    const auto truthDb = [](uint32_t f100k) { return 2.0 + 6.0 * (f100k - 10000.0) / 30000.0; };
    const std::vector<quorsim::LossPoint> cable{{10000, 2.0}, {40000, 8.0}};
    for (size_t i = 0; i < std::size(kPlans); ++i) {
        const BandPlan& p = kPlans[i];
        const uint32_t ul[2] = {p.ulLowKhz / 100, p.ulHighKhz / 100};
        const uint32_t dl[2] = {p.dlLowKhz / 100, p.dlHighKhz / 100};
        quorsim::ports::SetBandLoss(SimRat::kNr, p.band, 0, quorsim::ports::kEveryCarkit,
                                    {{ul[0], truthDb(ul[0])}, {ul[1], truthDb(ul[1])}});
        quorsim::ports::SetBandLoss(SimRat::kNr, p.band, 1, quorsim::ports::kEveryCarkit,
                                    {{dl[0], truthDb(dl[0])}, {dl[1], truthDb(dl[1])}});
        quorsim::rf::SetTrueLoss(Id(), p.txPort, 0, cable);
        quorsim::rf::SetTrueLoss(Id(), p.rxPort, 1, cable);
        quorsim::rf::SetTrueLoss(Id(), DiversityPort(i), 2, cable);
        for (int path = 0; path < 2; ++path) {
            quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kNr, p.band, path, -74.0);
        }
    }
    CNrNsftV7ListModeClass item(Handle(), id_);
    EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    const auto sequences = quorsim::nsft::NrListV7Sequences(Id());
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0].slots.size(), 3u);
    ExpectTxTruth(item, 0.05);
    for (const NrNsftTestCase& tc : item.TestCases()) {
        SCOPED_TRACE("n" + std::to_string(tc.bandNo));
        ASSERT_FALSE(tc.rxReport.empty());
        for (const NrNsftRxStepReport& step : tc.rxReport.front().stepReports) {
            if (step.kpiType == kNrRxBer) {
                EXPECT_GT(step.crcOkMain, 0u);
                EXPECT_EQ(step.crcFailMain, 0u);
            }
        }
    }
}

// With ports switched inside a sequence, each stage logs the distinct car kits the instrument
// switches between: the phone's Tx car kit 0, and its Rx car kits 0 (main) and 1 (diversity).
TEST_F(NrListItemBenchTest, SwitchingInsideASequencePrintsTheStagesCarkitLists) {
    UseCommon("NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n");
    UseDiversityCarkits();
    testing_support::CapturedLog log;
    CNrNsftV7ListModeClass item(Handle(), id_);
    item.Run();  // the lists are printed before any stage measures; its verdict is not judged here
    const std::vector<std::string> lines = log.TextsOf(Id());
    const std::vector<std::string> want = {
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectTxCarkitList()",
        "txCarkitList->carkit[0] = 0 ",
        "txCarkitList->enableCarkitCount = 1 ",
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectRxCarkitList()",
        "rxCarkitList->carkit[0] = 0 ",
        "rxCarkitList->carkit[1] = 1 ",
        "rxCarkitList->enableCarkitCount = 2 "};
    const auto first = std::find(lines.begin(), lines.end(), want[0]);
    ASSERT_GE(std::distance(first, lines.end()), static_cast<long>(want.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(want.size())), want);
    EXPECT_GE(std::count(lines.begin(), lines.end(), want[0]),
              static_cast<long>(quorsim::nsft::NrListV7Sequences(Id()).size()));
}

TEST_F(NrListItemBenchTest, InCarkitModeTheLibraryCorrectsEveryStageByItsCarkitLosses) {
    // The instrument compensates nothing in car-kit mode, not even the one-slot stage; the
    // library adds car kit 0's and 1's tables (0.2 dB short of the true 9 dB cables). Every route
    // is in list mode: n38 joins stage 0 as its fourth band slot.
    quorsim::ports::SetCarkitMode(true);
    for (int direction = 0; direction < 2; ++direction) {
        quorsim::ports::SetCarkitLoss(direction, 0, {{10000, 8.8}, {40000, 8.8}});
    }
    quorsim::ports::SetCarkitLoss(1, 1, {{10000, 8.8}, {40000, 8.8}});  // the diversity car kit
    UseCables(9.0, 8.8);
    UseDiversityCarkits();
    CNrNsftV7ListModeClass item(Handle(), id_);
    EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    const auto sequences = quorsim::nsft::NrListV7Sequences(Id());
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_FALSE(sequences[0].compensatedByInstrument);
    EXPECT_FALSE(sequences[1].compensatedByInstrument);
    ExpectTxTruth(item, 0.05);
}

TEST_F(NrListItemBenchTest, SwitchingInsideASequenceMeasuresEachRouteThroughItsCarkitsCable) {
    // The library switches no port itself: the instrument takes each route through the ports
    // of the car kits its slot names. Every report lands on the truth, on a clean, a noisy and
    // a lossy compensated cable.
    for (const CableCase& c : kCableCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseCommon("NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n");
        UseCables(c.trueDb, c.compensatedDb);
        UseDiversityCarkits();
        quorsim::rf::SetNoise(c.noise);
        CNrNsftV7ListModeClass item(Handle(), id_);
        EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        EXPECT_FALSE(quorsim::nsft::NrListV7Sequences(Id()).empty());
        ExpectTxTruth(item, c.tolerance);
    }
    // A route that sends 3 dB under what it is told fails its own row only.
    Fresh();
    UseCommon("NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n");
    UseDiversityCarkits();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (double& gain : truth.mmrf.tx[{1, 10}].paGainDb) {
        gain = 17.0;
    }
    quorsim::truth::Set(Id(), truth);
    g_rows.clear();
    CNrNsftV7ListModeClass item(Handle(), id_);
    item.CheckReports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    item.CheckReports().SetUtReportCallback(&KeepRow);
    EXPECT_EQ(item.Run(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    std::set<std::string> failed;
    for (const std::string& row : g_rows) {
        if (row.find("FAIL") != std::string::npos) {
            failed.insert(row.find("_Band66_UL1745000_Route10_") != std::string::npos ? "n66 Tx"
                                                                                      : row);
        }
    }
    EXPECT_EQ(failed, (std::set<std::string>{"n66 Tx"}));
}

TEST_F(NrListItemBenchTest, TheFallbackLogsEachCollectorsLinesUnderItsOwnHeadline) {
    // n38 (test case 3) has neither a sync nor a trigger route, so its Rx route 32 is left to
    // the traditional flow; n75 (test case 5) only receives.
    UnlinkN38();
    AddDownlinkOnlyBand();
    UseDiversityCarkits();
    testing_support::CapturedLog log;
    CNrNsftV7ListModeClass item(Handle(), id_);
    EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    const std::vector<std::string> lines = log.TextsOf(Id());
    const std::string item_ = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";
    const std::vector<std::string> want = {
        item_ + "StartTradNsftTest()",
        item_ + "CollectTRxRouteTestCase()",
        "RX route tested by traditional mode : testCase(3) segment(0) RX routes = 32",
        item_ + "CollectRxOnlyBandTestCase()",
        "testCase(5) bandNo(75) is RX only band. Test by traditional NSFT ",
        item_ + "CopyTRxReport()",
        item_ + "CopyTRxReport() Save testCase(3) testCaseSegment(0) RX report by traditional mode",
        item_ + "CopyTRxReport() Save testCase(5) testCaseSegment(0) RX report by traditional mode",
    };
    auto at = lines.begin();
    for (const std::string& text : want) {
        at = std::find(at, lines.end(), text);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << text;
    }
}

// A run that passes retries nothing: with retries allowed it checks once and says so; with
// none allowed it does not even check before the final check.
TEST_F(NrListItemBenchTest, APassingRunRetriesNothing) {
    const struct {
        const char* retries;
        size_t checks;  // "... For Retry" check lines
        size_t goodLines;
    } cases[] = {{"2", 2, 1}, {"0", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        Fresh();
        UnlinkN38();
        UseDiversityCarkits();
        UseCommon(std::string("NSFT Retry Count By Step=") + c.retries + "\n");
        testing_support::CapturedLog log;
        CNrNsftV7ListModeClass item(Handle(), id_);
        EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        size_t checks = 0, good = 0, retried = 0, counted = 0;
        for (const std::string& line : log.TextsOf(Id())) {
            checks += line == "=== Start RX Check For Retry ===" ||
                      line == "=== Start TX Check For Retry ===";
            good += line == "Good ! No failed steps, no need to retry any";
            retried += line.find("Check And Retry Start") != std::string::npos;
            counted += line == std::string(
                                   "Check result and retry by traditional NSFT when fail, "
                                   "retry count = ") +
                                   c.retries;
        }
        EXPECT_EQ(counted, 1u);
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(good, c.goodLines);
        EXPECT_EQ(retried, 0u);
    }
}

TEST_F(NrListItemBenchTest, AFirstRunErrorIsReplacedByTheRetryAndAPersistentOneFails) {
    struct Case {
        const char* what;
        unsigned int glitched;  // transmissions of n66's route 10 that leave 3 dB low
        uint32_t status;
        int32_t code;
    };
    const Case cases[] = {
        {"first run only", 1, 0, 0},
        {"every run", 1000, 1, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UnlinkN38();
        UseDiversityCarkits();
        UseCommon("NSFT Retry Count By Step=1\n");
        quorsim::NrNsftFaults faults;
        faults.puschGlitch = {10, -3.0, c.glitched};
        quorsim::nsft::SetNrFaults(Id(), faults);
        g_rows.clear();
        CNrNsftV7ListModeClass item(Handle(), id_);
        item.CheckReports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        item.CheckReports().SetUtReportCallback(&KeepRow);
        EXPECT_EQ(item.Run(), c.status);
        if (c.code != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
        }
        const NrNsftTestCase* n66 = nullptr;
        for (const NrNsftTestCase& tc : item.TestCases()) {
            n66 = tc.bandNo == 66 ? &tc : n66;
        }
        ASSERT_NE(n66, nullptr);
        ASSERT_EQ(n66->txReport.size(), 1u);
        const NrNsftTxRouteReport& route = n66->txReport.front();
        ASSERT_EQ(route.stepReports.size(), 2u);
        ASSERT_EQ(route.retryNumbers.size(), 2u);
        const double truth = ForeseenTxDbm(10, n66->tx.ulFrequencyKhz, kTxPowers[0]);
        if (c.code == 0) {
            EXPECT_EQ(route.retryNumbers[0], 1) << "step 0 comes from retry 1";
            EXPECT_NEAR(route.stepReports[0].txPowerDbm, truth, 0.05);
        } else {
            EXPECT_NEAR(route.stepReports[0].txPowerDbm, truth - 3.0, 0.05);
            bool failedRow = false;
            for (const std::string& row : g_rows) {
                failedRow = failedRow || (row.find("FAIL") != std::string::npos &&
                                          row.find("_Route10_") != std::string::npos);
            }
            EXPECT_TRUE(failedRow) << "the failure names its row";
        }
        // The second step is the route's second transmission: low only when every one is.
        EXPECT_NEAR(
            route.stepReports[1].txPowerDbm,
            ForeseenTxDbm(10, n66->tx.ulFrequencyKhz, kTxPowers[1]) - (c.code == 0 ? 0.0 : 3.0),
            0.05);
    }
}

TEST_F(NrListItemBenchTest, APhoneOrInstrumentFailureEndsTheRunWithAFailureAndStopsTheList) {
    struct Case {
        const char* what;
        const char* function;
        unsigned int nth;
        int result;
        int32_t code;  // 0: any failure code
    };
    // Three stages: the time limit keeps n3's eight-route unit apart from n78 and n66.
    const Case cases[] = {
        {"phone fails stage 2 of 3", "QUOR_NRf_Start_TrxNsftV7_r", 2, 1, 4006},
        {"instrument presetting", "VANTIX_NR_NSFT_PreSetting_r", 1, 1, 5011},
        {"list presetting", "VANTIX_NR_NSFT_ListMode_PreSetting_r", 1, 1, 5011},
        {"initiation of stage 2", "VANTIX_NR_NSFT_ListMode_Initiate_r", 2, 1, 5011},
        {"fetch of stage 1", "VANTIX_NR_NSFT_ListMode_FetchResult_r", 1, 1, 5011},
        {"car-kit mode query", "VANTIX_Common_IsCarkitMode_r", 1, -1, 0},
        {"stop after the last stage", "VANTIX_NR_NSFT_ListMode_Stop_r", 1, 1, 5011},
        {"Tx port switch of stage 1", "VANTIX_NR_SwitchRfPort_r", 1, 1, 0},
        {"Rx broadcast switch of stage 2", "VANTIX_NR_SwitchMultiRxPorts_r", 2, 1, 0},
        {"averaged cable loss of stage 1", "VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r", 1, 1, 0},
        {"cable-loss offset of stage 1", "VANTIX_NR_GetCableLossOffsetByBand_r", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UnlinkN38();
        limits.maxTotalTimeMs = 1100;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.nthCall = c.nth;
        spec.handle = Id();
        spec.result = c.result;
        quorsim::failures::Inject(spec);
        CNrNsftV7ListModeClass item(Handle(), id_);
        EXPECT_EQ(item.Run(), 1u);
        if (c.code != 0) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
        } else {
            EXPECT_NE(item.ErrorStatus().GetCode(), 0);
        }
        // Every failure but that of the stop itself leaves the list stopped.
        const bool stopFailed = std::string(c.function) == "VANTIX_NR_NSFT_ListMode_Stop_r";
        EXPECT_EQ(quorsim::nsft::NrListV7Running(Id()), stopFailed);
        quorsim::failures::Clear();
        if (std::string(c.function) == "QUOR_NRf_Start_TrxNsftV7_r") {
            // The item's failure is the code alone: its lines name the call and the result.
            EXPECT_STREQ(item.ErrorStatus().GetDetail(), "");
            // Stage 2's results are fetched before the failure; stage 3 never runs; stage 1's
            // reports stay.
            EXPECT_EQ(quorsim::nsft::NrListV7Sequences(Id()).size(), 2u);
            EXPECT_EQ(Sent("QUOR_NRf_Start_TrxNsftV7_r"), 2u);
            EXPECT_EQ(Sent("VANTIX_NR_NSFT_ListMode_Stop_r"), 1u);
            size_t kept = 0;
            for (const NrNsftTestCase& tc : item.TestCases()) {
                kept += tc.txReport.size();
            }
            EXPECT_EQ(kept, 2u) << "n78's and n66's Tx reports of stage 1";
        }
    }
}

TEST_F(NrListItemBenchTest, PhoneAnswersThatCannotBeJudgedFailTheRun) {
    struct Case {
        const char* what;
        quorsim::NrListV7Faults faults;
        int32_t code;
        const char* detailStart;
    };
    const Case cases[] = {
        {"zero CRC counts",
         {true, 0},
         3000,
         "CNrNsftV7ListModeClass::SaveDutRxStepResult: RXM total CRC count is zero."},
        {"one Rx step short", {false, -1}, 4005, "Rx step count mismatch: stage 0"},
        {"one Rx step more", {false, 1}, 4005, "Rx step count mismatch: stage 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UnlinkN38();
        quorsim::nsft::SetNrListV7Faults(Id(), c.faults);
        CNrNsftV7ListModeClass item(Handle(), id_);
        EXPECT_EQ(item.Run(), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), c.code);
        EXPECT_EQ(std::string(item.ErrorStatus().GetDetail()).rfind(c.detailStart, 0), 0u)
            << item.ErrorStatus().GetDetail();
        EXPECT_FALSE(quorsim::nsft::NrListV7Running(Id()));
    }
}

TEST_F(NrListItemBenchTest, CheckJudgesFddBandsFirstAndEachRouteAgainstTheTruth) {
    for (const CableCase& c : kCableCases) {
        SCOPED_TRACE(c.what);
        quorsim::rf::SetNoise(c.noise);
        UseCables(c.trueDb, c.compensatedDb);
        g_rows.clear();
        CNrNsftV7ListModeClass item(Handle(), id_);
        ASSERT_EQ(Parse(item), 0);
        EXPECT_EQ(MeasureAndCheck(item), 0);
        // The Rx check, then the Tx check, each FDD first and bands ascending (the CFG lists
        // n78, n66, n38, n3).
        const std::vector<std::string> order{"_Band3_", "_Band66_", "_Band38_", "_Band78_"};
        std::vector<std::string> both = order;
        both.insert(both.end(), order.begin(), order.end());
        EXPECT_EQ(JudgedBands(), both);
        ExpectTxTruth(item, c.tolerance);
    }
}

TEST_F(NrListItemBenchTest, ARouteThreeDecibelsLowFailsTheCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (double& gain : truth.mmrf.tx[{1, 10}].paGainDb) {
        gain = 17.0;  // n66's route sends 3 dB under what it is told
    }
    quorsim::truth::Set(Id(), truth);
    CNrNsftV7ListModeClass item(Handle(), id_);
    ASSERT_EQ(Parse(item), 0);
    EXPECT_EQ(MeasureAndCheck(item), 4000);
    ExpectTxTruth(item, 0.05);
    std::set<std::string> failedBands;
    for (const std::string& row : g_rows) {
        if (row.find("FAIL") != std::string::npos) {
            failedBands.insert(
                row.find("_Band66_UL1745000_Route10_") != std::string::npos ? "n66 Tx" : row);
        }
    }
    EXPECT_EQ(failedBands, (std::set<std::string>{"n66 Tx"}));
}

TEST_F(NrListItemBenchTest, WithTxAndRxOffTheCheckJudgesNothing) {
    CNrNsftV7ListModeClass item(Handle(), id_);
    ASSERT_EQ(Parse(item), 0);
    CNrTradNsftV7Class& trad = item.TradNsft();
    EXPECT_EQ(trad.StartTest(trad.GetRunFlags(), item.TestCases()), 0);
    handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_TX, 0);
    handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_RX, 0);
    // Every Tx step 3 dB low in the reports, which a Tx check would fail.
    for (NrNsftTestCase& c : item.TestCases()) {
        for (NrNsftTxRouteReport& r : c.txReport) {
            for (NrNsftTxStepReport& step : r.stepReports) {
                step.txPowerDbm -= 3.0;
            }
        }
    }
    item.CheckReports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
    item.CheckReports().SetUtReportCallback(&KeepRow);
    EXPECT_NO_THROW(item.StartCheck());
    EXPECT_TRUE(g_rows.empty());
}

TEST_F(NrListItemBenchTest, ConfigurationRefusals) {
    struct Case {
        const char* what;
        std::string cfg;  // replaces the whole CFG when set
        const char* common;
        const char* failing;  // an instrument call the bench fails
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"EVM type 1", "", "EVM_Measurement_type=1\n", nullptr, 1002,
         "Section:[NR NSFT Common Settings], Keyword:EVM_Measurement_type, value:1"},
        {"no Tx bandwidth",
         "[NR NSFT Common Settings]\nRX Measurement Bandwidth(MHz)=20\nTX Measurement "
         "Bandwidth(MHz)=\n",
         "", nullptr, 1001,
         "Section:[NR NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz)"},
        {"no test case",
         "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=20\nRX Measurement "
         "Bandwidth(MHz)=20\n",
         "", nullptr, 1000, "Section:[NR NSFT Test Case_1]"},
        {"no Rx bandwidth",
         "[NR NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=20\nRX Measurement "
         "Bandwidth(MHz)=\n",
         "", nullptr, 1001,
         "Section:[NR NSFT Common Settings], Keyword:RX Measurement Bandwidth(MHz)"},
        {"instrument refuses its list settings", "", "", "VANTIX_NR_NSFT_GET_SpecificSettings_r",
         5011, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.cfg.empty()) {
            UseCfg(c.cfg);
        } else {
            UseCommon(c.common);
        }
        if (c.failing != nullptr) {
            quorsim::FailureSpec spec;
            spec.function = c.failing;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
        }
        quorsim::journal::Clear();
        CNrNsftV7ListModeClass item(Handle(), id_);
        try {
            item.ParseNsftConfig();
            ADD_FAILURE() << "parsed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code);
            if (c.detail != nullptr) {
                EXPECT_STREQ(status.GetDetail(), c.detail);
            }
        }
        quorsim::failures::Clear();
        // A refused configuration is refused before a route is asked for.
        if (c.code == 1002 || c.code == 1001) {
            EXPECT_EQ(
                Sent("QUOR_NRf_GetRfCapability_r") + Sent("QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r"),
                0u);
        }
    }
}

TEST(NrListTimeReport, TotalsAndAveragesOverTheStagesOrOneWhenNoneRan) {
    const std::vector<std::string> none = NrListTimeReportLines({}, 700);
    ASSERT_EQ(none.size(), 7u);
    EXPECT_EQ(none[1], "totalInstPortConfigTime(ms)   = 0, average = 0");
    EXPECT_EQ(none[6], "tradNsftTime(ms)              = 700");
    // Stage times (dut, cmd, port, fetch): (100, 10, 3, 40) and (201, 20, 4, 41).
    const std::vector<std::string> two =
        NrListTimeReportLines({{100, 10, 3, 40}, {201, 20, 4, 41}}, 0);
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two[1],
              "command[  0]         3                    10                   100             "
              "   40");
    EXPECT_EQ(two[3], "totalInstPortConfigTime(ms)   = 7, average = 3");
    EXPECT_EQ(two[4], "totalInstCmdTime(ms)          = 30, average = 15");
    EXPECT_EQ(two[5], "( totalInstPortConfigTime + totalInstCmdTime(ms) = 37 )");
    EXPECT_EQ(two[6], "totalDutTime(ms)              = 301, average = 150");
    EXPECT_EQ(two[7], "totalInstFetchTime(ms)        = 81, average = 40");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
