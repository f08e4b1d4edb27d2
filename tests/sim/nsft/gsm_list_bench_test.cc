// The GSM/GPRS/EDGE list mode on the bench: the phone runs its plan (sync, trigger, one entry
// per test case with its PCLs) while the instrument's armed plan follows it, each PCL with the
// step test's measurement and each entry's Rx levels and bit errors with its hearing. Expected
// values come from the truth and ramps of the GSM fixture, the plans' fields, the cables and
// the formulas of quorsim/gsm_nsft.h and quorsim/gsm_list.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "quorsim/gsm_list.h"
#include "sim/nsft/gsm_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::GgeListTesterPlan;
using QUORCalibrationLibrary::GgeListTesterResult;
using QUORCalibrationLibrary::GsmListConfirm;
using QUORCalibrationLibrary::GsmListDutPlan;
using quorsim::SimRat;

// SetUp stores this as the phone's truth and BerPct computes from it, so expected and simulated
// bit errors rest on the same figure.
constexpr double kSensitivityDbm = -104.0;
constexpr int kSyncDbm = -50;
constexpr std::uint8_t kTsc = 5;
constexpr int kTriggerPcl = 5;

// One test-case entry of the list. pcls and repeats run in parallel: both plan builders read
// repeats at the index of each PCL, so repeats must be at least as long as pcls.
struct Case {
    int modulation;  // 0 GMSK, 1 EPSK
    std::vector<int> pcls;
    std::vector<int> repeats;
    int downlinkDbm;
    // Only DutPlan reads this; TesterPlan keeps its entries on kC0, so a changed value moves the
    // phone alone.
    unsigned int arfcn = kC0;
};

// Three PCLs sharing 22 bursts 7/7/8, and two more at another cell level.
std::vector<Case> TwoCases() {
    // Each case totals 22 bursts, 44 for the plan, the number the time-out check in
    // PlansOutsideTheLimitsAreRefused counts on.
    return {{0, {5, 10, 15}, {7, 7, 8}, -100}, {0, {12, 19}, {11, 11}, -95}};
}

// Builds the phone's plan: entry 0 is the sync, entry 1 the trigger, and case c sits at entry c +
// 2. Two cases therefore give an entryCount of 4, and the confirm is indexed the same way.
GsmListDutPlan DutPlan(const std::vector<Case>& cases, std::uint8_t rxPath = 1) {
    GsmListDutPlan plan{};
    plan.entryCount = static_cast<std::uint8_t>(cases.size() + 2);
    plan.rxPath = rxPath;
    auto& sync = plan.entry[0];
    sync.type = 1;
    sync.band = kGsm900;
    sync.arfcn = kC0;
    // The sync entry carries a signed level where other entries hold their TSC. Both bytes of the
    // 16-bit value (-50 is 0xFFCE) are copied from the address of tsc on, so the sign survives.
    const std::int16_t power = kSyncDbm;
    std::memcpy(&sync.tsc, &power, sizeof power);
    // TesterPlan puts the same 3 into modulationOrSlotOffset; change the two together.
    sync.pcl[0] = 3;  // slot offset
    auto& trigger = plan.entry[1];
    trigger.type = 2;
    trigger.band = kGsm900;
    trigger.arfcn = kC0;
    trigger.tsc = kTsc;
    trigger.pcl[0] = kTriggerPcl;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        auto& entry = plan.entry[c + 2];
        entry.type = 3;
        entry.band = kGsm900;
        entry.arfcn = static_cast<std::uint16_t>(cases[c].arfcn);
        entry.tsc = kTsc;
        entry.modulation = static_cast<std::uint8_t>(cases[c].modulation);
        // Unused PCL slots must not stay at the 0 left by the initialisation, which would read as
        // a PCL number. The tester's plan marks them with -1 instead.
        std::memset(entry.pcl, 0xFF, sizeof entry.pcl);
        // PCLs beyond kGsmListMaxPcls are dropped silently here, which keeps the writes inside the
        // entry's arrays.
        for (std::size_t k = 0; k < std::min(cases[c].pcls.size(), kGsmListMaxPcls); ++k) {
            entry.pcl[k] = static_cast<std::uint8_t>(cases[c].pcls[k]);
            entry.repeatCount[k] = static_cast<std::uint8_t>(cases[c].repeats[k]);
        }
        entry.downlinkDbm = static_cast<std::int16_t>(cases[c].downlinkDbm);
    }
    return plan;
}

