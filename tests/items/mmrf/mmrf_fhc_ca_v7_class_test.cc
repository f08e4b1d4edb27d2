// The V7 list-mode fast-hopping driver on the bench: its rounds of Tx entries as the phone ran
// them and the instrument measured them, compared with the phone's truth; the pairing of Tx
// and Rx plans; and every phone or instrument call of a round failing on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/mmrf/mmrf_fhc_ca_v7_class.h"
#include "mmrf_fhc_v7_test_parts.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "support/each_call_fails.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_v7_testing::PlanOnlyRxPart;
using fhc_v7_testing::TestTxPart;
using mmrf_testing::LinesWith;

// The route numbers tie together the phone's route table, the truth record, the Tx part's settings
// and the plan entries. Give all four places the same number, or the phone transmits on a route
// nobody set up.
constexpr uint16_t kRoute1 = 10;  // band 1
constexpr uint16_t kRoute3 = 12;  // band 3
// In kHz, like the frequencies below. It is the single bandwidth the phone's table, the truth and
// the plan entries of a route share.
constexpr uint32_t kBandwidth = 10000;
// Stored PA gain of every step and the Prf of steps 0..3 (dBm).
constexpr double kStoredGainDb = 20.0;
// Falling from step 0 to step 3. Setting() stores these in 1/32 dB, so 23.0 becomes 736.
constexpr double kPrfDbm[4] = {23.0, 17.0, 10.0, 3.0};
// Must stay the inverse of kPrfIndexOfMode: modes 0, 1 and 2 transmit at steps 0, 2 and 3, and
// those steps map back to modes 0, 1 and 2. Step 1 shares mode 0 with step 0, so it is measured at
// the middle channel only.
constexpr uint8_t kPaModeOfStep[4] = {0, 0, 1, 2};
// The Prf step each PA mode transmits at the sub-band channels.
constexpr uint8_t kPrfIndexOfMode[3] = {0, 2, 3};

// One band as the tests see it. The phone tables, the truth, the Tx part's settings and the
// expected reports are all derived from the same record, so a changed frequency list moves the
// step counts and the expectations together.
struct BandSetup {
    uint16_t band;
    uint16_t route;
    uint32_t lowKhz;
    uint32_t highKhz;
    std::vector<uint32_t> frequencies;
    // Index into frequencies, not a frequency: for band 1 the value 2 selects 1950000 kHz. This
    // channel gets all four PA steps and is the reference for the sub-band compensations.
    uint8_t middle;
};
// Five channels give 4 + 4 * 3 = 16 Tx steps. Band 3 below, with three channels, gives 4 + 2 * 3 =
// 10. The step-limit and log tests rely on these two totals.
const BandSetup kBand1{1, kRoute1, 1920000, 1980000, {1922000, 1935000, 1950000, 1965000, 1978000},
                       2};
const BandSetup kBand3{3, kRoute3, 1710000, 1785000, {1712000, 1747500, 1783000}, 1};

