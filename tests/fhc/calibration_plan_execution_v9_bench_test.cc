// Generation-7 plans executed end to end on the bench by two DUTs sharing one instrument (three
// on one Rx-trigger broadcast): the round executor sets the ports and the averaged losses as
// commands one DUT performs for all, the phone runs each round's packed V9 request in the Tx
// form its plan composes (plain, PD extension, WEXA1 or APT2) while the instrument plays the V9
// step form, and the plan matches every Tx answer and every measured step with its request and
// collects the route reports; the Rx units beside type 1 (LMHB, CB, TAS) run on the phone by
// their own blocks. What a report holds is compared with the bench's truth: the phone's output
// per frequency and power, its detector readings, and the true path loss per path, power mode,
// gain step and frequency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "plan_execution_bench_support.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_afc.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::kBandwidthKhz;
using execution_testing::kPrf;
using execution_testing::TxEntry;
using execution_testing::TxPrf;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint16_t kTxRoute = 10;
constexpr uint16_t kRxRoute = 20;
constexpr size_t kGainSteps = 9;

// The V9 Rx element's steps: nine gain steps (LNA NV index n) per power mode.
int16_t CellPower(int mode, size_t n) {
    return static_cast<int16_t>(32 * (-95 + 6 * static_cast<int>(n) + 3 * mode));
}

struct Tolerance {
    double txDb;
    double rxDb;
};

const RouteReportV9* ReportOf(const CCalibrationPlan& plan, uint16_t unit) {
    for (const RouteReportV9& report : plan.routeReportsV9) {
        if (report.unitIndex == unit) {
            return &report;
        }
    }
    return nullptr;
}

// The Tx report of a unit: per frequency and power the phone's output, and its detector
// readings against the detector's truth; every step of every frequency matched.
void ExpectTxTruth(const BenchDut& dut, const CTxCalibrationUnit& unit, const Tolerance& tol) {
    const RouteReportV9* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
    ASSERT_NE(report, nullptr);
    const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
    const TxReport& tx = report->txRpt;
    EXPECT_EQ(report->type, CAL_DATA_TX);
    EXPECT_EQ(report->verifyIndex, kTxRoute);
    EXPECT_EQ(report->freqNum, frequencies.size());
    EXPECT_EQ(tx.bwIdx, 1);
    ASSERT_EQ(tx.usedPwrStepNum.size(), frequencies.size());
    ASSERT_EQ(tx.instMeasuredPwr.size(), frequencies.size());
    ASSERT_EQ(tx.pd.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(tx.usedPwrStepNum[f], kPrf.size());
        ASSERT_EQ(tx.instMeasuredPwr[f].size(), kPrf.size());
        ASSERT_EQ(tx.pd[f].size(), kFhcPaSteps);
        const bool middle = f == unit.m_midChannelIdx;
        for (size_t p = 0; p < kPrf.size(); ++p) {
            const int entry = TxEntry(middle, p);
            const double output =
                std::min(TxPrf(middle, p) / 32.0 +
                             mmrf_truth::TxGainDb(dut.tx, entry, kBandwidthKhz, frequencies[f]) -
                             dut.tx.nominalPaGainDb,
                         dut.tx.saturationDbm);
            EXPECT_NEAR(tx.instMeasuredPwr[f][p], output, tol.txDb) << p;
            // Without stored tables entry e runs PA mode e * 3 / 10.
            const double detector =
                output + mmrf_truth::CouplerDb(dut.tx, entry * 3 / 10, frequencies[f]);
            EXPECT_NEAR(static_cast<int16_t>(tx.pd[f][p]) / 32.0, detector, kLsb) << p;
        }
    }
}

// One step of an Rx report row: the cell power the instrument plays and the LNA NV index the
// phone runs it on.
struct RxStepAsked {
    int16_t cellPower;
    int nvIndex;
};
using RxRows = std::vector<RxStepAsked>[2];  // by power mode

// The Rx report of a unit: per frequency, path, power mode and step the cell power less the
// reported RSSI (with the plan's loss offset) is the route's true loss. `reported`: the steps
// per power mode its answer holds.
void ExpectRxRowsTruth(const BenchDut& dut, const CRxCalibrationUnit& unit, const RxRows& rows,
                       const size_t (&reported)[2], const Tolerance& tol) {
    const RouteReportV9* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
    ASSERT_NE(report, nullptr);
    const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
    EXPECT_EQ(report->type, unit.RouteKey().type);
    EXPECT_EQ(report->verifyIndex, kRxRoute);
    const RxScReport& rx = report->rxRpt;
    ASSERT_EQ(rx.rssiGroups.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                const std::vector<int16_t>& group = rx.rssiGroups[f][path][mode];
                ASSERT_EQ(group.size(), reported[mode]);
                ASSERT_GE(group.size(), rows[mode].size());
                for (size_t k = 0; k < rows[mode].size(); ++k) {
                    const RxStepAsked& step = rows[mode][k];
                    EXPECT_NEAR(
                        (step.cellPower - group[k]) / 32.0,
                        mmrf_truth::RxLossDb(dut.rx, path, mode, step.nvIndex, frequencies[f]),
                        tol.rxDb)
                        << "f" << f << " path" << path << " mode" << mode << " step" << k;
                }
            }
        }
    }
}

// A type-1 unit's rows: nine gain steps per power mode.
void ExpectRxTruth(const BenchDut& dut, const CRxCalibrationUnit& unit, const Tolerance& tol) {
    RxRows rows;
    for (int mode = 0; mode < 2; ++mode) {
        for (size_t n = 0; n < kGainSteps; ++n) {
            rows[mode].push_back({CellPower(mode, n), static_cast<int>(n)});
        }
    }
    ExpectRxRowsTruth(dut, unit, rows, {kGainSteps, kGainSteps}, tol);
}

