// The generation-6 report collection on records the test writes: the Rx SC and GBG reports
// consumed in round order (16 frequencies a block), one report per calibration unit over the
// rounds, the configured loss added per path; the Tx blocks and reports walked unit after
// unit with the measured powers placed by the step map; the type-2 paths shared from type-1
// reports, and the completeness of the plan's reports.

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "fhc/calibration_plan.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using plan_testing::UnitSet;
using quorsim::SimRat;

// An RSSI that names its report entry, path, power mode and step.
int16_t Coded(size_t entry, size_t path, size_t mode, size_t step) {
    return static_cast<int16_t>(-(1000 + 40 * entry + 20 * path + 10 * mode + step));
}

class PlanCollectionTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        plan_testing::UseLtePhone(Id(), 6);
        handle_->ResetTargetInfo();
        plan_ = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), 0);
        plan_->pStatus = &status_;
        confirm_ = std::make_unique<MmrfFhcV8StartConfirm>();
        request_ = std::make_unique<MmrfFhcV8StartRequest>();
    }
    template <typename Unit>
    Unit* Own(CBasicCalibrationUnit* cal, uint32_t index) {
        auto* unit = new Unit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        unit->arrgmtUnitIdx = index;
        owned_.emplace_back(unit);
        return unit;
    }
    CRxArrangementUnit* Rx(CBasicCalibrationUnit* cal, uint32_t path = RX_T1_SC) {
        CRxArrangementUnit* unit = Own<CRxArrangementUnit>(cal, 0);
        unit->pathType = path;
        return unit;
    }
    CTxArrangementUnit* Tx(CTxCalibrationUnit* cal, uint32_t index) {
        return Own<CTxArrangementUnit>(cal, index);
    }
    // SC reports: the blocks' frequency counts and coded entries.
    void ScBlocks(const std::vector<uint8_t>& counts) {
        size_t entry = 0;
        for (size_t b = 0; b < counts.size(); ++b) {
            confirm_->rxSc.frequencyCount[b] = counts[b];
            for (size_t i = 0; i < counts[b]; ++i, ++entry) {
                for (size_t p = 0; p < 2; ++p) {
                    for (size_t m = 0; m < 2; ++m) {
                        for (size_t k = 0; k < kFhcV8ScSteps; ++k) {
                            confirm_->rxScRoute[entry].rssi[p][m][k] = Coded(entry, p, m, k);
                        }
                    }
                }
            }
        }
    }
    // The plan never deletes these units: the rounds given to the collection are copies.
    void TearDown() override {
        plan_.reset();
        DynamicPhoneTest::TearDown();
    }

    UnitSet units_;
    CQuorErrorStatus status_;
    std::unique_ptr<CCalibrationPlan> plan_;
    std::unique_ptr<MmrfFhcV8StartConfirm> confirm_;
    std::unique_ptr<MmrfFhcV8StartRequest> request_;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> owned_;
};

// Units of 20 and 5 frequencies read SC blocks 0 and 1, then block 2: entries 0 to 24 in order.
TEST_F(PlanCollectionTest, RxUnitsConsumeTheConfirmsScReportsInRoundOrder) {
    CRxCalibrationUnit* first = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 4, 6, 20);
    CRxCalibrationUnit* second = units_.Rx(1, 1, CAL_DATA_RX_TYPE1_ANCHOR, 4, 6, 5);
    ScBlocks({16, 4, 5});
    plan_->CollectRxReport({Rx(first), Rx(second)}, *confirm_, false);
    ASSERT_EQ(plan_->routeReports.size(), 2u);
    const size_t starts[2] = {0, 20};
    for (size_t r = 0; r < 2; ++r) {
        const RouteReport& report = plan_->routeReports[r];
        EXPECT_EQ(report.unitIndex, r);
        EXPECT_EQ(report.sxList, (std::vector<uint32_t>{1, 2}));
        const auto& groups = report.rxRpt.rxT1Rpt.rssiGroups;
        ASSERT_EQ(groups.size(), report.freqNum);
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i][1][1][9], Coded(starts[r] + i, 1, 1, 9));
            EXPECT_EQ(groups[i][0][0][0], Coded(starts[r] + i, 0, 0, 0));
        }
    }
}

