// The generation-7 Tx report collection on records the test writes: each (unit, frequency) pair
// numbered by its first instrument step among the pairs of its element list, the answer at that
// number checked against the unit and against the request element it names, the answer's
// readings and the measured powers copied; APT2's second table at the middle channel. Rx units
// found in their type's list by block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "fhc/calibration_plan.h"
#include "fhc/round_confirm_v9.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;

constexpr uint32_t kBandwidthKhz = 10000;
constexpr char kName[] = "QUORCalibrationLibrary::CCalibrationPlan::CollectTxReport";

template <typename Value>
void Put(uint8_t* at, size_t offset, Value value) {
    std::memcpy(at + offset, &value, sizeof value);
}

class PlanTxCollectionV9Test : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        plan_testing::UseLtePhone(Id(), 7);
        handle_->ResetTargetInfo();
        plan_ = std::make_unique<CCalibrationPlan>(Handle(), Handle().GetHandleId(), 0);
        plan_->pStatus = &status_;
        confirm_ = std::make_unique<MmrfFhcV9StartConfirm>();
        request_ = std::make_unique<MmrfFhcV9StartRequest>();
    }
    void TearDown() override {
        plan_.reset();
        DynamicPhoneTest::TearDown();
    }

    // The phone's calibration-data type map naming the Tx element types of base and TAS units.
    void UsePhoneTypes(uint32_t base, uint32_t tas) {
        quorsim::dynamic::SetCalDataTypeMap(Id(), 0, {{0, base}, {1, kFhcRxBase}, {4, tas}});
        handle_->ResetTargetInfo();  // the handle keeps the lists it read
    }
    void UseApt2Phone() { UsePhoneTypes(kFhcTxApt2Base, kFhcTxApt2Tas); }

    // A fresh request, confirm and instrument result for the next case, on a phone of plain
    // Tx elements.
    void Reset() {
        UsePhoneTypes(kFhcTxBase, kFhcTxTas);
        confirm_ = std::make_unique<MmrfFhcV9StartConfirm>();
        request_ = std::make_unique<MmrfFhcV9StartRequest>();
        plan_->routeReportsV9.clear();
        results_.clear();
        map_.clear();
        seen_.clear();
        txCount_ = pdExtCount_ = apt2Count_ = 0;
    }

    // A Tx unit of `frequencies` with `prfs` PRF entries each, verify index 10 + number.
    CTxArrangementUnit* Unit(uint16_t number, size_t frequencies, uint32_t type = CAL_DATA_TX,
                             size_t prfs = 2) {
        CTxCalibrationUnit* cal = units_.Tx(number, 1, 2, frequencies, type);
        cal->m_prfByFreq.assign(frequencies, std::vector<int16_t>(prfs, 320));
        cal->m_bwIdx = 2;
        cal->m_bw = kBandwidthKhz;
        cal->MutableRouteKey().verifyIndex = static_cast<uint16_t>(10 + number);
        cal->MutableRouteKey().tasState = type == CAL_DATA_TAS_TX ? 1 : 0;
        auto* unit = new CTxArrangementUnit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        unit->arrgmtUnitIdx = number;
        owned_.emplace_back(unit);
        return unit;
    }

    // The unit's request elements of element type `elementType` (one verify entry), each
    // frequency with `paSteps` power steps, and the phone's answers at list positions from
    // `firstAnswer`, with coded detector readings.
    void Request(const CTxArrangementUnit& unit, uint32_t elementType, uint8_t paSteps,
                 uint32_t firstAnswer) {
        const CTxCalibrationUnit& cal = static_cast<const CTxCalibrationUnit&>(*unit.m_pCalUnit);
        const CalUnitRouteKey& key = cal.RouteKey();
        MmrfFhcV9VerifyEntry& entry = request_->verify[request_->verifyCount++];
        entry = {elementType, key.tasState, 1, key.verifyIndex, key.band, 0, kBandwidthKhz};
        const bool pdExt = elementType == kFhcTxPdExt1Base || elementType == kFhcTxPdExt1Tas ||
                           elementType == kFhcTxWexa1Base;
        const bool apt2 = elementType == kFhcTxApt2Base || elementType == kFhcTxApt2Tas;
        for (uint32_t f = 0; f < key.frequencies.size(); ++f) {
            AddElement(cal, elementType, pdExt, apt2, f, paSteps, firstAnswer + f);
        }
    }
    void AddElement(const CTxCalibrationUnit& cal, uint32_t elementType, bool pdExt, bool apt2,
                    uint32_t f, uint8_t paSteps, uint32_t answer) {
        const CalUnitRouteKey& key = cal.RouteKey();
        const auto block = static_cast<uint8_t>(f / 16);
        uint16_t raw = 0;
        uint8_t* element = nullptr;
        size_t verifyAt = 18;
        size_t frequencyAt = 40;
        if (pdExt) {
            raw = pdExtCount_++;
            element = reinterpret_cast<uint8_t*>(&request_->txPdExt1Element[raw]);
            verifyAt = 28;
            frequencyAt = 72;
        } else if (apt2) {
            raw = apt2Count_++;
            element = reinterpret_cast<uint8_t*>(&request_->txApt2Element[raw]);
        } else {
            raw = txCount_++;
            element = reinterpret_cast<uint8_t*>(&request_->txElement[raw]);
        }
        Put<uint32_t>(element, 0, elementType);
        Put<uint8_t>(element, 4, key.tasState);
        Put<uint8_t>(element, 5, block);
        Put<uint8_t>(element, 6, paSteps);
        Put<uint16_t>(element, verifyAt, key.verifyIndex);
        Put<uint32_t>(element, frequencyAt, key.frequencies[f]);
        Put<uint32_t>(element, frequencyAt + 4, kBandwidthKhz);
        request_->order[request_->elementCount++] = {0, static_cast<uint8_t>(pdExt),
                                                     static_cast<uint8_t>(apt2), 0, raw};
        // The answer: raw index, TAS state, block, verify index, four coded arrays, frequency
        // and bandwidth.
        const FhcV9ElementKind& kind = *FhcV9Kind(elementType);
        auto* entry = const_cast<uint8_t*>(ConfirmEntry(*confirm_, elementType, answer));
        const size_t values = pdExt ? 20 : 10;
        Put<uint16_t>(entry, 0, raw);
        Put<uint8_t>(entry, 4, key.tasState);
        Put<uint8_t>(entry, 5, block);
        Put<uint16_t>(entry, 6, key.verifyIndex);
        for (size_t a = 0; a < 4; ++a) {
            for (size_t v = 0; v < values; ++v) {
                Put<uint16_t>(entry, 8 + 2 * (a * values + v),
                              static_cast<uint16_t>(1000 * a + 100 * answer + v));
            }
        }
        Put<uint32_t>(entry, 8 + 8 * values, key.frequencies[f]);
        Put<uint32_t>(entry, 12 + 8 * values, kBandwidthKhz);
        uint32_t& count = confirm_->count[kind.counterSlot];
        count = std::max(count, answer + 1);
        confirm_->elementCount = request_->elementCount;
    }

    // One instrument step per (unit, frequency, power), in the order given.
    void Steps(uint32_t unit, const std::vector<uint32_t>& frequencies, uint32_t powers) {
        results_.push_back({kFhcStepSwitch, 0, 0.0});
        map_.push_back({kStepMapNoUnit, 0, 0, 0});
        for (const uint32_t f : frequencies) {
            for (uint32_t p = 0; p < powers; ++p) {
                results_.push_back({kFhcStepTx, 0, 10.0 * unit + f + 0.25 * p + 0.5 * seen_[f]});
                map_.push_back({unit, f, p, 0});
            }
            ++seen_[f];
        }
    }
    void Collect(const ArrangementRound& round) {
        plan_->CollectTxReport(round, *request_, *confirm_, results_, map_);
    }
    const RouteReportV9& ReportOf(uint16_t unit) const {
        for (const RouteReportV9& report : plan_->routeReportsV9) {
            if (report.unitIndex == unit) {
                return report;
            }
        }
        ADD_FAILURE() << "no report of unit " << unit;
        return plan_->routeReportsV9.front();
    }

    plan_testing::UnitSet units_;
    CQuorErrorStatus status_;
    std::unique_ptr<CCalibrationPlan> plan_;
    std::unique_ptr<MmrfFhcV9StartConfirm> confirm_;
    std::unique_ptr<MmrfFhcV9StartRequest> request_;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> owned_;
    std::vector<FhcResultItem> results_;
    std::vector<FhcStepMapEntry> map_;
    uint16_t txCount_ = 0;
    uint16_t pdExtCount_ = 0;
    uint16_t apt2Count_ = 0;
    std::map<uint32_t, int> seen_;
};