// DUTs 0 and 1 as generation-7 phones, their plans composing V9 rounds: the Rx steps are the
// element's nine gain steps per power mode, the routes are named by verify index.
class PlanExecutionV9BenchTest : public execution_testing::TwoDutBench {
  protected:
    void SetUp() override {
        generation = 7;
        firstId = 2;
        TwoDutBench::SetUp();
        for (auto& dut : duts) {
            for (int mode = 0; mode < 2; ++mode) {
                dut->sources.cellPowers[mode].clear();
                std::vector<uint16_t> sequence;
                for (size_t n = 0; n < kGainSteps; ++n) {
                    dut->sources.cellPowers[mode].push_back(CellPower(mode, n));
                    sequence.push_back(static_cast<uint16_t>(n));
                }
                dut->sources.calSeq[mode] = sequence;
            }
            translators.push_back(std::make_unique<FhcRoundTranslatorV9>(
                static_cast<uint32_t>(dut->id), 0, *dut->request, *dut->steps, dut->sources,
                &dut->status));
            dut->plan =
                std::make_unique<CCalibrationPlan>(*dut->handle, static_cast<uint32_t>(dut->id), 0);
            dut->plan->pStatus = &dut->status;
            dut->plan->pTranslatorV9 = translators.back().get();
            ASSERT_EQ(dut->plan->Generation(), 7);
        }
    }

    // The generation-6 arrangement of two rounds, its routes named by verify index.
    static void Arrange(BenchDut& dut) {
        dut.ArrangeTwoRounds();
        for (auto& cal : dut.calUnits) {
            CalUnitRouteKey& key = cal->MutableRouteKey();
            key.verifyIndex = key.type == CAL_DATA_TX ? kTxRoute : kRxRoute;
        }
    }

    // A DUT run alone: the other leaves the instrument, so that no shared command waits for it.
    BenchDut& Alone() {
        EXPECT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        Arrange(*duts[0]);
        return *duts[0];
    }

    bool RunBoth() {
        const std::vector<bool> passed = RunEach();
        return std::all_of(passed.begin(), passed.end(), [](bool p) { return p; });
    }
    // Every DUT's run on a thread of its own, `then` called on that thread after it: which
    // passed.
    std::vector<bool> RunEach(const std::function<void(BenchDut&, bool)>& then = nullptr) {
        std::vector<char> passed(duts.size(), 0);
        std::vector<std::thread> threads;
        for (size_t d = 0; d < duts.size(); ++d) {
            threads.emplace_back([this, d, &passed, &then] {
                passed[d] = Run(*duts[d]) ? 1 : 0;
                if (then) {
                    then(*duts[d], passed[d] != 0);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        return std::vector<bool>(passed.begin(), passed.end());
    }
    static bool Run(BenchDut& dut) {
        try {
            dut.plan->ExecuteCalibrationPlanV9();
            dut.plan->CheckReportCompleteness();
            return true;
        } catch (const CQuorErrorStatus& failure) {
            dut.failure = failure;
            return false;
        }
    }
    // The reports of a DUT's two rounds; the trigger of the second leaves none of its own.
    static void ExpectDutTruth(const BenchDut& dut, const Tolerance& tol) {
        SCOPED_TRACE(dut.id);
        ASSERT_EQ(dut.plan->routeReportsV9.size(), 3u);
        EXPECT_EQ(ReportOf(*dut.plan, 3), nullptr);
        ExpectTxTruth(dut, *dut.txUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit2, tol);
    }

    // The instrument loses each of the Tx `steps` in turn, the DUT `arrange`d anew: the run
    // fails as unmeasured (5002), and no Tx report is kept.
    static void ExpectDroppedTxStepsFail(BenchDut& dut,
                                         const std::function<void(BenchDut&)>& arrange,
                                         const std::vector<unsigned int>& steps) {
        for (const unsigned int step : steps) {
            SCOPED_TRACE(step);
            dut.plan->ClearPlan();
            dut.calUnits.clear();
            arrange(dut);
            dut.failure = CQuorErrorStatus();
            quorsim::mmrf_fhc::DropInstrumentTxStep(dut.id, step);
            EXPECT_FALSE(Run(dut));
            EXPECT_EQ(dut.failure.GetCode(), 5002) << dut.failure.GetStatusText();
            EXPECT_EQ(ReportOf(*dut.plan, 0), nullptr);
        }
    }
    // Every phone and instrument call of the DUT's passing run, failed on its own at its own
    // occurrence, ends the run with a failure: never with a pass, never with the `reports` of
    // every unit. The phase marks, the shared frame, the port switches, the averaged loss, the
    // step form, the phone's run, the fetch and the loss offsets of both directions.
    // The Tx collection's calibration-data type map query (with the capability reads that tell
    // whether the phone has it) is an answer too: refused, the Tx elements are the plain ones.
    static void ExpectEachCallFailedOnItsOwnEndsTheRun(BenchDut& dut, size_t reports) {
        execution_testing::ExpectEachCallFailedEndsTheRun(
            dut, [&dut] { return Run(dut); }, 8, dut.plan->routeReportsV9, reports,
            {"QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r", "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r",
             "QUOR_QueryIfFunctionSupportedByTarget_r", "QUOR_MMRf_GetRfCapability_r"});
    }

    std::vector<std::unique_ptr<FhcRoundTranslatorV9>> translators;
};

// Each DUT's reports are its own phone's truth through its own lossy, compensated cable; the
// ports and the averaged losses of each antenna iteration were set once for both DUTs.
TEST_F(PlanExecutionV9BenchTest, TwoDutsSharingTheInstrumentReportTheirOwnTruth) {
    for (auto& dut : duts) {
        Arrange(*dut);
    }
    ASSERT_NE(duts[0]->tx.paGainDb[0], duts[1]->tx.paGainDb[0]);
    quorsim::journal::Clear();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (const auto& dut : duts) {
        ExpectDutTruth(*dut, {0.01, 2 * kLsb});
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", dut->id), 2u);
    }
    // Two rounds, one shared port and loss set-up each, performed by one of the DUTs.
    EXPECT_EQ(
        quorsim::journal::Count("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r", duts[0]->id) +
            quorsim::journal::Count("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r", duts[1]->id),
        2u);
}

TEST_F(PlanExecutionV9BenchTest, WithMeasurementNoiseTheReportsStayWithinItsSpread) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    for (auto& dut : duts) {
        Arrange(*dut);
    }
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (const auto& dut : duts) {
        ExpectDutTruth(*dut, {5 * sigma.powerDb, 5 * sigma.rxLevelDb + 2 * kLsb});
    }
}

// The instrument loses one Tx step's result: the run fails as unmeasured instead of giving the
// later steps their neighbours' powers, and no Tx report is kept.
TEST_F(PlanExecutionV9BenchTest, AStepTheInstrumentDropsFailsInsteadOfShiftingLaterResults) {
    ExpectDroppedTxStepsFail(Alone(), Arrange, {0, 5, 79});
}

// A phone that drops an element fails the round: no report takes another element's readings.
TEST_F(PlanExecutionV9BenchTest, APhoneThatDropsAnElementFailsTheRun) {
    BenchDut& dut = Alone();
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
    truth.mmrf.faults.droppedElement = 3;
    quorsim::truth::Set(dut.id, truth);
    EXPECT_FALSE(Run(dut));
    EXPECT_NE(dut.failure.GetCode(), 0);
    EXPECT_TRUE(dut.plan->routeReportsV9.empty());
}

// The plan's start runs a generation-7 plan on the V9 form: the phone gets V9 requests only,
// the reports are its truth, and an instrument that drops a step fails the start as unmeasured.
TEST_F(PlanExecutionV9BenchTest, StartingTheFormRunsGenerationSevenOnTheV9Form) {
    BenchDut& dut = Alone();
    const auto start = [&dut] {
        try {
            dut.plan->StartCalibrationPlan();
            dut.plan->CheckReportCompleteness();
            return true;
        } catch (const CQuorErrorStatus& failure) {
            dut.failure = failure;
            return false;
        }
    };
    quorsim::journal::Clear();
    ASSERT_TRUE(start()) << dut.failure.GetStatusText();
    ExpectDutTruth(dut, {0.01, 2 * kLsb});
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", dut.id), 2u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r", dut.id), 0u);

    dut.plan->ClearPlan();
    dut.calUnits.clear();
    Arrange(dut);
    quorsim::mmrf_fhc::DropInstrumentTxStep(dut.id, 5);
    EXPECT_FALSE(start());
    EXPECT_EQ(dut.failure.GetCode(), 5002) << dut.failure.GetStatusText();
    EXPECT_EQ(ReportOf(*dut.plan, 0), nullptr);
}

// Each round's list-mode summary is headed by its number counted from 1 and the plan's round
// count, in the order the rounds run.
TEST_F(PlanExecutionV9BenchTest, EachRoundsSummaryNamesItsNumberOfTheRoundCount) {
    BenchDut& dut = Alone();
    testing_support::CapturedLog log;
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(dut.id));
    std::vector<std::string> heads;
    for (const std::string& line : lines) {
        if (line.find("Calibraiton List Mode") != std::string::npos) {
            heads.push_back(line);
        }
    }
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[0].find("LTE Calibraiton List Mode (1/2)"), std::string::npos) << heads[0];
    EXPECT_NE(heads[1].find("LTE Calibraiton List Mode (2/2)"), std::string::npos) << heads[1];
}