// A type-2 route measured as its two SC paths and its GBG path in three rounds keeps one
// report; the GBG reports hold the power mode after the GBG path.
TEST_F(PlanCollectionTest, AType2RouteOverThreeRoundsKeepsOneReport) {
    CRxCalibrationUnit* route = units_.Rx(3, 1, CAL_DATA_RX_TYPE2, 4, 6, 2);
    ScBlocks({2});
    plan_->CollectRxReport({Rx(route, RX_T2_P0)}, *confirm_, false);
    // The first round's report is new: saved, not merged.
    EXPECT_EQ(target_testing::LinesWith("--- Save RX_Type2 Report: Band: 1, UnitIdx: 3,"), 1u);
    EXPECT_EQ(target_testing::LinesWith("--- Merge RX_Type2 Report"), 0u);
    plan_->CollectRxReport({Rx(route, RX_T2_P1)}, *confirm_, false);
    confirm_->rxGbg.frequencyCount[0] = 2;
    for (size_t e = 0; e < 2; ++e) {
        for (size_t p = 0; p < 2; ++p) {
            for (size_t m = 0; m < 2; ++m) {
                for (size_t g = 0; g < 2; ++g) {
                    confirm_->rxGbgRoute[e].rssi[p][m][g][47] =
                        static_cast<int16_t>(-(100 * e + 10 * p + 4 * m + g));
                }
            }
        }
    }
    plan_->CollectRxReport({Rx(route, RX_T2_GBG)}, *confirm_, false);
    ASSERT_EQ(plan_->routeReports.size(), 1u);
    const RxType2Report& t2 = plan_->routeReports[0].rxRpt.rxT2Rpt;
    EXPECT_EQ(t2.scPath0Rssi.rssiGroups.size(), 2u);
    EXPECT_EQ(t2.scPath1Rssi.rssiGroups.size(), 2u);
    ASSERT_EQ(t2.gbgRssi.rssiGroups.size(), 2u);
    EXPECT_EQ(t2.gbgRssi.rssiGroups[1][1][0][1][47], -(100 + 10 + 4 + 0));
    EXPECT_EQ(t2.gbgRssi.rssiGroups[0][0][1][0][47], -(0 + 0 + 0 + 1));
    EXPECT_EQ(Failure([&] { plan_->CollectRxReport({Rx(route, 7)}, *confirm_, false); }).first,
              3000);
}

// The configured loss of each path's carkit is added in whole 1/32 dB steps, truncated: 0.5 dB
// is 16, -0.03 dB is 0; a path without carkit and the values the evaluation refuses
// (saturation, the clipped limits) keep their value, and no sum wraps.
TEST_F(PlanCollectionTest, RxLossOffsetsAreAddedPerPathWithoutWrapping) {
    quorsim::ports::SetBandLoss(SimRat::kLte, 1, 1, 4, {{21100, 0.5}});
    quorsim::ports::SetBandLoss(SimRat::kLte, 1, 1, 6, {{21100, -0.03}});
    CRxCalibrationUnit* both = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 4, 6, 1);
    CRxCalibrationUnit* mainOnly = units_.Rx(1, 1, CAL_DATA_RX_TYPE1, 4, 254, 1);
    confirm_->rxSc.frequencyCount[0] = 1;
    confirm_->rxSc.frequencyCount[1] = 1;
    const int16_t values[5] = {0, -32768, 32767, -32767, 32760};
    for (size_t e = 0; e < 2; ++e) {
        for (size_t p = 0; p < 2; ++p) {
            for (size_t k = 0; k < 5; ++k) {
                confirm_->rxScRoute[e].rssi[p][0][k] = values[k];
            }
        }
    }
    plan_->CollectRxReport({Rx(both), Rx(mainOnly)}, *confirm_, true);
    ASSERT_EQ(plan_->routeReports.size(), 2u);
    const auto& a = plan_->routeReports[0].rxRpt.rxT1Rpt.rssiGroups[0];
    EXPECT_EQ(a[0][0],
              (std::vector<int16_t>{16, -32768, 32767, -32767, 32767, 16, 16, 16, 16, 16}));
    EXPECT_EQ(a[1][0][0], 0);
    EXPECT_EQ(a[1][0][4], 32760);
    const auto& b = plan_->routeReports[1].rxRpt.rxT1Rpt.rssiGroups[0];
    EXPECT_EQ(b[0][0][0], 16);
    EXPECT_EQ(b[1][0][0], 0);
    EXPECT_EQ(b[1][0][4], 32760);
}

// An NR FR1 frequency above 6,553.5 MHz reaches the loss look-up in 100 kHz unwrapped.
TEST_F(PlanCollectionTest, HighNrFrequenciesReachTheLossLookupUnwrapped) {
    auto nr = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), 1);
    nr->pStatus = &status_;
    CRxCalibrationUnit* unit = units_.Rx(0, 96, CAL_DATA_RX_TYPE1, 4, 254, 0);
    unit->MutableRouteKey().frequencies = {7000000};
    confirm_->rxSc.frequencyCount[0] = 1;
    quorsim::journal::Clear();
    nr->CollectRxReport({Rx(unit)}, *confirm_, true);
    const auto entries = quorsim::journal::EntriesOf(Id());
    ASSERT_EQ(quorsim::journal::Count("VANTIX_NR_GetCableLossOffsetByBand_r", Id()), 1u);
    bool found = false;
    for (const quorsim::JournalEntry& entry : entries) {
        if (entry.function == "VANTIX_NR_GetCableLossOffsetByBand_r") {
            found = entry.fields.find("frequency=70000 ") != std::string::npos;
        }
    }
    EXPECT_TRUE(found);
}

