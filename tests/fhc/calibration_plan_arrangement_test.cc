#include "fhc/calibration_plan_arrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using plan_testing::TestConfig;
using plan_testing::TestHandler;
using plan_testing::UnitSet;
using target_testing::LinesWith;

constexpr int kDummy = 1000;  // marks a dummy trigger in a layout: 1000 + its source's number

// The Rx gain steps of every SC route per power mode: 3 HPM, 1 LPM.
class StepTable final : public CCalibrationUnit {
  public:
    using CCalibrationUnit::CCalibrationUnit;
    uint32_t GetScGainStepCount(bool, const uint16_t& mode, uint16_t) override {
        return mode == 0 ? 3 : 1;
    }
};

struct SizeCase;

class ArrangementTest : public target_testing::DynamicPhoneTest {
  public:
    // A case loop sets the fixture up again: everything the test described goes.
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        arrangement_.reset();
        plan_.reset();
        table_.reset();
        units_ = UnitSet{};
        config_ = TestConfig{};
        handler_ = TestHandler{};
        settings_ = ArrangementSettings{};
        status_ = CQuorErrorStatus();
    }
    void UsePhone(uint8_t generation, bool v9r = false) {
        plan_testing::UseLtePhone(Id(), generation, v9r ? 1u : 0u);
        handle_->ResetTargetInfo();
        ASSERT_EQ(Handle().GetModemGenerationByCapability(), generation);
    }

    void Make() {
        table_ = std::make_unique<StepTable>(Handle(), Handle().GetHandleId(), 0,
                                             Handle().GetModemGenerationByCapability());
        rig_.Make(Handle(), &status_, table_.get(), units_.list);
    }
    void Arrange() {
        Make();
        arrangement_->ArrangeCalibrationPlan(*plan_, settings_);
    }
    // An arrangement the test expects to succeed; a failure shows its status.
    void ArrangeOk() {
        const auto [code, detail] = Failure([&] { Arrange(); });
        std::string tail;
        for (size_t i = target_testing::g_lines.size() > 4 ? target_testing::g_lines.size() - 4 : 0;
             i < target_testing::g_lines.size(); ++i) {
            tail += target_testing::g_lines[i] + "\n";
        }
        ASSERT_EQ(code, 0) << detail << "\n" << tail;
    }
    // Steps of a Tx unit: the first frequency's, then the next ones'.
    void Steps(uint16_t number, uint8_t first, uint8_t next = 0, uint8_t extra = 0) {
        handler_.tpc[number] = TpcStepSetting{first, extra, next};
    }
    // The rounds as unit numbers; a dummy trigger is kDummy + its source's number.
    std::vector<std::vector<int>> Layout() const {
        std::vector<std::vector<int>> layout;
        for (const ArrangementRound& round : plan_->rounds) {
            std::vector<int> numbers;
            for (const CBasicArrangementUnit* unit : round) {
                const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
                const int number = unit->m_pCalUnit->RouteKey().unitNumber;
                numbers.push_back(tx != nullptr && tx->isDummyArrgmtTx ? kDummy + number : number);
            }
            layout.push_back(numbers);
        }
        return layout;
    }
    // A single arrangement unit of a calibration unit, for the limit checks.
    template <typename Unit>
    std::unique_ptr<Unit> Single(CBasicCalibrationUnit* cal, uint32_t path = RX_T1_SC) {
        auto unit = std::make_unique<Unit>();
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        if constexpr (std::is_same_v<Unit, CRxArrangementUnit>) {
            unit->pathType = path;
        }
        return unit;
    }

    UnitSet units_;
    plan_testing::ArrangementRig rig_;
    TestConfig& config_ = rig_.config;
    TestHandler& handler_ = rig_.handler;
    ArrangementSettings settings_;
    CQuorErrorStatus status_;
    std::unique_ptr<CCalibrationPlan>& plan_ = rig_.plan;
    std::unique_ptr<StepTable> table_;
    std::unique_ptr<CCalibrationPlanArrangement>& arrangement_ = rig_.arrangement;

  protected:
    void CheckSizes(uint8_t generation, const std::vector<SizeCase>& cases);
};

struct SizeCase {
    const char* name;
    bool v9r;
    uint32_t type;
    uint32_t path;
    size_t freqs;
    uint32_t txVersion;
    uint32_t request;
    uint32_t confirm;
};

// The handle keeps the generation it read first, so each test stays on one generation.
void ArrangementTest::CheckSizes(uint8_t generation, const std::vector<SizeCase>& cases) {
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(generation, c.v9r);
        handler_.versions[CAL_DATA_TX] = c.txVersion;
        CBasicCalibrationUnit* cal =
            IsTxCalDataType(c.type)
                ? static_cast<CBasicCalibrationUnit*>(units_.Tx(0, 1, 1, c.freqs, c.type))
                : units_.Rx(0, 1, c.type, 1, 2, c.freqs);
        Make();
        std::unique_ptr<CBasicArrangementUnit> unit;
        if (IsTxCalDataType(c.type)) {
            unit = Single<CTxArrangementUnit>(cal);
        } else {
            unit = Single<CRxArrangementUnit>(cal, c.path);
        }
        EXPECT_EQ(arrangement_->GetFhcReqSize(unit.get()), c.request);
        EXPECT_EQ(arrangement_->GetFhcCnfSize(unit.get()), c.confirm);
    }
}

// Bytes by the DUT's record layouts: blocks of 16 frequencies and per-frequency entries.
TEST_F(ArrangementTest, Generation6RequestAndConfirmBytesFollowTheUnitKind) {
    CheckSizes(
        6, {
               {"GBG, 17 frequencies", false, CAL_DATA_RX_TYPE2, RX_T2_GBG, 17, 100, 2 * 480,
                17 * 774},
               {"type-2 SC path", false, CAL_DATA_RX_TYPE2, RX_T2_P1, 17, 100, 2 * 180, 17 * 86},
               {"TX", false, CAL_DATA_TX, RX_T1_SC, 20, 100, 2 * 1024, 20 * 86},
               {"multi-coupler", false, CAL_DATA_TX_MULTI_COUPLER, RX_T1_SC, 5, 100, 804, 5 * 86},
           });
}

TEST_F(ArrangementTest, Generation7RequestAndConfirmBytesFollowTheUnitKind) {
    CheckSizes(
        7,
        {
            {"TX", false, CAL_DATA_TX, RX_T1_SC, 20, 100, 20 * 48 + 2 * 452 + 16, 20 * 96},
            {"TX, V9r", true, CAL_DATA_TX, RX_T1_SC, 20, 100, 20 * 80 + 2 * 516 + 16, 20 * 176},
            {"TX, version 104", false, CAL_DATA_TX, RX_T1_SC, 20, 104, 20 * 52 + 2 * 532 + 68,
             21 * 104},
            {"TAS_TX", false, CAL_DATA_TAS_TX, RX_T1_SC, 3, 100, 3 * 48 + 128 + 16, 3 * 96},
            {"RX_Type1", false, CAL_DATA_RX_TYPE1, RX_T1_SC, 20, 100, (20 + 12) * 12 + 16, 20 * 84},
            {"RX_CB", false, CAL_DATA_RX_CB, RX_T1_SC, 2, 100, (2 + 4) * 12 + 16, 2 * 52},
            {"TAS_RX", false, CAL_DATA_TAS_RX, RX_T1_SC, 5, 100, (5 + 2) * 12 + 16, 5 * 20},
        });
}