// Every phone and instrument call of a passing run, failed on its own at its own occurrence,
// ends the run with a failure: never with a pass, never with the reports of every round.
TEST_F(PlanExecutionV9BenchTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    BenchDut& dut = Alone();
    ExpectEachCallFailedOnItsOwnEndsTheRun(dut, 3);
}

// The Tx element forms of generation-7 phones: the plain one, the PD gear extension (V9r
// capability, for TAS units too), WEXA1 (calibration-data type 8 of the Tx base, also for the
// Rx base; TAS units stay plain) and APT2 (types 10 and 11, the second PA table measured again
// on the middle channel).
enum class TxForm { kPlain, kPdExtension, kWexa1, kApt2 };

// The forms that answer twenty values per array.
bool TwentyValues(TxForm form) {
    return form == TxForm::kPdExtension || form == TxForm::kWexa1;
}
// The form a TAS Tx unit gets on a phone of the form.
TxForm TasForm(TxForm form) {
    return form == TxForm::kWexa1 ? TxForm::kPlain : form;
}

std::string FormName(const ::testing::TestParamInfo<TxForm>& info) {
    switch (info.param) {
        case TxForm::kPlain:
            return "Plain";
        case TxForm::kPdExtension:
            return "PdExtension";
        case TxForm::kWexa1:
            return "Wexa1";
        case TxForm::kApt2:
            return "Apt2";
    }
    return "Unknown";
}

// The seven powers of the twenty-value forms' units: the V9 table's entries 0 to 6 (23 - 3e
// dBm).
const std::vector<int16_t> kPdExtPrf = {23 * 32, 20 * 32, 17 * 32, 14 * 32,
                                        11 * 32, 8 * 32,  5 * 32};
constexpr size_t kTable1Sections = 3;

// What one step of a report row asks of the phone: its power, the PA control entry it runs
// and what its PA table adds.
struct TxStepAsked {
    int16_t prf;
    int entry;
    double tableGainDb;
};