// A TX unit and a TAS_TX unit in one round: each is found in its own list from position 0,
// whatever the other's steps before it; rows of all ten values, the request's step count, and
// the measured powers of its own steps. A unit of 18 frequencies matches block 1 from its
// 17th frequency on.
TEST_F(PlanTxCollectionV9Test, BaseAndTasUnitsOfOneRoundAreMatchedInTheirOwnLists) {
    CTxArrangementUnit* base = Unit(0, 18);
    CTxArrangementUnit* tas = Unit(1, 3, CAL_DATA_TAS_TX);
    Request(*tas, kFhcTxTas, 2, 0);
    Request(*base, kFhcTxBase, 2, 0);
    Steps(1, {0, 1, 2}, 2);
    seen_.clear();
    std::vector<uint32_t> all;
    for (uint32_t f = 0; f < 18; ++f) {
        all.push_back(f);
    }
    Steps(0, all, 2);
    Collect({tas, base});
    ASSERT_EQ(plan_->routeReportsV9.size(), 2u);
    for (const auto& [unit, frequencies] : {std::pair<uint16_t, size_t>{0, 18}, {1, 3}}) {
        SCOPED_TRACE(unit);
        const RouteReportV9& report = ReportOf(unit);
        const TxReport& tx = report.txRpt;
        EXPECT_EQ(report.verifyIndex, 10 + unit);
        EXPECT_EQ(tx.bwIdx, 2);
        ASSERT_EQ(tx.pd.size(), frequencies);
        ASSERT_EQ(tx.instMeasuredPwr.size(), frequencies);
        for (size_t f = 0; f < frequencies; ++f) {
            EXPECT_EQ(tx.usedPwrStepNum[f], 2);
            ASSERT_EQ(tx.pd[f].size(), 10u);
            EXPECT_EQ(tx.pd[f][3], 100 * f + 3);
            EXPECT_EQ(tx.pd_temp_comp[f][9], 3000 + 100 * f + 9);
            EXPECT_DOUBLE_EQ(tx.instMeasuredPwr[f][1], 10.0 * unit + f + 0.25);
        }
    }
}