TEST_F(ArrangementTest, SizesCountTheSelectedFrequenciesAndRefuseKindsOfTheOtherGeneration) {
    UsePhone(7);
    CRxCalibrationUnit* rx = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 1, 2, 20);
    CRxCalibrationUnit* t2 = units_.Rx(1, 1, CAL_DATA_RX_TYPE2, 1, 2, 4);
    Make();
    auto unit = Single<CRxArrangementUnit>(rx);
    unit->SetAssignedList(std::vector<uint32_t>(rx->RouteKey().frequencies.begin(),
                                                rx->RouteKey().frequencies.begin() + 10));
    EXPECT_EQ(arrangement_->GetFhcReqSize(unit.get()), (10u + 6u) * 12u + 16u);
    EXPECT_EQ(arrangement_->GetFhcCnfSize(unit.get()), 10u * 84u);
    auto type2 = Single<CRxArrangementUnit>(t2, RX_T2_GBG);
    const auto [code, detail] = Failure([&] { arrangement_->GetFhcReqSize(type2.get()); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Unexpected unit type");
}

// A round's Tx units cover its Rx units when they have at least as many frequencies, both
// sides counted up to 16; Tx and multi-coupler units count as Tx, all others as Rx.
TEST_F(ArrangementTest, TxFrequenciesCoverTheRoundsRxFrequenciesCountedUpToSixteen) {
    UsePhone(7);
    CTxCalibrationUnit* tx16 = units_.Tx(0, 1, 1, 16);
    CTxCalibrationUnit* tx3 = units_.Tx(1, 1, 1, 3);
    CTxCalibrationUnit* cpl5 = units_.Tx(2, 1, 1, 5, CAL_DATA_TX_MULTI_COUPLER);
    CRxCalibrationUnit* rx20 = units_.Rx(3, 1, CAL_DATA_RX_TYPE1, 1, 2, 20);
    CRxCalibrationUnit* rx4 = units_.Rx(4, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    Make();
    auto t16 = Single<CTxArrangementUnit>(tx16);
    auto t3 = Single<CTxArrangementUnit>(tx3);
    auto c5 = Single<CTxArrangementUnit>(cpl5);
    auto r20 = Single<CRxArrangementUnit>(rx20);
    auto r4 = Single<CRxArrangementUnit>(rx4);
    const struct {
        const char* name;
        ArrangementRound round;
        bool enough;
        uint32_t maxTx;
        uint32_t maxRx;
    } cases[] = {
        {"16 Tx cover 20 Rx", {t16.get(), r20.get()}, true, 16, 16},
        {"3 Tx do not cover 4 Rx", {r4.get(), t3.get()}, false, 3, 4},
        {"a multi-coupler unit is a Tx unit", {c5.get(), r4.get()}, true, 5, 4},
        {"the largest of each side counts",
         {t3.get(), r4.get(), t16.get(), r20.get()},
         true,
         16,
         16},
        {"an empty round", {}, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t maxTx = 99;
        uint32_t maxRx = 99;
        EXPECT_EQ(arrangement_->IsTxFreqCountEnough(c.round, &maxTx, &maxRx), c.enough);
        EXPECT_EQ(maxTx, c.maxTx);
        EXPECT_EQ(maxRx, c.maxRx);
    }
}

// A selection may leave out inner frequencies but never the first or the last; indexes beyond
// either list are not looked at.
TEST_F(ArrangementTest, ASelectionKeepsTheFirstAndTheLastFrequency) {
    UsePhone(7);
    Make();
    const std::vector<uint32_t> four = {1920000, 1930000, 1940000, 1950000};
    const struct {
        const char* name;
        std::vector<uint32_t> frequencies;
        std::vector<int8_t> selection;
        bool kept;
    } cases[] = {
        {"no selection", four, {}, true},
        {"all selected", four, {1, 1, 1, 1}, true},
        {"inner ones left out", four, {1, 0, 0, 1}, true},
        {"the first left out", four, {0, 1, 1, 1}, false},
        {"the last left out", four, {1, 1, 1, 0}, false},
        {"shorter than the list", four, {1, 0}, true},
        {"longer than the list", four, {1, 1, 1, 1, 0}, true},
        {"one frequency left out", {1920000}, {0}, false},
        {"no frequency", {}, {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrangement_->CheckSelectedFreq(c.frequencies, c.selection), c.kept);
    }
}

// Any non-zero flag selects its frequency and its PRF list, as the evaluation then counts it
// calibrated; entries beyond the selection are selected.
TEST_F(ArrangementTest, AnyNonZeroFlagSelectsItsFrequency) {
    const std::vector<uint32_t> five = {1920000, 1930000, 1940000, 1950000, 1960000};
    const std::vector<int8_t> selection = {1, 2, 0, -56};
    EXPECT_EQ(CCalibrationPlanArrangement::GetSelectedFreq(five, selection),
              (std::vector<uint32_t>{1920000, 1930000, 1950000, 1960000}));
    const std::vector<std::vector<int16_t>> prf = {{1}, {2}, {3}, {4}, {5}};
    EXPECT_EQ(CCalibrationPlanArrangement::GetSelectedPrf(prf, selection),
              (std::vector<std::vector<int16_t>>{{1}, {2}, {4}, {5}}));
}

// A type-2 path reuses the type-1 unit on its FE and SX route when band and frequencies are the
// same; the path's SX index picks the route, and a path the unit has no SX index for fails.
TEST_F(ArrangementTest, ATypeTwoPathSharesOnlyTheTypeOneUnitOfItsRouteBandAndFrequencies) {
    UsePhone(7);
    CRxCalibrationUnit* t2 = units_.Rx(0, 1, CAL_DATA_RX_TYPE2, 1, 2, 4, {7, 8});
    CRxCalibrationUnit* same = units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4, {8});
    CRxCalibrationUnit* otherBand = units_.Rx(2, 3, CAL_DATA_RX_TYPE1, 1, 2, 4, {8});
    CRxCalibrationUnit* fewer = units_.Rx(3, 1, CAL_DATA_RX_TYPE1, 1, 2, 3, {8});
    CRxCalibrationUnit* shortT2 = units_.Rx(4, 1, CAL_DATA_RX_TYPE2, 1, 2, 4, {7});
    Make();
    auto p1 = Single<CRxArrangementUnit>(t2, RX_T2_P1);
    const auto on = [](uint16_t fe, uint16_t sx, CBasicCalibrationUnit* unit) {
        RxT1FeSxMap map;
        map[fe][sx] = unit;
        return map;
    };
    EXPECT_TRUE(arrangement_->IsT1Shareable(on(1, 8, same), p1.get(), 1));
    EXPECT_FALSE(arrangement_->IsT1Shareable(on(1, 8, same), p1.get(), 0)) << "path 0 is SX 7";
    EXPECT_TRUE(arrangement_->IsT1Shareable(on(1, 7, same), p1.get(), 0));
    EXPECT_FALSE(arrangement_->IsT1Shareable(on(2, 8, same), p1.get(), 1)) << "another FE";
    EXPECT_FALSE(arrangement_->IsT1Shareable(on(1, 8, otherBand), p1.get(), 1));
    EXPECT_FALSE(arrangement_->IsT1Shareable(on(1, 8, fewer), p1.get(), 1));
    const auto [nullCode, nullDetail] =
        Failure([&] { arrangement_->IsT1Shareable(on(1, 8, nullptr), p1.get(), 1); });
    EXPECT_EQ(nullCode, 3000);
    EXPECT_EQ(nullDetail, "NULL pointer:t1CalUnit");
    auto shortPath = Single<CRxArrangementUnit>(shortT2, RX_T2_P1);
    EXPECT_EQ(
        Failure([&] { arrangement_->IsT1Shareable(on(1, 8, same), shortPath.get(), 1); }).first,
        3000);
}

// Tx units whose first carkit is one of the round's two Rx carkits are taken, in order; the
// others stay for later. A carkit pair of another size, a unit that is no Tx unit and a Tx unit
// without carkits fail.
TEST_F(ArrangementTest, TxUnitsOfTheRxCarkitsAreTakenAndTheRestStay) {
    UsePhone(7);
    CTxCalibrationUnit* k3 = units_.Tx(0, 1, 3, 2);
    CTxCalibrationUnit* k4 = units_.Tx(1, 1, 4, 2);
    CTxCalibrationUnit* k5 = units_.Tx(2, 1, 5, 2);
    CTxCalibrationUnit* k3b = units_.Tx(3, 1, 3, 2);
    CTxCalibrationUnit* bare = units_.Tx(4, 1, 3, 2);
    bare->MutableRouteKey().carkits.clear();
    CRxCalibrationUnit* rx = units_.Rx(5, 1, CAL_DATA_RX_TYPE1, 3, 5, 2);
    Make();
    auto u3 = Single<CTxArrangementUnit>(k3);
    auto u4 = Single<CTxArrangementUnit>(k4);
    auto u5 = Single<CTxArrangementUnit>(k5);
    auto u3b = Single<CTxArrangementUnit>(k3b);
    std::vector<CBasicArrangementUnit*> valid;
    std::vector<CBasicArrangementUnit*> tx = {u3.get(), u4.get(), u5.get(), u3b.get()};
    arrangement_->ExtractValidTxUnit(&valid, &tx, {5, 3});
    EXPECT_EQ(valid, (std::vector<CBasicArrangementUnit*>{u3.get(), u5.get(), u3b.get()}));
    EXPECT_EQ(tx, (std::vector<CBasicArrangementUnit*>{u4.get()}));

    auto r = Single<CRxArrangementUnit>(rx);
    auto b = Single<CTxArrangementUnit>(bare);
    const struct {
        const char* name;
        std::vector<CBasicArrangementUnit*> units;
        std::vector<uint8_t> carkits;
    } refused[] = {
        {"one Rx carkit", {u4.get()}, {3}},
        {"three Rx carkits", {u4.get()}, {3, 4, 5}},
        {"an Rx unit among the Tx units", {u4.get(), r.get()}, {3, 5}},
        {"a Tx unit without carkits", {b.get()}, {3, 5}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<CBasicArrangementUnit*> out;
        std::vector<CBasicArrangementUnit*> in = c.units;
        EXPECT_EQ(Failure([&] { arrangement_->ExtractValidTxUnit(&out, &in, c.carkits); }).first,
                  3000);
    }
}

TEST_F(ArrangementTest, TheBufferLimitIsStrict) {
    UsePhone(7);
    // 38 TX units of 16 frequencies confirm 38 x 16 x 96 bytes; with the reserve of 1,536 a
    // 39th of 16 reaches 61,440 exactly and does not fit, one of 15 does.
    ArrangementRound round;
    std::vector<std::unique_ptr<CTxArrangementUnit>> members;
    for (uint16_t i = 0; i < 38; ++i) {
        members.push_back(Single<CTxArrangementUnit>(units_.Tx(i, 1, 1, 16)));
        round.push_back(members.back().get());
    }
    auto full = Single<CTxArrangementUnit>(units_.Tx(40, 1, 1, 16));
    auto fits = Single<CTxArrangementUnit>(units_.Tx(41, 1, 1, 15));
    Make();
    EXPECT_FALSE(arrangement_->CheckFhcCmdSizeEnough(full.get(), round));
    EXPECT_TRUE(arrangement_->CheckFhcCmdSizeEnough(fits.get(), round));
    EXPECT_EQ(LinesWith("Cmd buffer size will overflow, Req Size: "), 1u);
}

TEST_F(ArrangementTest, AMultiCouplerUnitMeetsTheBufferLimitWithoutReserve) {
    UsePhone(6);
    ArrangementRound round;
    // 44 multi-coupler units of 16 and one of 10 confirm 714 x 86 = 61,404 bytes: under the
    // limit only without a reserve.
    round.clear();
    std::vector<std::unique_ptr<CTxArrangementUnit>> couplers;
    for (uint16_t i = 0; i < 44; ++i) {
        couplers.push_back(
            Single<CTxArrangementUnit>(units_.Tx(i, 1, 1, 16, CAL_DATA_TX_MULTI_COUPLER)));
        round.push_back(couplers.back().get());
    }
    auto last = Single<CTxArrangementUnit>(units_.Tx(50, 1, 1, 10, CAL_DATA_TX_MULTI_COUPLER));
    Make();
    EXPECT_TRUE(arrangement_->CheckFhcCmdSizeEnough(last.get(), round));
}

TEST_F(ArrangementTest, ARoundHoldsFourGbgBlocksCountedOnTheFullFrequencyList) {
    UsePhone(6);
    ArrangementRound round;
    std::vector<std::unique_ptr<CRxArrangementUnit>> gbg;
    for (uint16_t i = 0; i < 5; ++i) {
        gbg.push_back(
            Single<CRxArrangementUnit>(units_.Rx(i, 1, CAL_DATA_RX_TYPE2, 1, 2, 16), RX_T2_GBG));
    }
    Make();
    for (int i = 0; i < 3; ++i) {
        round.push_back(gbg[i].get());
    }
    EXPECT_TRUE(arrangement_->CheckRxType2GbgBlkSizeEnough(gbg[3].get(), round));
    round.push_back(gbg[3].get());
    EXPECT_FALSE(arrangement_->CheckRxType2GbgBlkSizeEnough(gbg[4].get(), round));
    // A selection does not shrink the block count.
    gbg[4]->SetAssignedList({2110000});
    round.pop_back();
    EXPECT_TRUE(arrangement_->CheckRxType2GbgBlkSizeEnough(gbg[4].get(), round));
    auto p0 = Single<CRxArrangementUnit>(units_.Rx(9, 1, CAL_DATA_RX_TYPE2, 1, 2, 64), RX_T2_P0);
    round.push_back(gbg[3].get());
    EXPECT_TRUE(arrangement_->CheckRxType2GbgBlkSizeEnough(p0.get(), round));
}

TEST_F(ArrangementTest, StepCountsOfTxUnitsFollowTheirTpcSetting) {
    struct Case {
        const char* name;
        bool v9r;
        uint32_t txVersion;
        size_t freqs;
        uint32_t steps;
        uint32_t type = CAL_DATA_TX;
        uint32_t tasVersion = 100;
    };
    // TPC setting: first frequency 10 steps, 4 extra, 6 per next frequency. The V9r capability
    // word adds 2 to the first and 1 to every next frequency (bits 2-9 and 10-17). The extra
    // steps go with each type's own two-table version: 104 for Tx, 105 for TAS Tx.
    const Case cases[] = {
        {"plain", false, 100, 5, 10 + 4 * 6},
        {"one frequency", false, 100, 1, 10},
        {"version 104", false, 104, 5, 10 + 4 + 4 * 6},
        {"V9r", true, 100, 5, (10 + 2) + 4 * (6 + 1)},
        {"Tx beside TAS Tx version 105", false, 100, 5, 10 + 4 * 6, CAL_DATA_TX, 105},
        {"TAS Tx version 105", false, 100, 5, 10 + 4 + 4 * 6, CAL_DATA_TAS_TX, 105},
        {"TAS Tx beside Tx version 104", false, 104, 5, 10 + 4 * 6, CAL_DATA_TAS_TX, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(7, c.v9r);
        if (c.v9r) {
            plan_testing::UseLtePhone(Id(), 7, 1u | (2u << 2) | (1u << 10));
            handle_->ResetTargetInfo();
        }
        handler_.versions[CAL_DATA_TX] = c.txVersion;
        handler_.versions[CAL_DATA_TAS_TX] = c.tasVersion;
        Steps(0, 10, 6, 4);
        auto unit = Single<CTxArrangementUnit>(units_.Tx(0, 1, 1, c.freqs, c.type));
        Make();
        EXPECT_EQ(arrangement_->GetInstrumentStepCount(unit.get()), c.steps);
    }
}

TEST_F(ArrangementTest, ATxUnitWithoutFrequenciesOrTpcSettingIsRefused) {
    UsePhone(7);
    Steps(0, 10, 6);
    auto empty = Single<CTxArrangementUnit>(units_.Tx(0, 1, 1, 0));
    auto unknown = Single<CTxArrangementUnit>(units_.Tx(1, 1, 1, 3));
    Make();
    EXPECT_EQ(Failure([&] { arrangement_->GetInstrumentStepCount(empty.get()); }).first, 3000);
    EXPECT_EQ(LinesWith("calUnit0 has no calibration frequency, failed"), 1u);
    EXPECT_EQ(Failure([&] { arrangement_->GetInstrumentStepCount(unknown.get()); }).first, 3000);
    EXPECT_EQ(LinesWith("GetTpcSettingIniOringinalData() failed."), 1u);
}

TEST_F(ArrangementTest, Generation6PacksTxRoundsAgainstTheConfiguredLimit) {
    UsePhone(6);
    for (uint16_t i = 0; i < 3; ++i) {
        units_.Tx(i, 1, 1, 1);
        Steps(i, 40);
    }
    settings_.instLimit = {100, 200};
    quorsim::journal::Clear();
    ArrangeOk();
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_GetStepLimit_r", Id()), 0u);
    EXPECT_EQ(LinesWith("List mode command count: 2"), 1u);
}

TEST_F(ArrangementTest, Generation7AsksTheInstrumentOnceTheConfiguredLimitIsReached) {
    struct Case {
        uint32_t instrumentTxSteps;
        std::vector<std::vector<int>> layout;
        size_t queries;
    };
    // Units of 50 steps against a configured limit of 100: the second reaches 100 (not below
    // it), so the instrument decides from then on.
    const Case cases[] = {{120, {{0, 1}, {2}}, 2}, {150, {{0, 1, 2}}, 2}, {99, {{0}, {1}, {2}}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrumentTxSteps);
        TearDown();
        SetUp();
        UsePhone(7);
        quorsim::mmrf_fhc::SetStepLimits(Id(), {c.instrumentTxSteps, 1500});
        for (uint16_t i = 0; i < 3; ++i) {
            units_.Tx(i, 1, 1, 1);
            Steps(i, 50);
        }
        settings_.instLimit = {100, 200};
        quorsim::journal::Clear();
        ArrangeOk();
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_GetStepLimit_r", Id()), c.queries);
        for (const ArrangementRound& round : plan_->rounds) {
            uint32_t steps = 0;
            for (const CBasicArrangementUnit* unit : round) {
                steps += unit->instStep;
            }
            EXPECT_LE(steps, std::max<uint32_t>(c.instrumentTxSteps, 100));
        }
    }
}

TEST_F(ArrangementTest, AUnitThatFitsNoRoundEndsTheArrangementWithAnEmptyPlan) {
    UsePhone(7);
    quorsim::mmrf_fhc::SetStepLimits(Id(), {50, 1500});
    units_.Tx(0, 1, 1, 1);
    Steps(0, 40);
    units_.Tx(1, 1, 1, 1);
    Steps(1, 60);
    settings_.instLimit = {60, 200};
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(LinesWith("calUnit1 (arrgmtUnitIdx = 1) does not fit an empty round"), 1u);
    EXPECT_TRUE(plan_->rounds.empty());
}

TEST_F(ArrangementTest, AUnitOverItsOwnStepLimitFailsBeforeAnyRound) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 3);
    Steps(0, 40, 40);
    settings_.instLimit = {100, 200};
    EXPECT_EQ(Failure([&] { Arrange(); }).first, 3000);
    EXPECT_EQ(LinesWith("Tx step limit is too low for single unit, instStepCount = 120 < "
                        "instLimit.txStepLimit = 100"),
              1u);
    EXPECT_TRUE(plan_->rounds.empty());
}

// A unit without car kits has no group to join: the arrangement stops with 3000 and names the
// grouping.
TEST_F(ArrangementTest, AUnitWithoutCarkitsFailsTheArrangementWith3000) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 1);
    Steps(0, 4);
    units_.Tx(1, 1, 1, 1)->MutableRouteKey().carkits.clear();
    Steps(1, 4);
    settings_.instLimit = {100, 200};
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail,
              "QUORCalibrationLibrary::CCalibrationPlanArrangement::GroupArrgmtUnitsByCarkit");
    EXPECT_EQ(LinesWith("calUnit1 m_carkitUsage is empty. unexpected condition"), 1u);
}

