// Generation-6 plans executed end to end on the bench by two DUTs sharing one instrument, on
// the instrument's band form and on its step form: the round executor switches the ports and
// applies the losses (on the band form each port's own, on the step form the loss averaged
// over the round's carkits), the phone runs each round's request while the instrument plays
// its form, and the plan collects the route reports. What a report holds is compared with the
// bench's truth: the true path loss per route, path, power mode, LNA state and frequency, and the
// phone's output per frequency and power.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_cmd_executor.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
#include "plan_execution_bench_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::kBandwidthKhz;
using execution_testing::kCellPowers;
using execution_testing::kGainStates;
using execution_testing::kPrf;
using execution_testing::TxEntry;
using execution_testing::TxPrf;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;

struct Tolerance {
    double txDb;
    double rxDb;
};

const RouteReport* ReportOf(const CCalibrationPlan& plan, uint16_t unit) {
    for (const RouteReport& report : plan.routeReports) {
        if (report.unitIndex == unit) {
            return &report;
        }
    }
    return nullptr;
}

// The Tx report of a unit against the phone's output at each frequency and power, and its
// detector readings against the detector's truth. A normal block plays the middle channel's
// powers reversed on entries n-1 .. 0 and the other channels' on the PA modes' entries.
void ExpectTxTruth(const BenchDut& dut, const CTxCalibrationUnit& unit, const Tolerance& tol) {
    const RouteReport* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
    ASSERT_NE(report, nullptr);
    const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
    const TxReport& tx = report->txRpt;
    EXPECT_EQ(report->type, unit.RouteKey().type);
    EXPECT_EQ(report->freqNum, frequencies.size());
    // A multi-coupler report names no bandwidth.
    EXPECT_EQ(tx.bwIdx, unit.RouteKey().type == CAL_DATA_TX ? 1 : 0);
    ASSERT_EQ(tx.usedPwrStepNum.size(), frequencies.size());
    ASSERT_EQ(tx.instMeasuredPwr.size(), frequencies.size());
    ASSERT_EQ(tx.pd.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(tx.usedPwrStepNum[f], kPrf.size());
        ASSERT_EQ(tx.instMeasuredPwr[f].size(), kPrf.size());
        ASSERT_EQ(tx.pd[f].size(), kPrf.size());
        // A multi-coupler block runs step p at power p on every channel, in PA mode p (the
        // last mode beyond): without stored tables on the mode's first entry, 0, 4 or 7.
        const bool multiCoupler = unit.RouteKey().type == CAL_DATA_TX_MULTI_COUPLER;
        const bool middle = !multiCoupler && f == unit.m_midChannelIdx;
        constexpr int kModeFirstEntry[] = {0, 4, 7};
        for (size_t p = 0; p < kPrf.size(); ++p) {
            const int entry =
                multiCoupler ? kModeFirstEntry[std::min<size_t>(p, 2)] : TxEntry(middle, p);
            const int16_t prf = multiCoupler ? kPrf[p] : TxPrf(middle, p);
            const double output = std::min(
                prf / 32.0 + mmrf_truth::TxGainDb(dut.tx, entry, kBandwidthKhz, frequencies[f]) -
                    dut.tx.nominalPaGainDb,
                dut.tx.saturationDbm);
            EXPECT_NEAR(tx.instMeasuredPwr[f][p], output, tol.txDb) << p;
            // Without stored tables entry e runs PA mode e * 3 / 10; a multi-coupler block is
            // read through the second coupler (its setting holds no loss).
            const double detector =
                output + (multiCoupler
                              ? mmrf_truth::MrxCouplerDb(dut.tx, entry * 3 / 10, frequencies[f])
                              : mmrf_truth::CouplerDb(dut.tx, entry * 3 / 10, frequencies[f]));
            EXPECT_NEAR(static_cast<int16_t>(tx.pd[f][p]) / 32.0, detector, kLsb) << p;
        }
    }
}