// Builds the instrument's counterpart of DutPlan with the same entry order. The caller owns the
// plan and must keep it until the results are fetched, because the fetch takes it again.
std::unique_ptr<GgeListTesterPlan> TesterPlan(const std::vector<Case>& cases) {
    auto plan = std::make_unique<GgeListTesterPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->entryCount = static_cast<std::uint32_t>(cases.size() + 2);
    auto& sync = plan->entry[0];
    sync.type = 1;
    sync.band = kGsm900;
    sync.arfcn = kC0;
    // The field has two uses: a level in dBm for the sync entry, the TSC for the trigger and the
    // cases. pclOrDownlinkDbm is shared likewise, a PCL in the trigger and a cell level in a case.
    sync.tscOrSyncPower = kSyncDbm;
    sync.modulationOrSlotOffset = 3;
    auto& trigger = plan->entry[1];
    trigger.type = 2;
    trigger.band = kGsm900;
    trigger.arfcn = kC0;
    trigger.tscOrSyncPower = kTsc;
    trigger.pclOrDownlinkDbm = kTriggerPcl;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        auto& entry = plan->entry[c + 2];
        entry.type = 3;
        entry.band = kGsm900;
        entry.arfcn = kC0;
        entry.tscOrSyncPower = kTsc;
        entry.modulationOrSlotOffset = static_cast<std::uint8_t>(cases[c].modulation);
        entry.pclOrDownlinkDbm = cases[c].downlinkDbm;
        // The count is not clipped, while the loop below fills eight slots at most.
        entry.pclCount = static_cast<std::uint32_t>(cases[c].pcls.size());
        for (std::size_t k = 0; k < 8; ++k) {
            entry.pcl[k] = k < cases[c].pcls.size() ? cases[c].pcls[k] : -1;
            entry.repeatCount[k] = k < cases[c].pcls.size() ? cases[c].repeats[k] : 0;
        }
    }
    return plan;
}

// Outcome of one run. Both answers start at -1, so a call that was never made does not look like
// success. The unique_ptr makes the struct movable but not copyable.
struct ListRun {
    int answer = -1;
    GsmListConfirm confirm{};
    int fetch = -1;
    std::unique_ptr<GgeListTesterResult> result = std::make_unique<GgeListTesterResult>();

    // The steps lie flat with eight slots a case, however many PCLs it has: case 1, PCL index 0 is
    // step[8]. Here c counts test cases only, without the two leading entries that shift the
    // confirm's index.
    GgeNsftTxResult Gmsk(std::size_t c, std::size_t k) const {
        GgeNsftTxResult record{};
        std::memcpy(&record, result->step[c * 8 + k], sizeof record);
        return record;
    }
    // Reads the same slot as Gmsk but as the EDGE record, so the caller must choose by the
    // modulation of the case.
    EdgeNsftStepResult Epsk(std::size_t c, std::size_t k) const {
        EdgeNsftStepResult record{};
        std::memcpy(&record, result->step[c * 8 + k], sizeof record);
        return record;
    }
};

// The pre-setting has to come first, or the plan is refused. A failed ASSERT leaves only this
// function; the calling test carries on.
void Arm(const GgeListTesterPlan& plan) {
    ASSERT_EQ(platform::VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(0), 0);
    ASSERT_EQ(platform::VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(0, &plan), 0);
}

// Starts the phone first, then fetches whatever the phone answered, so tests can examine refused
// runs. Nothing is asserted here: callers check answer and fetch themselves.
ListRun RunPhone(const GgeListTesterPlan& tester, const GsmListDutPlan& dut) {
    ListRun run;
    run.answer = platform::QUOR_Rf_List_Mode_NSFT_Start_V5_r(0, 60000, &dut, &run.confirm);
    run.fetch =
        platform::VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r(0, &tester, run.result.get());
    return run;
}