TEST_F(ArrangementTest, RxUnitsMergeIntoTheTxRoundOfTheirCarkitAndTheRestGetATrigger) {
    UsePhone(6);
    CTxCalibrationUnit* tx1 = units_.Tx(0, 1, 1, 4);
    units_.Tx(1, 1, 2, 4);
    Steps(0, 10, 10);
    Steps(1, 10, 10);
    units_.Rx(2, 1, CAL_DATA_RX_TYPE1, 1, 5, 4);
    units_.Rx(3, 1, CAL_DATA_RX_TYPE1, 3, 4, 6);
    settings_.instLimit = {100, 200};
    ArrangeOk();
    // Each Rx unit counts (3 + 1) steps a frequency; the (3, 4) unit has no Tx round of its
    // carkits and gets a trigger of its 6 frequencies from band 1's first Tx unit.
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 2}, {1}, {kDummy + 0, 3}}));
    const auto* dummy = static_cast<const CTxArrangementUnit*>(plan_->rounds[2][0]);
    std::vector<uint32_t> expected = tx1->RouteKey().frequencies;
    expected.resize(6, tx1->RouteKey().frequencies.back());
    EXPECT_EQ(dummy->KeyList(), expected);
    ASSERT_EQ(dummy->assignedPrfList.size(), 6u);
    EXPECT_EQ(dummy->assignedPrfList[5], std::vector<int16_t>{tx1->m_prfByFreq.back().front()});
    EXPECT_EQ(dummy->instStep, 6u);
    EXPECT_EQ(dummy->arrgmtUnitIdx, 4u);
    EXPECT_EQ(plan_->rounds[0][1]->instStep, 16u);
}

