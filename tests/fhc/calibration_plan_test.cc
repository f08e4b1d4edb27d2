#include "fhc/calibration_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
class CountedRxUnit final : public CRxArrangementUnit {
  public:
    ~CountedRxUnit() override { ++g_deleted; }
};

class CalibrationPlanTest : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        g_deleted = 0;
    }
    std::unique_ptr<CCalibrationPlan> Plan(uint32_t rat = 0) {
        auto plan = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), rat);
        plan->pStatus = &status_;
        return plan;
    }
    CBasicArrangementUnit* Unit(CBasicCalibrationUnit* cal) {
        auto* unit = new CountedRxUnit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        return unit;
    }

    UnitSet units_;
    CQuorErrorStatus status_;
};

TEST_F(CalibrationPlanTest, ClearPlanDeletesEveryUnitAndGetRoundCopiesOneRound) {
    auto plan = Plan();
    CRxCalibrationUnit* rx = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 1, 2, 3);
    plan->rounds = {{Unit(rx), Unit(rx)}, {Unit(rx)}};
    plan->routeReportsV9.resize(2);
    plan->routeReports.resize(1);
    EXPECT_EQ(plan->GetRound(1), plan->rounds[1]);
    EXPECT_TRUE(plan->GetRound(2).empty());
    plan->ClearPlan();
    EXPECT_EQ(g_deleted, 3);
    EXPECT_TRUE(plan->rounds.empty());
    EXPECT_TRUE(plan->routeReports.empty());
    EXPECT_TRUE(plan->routeReportsV9.empty());
    plan->rounds = {{Unit(rx)}};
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
    EXPECT_EQ(plan->GetCarkitInARound(plan->rounds[0], true), std::vector<uint8_t>{3});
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
    plan->CollectAllCarkitInARound(plan->rounds[0], &txCarkits, &rxCarkits);
    EXPECT_EQ(txCarkits, (std::vector<uint8_t>{1, 3}));
    EXPECT_EQ(rxCarkits, (std::vector<uint8_t>{2, 5, 7}));

    ArrangementRound broken = {Unit(nullptr)};
    const auto [code, detail] = Failure([&] { plan->GetCarkitInARound(broken, true); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "NULL pointer:pCalUnit");
    delete broken[0];
}

TEST_F(CalibrationPlanTest, ThePrintoutShowsEveryRoundAndTheAssignedFrequencyCount) {
    plan_testing::UseLtePhone(Id(), 7);
    handle_->ResetTargetInfo();
    auto plan = Plan();
    CRxCalibrationUnit* rx = units_.Rx(4, 3, CAL_DATA_RX_TYPE1, 5, 6, 6);
    CBasicArrangementUnit* unit = Unit(rx);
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

TEST_F(CalibrationPlanTest, CableLossIsTheInstrumentsTableForLteAndNr) {
    quorsim::ports::SetBandLoss(SimRat::kLte, 3, 1, 4, {{18050, 1.5}, {18800, 3.0}});
    quorsim::ports::SetBandLoss(SimRat::kNr, 78, 0, 2, {{33000, 2.0}, {38000, 4.5}});
    auto lte = Plan(0);
    auto nr = Plan(1);
    EXPECT_DOUBLE_EQ(lte->GetCableLoss(3, 1, 4, 18425),
                     quorsim::ports::BandLossDb(SimRat::kLte, 3, 1, 4, 18425));
    EXPECT_DOUBLE_EQ(nr->GetCableLoss(78, 0, 2, 35000),
                     quorsim::ports::BandLossDb(SimRat::kNr, 78, 0, 2, 35000));
    EXPECT_GT(nr->GetCableLoss(78, 0, 2, 35000), 2.0);
}

TEST_F(CalibrationPlanTest, ARefusedCableLossLookupIsTheInstrumentsFailure) {
    for (const uint32_t rat : {0u, 1u}) {
        SCOPED_TRACE(rat);
        const char* call = rat == 0 ? "VANTIX_LTE_GetCableLossOffsetByBand_r"
                                    : "VANTIX_NR_GetCableLossOffsetByBand_r";
        auto plan = Plan(rat);
        quorsim::failures::Inject({call, 1, 1, Id(), 3, "no loss table", 5009});
        const auto [code, detail] = Failure([&] { plan->GetCableLoss(3, 1, 4, 18425); });
        EXPECT_EQ(code, 5009);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
