// The WCDMA list mode on the bench: the phone runs a request of channel pairs while the
// instrument's armed plan sends each one's downlink and measures its transmission, with the
// step test's measurement and hearing. Expected values come from the truth and the PA levels of
// the WCDMA fixture, the plans' fields, the cables and the formulas of quorsim/wcdma_nsft.h and
// quorsim/wcdma_list.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "quorsim/capability.h"
#include "quorsim/wcdma_list.h"
#include "sim/nsft/wcdma_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace wcdma_bench;

// Band 1 UARFCNs count 200 kHz steps, so 9850 / 5 = 1970 MHz and 10800 / 5 = 2160 MHz: an uplink
// and its downlink 190 MHz above it.
constexpr std::uint16_t kUplinkHigh = 9850;     // 1970 MHz, band 1
constexpr std::uint16_t kDownlinkHigh = 10800;  // 2160 MHz
constexpr double kCellSearchDbm = -70.0;
// The index is the LNA mode, the same one that orders the plan's downlink levels and the phone's
// mainRssi row, so the three must stay in step.
constexpr double kLnaModeDbm[3] = {-30.0, -50.0, -70.0};  // high, mid, low

// One entry of a list run. The tester's plan and the phone's request are both built from it, so
// the two sides agree unless a test gives them different lists. An empty {} is the mid-band pair
// with lossless cables.
struct Frequency {
    std::uint16_t uplink = kUplinkMid;
    std::uint16_t downlink = kDownlinkMid;
    double berLevelDbm = -106.0;
    // Input and output are seen from the phone: the input loss is that of the downlink cable and
    // the output loss that of the cable carrying its transmission.
    double inputLossDb = 0.0;
    double outputLossDb = 0.0;
};

// Builds the instrument's half of a run. Entries past the count stay zero, and the loop has no
// bound of its own, so the list must fit the plan's arrays.
WcdmaListTesterPlan TesterPlan(const std::vector<Frequency>& frequencies) {
    WcdmaListTesterPlan plan{};
    plan.frequencyCount = static_cast<std::uint8_t>(frequencies.size());
    plan.cellSearchDbm = kCellSearchDbm;
    for (std::size_t m = 0; m < 3; ++m) {
        plan.lnaModeDownlinkDbm[m] = kLnaModeDbm[m];
    }
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        const Frequency& f = frequencies[s];
        plan.uplinkUarfcn[s] = f.uplink;
        plan.downlinkUarfcn[s] = f.downlink;
        plan.inputCableLossDb[s] = f.inputLossDb;
        plan.outputCableLossDb[s] = f.outputLossDb;
        plan.berLevelDbm[s] = f.berLevelDbm;
        plan.testMask[s] = 70;
    }
    return plan;
}

// Builds the phone's half from the same entries. Cable losses and downlink levels are left out,
// since they belong to the tester. The channel numbers fit the signed 16-bit fields: 10800 is well
// under 32767.
WcdmaListDutRequest Request(const std::vector<Frequency>& frequencies) {
    WcdmaListDutRequest request{};
    request.afcDacValid = 1;
    request.afcDac = 4464;
    request.iqPowerValid = 1;
    request.frequencyCount = static_cast<std::uint8_t>(frequencies.size());
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        request.downlinkUarfcn[s] = static_cast<std::int16_t>(frequencies[s].downlink);
        request.uplinkUarfcn[s] = static_cast<std::int16_t>(frequencies[s].uplink);
        request.testMask[s] = 70;
    }
    return request;
}

// The ILPC settings a library writes at the end of the area: 1 dB steps within 0.5 dB.
WcdmaNsftIlpcLimits IlpcLimits() {
    WcdmaNsftIlpcLimits limits{};
    // The bounds are +1 and -1 dB, each with 0.5 dB added and then taken off: 1.5 and -0.5, then
    // 0.5 and -1.5.
    const double step1[4] = {1.5, -0.5, 0.5, -1.5};
    std::copy(std::begin(step1), std::end(step1), limits.algo1Step1Db);
    return limits;
}

// What one run answered on both sides. The codes start at -1, so a call that was not made cannot
// pass for a success. The unique_ptr makes a run movable but not copyable.
struct ListRun {
    int answer = -1;
    WcdmaListDutConfirm confirm{};
    int fetch = -1;
    std::unique_ptr<WcdmaListResultArea> area = std::make_unique<WcdmaListResultArea>();