// The Rx report of a type-1 unit: per frequency, path, power mode and gain step the cell power
// less the reported RSSI is the route's true loss.
void ExpectRxTruth(const BenchDut& dut, const CRxCalibrationUnit& unit, const Tolerance& tol) {
    const RouteReport* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
    ASSERT_NE(report, nullptr);
    const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
    EXPECT_EQ(report->type, CAL_DATA_RX_TYPE1);
    EXPECT_EQ(report->calIndex, dut.rx.calIndex);
    const RxScReport& rx = report->rxRpt.rxT1Rpt;
    ASSERT_EQ(rx.rssiGroups.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (size_t k = 0; k < kCellPowers[mode].size(); ++k) {
                    const double loss =
                        (kCellPowers[mode][k] - rx.rssiGroups[f][path][mode][k]) / 32.0;
                    EXPECT_NEAR(loss,
                                mmrf_truth::RxLossDb(dut.rx, path, mode, kGainStates[mode][k],
                                                     frequencies[f]),
                                tol.rxDb)
                        << "f" << f << " path" << path << " mode" << mode << " step" << k;
                }
            }
        }
    }
}

// The instrument form a plan runs on: the band form unless bands or carkits are combined.
enum class Form { kBand, kStep };

void PrintTo(Form form, std::ostream* out) {
    *out << (form == Form::kBand ? "band form" : "step form");
}