// Puts a simulated phone and instrument on the bench with two LTE bands of one Tx route each, and
// lets the driver calibrate them through a test Tx part that supplies plans and settings and keeps
// what the driver evaluates. Expected values are computed from the same truth record the simulated
// phone transmits by, never from the driver. A test first edits the truth, the configuration or
// the plans, then builds a driver, runs it and compares the kept reports and the recorded rounds.
// Changes to a truth record count only once it is handed back with truth::Set.
class MmrfFhcCaV7ClassTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // Some tests call TearDown() and SetUp() again inside a loop to start each case on a new
    // bench. Whatever a test configured before that, such as its UseCfg text or start flags, has
    // to be set again afterwards.
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        // Only bands 1 and 3 exist on this phone. The test without calibration bands asks for band
        // 7 for that reason.
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().lteTables.txRoutes = {{1, kRoute1, 1, 0, {kBandwidth, 0, 0, 0}},
                                      {3, kRoute3, 1, 0, {kBandwidth, 0, 0, 0}}};
        // Switches on the Tx side only. Tests that measure Rx levels add START_FLAG_LTE_AGC
        // themselves.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        // Direct ports, carkit 0, for the bands' Tx and Rx signals.
        for (uint16_t band : {1, 3}) {
            // Both bands transmit on port 1 and receive on port 2. The test with absurd powers
            // puts its loss on port 1, and UseCable() moves the Tx signals to port 3.
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_RX, 2);
        }
        // The record is edited as a local object, so both routes must be in it before Set hands it
        // over. Band 3 gets a shift of 1.3 dB so that its expected powers differ from band 1's and
        // a mix-up of the two bands shows.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, kRoute1}] = Route(kBand1, 0.0);
        truth.mmrf.tx[{0, kRoute3}] = Route(kBand3, 1.3);
        quorsim::truth::Set(Id(), truth);
        UseCfg("[LTE Common]\nLTE_BAND=1,3\n");
        // A new part each time, so its kept evaluations and its call counters start from nothing.
        tx_ = std::make_unique<TestTxPart>(Handle(), Id());
        for (const BandSetup* band : {&kBand1, &kBand3}) {
            tx_->settings[{band->route, 0}] = Setting(*band);
            // One plan holding one entry per band, which without band combination makes one round
            // per band.
            tx_->plans[band->band] = {{Entry(*band)}};
        }
    }

    // `shift` raises the gain of all four PA steps but the coupler value of mode 1 alone. For band
    // 3 the gain of step 0 is 24.1 + 1.3 = 25.4 dB and the coupler of mode 1 is 1.7 + 1.3 = 3.0
    // dB.
    static quorsim::MmrfTxRouteTruth Route(const BandSetup& band, double shift) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band.band;
        route.lowKhz = band.lowKhz;
        route.highKhz = band.highKhz;
        route.bandwidthsKhz = {kBandwidth};
        // All four lie above the stored 20 dB by different amounts, so each step has its own error
        // to measure and a step reported in the wrong place is noticed.
        const double gains[4] = {24.1, 23.5, 22.2, 21.0};
        for (int k = 0; k < 4; ++k) {
            route.paGainDb[k] = gains[k] + shift;
        }
        // Near enough to the top step to matter: step 0 of band 1 would reach 23.0 + 24.1 - 20.0 =
        // 27.1 dBm. Output() therefore has to apply the compression as well.
        route.saturationDbm = 30.0;
        route.couplerDb[0] = 2.3;
        route.couplerDb[1] = 1.7 + shift;
        route.couplerDb[2] = -1.2;
        return route;
    }
    // The settings as the phone would have them stored, before calibration. They hold the nominal
    // 20 dB for every step, while the truth has other gains; the difference is what a run finds.
    static TxTpcSetting Setting(const BandSetup& band) {
        TxTpcSetting setting;
        setting.band = band.band;
        setting.route = band.route;
        setting.paSectionNumber = 4;
        setting.paModeNumber = 3;
        for (size_t f = 0; f < band.frequencies.size(); ++f) {
            setting.ulFrequencyKhz[f] = band.frequencies[f];
        }
        setting.ulFrequencyCount = static_cast<uint8_t>(band.frequencies.size());
        setting.middleChannelIndex = band.middle;
        for (int k = 0; k < 4; ++k) {
            // Power and gain are stored in units of 1/32 dB: the Prf of step 3 is 3.0 * 32 = 96
            // and the gain is 20.0 * 32 = 640.
            setting.paStep[k].prf = static_cast<int16_t>(kPrfDbm[k] * 32);
            setting.paStep[k].paGain = static_cast<uint16_t>(kStoredGainDb * 32);
            setting.paStep[k].paModeMap = kPaModeOfStep[k];
        }
        for (int u = 0; u < 3; ++u) {
            setting.paMode[u].prfIndex = kPrfIndexOfMode[u];
        }
        return setting;
    }
    static MmrfFhcV7TxRouteEntry Entry(const BandSetup& band) {
        MmrfFhcV7TxRouteEntry entry;
        entry.route = band.route;
        entry.bandwidthValue = kBandwidth;
        // The middle channel takes all four PA steps, each other channel one step per PA mode.
        // This must agree with paSectionNumber and paModeNumber in Setting() and with the step
        // counts ExpectReport() asks for.
        entry.stepCount = static_cast<uint16_t>(4 + (band.frequencies.size() - 1) * 3);
        return entry;
    }
    // What the phone transmits (dBm) and its detector reports (1/32 dB) at PA step k of a
    // band's route, from the truth record: no slope, no ripple, nothing stored but the gain,
    // through the PA's compression.
    static double Output(const BandSetup& band, double shift, int k) {
        // The phone believes its gain is the stored one, so its output misses the Prf by the true
        // gain less the stored gain. Step 3 of band 1 aims at 3.0 dBm and gives 3.0 + 21.0 - 20.0
        // = 4.0 dBm ahead of the compression.
        const auto route = Route(band, shift);
        return quorsim::mmrf_truth::CompressedTxDbm(route,
                                                    kPrfDbm[k] + route.paGainDb[k] - kStoredGainDb);
    }
    // The detector sees the output plus the coupler value of the step's PA mode, rounded to the
    // nearest 1/32 dB. Because the result is a whole number, ExpectReport() can compare it
    // exactly, even when the power measurement is noisy.
    static int Detector(const BandSetup& band, double shift, int k) {
        return static_cast<int>(std::lround(
            32.0 * (Output(band, shift, k) + Route(band, shift).couplerDb[kPaModeOfStep[k]])));
    }
    // Every channel of a band's report against the truth, within `tolerance` dB.
    void ExpectReport(const fhc_v7_testing::EvaluatedPlan& plan, const BandSetup& band,
                      double shift, double tolerance) {
        // A failed ASSERT leaves only this helper, not the calling test. Exactly one report is
        // required, so a caller with several has to pass them one at a time.
        ASSERT_EQ(plan.reports.size(), 1u);
        const MmrfFhcV7TxReport& report = plan.reports[0];
        for (size_t f = 0; f < band.frequencies.size(); ++f) {
            SCOPED_TRACE("band " + std::to_string(band.band) + " channel " + std::to_string(f));
            if (f == band.middle) {
                // The report lists the middle channel from the lowest power up, so entry 0 belongs
                // to step 3 (about 3 dBm) and entry 3 to step 0. Comparing without the reversal
                // would match the wrong steps.
                ASSERT_EQ(report.usedPowerSteps[f], 4);
                for (int j = 0; j < 4; ++j) {
                    const int k = 3 - j;  // descending steps
                    EXPECT_NEAR(report.measuredPower[f][j], Output(band, shift, k), tolerance);
                    EXPECT_EQ(report.pdReport[f][j], Detector(band, shift, k));
                }
            } else {
                // Here the entries are in the order of the PA modes: 0, 1, 2 stand for steps 0, 2,
                // 3. That is the opposite power direction to the middle channel. The detector
                // values of these channels are not compared here.
                ASSERT_EQ(report.usedPowerSteps[f], 3);
                for (int u = 0; u < 3; ++u) {
                    const int k = kPrfIndexOfMode[u];
                    EXPECT_NEAR(report.measuredPower[f][u], Output(band, shift, k), tolerance);
                }
            }
        }
    }
    // One Tx cable on port 3 for both bands, `lossDb` true and the same compensated.
    void UseCable(double lossDb) {
        // Two sides have to agree: the band loss is what the bench compensates, the true loss
        // below is what the signal really suffers. With only one of them set, every power would be
        // off by lossDb. Both points carry the same loss, so it does not depend on the frequency.
        for (uint16_t band : {1, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, 0,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, lossDb}, {20000, lossDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, lossDb}, {20000, lossDb}});
    }
    // The driver gets a plain pointer to the fixture's Tx part, and to `rx` if one is given. Both
    // must outlive it, so tests declare their Rx part before the driver, and a driver must not be
    // used after SetUp() has replaced tx_.
    CMmrfFhcCaV7Class Driver(IMmrfFhcV7RxPart* rx = nullptr) {
        return CMmrfFhcCaV7Class(Handle(), Id(), 0, rx, tx_.get());
    }

    // Source of plans and settings for the driver and store of its results. `evaluated` grows with
    // every run, so a test that runs several drivers on one bench clears it in between.
    std::unique_ptr<TestTxPart> tx_;
};

// The noise tolerance is five times the sigma: 0.1 dB for 0.02 dB. The cable case has to stay
// last, because UseCable() is not undone and a case after it would also run through port 3.
TEST_F(MmrfFhcCaV7ClassTest, EachBandRoundMeasuresThePhonesTruthWithAndWithoutNoiseOrCable) {
    struct Case {
        const char* name;
        double noiseDb;
        double cableDb;
        double tolerance;
    };
    for (const Case& c : {Case{"quiet", 0.0, 0.0, 1e-9}, Case{"noisy", 0.02, 0.0, 0.1},
                          Case{"lossy compensated cable", 0.0, 4.5, 1e-9}}) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        // Set in every pass, also with zero, so that the noise of the second case does not reach
        // the third.
        quorsim::rf::SetNoise(noise);
        if (c.cableDb != 0.0) {
            UseCable(c.cableDb);
        }
        // Without this the second case would find four evaluations, and index 0 would still be the
        // first case's.
        tx_->evaluated.clear();
        CMmrfFhcCaV7Class driver = Driver();
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        ASSERT_EQ(tx_->evaluated.size(), 2u);
        ExpectReport(tx_->evaluated[0], kBand1, 0.0, c.tolerance);
        ExpectReport(tx_->evaluated[1], kBand3, 1.3, c.tolerance);
    }
    // The noise is set without a handle, unlike the truth, so it is put back here and not left to
    // this phone's teardown.
    quorsim::rf::SetNoise({});
    // The instrument's own limits and switch times reach the plan and the request.
    const auto rounds = quorsim::mmrf_fhc_v7::Rounds(Id());
    ASSERT_FALSE(rounds.empty());
    // The last round belongs to band 3: one route with one entry, since the bands are not
    // combined.
    EXPECT_EQ(rounds.back().txRoutes, 1u);
    EXPECT_EQ(rounds.back().txEntries, 1u);
    EXPECT_FALSE(rounds.back().wideForm);
    // Outside multi-port mode the instruction names no carkits, and an LTE round without a
    // deferred route is sent in mode 0.
    for (const auto& round : rounds) {
        EXPECT_EQ(round.rxmCarkit, -1);
        EXPECT_EQ(round.txCarkit, -1);
        EXPECT_EQ(round.ratAndMode, 0u);
    }
    EXPECT_EQ(tx_->maxStepSeen, 1000u);
    // Three runs, one per case, and the counters are not cleared between them: each run parses,
    // writes and checks exactly once.
    EXPECT_EQ(tx_->item.parses, 3);
    EXPECT_EQ(tx_->item.writes, 3);
    EXPECT_EQ(tx_->item.checks, 3);
}