    // Copies out segment k of frequency j, where k = 0 is segment E. The memcpy frees the offset
    // from any alignment the structure would need. The check is an EXPECT because a gtest ASSERT
    // needs a function returning void.
    WcdmaListIlpcSegment Segment(std::size_t j, std::size_t k) const {
        std::size_t offset = 0;
        WcdmaListIlpcSegment segment{};
        EXPECT_TRUE(WcdmaListIlpcOffset(j, k, &offset));
        std::memcpy(&segment, area->ilpc + offset, sizeof segment);
        return segment;
    }
};

// Readies the instrument and must come before RunPhone. The pre-setting goes first because a plan
// without one is refused. A failed ASSERT leaves this helper alone; the calling test runs on.
void Arm(const WcdmaListTesterPlan& plan) {
    WcdmaNsftPreSetting pre{};
    pre.leading = 5000.0;
    pre.cellSearchDbm = kCellSearchDbm;
    ASSERT_EQ(platform::VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, sizeof pre), 0);
    ASSERT_EQ(platform::VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &plan, sizeof plan), 0);
}

// Runs the phone against the plan armed before and then fetches. Neither code is checked here, so
// tests of failures can read both, and the fetch is made even when the phone's call failed.
ListRun RunPhone(const WcdmaListDutRequest& request) {
    ListRun run;
    const WcdmaNsftIlpcLimits limits = IlpcLimits();
    // The list fetch has no argument for the limits, unlike the step test's, so they travel inside
    // the area and have to be there before the fetch.
    std::memcpy(run.area->ilpcSettings, &limits, sizeof limits);
    // The second argument grows with the list: two frequencies give 5000 + 2 x 2000 = 9000.
    run.answer = platform::QUOR_3Grf_NSFT_List_Mode_Start_r(0, 5000 + 2000 * request.frequencyCount,
                                                            &request, &run.confirm);
    run.fetch = platform::VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(0, run.area.get(),
                                                                            sizeof *run.area);
    return run;
}

// The usual run, with one list given to both sides. A test that needs the tester and the phone to
// disagree calls Arm and RunPhone itself.
ListRun RunList(const std::vector<Frequency>& frequencies) {
    Arm(TesterPlan(frequencies));
    return RunPhone(Request(frequencies));
}

class WcdmaListBenchTest : public WcdmaNsftBench {
  protected:
    void SetUp() override {
        WcdmaNsftBench::SetUp();
        Calibrate();
    }
    // The step test of one frequency: its sync start and fetches, and segment E.
    struct StepRun {
        WcdmaNsftMaxPowerResult max;
        double min;
        WcdmaNsftIlpcSegment ilpc;
    };
    // Measures one frequency by the step test, as the reference for the list's figures. It uses
    // the pre-setting values of Arm, and stops the test mode at the end so that another frequency
    // can start afterwards.
    static StepRun StepTest(const Frequency& f) {
        WcdmaNsftPreSetting pre{};
        pre.leading = 5000.0;
        pre.cellSearchDbm = kCellSearchDbm;
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PreSetting_r(0, &pre), 0);
        const WcdmaNsftTestCase testCase{
            f.uplink, f.downlink, f.inputLossDb, f.outputLossDb, kCellSearchDbm, 0, {}};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_InitiateTestCase_r(0, &testCase), 0);
        WcdmaNsftStartRequest request{};
        request.downlinkUarfcn = static_cast<std::int16_t>(f.downlink);
        request.uplinkUarfcn = static_cast<std::int16_t>(f.uplink);
        WcdmaNsftStartConfirm confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_NSFT_StartEx_r(0, 3000, &request, &confirm), 0);
        // A braced list is evaluated from left to right, so the maximum is measured before the
        // minimum.
        StepRun run{MaxPower(), MinPower(), {}};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_ILPC_Initiate_r(0, 'E'), 0);
        const WcdmaNsftIlpcLimits limits = IlpcLimits();
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_ILPC_FetchResult_r(0, &limits, &run.ilpc), 0);
        Stop();
        return run;
    }
};