// Generation 6 without combine switches: an Rx unit merges into a Tx round only while the
// round's Rx steps stay below the Rx limit (the Tx unit's 40 steps do not count), while a
// round of its own may reach the limit exactly; past the limit alone the unit is refused.
// Each Rx frequency counts 3 + 1 steps against a limit of 16.
TEST_F(ArrangementTest, AnRxRoundOfItsOwnMayReachTheRxLimitButAMergeStaysBelowIt) {
    struct Case {
        size_t rxFreqs;
        std::vector<std::vector<int>> layout;
        int32_t code;
    };
    const Case cases[] = {
        {3, {{0, 1}}, 0},
        {4, {{0}, {kDummy + 0, 1}}, 0},
        {5, {}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rxFreqs);
        TearDown();
        SetUp();
        UsePhone(6);
        units_.Tx(0, 1, 1, 4);
        Steps(0, 10, 10);
        units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, c.rxFreqs);
        settings_.instLimit = {100, 16};
        quorsim::journal::Clear();
        const auto [code, detail] = Failure([&] { Arrange(); });
        ASSERT_EQ(code, c.code) << detail;
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_GetStepLimit_r", Id()), 0u);
    }
    EXPECT_EQ(LinesWith("Rx step limit is too low for single unit, instStepCount = 20 < "
                        "instLimit.rxStepLimit = 16"),
              1u);
}