// Goes one step beyond the reports and checks the gains, coupler losses and compensations
// calculated from them. Only band 1's route has slopes and ripples, so only its evaluation is
// looked at.
TEST_F(MmrfFhcCaV7ClassTest, TheEvaluatedValuesOfTheRoundsEqualTheTruth) {
    // Band 1 with slopes and ripples: the middle gains and coupler losses, and the sub-band
    // compensations against the middle channel, come out of the rounds as the truth has them.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // A reference into the local record. It has to be filled before Set, and it is used again
    // below to calculate the expected values from the very numbers the phone got.
    quorsim::MmrfTxRouteTruth& route = truth.mmrf.tx[{0, kRoute1}];
    route.gainSlopeDbPerMHz = 0.01;
    route.rippleDb = 0.6;
    route.ripplePeriodMHz = 40.0;
    route.couplerSlopeDbPerMHz = -0.008;
    quorsim::truth::Set(Id(), truth);
    // Moves the two results in opposite directions, as the expectations below show: the PA gain
    // comes out 0.5 dB lower and the coupler loss 0.5 dB higher, 16 units of 1/32 dB each.
    tx_->backoffDb = 0.5;
    struct Case {
        const char* name;
        double noiseDb;
        double cableDb;
        double slack;  // steps of 1/32 dB beyond truncation and the detector's rounding
    };
    // A noise of 0.005 dB is 0.16 units of 1/32 dB, so a slack of 0.75 units leaves between four
    // and five sigma.
    for (const Case& c : {Case{"quiet", 0.0, 0.0, 0.0}, Case{"noisy", 0.005, 0.0, 0.75},
                          Case{"lossy compensated cable", 0.0, 6.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        if (c.cableDb != 0.0) {
            UseCable(c.cableDb);
        }
        tx_->evaluated.clear();
        CMmrfFhcCaV7Class driver = Driver();
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        ASSERT_EQ(tx_->evaluated.size(), 2u);
        const fhc_v7_testing::EvaluatedPlan& plan = tx_->evaluated[0];
        ASSERT_EQ(plan.outcomes.size(), 1u);
        ASSERT_EQ(plan.outcomes[0], TxEvaluationOutcome::kDone);
        const uint32_t mid = kBand1.frequencies[kBand1.middle];
        for (int k = 0; k < 4; ++k) {
            const double gain = quorsim::mmrf_truth::TxGainDb(route, k, kBandwidth, mid);
            // The result is a whole number of 1/32 dB, so truncation may cost up to one unit. A
            // true gain of 24.1 dB would give 32 * 23.6 = 755.2 and be stored as 755.
            EXPECT_NEAR(plan.middle[0].paGain[k], 32.0 * (gain - 0.5), 1.0 + c.slack) << k;
        }
        for (int u = 0; u < 3; ++u) {
            const int k = kPrfIndexOfMode[u];
            const int mode = kPaModeOfStep[k];
            const double coupler = quorsim::mmrf_truth::CouplerDb(route, mode, mid);
            // Half a unit more than for the gain, because the detector value that enters here is
            // itself rounded to the nearest unit.
            EXPECT_NEAR(plan.middle[0].couplerLoss[u], 32.0 * (coupler + 0.5), 1.5 + c.slack) << u;
            for (size_t f = 0; f < kBand1.frequencies.size(); ++f) {
                // The middle channel is what the others are compared with, so it has no
                // compensation of its own and must be left unevaluated.
                if (f == kBand1.middle) {
                    EXPECT_FALSE(plan.subband[0].evaluated[f]);
                    continue;
                }
                const uint32_t at = kBand1.frequencies[f];
                const double ripple = quorsim::mmrf_truth::TxGainDb(route, k, kBandwidth, at) -
                                      quorsim::mmrf_truth::TxGainDb(route, k, kBandwidth, mid);
                const double pdRipple = quorsim::mmrf_truth::CouplerDb(route, mode, at) -
                                        quorsim::mmrf_truth::CouplerDb(route, mode, mid);
                // A compensation is the difference of two measurements, here and at the middle
                // channel, so the noise slack counts twice.
                EXPECT_NEAR(plan.subband[0].paGain[u][f], 32.0 * ripple, 1.0 + 2 * c.slack)
                    << u << " " << f;
                // Two rounded detector values, half a unit each, and the truncation of one unit
                // add up to 2.0.
                EXPECT_NEAR(plan.subband[0].couplerLoss[u][f], 32.0 * pdRipple, 2.0 + 2 * c.slack)
                    << u << " " << f;
            }
        }
    }
    quorsim::rf::SetNoise({});
}

// A power difference is the outcome of one plan, not an error of the run: RunCalibration still
// returns 0, band 1's plan carries the outcome and the offending value, and band 3 is evaluated as
// usual.
TEST_F(MmrfFhcCaV7ClassTest, APowerDifferenceOf12Point5DbFailsTheEvaluation) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // Iterates by reference, so the four gains change in the record itself. Each becomes 32.5 dB
    // against the stored 20 dB.
    for (double& gain : truth.mmrf.tx[{0, kRoute1}].paGainDb) {
        gain = kStoredGainDb + 12.5;
    }
    quorsim::truth::Set(Id(), truth);
    CMmrfFhcCaV7Class driver = Driver();
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
    ASSERT_EQ(tx_->evaluated.size(), 2u);
    EXPECT_EQ(tx_->evaluated[0].outcomes[0], TxEvaluationOutcome::kPowerDifference);
    EXPECT_NEAR(tx_->evaluated[0].middle[0].failedValue, 12.5, 1e-9);
    EXPECT_EQ(tx_->evaluated[1].outcomes[0], TxEvaluationOutcome::kDone);
}

TEST_F(MmrfFhcCaV7ClassTest, RxRoundsReportTheLevelsLessThePathLossOfTheTruth) {
    // Route 40 of band 1 on both paths, triggered by the band's Tx part; 12 frequencies grow
    // the Tx part's first entry to 12 channels at 23 dBm.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    quorsim::MmrfRxRouteTruth rxRoute;
    rxRoute.band = 1;
    rxRoute.lowKhz = 2110000;
    rxRoute.highKhz = 2170000;
    rxRoute.lossDb[0] = 3.2;
    rxRoute.lossDb[1] = 4.1;
    rxRoute.lossSlopeDbPerMHz = 0.02;
    // Each gain step differs from its neighbour by 6 dB, so a level filed under the wrong step
    // misses the tolerance by far.
    for (int n = 0; n < quorsim::kMmrfGainSteps; ++n) {
        rxRoute.gainStepDb[n] = 6.0 * n;
    }
    rxRoute.lpmDeltaDb[0] = 5.0;
    rxRoute.lpmDeltaDb[1] = 5.5;
    truth.mmrf.rx[{0, 40}] = rxRoute;
    quorsim::truth::Set(Id(), truth);
    // TestRxPart plays the role for Rx that tx_ plays for Tx: it supplies routes and plans and
    // keeps the reports by route.
    fhc_v7_testing::TestRxPart rx(Handle(), Id());
    fhc_v7_testing::RxRouteSetup setup;
    setup.band = 1;
    // From 2112500 to 2167500 kHz, inside the route's range of 2110000 to 2170000.
    for (uint32_t f = 0; f < 12; ++f) {
        setup.frequencies.push_back(2112500 + 5000 * f);
    }
    // Levels in 1/32 dBm, three for the HPM and two for the LPM. Together they make the five steps
    // per frequency that the entry's step count of 12 * 5 = 60 is built from.
    setup.hpmPower = {-60 * 32, -50 * 32, -40 * 32};
    setup.lpmPower = {-45 * 32, -30 * 32};
    rx.routes[40] = setup;
    MmrfFhcV7RxRouteEntry entry;
    entry.route = 40;
    entry.stepCount = 12 * 5;
    rx.plans[1] = {{entry}};
    quorsim::NoiseSigma noise;
    // 0.02 dB is 0.64 units of 1/32 dB. The tolerance of 4 units below is 0.125 dB, about six
    // sigma.
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);

    CMmrfFhcCaV7Class driver = Driver(&rx);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
    quorsim::rf::SetNoise({});
    ASSERT_EQ(rx.reports[40].size(), 1u);
    const MmrfFhcV7RxReport& report = rx.reports[40][0];
    for (size_t f = 0; f < setup.frequencies.size(); ++f) {
        for (int path = 0; path < 2; ++path) {
            // k counts the five levels of a frequency: 0 to 2 are the HPM steps, 3 and 4 the LPM
            // steps, which start again at 0 in the report. For k = 4 the report index is mode 1,
            // step 1, the level is -30 dBm and the gain step of the truth is 3.
            for (int k = 0; k < 5; ++k) {
                const int mode = k < 3 ? 0 : 1;
                const int step = k < 3 ? k : k - 3;
                // The phone's LPM steps run from its third gain mode on.
                const int nv = k < 3 ? k : step + 2;
                const double level = (k < 3 ? setup.hpmPower[k] : setup.lpmPower[k - 3]) / 32.0;
                const double loss =
                    quorsim::mmrf_truth::RxLossDb(rxRoute, path, mode, nv, setup.frequencies[f]);
                EXPECT_NEAR(report.singlePath[f].level[path][mode][step], 32.0 * (level - loss),
                            4.0)
                    << f << " " << path << " " << k;
            }
        }
    }
    // The Tx part still reports the truth; its first entry carries the Rx extension.
    ASSERT_EQ(tx_->evaluated.size(), 2u);
    // Compares only the band's own five channels. Channels 5 to 11 exist just to accompany the
    // additional Rx frequencies; the next line checks that the last of them has a single step.
    ExpectReport(tx_->evaluated[0], kBand1, 0.0, 0.1);
    EXPECT_EQ(tx_->evaluated[0].reports[0].usedPowerSteps[11], 1);
    EXPECT_EQ(quorsim::mmrf_fhc_v7::Rounds(Id())[0].rxScEntries, 1u);
    // Band 1's round has Rx SC routes and names its stages RX; band 3's has Tx only.
    std::vector<std::string> stages;
    // Picks the stage lines out of the whole log in the order they were written, which makes the
    // list below a check of the sequence as well: in each round the instrument is configured
    // before the phone gets its command.
    for (const std::string& line : mmrf_testing::g_lines) {
        if (line.find("Instrument configure") != std::string::npos ||
            line.find("DUT FHC command") != std::string::npos) {
            stages.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "[RX Instrument configure start]", "[RX Instrument configure end]",
        "[RX DUT FHC command start]",      "[RX DUT FHC command end]",
        "[TX Instrument configure start]", "[TX Instrument configure end]",
        "[TX DUT FHC command start]",      "[TX DUT FHC command end]"};
    ASSERT_EQ(stages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(stages[i].find(expected[i]), std::string::npos) << stages[i];
    }
}

// Both bands go out in one request, yet the results are still split: each band has its own
// evaluation, in the order of the bands.
TEST_F(MmrfFhcCaV7ClassTest, BandCombineRunsBothBandsInOneRoundUntilTheStepLimit) {
    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN FHC]\nBandCombine=1\n");
    // Switches on the temperature read after a round. Without it there would be no queries and no
    // records to count.
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    {
        CMmrfFhcCaV7Class driver = Driver();
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        const auto rounds = quorsim::mmrf_fhc_v7::Rounds(Id());
        ASSERT_EQ(rounds.size(), 1u);
        // Two bands for the instrument and two Tx entries, one from each band's plan.
        EXPECT_EQ(rounds[0].instrumentBands, 2u);
        EXPECT_EQ(rounds[0].txEntries, 2u);
        ASSERT_EQ(tx_->evaluated.size(), 2u);
        ExpectReport(tx_->evaluated[0], kBand1, 0.0, 1e-9);
        ExpectReport(tx_->evaluated[1], kBand3, 1.3, 1e-9);
        // One temperature record for each band's Tx entry of the combined round.
        EXPECT_EQ(quorsim::mmrf_fhc_v7::TemperatureQueries(Id()), (std::vector<uint16_t>{2}));
        EXPECT_EQ(tx_->temperatureRecords.size(), 2u);
    }
}