TEST_F(WcdmaListBenchTest, EachFrequencyReadsTheTruthAndWhatTheStepTestReads) {
    // The second entry differs in channels and in BER level, so results stored under the wrong
    // index would show.
    const std::vector<Frequency> frequencies = {{}, {kUplinkHigh, kDownlinkHigh, -112.0}};
    const ListRun run = RunList(frequencies);
    ASSERT_EQ(run.answer, 0);
    ASSERT_EQ(run.fetch, 0);
    EXPECT_EQ(run.confirm.syncStatus, 0);
    // The calibrated top level sends its PRF; the lowest level backed off to -50 dBm.
    EXPECT_NEAR(run.area->maxPowerDbm[0], Output(0, TrueCode(0, kMaxPrfDbm)), kThermalDb);
    // The back-off is added to the true output of the stored code and not to its nominal power, so
    // the rounding of that code stays in the expected value.
    EXPECT_NEAR(run.area->minPowerDbm[0], Output(2, TrueCode(2, kLowPrfDbm)) + kMinDbm - kLowPrfDbm,
                kThermalDb);
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        SCOPED_TRACE(s);
        const StepRun alone = StepTest(frequencies[s]);
        EXPECT_NEAR(run.area->maxPowerDbm[s], alone.max.maxPowerDbm, kThermalDb);
        EXPECT_NEAR(run.area->minPowerDbm[s], alone.min, kThermalDb);
        // The two results have opposite senses: status 0 is a pass in the list, while a nonzero
        // semPassed is a pass in the step test.
        EXPECT_EQ(run.area->sem[s].status == 0, alone.max.semPassed != 0);
        for (std::size_t k = 0; k < 4; ++k) {
            // The step test gives one margin per offset and the list gives one for each side; both
            // sides are expected to equal it.
            EXPECT_NEAR(run.area->sem[s].lowerMarginDb[k], alone.max.semMarginDb[k], kThermalDb);
            EXPECT_NEAR(run.area->sem[s].upperMarginDb[k], alone.max.semMarginDb[k], kThermalDb);
            EXPECT_NEAR(run.area->spectrum[s].aclrDb[k], alone.max.aclrDb[k], kThermalDb);
        }
        EXPECT_NEAR(run.area->spectrum[s].obwMHz, 0.9 * 5.0, 1e-9);
        EXPECT_NEAR(run.area->modulation[s].evmPct, alone.max.evmPct, kThermalDb);
        EXPECT_NEAR(run.area->modulation[s].pcdeDb, alone.max.pcdeDb, kThermalDb);
        EXPECT_NEAR(run.area->modulation[s].frequencyErrorHz, alone.max.frequencyErrorHz, 1.0);
        // Segment E: ten 1 dB steps down from the maximum, passing its 0.5 dB bounds.
        const WcdmaListIlpcSegment e = run.Segment(s, 0);
        EXPECT_EQ(e.status, 0);
        // An ASSERT, since the loop below reads ten steps. Entries from stepCount on read NaN,
        // which the check of index 10 relies on.
        ASSERT_EQ(e.stepCount, 10u);
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_NEAR(e.stepPowerDbm[k], alone.ilpc.powerDbm[k], kThermalDb) << k;
            // Step 0 is already 1 dB below the maximum, so step 9 is 10 dB below it.
            EXPECT_NEAR(e.stepPowerDbm[k], kMaxPrfDbm - 1.0 - k, 0.1) << k;
        }
        EXPECT_TRUE(std::isnan(e.stepPowerDbm[10]));
        const WcdmaListIlpcSegment f = run.Segment(s, 1);
        EXPECT_EQ(f.status, 0);
        // The segment at index 1 ends back at the maximum: its tenth step is the full output
        // again.
        EXPECT_NEAR(f.stepPowerDbm[9], Output(0, TrueCode(0, kMaxPrfDbm)), kThermalDb);
        // Rx: each LNA mode's downlink through the held (empty) loss table, 1/4 dB; 20,000
        // bits at the frequency's BER level.
        for (std::size_t m = 0; m < 3; ++m) {
            // The report counts quarter dB, so -200 means -50 dBm, and rounding may move it by
            // half a step, 0.125 dB.
            EXPECT_NEAR(run.confirm.mainRssi[s][m] / 4.0,
                        ExpectedWcdmaRawDbm(truth_, 0, static_cast<int>(m), kLnaModeDbm[m],
                                            s == 0 ? kDownlinkMidMHz : 2160.0),
                        0.125 + 1e-9)
                << m;
        }
        EXPECT_EQ(run.confirm.bits[s].value, 20000);
        // With no noise set the count is exact: a BER of 0.1 % would give 20000 x 0.1 / 100 = 20
        // errors.
        EXPECT_EQ(
            run.confirm.errorBits[s].value,
            std::lround(20000 * ModelBerPct(frequencies[s].berLevelDbm - kSensitivityDbm) / 100.0));
    }
}