// Both plans come from the same cases, so phone and instrument agree entry by entry. Tests that
// need a mismatch call Arm and RunPhone themselves.
ListRun RunList(const std::vector<Case>& cases) {
    const auto tester = TesterPlan(cases);
    Arm(*tester);
    return RunPhone(*tester, DutPlan(cases));
}

// The BER the phone's main path decodes at a level: 100 min(0.5, 0.024 10^(-m / 2)) %.
double BerPct(double levelDbm) {
    // At -100 dBm the margin is 4 dB and the result 0.024 %. The cap of 50 % takes over once the
    // margin falls below about -2.6 dB.
    const double margin = levelDbm - kSensitivityDbm;
    return 100.0 * std::min(0.5, 0.024 * std::pow(10.0, -margin / 2.0));
}

class GsmListBenchTest : public GsmNsftBenchTest {
  protected:
    // The fixture's own set-up runs first, then each test starts from a default calibration; tests
    // that need another one call Calibrate again.
    void SetUp() override {
        GsmNsftBenchTest::SetUp();
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kGsm, kGsm900, 0, kSensitivityDbm);
        Calibrate();
    }
    // Sets the cable's real loss apart from the one the instrument corrects for. A reading is off
    // by configured minus true: 5.5 dB real and 4.0 dB configured reads 1.5 dB low.
    static void CompensateTx(double trueDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, trueDb}});
        quorsim::ports::SetBandLoss(SimRat::kGsm, kGsm900, 0, kCarkit, {{8000, configuredDb}});
        ASSERT_EQ(platform::VANTIX_GGE_ConfigCableLoss_r(0, kGsm900, 0), 0);
    }
};

TEST_F(GsmListBenchTest, EachPclReadsTheWantedPowerAndEachEntryItsLevelAndBitErrors) {
    const auto cases = TwoCases();
    const ListRun run = RunList(cases);
    ASSERT_EQ(run.answer, 0);
    ASSERT_EQ(run.fetch, 0);
    // Two cases plus the sync and trigger entries.
    ASSERT_EQ(run.confirm.entryCount, 4u);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        int bursts = 0;
        for (std::size_t k = 0; k < cases[c].pcls.size(); ++k) {
            const int pcl = cases[c].pcls[k];
            bursts += cases[c].repeats[k];
            const GgeNsftTxResult step = run.Gmsk(c, k);
            // Codes 0.04 dB apart leave at most 0.02 dB; the 3 dB cable is compensated.
            EXPECT_NEAR(step.powerDbm, kGsm900WantedDbm[19 - pcl], 0.021) << pcl;
            // Far tighter than the check above, which has to leave room for the rounding to power
            // codes; TrueOutput already contains it.
            EXPECT_NEAR(step.powerDbm, TrueOutput(pcl), 1e-6);
            // The step test of the same PCL reads the same burst.
            ASSERT_EQ(Sync(pcl, true), 0);
            GgeNsftTxResult alone{};
            ASSERT_EQ(platform::VANTIX_GGE_NSFT_FetchTxResult_r(0, &alone), 0);
            // The list run is over and its results are held in run, so the step tests in this loop
            // cannot disturb them. Agreement to 1e-9 needs a bench without noise.
            EXPECT_NEAR(step.powerDbm, alone.powerDbm, 1e-9);
            EXPECT_NEAR(step.phaseErrorRmsDeg, alone.phaseErrorRmsDeg, 1e-9);
            EXPECT_NEAR(step.frequencyErrorHz, alone.frequencyErrorHz, 1e-9);
            EXPECT_NEAR(step.modulationSpectrumDb[3], alone.modulationSpectrumDb[3], 1e-9);
            EXPECT_EQ(step.pvtFailed, alone.pvtFailed);
        }
        const auto& entry = run.confirm.entry[c + 2];
        // The main cable is compensated; the phone's main path reads its chain's loss through
        // no stored table: the level less that loss (and the high LNA state's error).
        EXPECT_NEAR(entry.mainRxLevel, cases[c].downlinkDbm + 110.0 - kMainRxLossDb, 1.0);
        EXPECT_EQ(entry.diversityRxLevel, 0u) << "the plan listens on the main path only";
        // The step test's report of the same cell on the same path.
        ASSERT_EQ(Sync(10, true, false, -85.0, cases[c].downlinkDbm, 1), 0);
        ASSERT_EQ(platform::QUOR_Rf_NSFT_StartRxLevel_r(0, 3000), 0);
        GsmNsftRxLevel alone{};
        ASSERT_EQ(platform::QUOR_Rf_NSFT_GetRxLevel_V5_r(0, 5000, &alone), 0);
        EXPECT_EQ(entry.mainRxLevel, alone.main);
        EXPECT_EQ(entry.berCount, bursts);
        // berErrors counts thousandths of a percent summed over the bursts. At -100 dBm, 0.024 %
        // over 22 bursts gives 528; at -95 dBm 1.67 becomes 2. The tolerance is half a count, just
        // enough for that rounding.
        EXPECT_NEAR(entry.berErrors / double(entry.berCount) / 1000.0, BerPct(cases[c].downlinkDbm),
                    0.5 / (bursts * 1000.0));
    }
    // The sync and trigger entries report nothing.
    EXPECT_EQ(run.confirm.entry[0].berCount, 0u);
    EXPECT_EQ(run.confirm.entry[1].mainRxLevel, 0u);
}