// With band combine every unit is arranged under band 0, and an Rx unit of band 1 merges into
// the Tx round of band 3 that shares its carkit.
TEST_F(ArrangementTest, BandCombineArrangesOneGroupUnderBandZero) {
    UsePhone(6);
    quorsim::mmrf_fhc::SetStepLimits(Id(), {1500, 1500});
    units_.Tx(0, 3, 1, 4);
    Steps(0, 10, 10);
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    settings_.instLimit = {100, 200};
    settings_.enBandCombine = 1;
    ArrangeOk();
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 1}}));
    for (const char* line :
         {"arrgmtUnitGrouptByBand.size 1",
          "[BAND 0], TX Count = 1, RX Count = 1, RX T2 ENDC Count = 0",
          "FillPlanByBand() bandNo = 0, arrgmtUnits count = 1, arrgmtRouteType = 0",
          "FillPlanByBand() bandNo = 0, arrgmtUnits count = 1, arrgmtRouteType = 1",
          "[RX] Merge RX arrgmtUnitIdx = 1 unit to round 0"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("[BAND 1]"), 0u);
    EXPECT_EQ(LinesWith("[BAND 3]"), 0u);
}

// A plan whose first round starts with a multi-coupler unit, or a delegator in Rx-trigger
// mode, gets no dummy trigger: the Rx unit of carkits no Tx unit has keeps its round alone.
TEST_F(ArrangementTest, AMultiCouplerFirstRoundOrRxTriggerModeInsertsNoDummyTrigger) {
    struct Case {
        const char* name;
        uint32_t firstType;
        bool rxTrigger;
    };
    const Case cases[] = {
        {"multi-coupler first", CAL_DATA_TX_MULTI_COUPLER, false},
        {"rx trigger", CAL_DATA_TX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(6);
        units_.Tx(0, 1, 5, 2, c.firstType);
        Steps(0, 4, 4);
        units_.Rx(1, 3, CAL_DATA_RX_TYPE1, 3, 4, 4);
        config_.rxTrigger = c.rxTrigger;
        settings_.instLimit = {100, 200};
        ArrangeOk();
        EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0}, {1}}));
        EXPECT_EQ(LinesWith("Start to FillDummyTx in round"), 0u);
        EXPECT_EQ(LinesWith("[BAND 1], TX MultiCpl Count = 1"),
                  c.firstType == CAL_DATA_TX_MULTI_COUPLER ? 1u : 0u);
    }
}

TEST_F(ArrangementTest, TheDummyTriggerComesFromTheRoundThenTheCarkitThenTheBand) {
    struct Case {
        const char* name;
        uint32_t dummyTxUseCarkit;
        std::set<uint8_t> bypassed;
        size_t rxFreqs;
        bool txInRound;
        int source;
        size_t dummyFreqs;
        uint16_t rxBand = 1;
    };
    // Units: Tx 0 band 3 carkit 3; Tx 1 band 1 carkit 1; Tx 2 band 1 carkit 2; Tx 3 band 7
    // carkit 4 (dummy-only unit of the route table); Rx 4 of band 1, or of band 5, which no Tx
    // unit has, on (1, 5) or (8, 5).
    const Case cases[] = {
        {"round's own Tx covers 8 of 12", kNoDummyTxCarkit, {}, 12, true, 1, 12},
        {"no Tx, 20 Rx frequencies", kNoDummyTxCarkit, {}, 20, false, 1, 16},
        {"configured carkit 3, bypassed", 3, {3, 1}, 4, false, 0, 4},
        {"band's first non-bypassed", kNoDummyTxCarkit, {1}, 4, false, 2, 4},
        {"no Tx of the band: the list's last", kNoDummyTxCarkit, {}, 4, false, 3, 4, 5},
        {"no Tx of the band: the list's last non-bypassed",
         kNoDummyTxCarkit,
         {4},
         4,
         false,
         2,
         4,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(6);
        units_.Tx(0, 3, 3, 8);
        units_.Tx(1, 1, 1, 8);
        units_.Tx(2, 1, 2, 8);
        CTxCalibrationUnit* dummyOnly = units_.Tx(3, 7, 4, 8);
        dummyOnly->m_isDummy = 1;
        for (uint16_t i = 0; i < 4; ++i) {
            Steps(i, 8, 1);
        }
        // Without a Tx of its own the Rx unit listens on carkits no Tx unit has.
        units_.Rx(4, c.rxBand, CAL_DATA_RX_TYPE1, c.txInRound ? 1 : 8, 5, c.rxFreqs);
        config_.bypassed = c.bypassed;
        settings_.instLimit = {100, 200};
        settings_.dummyTxUseCarkit = c.dummyTxUseCarkit;
        ArrangeOk();
        bool found = false;
        for (const ArrangementRound& round : plan_->rounds) {
            const auto* first = dynamic_cast<const CTxArrangementUnit*>(round.front());
            if (first == nullptr || !first->isDummyArrgmtTx) {
                continue;
            }
            found = true;
            EXPECT_EQ(first->m_pCalUnit->RouteKey().unitNumber, c.source);
            EXPECT_EQ(first->KeyList().size(), c.dummyFreqs);
            const auto& own = first->m_pCalUnit->RouteKey().frequencies;
            EXPECT_EQ(first->KeyList().back(), own[std::min(c.dummyFreqs, own.size()) - 1]);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ArrangementTest, BypassedCarkitsDropTheirUnitsButNotTasTx) {
    UsePhone(7);
    units_.Tx(0, 1, 1, 4);
    units_.Tx(1, 1, 2, 4);
    units_.Tx(2, 1, 2, 4, CAL_DATA_TAS_TX);
    units_.Rx(3, 1, CAL_DATA_RX_TYPE1, 2, 9, 4);
    units_.Rx(4, 1, CAL_DATA_RX_TYPE1, 1, 9, 4);
    for (uint16_t i = 0; i < 3; ++i) {
        Steps(i, 8, 1);
    }
    config_.bypassed = {2, 9};
    settings_.instLimit = {100, 200};
    ArrangeOk();
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 4}, {2}}));
    EXPECT_EQ(LinesWith("Bypass TX carkit"), 1u);
    EXPECT_EQ(LinesWith("Bypass both RXM, RXD carkit"), 1u);
}