// DUTs whose plans compose the form's requests and step forms; their units transmit the
// form's powers.
class TxFormV9BenchTest : public PlanExecutionV9BenchTest,
                          public ::testing::WithParamInterface<TxForm> {
  protected:
    void SetUp() override {
        PlanExecutionV9BenchTest::SetUp();
        FhcRequestSettings request{0, 1, 2, 0, 1, false, 0, 0, 0};
        FhcStepFormSettings steps{0, 1, 2, 1, 1, false, 0, 0, false};
        switch (GetParam()) {
            case TxForm::kPlain:
                break;
            case TxForm::kPdExtension:
                request.pdGearExtension = true;
                steps.pdGearExtension = true;
                break;
            case TxForm::kWexa1:
                request.txBaseType = kFhcTxWexa1Base;
                request.rxBaseType = kFhcRxWexa1Base;
                steps.txWexa1Form = true;
                break;
            case TxForm::kApt2:
                request.txBaseType = kFhcTxApt2Base;
                request.tasTxType = kFhcTxApt2Tas;
                break;
        }
        for (auto& dut : duts) {
            // The phone's calibration-data type map names the forms the request runs.
            quorsim::dynamic::SetCalDataTypeMap(
                dut->id, 0,
                {{0, request.txBaseType}, {1, request.rxBaseType}, {4, request.tasTxType}});
            // The WEXA1 unit's INI levels name the entries backwards: 23 dBm on entry 6.
            dut->sources.iniLevels.clear();
            for (size_t e = 0; e < kPdExtPrf.size(); ++e) {
                dut->sources.iniLevels.push_back(
                    {0, 0, static_cast<uint8_t>(kPdExtPrf.size() - 1 - e), 0, kPdExtPrf[e], 0});
            }
            dut->sources.table1Sections =
                GetParam() == TxForm::kApt2 ? static_cast<uint32_t>(kTable1Sections) : 0u;
            formSteps.push_back(std::make_unique<CFhcStepFormComposer>(
                static_cast<uint32_t>(dut->id), dut->config, dut->sources, steps, &dut->status));
            formRequests.push_back(std::make_unique<CFhcPhoneRequestComposer>(
                static_cast<uint32_t>(dut->id), dut->config, dut->sources, request, &dut->status));
            formTranslators.push_back(std::make_unique<FhcRoundTranslatorV9>(
                static_cast<uint32_t>(dut->id), 0, *formRequests.back(), *formSteps.back(),
                dut->sources, &dut->status));
            dut->plan->pTranslatorV9 = formTranslators.back().get();
        }
    }

    void ArrangeForm(BenchDut& dut) const {
        Arrange(dut);
        dut.txUnit->m_prfByFreq.assign(dut.txUnit->RouteKey().frequencies.size(),
                                       Powers(GetParam()));
    }
    void ArrangeAll() const {
        for (const auto& dut : duts) {
            ArrangeForm(*dut);
        }
    }
    BenchDut& AloneInForm() {
        EXPECT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        ArrangeForm(*duts[0]);
        return *duts[0];
    }

    // The powers a unit of the form transmits at every frequency.
    static const std::vector<int16_t>& Powers(TxForm form) {
        return TwentyValues(form) ? kPdExtPrf : kPrf;
    }

    // The rows a Tx unit's report holds, as its configuration asks them: per frequency its
    // steps, and for APT2 the middle channel's table-1 steps last.
    static std::vector<std::vector<TxStepAsked>> AskedRows(const CTxCalibrationUnit& unit,
                                                           TxForm form,
                                                           const quorsim::MmrfTxRouteTruth& tx) {
        const size_t n = unit.RouteKey().frequencies.size();
        std::vector<std::vector<TxStepAsked>> rows(n);
        for (size_t f = 0; f < n; ++f) {
            const bool middle = f == unit.m_midChannelIdx;
            switch (form) {
                case TxForm::kPdExtension:
                    for (size_t p = 0; p < kPdExtPrf.size(); ++p) {
                        rows[f].push_back({kPdExtPrf[p], static_cast<int>(p), 0.0});
                    }
                    break;
                case TxForm::kWexa1:
                    for (size_t p = 0; p < kPdExtPrf.size(); ++p) {
                        rows[f].push_back(
                            {kPdExtPrf[p], static_cast<int>(kPdExtPrf.size() - 1 - p), 0.0});
                    }
                    break;
                case TxForm::kPlain:
                case TxForm::kApt2:
                    for (size_t p = 0; p < kPrf.size(); ++p) {
                        rows[f].push_back({TxPrf(middle, p), TxEntry(middle, p), 0.0});
                    }
                    break;
            }
        }
        if (form == TxForm::kApt2) {
            // Table 1 again on the middle channel: its first sections, played as the middle
            // channel's steps are (reversed), the entries of the sections backwards.
            std::vector<TxStepAsked> table1;
            for (size_t q = 0; q < kTable1Sections; ++q) {
                table1.push_back({TxPrf(true, q), static_cast<int>(kTable1Sections - 1 - q),
                                  tx.apt2Table1GainDb});
            }
            rows.push_back(table1);
        }
        return rows;
    }

    // The Tx report against the phone's truth: per row the output of every step through the
    // compensated link and its detector reading; the twenty-value forms report the used steps.
    // A phone without tables sends on its design gain and no coupler loss; a plain TAS unit's
    // steps run on the carkit record its request carries (`tasSent`: the PA gains and coupler
    // losses of the TPC block the unit was given).
    static void ExpectFormTxTruth(const BenchDut& dut, const CTxCalibrationUnit& unit, TxForm form,
                                  double txDb, const MmtstTxTpcV9Block* tasSent = nullptr) {
        const RouteReportV9* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
        ASSERT_NE(report, nullptr);
        const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
        const std::vector<std::vector<TxStepAsked>> rows = AskedRows(unit, form, dut.tx);
        const TxReport& tx = report->txRpt;
        EXPECT_EQ(report->type, unit.RouteKey().type);
        EXPECT_EQ(report->verifyIndex, kTxRoute);
        ASSERT_EQ(tx.usedPwrStepNum.size(), rows.size());
        ASSERT_EQ(tx.instMeasuredPwr.size(), rows.size());
        ASSERT_EQ(tx.pd.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const uint32_t f = frequencies[r < frequencies.size() ? r : unit.m_midChannelIdx];
            EXPECT_EQ(tx.usedPwrStepNum[r], rows[r].size());
            ASSERT_GE(tx.instMeasuredPwr[r].size(), rows[r].size());
            if (TwentyValues(form)) {
                ASSERT_EQ(tx.pd[r].size(), rows[r].size());
            } else {
                ASSERT_EQ(tx.pd[r].size(), kFhcPaSteps);
            }
            for (size_t p = 0; p < rows[r].size(); ++p) {
                const TxStepAsked& step = rows[r][p];
                const int mode = step.entry * 3 / 10;
                const double paGainDb =
                    tasSent ? tasSent->paLevel[step.entry].paGain / 32.0 : dut.tx.nominalPaGainDb;
                const double couplerLossDb = tasSent ? tasSent->couplerLoss[mode] / 32.0 : 0.0;
                const double output = std::min(
                    step.prf / 32.0 + mmrf_truth::TxGainDb(dut.tx, step.entry, kBandwidthKhz, f) -
                        paGainDb + step.tableGainDb,
                    dut.tx.saturationDbm);
                EXPECT_NEAR(tx.instMeasuredPwr[r][p], output, txDb) << p;
                const double detector =
                    output + mmrf_truth::CouplerDb(dut.tx, mode, f) - couplerLossDb;
                EXPECT_NEAR(static_cast<int16_t>(tx.pd[r][p]) / 32.0, detector, kLsb) << p;
            }
        }
    }
    void ExpectFormTruth(const BenchDut& dut, const Tolerance& tol) const {
        SCOPED_TRACE(dut.id);
        ASSERT_EQ(dut.plan->routeReportsV9.size(), 3u);
        ExpectFormTxTruth(dut, *dut.txUnit, GetParam(), tol.txDb);
        ExpectRxTruth(dut, *dut.rxUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit2, tol);
    }

    std::vector<std::unique_ptr<CFhcStepFormComposer>> formSteps;
    std::vector<std::unique_ptr<CFhcPhoneRequestComposer>> formRequests;
    std::vector<std::unique_ptr<FhcRoundTranslatorV9>> formTranslators;
};