// The limit itself is still allowed: 26 steps against 26 stay together. A band is kept whole, so
// with a limit of 20 it is band 3 that moves to the next round, not its last steps.
TEST_F(MmrfFhcCaV7ClassTest, ACombinedRoundEndsBeforeTheInstrumentsStepLimit) {
    // 16 + 10 steps do not fit a limit of 20: one round per band; they reach a limit of 26
    // without exceeding it: one round.
    struct Case {
        uint32_t maxTxSteps;
        size_t rounds;
        size_t closeLines;
    };
    // The third number is how often the line about the exceeded limit must appear: once when band
    // 3 is turned away, not at all when it fits.
    for (const Case& c : {Case{20, 2, 1}, Case{26, 1, 0}}) {
        SCOPED_TRACE(c.maxTxSteps);
        // Starts each limit on a new bench, so Rounds() and tx_ hold nothing from the case before.
        // TearDown comes first because gtest has already called SetUp for this test.
        TearDown();
        SetUp();
        UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN FHC]\nBandCombine=1\n");
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        settings.maxTxSteps = c.maxTxSteps;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
        CMmrfFhcCaV7Class driver = Driver();
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        EXPECT_EQ(quorsim::mmrf_fhc_v7::Rounds(Id()).size(), c.rounds);
        EXPECT_EQ(LinesWith("Current TX Step: 26 > MAX TX supported Step: 20"), c.closeLines);
        ASSERT_EQ(tx_->evaluated.size(), 2u);
        // Band 3 is the one whose place changes between the cases, and its results must be the
        // same in a shared round and in a round of its own.
        ExpectReport(tx_->evaluated[1], kBand3, 1.3, 1e-9);
    }
}