// What fails the matching: an answer of another bandwidth, a missing answer, a request element
// that is not the unit's, a pair met again apart from its steps, an instrument step of a
// frequency the unit has not.
TEST_F(PlanTxCollectionV9Test, AnAnswerThatIsNotTheUnitsFails) {
    struct Case {
        const char* name;
        std::function<void(PlanTxCollectionV9Test&)> spoil;
        std::string detail;
    };
    const Case cases[] = {
        {"bandwidth",
         [](PlanTxCollectionV9Test& t) {
             Put<uint32_t>(const_cast<uint8_t*>(ConfirmEntry(*t.confirm_, kFhcTxBase, 1)), 92,
                           5000);
         },
         kName},
        {"missing", [](PlanTxCollectionV9Test& t) { t.confirm_->count[0] = 2; }, kName},
        {"request",
         [](PlanTxCollectionV9Test& t) { t.request_->txElement[2].frequencyKhz += 1000; }, kName},
        {"raw index",
         [](PlanTxCollectionV9Test& t) {
             Put<uint16_t>(const_cast<uint8_t*>(ConfirmEntry(*t.confirm_, kFhcTxBase, 0)), 0,
                           static_cast<uint16_t>(kFhcV9TxElements));
         },
         "Index out of range:req_raw_id"},
        {"again", [](PlanTxCollectionV9Test& t) { t.Steps(0, {0}, 1); }, kName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CTxArrangementUnit* unit = Unit(0, 3);
        Request(*unit, kFhcTxBase, 2, 0);
        Steps(0, {0, 1, 2}, 2);
        c.spoil(*this);
        const auto [code, detail] = Failure([&] { Collect({unit}); });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, c.detail);
        EXPECT_TRUE(plan_->routeReportsV9.empty());
    }
}