// Both DUTs run the form and report their own phone's truth through their own lossy,
// compensated cable: each row pairs the measured powers with the steps of its element.
TEST_P(TxFormV9BenchTest, BothDutsReportTheirOwnTruth) {
    ArrangeAll();
    quorsim::journal::Clear();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (const auto& dut : duts) {
        ExpectFormTruth(*dut, {0.01, 2 * kLsb});
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", dut->id), 2u);
    }
}

TEST_P(TxFormV9BenchTest, WithMeasurementNoiseTheReportsStayWithinItsSpread) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    ArrangeAll();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (const auto& dut : duts) {
        ExpectFormTruth(*dut, {5 * sigma.powerDb, 5 * sigma.rxLevelDb + 2 * kLsb});
    }
}

// The plan's start runs the form as the V9 execution does.
TEST_P(TxFormV9BenchTest, StartingThePlanRunsTheForm) {
    BenchDut& dut = AloneInForm();
    try {
        dut.plan->StartCalibrationPlan();
        dut.plan->CheckReportCompleteness();
    } catch (const CQuorErrorStatus& failure) {
        FAIL() << failure.GetStatusText();
    }
    ExpectFormTruth(dut, {0.01, 2 * kLsb});
}

// A Tx step the instrument loses, first, inside or at the end of the round's Tx steps (the
// APT2 table-1 steps last): the run fails as unmeasured, and no report takes a neighbour's
// power.
TEST_P(TxFormV9BenchTest, AStepTheInstrumentDropsFailsInsteadOfShiftingLaterResults) {
    BenchDut& dut = AloneInForm();
    const unsigned int txSteps = static_cast<unsigned int>(
        20 * Powers(GetParam()).size() + (GetParam() == TxForm::kApt2 ? kTable1Sections : 0));
    ExpectDroppedTxStepsFail(dut, [this](BenchDut& d) { ArrangeForm(d); }, {0, 9, txSteps - 1});
}

// The phone leaves out the first element of the round, one in the middle or the last (for APT2
// the table-1 element): the answers behind a dropped one no longer answer their elements
// (4005), and the last one's missing steps leave the instrument without a signal (5002); no
// report takes another element's readings.
TEST_P(TxFormV9BenchTest, AnElementThePhoneDropsFailsTheRound) {
    BenchDut& dut = AloneInForm();
    // The first round's elements: one per Tx and Rx frequency, and APT2's table-1 element.
    const unsigned int last = GetParam() == TxForm::kApt2 ? 25u : 24u;
    const struct {
        unsigned int element;
        int32_t code;
    } cases[] = {{0u, 4005}, {12u, 4005}, {last, 5002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        dut.plan->ClearPlan();
        dut.calUnits.clear();
        ArrangeForm(dut);
        dut.failure = CQuorErrorStatus();
        quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
        truth.mmrf.faults.droppedElement = c.element;
        quorsim::truth::Set(dut.id, truth);
        EXPECT_FALSE(Run(dut));
        EXPECT_EQ(dut.failure.GetCode(), c.code) << dut.failure.GetStatusText();
        EXPECT_TRUE(dut.plan->routeReportsV9.empty());
    }
}

// Every phone and instrument call of a passing run of the form, failed on its own, ends the
// run with a failure.
TEST_P(TxFormV9BenchTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    BenchDut& dut = AloneInForm();
    ExpectEachCallFailedOnItsOwnEndsTheRun(dut, 3);
}

// The forms whose elements hold up to 21 steps while their answers report 20.
class TwentyValueFormV9BenchTest : public TxFormV9BenchTest {};

// A unit of 21 powers per frequency runs on the phone, whose answer holds only the first 20
// readings: the collection refuses the row instead of reading into the next array.
TEST_P(TwentyValueFormV9BenchTest, AUnitOfMoreStepsThanTheAnswerHoldsIsRefused) {
    BenchDut& dut = AloneInForm();
    std::vector<int16_t> powers;
    for (int p = 0; p < 21; ++p) {
        powers.push_back(static_cast<int16_t>(32 * (23 - p)));
    }
    dut.txUnit->m_prfByFreq.assign(dut.txUnit->RouteKey().frequencies.size(), powers);
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 3000) << dut.failure.GetStatusText();
    EXPECT_STREQ(dut.failure.GetDetail(), "Index out of range:pa_seq_num");
    EXPECT_EQ(ReportOf(*dut.plan, 0), nullptr);
    // The phone ran the round: its answers came back, and the instrument measured every step.
    EXPECT_TRUE(quorsim::mmrf_fhc::LastRound(dut.id).aligned)
        << quorsim::mmrf_fhc::LastRound(dut.id).reason;
}

INSTANTIATE_TEST_SUITE_P(Forms, TwentyValueFormV9BenchTest,
                         ::testing::Values(TxForm::kPdExtension, TxForm::kWexa1), FormName);

// A round that holds a Tx unit and a TAS Tx unit on the same route and carkit, on every form.
class TxAndTasTxV9BenchTest : public TxFormV9BenchTest {
  protected:
    // The TAS unit: three frequencies, placed in the first round behind the Tx unit.
    CTxCalibrationUnit* AddTasUnit(BenchDut& dut) const {
        CTxCalibrationUnit* tas =
            dut.TxUnit(4, execution_testing::Frequencies(1925000, 10000, 3), 1);
        CalUnitRouteKey& key = tas->MutableRouteKey();
        key.type = CAL_DATA_TAS_TX;
        key.tasState = 1;
        key.verifyIndex = kTxRoute;
        tas->m_prfByFreq.assign(key.frequencies.size(), Powers(TasForm(GetParam())));
        ArrangementRound& first = dut.plan->rounds.front();
        first.insert(first.begin() + 1, dut.Arranged(tas, 4));
        return tas;
    }
};

// Each unit is answered in its own element list (WEXA1 phones answer TAS units in the plain
// form): both reports are the phone's truth, none takes the other's readings. The phone sweeps
// a plain TAS unit in its TAS state, on the carkit record the request carries for it.
TEST_P(TxAndTasTxV9BenchTest, EachUnitIsMatchedInItsOwnElementList) {
    BenchDut& dut = AloneInForm();
    const CTxCalibrationUnit* tas = AddTasUnit(dut);
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    ASSERT_EQ(dut.plan->routeReportsV9.size(), 4u);
    const Tolerance tol{0.01, 2 * kLsb};
    ExpectFormTxTruth(dut, *dut.txUnit, GetParam(), tol.txDb);
    const MmtstTxTpcV9Block sent = dut.sources.Block(tas->RouteKey().band, 0);
    ExpectFormTxTruth(dut, *tas, TasForm(GetParam()), tol.txDb,
                      TasForm(GetParam()) == TxForm::kPlain ? &sent : nullptr);
    ExpectRxTruth(dut, *dut.rxUnit, tol);
    ExpectRxTruth(dut, *dut.rxUnit2, tol);
}

