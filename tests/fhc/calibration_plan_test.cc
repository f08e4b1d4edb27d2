/*
 * Builds calibration plans by hand on a simulated phone and checks how they own, read, print and
 * price their rounds. Each test takes calibration units from the fixture's set, wraps them in
 * arrangement units, stores those in the plan's rounds and calls the plan directly. Results are
 * read from return values, from lines in the captured log and from the code and detail that
 * Failure extracts. The arrangement units pass to the plan with the rounds, while the calibration
 * units stay with the fixture. Tests that depend on the modem generation must set up the phone and
 * reset the handle's target information before they create the plan.
 */
#include "fhc/calibration_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "quorsim/control.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using plan_testing::UnitSet;
using quorsim::SimRat;
using target_testing::LinesWith;

// Counts the arrangement units the plan deletes.
int g_deleted = 0;
// Stands in for any arrangement unit whose deletion matters. The destructor overrides a virtual
// one, so a delete through a base pointer is counted too.
class CountedRxUnit final : public CRxArrangementUnit {
  public:
    ~CountedRxUnit() override { ++g_deleted; }
};

class CalibrationPlanTest : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        // The counter is global and outlives the fixture, so without this reset a test would start
        // from the count an earlier one left.
        g_deleted = 0;
    }
    // The rat picks the radio: 0 is LTE and 1 is NR, as the cable loss tests use it. The plan
    // keeps a pointer to the fixture's status, so it must not outlive the fixture.
    std::unique_ptr<CCalibrationPlan> Plan(uint32_t rat = 0) {
        auto plan = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), rat);
        plan->pStatus = &status_;
        return plan;
    }
    // Returns a raw pointer whose owner is whoever stores it: ClearPlan or the plan's destructor
    // deletes it once it is in the rounds, otherwise the test must. The wrapper is an Rx unit even
    // around a Tx calibration unit, so the carkit tests depend on the calibration unit's type
    // alone.
    CBasicArrangementUnit* Unit(CBasicCalibrationUnit* cal) {
        auto* unit = new CountedRxUnit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        return unit;
    }

    // Owns the calibration units that arrangement units only point to. A plan local to a test is
    // destroyed before this member, so those pointers hold for the plan's whole life.
    UnitSet units_;
    CQuorErrorStatus status_;
};

TEST_F(CalibrationPlanTest, ClearPlanDeletesEveryUnitAndGetRoundCopiesOneRound) {
    auto plan = Plan();
    CRxCalibrationUnit* rx = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 1, 2, 3);
    // Two units and one unit make the three deletions expected below. All three share one
    // calibration unit, so a plan that also deleted calibration units would free it repeatedly.
    plan->rounds = {{Unit(rx), Unit(rx)}, {Unit(rx)}};
    plan->routeReportsV9.resize(2);
    plan->routeReports.resize(1);
    EXPECT_EQ(plan->GetRound(1), plan->rounds[1]);
    // Index 2 is one past the last round and gives an empty round, not a failure.
    EXPECT_TRUE(plan->GetRound(2).empty());
    plan->ClearPlan();
    EXPECT_EQ(g_deleted, 3);
    EXPECT_TRUE(plan->rounds.empty());
    EXPECT_TRUE(plan->routeReports.empty());
    EXPECT_TRUE(plan->routeReportsV9.empty());
    plan->rounds = {{Unit(rx)}};
    // Destroying a plan that still holds a unit deletes it as well, which moves the count from 3
    // to 4.
    plan.reset();
    EXPECT_EQ(g_deleted, 4);
}