TEST_F(ArrangementTest, APlanOfBypassedUnitsHasNoRoundAndPasses) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4);
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    config_.bypassed = {1, 2};
    ArrangeOk();
    EXPECT_TRUE(plan_->rounds.empty());
    EXPECT_EQ(LinesWith("check plan pass"), 1u);
    EXPECT_EQ(LinesWith("[Param] round count: 0"), 1u);
}

TEST_F(ArrangementTest, SelectionsNarrowTheFrequenciesButNotTheStepCount) {
    UsePhone(7);
    CTxCalibrationUnit* tx = units_.Tx(0, 1, 1, 4);
    Steps(0, 10, 5);
    CRxCalibrationUnit* rx = units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 5);
    config_.txSelection[{1, 100}] = {1, 0, 1};        // the fourth frequency stays: beyond the list
    config_.rxSelection[{1, 201}] = {1, 2, 0, 0, 1};  // any flag but 0 selects
    settings_.instLimit = {100, 200};
    ArrangeOk();
    ASSERT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 1}}));
    const auto& f = tx->RouteKey().frequencies;
    EXPECT_EQ(plan_->rounds[0][0]->KeyList(), (std::vector<uint32_t>{f[0], f[2], f[3]}));
    std::vector<std::vector<int16_t>> prf;
    static_cast<const CTxArrangementUnit*>(plan_->rounds[0][0])->GetPrfList(&prf);
    EXPECT_EQ(prf, (std::vector<std::vector<int16_t>>{tx->m_prfByFreq[0], tx->m_prfByFreq[2],
                                                      tx->m_prfByFreq[3]}));
    EXPECT_EQ(plan_->rounds[0][0]->instStep, 10u + 3u * 5u);
    const auto& r = rx->RouteKey().frequencies;
    EXPECT_EQ(plan_->rounds[0][1]->KeyList(), (std::vector<uint32_t>{r[0], r[1], r[4]}));
    EXPECT_EQ(plan_->rounds[0][1]->instStep, 5u * 4u);

    // Deselecting the last frequency is refused.
    TearDown();
    SetUp();
    UsePhone(7);
    units_.Tx(0, 1, 1, 4);
    Steps(0, 10, 5);
    config_.txSelection[{1, 100}] = {1, 1, 1, 0};
    settings_.instLimit = {100, 200};
    EXPECT_EQ(Failure([&] { Arrange(); }).first, 3000);
    EXPECT_EQ(LinesWith("Calibration cannot be bypassed for Freq3"), 1u);
}

// Only a generation-7 plan selects Tx frequencies: under the same selection a generation-6
// Tx unit keeps its whole list. (Multi-coupler units, never selected, exist on generation 6
// only.)
TEST_F(ArrangementTest, NoSelectionNarrowsAGenerationSixTxUnit) {
    UsePhone(6);
    CTxCalibrationUnit* tx = units_.Tx(0, 1, 1, 4);
    Steps(0, 10, 5);
    config_.txSelection[{1, 100}] = {1, 0, 0, 1};
    settings_.instLimit = {100, 200};
    ArrangeOk();
    ASSERT_EQ(Layout(), (std::vector<std::vector<int>>{{0}}));
    EXPECT_EQ(plan_->rounds[0][0]->KeyList(), tx->RouteKey().frequencies);
}

// A Tx selection that leaves out the route's first frequency is refused with 3000, the line
// naming the route's RAT, band, CID and bandwidth index for the configuration to be mended.
TEST_F(ArrangementTest, ARefusedTxSelectionNamesTheRouteItBelongsTo) {
    UsePhone(7);
    units_.Tx(0, 1, 1, 4);
    Steps(0, 10, 5);
    config_.txSelection[{1, 100}] = {0, 1, 1, 1};
    settings_.instLimit = {100, 200};
    target_testing::g_lines.clear();
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(LinesWith("() Please check the TX_CAL_Frequency_Idx setting for rat:LTE band:1, "
                        "cid:100, bwIdx:0 in your config file."),
              1u);
}

TEST_F(ArrangementTest, TheReducedDummyStrategyPairsRxWithATxOfItsCarkit) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 6);
    Steps(0, 6, 1);
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 6);
    units_.Rx(2, 1, CAL_DATA_RX_TYPE1, 3, 4, 6);
    units_.Tx(3, 1, 5, 2, CAL_DATA_TX_MULTI_COUPLER);
    Steps(3, 0, 4);
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    ArrangeOk();
    // The (3, 4) unit has no Tx partner: its round (key 255) comes after the paired one and
    // gets the band's first Tx unit as trigger; the multi-coupler unit still gets its round.
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 1}, {kDummy + 0, 2}, {3}}));
    // Each Rx group in key order: the Tx units left (the band's one Tx unit; the multi-coupler
    // unit is planned apart), those of its carkits taken out, what was left unpaired put back.
    for (const char* line :
         {"[RX_nonENDC] bandNo = 1, carkit = (1, 2), arrgmtUnits count = 1",
          "[RX_nonENDC] start txUnitRemained.size=1",
          "[RX_nonENDC] validMergeTxUnit.size=1, (invalid)txUnitRemained.size=0",
          "[RX_nonENDC] bandNo = 1, carkit = (3, 4), arrgmtUnits count = 1",
          "[RX_nonENDC] start txUnitRemained.size=0",
          "[RX_nonENDC] validMergeTxUnit.size=0, (invalid)txUnitRemained.size=0"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("[RX_nonENDC] notArrangedTxUnit.size=0"), 2u);
    EXPECT_EQ(LinesWith("[RX_nonENDC] end txUnitRemained.size=0"), 2u);
    EXPECT_EQ(LinesWith("[RX_ENDC]"), 0u);
}

TEST_F(ArrangementTest, AFailedStepLimitQueryFailsTheArrangementWithTheInstrumentsError) {
    UsePhone(7);
    for (uint16_t i = 0; i < 2; ++i) {
        units_.Tx(i, 1, 1, 1);
        Steps(i, 50);
    }
    settings_.instLimit = {100, 200};
    quorsim::failures::Inject({"VANTIX_EN_FHC_GetStepLimit_r", 1, 1, Id(), 7, "refused", 5007});
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 5007);
    EXPECT_TRUE(plan_->rounds.empty());
}