TEST_F(WcdmaListBenchTest, NoiseScattersEachFrequencyAroundTheTruth) {
    // 0.1 dB scatters the measured power and 0.5 dB the level the phone receives; the tolerances
    // below are built from these two figures.
    quorsim::rf::SetNoise({0.1, 0.0, 0.5, 0.0});
    const double truthDbm = Output(0, TrueCode(0, kMaxPrfDbm));
    const double rssiTruth = ExpectedWcdmaRawDbm(truth_, 0, 0, kLnaModeDbm[0]);
    constexpr int kRuns = 6;
    double power = 0.0, spread = 0.0, rssi = 0.0;
    for (int r = 0; r < kRuns; ++r) {
        // Five equal entries are the longest list the instrument takes by default, and six runs of
        // them give 30 readings.
        const ListRun run = RunList(std::vector<Frequency>(5));
        ASSERT_EQ(run.fetch, 0);
        for (std::size_t s = 0; s < 5; ++s) {
            power += run.area->maxPowerDbm[s] / (5 * kRuns);
            spread += std::fabs(run.area->maxPowerDbm[s] - truthDbm) / (5 * kRuns);
            rssi += run.confirm.mainRssi[s][0] / 4.0 / (5 * kRuns);
        }
    }
    // Four standard errors of the mean: 4 x 0.1 / sqrt(30) is about 0.073 dB.
    EXPECT_NEAR(power, truthDbm, 4 * 0.1 / std::sqrt(5 * kRuns) + kThermalDb);
    // Guards against noise that is never applied. Gaussian noise of 0.1 dB has a mean absolute
    // deviation of about 0.08 dB, well above this floor.
    EXPECT_GT(spread, 0.03);
    // The step test's fetches of the same phone scatter around the same truth.
    ASSERT_EQ(Start(kCellSearchDbm), 0);
    double stepPower = 0.0;
    for (int i = 0; i < 5 * kRuns; ++i) {
        stepPower += MaxPower().maxPowerDbm / (5 * kRuns);
    }
    Stop();
    // Both means scatter, so the allowance is doubled to about 0.146 dB.
    EXPECT_NEAR(power, stepPower, 2 * 4 * 0.1 / std::sqrt(5 * kRuns) + kThermalDb);
    EXPECT_NEAR(rssi, rssiTruth, 4 * 0.5 / std::sqrt(5 * kRuns) + 0.125);
}

TEST_F(WcdmaListBenchTest, TheCablesAndTheHeldTablesDecideWhatEachSideReads) {
    struct Case {
        const char* what;
        // In each pair the true loss stands before the configured one: {6, 4, 4, 2} leaves 2 dB
        // uncompensated in both directions.
        WcdmaLink link;  // with no compensation configured, the plan states the true losses
        double shiftDb;  // the held PA table's error
        double txLowDb;
        double rxLowDb;
    };
    for (const Case& c :
         {Case{"lossy cables compensated by the ports", {6.0, 6.0, 4.0, 4.0}, 0.0, 0.0, 0.0},
          Case{"lossy cables stated by the plan", {6.0, 0.0, 4.0, 0.0}, 0.0, 0.0, 0.0},
          Case{"cables compensated 2 dB short", {6.0, 4.0, 4.0, 2.0}, 0.0, 2.0, 2.0},
          Case{"a stored table 2 dB off", {6.0, 6.0, 4.0, 4.0}, 2.0, 0.0, 0.0}}) {
        SCOPED_TRACE(c.what);
        Wire(c.link);
        Calibrate(c.shiftDb);
        Frequency f;
        // A zero here marks the case whose ports compensate nothing, in either direction. Stating
        // the losses in the other cases too would compensate them twice.
        if (c.link.configuredTxDb == 0.0) {
            f.outputLossDb = c.link.trueTxDb;
            f.inputLossDb = c.link.trueRxDb;
        }
        const ListRun run = RunList({f});
        ASSERT_EQ(run.fetch, 0);
        EXPECT_NEAR(run.area->maxPowerDbm[0],
                    Output(0, TrueCode(0, kMaxPrfDbm - c.shiftDb)) - c.txLowDb, kThermalDb);
        // The check above uses the true output of the chosen code; this one uses the nominal
        // power, so it allows 1/32 dB more for the distance between them.
        EXPECT_NEAR(run.area->maxPowerDbm[0], kMaxPrfDbm - c.shiftDb - c.txLowDb,
                    1.0 / 32 + kThermalDb);
        // An uncompensated loss lowers what reaches the phone: the mid mode's -50 dBm arrives as
        // -52 dBm. The PA table's error has no part in it.
        EXPECT_NEAR(run.confirm.mainRssi[0][1] / 4.0,
                    ExpectedWcdmaRawDbm(truth_, 0, 1, kLnaModeDbm[1] - c.rxLowDb), 0.125 + 1e-9);
    }
}