class PlanExecutionBenchTest : public execution_testing::TwoDutBench {
  protected:
    void SelectForm(Form form) {
        for (auto& dut : duts) {
            dut->plan->enBandCombine = form == Form::kStep ? 1 : 0;
        }
    }
    // Both DUTs run their plans at once, each on its own thread; false when one threw.
    bool RunBoth() {
        bool passed[2] = {false, false};
        std::vector<std::thread> threads;
        for (int d = 0; d < 2; ++d) {
            threads.emplace_back([this, d, &passed] { passed[d] = Run(*duts[d]); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        return passed[0] && passed[1];
    }
    static bool Run(BenchDut& dut) {
        try {
            dut.plan->StartCalibrationPlan();
            dut.plan->CheckReportCompleteness();
            return true;
        } catch (const CQuorErrorStatus& failure) {
            dut.failure = failure;
            return false;
        }
    }
    static void ExpectEachCallFailedEndsTheRun(BenchDut& dut, const std::function<bool()>& run,
                                               size_t kinds, size_t reports) {
        execution_testing::ExpectEachCallFailedEndsTheRun(dut, run, kinds, dut.plan->routeReports,
                                                          reports);
    }
    // The reports of a DUT's two rounds; the trigger of the second leaves none of its own.
    static void ExpectDutTruth(const BenchDut& dut, const Tolerance& tol) {
        SCOPED_TRACE(dut.id);
        ASSERT_EQ(dut.plan->routeReports.size(), 3u);
        EXPECT_EQ(ReportOf(*dut.plan, 3), nullptr);
        ExpectTxTruth(dut, *dut.txUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit, tol);
        ExpectRxTruth(dut, *dut.rxUnit2, tol);
    }
    void ExpectTruth(const Tolerance& tol) {
        for (const auto& dut : duts) {
            ExpectDutTruth(*dut, tol);
        }
    }
};

class BothFormsTest : public PlanExecutionBenchTest, public ::testing::WithParamInterface<Form> {
  protected:
    void SetUp() override {
        PlanExecutionBenchTest::SetUp();
        SelectForm(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, BothFormsTest, ::testing::Values(Form::kBand, Form::kStep),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(info.param == Form::kBand ? "BandForm"
                                                                          : "StepForm");
                         });

// Each DUT's reports are its own phone's truth through its own lossy cable, which the
// instrument compensates (on the step form by the averaged loss, with the plan adding each
// carkit's offset from it).
TEST_P(BothFormsTest, TwoDutsSharingTheInstrumentReportTheirOwnTruth) {
    for (auto& dut : duts) {
        dut->ArrangeTwoRounds();
    }
    // The two phones and their links differ, so that a crossed report would show.
    ASSERT_NE(duts[0]->tx.paGainDb[0], duts[1]->tx.paGainDb[0]);
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    ExpectTruth({0.01, 2 * kLsb});
}

TEST_P(BothFormsTest, WithMeasurementNoiseTheReportsStayWithinItsSpread) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    for (auto& dut : duts) {
        dut->ArrangeTwoRounds();
    }
    ASSERT_TRUE(RunBoth()) << duts[0]->failure.GetStatusText() << " / "
                           << duts[1]->failure.GetStatusText();
    ExpectTruth({5 * sigma.powerDb, 5 * sigma.rxLevelDb + 2 * kLsb});
}

// With the diversity path measured in an iteration of its own, the phone runs every round
// once per iteration, the instrument's Rx port following the iteration's carkit; the merged
// reports are still the truth. On the band form the instrument sends on that port alone, so
// the path it does not reach reads the floor in that iteration: the diversity reports come
// from the second iteration only.
TEST_P(BothFormsTest, ASeparateDiversityIterationRunsEachRoundTwice) {
    BenchDut& dut = *duts[0];
    dut.plan->isSeparateRXD = 1;
    dut.ArrangeTwoRounds();
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r", dut.id), 4u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r", dut.id), 0u);
    ExpectDutTruth(dut, {0.01, 2 * kLsb});
}

// An earlier item left the main Rx port switched on its own (a single switch); the band form's
// multi-port switch then sends on both ports, so the diversity path hears its own port and
// both paths' reports are the truth.
TEST_F(PlanExecutionBenchTest, TheMultiPortSwitchAfterASingleSwitchFeedsBothPaths) {
    SelectForm(Form::kBand);
    BenchDut& dut = *duts[0];
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(dut.id, 1, execution_testing::kRxPort), 0);
    dut.ArrangeTwoRounds();
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    EXPECT_GE(quorsim::journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r", dut.id), 1u);
    ExpectDutTruth(dut, {0.01, 2 * kLsb});
}

// A type-2 GBG unit (both carriers at once) on either form: every step of the phone's GBG gain
// table the unit names reports, on each antenna and carrier path, the route's GBG truth through
// the compensated lossy cable.
TEST_P(BothFormsTest, ATypeTwoGbgUnitReportsItsTruth) {
    BenchDut& dut = *duts[0];
    // HPM on (4, 0, 0) and (5, 1, 2), LPM on (4, 0, 0); an NCCA coupling that tells the
    // carrier paths apart.
    const std::vector<quorsim::MmrfGbgStepTruth> steps[2] = {{{4, {0, 0}}, {5, {1, 2}}},
                                                             {{4, {0, 0}}}};
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
    truth.mmrf.rx.at({0, 20}).nccaCouplingDb = 0.375;
    for (int mode = 0; mode < 2; ++mode) {
        truth.mmrf.gbgSteps[0][mode] = steps[mode];
    }
    quorsim::truth::Set(dut.id, truth);
    dut.rx = truth.mmrf.rx.at({0, 20});
    const std::vector<int16_t> levels[2] = {{-50 * 32, -56 * 32}, {-62 * 32}};
    const std::vector<uint16_t> entries[2] = {{0, 1}, {0}};
    for (int mode = 0; mode < 2; ++mode) {
        dut.sources.gbgPowers[mode] = levels[mode];
        dut.sources.gbgCalSeq[mode] = entries[mode];
    }
    const std::vector<uint32_t> frequencies = execution_testing::Frequencies(2112500, 20000, 3);
    CRxCalibrationUnit* gbg = dut.RxUnit(1, frequencies);
    gbg->MutableRouteKey().type = CAL_DATA_RX_TYPE2;
    CTxCalibrationUnit* trigger =
        dut.TxUnit(0, execution_testing::Frequencies(1922500, 20000, 3), 1);
    CRxArrangementUnit* arranged = dut.Arranged(gbg, 1);
    arranged->pathType = RX_T2_GBG;
    dut.plan->rounds = {
        {dut.Trigger(trigger, execution_testing::Frequencies(1922500, 20000, 3), 0), arranged}};
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    const RouteReport* report = ReportOf(*dut.plan, 1);
    ASSERT_NE(report, nullptr);
    const RxGbgReport& rx = report->rxRpt.rxT2Rpt.gbgRssi;
    ASSERT_EQ(rx.rssiGroups.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        for (int path = 0; path < 2; ++path) {
            for (int g = 0; g < 2; ++g) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (size_t k = 0; k < steps[mode].size(); ++k) {
                        const double loss =
                            (levels[mode][k] - rx.rssiGroups[f][path][g][mode][k]) / 32.0;
                        EXPECT_NEAR(loss,
                                    mmrf_truth::RxGbgLossDb(dut.rx, path, mode, steps[mode][k], g,
                                                            frequencies[f]),
                                    2 * kLsb)
                            << "f" << f << " path" << path << " carrier" << g << " mode" << mode
                            << " step" << k;
                    }
                }
            }
        }
    }
}