// Cursors that run past the confirm's reports are refused, not read beyond them.
TEST_F(PlanCollectionTest, CursorsPastTheConfirmsReportsFail) {
    CRxCalibrationUnit* unit = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 4, 6, 16 * 45);
    ScBlocks(std::vector<uint8_t>(44, 16));
    confirm_->rxSc.frequencyCount[44] = 16;  // entries 704 to 719: 714 is past the last
    const auto [code, detail] =
        Failure([&] { plan_->CollectRxReport({Rx(unit)}, *confirm_, false); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:rxScCnfFreqIdx");
    EXPECT_TRUE(plan_->routeReports.empty());
}

class PlanTxCollectionTest : public PlanCollectionTest {
  protected:
    // A Tx unit of `frequencies` with two PRF entries each, on carkit 2 of band 1.
    CTxCalibrationUnit* TxCal(uint16_t number, size_t frequencies) {
        CTxCalibrationUnit* cal = units_.Tx(number, 1, 2, frequencies);
        cal->m_prfByFreq.assign(frequencies, {320, 160});
        cal->m_bwIdx = 2;
        return cal;
    }
    // Request blocks of the given frequency counts, `used` steps each position; coded
    // detector readings in every confirm entry.
    void TxBlocks(const std::vector<uint16_t>& counts, uint8_t used = 2) {
        for (size_t b = 0; b < counts.size(); ++b) {
            request_->txBlock[b].frequencyCount = counts[b];
            for (size_t f = 0; f < kFhcV8BlockFrequencies; ++f) {
                request_->txBlock[b].powerStepCount[f] = used;
            }
        }
        for (size_t e = 0; e < kFhcV8ReportedFrequencies; ++e) {
            for (size_t s = 0; s < kFhcV8PaSteps; ++s) {
                confirm_->txRoute[e].detector[s] = static_cast<uint16_t>(100 * e + s);
            }
        }
    }
    // One instrument step per (unit, frequency, power) with a coded power, behind a switch.
    void Steps(const std::vector<std::pair<uint32_t, size_t>>& units) {
        results_.push_back({kFhcStepSwitch, 0, 0.0});
        map_.push_back({kStepMapNoUnit, 0, 0, 0});
        for (const auto& [index, frequencies] : units) {
            for (uint32_t f = 0; f < frequencies; ++f) {
                for (uint32_t p = 0; p < 2; ++p) {
                    results_.push_back({kFhcStepTx, 0, 10.0 * index + f + 0.25 * p});
                    map_.push_back({index, f, p, 0});
                }
            }
        }
    }
    void Collect(const ArrangementRound& round) {
        plan_->CollectTxReport(round, *request_, *confirm_, results_, map_);
    }
    // A trigger of 3 frequencies (index 5), a Tx unit of 20 (index 6), an Rx unit and a Tx unit
    // of 3 (index 7) on carkit 2 with its Tx loss of 1.25 dB; their request blocks.
    ArrangementRound TriggerWideRxNarrow() {
        quorsim::ports::SetBandLoss(SimRat::kLte, 1, 0, 2, {{19200, 1.25}});
        CTxCalibrationUnit* trigger = TxCal(9, 3);
        CTxCalibrationUnit* wide = TxCal(0, 20);
        CTxCalibrationUnit* narrow = TxCal(1, 3);
        CTxArrangementUnit* dummy = Tx(trigger, 5);
        dummy->isDummyArrgmtTx = true;
        dummy->SetFreqList(trigger->RouteKey().frequencies);
        dummy->SetAssignedPrfList({{320, 160}, {320, 160}, {320, 160}});
        TxBlocks({3, 16, 4, 3});
        return {dummy, Tx(wide, 6), Rx(units_.Rx(2, 1, CAL_DATA_RX_TYPE1, 4, 6, 2)), Tx(narrow, 7)};
    }

    std::vector<FhcResultItem> results_;
    std::vector<FhcStepMapEntry> map_;
};

// A unit of 20 frequencies takes request blocks 0 and 1 (16 and 4) and confirm entries 0 to 19;
// the next unit starts at block 2 and entry 20. A trigger ahead of them takes its block and
// entries but leaves no report. Each measured power carries the carkit's Tx loss.
TEST_F(PlanTxCollectionTest, TxUnitsWalkTheBlocksAndReportsInRoundOrder) {
    const ArrangementRound round = TriggerWideRxNarrow();
    Steps({{5, 3}, {6, 20}, {7, 3}});
    Collect(round);
    ASSERT_EQ(plan_->routeReports.size(), 2u);
    const size_t firstEntry[2] = {3, 23};
    const uint32_t index[2] = {6, 7};
    for (size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const RouteReport& report = plan_->routeReports[r];
        const TxReport& tx = report.txRpt;
        EXPECT_EQ(report.unitIndex, r);
        EXPECT_EQ(tx.bwIdx, 2);
        ASSERT_EQ(tx.usedPwrStepNum.size(), report.freqNum);
        ASSERT_EQ(tx.instMeasuredPwr.size(), report.freqNum);
        for (size_t f = 0; f < report.freqNum; ++f) {
            EXPECT_EQ(tx.usedPwrStepNum[f], 2);
            EXPECT_EQ(tx.pd[f], (std::vector<uint16_t>{
                                    static_cast<uint16_t>(100 * (firstEntry[r] + f)),
                                    static_cast<uint16_t>(100 * (firstEntry[r] + f) + 1)}));
            EXPECT_DOUBLE_EQ(tx.instMeasuredPwr[f][1], 10.0 * index[r] + f + 0.25 + 1.25);
        }
    }
}

// What the block walk and the measured powers refuse: more steps than a report holds, more
// frequencies than a block holds, a used step the instrument never measured, a cell measured
// twice, a step map that is not the result's, a Tx step of no unit, of no frequency or power.
TEST_F(PlanTxCollectionTest, ImpossibleBlocksAndStepsAreRefused) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int32_t code;
        std::string detail;
        std::string line = "";  // the error line, where the case pins it
    };
    CTxCalibrationUnit* unit = TxCal(0, 3);
    const std::vector<Case> cases = {
        {"eleven steps", [this] { request_->txBlock[0].powerStepCount[1] = 11; }, 3000,
         "Index out of range:used_pwr_step_num"},
        {"seventeen frequencies", [this] { request_->txBlock[0].frequencyCount = 17; }, 3000,
         "Index out of range:freqIdx"},
        {"unmeasured step", [this] { results_[3].kind = kFhcStepRx; }, 5002,
         "QUORCalibrationLibrary::CCalibrationPlan::CollectTxReport"},
        {"cell twice", [this] { map_[3] = map_[2]; }, 3000,
         "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPower"},
        {"short map", [this] { map_.pop_back(); }, 3000,
         "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPower"},
        {"step of no unit", [this] { map_[2].arrgmtUnitIdx = kStepMapNoUnit; }, 3000,
         "Index out of range:stepInfo.arrgmtUnitIndex"},
        // The unit has frequencies 0..2: a step of frequency 3 names none of them.
        {"frequency past the unit's", [this] { map_[2].freqDataIdx = 3; }, 3000,
         "Index out of range:stepInfo.freqIdx"},
        // Each frequency has two powers (0 and 1).
        {"power past the frequency's", [this] { map_[2].pwrStepIdx = 2; }, 3000,
         "Index out of range:stepInfo.pwrIdx"},
        {"step of a unit not in the round", [this] { map_[2].arrgmtUnitIdx = 7; }, 3000,
         "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPower"},
        // Last: the unit keeps no carkit, so no cable loss can be found for its cells.
        {"no Tx carkit", [&] { unit->MutableRouteKey().carkits.clear(); }, 3000,
         "QUORCalibrationLibrary::CCalibrationPlan::InitTxMeasPowerData",
         "QUORCalibrationLibrary::CCalibrationPlan::InitTxMeasPowerData() no tx carkit , cannot "
         "find loss offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *request_ = MmrfFhcV8StartRequest{};
        results_.clear();
        map_.clear();
        plan_->routeReports.clear();
        TxBlocks({3});
        Steps({{4, 3}});
        c.spoil();
        testing_support::CapturedLog log;
        const auto [code, detail] = Failure([&] { Collect({Tx(unit, 4)}); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_TRUE(plan_->routeReports.empty());
        if (!c.line.empty()) {
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        }
    }
}

// The request holds 60 Tx blocks: a unit of 976 frequencies needs 61 (16 each), and its walk
// stops at the 61st with 3000 before reading past the request; 960 frequencies (60 blocks)
// are collected.
TEST_F(PlanTxCollectionTest, ASixtyFirstRequestBlockIsRefused) {
    for (const size_t frequencies : {size_t{960}, size_t{976}}) {
        SCOPED_TRACE(frequencies);
        *request_ = MmrfFhcV8StartRequest{};
        results_.clear();
        map_.clear();
        plan_->routeReports.clear();
        CTxCalibrationUnit* unit = TxCal(0, frequencies);
        // One frequency of each block measured, within the confirm's entries.
        TxBlocks(std::vector<uint16_t>(60, 1));
        Steps({{4, frequencies}});
        testing_support::CapturedLog log;
        const auto [code, detail] = Failure([&] { Collect({Tx(unit, 4)}); });
        if (frequencies == 960) {
            EXPECT_EQ(code, 0) << detail;
            ASSERT_EQ(plan_->routeReports.size(), 1u);
            EXPECT_EQ(plan_->routeReports[0].txRpt.usedPwrStepNum.size(), 60u);
            continue;
        }
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, "Index out of range:txReqBlkIdx");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CCalibrationPlan::CollectTxReport() "
                            "txReqBlkIdx = 60 >= 60, failed"),
                  1u);
        EXPECT_TRUE(plan_->routeReports.empty());
    }
}