TEST_F(CalibrationPlanTest, TheCarkitsOfARoundFollowItsTxAndOtherUnits) {
    auto plan = Plan();
    CTxCalibrationUnit* tx = units_.Tx(0, 1, 3, 2);
    CTxCalibrationUnit* tas = units_.Tx(1, 1, 1, 2, CAL_DATA_TAS_TX);
    CTxCalibrationUnit* mc = units_.Tx(2, 1, 7, 2, CAL_DATA_TX_MULTI_COUPLER);
    CRxCalibrationUnit* rx = units_.Rx(3, 1, CAL_DATA_RX_TYPE1, 5, 2, 2);
    plan->rounds = {{Unit(rx), Unit(tx), Unit(tas), Unit(mc)}, {Unit(rx)}};
    // Only the plain Tx unit counts here; the TAS Tx carkit 1 and the multi-coupler carkit 7
    // appear in neither of these two answers.
    EXPECT_EQ(plan->GetCarkitInARound(plan->rounds[0], true), std::vector<uint8_t>{3});
    // The carkits keep the unit's own order, 5 before 2, unlike the ascending lists of
    // CollectAllCarkitInARound.
    EXPECT_EQ(plan->GetCarkitInARound(plan->rounds[0], false), (std::vector<uint8_t>{5, 2}));
    EXPECT_TRUE(plan->GetCarkitInARound(plan->rounds[1], true).empty());
    // The other types end at TAS Rx (9): a TAS Rx unit gives the Rx carkits, a unit of a type
    // past it is skipped.
    CRxCalibrationUnit* tasRx = units_.Rx(5, 1, CAL_DATA_TAS_RX, 9, 4, 2);
    CRxCalibrationUnit* unknown = units_.Rx(6, 1, 10, 6, 8, 2);
    plan->rounds.push_back({Unit(unknown), Unit(tx), Unit(tasRx)});
    EXPECT_EQ(plan->GetCarkitInARound(plan->rounds[2], false), (std::vector<uint8_t>{9, 4}));
    EXPECT_EQ(plan->GetCarkitInARound(plan->rounds[2], true), std::vector<uint8_t>{3});
    std::vector<uint8_t> txCarkits;
    std::vector<uint8_t> rxCarkits;
    // This call takes in the types skipped above: TAS Tx carkit 1 joins the Tx list, while
    // multi-coupler carkit 7 goes to the Rx list. Both lists come out ascending, so 3 then 1 in
    // the round becomes {1, 3}.
    plan->CollectAllCarkitInARound(plan->rounds[0], &txCarkits, &rxCarkits);
    EXPECT_EQ(txCarkits, (std::vector<uint8_t>{1, 3}));
    EXPECT_EQ(rxCarkits, (std::vector<uint8_t>{2, 5, 7}));

    ArrangementRound broken = {Unit(nullptr)};
    const auto [code, detail] = Failure([&] { plan->GetCarkitInARound(broken, true); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "NULL pointer:pCalUnit");
    // This round was never stored in the plan, so the test has to delete its unit itself.
    delete broken[0];
}

TEST_F(CalibrationPlanTest, ThePrintoutShowsEveryRoundAndTheAssignedFrequencyCount) {
    plan_testing::UseLtePhone(Id(), 7);
    // The handle keeps what it has read from the phone, so the new generation is seen only after
    // this reset.
    handle_->ResetTargetInfo();
    auto plan = Plan();
    CRxCalibrationUnit* rx = units_.Rx(4, 3, CAL_DATA_RX_TYPE1, 5, 6, 6);
    CBasicArrangementUnit* unit = Unit(rx);
    // Assigns the first and last of the six frequencies, 2110000 and 2115000, to make the
    // arrangement's count differ from the calibration unit's.
    unit->SetAssignedList({rx->RouteKey().frequencies[0], rx->RouteKey().frequencies[5]});
    unit->instStep = 24;
    unit->arrgmtUnitIdx = 7;
    plan->rounds = {{unit}};
    plan->PrintAllPlan();
    plan->PrintCalUnitInPlan(rx);
    EXPECT_EQ(LinesWith("[Param] round count: 1"), 1u);
    EXPECT_EQ(LinesWith("[ ROUND 0 ]"), 1u);
    // The arrangement-unit line counts the two assigned frequencies, the calibration-unit line
    // shows the full list.
    EXPECT_EQ(LinesWith("ArrgmtUnit[  7], CalUnit:  4,        RX_Type1(RX_T1_SC), Band:  3"), 1u);
    EXPECT_EQ(LinesWith("freqCount: 2, isEnRoute: 0, rxCarkit: (5, 6), instStep: 24"), 1u);
    EXPECT_EQ(LinesWith("CalUnit[  4]        RX_Type1, Band:  3"), 1u);
    EXPECT_EQ(LinesWith("freqCount: 6(2110000, 2111000, 2112000, 2113000, 2114000, 2115000)"), 1u);
    EXPECT_EQ(Failure([&] { plan->PrintCalUnitInPlan(nullptr); }).second, "NULL pointer:calUnit");
    plan->ClearPlan();
    plan->PrintAllPlan();
    EXPECT_EQ(LinesWith("[Param] round count: 0"), 1u);
}

// Every line form of the printouts, written from the line forms of the plan's log, for a Tx, a
// multi-coupler and an Rx unit in each generation: generation 6 names the SX list, generation 7
// the verify index and the RF route list (the Rx arrangement line also the Rx attribute index,
// the Tx calibration-unit line the first and the middle frequency's PRF lists); any other
// generation prints only the multi-coupler arrangement line.
struct PrintCase {
    uint8_t generation;
    std::string txArrgmtLine;  // empty: no Tx or Rx arrangement line
    std::string rxArrgmtLine;
    std::string txUnitLine;
    std::string rxUnitLine;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of PrintCase. The cast keeps the uint8_t from being streamed as a character.
void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << "generation " << static_cast<int>(c.generation);
}

// Many expected values come from UnitSet's numbering: CalIdx is 100 plus the unit number for Tx
// and 200 plus it for Rx, hence 102 and 204. Tx unit 2 starts at 1920000 + 200 kHz and rises by
// 1000. Changing those formulas breaks these strings.
std::vector<PrintCase> PrintCases() {
    // The type names right-aligned in 25 places.
    const std::string tx25 = std::string(23, ' ') + "TX";
    // Seven spaces and eight letters fill 15 places; the path name in brackets, "(RX_T2_P1)",
    // fills the other 10.
    const std::string rx15 = std::string(7, ' ') + "RX_Type2";
    return {
        {6,
         "ArrgmtUnit[ 11], CalUnit:  2, " + tx25 +
             ", Band:  1, CalIdx: 102, FeIdx:     5, sxListIndex: 1, SxIdx: (3, 4), freqCount: 1, "
             "BwIdx: 2, BwKhz:10000, txCarkit: (3), instStep: 6, isDummyTxCalUnit: 1, "
             "isDummyArrgmtTx: 1",
         "ArrgmtUnit[ 13], CalUnit:  4, " + rx15 +
             "(RX_T2_P1), Band:  3, CalIdx: 204, FeIdx:     1, sxListIndex: 2, SxIdx: (1, 2), "
             "freqCount: 4, isEnRoute: 1, rxCarkit: (5, 6), instStep: 5",
         "CalUnit[  2]              TX, Band:  1, CalIdx: 102, FeIdx:     5, sxListIndex: 1, "
         "SxIdx: (3, 4), BwIdx: 2, BwKhz:10000, txCarkit: (3), dummy: 1, "
         "freqCount: 3(1920200, 1921200, 1922200)",
         "CalUnit[  4]        RX_Type2, Band:  3, CalIdx: 204, FeIdx:     1, sxListIndex: 2, "
         "SxIdx: (1, 2), isEnRoute: 1, rxCarkit: (5, 6), "
         "freqCount: 4(2110000, 2111000, 2112000, 2113000)"},
        {7,
         "ArrgmtUnit[ 11], CalUnit:  2, " + tx25 +
             ", Band:  1, CalIdx: 102, FeIdx:     5, VerifyIdx:   9, RfRouteIdx: ( 3, 4), "
             "freqCount: 1, BwIdx: 2, BwKhz:10000, txCarkit: (3), instStep: 6, "
             "isDummyTxCalUnit: 1, isDummyArrgmtTx: 1",
         "ArrgmtUnit[ 13], CalUnit:  4, " + rx15 +
             "(RX_T2_P1), Band:  3, CalIdx: 204, FeIdx:     1, VerifyIdx:   8, RfRouteIdx: ( 1, "
             "2), AttrIdx: (3), freqCount: 4, isEnRoute: 1, rxCarkit: (5, 6), instStep: 5",
         "CalUnit[  2]              TX, Band:  1, VerifyIdx:   9, CalIdx: 102, FeIdx:     5, "
         "RfRouteIdx: ( 3, 4), BwIdx: 2, BwKhz:10000, txCarkit: (3), dummy: 1, "
         "freqCount: 3(1920200, 1921200, 1922200), prf_0: 3(736, 640, 320) ,prf_mid: 2(704, 608)",
         "CalUnit[  4]        RX_Type2, Band:  3, VerifyIdx:   8, CalIdx: 204, FeIdx:     1, "
         "RfRouteIdx: ( 1, 2), isEnRoute: 1, rxCarkit: (5, 6), "
         "freqCount: 4(2110000, 2111000, 2112000, 2113000)"},
        {5, "", "", "", ""},
    };
}

class PlanPrintTest : public CalibrationPlanTest, public testing::WithParamInterface<PrintCase> {};

TEST_P(PlanPrintTest, EachUnitLineFollowsItsTypeAndTheGeneration) {
    const PrintCase& c = GetParam();
    plan_testing::UseLtePhone(Id(), c.generation);
    handle_->ResetTargetInfo();
    // Stops here if the profile did not take effect, since each line expected below depends on the
    // generation.
    ASSERT_EQ(Handle().GetModemGenerationByCapability(), c.generation);

    CTxCalibrationUnit* tx = units_.Tx(2, 1, 3, 3);
    CalUnitRouteKey& txKey = tx->MutableRouteKey();
    txKey.feUnit = 5;
    txKey.sxListIndex = 1;
    // The same pair is printed as SxIdx in generation 6 and as RfRouteIdx in generation 7.
    txKey.sxOrRfRouteList = {3, 4};
    txKey.verifyIndex = 9;
    tx->m_bwIdx = 2;
    tx->m_bw = 10000;
    tx->m_isDummy = 1;
    // Rows of different length and content show which one is printed: prf_0 takes row 0, prf_mid
    // takes row 1 through m_midChannelIdx, and 672 must not appear.
    tx->m_prfByFreq = {{736, 640, 320}, {704, 608}, {672}};
    tx->m_midChannelIdx = 1;
    auto* txArrgmt = new CTxArrangementUnit;
    txArrgmt->m_pCalUnit = tx;
    txArrgmt->arrgmtUnitIdx = 11;
    txArrgmt->instStep = 6;
    txArrgmt->isDummyArrgmtTx = true;
    // One assigned frequency gives freqCount 1 in the arrangement line, against 3 in the
    // calibration-unit line.
    txArrgmt->SetFreqList({1920200});

    // The downcast holds because UnitSet::Tx creates a CTxMultiCplCalibrationUnit for this type.
    auto* mc =
        static_cast<CTxMultiCplCalibrationUnit*>(units_.Tx(3, 7, 4, 2, CAL_DATA_TX_MULTI_COUPLER));
    mc->m_mrxIdx = 1;
    mc->m_stateIdx = 2;
    mc->m_bwIdx = 1;
    mc->m_bw = 5000;
    // No frequency list is assigned to this unit, so its line counts the calibration unit's two
    // frequencies.
    auto* mcArrgmt = new CTxArrangementUnit;
    mcArrgmt->m_pCalUnit = mc;
    mcArrgmt->arrgmtUnitIdx = 12;
    mcArrgmt->instStep = 4;

    CRxCalibrationUnit* rx = units_.Rx(4, 3, CAL_DATA_RX_TYPE2, 5, 6, 4);
    CalUnitRouteKey& rxKey = rx->MutableRouteKey();
    rxKey.sxListIndex = 2;
    rxKey.verifyIndex = 8;
    rx->m_isEnRoute = 1;
    rx->m_rxAttrIdx = 3;
    auto* rxArrgmt = new CRxArrangementUnit;
    rxArrgmt->m_pCalUnit = rx;
    rxArrgmt->arrgmtUnitIdx = 13;
    rxArrgmt->instStep = 5;
    rxArrgmt->pathType = RX_T2_P1;

    auto plan = Plan();
    plan->rounds = {{txArrgmt, mcArrgmt, rxArrgmt}};
    plan->PrintAllPlan();
    EXPECT_EQ(LinesWith("ArrgmtUnit[ 12], CalUnit:  3, " + std::string(15, ' ') +
                        "TxMultiCpl, Band:  7, CalIdx: 103, MrxIdx:   1, StateIdx:   2, "
                        "freqCount: 2, txCarkit: (4), instStep: 4"),
              1u);
    // Generation 5 prints the multi-coupler line alone; the others print one line for each of the
    // three units.
    EXPECT_EQ(LinesWith("ArrgmtUnit["), c.txArrgmtLine.empty() ? 1u : 3u);
    plan->PrintCalUnitInPlan(mc);
    EXPECT_EQ(LinesWith("CalUnit[  3]      TxMultiCpl, Band:  7, CalIdx: 103, MrxIdx: 1, "
                        "StateIdx: 2, BwIdx: 1, BwKhz:5000, txCarkit: (4), "
                        "freqCount: 2(1920300, 1921300)"),
              1u);
    if (!c.txArrgmtLine.empty()) {
        EXPECT_EQ(LinesWith(c.txArrgmtLine), 1u);
        EXPECT_EQ(LinesWith(c.rxArrgmtLine), 1u);
        plan->PrintCalUnitInPlan(tx);
        plan->PrintCalUnitInPlan(rx);
        EXPECT_EQ(LinesWith(c.txUnitLine), 1u);
        EXPECT_EQ(LinesWith(c.rxUnitLine), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, PlanPrintTest, testing::ValuesIn(PrintCases()),
                         [](const testing::TestParamInfo<PrintCase>& info) {
                             // The suffix has to be unique and alphanumeric. std::to_string
                             // promotes the uint8_t to int, so it gives digits.
                             return "Generation" + std::to_string(info.param.generation);
                         });

// Only a null unit fails a printout, with 3000 and the null pointer's name.
TEST_F(CalibrationPlanTest, APrintoutOfANullUnitFails3000) {
    auto plan = Plan();
    plan->rounds = {{nullptr}};
    EXPECT_EQ(Failure([&] { plan->PrintAllPlan(); }),
              (std::pair<int32_t, std::string>{3000, "NULL pointer:pArrgmtUnit"}));
    EXPECT_EQ(LinesWith("() pArrgmtUnit is NULL, failed"), 1u);
    plan->rounds.clear();
    // Lives on the stack and is passed straight to the print call; in the rounds, the plan would
    // try to delete it.
    CountedRxUnit noCalUnit;
    noCalUnit.m_pStatus = &status_;
    EXPECT_EQ(Failure([&] { plan->PrintArrgmtUnitInfo(&noCalUnit); }),
              (std::pair<int32_t, std::string>{3000, "NULL pointer:pCalUnit"}));
    EXPECT_EQ(LinesWith("() pCalUnit is null, failed"), 1u);
    EXPECT_EQ(Failure([&] { plan->PrintCalUnitInPlan(nullptr); }),
              (std::pair<int32_t, std::string>{3000, "NULL pointer:calUnit"}));
    EXPECT_EQ(LinesWith("() calUnit ptr is NULL."), 1u);
}

TEST_F(CalibrationPlanTest, CableLossIsTheInstrumentsTableForLteAndNr) {
    quorsim::ports::SetBandLoss(SimRat::kLte, 3, 1, 4, {{18050, 1.5}, {18800, 3.0}});
    quorsim::ports::SetBandLoss(SimRat::kNr, 78, 0, 2, {{33000, 2.0}, {38000, 4.5}});
    auto lte = Plan(0);
    auto nr = Plan(1);
    // Channel 18425 lies halfway between the two table points. The expected value is the
    // simulator's own answer, so the test does not fix how losses between points are worked out.
    EXPECT_DOUBLE_EQ(lte->GetCableLoss(3, 1, 4, 18425),
                     quorsim::ports::BandLossDb(SimRat::kLte, 3, 1, 4, 18425));
    EXPECT_DOUBLE_EQ(nr->GetCableLoss(78, 0, 2, 35000),
                     quorsim::ports::BandLossDb(SimRat::kNr, 78, 0, 2, 35000));
    // A loss above the first point's 2.0 rules out a plan that returns zero or just the first
    // entry.
    EXPECT_GT(nr->GetCableLoss(78, 0, 2, 35000), 2.0);
}

TEST_F(CalibrationPlanTest, ARefusedCableLossLookupIsTheInstrumentsFailure) {
    for (const uint32_t rat : {0u, 1u}) {
        SCOPED_TRACE(rat);
        // The injected failure must name the call that the plan makes for this rat, or the lookup
        // would not be refused.
        const char* call = rat == 0 ? "VANTIX_LTE_GetCableLossOffsetByBand_r"
                                    : "VANTIX_NR_GetCableLossOffsetByBand_r";
        auto plan = Plan(rat);
        quorsim::failures::Inject({call, 1, 1, Id(), 3, "no loss table", 5009});
        const auto [code, detail] = Failure([&] { plan->GetCableLoss(3, 1, 4, 18425); });
        // The instrument's code comes through unchanged, not turned into the 3000 of the
        // null-pointer failures.
        EXPECT_EQ(code, 5009);
        // Removes the injection before the next rat; the check above is an EXPECT, so a mismatch
        // still reaches this line.
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
