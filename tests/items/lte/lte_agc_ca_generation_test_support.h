#pragma once
// What the CA Rx generations answer alike, written once over each generation's fixture:
// noise on the readings stays within its scatter and each of the item's own calls, failed on
// its own on a fresh bench, ends the run with a failure, 4001 for a phone command (suite
// `LteAgcCaGenerations`); a loss past one of its limits fails the check with its detail before
// anything reaches the phone, and a result past its route's tables fails the evaluation
// (the route-list generations, suite `LteAgcCaRouteListGenerations`).
//
// A generation's fixture gives what differs: `RunSweep()`, its driver's whole run (0, or the
// item's failure code); `kNoiseScatter`, how far a reading with 0.05 dB of noise may land from
// the truth (in 1/32 dB, as its derived values take more readings); `OwnCalls()`, the item's
// phone and instrument calls; `StartAfresh()`, a fresh bench set up as the generation's calls
// need it. A route-list generation adds `MakeItem()`, `Driver`, `LimitCases()` (the limits the
// routes' truth passes, with the check's detail), `LimitsOf(cfg)`, `kSettingCall` and
// `ResultsPastTheTables()` (each a name and how it spoils a swept plan). A generation whose
// test-only driver throws derives its fixture from `LteAgcCaGenerationTest`, which runs such a
// driver and starts afresh.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "lte_agc_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

// A failed evaluation's lines under an evaluation's qualified name (`prefix`): there is one
// when `loggedAs` names the evaluation that logs it, and it carries `detail`; none when
// `loggedAs` is null.
inline void ExpectFailureLogged(const testing_support::CapturedLog& log, uint32_t id,
                                const std::string& prefix, const char* loggedAs,
                                const char* detail) {
    size_t named = 0;
    for (const std::string& line : log.TextsOf(id)) {
        named += line.rfind(prefix, 0) == 0 ? 1 : 0;
        if (loggedAs != nullptr && line.rfind(loggedAs, 0) == 0) {
            EXPECT_NE(line.find(detail), std::string::npos) << line;
        }
    }
    EXPECT_EQ(named, loggedAs != nullptr ? 1u : 0u);
}

// The fixtures of the generations whose test-only driver throws derive from this.
class LteAgcCaGenerationTest : public LteAgcTest {
  protected:
    struct LimitCase {
        const char* cfg;     // the one limit ("KEY=values") that the route's loss passes
        const char* detail;  // the check's failure detail
    };

    // A `Driver`'s whole run on `item`: 0, or the item's failure code.
    template <typename Driver, typename Item>
    int32_t RunDriverOn(Item& item) {
        Driver driver(item, Id());
        try {
            driver.Run();
            return 0;
        } catch (const CQuorErrorStatus&) {
            return item.ErrorStatus().GetCode();
        }
    }
    void StartAfresh() {
        TearDown();
        SetUp();
    }
};

// A test of a generation's suite reads its fixture through this.
template <typename Generation>
class LteAgcCaGenerations : public Generation {};

TYPED_TEST_SUITE_P(LteAgcCaGenerations);

TYPED_TEST_P(LteAgcCaGenerations, NoiseOnTheReadingsStaysWithinTheirScatter) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.05, 0.0});
    ASSERT_EQ(this->RunSweep(), 0);
    this->ExpectRoutesHoldTheTruth(TypeParam::kNoiseScatter);
}

// The item's own phone commands and instrument queries, each failed on its own: a failed run,
// and a refused phone command is the command's failure.
TYPED_TEST_P(LteAgcCaGenerations, EachFailedCallEndsTheRunWithAFailure) {
    testing_support::EachCallFails sweep;
    sweep.handle = this->Id();
    sweep.reset = [this] { this->StartAfresh(); };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        const int32_t code = this->RunSweep();
        EXPECT_NE(code, 0);
        if (call.function.rfind("QUOR_", 0) == 0) {
            EXPECT_EQ(code, 4001);
        }
    };
    testing_support::ExpectEachCallFails(TypeParam::OwnCalls(), sweep);
}

// The instrument's diversity cable loss is added to the phone's 16-bit report: one no cable
// has, or no number, fails the run as the instrument's reading (5011) rather than reaching
// the record.
TYPED_TEST_P(LteAgcCaGenerations, ACableLossNoCableHasFailsAsTheInstrumentsReading) {
    const double losses[] = {5000.0, -5000.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (const double loss : losses) {
        SCOPED_TRACE(loss);
        this->StartAfresh();
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, loss}, {19000, loss}});
        EXPECT_EQ(this->RunSweep(), 5011);
    }
    // A lossy cable far past any the bench has is still a number the report holds: the run
    // goes on to the limits of the loss it gives.
    this->StartAfresh();
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2, quorsim::ports::kEveryCarkit,
                                {{18000, 90.0}, {19000, 90.0}});
    EXPECT_EQ(this->RunSweep(), 4000);
}

REGISTER_TYPED_TEST_SUITE_P(LteAgcCaGenerations, NoiseOnTheReadingsStaysWithinTheirScatter,
                            EachFailedCallEndsTheRunWithAFailure,
                            ACableLossNoCableHasFailsAsTheInstrumentsReading);

template <typename Generation>
class LteAgcCaRouteListGenerations : public Generation {};

TYPED_TEST_SUITE_P(LteAgcCaRouteListGenerations);

// Each case on a fresh bench: the plan of the case's limits swept and evaluated, the check
// fails with 4000 and the case's detail, and the setting command never reaches the phone.
TYPED_TEST_P(LteAgcCaRouteListGenerations, ALossPastItsLimitFailsTheCheck) {
    for (const auto& c : TypeParam::LimitCases()) {
        SCOPED_TRACE(c.detail);
        this->StartAfresh();
        this->UseCfg(TypeParam::LimitsOf(c.cfg));
        auto item = this->MakeItem();
        typename TypeParam::Driver driver(*item, this->Id());
        driver.Arrange();
        driver.Sweep();
        item->EvaluateCalibrationResult(driver.Plan(0));
        EXPECT_THROW(item->StartCheck(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(this->Sent(TypeParam::kSettingCall), 0u);
    }
}

// Each case on a fresh sweep: a result that would be filed past the route's tables fails the
// evaluation with 3000.
TYPED_TEST_P(LteAgcCaRouteListGenerations, AResultPastTheRoutesTablesFailsTheEvaluation) {
    for (const auto& c : TypeParam::ResultsPastTheTables()) {
        SCOPED_TRACE(c.what);
        this->StartAfresh();
        auto item = this->MakeItem();
        typename TypeParam::Driver driver(*item, this->Id());
        driver.Arrange();
        driver.Sweep();
        c.spoil(driver.Plan(0));
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    }
}

REGISTER_TYPED_TEST_SUITE_P(LteAgcCaRouteListGenerations, ALossPastItsLimitFailsTheCheck,
                            AResultPastTheRoutesTablesFailsTheEvaluation);

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