TEST_F(MmrfFhcCaV7ClassTest, TheWideFormAndTheTemperatureReadGiveTheSameResults) {
    // Selects the wide form of the request, which the first test sees switched off. Only the form
    // may change; the powers are held to the same 1e-9 dB.
    Phone().mmrf.items[kMmrfItemTstDutRouteSizeVersion] = 1;
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    CMmrfFhcCaV7Class driver = Driver();
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
    const auto rounds = quorsim::mmrf_fhc_v7::Rounds(Id());
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_TRUE(rounds[0].wideForm);
    ExpectReport(tx_->evaluated[0], kBand1, 0.0, 1e-9);
    ExpectReport(tx_->evaluated[1], kBand3, 1.3, 1e-9);
    // One record per DUT Tx entry of each round's first plan, the phone's constant 2048.
    EXPECT_EQ(quorsim::mmrf_fhc_v7::TemperatureQueries(Id()), (std::vector<uint16_t>{1, 1}));
    ASSERT_EQ(tx_->temperatureRecords.size(), 2u);
    EXPECT_EQ(tx_->temperatureRecords[1].step[0][0].temperature, 2048);
}

TEST_F(MmrfFhcCaV7ClassTest, AConfirmWithATxRouteMissingFailsWith3000) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // Makes the phone's confirm leave out a Tx route although the request was in order. The driver
    // must compare the two counts before it evaluates anything, or it would assign measurements to
    // a route the phone did not report.
    truth.mmrf.faults.v7ConfirmDropsTxRoute = true;
    quorsim::truth::Set(Id(), truth);
    CMmrfFhcCaV7Class driver = Driver();
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(driver.ErrorStatus().GetDetail(), "Route count inconsistent between REQ and CNF.");
    EXPECT_EQ(LinesWith("(TX REQ, TX CNF) = (1, 0), (RX SC REQ, RX SC CNF) = (0, 0), (RX GBG "
                        "REQ, RX GBG CNF) = (0, 0)"),
              1u);
    EXPECT_TRUE(tx_->evaluated.empty());
}

// A Tx link whose loss makes every power of the round absurd (no number, infinite, beyond any
// transmitter): the fetch's readings fail the run with 5011 naming the call, and nothing is
// evaluated from them.
TEST_F(MmrfFhcCaV7ClassTest, AbsurdTxPowersFailTheRunNamingTheFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        // Port 1 is the Tx port SetUp() gave both bands. The loss is set only as the true one and
        // not as a compensation, so it goes into the readings in full.
        quorsim::rf::SetTrueLoss(Id(), 1, 0, {{17000, absurd.value}, {20000, absurd.value}});
        tx_->evaluated.clear();
        CMmrfFhcCaV7Class driver = Driver();
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), 5011);
        const std::string reading =
            reading_testing::LossReadingStart("VANTIX_EN_FHC_CA_V7_FetchResult_r", absurd);
        const std::string detail = driver.ErrorStatus().GetDetail();
        // rfind with position 0 tests for a prefix: the detail must begin with the expected text,
        // and what follows it is free.
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        EXPECT_TRUE(tx_->evaluated.empty());
    }
}

// The route disappears from the truth only. The phone's tables, the settings and the plans still
// list it, so the driver asks for it and the instrument waits for a signal that does not come.
TEST_F(MmrfFhcCaV7ClassTest, ARouteThePhoneLacksLeavesTheInstrumentWithoutSignal) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx.erase({0, kRoute3});
    quorsim::truth::Set(Id(), truth);
    CMmrfFhcCaV7Class driver = Driver();
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_NE(driver.ErrorStatus().GetCode(), 0);
    // Band 1's route is intact and its round comes first, yet it is not evaluated either: a
    // failure in a later round leaves the whole run without evaluation.
    EXPECT_TRUE(tx_->evaluated.empty());
}

// Runs the whole calibration again for each listed call with that one call failing. Instrument
// calls must end in 5011 and phone calls in 4001, and in no case may anything be evaluated.
TEST_F(MmrfFhcCaV7ClassTest, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    struct Case {
        const char* function;
        int32_t code;
    };
    // A new phone or instrument call in a round belongs in this table with its code. CaseOf()
    // looks the expected code up here for the call that was made to fail.
    const Case cases[] = {
        {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", 5011},
        {"VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r", 5011},
        {"VANTIX_LTE_FHC_PreSetting_r", 5011},
        {"VANTIX_EN_FHC_CA_V7_Config_r", 5011},
        {"QUOR_MMRf_EN_FHC_V7_r", 4001},
        {"QUOR_MMRf_EnGetPaPdTempComp_V7_r", 4001},
        {"VANTIX_EN_FHC_CA_V7_FetchResult_r", 5011},
    };
    // Needed for the table's temperature call: with the item off the driver does not make that
    // call, and there would be nothing to fail.
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    // The sweep runs many drivers on one bench, so the evaluations are cleared for the check that
    // each run leaves none.
    sweep.reset = [this] { tx_->evaluated.clear(); };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        // A new driver for each failing call, so that no error status or plan remains from the run
        // before.
        CMmrfFhcCaV7Class driver = Driver();
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), testing_support::CaseOf(cases, call).code);
        EXPECT_TRUE(tx_->evaluated.empty());
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCallsOf(cases), sweep);
}