// PD-extension answers give rows of pa_seq_num values; more than the answer's 20 fail.
TEST_F(PlanTxCollectionV9Test, PdExtensionRowsHoldTheUsedStepsOnly) {
    CTxArrangementUnit* unit = Unit(0, 2, CAL_DATA_TX, 7);
    Request(*unit, kFhcTxPdExt1Base, 7, 0);
    Steps(0, {0, 1}, 7);
    Collect({unit});
    const TxReport& tx = ReportOf(0).txRpt;
    ASSERT_EQ(tx.pd.size(), 2u);
    EXPECT_EQ(tx.pd[1], (std::vector<uint16_t>{100, 101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(tx.degree[0].size(), 7u);
    EXPECT_EQ(tx.degree[0][6], 1006);

    plan_->routeReportsV9.clear();
    request_->txPdExt1Element[1].paStepCount = 21;
    const auto [code, detail] = Failure([&] { Collect({unit}); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:pa_seq_num");
}

// A PD-extension element of twenty steps, as many as its answer holds, is taken whole; the
// refusal of one more names the count against the twenty.
TEST_F(PlanTxCollectionV9Test, PdExtensionTakesTwentyStepsAndNamesOneMore) {
    CTxArrangementUnit* unit = Unit(0, 1, CAL_DATA_TX, 20);
    Request(*unit, kFhcTxPdExt1Base, 20, 0);
    Steps(0, {0}, 20);
    Collect({unit});
    const TxReport& tx = ReportOf(0).txRpt;
    ASSERT_EQ(tx.pd.size(), 1u);
    ASSERT_EQ(tx.pd[0].size(), 20u);
    EXPECT_EQ(tx.pd[0][19], 19);

    plan_->routeReportsV9.clear();
    request_->txPdExt1Element[0].paStepCount = 21;
    testing_support::CapturedLog log;
    const auto [code, detail] = Failure([&] { Collect({unit}); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:pa_seq_num");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, std::string(kName) + "() pa_seq_num = 21 > 20, failed"),
              1u);
}

// APT2 (the phone's type map naming types 10 and 11): the middle channel measured again is the
// second table's answer after every first-table answer, and one more row of every list;
// without it, n rows. A unit of one frequency measured twice gets its second-table row too; a
// middle channel in block 0 of a unit of 18 frequencies is answered in its own block; a pair
// met a third time (the middle channel's second power after another frequency's) takes the
// number then reached.
TEST_F(PlanTxCollectionV9Test, Apt2AddsTheMiddleChannelsSecondTableRow) {
    struct Case {
        const char* name;
        size_t frequencies;
        std::vector<uint32_t> order;
        uint32_t middle;
        std::vector<uint32_t> again;  // the frequencies of the answers after the first table
        size_t table1Answer;          // the list position of the middle channel's second answer
        std::vector<std::pair<uint32_t, uint32_t>> single = {};  // (frequency, power) steps after
    };
    std::vector<uint32_t> eighteen;
    for (uint32_t f = 0; f < 18; ++f) {
        eighteen.push_back(f);
    }
    std::vector<uint32_t> eighteenAgain = eighteen;
    eighteenAgain.push_back(2);
    const Case cases[] = {
        {"middle again", 5, {0, 1, 2, 3, 4, 2}, 2, {2}, 5},
        {"middle once", 5, {0, 1, 2, 3, 4}, 2, {}, 0},
        {"one frequency twice", 1, {0, 0}, 0, {0}, 1},
        {"18 frequencies", 18, eighteenAgain, 2, {2}, 18},
        {"middle a third time", 5, {0, 1, 2, 3, 4}, 2, {2, 3, 2}, 7, {{2, 0}, {3, 0}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        UseApt2Phone();
        CTxArrangementUnit* unit = Unit(0, c.frequencies);
        auto* cal = const_cast<CTxCalibrationUnit*>(
            static_cast<const CTxCalibrationUnit*>(unit->m_pCalUnit));
        cal->m_midChannelIdx = c.middle;
        Request(*unit, kFhcTxApt2Base, 2, 0);
        for (size_t k = 0; k < c.again.size(); ++k) {
            AddElement(*cal, kFhcTxApt2Base, false, true, c.again[k], 2,
                       static_cast<uint32_t>(c.frequencies + k));
        }
        Steps(0, c.order, 2);
        for (const auto& [f, p] : c.single) {
            results_.push_back({kFhcStepTx, 0, 50.0 + f + p});
            map_.push_back({0, f, p, 0});
        }
        const auto [code, detail] = Failure([&] { Collect({unit}); });
        ASSERT_EQ(code, 0) << detail;
        const TxReport& tx = ReportOf(0).txRpt;
        const size_t rows = c.frequencies + (c.again.empty() ? 0 : 1);
        ASSERT_EQ(tx.pd.size(), rows);
        ASSERT_EQ(tx.instMeasuredPwr.size(), rows);
        if (!c.again.empty()) {
            EXPECT_EQ(tx.pd.back()[0], 100 * c.table1Answer);
            EXPECT_DOUBLE_EQ(tx.instMeasuredPwr[c.middle][1], c.middle + 0.25);
        }
        if (c.again.size() == 1) {
            // The middle channel's second steps: its first measurement plus 0.5.
            EXPECT_DOUBLE_EQ(tx.instMeasuredPwr.back()[1], c.middle + 0.25 + 0.5);
        }
    }
}

// The form the request gave the unit decides how its answers are read, not the phone's type
// map: an APT2 request takes the middle channel measured again as the second table's answer on
// a phone whose map names plain types; a plain request refuses that pair met twice on a phone
// whose map names APT2's.
TEST_F(PlanTxCollectionV9Test, TheRequestsFormNotThePhonesMapReadsTheSecondTable) {
    for (const bool apt2Request : {true, false}) {
        SCOPED_TRACE(apt2Request);
        Reset();
        CTxArrangementUnit* unit = Unit(0, 5);
        auto* cal = const_cast<CTxCalibrationUnit*>(
            static_cast<const CTxCalibrationUnit*>(unit->m_pCalUnit));
        cal->m_midChannelIdx = 2;
        if (apt2Request) {
            UsePhoneTypes(kFhcTxBase, kFhcTxTas);
            Request(*unit, kFhcTxApt2Base, 2, 0);
            AddElement(*cal, kFhcTxApt2Base, false, true, 2, 2, 5);
        } else {
            UseApt2Phone();
            Request(*unit, kFhcTxBase, 2, 0);
        }
        Steps(0, {0, 1, 2, 3, 4, 2}, 2);
        testing_support::CapturedLog log;
        const auto [code, detail] = Failure([&] { Collect({unit}); });
        if (apt2Request) {
            ASSERT_EQ(code, 0) << detail;
            EXPECT_EQ(ReportOf(0).txRpt.pd.size(), 6u);
            EXPECT_EQ(ReportOf(0).txRpt.instMeasuredPwr.size(), 6u);
        } else {
            EXPECT_EQ(code, 3000);
            EXPECT_EQ(detail, kName);
            EXPECT_EQ(
                log.Count(LOG_LEVEL_ERROR,
                          std::string(kName) + "() Duplicated arrgmtUnitIndex: 0, freqIdx: 2"),
                1u);
        }
    }
}

// Each unit reads the one list of the form the request gave its kind: a request that also
// holds PD-extension elements of the unit leaves them unread; a round of a WEXA1 base unit and
// a plain TAS unit reads each in its own list.
TEST_F(PlanTxCollectionV9Test, EachUnitReadsTheOneListOfItsForm) {
    {
        CTxArrangementUnit* unit = Unit(0, 2);
        Request(*unit, kFhcTxBase, 2, 0);
        Request(*unit, kFhcTxPdExt1Base, 2, 0);
        Steps(0, {0, 1}, 2);
        testing_support::CapturedLog log;
        Collect({unit});
        const TxReport& tx = ReportOf(0).txRpt;
        ASSERT_EQ(tx.pd.size(), 2u);
        EXPECT_EQ(tx.pd[0].size(), 10u);
        EXPECT_EQ(tx.pd[1].size(), 10u);
        EXPECT_EQ(tx.usedPwrStepNum, (std::vector<uint8_t>{2, 2}));
        std::vector<std::string> taken;
        for (const auto& line : log.Lines()) {
            if (line.text.find("[DUT][REQ]") != std::string::npos) {
                taken.push_back(line.text.substr(0, line.text.find(" elmIdx")));
            }
        }
        EXPECT_EQ(taken, (std::vector<std::string>{"[TX][DUT][REQ]", "[TX][DUT][REQ]"}));
    }
    Reset();
    CTxArrangementUnit* base = Unit(0, 2);
    CTxArrangementUnit* tas = Unit(1, 3, CAL_DATA_TAS_TX);
    Request(*base, kFhcTxWexa1Base, 2, 0);
    Request(*tas, kFhcTxTas, 2, 0);
    Steps(0, {0, 1}, 2);
    seen_.clear();
    Steps(1, {0, 1, 2}, 2);
    const auto [code, detail] = Failure([&] { Collect({base, tas}); });
    ASSERT_EQ(code, 0) << detail;
    EXPECT_EQ(ReportOf(0).txRpt.pd.size(), 2u);
    EXPECT_EQ(ReportOf(1).txRpt.pd.size(), 3u);
    EXPECT_EQ(ReportOf(1).txRpt.pd[2].size(), 10u);

    // A TAS unit the request gave no element of its kind has no list to be read in.
    Reset();
    base = Unit(0, 2);
    tas = Unit(1, 2, CAL_DATA_TAS_TX);
    Request(*base, kFhcTxBase, 2, 0);
    Steps(0, {0, 1}, 2);
    seen_.clear();
    Steps(1, {0, 1}, 2);
    testing_support::CapturedLog log;
    const auto [missing, missingDetail] = Failure([&] { Collect({base, tas}); });
    EXPECT_EQ(missing, 3000);
    EXPECT_EQ(missingDetail, kName);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, std::string(kName) +
                                             "() no Tx element type of unit type 8 in the "
                                             "request, failed."),
              1u);
}

// The APT2 collection names its table on every measured line: the middle channel's first
// steps "(table 0)", its steps measured again "(table 1)".
TEST_F(PlanTxCollectionV9Test, Apt2MeasuredLinesNameTheirTable) {
    UseApt2Phone();
    CTxArrangementUnit* unit = Unit(0, 5);
    auto* cal =
        const_cast<CTxCalibrationUnit*>(static_cast<const CTxCalibrationUnit*>(unit->m_pCalUnit));
    cal->m_midChannelIdx = 2;
    Request(*unit, kFhcTxApt2Base, 2, 0);
    AddElement(*cal, kFhcTxApt2Base, false, true, 2, 2, 5);
    Steps(0, {0, 1, 2, 3, 4, 2}, 2);
    testing_support::CapturedLog log;
    const auto [code, detail] = Failure([&] { Collect({unit}); });
    ASSERT_EQ(code, 0) << detail;
    std::vector<std::string> measured;
    for (const auto& line : log.Lines()) {
        if (line.text.find(") measPower") != std::string::npos) {
            measured.push_back(line.text);
        }
    }
    // Step 0 switches; steps 1..10 the five frequencies, 11 and 12 the middle one again.
    ASSERT_EQ(measured.size(), 12u);
    EXPECT_EQ(measured[0], "TX(   1):(0,0,0) measPower[freq0][pwr0]=0.000 (ori=0.000)(table 0)");
    EXPECT_EQ(measured[5], "TX(   6):(0,2,1) measPower[freq2][pwr1]=2.250 (ori=2.250)(table 0)");
    EXPECT_EQ(measured[10], "TX(  11):(0,2,0) measPower[freq2][pwr0]=2.500 (ori=2.500)(table 1)");
    EXPECT_EQ(measured[11], "TX(  12):(0,2,1) measPower[freq2][pwr1]=2.750 (ori=2.750)(table 1)");
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                        "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPowerApt2()") +
                  log.Count(LOG_LEVEL_INFO,
                            "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPowerApt2()"),
              1u);

    // A step of a unit the round does not hold names table 0 too.
    map_[1].arrgmtUnitIdx = 7;
    testing_support::CapturedLog refused;
    CCalibrationPlan::TxReachedMap reached;
    CCalibrationPlan::TxMeasPowerMap table1;
    CCalibrationPlan::TxReachedMap reached1;
    EXPECT_EQ(Failure([&] {
                  plan_->CollectTxMeasPower({unit}, results_, map_, &reached, &table1, &reached1);
              }).first,
              3000);
    EXPECT_EQ(refused.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CCalibrationPlan::CollectTxMeasPowerApt2() "
                            "something wrong happened, this round does not have TX "
                            "arrgmtUnitIndex=7, failed. (table 0)"),
              1u);
}

// Each element family logs the element it takes and a request element that differs from the
// answer with its own tag; the plain and PD-extension lines carry the TAS state, the APT2
// lines do not, and the middle channel's second-table lines name their element elmIdxTb1.
TEST_F(PlanTxCollectionV9Test, EachFamilyLogsItsElementLinesInItsOwnForm) {
    struct Case {
        const char* name;
        std::function<CTxArrangementUnit*(PlanTxCollectionV9Test&)> prepare;
        std::function<void(PlanTxCollectionV9Test&)> spoil;
        std::vector<std::string> taken;
        std::string mismatch;
    };
    const auto apt2 = [](PlanTxCollectionV9Test& t) {
        t.UseApt2Phone();
        CTxArrangementUnit* unit = t.Unit(0, 5);
        auto* cal = const_cast<CTxCalibrationUnit*>(
            static_cast<const CTxCalibrationUnit*>(unit->m_pCalUnit));
        cal->m_midChannelIdx = 2;
        t.Request(*unit, kFhcTxApt2Base, 2, 0);
        t.AddElement(*cal, kFhcTxApt2Base, false, true, 2, 2, 5);
        t.Steps(0, {0, 1, 2, 3, 4, 2}, 2);
        return unit;
    };
    const std::vector<std::string> apt2Taken = {
        "[TX_APT2_TABLE0][DUT][REQ] elmIdx(0) verifyIdx(10) blkIdx(0) freqDataIdx(0) pa_seq_num = "
        "2",
        "[TX_APT2_TABLE0][DUT][REQ] elmIdx(1) verifyIdx(10) blkIdx(0) freqDataIdx(1) pa_seq_num = "
        "2",
        "[TX_APT2_TABLE0][DUT][REQ] elmIdx(2) verifyIdx(10) blkIdx(0) freqDataIdx(2) pa_seq_num = "
        "2",
        "[TX_APT2_TABLE0][DUT][REQ] elmIdx(3) verifyIdx(10) blkIdx(0) freqDataIdx(3) pa_seq_num = "
        "2",
        "[TX_APT2_TABLE0][DUT][REQ] elmIdx(4) verifyIdx(10) blkIdx(0) freqDataIdx(4) pa_seq_num = "
        "2",
        "[TX_APT2_TABLE1][DUT][REQ] elmIdxTb1(5) verifyIdx(10) blkIdx(0) freqDataIdx(2) pa_seq_num "
        "= "
        "2"};
    const std::vector<Case> cases = {
        {"TAS",
         [](PlanTxCollectionV9Test& t) {
             CTxArrangementUnit* unit = t.Unit(1, 1, CAL_DATA_TAS_TX);
             t.Request(*unit, kFhcTxTas, 2, 0);
             t.Steps(1, {0}, 2);
             return unit;
         },
         [](PlanTxCollectionV9Test& t) { t.request_->txElement[0].frequencyKhz += 1000; },
         {"[TX][DUT][REQ] elmIdx(0) tasState(1) verifyIdx(11) blkIdx(0) freqDataIdx(0) "
          "pa_seq_num = 2"},
         "[TX][DUT] req data in raw_idx(0) and cnf data in raw_idx(0) does not match, failed"},
        {"PD extension",
         [](PlanTxCollectionV9Test& t) {
             CTxArrangementUnit* unit = t.Unit(0, 1, CAL_DATA_TX, 7);
             t.Request(*unit, kFhcTxPdExt1Base, 7, 0);
             t.Steps(0, {0}, 7);
             return unit;
         },
         [](PlanTxCollectionV9Test& t) { t.request_->txPdExt1Element[0].frequencyKhz += 1000; },
         {"[TX_PD_EXT1][DUT][REQ] elmIdx(0) tasState(0) verifyIdx(10) blkIdx(0) freqDataIdx(0) "
          "pa_seq_num = 7"},
         "[TX_PD_EXT1][DUT] req data in raw_idx(0) and cnf data in raw_idx(0) does not match, "
         "failed"},
        {"APT2 first table", apt2,
         [](PlanTxCollectionV9Test& t) {
             // The element's frequency, at byte 40 as in the plain element.
             Put<uint32_t>(reinterpret_cast<uint8_t*>(&t.request_->txApt2Element[3]), 40, 1);
         },
         apt2Taken,
         "[TX_APT2_TABLE0][DUT] req data in raw_idx(3) and cnf data in raw_idx(3) does not match, "
         "failed"},
        {"APT2 second table", apt2,
         [](PlanTxCollectionV9Test& t) {
             // The element's frequency, at byte 40 as in the plain element.
             Put<uint32_t>(reinterpret_cast<uint8_t*>(&t.request_->txApt2Element[5]), 40, 1);
         },
         apt2Taken,
         "[TX_APT2_TABLE1][DUT] req data in raw_idx(5) and cnf data in raw_idx(5) does not match, "
         "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool spoiled : {false, true}) {
            Reset();
            CTxArrangementUnit* unit = c.prepare(*this);
            if (spoiled) {
                c.spoil(*this);
            }
            testing_support::CapturedLog log;
            const auto [code, detail] = Failure([&] { Collect({unit}); });
            std::vector<std::string> taken;
            std::vector<std::string> errors;
            for (const auto& line : log.Lines()) {
                if (line.text.find("[DUT][REQ]") != std::string::npos) {
                    taken.push_back(line.text);
                }
                if (line.level == LOG_LEVEL_ERROR) {
                    errors.push_back(line.text);
                }
            }
            if (!spoiled) {
                EXPECT_EQ(code, 0) << detail;
                EXPECT_EQ(taken, c.taken);
                EXPECT_TRUE(errors.empty());
            } else {
                EXPECT_EQ(code, 3000);
                EXPECT_EQ(detail, kName);
                EXPECT_EQ(errors, std::vector<std::string>{c.mismatch});
            }
        }
    }
}

// A WEXA1 answer whose request element is not the unit's fails with the detail of its own,
// "raw_idx no match"; a dummy trigger's answers are matched like any other, then its report is
// dropped with its line.
TEST_F(PlanTxCollectionV9Test, Wexa1MismatchAndDummyTriggerReports) {
    {
        CTxArrangementUnit* unit = Unit(0, 2);
        Request(*unit, kFhcTxWexa1Base, 2, 0);
        Steps(0, {0, 1}, 2);
        request_->txPdExt1Element[1].frequencyKhz += 1000;
        testing_support::CapturedLog log;
        const auto [code, detail] = Failure([&] { Collect({unit}); });
        EXPECT_EQ(code, 3000);
        EXPECT_EQ(detail, "raw_idx no match");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "[TX_WEXA1][DUT] req data in raw_idx(1) and cnf data in raw_idx(1) "
                            "does not match, failed"),
                  1u);
    }
    Reset();
    CTxArrangementUnit* dummy = Unit(0, 2);
    dummy->isDummyArrgmtTx = true;
    dummy->SetFreqList(dummy->m_pCalUnit->RouteKey().frequencies);
    dummy->SetAssignedPrfList({{320}, {320}});
    CTxArrangementUnit* real = Unit(1, 2);
    Request(*dummy, kFhcTxBase, 1, 0);  // a trigger plays one power a frequency
    Request(*real, kFhcTxBase, 2, 2);
    Steps(0, {0, 1}, 1);
    seen_.clear();
    Steps(1, {0, 1}, 2);
    testing_support::CapturedLog log;
    const auto [code, detail] = Failure([&] { Collect({dummy, real}); });
    ASSERT_EQ(code, 0) << detail;
    ASSERT_EQ(plan_->routeReportsV9.size(), 1u);
    EXPECT_EQ(plan_->routeReportsV9[0].unitIndex, 1);
    EXPECT_EQ(plan_->routeReportsV9[0].txRpt.pd[0][0], 200);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "arrgmtUnitVecIdx = 0. Dummy TX, bypass save report") +
                  log.Count(LOG_LEVEL_INFO, "arrgmtUnitVecIdx = 0. Dummy TX, bypass save report"),
              1u);
    // The dummy's answers are checked too: one that is not its own fails the collection.
    Put<uint32_t>(const_cast<uint8_t*>(ConfirmEntry(*confirm_, kFhcTxBase, 1)), 92, 5000);
    plan_->routeReportsV9.clear();
    EXPECT_EQ(Failure([&] { Collect({dummy, real}); }).first, 3000);
}