TEST_F(GsmListBenchTest, AnEpskEntryReadsItsRampAndThe8PskFigures) {
    // SetUp calibrated with the defaults only; the second argument is needed before an EPSK entry
    // can be compared.
    Calibrate(0.0, true);
    const std::vector<Case> cases = {{1, {8, 12}, {10, 12}, -90}};
    const ListRun run = RunList(cases);
    ASSERT_EQ(run.fetch, 0);
    for (std::size_t k = 0; k < 2; ++k) {
        const int pcl = cases[0].pcls[k];
        const EdgeNsftStepResult step = run.Epsk(0, k);
        EXPECT_NEAR(step.powerDbm, TrueOutput(pcl), 1e-6);
        ASSERT_EQ(Sync(pcl, true, true), 0);
        EdgeNsftStepResult alone{};
        ASSERT_EQ(platform::VANTIX_GGE_NSFT_EDGE_FetchTxResult_r(0, &alone), 0);
        EXPECT_NEAR(step.evmRmsPct, alone.evmRmsPct, 1e-9);
        EXPECT_NEAR(step.evm95Pct, alone.evm95Pct, 1e-9);
        EXPECT_NEAR(step.originOffsetDb, -40.0, 1e-6);
    }
}

TEST_F(GsmListBenchTest, ACompensatedLossyCableReadsTheTruthAndAShortCompensationReadsLow) {
    struct Cable {
        const char* what;
        double trueDb, configuredDb;
    };
    for (const Cable& cable :
         {Cable{"lossy, compensated", 5.5, 5.5}, Cable{"1.5 dB short", 5.5, 4.0}}) {
        SCOPED_TRACE(cable.what);
        CompensateTx(cable.trueDb, cable.configuredDb);
        const auto cases = TwoCases();
        const ListRun run = RunList(cases);
        ASSERT_EQ(run.fetch, 0);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            for (std::size_t k = 0; k < cases[c].pcls.size(); ++k) {
                EXPECT_NEAR(run.Gmsk(c, k).powerDbm,
                            TrueOutput(cases[c].pcls[k]) - (cable.trueDb - cable.configuredDb),
                            1e-6);
            }
        }
    }
    // A ramp stored 2 dB high sends 2 dB more in every entry.
    CompensateTx(kGsmTxCableDb, kGsmTxCableDb);
    // The cable is fully compensated again just before this, otherwise the 1.5 dB shortfall of the
    // last loop pass would hide part of the 2 dB.
    Calibrate(2.0);
    const ListRun run = RunList(TwoCases());
    // Case 1, index 0 is PCL 12. The wanted table runs from PCL 19 upwards in power, so 19 - 12
    // picks element 7.
    EXPECT_NEAR(run.Gmsk(1, 0).powerDbm, kGsm900WantedDbm[19 - 12] + 2.0, 0.021);
}