// Works on the arrangement alone and runs no round. A band gets as many band plans as the longer
// of its two lists, and the shorter list is filled up with dummies.
TEST_F(MmrfFhcCaV7ClassTest, TxAndRxPlansOfABandPairIntoBandPlansWithDummies) {
    PlanOnlyRxPart rx(Handle(), Id());
    MmrfFhcV7RxRouteEntry rxEntry;
    rxEntry.route = 40;
    rxEntry.stepCount = 30;
    struct Case {
        const char* name;
        size_t txPlans;
        size_t rxPlans;
        std::vector<uint32_t> kinds;
    };
    // The expected kinds, in order: 0 for an ordinary plan, 1 for a dummy Tx, 2 for a dummy Rx.
    // Three Tx plans and one Rx plan give 0, 2, 2. A band without Rx plans gets no dummies at all,
    // only plans with an empty Rx side.
    for (const Case& c : {Case{"3 Tx, 1 Rx", 3, 1, {0, 2, 2}}, Case{"1 Tx, 3 Rx", 1, 3, {0, 1, 1}},
                          Case{"2 Tx, no Rx", 2, 0, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        tx_->plans[1] = std::vector<MmrfFhcV7TxPlan>(c.txPlans, {Entry(kBand1)});
        // Leaves band 1 as the only band with plans, so that BandPlans() holds nothing but the
        // pairs under test.
        tx_->plans.erase(3);
        rx.plans[1] = std::vector<MmrfFhcV7RxPlan>(c.rxPlans, {rxEntry});
        CMmrfFhcCaV7Class driver = Driver(&rx);
        // The configuration has to be parsed before the arrangement, here and in the other tests
        // that call the steps one by one.
        driver.ParseCalibrationConfig();
        driver.ArrangeCalibrationPlan();
        ASSERT_EQ(driver.BandPlans().size(), c.kinds.size());
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const calPlan& plan = driver.BandPlans()[i];
            EXPECT_EQ(plan.kind, c.kinds[i]) << i;
            ASSERT_EQ(plan.tx.size(), 1u);
            // A dummy carries its source's route but no steps.
            EXPECT_EQ(plan.tx[0].stepCount, plan.kind == FHC_V7_PLAN_DUMMY_TX ? 0 : 16);
            EXPECT_EQ(plan.rx.size(), c.rxPlans == 0 ? 0u : 1u);
            if (!plan.rx.empty()) {
                EXPECT_EQ(plan.rx[0].stepCount, plan.kind == FHC_V7_PLAN_DUMMY_RX ? 0 : 30);
            }
        }
        // The Tx part's result load per Tx plan goes to the Rx arrangement.
        EXPECT_EQ(rx.loadsSeen[1], std::vector<uint32_t>(c.txPlans, 320));
    }
    // Rx plans without any Tx plan: nothing triggers the Rx rounds.
    tx_->plans[1].clear();
    rx.plans[1] = {{rxEntry}};
    CMmrfFhcCaV7Class driver = Driver(&rx);
    driver.ParseCalibrationConfig();
    // The arrangement reports this by throwing, not by a return value. If it returns, ADD_FAILURE
    // marks the test, since the catch alone would let it pass unnoticed.
    try {
        driver.ArrangeCalibrationPlan();
        ADD_FAILURE() << "a band without Tx plans must fail";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    EXPECT_EQ(LinesWith("band(1) without TX routes to trigger RX calibration."), 1u);
}

// Each band plan logs its Tx and Rx entries with their steps, a dummy without them, under the
// band's line and ended by an empty line.
TEST_F(MmrfFhcCaV7ClassTest, EachBandPlanLogsItsEntriesAndItsDummies) {
    PlanOnlyRxPart rx(Handle(), Id());
    MmrfFhcV7RxRouteEntry rxEntry;
    rxEntry.route = 40;
    rxEntry.rxType = 2;
    rxEntry.path = 1;
    rxEntry.stepCount = 30;
    // The values come from Entry(kBand1) and the rxEntry above, so a change there has to be
    // repeated in these two texts.
    const std::string tx = "LTE Band: 1, Comp Route: 10, BW: 10000";
    const std::string rxLine = "LTE Band: 1, Comp Route: 40, RX type: 2, partial on path: 1";
    struct Case {
        size_t txPlans;
        size_t rxPlans;
        std::vector<std::string> lines;
    };
    // The first case has dummies on the Tx side, the second on the Rx side. In both, a line with
    // steps belongs to a real entry, and the empty string stands for the empty line after each
    // band plan.
    const Case cases[] = {
        {1,
         3,
         {"[ Band 1 ]", "    TX Plan 0: " + tx + " (Step: 16)",
          "    RX Plan 0: " + rxLine + " (Step: 30)", "", "    Dummy TX Plan 1: " + tx,
          "    RX Plan 1: " + rxLine + " (Step: 30)", "", "    Dummy TX Plan 2: " + tx,
          "    RX Plan 2: " + rxLine + " (Step: 30)", ""}},
        {3,
         1,
         {"[ Band 1 ]", "    TX Plan 0: " + tx + " (Step: 16)",
          "    RX Plan 0: " + rxLine + " (Step: 30)", "", "    TX Plan 1: " + tx + " (Step: 16)",
          "    Dummy RX Plan 1: " + rxLine, "", "    TX Plan 2: " + tx + " (Step: 16)",
          "    Dummy RX Plan 2: " + rxLine, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txPlans);
        tx_->plans[1] = std::vector<MmrfFhcV7TxPlan>(c.txPlans, {Entry(kBand1)});
        tx_->plans.erase(3);
        rx.plans[1] = std::vector<MmrfFhcV7RxPlan>(c.rxPlans, {rxEntry});
        CMmrfFhcCaV7Class driver = Driver(&rx);
        driver.ParseCalibrationConfig();
        // Cleared after the parsing, so that the search for the band's line sees only what the
        // arrangement logs.
        mmrf_testing::g_lines.clear();
        driver.ArrangeCalibrationPlan();
        // The lines follow one another from the band's line on.
        auto at = std::find_if(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [](const std::string& line) { return line.find("[ Band 1 ]") != std::string::npos; });
        ASSERT_NE(at, mmrf_testing::g_lines.end());
        // Each expected text uses up exactly one logged line, so an additional, missing or
        // exchanged line makes the comparison fail from there on.
        for (const std::string& expected : c.lines) {
            ASSERT_NE(at, mmrf_testing::g_lines.end()) << expected;
            const std::string& line = *at++;
            if (expected.empty()) {
                // A logged empty line may still carry a prefix, which is why it need not be empty
                // itself: it may end in a blank or a bracket, as long as it contains no plan or
                // band text.
                EXPECT_TRUE((line.empty() || line.back() == ' ' || line.back() == ']') &&
                            line.find("Plan") == std::string::npos &&
                            line.find("Band") == std::string::npos)
                    << "an empty line, not: " << line;
            } else {
                EXPECT_NE(line.find(expected), std::string::npos) << line;
                // The text has to reach to the end of the line. Without this check a dummy logged
                // with a trailing " (Step: 16)" would also pass, because the expected text is
                // still found in it.
                EXPECT_EQ(line.size() - line.find(expected), expected.size()) << line;
            }
        }
    }
}

TEST_F(MmrfFhcCaV7ClassTest, ADeferredRouteEndsACombinedRound) {
    PlanOnlyRxPart rx(Handle(), Id());
    MmrfFhcV7RxRouteEntry rxEntry;
    rxEntry.route = 40;
    rx.plans[1] = {{rxEntry}};
    // Marks route 40 as deferred. Band 1's plan contains it, band 3 has no Rx plan.
    rx.deferred = {40};
    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN FHC]\nBandCombine=1\n");
    CMmrfFhcCaV7Class driver = Driver(&rx);
    driver.ParseCalibrationConfig();
    driver.ArrangeCalibrationPlan();
    ASSERT_EQ(driver.BandPlans().size(), 2u);
    EXPECT_EQ(driver.BandPlans()[0].deferredRoute, 1);
    // The result is the last band plan of the round that starts at the given one. From plan 0 it
    // is 0 and not 1, although BandCombine is on and both bands would fit: nothing may follow the
    // deferred route in its round.
    EXPECT_EQ(driver.ExecuteBandCombineArrangement(0), 0u);
    EXPECT_EQ(driver.ExecuteBandCombineArrangement(1), 1u);
    // The round that ends with the deferred route's band is sent in LTE's deferred mode (2),
    // the next one in mode 0.
    CMmrfFhcCaV7Class run = Driver(&rx);
    // A second driver, because this call goes through parsing and arrangement itself, while the
    // first one has already been taken through them by hand.
    ASSERT_EQ(run.RunCalibration(false), 0u) << run.ErrorStatus().GetDetail();
    const auto rounds = quorsim::mmrf_fhc_v7::Rounds(Id());
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].ratAndMode, 2u);
    EXPECT_EQ(rounds[1].ratAndMode, 0u);
}