INSTANTIATE_TEST_SUITE_P(Forms, TxAndTasTxV9BenchTest,
                         ::testing::Values(TxForm::kPlain, TxForm::kPdExtension, TxForm::kWexa1,
                                           TxForm::kApt2),
                         FormName);

INSTANTIATE_TEST_SUITE_P(Forms, TxFormV9BenchTest,
                         ::testing::Values(TxForm::kPdExtension, TxForm::kWexa1, TxForm::kApt2),
                         FormName);

// The Rx units other than type 1: the SX-offset units (LMHB on one frequency, CB on two) on
// the anchor cell powers and gain steps, and a TAS Rx unit on its TAS steps.
enum class RxForm { kLmhb, kCb, kTas };

std::string RxFormName(const ::testing::TestParamInfo<RxForm>& info) {
    switch (info.param) {
        case RxForm::kLmhb:
            return "Lmhb";
        case RxForm::kCb:
            return "Cb";
        case RxForm::kTas:
            return "Tas";
    }
    return "Unknown";
}

// The anchor steps: three per power mode, on gain steps other than their positions.
constexpr size_t kAnchorSteps = 3;
constexpr uint16_t kAnchorSeq[2][kAnchorSteps] = {{2, 4, 6}, {1, 3, 5}};
int16_t AnchorPower(int mode, size_t i) {
    return static_cast<int16_t>(32 * (-90 + 6 * kAnchorSeq[mode][i] + 3 * mode));
}
// The TAS steps: the first two of the phone's TAS gain list for the route (HPM gain steps 2
// and 5), each played at its gain step's cell power; the request names them by position.
const std::vector<FhcTasRxStep> kTasSteps = {{0, 2}, {0, 5}};

class RxFormV9BenchTest : public PlanExecutionV9BenchTest,
                          public ::testing::WithParamInterface<RxForm> {
  protected:
    void SetUp() override {
        PlanExecutionV9BenchTest::SetUp();
        for (auto& dut : duts) {
            for (int mode = 0; mode < 2; ++mode) {
                std::vector<int16_t> powers;
                std::vector<uint16_t> sequence;
                for (size_t i = 0; i < kAnchorSteps; ++i) {
                    powers.push_back(AnchorPower(mode, i));
                    sequence.push_back(kAnchorSeq[mode][i]);
                }
                dut->sources.anchorCellPowers[mode] = powers;
                dut->sources.anchorCalSeq[mode] = sequence;
            }
            dut->sources.tas = kTasSteps;
        }
    }

    // The two rounds, the form's unit in the first behind the type-1 unit.
    static CRxCalibrationUnit* ArrangeForm(BenchDut& dut) {
        Arrange(dut);
        CRxCalibrationUnit* unit = nullptr;
        switch (GetParam()) {
            case RxForm::kLmhb:
                unit = dut.RxUnit(4, {2132500});
                unit->MutableRouteKey().type = CAL_DATA_RX_LMHB;
                break;
            case RxForm::kCb:
                unit = dut.RxUnit(4, {2122500, 2142500});
                unit->MutableRouteKey().type = CAL_DATA_RX_CB;
                break;
            case RxForm::kTas:
                unit = dut.RxUnit(4, execution_testing::Frequencies(2117500, 15000, 3));
                unit->MutableRouteKey().type = CAL_DATA_TAS_RX;
                unit->MutableRouteKey().tasState = 1;
                break;
        }
        unit->MutableRouteKey().verifyIndex = kRxRoute;
        dut.plan->rounds.front().push_back(dut.Arranged(unit, 4));
        return unit;
    }
    BenchDut& AloneInForm() {
        EXPECT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        formUnits[0] = ArrangeForm(*duts[0]);
        return *duts[0];
    }

    // The form's unit against the truth: the SX-offset forms report five steps per power mode,
    // the anchor steps first; the TAS form reports its two HPM steps.
    static void ExpectFormUnitTruth(const BenchDut& dut, const CRxCalibrationUnit& unit,
                                    const Tolerance& tol) {
        RxRows rows;
        if (GetParam() == RxForm::kTas) {
            for (const FhcTasRxStep& step : kTasSteps) {
                rows[step.powerMode].push_back(
                    {CellPower(step.powerMode, step.gainStepIndex), step.gainStepIndex});
            }
            ExpectRxRowsTruth(dut, unit, rows, {kFhcRxTasSteps, 0}, tol);
            return;
        }
        for (int mode = 0; mode < 2; ++mode) {
            for (size_t i = 0; i < kAnchorSteps; ++i) {
                rows[mode].push_back({AnchorPower(mode, i), kAnchorSeq[mode][i]});
            }
        }
        ExpectRxRowsTruth(dut, unit, rows, {kFhcRxSxOffsetSteps, kFhcRxSxOffsetSteps}, tol);
    }
    void ExpectFormTruth(size_t d, const Tolerance& tol) const {
        const BenchDut& dut = *duts[d];
        SCOPED_TRACE(dut.id);
        ASSERT_EQ(dut.plan->routeReportsV9.size(), 4u);
        ExpectTxTruth(dut, *dut.txUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit2, tol);
        ExpectFormUnitTruth(dut, *formUnits[d], tol);
    }
    void ArrangeAll() {
        for (size_t d = 0; d < duts.size(); ++d) {
            formUnits[d] = ArrangeForm(*duts[d]);
        }
    }

    CRxCalibrationUnit* formUnits[2] = {};
};

// Both DUTs run the form's unit with the others of the round and report their own phone's
// truth through their own lossy, compensated cable.
TEST_P(RxFormV9BenchTest, BothDutsReportTheirOwnTruth) {
    ArrangeAll();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (size_t d = 0; d < duts.size(); ++d) {
        ExpectFormTruth(d, {0.01, 2 * kLsb});
    }
}

TEST_P(RxFormV9BenchTest, WithMeasurementNoiseTheReportsStayWithinItsSpread) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    ArrangeAll();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (size_t d = 0; d < duts.size(); ++d) {
        ExpectFormTruth(d, {5 * sigma.powerDb, 5 * sigma.rxLevelDb + 2 * kLsb});
    }
}