TEST_F(WcdmaListBenchTest, APhoneOfTheNewerGenerationReportsIn32ndsOfADb) {
    // Works on a copy of the current profile and replaces one record, so the phone's other
    // capabilities stay as they were.
    auto profile = quorsim::capability::Profile(0);
    Wcdma3gRfCapabilityCnf record{};
    record.calibrationItems[17] = quorsim::capability::Capable(1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    profile.records["QUOR_3Grf_GetRfCapability_r"].assign(bytes, bytes + sizeof record);
    quorsim::capability::SetProfile(0, profile);
    const ListRun run = RunList({Frequency{}});
    ASSERT_EQ(run.answer, 0);
    for (std::size_t m = 0; m < 3; ++m) {
        // Half a step is now 1/64 dB. The unit cannot be mistaken: -50 dBm is -1600 here, while a
        // quarter-dB report of -200 would read as -6.25.
        EXPECT_NEAR(run.confirm.mainRssi[0][m] / 32.0,
                    ExpectedWcdmaRawDbm(truth_, 0, static_cast<int>(m), kLnaModeDbm[m]),
                    1.0 / 64 + 1e-9);
    }
}

TEST_F(WcdmaListBenchTest, PlansAndRequestsOutsideTheLimitsAreRefused) {
    // The instrument's settings carry its limit; 0 there is its default of 5.
    for (std::uint16_t limit : {0, 8}) {
        quorsim::wcdma_list::SetMaxFrequencies(0, limit);
        unsigned char settings[80] = {};
        ASSERT_EQ(platform::VANTIX_WCDMA_GET_SpecificSettings_r(0, settings, sizeof settings), 0);
        // The limit is stored low byte first, and the shift binds tighter than the OR. A limit of
        // 0 reads back as 0, not as the default it stands for.
        EXPECT_EQ(settings[64] | settings[65] << 8, limit);
    }
    WcdmaNsftPreSetting pre{};
    pre.cellSearchDbm = kCellSearchDbm;
    // The loop above left the limit at 8, so six frequencies are within it and the missing
    // pre-setting is what gets this plan refused.
    const auto plan = TesterPlan(std::vector<Frequency>(6));
    EXPECT_NE(platform::VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &plan, sizeof plan), 0)
        << "no pre-setting";
    ASSERT_EQ(platform::VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, sizeof pre), 0);
    // The refused call does not cancel the pre-setting accepted just before, which the plans below
    // still depend on.
    EXPECT_NE(platform::VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r(0, &pre, 319), 0);
    struct Case {
        const char* what;
        std::uint16_t limit;
        std::size_t frequencies;
        unsigned int size;
        bool taken;
    };
    for (const Case& c :
         {Case{"5 by default", 0, 5, 1832, true}, Case{"6 over the default", 0, 6, 1832, false},
          Case{"none", 0, 0, 1832, false}, Case{"8 within a limit of 8", 8, 8, 1832, true},
          Case{"9 over it", 8, 9, 1832, false}, Case{"a short plan", 0, 1, 1831, false}}) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, before the plan is sent, so that no case inherits the limit of
        // the one before.
        quorsim::wcdma_list::SetMaxFrequencies(0, c.limit);
        const auto p = TesterPlan(std::vector<Frequency>(c.frequencies));
        EXPECT_EQ(platform::VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &p, c.size) == 0,
                  c.taken);
    }
    quorsim::wcdma_list::SetMaxFrequencies(0, 0);
    auto bad = TesterPlan({Frequency{}});
    // Each bad plan spoils one field of an otherwise good one, so the refusal can be laid to that
    // field.
    bad.downlinkUarfcn[0] = 20;
    EXPECT_NE(platform::VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &bad, sizeof bad), 0);
    bad = TesterPlan({Frequency{}});
    // NaN compares false with everything, so a check that merely looks for values below or above a
    // range would let it through.
    bad.berLevelDbm[0] = kNaN;
    EXPECT_NE(platform::VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(0, &bad, sizeof bad), 0);
    // The phone takes 1 to 50 channel pairs of its bands.
    for (std::size_t count : {std::size_t{0}, std::size_t{51}}) {
        auto request = Request({Frequency{}});
        request.frequencyCount = static_cast<std::uint8_t>(count);
        WcdmaListDutConfirm confirm{};
        EXPECT_NE(platform::QUOR_3Grf_NSFT_List_Mode_Start_r(0, 60000, &request, &confirm), 0);
    }
    auto request = Request({Frequency{}});
    request.uplinkUarfcn[0] = 20;
    WcdmaListDutConfirm confirm{};
    EXPECT_NE(platform::QUOR_3Grf_NSFT_List_Mode_Start_r(0, 60000, &request, &confirm), 0);
    auto area = std::make_unique<WcdmaListResultArea>();
    EXPECT_NE(platform::VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(0, area.get(),
                                                                          sizeof *area - 1),
              0);
}