// A status code thrown inside the rounds (here by the Rx item's band arrangement) ends the
// execution as the item's failure 3000 naming the execution, after its "failed." line.
TEST_F(MmrfFhcCaV7ClassTest, AStatusCodeInsideTheRoundsBecomesFailure3000) {
    PlanOnlyRxPart rx(Handle(), Id());
    MmrfFhcV7RxRouteEntry rxEntry;
    rxEntry.route = 40;
    rx.plans[1] = {{rxEntry}};
    // The part throws this bare code from its arrangement, inside ExecuteCalibrationPlan. The
    // number must not reach the caller: the checks below want 3000.
    rx.arrangementThrows = 2708;
    UseCfg("[LTE Common]\nLTE_BAND=1\n");
    CMmrfFhcCaV7Class driver = Driver(&rx);
    driver.ParseCalibrationConfig();
    driver.ArrangeCalibrationPlan();
    // Keeps the count of the "failed." line to what the execution itself writes.
    mmrf_testing::g_lines.clear();
    const char* method = "QUORCalibrationLibrary::CMmrfFhcCaV7Class::ExecuteCalibrationPlan";
    try {
        driver.ExecuteCalibrationPlan();
        ADD_FAILURE() << "the execution passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), method);
    } catch (...) {
        ADD_FAILURE() << "the execution's failure is not the item's status";
    }
    // The failure is not only thrown but also kept in the driver, with the same code.
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(LinesWith(std::string(method) + "() failed."), 1u);
    // The arrangement fails before the first request goes out, so neither phone nor instrument has
    // seen a round.
    EXPECT_EQ(quorsim::mmrf_fhc_v7::Rounds(Id()).size(), 0u);
}

// A combined round's request holds at most 71 Tx entries: 36 routes of band 1 and 35 of band 3
// (one entry each) fill one round exactly, each route measured on its truth; a 36th route of
// band 3 sends that band in a round of its own.
TEST_F(MmrfFhcCaV7ClassTest, ACombinedRoundHoldsExactlySeventyOneTxEntries) {
    // 36 + 35 = 71 entries just fit, 36 + 36 = 72 do not. As with the step limit, the band that
    // does not fit moves as a whole, which gives rounds of 36 and 36.
    for (const size_t band3Routes : {35u, 36u}) {
        SCOPED_TRACE(band3Routes);
        TearDown();
        SetUp();
        UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN FHC]\nBandCombine=1\n");
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        // High enough to leave the entry limit as the only reason to end a round: 36 * 16 + 36 *
        // 10 = 936 steps at most.
        settings.maxTxSteps = 5000;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        // The fixture's own routes 10 and 12 are taken out, from the phone's table and from the Tx
        // part, so that only the generated routes count.
        Phone().lteTables.txRoutes.clear();
        tx_->settings.clear();
        for (const BandSetup* base : {&kBand1, &kBand3}) {
            MmrfFhcV7TxPlan plan;
            const size_t routes = base == &kBand1 ? 36 : band3Routes;
            for (size_t r = 0; r < routes; ++r) {
                BandSetup band = *base;
                // Band 1 uses routes 100 to 135 and band 3 routes from 200 on. The ranges must not
                // overlap, since the settings and the truth are keyed by route without the band.
                band.route = static_cast<uint16_t>((base == &kBand1 ? 100 : 200) + r);
                Phone().lteTables.txRoutes.push_back(
                    {band.band, band.route, 1, 0, {kBandwidth, 0, 0, 0}});
                truth.mmrf.tx[{0, band.route}] = Route(band, base == &kBand1 ? 0.0 : 1.3);
                tx_->settings[{band.route, 0}] = Setting(band);
                plan.push_back(Entry(band));
            }
            // Replaces the plan from SetUp() with a single one holding all routes of the band.
            tx_->plans[base->band] = {plan};
        }
        quorsim::truth::Set(Id(), truth);
        CMmrfFhcCaV7Class driver = Driver();
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        std::vector<uint32_t> entries;
        for (const auto& round : quorsim::mmrf_fhc_v7::Rounds(Id())) {
            entries.push_back(round.txEntries);
        }
        const std::vector<uint32_t> expected =
            band3Routes == 35 ? std::vector<uint32_t>{71} : std::vector<uint32_t>{36, 36};
        EXPECT_EQ(entries, expected);
        ASSERT_EQ(tx_->evaluated.size(), 2u);
        EXPECT_EQ(tx_->evaluated[0].reports.size(), 36u);
        EXPECT_EQ(tx_->evaluated[1].reports.size(), band3Routes);
        for (size_t b = 0; b < 2; ++b) {
            for (const MmrfFhcV7TxReport& report : tx_->evaluated[b].reports) {
                // ExpectReport() accepts one report only, so each is wrapped in a copy of its
                // plan. The base band serves for every route, because the expected powers depend
                // on the band's shift and not on the route number.
                fhc_v7_testing::EvaluatedPlan one = tx_->evaluated[b];
                one.reports = {report};
                ExpectReport(one, b == 0 ? kBand1 : kBand3, b == 0 ? 0.0 : 1.3, 1e-9);
            }
        }
    }
}