// Whichever element of the first round the phone drops (the form's unit's among them), the
// run fails and no report takes another element's readings.
TEST_P(RxFormV9BenchTest, EveryElementThePhoneDropsFailsTheRun) {
    BenchDut& dut = AloneInForm();
    const size_t elements = dut.txUnit->RouteKey().frequencies.size() +
                            dut.rxUnit->RouteKey().frequencies.size() +
                            formUnits[0]->RouteKey().frequencies.size();
    for (unsigned int k = 0; k < elements; ++k) {
        SCOPED_TRACE(k);
        dut.plan->ClearPlan();
        dut.calUnits.clear();
        formUnits[0] = ArrangeForm(dut);
        dut.failure = CQuorErrorStatus();
        quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
        truth.mmrf.faults.droppedElement = k;
        quorsim::truth::Set(dut.id, truth);
        EXPECT_FALSE(Run(dut));
        EXPECT_NE(dut.failure.GetCode(), 0);
        EXPECT_TRUE(dut.plan->routeReportsV9.empty());
    }
}

// The phone runs the whole round but its confirm counts one element fewer than the request:
// every answer it counts still answers its own element, so only the count tells the confirm
// short of the request; the round fails 3000 under the executor's start, the count check's
// lines first, and nothing is collected.
TEST_P(RxFormV9BenchTest, AConfirmCountingOneElementShortFailsTheRound3000) {
    BenchDut& dut = AloneInForm();
    const size_t elements = dut.txUnit->RouteKey().frequencies.size() +
                            dut.rxUnit->RouteKey().frequencies.size() +
                            formUnits[0]->RouteKey().frequencies.size();
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
    truth.mmrf.faults.v9ConfirmCountsOneShort = true;
    quorsim::truth::Set(dut.id, truth);
    testing_support::CapturedLog log;
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 3000) << dut.failure.GetStatusText();
    EXPECT_STREQ(dut.failure.GetDetail(),
                 "QUORCalibrationLibrary::CCalibrationCmdExecutor::StartExecution");
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(dut.id));
    const std::string counts =
        "(REQ, CNF) = (" + std::to_string(elements) + ", " + std::to_string(elements - 1) + ")";
    const auto at = [&lines](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    const auto total = at("Total cal of REQ is inconsistent with total cal count of CNF.");
    const auto pair = at(counts);
    const auto verdict = at("DUT FHC Req and Cnf are not matched. failed.");
    ASSERT_NE(total, lines.end());
    ASSERT_NE(pair, lines.end());
    ASSERT_NE(verdict, lines.end());
    EXPECT_LT(total, pair);
    EXPECT_LT(pair, verdict);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "DUT FHC Req and Cnf are not matched. failed."), 1u);
    EXPECT_TRUE(dut.plan->routeReportsV9.empty());
}

// Every phone and instrument call of a passing run with the form's unit, failed on its own,
// ends the run with a failure.
TEST_P(RxFormV9BenchTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    BenchDut& dut = AloneInForm();
    ExpectEachCallFailedOnItsOwnEndsTheRun(dut, 4);
}

INSTANTIATE_TEST_SUITE_P(Forms, RxFormV9BenchTest,
                         ::testing::Values(RxForm::kLmhb, RxForm::kCb, RxForm::kTas), RxFormName);

// The phone's refusal carries the round it failed in.
TEST_F(PlanExecutionV9BenchTest, ARefusedRoundNamesItsBandAndCarkits) {
    BenchDut& dut = Alone();
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r";
    spec.handle = dut.id;
    spec.result = 7;
    quorsim::failures::Inject(spec);
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 4001);
    EXPECT_STREQ(dut.failure.GetDetail(),
                 "Command:QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r, ReturnCode:7, band: 1, TX "
                 "carkits 2, RX carkits 4, 6");
}

// Round settings that leave Rx-trigger mode off: the rounds run in the normal way.
class NormalRoundConfig final : public IFhcRoundConfig {
  public:
    bool IsRxTriggerMode() const override { return false; }
    std::vector<uint8_t> GetBypassCarkits() const override { return {}; }
    bool IsMultiDutMode() const override { return false; }
    uint32_t SignalTime() const override { return 20; }
    uint16_t TriggerPowerOffset() const override { return 0; }
    uint32_t TriggerPowerLevel() const override { return 0; }
};

// Settings that say no Rx trigger run the rounds as the phone's own V9 requests: no phone is
// armed, and the reports are the truth.
TEST_F(PlanExecutionV9BenchTest, RoundSettingsWithoutRxTriggerRunTheNormalWay) {
    BenchDut& dut = Alone();
    NormalRoundConfig normal;
    dut.plan->pDelegator = &normal;
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", dut.id), 2u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_r", dut.id), 0u);
    ExpectDutTruth(dut, {0.01, 2 * kLsb});
    dut.plan->pDelegator = nullptr;
}

// The Rx-trigger settings of both DUTs: one downlink the instrument broadcasts to every DUT
// on it, announced by a -40 dBm trigger pattern 20 ms long.
class RxTriggerConfig final : public IFhcRoundConfig {
  public:
    bool IsRxTriggerMode() const override { return true; }
    std::vector<uint8_t> GetBypassCarkits() const override { return {}; }
    bool IsMultiDutMode() const override { return true; }
    uint32_t SignalTime() const override { return kSignalMs; }
    uint16_t TriggerPowerOffset() const override { return 0; }
    uint32_t TriggerPowerLevel() const override { return static_cast<uint32_t>(kLevelDbm); }

    static constexpr uint32_t kSignalMs = 20;
    static constexpr int32_t kLevelDbm = -40;
};