// Combining the carkits of a round, the instrument switches no port (the steps name theirs)
// and applies the loss averaged over the round's carkits: the reports are still the truth.
TEST_F(PlanExecutionBenchTest, ACarkitCombinedRunSwitchesNoPortAndKeepsTheTruth) {
    BenchDut& dut = *duts[0];
    dut.plan->enCarkitCombine = 1;
    dut.ArrangeTwoRounds();
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_SwitchRfPort_r", dut.id), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r", dut.id), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r", dut.id), 2u);
    ExpectDutTruth(dut, {0.01, 2 * kLsb});
}

// Without carkit combining a round's Rx carkits are its first Rx unit's list as it stands;
// combining them gives every carkit of the round's units once, in ascending order.
TEST_F(PlanExecutionBenchTest, CarkitCombiningCollectsTheRoundsCarkitsInOrder) {
    const struct {
        uint8_t bandCombine;
        uint8_t carkitCombine;
        const char* line;
    } cases[] = {{1, 0, "Round 0,TX carkits 2,RX carkits 6, 4"},
                 {0, 1, "Round 0,TX carkits 2,RX carkits 4, 6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BenchDut& dut = *duts[0];
        dut.plan->ClearPlan();
        dut.calUnits.clear();
        dut.plan->enBandCombine = c.bandCombine;
        dut.plan->enCarkitCombine = c.carkitCombine;
        dut.ArrangeTwoRounds();
        dut.rxUnit->MutableRouteKey().carkits = {execution_testing::kRxdCarkit,
                                                 execution_testing::kRxCarkit};
        testing_support::CapturedLog log;
        Run(dut);
        const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(dut.id));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&c](const std::string& line) {
                                    return line.find(c.line) != std::string::npos;
                                }),
                  1);
    }
}

// A generation-6 plan runs the band form unless band or carkit combining is on, when it runs
// the step form: each form configures the instrument through its own call.
TEST_F(PlanExecutionBenchTest, CombiningSwitchesTheRunToTheStepForm) {
    const struct {
        uint8_t bandCombine;
        uint8_t carkitCombine;
        bool stepForm;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.bandCombine} << int{c.carkitCombine});
        BenchDut& dut = *duts[0];
        dut.plan->ClearPlan();
        dut.calUnits.clear();
        dut.plan->enBandCombine = c.bandCombine;
        dut.plan->enCarkitCombine = c.carkitCombine;
        dut.ArrangeTwoRounds();
        quorsim::journal::Clear();
        ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
        EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_Config_r", dut.id), c.stepForm ? 2u : 0u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_CA_V7_Config_r", dut.id),
                  c.stepForm ? 0u : 2u);
    }
}

// A round form run on a phone of the other generation is refused before anything is sent,
// naming the plan's RAT.
TEST_F(PlanExecutionBenchTest, AFormOfTheOtherGenerationIsRefusedNamingTheRat) {
    BenchDut& dut = *duts[0];
    dut.ArrangeTwoRounds();
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    int32_t code = 0;
    std::string detail;
    try {
        dut.plan->ExecuteCalibrationPlanV9();
    } catch (const CQuorErrorStatus& failure) {
        code = failure.GetCode();
        detail = failure.GetDetail();
    }
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Unsupported generation");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CCalibrationPlan::"
                        "ExecuteCalibrationPlanV9() LTE failed. Unsupported "
                        "generation."),
              1u);
    EXPECT_TRUE(quorsim::journal::EntriesOf(dut.id).empty());
}