// A report holds ten steps: a frequency that uses all ten is collected whole, each power with
// the carkit's Tx loss added.
TEST_F(PlanTxCollectionTest, AFrequencyUsingAllTenStepsIsCollectedWhole) {
    quorsim::ports::SetBandLoss(SimRat::kLte, 1, 0, 2, {{19200, 1.25}});
    CTxCalibrationUnit* unit = TxCal(0, 1);
    unit->m_prfByFreq = {std::vector<int16_t>(10, 320)};
    TxBlocks({1}, 10);
    results_.push_back({kFhcStepSwitch, 0, 0.0});
    map_.push_back({kStepMapNoUnit, 0, 0, 0});
    std::vector<double> expected;
    for (uint32_t p = 0; p < 10; ++p) {
        results_.push_back({kFhcStepTx, 0, 22.0 - 2.0 * p});
        map_.push_back({4, 0, p, 0});
        expected.push_back(22.0 - 2.0 * p + 1.25);
    }
    Collect({Tx(unit, 4)});
    ASSERT_EQ(plan_->routeReports.size(), 1u);
    const TxReport& tx = plan_->routeReports[0].txRpt;
    EXPECT_EQ(tx.usedPwrStepNum, (std::vector<uint8_t>{10}));
    EXPECT_EQ(tx.pd[0], (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(tx.instMeasuredPwr.size(), 1u);
    ASSERT_EQ(tx.instMeasuredPwr[0].size(), 10u);
    for (size_t p = 0; p < 10; ++p) {
        EXPECT_DOUBLE_EQ(tx.instMeasuredPwr[0][p], expected[p]) << p;
    }
}

// A frequency whose used step count is 0 gives empty rows; the cursors still move on.
TEST_F(PlanTxCollectionTest, AFrequencyWithoutUsedStepsGivesEmptyRows) {
    CTxCalibrationUnit* unit = TxCal(0, 3);
    TxBlocks({3});
    request_->txBlock[0].powerStepCount[1] = 0;
    Steps({{4, 3}});
    Collect({Tx(unit, 4)});
    ASSERT_EQ(plan_->routeReports.size(), 1u);
    const TxReport& tx = plan_->routeReports[0].txRpt;
    EXPECT_EQ(tx.usedPwrStepNum, (std::vector<uint8_t>{2, 0, 2}));
    EXPECT_TRUE(tx.pd[1].empty());
    EXPECT_EQ(tx.pd[2][0], 200);
}

// The flattened step form opens with the Tx steps of the first sub-group and closes each with
// its switch step: a round's first instrument step is a measured one and counts like any other.
TEST_F(PlanTxCollectionTest, ARoundWhoseFirstStepIsMeasuredKeepsThatPower) {
    quorsim::ports::SetBandLoss(SimRat::kLte, 1, 0, 2, {{19200, 1.25}});
    CTxCalibrationUnit* unit = TxCal(0, 3);
    TxBlocks({3});
    for (uint32_t f = 0; f < 3; ++f) {
        for (uint32_t p = 0; p < 2; ++p) {
            results_.push_back({kFhcStepTx, 0, 20.0 - 4.0 * f - 0.5 * p});
            map_.push_back({4, f, p, 0});
        }
        results_.push_back({kFhcStepSwitch, 0, 0.0});
        map_.push_back({kStepMapNoUnit, 0, 0, 0});
    }
    Collect({Tx(unit, 4)});
    ASSERT_EQ(plan_->routeReports.size(), 1u);
    const TxReport& tx = plan_->routeReports[0].txRpt;
    ASSERT_EQ(tx.instMeasuredPwr.size(), 3u);
    EXPECT_EQ(tx.instMeasuredPwr[0], (std::vector<double>{21.25, 20.75}));
    EXPECT_EQ(tx.instMeasuredPwr[1], (std::vector<double>{17.25, 16.75}));
    EXPECT_EQ(tx.instMeasuredPwr[2], (std::vector<double>{13.25, 12.75}));
}

class PlanBandFormCollectionTest : public PlanTxCollectionTest {
  protected:
    // Every result block at frequency position f and block k measured `steps` powers coded
    // f + k / 16 + step / 256 dBm: each block's powers told apart, exact in binary, and powers
    // a transmitter can give.
    void Measured(uint8_t steps = 2) {
        for (size_t f = 0; f < kFhcBandFormFrequencySteps; ++f) {
            for (size_t k = 0; k < 8; ++k) {
                FhcBandMeasurementBlock& block = result_->band[0].slot[f].block[k];
                block.head[0] = steps;
                for (size_t s = 0; s < steps; ++s) {
                    block.value[s] = Coded(f, k, s);
                }
            }
        }
    }
    static double Coded(size_t f, size_t k, size_t step) {
        return static_cast<double>(f) + k / 16.0 + step / 256.0;
    }
    void CollectBand(const ArrangementRound& round) {
        plan_->CollectTxReport(round, *request_, *confirm_, *result_);
    }
    std::unique_ptr<FhcBandFormResult> result_ = std::make_unique<FhcBandFormResult>();
};

// On the band form a frequency reads the result block of its position that the round's
// earlier blocks with a frequency there left next: a trigger takes block 0 of positions 0-2,
// the 20-frequency unit's first block block 1 there (block 0 elsewhere), its second block
// block 2 of positions 0-2 and block 1 of position 3. The powers stand as measured, whatever
// cable loss the carkit has.
TEST_F(PlanBandFormCollectionTest, FrequenciesReadTheResultBlockOfTheirPosition) {
    const ArrangementRound round = TriggerWideRxNarrow();
    Measured();
    CollectBand(round);
    ASSERT_EQ(plan_->routeReports.size(), 2u);
    const TxReport& first = plan_->routeReports[0].txRpt;
    ASSERT_EQ(first.instMeasuredPwr.size(), 20u);
    for (size_t f = 0; f < 20; ++f) {
        SCOPED_TRACE(f);
        const size_t position = f % 16;
        const size_t block = f < 16 ? (position < 3 ? 1 : 0) : (position < 3 ? 2 : 1);
        EXPECT_EQ(first.instMeasuredPwr[f],
                  (std::vector<double>{Coded(position, block, 0), Coded(position, block, 1)}));
        EXPECT_EQ(first.pd[f][0], 100 * (3 + f));
    }
    const TxReport& second = plan_->routeReports[1].txRpt;
    ASSERT_EQ(second.instMeasuredPwr.size(), 3u);
    EXPECT_EQ(second.instMeasuredPwr[2], (std::vector<double>{Coded(2, 3, 0), Coded(2, 3, 1)}));
    EXPECT_EQ(second.pd[2][1], 100 * 25 + 1);
}

// A block whose steps the instrument measured fewer of than the phone used fails 5002 instead
// of reporting 0 dBm; a used step count beyond a report's room fails 3000.
TEST_F(PlanBandFormCollectionTest, AShortMeasurementOrTooManyStepsFail) {
    CTxCalibrationUnit* unit = TxCal(0, 3);
    TxBlocks({3});
    Measured(1);
    auto [code, detail] = Failure([&] { CollectBand({Tx(unit, 4)}); });
    EXPECT_EQ(code, 5002);
    EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationPlan::CollectTxReport");
    Measured(2);
    request_->txBlock[0].powerStepCount[2] = 11;
    std::tie(code, detail) = Failure([&] { CollectBand({Tx(unit, 4)}); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:used_pwr_step_num");
    EXPECT_TRUE(plan_->routeReports.empty());
}

// A power the instrument answers as no number, an infinity, beyond any transmitter or just
// past the span a 16-bit 1/32 dB field holds, at the first or the last step the phone used,
// fails 5011 naming the fetch and the reading before any report holds it; the edges of the
// span pass, and so does whatever lies past the steps used (never measured, never read).
TEST_F(PlanBandFormCollectionTest, HostilePowersFailNamingTheFetchBeforeAnyReport) {
    CTxCalibrationUnit* unit = TxCal(0, 3);
    TxBlocks({3});
    const struct {
        double power;
        const char* reading;  // empty: the run passes
    } cases[] = {
        {std::nan(""), "nan"}, {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
        {1e301, "1e+301"},     {-1e12, "-1e+12"}, {100.5, "100.5"},
        {-200.25, "-200.25"},  {100.0, ""},       {-200.0, ""},
    };
    for (const auto& c : cases) {
        for (const size_t step : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.power) + " at step " + std::to_string(step));
            plan_->routeReports.clear();
            Measured(2);
            result_->band[0].slot[1].block[0].value[step] = c.power;
            auto [code, detail] = Failure([&] { CollectBand({Tx(unit, 4)}); });
            if (*c.reading == '\0') {
                EXPECT_EQ(code, 0) << detail;
                ASSERT_EQ(plan_->routeReports.size(), 1u);
                EXPECT_EQ(plan_->routeReports[0].txRpt.instMeasuredPwr[1][step], c.power);
                continue;
            }
            EXPECT_EQ(code, 5011);
            // A NaN's sign is the platform's.
            const std::string reading = std::isnan(c.power) ? "" : c.reading;
            EXPECT_EQ(detail.rfind("Call:VANTIX_EN_FHC_CA_V7_FetchResult_r, Reading:" + reading, 0),
                      0u)
                << detail;
            EXPECT_TRUE(plan_->routeReports.empty());
        }
    }
    plan_->routeReports.clear();
    Measured(2);
    result_->band[0].slot[1].block[0].value[2] = std::nan("");
    EXPECT_EQ(Failure([&] { CollectBand({Tx(unit, 4)}); }).first, 0);
    EXPECT_EQ(plan_->routeReports.size(), 1u);
}

// A type-2 route's unmeasured SC paths take the type-1 report of their band, FE and SX (the SX
// index is the low half of an entry); a path that has no such report fails.
TEST_F(PlanCollectionTest, Type2PathsShareTheType1ReportOfTheirSx) {
    RouteReport t1a;
    t1a.type = CAL_DATA_RX_TYPE1;
    t1a.unitIndex = 1;
    t1a.band = 1;
    t1a.feIndex = 1;
    t1a.sxList = {0x30001};
    t1a.rxRpt.rxT1Rpt.rssiGroups.resize(3);
    RouteReport t1b = t1a;
    t1b.unitIndex = 2;
    t1b.sxList = {2};
    t1b.rxRpt.rxT1Rpt.rssiGroups.resize(5);
    RouteReport t2;
    t2.type = CAL_DATA_RX_TYPE2;
    t2.unitIndex = 3;
    t2.band = 1;
    t2.feIndex = 1;
    t2.sxList = {0x10001, 0x20002};
    plan_->routeReports = {t1a, t1b, t2};
    plan_->CopySharedReport();
    const RxType2Report& shared = plan_->routeReports[2].rxRpt.rxT2Rpt;
    EXPECT_EQ(shared.scPath0Rssi.rssiGroups.size(), 3u);
    EXPECT_EQ(shared.scPath1Rssi.rssiGroups.size(), 5u);
    plan_->routeReports = {t1a, t2};
    const auto [code, detail] = Failure([&] { plan_->CopySharedReport(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "NULL pointer:foundRptPtr");
}

// Every unit of the plan has exactly one report; a Tx trigger needs none.
TEST_F(PlanCollectionTest, CompletenessWantsOneReportPerUnit) {
    CTxCalibrationUnit* tx = units_.Tx(0, 1, 2, 2);
    CTxCalibrationUnit* trigger = units_.Tx(1, 1, 2, 2);
    CRxCalibrationUnit* rx = units_.Rx(2, 1, CAL_DATA_RX_TYPE2, 4, 6, 2);
    CTxArrangementUnit* dummy = Tx(trigger, 1);
    dummy->isDummyArrgmtTx = true;
    plan_->rounds = {{Tx(tx, 0), Rx(rx, RX_T2_P0)}, {dummy, Rx(rx, RX_T2_GBG)}};
    RouteReport txReport;
    txReport.type = CAL_DATA_TX;
    txReport.unitIndex = 0;
    RouteReport rxReport;
    rxReport.type = CAL_DATA_RX_TYPE2;
    rxReport.unitIndex = 2;
    RouteReport stranger = rxReport;
    stranger.unitIndex = 9;
    const std::vector<std::pair<std::vector<RouteReport>, int32_t>> cases = {
        {{txReport, rxReport}, 0},
        {{rxReport}, 3000},
        {{txReport, rxReport, rxReport}, 3000},
        {{txReport, rxReport, stranger}, 3000},
    };
    for (const auto& [reports, code] : cases) {
        plan_->routeReports = reports;
        EXPECT_EQ(Failure([&] { plan_->CheckReportCompleteness(); }).first, code) << reports.size();
    }
    plan_->rounds.clear();  // the test owns the units
}

// Each refusal of the completeness check names its unit and kind; a passing plan counts its
// dummy trigger apart and the two paths of a type-2 route as one Rx entry.
TEST_F(PlanCollectionTest, CompletenessNamesTheUnitOfEachRefusal) {
    CTxCalibrationUnit* tx = units_.Tx(0, 1, 2, 2);
    CTxCalibrationUnit* trigger = units_.Tx(1, 1, 2, 2);
    CRxCalibrationUnit* rx = units_.Rx(2, 1, CAL_DATA_RX_TYPE2, 4, 6, 2);
    CTxArrangementUnit* dummy = Tx(trigger, 1);
    dummy->isDummyArrgmtTx = true;
    plan_->rounds = {{Tx(tx, 0), Rx(rx, RX_T2_P0)}, {dummy, Rx(rx, RX_T2_GBG)}};
    RouteReport txReport;
    txReport.type = CAL_DATA_TX;
    txReport.unitIndex = 0;
    RouteReport rxReport;
    rxReport.type = CAL_DATA_RX_TYPE2;
    rxReport.unitIndex = 2;
    RouteReport stranger = rxReport;
    stranger.unitIndex = 9;
    struct Case {
        std::vector<RouteReport> reports;
        const char* line;
    };
    const Case cases[] = {
        {{txReport, rxReport}, "check report completeness: pass"},
        {{rxReport}, "() TX CalUnit=0 report is missing, FHC ERROR !!!!!"},
        {{txReport}, "() RX CalUnit=2 report is missing, FHC ERROR !!!!!"},
        {{txReport, rxReport, rxReport}, "() RX CalUnit=2 report is duplicated, FHC ERROR !!!!!"},
        {{txReport, txReport, rxReport}, "() TX CalUnit=0 report is duplicated, FHC ERROR !!!!!"},
        {{txReport, rxReport, stranger},
         "() RX CalUnit=9 report is not in the plan , FHC ERROR !!!!!"},
    };
    const std::string name = "QUORCalibrationLibrary::CCalibrationPlan::CheckReportCompleteness";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        target_testing::g_lines.clear();
        plan_->routeReports = c.reports;
        const bool refused = c.line[0] == '(';
        EXPECT_EQ(Failure([&] { plan_->CheckReportCompleteness(); }).first, refused ? 3000 : 0);
        const std::string expected = refused ? name + c.line : c.line;
        EXPECT_EQ(target_testing::LinesWith(expected), 1u);
        for (const char* counted : {"[Param] all dummy Tx route count:1",
                                    "txCalUnitRptFound.size()=1", "rxCalUnitRptFound.size()=1"}) {
            EXPECT_EQ(target_testing::LinesWith(counted), 1u) << counted;
        }
    }
    plan_->rounds.clear();  // the test owns the units
}

// A route measured over three rounds logs its report saved once and merged twice; the shared
// copy leaves a measured path alone, logs each copy, only logs its start without type-2
// reports, and refuses a type-2 report of one SX entry.
TEST_F(PlanCollectionTest, ReportsAreSavedOnceMergedAfterAndSharedOnlyWhereUnmeasured) {
    CRxCalibrationUnit* route = units_.Rx(3, 1, CAL_DATA_RX_TYPE2, 4, 6, 2);
    ScBlocks({2, 2});
    target_testing::g_lines.clear();
    plan_->CollectRxReport({Rx(route, RX_T2_P0)}, *confirm_, false);
    plan_->CollectRxReport({Rx(route, RX_T2_P1)}, *confirm_, false);
    plan_->CollectRxReport({Rx(route, RX_T2_P0)}, *confirm_, false);
    EXPECT_EQ(target_testing::LinesWith("Find existed report = 0, use pNewReport"), 1u);
    EXPECT_EQ(target_testing::LinesWith("Find existed report = 1, use pFoundReport"), 2u);
    EXPECT_EQ(target_testing::LinesWith("--- Save RX_Type2 Report: Band: 1, UnitIdx: 3,"), 1u);
    EXPECT_EQ(target_testing::LinesWith("--- Merge RX_Type2 Report: Band: 1, UnitIdx: 3,"), 2u);

    RouteReport t1;
    t1.type = CAL_DATA_RX_TYPE1;
    t1.unitIndex = 2;
    t1.calIndex = 5;
    t1.band = 1;
    t1.feIndex = 1;
    t1.sxList = {2};
    t1.rxRpt.rxT1Rpt.rssiGroups.resize(5);
    RouteReport t2;
    t2.type = CAL_DATA_RX_TYPE2;
    t2.unitIndex = 3;
    t2.calIndex = 6;
    t2.band = 1;
    t2.feIndex = 1;
    t2.sxList = {1, 2};
    t2.rxRpt.rxT2Rpt.scPath0Rssi.rssiGroups.resize(7);
    plan_->routeReports = {t1, t2};
    target_testing::g_lines.clear();
    plan_->CopySharedReport();
    const RxType2Report& shared = plan_->routeReports[1].rxRpt.rxT2Rpt;
    EXPECT_EQ(shared.scPath0Rssi.rssiGroups.size(), 7u);
    EXPECT_EQ(shared.scPath1Rssi.rssiGroups.size(), 5u);
    EXPECT_EQ(target_testing::LinesWith("Copy report from RX T1 CalUnit[  2], CalIdx:  5 to RX T2 "
                                        "CalUnit[  3], CalIdx:  6, Path:1"),
              1u);
    EXPECT_EQ(target_testing::LinesWith("Copy report from"), 1u);

    plan_->routeReports = {t1};
    target_testing::g_lines.clear();
    plan_->CopySharedReport();
    EXPECT_EQ(target_testing::LinesWith("CopySharedReport()"), 1u);
    EXPECT_EQ(target_testing::g_lines.size(), 1u);

    t2.sxList = {1};
    plan_->routeReports = {t1, t2};
    target_testing::g_lines.clear();
    EXPECT_EQ(Failure([&] { plan_->CopySharedReport(); }).first, 3000);
    EXPECT_EQ(
        target_testing::LinesWith(
            "CopySharedReport() RX T2 CalUnit[  3], CalIdx:  6, sxIndex is less than 2, failed"),
        1u);
}

class PlanOtherGenerationTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        plan_testing::UseLtePhone(Id(), 7);
        handle_->ResetTargetInfo();
    }
    // A plan of one Rx round on the phone's generation; the journal cleared.
    std::unique_ptr<CCalibrationPlan> OneRoundPlan() {
        auto plan = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), 0);
        plan->pStatus = &status_;
        auto* unit = new CRxArrangementUnit;
        unit->m_pCalUnit = units_.Rx(0, 1, CAL_DATA_RX_TYPE1, 4, 6, 2);
        plan->rounds = {{unit}};
        quorsim::journal::Clear();
        return plan;
    }
    // A phone of `generation`: its plan's `form` fails with 3000 "Unsupported generation"
    // before anything is sent.
    void ExpectRefusedBeforeAnyRound(uint8_t generation, void (CCalibrationPlan::*form)()) {
        plan_testing::SetLteGeneration(Id(), generation);
        handle_->ResetTargetInfo();
        auto plan = OneRoundPlan();
        ASSERT_EQ(plan->Generation(), generation);
        const auto [code, detail] = Failure([&] { ((*plan).*form)(); });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, "Unsupported generation");
        EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
    }
    UnitSet units_;
    CQuorErrorStatus status_;
};

// Only a generation-6 phone runs these rounds: another fails before anything is sent.
TEST_F(PlanOtherGenerationTest, AnotherGenerationIsRefusedBeforeAnyRound) {
    ExpectRefusedBeforeAnyRound(7, &CCalibrationPlan::ExecuteCalibrationPlanExt);
}

// The V9 form runs only a generation-7 phone's rounds: a generation-6 phone's plan fails
// before anything is sent.
TEST_F(PlanOtherGenerationTest, TheV9FormRefusesAnotherGenerationBeforeAnyRound) {
    ExpectRefusedBeforeAnyRound(6, &CCalibrationPlan::ExecuteCalibrationPlanV9);
}

// The plan starts only a generation it has a form for: generation 5 fails before anything is
// sent, its refusal logged with the plan's start.
TEST_F(PlanOtherGenerationTest, StartingAnUnsupportedGenerationSendsNothing) {
    ExpectRefusedBeforeAnyRound(5, &CCalibrationPlan::StartCalibrationPlan);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