// A combined round's request lists at most 100 Rx SC route counts: band 1's two Rx plans (48
// routes, then 4 or 5 under a dummy Tx) and band 3's 48 routes fill one round with exactly 100,
// which runs on the phone's truth; one route more sends band 3 in a round of its own.
TEST_F(MmrfFhcCaV7ClassTest, ACombinedRoundHoldsExactlyOneHundredRxScRoutes) {
    struct Case {
        size_t secondPlanRoutes;
        std::vector<uint32_t> roundScEntries;
    };
    // 48 + 4 + 48 = 100 fits into one round. With 5 routes in the second plan it would be 101, so
    // band 1 keeps 48 + 5 = 53 and band 3 follows with its 48.
    for (const Case& c : {Case{4, {100}}, Case{5, {53, 48}}}) {
        SCOPED_TRACE(c.secondPlanRoutes);
        TearDown();
        SetUp();
        UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN FHC]\nBandCombine=1\n");
        // The flag has to be set again in every pass, because SetUp() has just started a new
        // bench.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        fhc_v7_testing::TestRxPart rx(Handle(), Id());
        // Adds one plan of `routes` consecutive routes to a band, and for each of them the truth
        // and the Rx part's setup. It only collects into the local `truth`, which is handed over
        // once after the last call.
        const auto addPlan = [&](uint16_t band, uint16_t firstRoute, size_t routes) {
            MmrfFhcV7RxPlan plan;
            for (size_t r = 0; r < routes; ++r) {
                const uint16_t route = static_cast<uint16_t>(firstRoute + r);
                quorsim::MmrfRxRouteTruth rxRoute;
                rxRoute.band = band;
                rxRoute.lowKhz = band == 1 ? 2110000 : 1805000;
                rxRoute.highKhz = band == 1 ? 2170000 : 1880000;
                // The loss grows by 0.01 dB per route, 0.47 dB or about 15 units over 48 routes,
                // so levels assigned to a distant route do not pass the tolerance of one unit.
                rxRoute.lossDb[0] = 3.0 + 0.01 * static_cast<double>(r);
                rxRoute.lossDb[1] = 4.0;
                truth.mmrf.rx[{0, route}] = rxRoute;
                fhc_v7_testing::RxRouteSetup setup;
                setup.band = band;
                setup.frequencies = {rxRoute.lowKhz + 2500};
                setup.hpmPower = {-60 * 32};
                setup.lpmPower = {-45 * 32};
                rx.routes[route] = setup;
                MmrfFhcV7RxRouteEntry entry;
                entry.route = route;
                // One frequency with one HPM and one LPM level. The count must follow the setup
                // above.
                entry.stepCount = 2;
                plan.push_back(entry);
            }
            // Appends, so the second call for band 1 creates a second Rx plan. The band has one Tx
            // plan, and the second Rx plan is therefore paired with a dummy Tx.
            rx.plans[band].push_back(plan);
        };
        addPlan(1, 100, 48);
        addPlan(1, 200, c.secondPlanRoutes);
        addPlan(3, 300, 48);
        quorsim::truth::Set(Id(), truth);
        CMmrfFhcCaV7Class driver = Driver(&rx);
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
        std::vector<uint32_t> scEntries;
        for (const auto& round : quorsim::mmrf_fhc_v7::Rounds(Id())) {
            scEntries.push_back(round.rxScEntries);
            EXPECT_TRUE(round.aligned) << round.reason;
        }
        // Also fixes the order: band 1's round comes first, with both of its plans.
        EXPECT_EQ(scEntries, c.roundScEntries);
        // Every route measured once, its level less the truth's loss on the main path.
        EXPECT_EQ(rx.reports.size(), 96u + c.secondPlanRoutes);
        for (const auto& [route, reports] : rx.reports) {
            ASSERT_EQ(reports.size(), 1u) << route;
            const quorsim::MmrfRxRouteTruth& t = truth.mmrf.rx.at({0, route});
            const double loss = quorsim::mmrf_truth::RxLossDb(t, 0, 0, 0, t.lowKhz + 2500);
            // Looks at the HPM level of -60 dBm on path 0. With a loss of 3.0 dB the report should
            // be 32 * -63 = -2016.
            EXPECT_NEAR(reports[0].singlePath[0].level[0][0][0], 32.0 * (-60.0 - loss), 1.0)
                << route;
        }
    }
}

// The band-form instruction holds at most 100 Tx blocks a Tx step, 48 SC and 4 GBG blocks an
// Rx step: a step at its limit is valid, one past it is refused with its two lines.
TEST_F(MmrfFhcCaV7ClassTest, TheInstructionsBlockCountsAreCheckedAgainstTheirLimits) {
    CMmrfFhcCaV7Class driver = Driver();
    auto instruction = std::make_unique<FhcBandFormInstruction>();
    instruction->num_of_band = 1;
    FhcTrxBandParam& band = instruction->sTRxBandParam[0];
    // One step in each direction, so that only element 0 of the step arrays counts and the
    // messages name index 0.
    band.iNumberOfTxFrequencySteps = 1;
    band.iNumberOfRxFrequencySteps = 1;
    // A null `count` marks the valid case. The others exceed one limit each and keep the other two
    // at their maximum, so the message can only come from the one that is exceeded.
    const struct {
        uint8_t tx, sc, gbg;
        const char* count;
        const char* max;
    } cases[] = {
        {100, 48, 4, nullptr, nullptr},
        {101, 48, 4, "sTxFreqSteps[0].totalTxBlkCount = 101", "Max of totalTxBlkCount is 100"},
        {100, 49, 4, "sRxFreqSteps[0].totalRxScBlkCount = 49", "Max of totalRxScBlkCount is 48"},
        {100, 48, 5, "sRxFreqSteps[0].totalRxGbgBlkCount = 5", "Max of totalRxGbgBlkCount is 4"},
    };
    for (const auto& c : cases) {
        // The counts are widened to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << int{c.tx} << "/" << int{c.sc} << "/" << int{c.gbg});
        band.sTxFreqSteps[0].totalTxBlkCount = c.tx;
        band.sRxFreqSteps[0].totalRxScBlkCount = c.sc;
        band.sRxFreqSteps[0].totalRxGbgBlkCount = c.gbg;
        // Each case must find its two lines exactly once, so the lines of the case before have to
        // go.
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(driver.IsFhcInstCmdValid(*instruction), c.count == nullptr);
        if (c.count != nullptr) {
            EXPECT_EQ(LinesWith(std::string("Invalid FHC Inst Cmd: fhcInstCmd.sTRxBandParam[0].") +
                                c.count),
                      1u);
            EXPECT_EQ(LinesWith(c.max), 1u);
        }
    }
}

// Band 7 is not among the phone's bands 1 and 3, so nothing is left to calibrate. The last check
// makes sure that the run ends before it asks the instrument for its settings.
TEST_F(MmrfFhcCaV7ClassTest, NoCalibrationBandFailsWith1002BeforeAnyInstrumentCall) {
    UseCfg("[LTE Common]\nLTE_BAND=7\n");
    CMmrfFhcCaV7Class driver = Driver();
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 1002);
    EXPECT_STREQ(driver.ErrorStatus().GetDetail(), "No calibration bands");
    EXPECT_EQ(Sent("VANTIX_LTE_FHC_CA_GET_SpecificSettings_r"), 0u);
}

// An unacceptable value ends the run instead of being replaced by a default. The detail has a
// fixed form with section, keyword and the value as written, so that the entry can be found in the
// configuration.
TEST_F(MmrfFhcCaV7ClassTest, ARefusedSettingNamesSectionKeyAndValue) {
    UseCfg("[LTE Common]\nLTE_BAND=1,3\nTX_Trigger_Carkit=20\n");
    CMmrfFhcCaV7Class driver = Driver();
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 1002);
    EXPECT_STREQ(driver.ErrorStatus().GetDetail(),
                 "Section:[LTE Common], Keyword:TX_Trigger_Carkit, value:20");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