// The phone gets the time-out of its RAT's own FHC section with each round's request.
TEST_F(PlanExecutionBenchTest, EachRoundIsSentWithTheLteSectionsTimeOut) {
    BenchDut& dut = *duts[0];
    testing_support::TemporaryFolder folder;
    mmrf_testing::UseCfgText(dut.handle, folder,
                             "[LTE FHC]\nCMD_TIMEOUT=4321\n[NR FHC]\nCMD_TIMEOUT=8765\n");
    dut.ArrangeTwoRounds();
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    size_t sent = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(dut.id)) {
        if (entry.function == "QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r") {
            ++sent;
            EXPECT_EQ(entry.fields.rfind("timeout=4321 ", 0), 0u) << entry.fields;
        }
    }
    EXPECT_EQ(sent, 2u);
}

// A plan without rounds commands nothing and is complete.
TEST_P(BothFormsTest, APlanWithoutRoundsCommandsNothing) {
    BenchDut& dut = *duts[0];
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    EXPECT_TRUE(quorsim::journal::EntriesOf(dut.id).empty());
    EXPECT_TRUE(dut.plan->routeReports.empty());
}

// A phone whose confirm claims one frequency more for an Rx block than the request holds
// fails its round: the confirm does not answer the request.
TEST_P(BothFormsTest, AConfirmThatDoesNotAnswerTheRequestFailsTheRun) {
    BenchDut& dut = *duts[0];
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
    truth.mmrf.faults.miscountedRxScBlock = 0;
    quorsim::truth::Set(dut.id, truth);
    dut.ArrangeTwoRounds();
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 3000);
    EXPECT_TRUE(dut.plan->routeReports.empty());
    // The failure is set on the status object the plan was given.
    EXPECT_EQ(dut.status.GetCode(), 3000);
}

// Every phone and instrument call of a passing run, failed on its own at its own occurrence,
// ends the run with a failure: never with a pass, never with the reports of every round.
TEST_P(BothFormsTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    BenchDut& dut = *duts[0];
    dut.ArrangeTwoRounds();
    // The port switches, the losses, the instrument's form, the phone's run and the fetch (on
    // the step form also the loss offsets of both directions).
    ExpectEachCallFailedEndsTheRun(
        dut, [&dut] { return Run(dut); }, 6, 3);
}

// The phone's refusal carries the round it failed in.
TEST_P(BothFormsTest, ARefusedRoundNamesItsBandAndCarkits) {
    BenchDut& dut = *duts[0];
    dut.ArrangeTwoRounds();
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r";
    spec.handle = dut.id;
    spec.result = 7;
    quorsim::failures::Inject(spec);
    testing_support::CapturedLog log;
    EXPECT_FALSE(Run(dut));
    // The refused command is logged between its start line and the end line it never reaches.
    const auto count = [&log](const std::string& text) {
        return std::count_if(
            log.Lines().begin(), log.Lines().end(),
            [&](const testing_support::CapturedLine& l) { return l.text == text; });
    };
    EXPECT_EQ(count("[DUT FHC command start]"), 1);
    EXPECT_EQ(count("QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r () failed."), 1);
    EXPECT_EQ(count("[DUT FHC command end]"), 0);
    EXPECT_EQ(dut.failure.GetCode(), 4001);
    EXPECT_STREQ(dut.failure.GetDetail(),
                 "Command:QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r, ReturnCode:7, band: 1, TX carkits 2, "
                 "RX carkits 4, 6");
}