// Rounds of Rx units only, the step form opening with the trigger pattern.
class RxTriggerV9BenchTest : public PlanExecutionV9BenchTest {
  protected:
    void SetUp() override {
        PlanExecutionV9BenchTest::SetUp();
        for (auto& dut : duts) {
            dut->config.rxTrigger = true;
            const FhcStepFormSettings settings{
                0,    1, 2, 1, 1, false, RxTriggerConfig::kLevelDbm, RxTriggerConfig::kSignalMs,
                false};
            triggerSteps.push_back(std::make_unique<CFhcStepFormComposer>(
                static_cast<uint32_t>(dut->id), dut->config, dut->sources, settings, &dut->status));
            triggerTranslators.push_back(std::make_unique<FhcRoundTranslatorV9>(
                static_cast<uint32_t>(dut->id), 0, *dut->request, *triggerSteps.back(),
                dut->sources, &dut->status));
            dut->plan->pTranslatorV9 = triggerTranslators.back().get();
            dut->plan->pDelegator = &trigger;
        }
    }
    static void ArrangeRx(BenchDut& dut) {
        Arrange(dut);
        dut.plan->ClearPlan();
        dut.plan->rounds = {{dut.Arranged(dut.rxUnit, 0)}, {dut.Arranged(dut.rxUnit2, 1)}};
    }
    static void ExpectRxOnly(const BenchDut& dut, const Tolerance& tol) {
        SCOPED_TRACE(dut.id);
        ASSERT_EQ(dut.plan->routeReportsV9.size(), 2u);
        ExpectRxTruth(dut, *dut.rxUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit2, tol);
    }
    // The calls of every DUT.
    unsigned int Count(const char* call) const {
        unsigned int count = 0;
        for (const auto& dut : duts) {
            count += quorsim::journal::Count(call, dut->id);
        }
        return count;
    }

    RxTriggerConfig trigger;
    std::vector<std::unique_ptr<CFhcStepFormComposer>> triggerSteps;
    std::vector<std::unique_ptr<FhcRoundTranslatorV9>> triggerTranslators;
};

// Both DUTs are armed, one of them configures and starts the broadcast for both, and each
// reports the broadcast through its own path loss and cable.
TEST_F(RxTriggerV9BenchTest, OneBroadcastServesBothDutsWhoReportTheirOwnTruth) {
    for (auto& dut : duts) {
        ArrangeRx(*dut);
    }
    quorsim::journal::Clear();
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    for (const auto& dut : duts) {
        ExpectRxOnly(*dut, {0.01, 2 * kLsb});
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_r", dut->id), 2u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r", dut->id), 2u);
    }
    EXPECT_EQ(Count("VANTIX_EN_FHC_V9R_Config_r"), 2u);
    EXPECT_EQ(Count("VANTIX_EN_FHC_V9R_Start_r"), 2u);
    EXPECT_EQ(Count("VANTIX_EN_FHC_Config_r") + Count("VANTIX_EN_FHC_FetchResult_r"), 0u);
}

// A phone that does not arm fails with 4001 naming the round, and the broadcast is not started.
TEST_F(RxTriggerV9BenchTest, APhoneThatIsNotArmedFailsBeforeTheBroadcastStarts) {
    ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
    BenchDut& dut = *duts[0];
    ArrangeRx(dut);
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
    truth.mmrf.faults.refusesRxTrigger = true;
    quorsim::truth::Set(dut.id, truth);
    quorsim::journal::Clear();
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 4001);
    EXPECT_STREQ(dut.failure.GetDetail(),
                 "Rx Trigger FHC, cnf status != 1, band: 1, RX carkits 4, 6");
    EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_V9R_Start_r", dut.id), 0u);
    EXPECT_TRUE(dut.plan->routeReportsV9.empty());
}

// Every call of a passing Rx-trigger run failed on its own ends the run with a failure.
TEST_F(RxTriggerV9BenchTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
    BenchDut& dut = *duts[0];
    ArrangeRx(dut);
    ExpectEachCallFailedOnItsOwnEndsTheRun(dut, 2);
}

// Three DUTs on their own threads share the broadcasting instrument.
class ThreeDutRxTriggerV9BenchTest : public RxTriggerV9BenchTest {
  protected:
    void SetUp() override {
        dutCount = 3;
        RxTriggerV9BenchTest::SetUp();
    }
};

// One DUT configures and starts each round's broadcast for all three; each reports it through
// its own path loss and cable, against its own phone's truth.
TEST_F(ThreeDutRxTriggerV9BenchTest, OneBroadcastPerRoundServesAllThreeDuts) {
    ASSERT_EQ(duts.size(), 3u);
    for (auto& dut : duts) {
        ArrangeRx(*dut);
    }
    ASSERT_NE(duts[0]->rx.lossDb[0], duts[2]->rx.lossDb[0]);
    quorsim::journal::Clear();
    const std::vector<bool> passed = RunEach();
    for (size_t d = 0; d < duts.size(); ++d) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(passed[d]) << duts[d]->failure.GetStatusText();
        ExpectRxOnly(*duts[d], {0.01, 2 * kLsb});
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_r", duts[d]->id), 2u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r", duts[d]->id),
                  2u);
    }
    EXPECT_EQ(Count("VANTIX_EN_FHC_V9R_Config_r"), 2u);
    EXPECT_EQ(Count("VANTIX_EN_FHC_V9R_Start_r"), 2u);
}

// The middle DUT does not arm: it fails with 4001 naming its round and starts no broadcast,
// while the other two start the broadcast themselves and report their own truth. The station
// takes a failed DUT off the instrument, so that the others wait for it no longer (and, should
// they come to a shared command before it left, not beyond a short time).
TEST_F(ThreeDutRxTriggerV9BenchTest, ADutThatDoesNotArmFailsAloneWhileTheOthersPass) {
    quorsim::mmrf_afc::SetSharedCommandTimeoutMs(2000);
    for (auto& dut : duts) {
        ArrangeRx(*dut);
    }
    BenchDut& refusing = *duts[1];
    quorsim::PhoneTruth truth = quorsim::truth::Of(refusing.id);
    truth.mmrf.faults.refusesRxTrigger = true;
    quorsim::truth::Set(refusing.id, truth);
    quorsim::journal::Clear();
    const std::vector<bool> passed = RunEach([](BenchDut& dut, bool ok) {
        if (!ok) {
            EXPECT_EQ(platform::VANTIX_Common_Disconnect_r(dut.id), 0);
        }
    });
    EXPECT_FALSE(passed[1]);
    EXPECT_EQ(refusing.failure.GetCode(), 4001);
    EXPECT_STREQ(refusing.failure.GetDetail(),
                 "Rx Trigger FHC, cnf status != 1, band: 1, RX carkits 4, 6");
    EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_V9R_Start_r", refusing.id), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r", refusing.id), 0u);
    EXPECT_TRUE(refusing.plan->routeReportsV9.empty());
    for (const size_t d : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(passed[d]) << duts[d]->failure.GetStatusText();
        ExpectRxOnly(*duts[d], {0.01, 2 * kLsb});
    }
    EXPECT_EQ(Count("VANTIX_EN_FHC_V9R_Start_r"), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