// The frequencies and PRF lists an arrangement unit is measured on: its calibration unit's own
// unless a selection was stored (or, for Tx, it is a dummy trigger); Rx units ignore the dummy
// flag, which only Tx units have.
TEST(ArrangementUnitTest, KeyAndPrfListsFollowTheSelectionAndTheDummyFlag) {
    CTxCalibrationUnit cal;
    cal.MutableRouteKey().frequencies = {1920000, 1930000, 1940000};
    cal.m_prfByFreq = {{700, 600}, {650}, {500}};
    const std::vector<uint32_t> chosen = {1930000};
    const std::vector<std::vector<int16_t>> chosenPrf = {{320}};
    const struct {
        const char* name;
        bool dummy;
        bool assigned;
        bool narrowed;
    } cases[] = {
        {"own lists", false, false, false},
        {"assigned", false, true, true},
        {"dummy trigger", true, false, true},
        {"assigned dummy trigger", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTxArrangementUnit tx;
        tx.m_pCalUnit = &cal;
        tx.isDummyArrgmtTx = c.dummy;
        if (c.assigned) {
            tx.SetAssignedList(chosen);
        } else {
            tx.SetFreqList(chosen);
        }
        tx.SetAssignedPrfList(chosenPrf);
        EXPECT_EQ(tx.isAssigned, c.assigned);
        std::vector<std::vector<int16_t>> prf;
        tx.GetPrfList(&prf);
        if (c.narrowed) {
            EXPECT_EQ(tx.KeyList(), chosen);
            EXPECT_EQ(prf, chosenPrf);
        } else {
            EXPECT_EQ(tx.KeyList(), (std::vector<uint32_t>{1920000, 1930000, 1940000}));
            EXPECT_EQ(prf, (std::vector<std::vector<int16_t>>{{700, 600}, {650}, {500}}));
        }
        CRxArrangementUnit rx;
        rx.m_pCalUnit = &cal;
        if (c.assigned) {
            rx.SetAssignedList(chosen);
        } else {
            rx.SetFreqList(chosen);
        }
        const std::vector<uint32_t> own = {1920000, 1930000, 1940000};
        EXPECT_EQ(rx.KeyList(), c.assigned ? chosen : own);
    }
}

// A unit that needs its calibration unit and has none fails 3000 "NULL pointer:m_pCalUnit" (or
// "NULL pointer:txCalUnit" for the PRF lists), on its own status object when it has one.
TEST(ArrangementUnitTest, AMissingCalibrationUnitFails3000OnTheUnitsStatus) {
    for (const bool withStatus : {true, false}) {
        SCOPED_TRACE(withStatus);
        CQuorErrorStatus status;
        CTxArrangementUnit tx;
        tx.m_pStatus = withStatus ? &status : nullptr;
        CRxArrangementUnit rx;
        rx.m_pStatus = tx.m_pStatus;
        const auto failure = [](const auto& call) {
            try {
                call();
            } catch (const CQuorErrorStatus& thrown) {
                return std::to_string(thrown.GetCode()) + " " + thrown.GetDetail();
            }
            return std::string("none");
        };
        EXPECT_EQ(failure([&] { tx.KeyList(); }), "3000 NULL pointer:m_pCalUnit");
        EXPECT_EQ(failure([&] { rx.KeyList(); }), "3000 NULL pointer:m_pCalUnit");
        if (withStatus) {
            EXPECT_EQ(status.GetCode(), 3000);
        }
        std::vector<std::vector<int16_t>> prf;
        EXPECT_EQ(failure([&] { tx.GetPrfList(&prf); }), "3000 NULL pointer:txCalUnit");
        if (withStatus) {
            EXPECT_STREQ(status.GetDetail(), "NULL pointer:txCalUnit");
        }
        // A dummy trigger's lists are its own: no calibration unit is read.
        tx.isDummyArrgmtTx = true;
        tx.SetFreqList({1920000});
        EXPECT_EQ(failure([&] { tx.KeyList(); }), "none");
        EXPECT_EQ(failure([&] { tx.GetPrfList(&prf); }), "none");
    }
}

// The four path types print by their table; a value past it names none of them (and reads
// nothing past the table).
TEST(ArrangementUnitTest, RxPathTypesPrintByTheirTable) {
    const char* const names[] = {"RX_T1_SC", "RX_T2_P0", "RX_T2_P1", "RX_T2_GBG"};
    for (uint32_t type = 0; type < 4; ++type) {
        EXPECT_STREQ(RxPathTypeName(type), names[type]) << type;
    }
    for (const uint32_t type : {4u, 5u, 0xFFFFFFFFu}) {
        const char* name = RxPathTypeName(type);
        ASSERT_NE(name, nullptr) << type;
        for (const char* known : names) {
            EXPECT_STRNE(name, known) << type;
        }
    }
}

// A round whose Tx units do not cover its Rx frequencies takes its trigger from the round's
// first TX unit; a TAS Tx unit serves only when the round has no TX unit.
TEST_F(ArrangementTest, TheRoundsTriggerComesFromItsFirstTxUnitThenItsFirstTas) {
    const struct {
        const char* name;
        uint8_t generation;
        std::vector<uint32_t> txTypes;  // units 0, 1, ... on carkit 1, band 1, 4 frequencies
        int source;
    } cases[] = {
        {"two TX units", 6, {CAL_DATA_TX, CAL_DATA_TX}, 0},
        {"TAS before TX", 7, {CAL_DATA_TAS_TX, CAL_DATA_TX}, 1},
        {"two TAS units", 7, {CAL_DATA_TAS_TX, CAL_DATA_TAS_TX}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(c.generation);
        uint16_t number = 0;
        for (const uint32_t type : c.txTypes) {
            units_.Tx(number, 1, 1, 4, type);
            Steps(number, 4, 4);
            ++number;
        }
        const uint16_t rx = number;
        units_.Rx(rx, 1, CAL_DATA_RX_TYPE1, 1, 5, 6);
        settings_.instLimit = {100, 200};
        ArrangeOk();
        std::vector<int> round;
        for (const auto& r : Layout()) {
            if (std::find(r.begin(), r.end(), rx) != r.end()) {
                round = r;
            }
        }
        ASSERT_FALSE(round.empty());
        EXPECT_EQ(round.front(), kDummy + c.source);
    }
}

// A trigger's source without frequencies or without PRF lists cannot give a trigger: 3000 with
// the line naming both counts, and no round is kept.
TEST_F(ArrangementTest, ATriggerSourceWithoutFrequenciesOrPrfListsFailsTheArrangement) {
    const struct {
        const char* name;
        bool clearFrequencies;
        bool clearPrf;
        const char* line;
    } cases[] = {
        {"no PRF lists", false, true,
         "freqUsed.size() = 4, prfUsed.size() = 0, not handled, failed."},
        {"no frequencies", true, false,
         "freqUsed.size() = 0, prfUsed.size() = 4, not handled, failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(6);
        CTxCalibrationUnit* source = units_.Tx(0, 1, 3, 4);
        source->m_isDummy = 1;  // a trigger source only: it has no round of its own
        if (c.clearFrequencies) {
            source->MutableRouteKey().frequencies.clear();
        }
        if (c.clearPrf) {
            source->m_prfByFreq.clear();
        }
        units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 8, 5, 4);
        settings_.instLimit = {100, 200};
        const auto [code, detail] = Failure([&] { Arrange(); });
        EXPECT_EQ(code, 3000) << detail;
        EXPECT_EQ(LinesWith(c.line), 1u);
    }
}

// Under the reduced-dummy strategy an Rx unit needs both its carkits to be paired: one with a
// single carkit fails the arrangement 3000 with its line.
TEST_F(ArrangementTest, TheReducedDummyStrategyRefusesAnRxUnitWithOneCarkit) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4);
    Steps(0, 4, 1);
    CRxCalibrationUnit* rx = units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    rx->MutableRouteKey().carkits = {1};
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    settings_.enCarkitCombine = 1;
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000) << detail;
    EXPECT_EQ(LinesWith("CreateRoundsByTx() rx carkit data is less than 2, failed"), 1u);
}