// A stop request seen while the second round is collected ends the run with 6002; the first
// round's reports stay.
TEST_P(BothFormsTest, AStopDuringTheSecondRoundKeepsTheFirstRoundsReports) {
    BenchDut& dut = *duts[0];
    dut.ArrangeTwoRounds();
    const int32_t stop = 0x5430;
    struct StoppingTranslator final : IFhcRoundTranslator {
        StoppingTranslator(IFhcRoundTranslator& inner, QUORCalibrationLibrary_HANDLE* handle,
                           const int32_t* flag)
            : inner(inner), handle(handle), flag(flag) {}
        void ComposeFhcCmd(const ArrangementRound& round, MmrfFhcV8StartRequest* r) override {
            if (++rounds == 2) {
                handle->SetStopFlag(flag);
            }
            inner.ComposeFhcCmd(round, r);
        }
        void ComposeInstInstruction(const ArrangementRound& round,
                                    FhcBandFormInstruction* instruction) override {
            inner.ComposeInstInstruction(round, instruction);
        }
        FhcStepForm ComposeInstInstructionV8(const ArrangementRound& round) override {
            return inner.ComposeInstInstructionV8(round);
        }
        IFhcRoundTranslator& inner;
        QUORCalibrationLibrary_HANDLE* handle;
        const int32_t* flag;
        int rounds = 0;
    } stopping(*dut.translator, dut.handle, &stop);
    dut.plan->pTranslator = &stopping;
    EXPECT_FALSE(Run(dut));
    EXPECT_EQ(dut.failure.GetCode(), 6002);
    ASSERT_EQ(dut.plan->routeReports.size(), 2u);
    EXPECT_NE(ReportOf(*dut.plan, 0), nullptr);
    EXPECT_NE(ReportOf(*dut.plan, 1), nullptr);
}

// A multi-coupler round as its driver runs it: the phone's multi-coupler request and the
// step form composed from the round, the executor's multi-coupler form on the Tx carkit with
// the averaged loss, and the plan's multi-coupler Tx collection.
class MultiCouplerRoundTest : public PlanExecutionBenchTest {
  protected:
    void SetUp() override {
        PlanExecutionBenchTest::SetUp();
        BenchDut& dut = *duts[0];
        cal = new CTxMultiCplCalibrationUnit;
        CalUnitRouteKey& key = cal->MutableRouteKey();
        key.type = CAL_DATA_TX_MULTI_COUPLER;
        key.unitNumber = 4;
        key.band = execution_testing::kBand;
        key.calIndex = dut.tx.calIndex;
        key.carkits = {execution_testing::kTxCarkit};
        key.frequencies = execution_testing::Frequencies(1922500, 2500, 20);
        cal->m_bw = kBandwidthKhz;
        cal->m_midChannelIdx = 10;
        cal->m_prfByFreq.assign(key.frequencies.size(), kPrf);
        cal->m_mrxIdx = 1;
        cal->m_stateIdx = 2;
        dut.calUnits.emplace_back(cal);
        unit.reset(dut.Arranged(cal, 0));
    }
    // One round; false when it threw.
    bool RunRound() {
        BenchDut& dut = *duts[0];
        const ArrangementRound round = {unit.get()};
        try {
            auto request = std::make_unique<MmrfFhcMultiCplRequest>();
            dut.request->ComposeFhcCmdV8(round, request.get());
            FhcStepForm form = dut.steps->ComposeV8(round, false);
            const FhcInstruction instruction{
                form.ratIndex, 0, {}, static_cast<int32_t>(form.steps.size()), form.steps.data()};
            FhcRoundContext context;
            context.txCarkits = dut.plan->GetCarkitInARound(round, true);
            context.rxCarkits = dut.plan->GetCarkitInARound(round, false);
            CCalibrationCmdExecutor executor(*dut.handle, static_cast<uint32_t>(dut.id), 0,
                                             &dut.status);
            auto confirm = std::make_unique<MmrfFhcMultiCplConfirm>();
            std::vector<FhcResultItem> results;
            executor.StartExecution(context, *request, instruction, confirm.get(), &results);
            dut.plan->CollectTxReport(round, *request, *confirm, results, form.map);
            return true;
        } catch (const CQuorErrorStatus& failure) {
            dut.failure = failure;
            return false;
        }
    }
    CTxMultiCplCalibrationUnit* cal = nullptr;
    std::unique_ptr<CTxArrangementUnit> unit;
};