TEST_F(GsmListBenchTest, NoiseScattersThePowersAroundTheTruth) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.5, 0.0});
    constexpr int kRuns = 20;
    double power = 0.0, spread = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        const ListRun run = RunList(TwoCases());
        ASSERT_EQ(run.fetch, 0);
        power += run.Gmsk(0, 1).powerDbm / kRuns;
        spread += std::fabs(run.Gmsk(0, 1).powerDbm - TrueOutput(10)) / kRuns;
    }
    // Four standard errors of the mean: 4 x 0.1 / sqrt(20) is about 0.089 dB.
    EXPECT_NEAR(power, TrueOutput(10), 4 * 0.1 / std::sqrt(kRuns));
    // Without this a noise setting that had no effect would pass the check of the mean. A normal
    // scatter of 0.1 dB has a mean deviation near 0.08 dB.
    EXPECT_GT(spread, 0.03);
}

TEST_F(GsmListBenchTest, WhatThePhoneAndTheInstrumentDoNotShareMeasuresNothing) {
    const auto cases = TwoCases();
    const auto tester = TesterPlan(cases);
    // Without an armed plan there is no sync cell.
    ASSERT_EQ(platform::VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(0), 0);
    // The tester plan is handed to the fetch although it was never armed, so the fetch must fail
    // as well.
    ListRun run = RunPhone(*tester, DutPlan(cases));
    EXPECT_NE(run.answer, 0);
    EXPECT_EQ(run.confirm.entryCount, 0u);
    EXPECT_NE(run.fetch, 0);

    // A trigger of another TSC is never heard: the phone runs, the instrument measures nothing.
    Arm(*tester);
    GsmListDutPlan other = DutPlan(cases);
    other.entry[1].tsc = 6;
    run = RunPhone(*tester, other);
    EXPECT_EQ(run.answer, 0);
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.Gmsk(0, 0).powerDbm));

    // The phone's second entry on another ARFCN than the instrument's: it finds no cell there.
    Arm(*tester);
    std::vector<Case> moved = cases;
    // The armed plan was built from the unmoved cases. Case 1 is entry 3 of the confirm but case
    // index 1 in the steps.
    moved[1].arfcn = 62;
    run = RunPhone(*tester, DutPlan(moved));
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.Gmsk(1, 0).powerDbm));
    EXPECT_EQ(run.confirm.entry[3].mainRxLevel, 0u);
    EXPECT_EQ(run.confirm.entry[3].berCount, 0u);
    // A failing fetch still delivers the entries that were measured, so case 0 keeps its reading.
    EXPECT_NEAR(run.Gmsk(0, 0).powerDbm, TrueOutput(5), 1e-6);

    // Repeat counts that differ put the later PCLs out of step.
    Arm(*tester);
    std::vector<Case> uneven = cases;
    // The total stays 22, only the boundaries move: the second PCL starts at burst 5 on the phone
    // but at burst 7 on the instrument. The first PCL starts in step on both and still reads.
    uneven[0].repeats = {5, 9, 8};
    run = RunPhone(*tester, DutPlan(uneven));
    EXPECT_NE(run.fetch, 0);
    EXPECT_NEAR(run.Gmsk(0, 0).powerDbm, TrueOutput(5), 1e-6);
    EXPECT_TRUE(std::isnan(run.Gmsk(0, 1).powerDbm));
}