// With carkit combining every Tx unit opens a round of its own carkit: one without carkits is
// refused there.
TEST_F(ArrangementTest, TheReducedDummyStrategyRefusesATxUnitWithoutCarkitsWhenCombining) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4)->MutableRouteKey().carkits.clear();
    Steps(0, 4, 1);
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    settings_.enCarkitCombine = 1;
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationPlanArrangement::CreateRoundsByTx");
    EXPECT_EQ(LinesWith("CreateRoundsByTx() tx carkit data is empty, failed"), 1u);
}

// Under the reduced-dummy strategy a Tx unit left without Rx joins a paired round of its own
// carkit where it fits; one of another carkit gets a Tx round of its own, planned before the
// paired rounds.
TEST_F(ArrangementTest, TheReducedDummyStrategyMergesLeftTxUnitsIntoRoundsOfTheirCarkit) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4);
    units_.Tx(2, 1, 1, 4);
    units_.Tx(3, 1, 3, 4);
    for (const uint16_t tx : {0, 2, 3}) {
        Steps(tx, 4, 1);
    }
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    ArrangeOk();
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{3}, {0, 1, 2}}));
    EXPECT_EQ(LinesWith("RearrangeTx() mergeSuccessCount=1, txUnitRemained=1"), 1u);
}

// With carkit combining every paired round is open to a Tx unit left without Rx, whatever its
// carkit: the carkit-3 unit joins the round the carkit-1 unit pairs with the (1, 2) Rx unit,
// so the band needs no Tx round of its own.
TEST_F(ArrangementTest, TheReducedDummyStrategyWithCarkitCombiningMergesALeftTxUnitIntoAnyPair) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4);
    units_.Tx(2, 1, 3, 4);
    for (const uint16_t tx : {0, 2}) {
        Steps(tx, 4, 1);
    }
    units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 4);
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    settings_.enCarkitCombine = 1;
    ArrangeOk();
    EXPECT_EQ(Layout(), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(LinesWith("RearrangeTx() mergeSuccessCount=1, txUnitRemained=0"), 1u);
}

// Under the reduced-dummy strategy a Tx unit left without Rx joins the paired round of its
// carkit only where the instrument takes it there; a TAS Tx unit (a form of the generation-7
// request) is a Tx unit like the others. The round holds the carkit-1 unit (10 steps) and the
// (1, 2) Rx unit; the left unit has 10 steps of its own.
TEST_F(ArrangementTest, ALeftTxUnitJoinsAPairedRoundOnlyWhereTheInstrumentTakesIt) {
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t instrumentTxSteps;
        std::vector<std::vector<int>> layout;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a TAS Tx unit that fits",
         CAL_DATA_TAS_TX,
         1500,
         {{0, 1, 2}},
         "RearrangeTx() mergeSuccessCount=1, txUnitRemained=0"},
        {"a Tx unit the instrument cannot play there",
         CAL_DATA_TX,
         15,
         {{2}, {0, 1}},
         "RearrangeTx() mergeSuccessCount=0, txUnitRemained=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(7);
        quorsim::mmrf_fhc::SetStepLimits(Id(), {c.instrumentTxSteps, 1500});
        units_.Tx(0, 1, 1, 1);
        units_.Tx(2, 1, 1, 1, c.type);
        for (const uint16_t tx : {0, 2}) {
            Steps(tx, 10);
        }
        units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 1, 2, 1);
        settings_.instLimit = {100, 200};
        settings_.enReduceDummyTx = 1;
        ArrangeOk();
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(LinesWith(c.line), 1u);
    }
}

// Under the reduced-dummy strategy only the instrument's verdict decides whether an Rx unit joins
// a paired round, and a round that refuses a unit closes by the unit's kind: a type-1 (or type-2)
// unit closes it to later type-1 and type-2 units only, any other kind to every Rx unit. The
// instrument takes 20 Rx steps: a unit of 16 frequencies fits no round, one of a frequency fits
// the Tx unit's round.
TEST_F(ArrangementTest, AnRxUnitARoundRefusesClosesItByTheUnitsKind) {
    struct Case {
        const char* name;
        uint32_t refused;  // the large unit, after the Tx unit's round
        uint32_t later;    // the small unit that follows it
        std::vector<std::vector<int>> layout;
    };
    const std::vector<Case> cases = {
        {"type 1 refused, an anchor follows",
         CAL_DATA_RX_TYPE1,
         CAL_DATA_RX_TYPE1_ANCHOR,
         {{0, 2}, {kDummy + 0, 1}}},
        {"type 1 refused, a type 1 follows",
         CAL_DATA_RX_TYPE1,
         CAL_DATA_RX_TYPE1,
         {{0}, {kDummy + 0, 1}, {kDummy + 0, 2}}},
        {"an anchor refused, a type 1 follows",
         CAL_DATA_RX_TYPE1_ANCHOR,
         CAL_DATA_RX_TYPE1,
         {{0}, {kDummy + 0, 1}, {kDummy + 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UsePhone(6);
        quorsim::mmrf_fhc::SetStepLimits(Id(), {1000, 20});
        units_.Tx(0, 1, 1, 4);
        Steps(0, 4, 1);
        units_.Rx(1, 1, c.refused, 1, 2, 16);
        units_.Rx(2, 1, c.later, 1, 2, 1);
        settings_.instLimit = {100, 200};
        settings_.enReduceDummyTx = 1;
        ArrangeOk();
        EXPECT_EQ(Layout(), c.layout);
    }
}

// A band of Tx units only pairs nothing, so the leftover Tx units are grouped by carkit for
// their own rounds, and it is there that a unit without carkits fails.
TEST_F(ArrangementTest, TheReducedDummyStrategyRefusesATxUnitWithoutCarkitsWhenGrouping) {
    UsePhone(6);
    units_.Tx(0, 1, 1, 4);
    units_.Tx(1, 1, 1, 4)->MutableRouteKey().carkits.clear();
    for (const uint16_t tx : {0, 1}) {
        Steps(tx, 4, 1);
    }
    settings_.instLimit = {100, 200};
    settings_.enReduceDummyTx = 1;
    const auto [code, detail] = Failure([&] { Arrange(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail,
              "QUORCalibrationLibrary::CCalibrationPlanArrangement::GroupArrgmtUnitsByCarkit");
    EXPECT_EQ(LinesWith("RearrangeTx() mergeSuccessCount=0, txUnitRemained=2"), 1u);
    EXPECT_EQ(LinesWith("GroupArrgmtUnitsByCarkit() calUnit1 m_carkitUsage is empty. "
                        "unexpected condition"),
              1u);
    EXPECT_EQ(LinesWith("RearrangeTx() calUnit1 m_carkitUsage is empty"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