// The report is the phone's output through the lossy compensated cable, noise off and on.
TEST_F(MultiCouplerRoundTest, TheReportIsThePhonesOutput) {
    for (const double sigma : {0.0, 0.05}) {
        SCOPED_TRACE(sigma);
        quorsim::NoiseSigma noise;
        noise.powerDb = sigma;
        quorsim::rf::SetNoise(noise);
        duts[0]->plan->routeReports.clear();
        ASSERT_TRUE(RunRound()) << duts[0]->failure.GetStatusText();
        ASSERT_EQ(duts[0]->plan->routeReports.size(), 1u);
        ExpectTxTruth(*duts[0], *cal, {0.01 + 5 * sigma, 0.0});
        EXPECT_TRUE(duts[0]->plan->routeReports[0].sxList.empty());
    }
}

// The second-coupler unit evaluating the round's report, noise off and on, through the lossy
// compensated cable: its coupler loss per PA mode is the second coupler's truth at the middle
// channel and its sub-band offsets that coupler's change across the band, in 1/32 dB; the
// main coupler's truth (more than 4 dB apart) would miss by far. Step m runs in PA mode m,
// whatever PA level bytes the request carries: the unit files step m under mode m.
TEST_F(MultiCouplerRoundTest, TheSecondCouplerCalibratesToItsOwnTruth) {
    const std::vector<uint32_t>& frequencies = cal->RouteKey().frequencies;
    const uint32_t mid = frequencies[cal->m_midChannelIdx];
    for (const double sigma : {0.0, 0.03}) {
        SCOPED_TRACE(sigma);
        quorsim::NoiseSigma noise;
        noise.powerDb = sigma;
        quorsim::rf::SetNoise(noise);
        duts[0]->plan->routeReports.clear();
        ASSERT_TRUE(RunRound()) << duts[0]->failure.GetStatusText();
        const RouteReport* report = ReportOf(*duts[0]->plan, cal->RouteKey().unitNumber);
        ASSERT_NE(report, nullptr);

        fhc_testing::TxTestSources sources;
        sources.tpwo = true;
        CTxMultiCplCalibrationDataUnit unit(0, &sources);
        unit.m_band = execution_testing::kBand;
        unit.m_carkitList = {execution_testing::kTxCarkit};
        unit.m_freqKhzList = frequencies;
        unit.m_midChannelIdx = cal->m_midChannelIdx;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_pa_mode_used = 3;
        set.m_pa_level_idx = {0, 1, 2};
        set.m_couplerLoss.assign(3, 0);
        set.m_cpl_sub_compensate_value.assign(3, std::vector<int16_t>(frequencies.size(), 0));
        unit.PrepareResultSet();
        ASSERT_TRUE(unit.EvaluateCalibrationResult(report->txRpt)) << unit.m_status.GetStatusText();
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        const double tolerance = 1.5 * kLsb + 5 * sigma;
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(m);
            const int mode = m;
            const double truth = mmrf_truth::MrxCouplerDb(duts[0]->tx, mode, mid);
            EXPECT_NEAR(result.m_couplerLoss[m] * kLsb, truth, tolerance);
            EXPECT_GT(std::abs(truth - mmrf_truth::CouplerDb(duts[0]->tx, mode, mid)), 4.0);
            for (size_t f = 0; f < frequencies.size(); ++f) {
                EXPECT_NEAR(result.m_cpl_sub_compensate_value[m][f] * kLsb,
                            mmrf_truth::MrxCouplerDb(duts[0]->tx, mode, frequencies[f]) - truth,
                            2 * tolerance)
                    << "frequency " << f;
            }
        }
    }
}

// Every phone and instrument call of the round, failed on its own, ends it with a failure and
// no report.
TEST_F(MultiCouplerRoundTest, EachCallOfTheRoundFailedOnItsOwnEndsIt) {
    // The Tx port switch, the averaged loss, the step form, the phone's run, the fetch and the
    // Tx loss offset.
    ExpectEachCallFailedEndsTheRun(
        *duts[0], [this] { return RunRound(); }, 6, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
