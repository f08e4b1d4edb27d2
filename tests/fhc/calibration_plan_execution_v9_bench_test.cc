// Generation-7 plans executed end to end on the bench by two DUTs sharing one instrument: the
// round executor sets the ports and the averaged losses as commands one DUT performs for both,
// the phone runs each round's packed V9 request while the instrument plays the V9 step form,
// and the plan matches every Tx answer and every measured step with its request and collects
// the route reports. What a report holds is compared with the bench's truth: the phone's output
// per frequency and power, its detector readings, and the true path loss per path, power mode,
// gain step and frequency.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "plan_execution_bench_support.h"
#include "quorsim/control.h"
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

// The Rx report of a type-1 unit: per frequency, path, power mode and gain step the cell power
// less the reported RSSI (with the plan's loss offset) is the route's true loss.
void ExpectRxTruth(const BenchDut& dut, const CRxCalibrationUnit& unit, const Tolerance& tol) {
    const RouteReportV9* report = ReportOf(*dut.plan, unit.RouteKey().unitNumber);
    ASSERT_NE(report, nullptr);
    const std::vector<uint32_t>& frequencies = unit.RouteKey().frequencies;
    EXPECT_EQ(report->type, CAL_DATA_RX_TYPE1);
    EXPECT_EQ(report->verifyIndex, kRxRoute);
    const RxScReport& rx = report->rxRpt;
    ASSERT_EQ(rx.rssiGroups.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                ASSERT_EQ(rx.rssiGroups[f][path][mode].size(), kGainSteps);
                for (size_t k = 0; k < kGainSteps; ++k) {
                    const double loss =
                        (CellPower(mode, k) - rx.rssiGroups[f][path][mode][k]) / 32.0;
                    EXPECT_NEAR(loss,
                                mmrf_truth::RxLossDb(dut.rx, path, mode, static_cast<int>(k),
                                                     frequencies[f]),
                                tol.rxDb)
                        << "f" << f << " path" << path << " mode" << mode << " step" << k;
                }
            }
        }
    }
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
    for (const unsigned int step : {0u, 5u, 79u}) {
        SCOPED_TRACE(step);
        BenchDut& dut = step == 0 ? Alone() : *duts[0];
        if (step != 0) {
            dut.plan->ClearPlan();
            dut.calUnits.clear();
            Arrange(dut);
        }
        quorsim::mmrf_fhc::DropInstrumentTxStep(dut.id, step);
        EXPECT_FALSE(Run(dut));
        EXPECT_EQ(dut.failure.GetCode(), 5002) << dut.failure.GetStatusText();
        EXPECT_EQ(ReportOf(*dut.plan, 0), nullptr);
    }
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

// Every phone and instrument call of a passing run, failed on its own at its own occurrence,
// ends the run with a failure: never with a pass, never with the reports of every round.
TEST_F(PlanExecutionV9BenchTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    BenchDut& dut = Alone();
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    std::vector<std::pair<std::string, unsigned int>> calls;
    std::map<std::string, unsigned int> seen;
    std::set<std::string> kinds;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(dut.id)) {
        // A refused carkit-mode query answers "no", the per-band loss.
        if (entry.function != "VANTIX_Common_IsCarkitMode_r") {
            calls.emplace_back(entry.function, ++seen[entry.function]);
            kinds.insert(entry.function);
        }
    }
    // The phase marks, the shared frame, the port switches, the averaged loss, the step form,
    // the phone's run, the fetch and the loss offsets of both directions.
    ASSERT_GE(kinds.size(), 8u);
    for (const auto& [call, nth] : calls) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        dut.plan->routeReportsV9.clear();
        dut.failure = CQuorErrorStatus();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.nthCall = nth;
        spec.handle = dut.id;
        spec.result = 7;
        quorsim::failures::Inject(spec);
        EXPECT_FALSE(Run(dut));
        quorsim::failures::Clear();
        EXPECT_NE(dut.failure.GetCode(), 0) << "failed without a status of its own";
        EXPECT_LT(dut.plan->routeReportsV9.size(), 3u);
    }
}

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
    unsigned int Count(const char* call) const {
        return quorsim::journal::Count(call, duts[0]->id) +
               quorsim::journal::Count(call, duts[1]->id);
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
    quorsim::journal::Clear();
    ASSERT_TRUE(Run(dut)) << dut.failure.GetStatusText();
    std::vector<std::pair<std::string, unsigned int>> calls;
    std::map<std::string, unsigned int> seen;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(dut.id)) {
        if (entry.function != "VANTIX_Common_IsCarkitMode_r") {
            calls.emplace_back(entry.function, ++seen[entry.function]);
        }
    }
    ASSERT_GE(seen.size(), 8u);
    for (const auto& [call, nth] : calls) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        dut.plan->routeReportsV9.clear();
        dut.failure = CQuorErrorStatus();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.nthCall = nth;
        spec.handle = dut.id;
        spec.result = 7;
        quorsim::failures::Inject(spec);
        EXPECT_FALSE(Run(dut));
        quorsim::failures::Clear();
        EXPECT_NE(dut.failure.GetCode(), 0) << "failed without a status of its own";
        EXPECT_LT(dut.plan->routeReportsV9.size(), 2u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