// Rx answers: verify index, frequency and block (the frequency's sixteenth) find a unit's RSSI
// in its type's list. An LMHB unit of 18 frequencies has two blocks; its 17th and 18th
// frequencies are answered in block 1. A Type1 unit finds no list to read in a confirm with
// neither base list and fails.
TEST_F(PlanTxCollectionV9Test, RxUnitsAreFoundByBlockAndAType1WithoutAListFails) {
    const auto rxUnit = [&](uint32_t type, size_t frequencies) {
        CRxCalibrationUnit* cal = units_.Rx(0, 1, type, 1, 2, frequencies);
        cal->MutableRouteKey().verifyIndex = 21;
        auto* unit = new CRxArrangementUnit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status_;
        owned_.emplace_back(unit);
        return unit;
    };
    CRxArrangementUnit* lmhb = rxUnit(CAL_DATA_RX_LMHB, 18);
    const auto& frequencies = lmhb->m_pCalUnit->RouteKey().frequencies;
    // One LMHB answer per frequency: TAS state at 4, block at 5, verify index at 6, then RSSI of
    // two paths by two power modes by five steps, then the frequency.
    for (uint32_t f = 0; f < 18; ++f) {
        auto* entry = const_cast<uint8_t*>(ConfirmEntry(*confirm_, kFhcRxLmhb, f));
        Put<uint8_t>(entry, 5, static_cast<uint8_t>(f / 16));
        Put<uint16_t>(entry, 6, 21);
        for (size_t v = 0; v < 20; ++v) {
            Put<int16_t>(entry, 8 + 2 * v, static_cast<int16_t>(-1000 - 10 * f - v));
        }
        Put<uint32_t>(entry, 48, frequencies[f]);
    }
    confirm_->count[FhcV9Kind(kFhcRxLmhb)->counterSlot] = 18;
    plan_->CollectRxReport({lmhb}, *confirm_, false);
    ASSERT_EQ(plan_->routeReportsV9.size(), 1u);
    const auto& groups = plan_->routeReportsV9[0].rxRpt.rssiGroups;
    ASSERT_EQ(groups.size(), 18u);
    for (const uint32_t f : {0u, 15u, 16u, 17u}) {
        SCOPED_TRACE(f);
        // Path 0 mode 0 step 0 first, path 1 mode 1 step 4 last.
        EXPECT_EQ(groups[f][0][0][0], -1000 - 10 * static_cast<int>(f));
        EXPECT_EQ(groups[f][1][1][4], -1000 - 10 * static_cast<int>(f) - 19);
    }

    Reset();
    testing_support::CapturedLog log;
    CRxArrangementUnit* type1 = rxUnit(CAL_DATA_RX_TYPE1, 1);
    const auto [code, detail] = Failure([&] { plan_->CollectRxReport({type1}, *confirm_, false); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationPlan::CollectDutRxElmCalibrationRpt");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "can not find RSSI report, verifyIndex = 21, freq = 2110000, blkIdx = 0, "
                        "failed."),
              1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