TEST_F(WcdmaListBenchTest, AFrequencyThatMeasuredNothingReadsNaNAndFailsTheFetch) {
    // The tester's second frequency is not the phone's: the phone cannot sync there.
    Arm(TesterPlan({{}, {kUplinkHigh, kDownlinkHigh}}));
    // 20 channels are 4 MHz: the phone goes to 1974 and 2164 MHz while the tester stays at 1970
    // and 2160 MHz.
    ListRun run = RunPhone(Request({{}, {kUplinkHigh + 20, kDownlinkHigh + 20}}));
    ASSERT_EQ(run.answer, 0);
    EXPECT_EQ(run.confirm.syncStatus, 1);
    EXPECT_EQ(run.confirm.bits[1].value, 0);
    // One unmeasured frequency fails the whole fetch, yet the area is still filled: the first
    // frequency keeps its figures and the second reads NaN.
    EXPECT_NE(run.fetch, 0);
    EXPECT_NEAR(run.area->maxPowerDbm[0], Output(0, TrueCode(0, kMaxPrfDbm)), kThermalDb);
    EXPECT_TRUE(std::isnan(run.area->maxPowerDbm[1]));
    EXPECT_TRUE(std::isnan(run.Segment(1, 0).stepPowerDbm[0]));

    // A phone holding no PA mode 0 level sends nothing to measure.
    ASSERT_EQ(SetLevels(0, OneLevel(2, -10, TrueCode(2, -10.0))), 0);
    run = RunList({Frequency{}});
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.area->maxPowerDbm[0]));
    EXPECT_TRUE(std::isnan(run.area->modulation[0].evmPct));
    // Puts the full table back, so that the failures below come from their own causes and not from
    // a phone that sends nothing.
    Calibrate();

    // A fetch before the phone ran, a confirmed sync failure, an injected fetch failure.
    Arm(TesterPlan({Frequency{}}));
    auto area = std::make_unique<WcdmaListResultArea>();
    EXPECT_NE(
        platform::VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(0, area.get(), sizeof *area),
        0);
    // The area was zeroed when made, so a NaN shows that the failed fetch wrote it.
    EXPECT_TRUE(std::isnan(area->maxPowerDbm[0]));
    // The fault holds until it is cleared. Its status of 2 differs from the 1 of the mismatched
    // channels above.
    quorsim::wcdma_list::SetFaults(0, {2});
    run = RunList({Frequency{}});
    EXPECT_EQ(run.confirm.syncStatus, 2);
    quorsim::wcdma_list::SetFaults(0, {});
    quorsim::failures::Inject(
        {"VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r", 1, 1, 0, -1, "fetch", 5011});
    run = RunList({Frequency{}});
    // The injected failure names the instrument's fetch, so the phone's own call still succeeds.
    EXPECT_EQ(run.answer, 0);
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.area->maxPowerDbm[0]));
    // Confirms that the fetch used up the injected failure and that none is left waiting.
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace quorsim_test