TEST_F(GsmListBenchTest, PlansOutsideTheLimitsAreRefused) {
    const auto cases = TwoCases();
    const auto good = TesterPlan(cases);
    EXPECT_NE(platform::VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(0, good.get()), 0)
        << "no pre-setting";
    ASSERT_EQ(platform::VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(0), 0);
    // Each entry breaks one field. The unary plus turns the lambdas into plain function pointers,
    // giving the braced list a single element type.
    for (auto spoil : {+[](GgeListTesterPlan& p) { p.entryCount = 2; },
                       +[](GgeListTesterPlan& p) { p.entryCount = 61; },
                       +[](GgeListTesterPlan& p) { p.entry[0].type = 3; },
                       +[](GgeListTesterPlan& p) { p.entry[2].pclCount = 9; },
                       +[](GgeListTesterPlan& p) { p.entry[3].pcl[0] = 3; },
                       +[](GgeListTesterPlan& p) { p.entry[2].arfcn = 300; }}) {
        // A fresh copy each time keeps one spoilt field from masking the next.
        auto spoilt = std::make_unique<GgeListTesterPlan>(*good);
        spoil(*spoilt);
        EXPECT_NE(platform::VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(0, spoilt.get()), 0);
    }
    // Accepted without another pre-setting, so the refusals above did not use it up. The armed
    // plan also means the refusals below come from the phone's own plan.
    ASSERT_EQ(platform::VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(0, good.get()), 0);
    const GsmListDutPlan dut = DutPlan(cases);
    for (auto spoil :
         {+[](GsmListDutPlan& p) { p.entryCount = 61; }, +[](GsmListDutPlan& p) { p.rxPath = 0; },
          +[](GsmListDutPlan& p) { p.entry[1].type = 3; },
          +[](GsmListDutPlan& p) { p.entry[2].pcl[1] = 20; }}) {
        GsmListDutPlan spoilt = dut;
        spoil(spoilt);
        GsmListConfirm confirm{};
        EXPECT_NE(platform::QUOR_Rf_List_Mode_NSFT_Start_V5_r(0, 60000, &spoilt, &confirm), 0);
    }
    // The plain form names no Rx path; a time-out shorter than 10 s a case and 20 ms a burst
    // ends before the plan.
    GsmListConfirm confirm{};
    // dut names Rx path 1, which the V5 call requires and the plain form refuses.
    EXPECT_NE(platform::QUOR_Rf_List_Mode_NSFT_Start_r(0, 60000, &dut, &confirm), 0);
    GsmListDutPlan plain = dut;
    plain.rxPath = 0;
    // Two cases at 10000 ms and 44 bursts at 20 ms need 20880 ms; one less is refused, and the
    // exact value passes below.
    EXPECT_NE(platform::QUOR_Rf_List_Mode_NSFT_Start_r(0, 20000 + 20 * 44 - 1, &plain, &confirm),
              0);
    EXPECT_EQ(confirm.entryCount, 0u);
    EXPECT_EQ(platform::QUOR_Rf_List_Mode_NSFT_Start_r(0, 20000 + 20 * 44, &plain, &confirm), 0);
    EXPECT_EQ(confirm.entryCount, 4u);
}

TEST_F(GsmListBenchTest, EachKnobMakesItsCallAnswerHonestly) {
    quorsim::GsmNsftFaults faults;
    faults.listEntriesShort = 1;
    faults.rxLevelEmpty = true;
    // Both faults act in one run: the confirm loses one of its four entries, and the case entry
    // that remains reports a zero level.
    quorsim::gsm_nsft::SetFaults(0, faults);
    ListRun run = RunList(TwoCases());
    EXPECT_EQ(run.confirm.entryCount, 3u);
    EXPECT_EQ(run.confirm.entry[2].mainRxLevel, 0u);
    quorsim::gsm_nsft::SetFaults(0, {});

    // The phone's faults are cleared first, so what fails now comes from the instrument: case 1
    // loses its first record while case 0 still reads.
    quorsim::gsm_list::SetInstrumentFaults(0, {1});
    run = RunList(TwoCases());
    EXPECT_NE(run.fetch, 0);
    EXPECT_TRUE(std::isnan(run.Gmsk(1, 0).powerDbm));
    EXPECT_NEAR(run.Gmsk(0, 0).powerDbm, TrueOutput(5), 1e-6);
}

}  // namespace
}  // namespace quorsim_test
