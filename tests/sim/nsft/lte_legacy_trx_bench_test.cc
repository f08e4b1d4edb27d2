// The LTE Tx and Rx test run by plan on the bench: the phone syncs to each frequency entry's
// downlink where the instrument's plan moves it, sends the entry's Tx steps once per Tx route
// entry by the tables it holds and hears each Rx step's downlink as the mixed Rx test would;
// the instrument's fetch measures every Tx step compensated by the configured cable loss.
// Expected values come from the truth and the set-up of lte_nsft_fixture.h.

#include <cstring>
#include <memory>
#include <vector>

#include "quorsim/capability.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::ErfAfcSetting;
using QUORCalibrationLibrary::LteNsftPlanConfirm;
using QUORCalibrationLibrary::LteNsftPlanDutRequest;
using QUORCalibrationLibrary::LteNsftPlanInstRecord;
using QUORCalibrationLibrary::LteNsftPlanTxResults;
using QUORCalibrationLibrary::LteNsftRxStepResult;
using QUORCalibrationLibrary::LteNsftTxResultBlock;
namespace Q = QUORCalibrationLibrary;

constexpr double kStoredGainTolerance = 1.0 / 64 + 1e-9;
constexpr double kRssiTolerance = 1.0 / 32 + 1.0 / 128;
// 50 RBs of the 10 MHz bandwidth the entries use: whole-band RSSI = per-RB RSSI + 16.99 dB.
const double kPerRbDb = 10.0 * std::log10(50.0);
constexpr double kSensitivityDbm = -100.0;

struct Entry {
    std::vector<double> txPowers;
    std::vector<double> rxPowers;
    std::uint16_t txRoutes = 1;
    std::uint16_t rxRoutes = 1;
};

// Entries on band 3, eight to a band slot.
LteNsftPlanDutRequest RequestOf(const std::vector<Entry>& entries) {
    LteNsftPlanDutRequest request{};
    request.one = 1;
    request.firstFddSlot = 0;
    request.firstTddSlot = request.lastTddSlot = Q::kLteNsftTrxNoSlot;
    request.value20 = 4096;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Q::LteNsftTrxBandSlot& slot = request.slots[i / 8];
        slot.band = kBand;
        slot.centreUlFrequency = kUl;
        slot.frequencyCount = static_cast<std::uint8_t>(i % 8 + 1);
        Q::LteNsftTrxFrequency& f = slot.frequencies[i % 8];
        f.txRouteCount = entries[i].txRoutes;
        for (std::uint16_t r = 0; r < entries[i].txRoutes; ++r) {
            f.txRoutes[r] = {9, 0};
        }
        f.rxRouteCount = entries[i].rxRoutes;
        for (std::uint16_t r = 0; r < entries[i].rxRoutes; ++r) {
            f.rxRoutes[r] = static_cast<std::uint16_t>(4 + r);
        }
        f.rxStepCount = static_cast<std::uint16_t>(entries[i].rxPowers.size());
        f.ulFrequency = kUl;
        f.dlFrequency = kDl;
        f.bandwidth = 3;
        f.list.stepCount = static_cast<std::uint8_t>(entries[i].txPowers.size());
        for (std::size_t s = 0; s < entries[i].txPowers.size(); ++s) {
            f.list.powerQ8[s] = static_cast<std::int16_t>(entries[i].txPowers[s] * 256);
            f.list.rbLength[s] = 50;
        }
        request.bandSlotCount = static_cast<std::uint8_t>(i / 8 + 1);
        request.lastFddSlot = static_cast<std::uint8_t>(i / 8);
    }
    return request;
}

LteNsftPlanInstRecord PlanOf(const std::vector<Entry>& entries, double syncDbm = -60.0) {
    LteNsftPlanInstRecord plan{};
    plan.dlSyncPowerDbm = syncDbm;
    plan.bandwidth = 3;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Q::LteNsftListBand& band = plan.bands[i / 8];
        band.duplexMode = 1;
        band.band = kBand;
        band.frequencyCount = static_cast<std::uint8_t>(i % 8 + 1);
        band.txRouteCount = entries[i].txRoutes;
        band.rxRouteCount = entries[i].rxRoutes;
        Q::LteNsftListFrequency& f = band.frequencies[i % 8];
        f.ulFrequency = kUl;
        f.dlFrequency = kDl;
        f.list.stepCount = static_cast<std::uint8_t>(entries[i].txPowers.size());
        for (std::size_t s = 0; s < entries[i].txPowers.size(); ++s) {
            f.list.powerMap[s] = f.list.evmMap[s] = f.list.aclrMap[s] = f.list.semMap[s] = 1;
            f.list.flatnessMap[s] = f.list.gainErrorMap[s] = 1;
            f.list.rbLength[s] = 255;
            f.list.powerDbm[s] = static_cast<float>(entries[i].txPowers[s]);
        }
        f.rxStepCount = static_cast<std::uint8_t>(entries[i].rxPowers.size());
        for (std::size_t s = 0; s < entries[i].rxPowers.size(); ++s) {
            f.rxStepWidthMs[s] = 10;
            f.rxPowerDbm[s] = static_cast<float>(entries[i].rxPowers[s]);
        }
        plan.bandCount = static_cast<std::uint8_t>(i / 8 + 1);
    }
    return plan;
}

class LteLegacyTrxBenchTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        const ErfAfcSetting held{0, 0, 4136, 0};
        ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(0, &held, 5000), 0);
        results_ = std::make_unique<LteNsftPlanTxResults>();
        confirm_ = std::make_unique<LteNsftPlanConfirm>();
        // The diversity path hears nothing useful: the block counts follow the main path.
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, kSensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, -20.0);
    }
    void Calibrate(double txShiftDb = 0.0, double rxShiftDb = 0.0) {
        const LteTpcRecord record = CalibratedRecord(txShiftDb);
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
        const LtePathLossBlock block = CalibratedPathLoss(rxShiftDb);
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &block, 5000), 0);
    }
    struct Run {
        int initiate = -1;
        int phone = -1;
        int fetch = -1;
    };
    Run RunPlan(const std::vector<Entry>& entries, double syncDbm = -60.0) {
        return RunBoth(RequestOf(entries), PlanOf(entries, syncDbm));
    }
    Run RunBoth(const LteNsftPlanDutRequest& request, const LteNsftPlanInstRecord& plan) {
        Run run;
        run.initiate = platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &plan);
        run.phone = platform::QUOR_ERf_Start_TrxNsft_r(0, &request, 20000, confirm_.get());
        run.fetch = platform::VANTIX_LTE_NSFT_ListMode_FetchResult_r(0, &plan, results_.get());
        return run;
    }
    const LteNsftTxResultBlock& Block(std::size_t band, std::size_t f, std::size_t route) const {
        return results_->blocks[(band * 8 + f) * 8 + route];
    }
    const LteNsftRxStepResult& RxStep(std::size_t band, std::size_t f, std::size_t route,
                                      std::size_t step) const {
        return confirm_->bands[band].frequencies[f].routes[route].steps[step];
    }
    static double Offset() {
        double offset = 99.0;
        EXPECT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, kBand, 0, kUl, &offset), 0);
        return offset;
    }
    // The mixed Rx test's single report of a downlink, whole-band RSSI per path.
    LteMixRxReport StepModeReport(double cellDbm) {
        Downlink(cellDbm);
        EXPECT_EQ(StartRx(true, true, 3, 1), 0);
        return Report();
    }

    std::unique_ptr<LteNsftPlanTxResults> results_;
    std::unique_ptr<LteNsftPlanConfirm> confirm_;
};

TEST_F(LteLegacyTrxBenchTest, TxAndRxStepsGiveTheStepModeFiguresByTheTablesThePhoneHolds) {
    const std::vector<Entry> entries = {
        {{kTestPowersDbm[0], kTestPowersDbm[1], kTestPowersDbm[2], kTestPowersDbm[3]},
         {-60.0, -80.0},
         2,
         2}};
    struct Case {
        double txShiftDb;  // of the stored gains after calibration
        double rxShiftDb;  // of the stored path losses
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{2.0, 0.0}, Case{0.0, 2.0}}) {
        SCOPED_TRACE(c.txShiftDb);
        SCOPED_TRACE(c.rxShiftDb);
        Calibrate(c.txShiftDb, c.rxShiftDb);
        const Run run = RunPlan(entries);
        ASSERT_EQ(run.initiate, 0);
        ASSERT_EQ(run.phone, 0);
        ASSERT_EQ(confirm_->status, 0u);
        ASSERT_EQ(run.fetch, 0);
        // One band entry: its compensation is the one configured, nothing left to add.
        EXPECT_NEAR(Offset(), 0.0, 1e-12);
        for (std::size_t route = 0; route < 2; ++route) {
            const LteNsftTxResultBlock& block = Block(0, 0, route);
            ASSERT_EQ(block.stepCount, 4);
            for (int s = 0; s < 4; ++s) {
                SCOPED_TRACE(s);
                const double power = kTestPowersDbm[s];
                EXPECT_NEAR(block.powerDbm[s], power - c.txShiftDb, kStoredGainTolerance);
                // The held AFC DAC 4136: 300 + 2.5 x 40 ppb; the -40 dBc leakage.
                EXPECT_NEAR(block.modulation[s].frequencyErrorPpm, 0.4, 1e-6);
                EXPECT_NEAR(block.modulation[s].iqOffsetDb, -40.0, 1e-6);
                const LteNsftTxFetch single = MeasureStep(power);
                EXPECT_NEAR(block.powerDbm[s], single.powerDbm, 1e-9);
                EXPECT_NEAR(block.modulation[s].evmPct, single.modulation.evmPct, 1e-9);
                EXPECT_NEAR(block.aclr[s].aclrDb[0], single.aclr.aclrDb[0], 1e-9);
                EXPECT_NEAR(block.sem[s].lowerPeakDbm[0], single.sem.lowerPeakDbm[0], 1e-9);
                EXPECT_NEAR(block.flatness[s].rippleDb[0], single.flatness.rippleDb[0], 1e-9);
            }
        }
        EXPECT_EQ(Block(0, 0, 2).stepCount, 0) << "a route entry the plan does not hold";
        const auto& frequency = confirm_->bands[0].frequencies[0];
        EXPECT_EQ(confirm_->bands[0].band, kBand);
        ASSERT_EQ(frequency.rxRouteCount, 2);
        for (std::size_t route = 0; route < 2; ++route) {
            EXPECT_EQ(frequency.routes[route].route, 4 + route);
            ASSERT_EQ(frequency.routes[route].stepCount, 2);
            for (std::size_t step = 0; step < 2; ++step) {
                SCOPED_TRACE(step);
                const double cell = entries[0].rxPowers[step];
                const LteNsftRxStepResult& rx = RxStep(0, 0, route, step);
                // The compensated main cable: the phone hears the cell; a stored loss above the
                // truth adds its excess to the report.
                EXPECT_NEAR(rx.rssi[0] / 128.0 + kPerRbDb, cell + c.rxShiftDb, kRssiTolerance);
                EXPECT_NEAR(rx.rsrp[0] / 128.0, cell + c.rxShiftDb - 10.0 * std::log10(600.0),
                            kRssiTolerance);
                // Far above sensitivity: the 50 blocks of the step all pass.
                EXPECT_EQ(static_cast<unsigned>(rx.crcOk), quorsim::nsft::kBlocksPerReport);
                EXPECT_EQ(static_cast<unsigned>(rx.crcNg), 0u);
                const LteMixRxReport single = StepModeReport(cell);
                EXPECT_NEAR(rx.rssi[0] / 128.0 + kPerRbDb, single.rssi[0][0] / 128.0,
                            1.0 / 128 + 1e-9);
                EXPECT_NEAR(rx.rssi[1] / 128.0 + kPerRbDb, single.rssi[1][0] / 128.0,
                            1.0 / 128 + 1e-9);
                EXPECT_EQ(rx.rsrq[0], single.rsrq[0][0]);
            }
        }
    }
}

TEST_F(LteLegacyTrxBenchTest, BlockErrorsFollowTheSensitivityTruthAndMoveWithIt) {
    Calibrate();
    // Margins m of 1.2, 0 and -0.6 dB at the antenna: round(50 (3 - m) / 6) errors.
    for (double sensitivity : {kSensitivityDbm, kSensitivityDbm + 3.0}) {
        SCOPED_TRACE(sensitivity);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, sensitivity);
        const Run run = RunPlan({{{15.0}, {sensitivity + 1.2, sensitivity, sensitivity - 0.6}}});
        ASSERT_EQ(run.phone, 0);
        ASSERT_EQ(confirm_->status, 0u);
        const unsigned int errors[] = {15, 25, 30};
        for (std::size_t step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            const LteNsftRxStepResult& rx = RxStep(0, 0, 0, step);
            EXPECT_EQ(static_cast<unsigned>(rx.crcNg), errors[step]);
            EXPECT_EQ(static_cast<unsigned>(rx.crcOk + rx.crcNg), quorsim::nsft::kBlocksPerReport);
        }
    }
}

TEST_F(LteLegacyTrxBenchTest, ACableLossierThanItsCompensationReadsLowOnBothSides) {
    Calibrate();
    // The Tx cable truly loses 4.5 dB and the main cable 4 dB while 3 and 2.5 dB are
    // configured: both read 1.5 dB low.
    quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, kTxCableDb + 1.5}});
    quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, kMainCableDb + 1.5}});
    const Run run = RunPlan({{{15.0, 5.0}, {-70.0}}});
    ASSERT_EQ(run.fetch, 0);
    ASSERT_EQ(confirm_->status, 0u);
    EXPECT_NEAR(Block(0, 0, 0).powerDbm[0] + Offset(), 15.0 - 1.5, kStoredGainTolerance);
    EXPECT_NEAR(Block(0, 0, 0).powerDbm[1] + Offset(), 5.0 - 1.5, kStoredGainTolerance);
    EXPECT_NEAR(RxStep(0, 0, 0, 0).rssi[0] / 128.0 + kPerRbDb, -70.0 - 1.5, kRssiTolerance);
    // The diversity cable is wired but never compensated: its whole loss shows.
    EXPECT_NEAR(RxStep(0, 0, 0, 0).rssi[1] / 128.0 + kPerRbDb, -70.0 - kDiversityCableDb,
                kRssiTolerance);
}

TEST_F(LteLegacyTrxBenchTest, NoiseScattersEachStepAroundTheModel) {
    constexpr double kPowerSigma = 0.1;
    constexpr double kRxSigma = 0.2;
    quorsim::rf::SetNoise({kPowerSigma, 0.0, kRxSigma, 0.0});
    Calibrate();
    constexpr int kRuns = 40;
    double tx = 0.0, txSpread = 0.0, rx = 0.0, rxSpread = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(RunPlan({{{15.0}, {-70.0}}}).fetch, 0);
        const double power = Block(0, 0, 0).powerDbm[0];
        const double rssi = RxStep(0, 0, 0, 0).rssi[0] / 128.0 + kPerRbDb;
        tx += power / kRuns;
        txSpread += std::fabs(power - 15.0) / kRuns;
        rx += rssi / kRuns;
        rxSpread += std::fabs(rssi + 70.0) / kRuns;
    }
    EXPECT_NEAR(tx, 15.0, 4 * kPowerSigma / std::sqrt(kRuns) + 1.0 / 64);
    EXPECT_GT(txSpread, 0.03);
    EXPECT_NEAR(rx, -70.0, 4 * kRxSigma / std::sqrt(kRuns) + kRssiTolerance);
    EXPECT_GT(rxSpread, 0.05);
}

TEST_F(LteLegacyTrxBenchTest, NineEntriesFillTwoBandSlotsAndEachLandsInItsOwnBlock) {
    Calibrate();
    std::vector<Entry> entries;
    for (int e = 0; e < 9; ++e) {
        entries.push_back({{kTestPowersDbm[e % 4]}, {-60.0 - e}});
    }
    const Run run = RunPlan(entries);
    ASSERT_EQ(run.initiate, 0);
    ASSERT_EQ(run.phone, 0);
    ASSERT_EQ(run.fetch, 0);
    for (int e = 0; e < 9; ++e) {
        SCOPED_TRACE(e);
        ASSERT_EQ(Block(e / 8, e % 8, 0).stepCount, 1);
        EXPECT_NEAR(Block(e / 8, e % 8, 0).powerDbm[0] + Offset(), kTestPowersDbm[e % 4],
                    kStoredGainTolerance);
        EXPECT_NEAR(RxStep(e / 8, e % 8, 0, 0).rssi[0] / 128.0 + kPerRbDb, -60.0 - e,
                    kRssiTolerance);
    }
}

TEST_F(LteLegacyTrxBenchTest, AnotherBandsOffsetIsItsOwnTableLessTheCompensationInForce) {
    Calibrate();
    // Band 1's Tx cable table says 5 dB; band 3's 3 dB table is the one configured.
    quorsim::ports::SetBandLoss(SimRat::kLte, 0, 0, quorsim::ports::kEveryCarkit, {{19000, 5.0}});
    ASSERT_EQ(RunPlan({{{15.0}, {}}}).fetch, 0);
    double offset = 99.0;
    ASSERT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, 1, 0, 19500, &offset), 0);
    EXPECT_NEAR(offset, 5.0 - kTxCableDb, 1e-9);
    EXPECT_NEAR(Offset(), 0.0, 1e-12);
    ASSERT_EQ(platform::VANTIX_LTE_GetCableLossOffset_r(0, 1, 1, 21400, &offset), 0);
    EXPECT_EQ(offset, 0.0) << "the downlink carries its own compensation";
    EXPECT_NE(platform::VANTIX_LTE_GetCableLossOffset_r(0, 1, 3, 19500, &offset), 0);
}

TEST_F(LteLegacyTrxBenchTest, AnEntryThePhoneCannotSyncToEndsTheRunAndNothingIsMeasured) {
    Calibrate();
    const std::vector<Entry> entries = {{{15.0}, {-70.0}}};
    struct Case {
        const char* what;
        std::optional<unsigned int> forced;
        double syncDbm;
        std::uint16_t planDl;
        unsigned int status;
    };
    // The sensitivity truth is -100 dBm: a -104 dBm sync downlink is 4 dB below it.
    for (const Case& c : {Case{"forced status 3", 3u, -60.0, kDl, 3u},
                          Case{"sync downlink below sensitivity", std::nullopt, -104.0, kDl, 2u},
                          Case{"the plan's downlink 10 MHz away", std::nullopt, -60.0,
                               static_cast<std::uint16_t>(kDl + 100), 1u}}) {
        SCOPED_TRACE(c.what);
        quorsim::NsftFaults faults;
        faults.txStartStatus = c.forced;
        quorsim::nsft::SetFaults(0, faults);
        LteNsftPlanInstRecord plan = PlanOf(entries, c.syncDbm);
        plan.bands[0].frequencies[0].dlFrequency = c.planDl;
        const Run run = RunBoth(RequestOf(entries), plan);
        ASSERT_EQ(run.initiate, 0);
        EXPECT_EQ(run.phone, 0) << "the phone answers; its confirm says why it did not sync";
        EXPECT_EQ(confirm_->status, c.status);
        EXPECT_EQ(confirm_->failedBand, kBand);
        EXPECT_EQ(confirm_->failedUlFrequency, kUl);
        EXPECT_EQ(confirm_->failedDlFrequency, kDl);
        EXPECT_EQ(confirm_->bands[0].frequencies[0].rxRouteCount, 0);
        EXPECT_NE(run.fetch, 0) << "nothing went on air";
        EXPECT_EQ(Block(0, 0, 0).stepCount, 0);
        EXPECT_TRUE(std::isnan(Block(0, 0, 0).powerDbm[0]));
        S_INSTRUMENT_ERROR_STATUS_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
        EXPECT_NE(record.code, 0u);
    }
}

TEST_F(LteLegacyTrxBenchTest, MalformedRequestsAndPlansAndPlansOverTheLimitsAreRefused) {
    const std::vector<Entry> entries = {{{15.0}, {-70.0}}};
    struct RequestCase {
        const char* what;
        void (*spoil)(LteNsftPlanDutRequest&);
    };
    for (const RequestCase& c : {
             RequestCase{"no band slot", [](LteNsftPlanDutRequest& r) { r.bandSlotCount = 0; }},
             RequestCase{"nine band slots", [](LteNsftPlanDutRequest& r) { r.bandSlotCount = 9; }},
             RequestCase{"an empty slot",
                         [](LteNsftPlanDutRequest& r) { r.slots[0].frequencyCount = 0; }},
             RequestCase{"nine frequency entries",
                         [](LteNsftPlanDutRequest& r) { r.slots[0].frequencyCount = 9; }},
             RequestCase{
                 "nine Tx routes",
                 [](LteNsftPlanDutRequest& r) { r.slots[0].frequencies[0].txRouteCount = 9; }},
             RequestCase{
                 "six Rx steps",
                 [](LteNsftPlanDutRequest& r) { r.slots[0].frequencies[0].rxStepCount = 6; }},
             RequestCase{
                 "nine Tx steps",
                 [](LteNsftPlanDutRequest& r) { r.slots[0].frequencies[0].list.stepCount = 9; }},
             RequestCase{"an unknown bandwidth",
                         [](LteNsftPlanDutRequest& r) { r.slots[0].frequencies[0].bandwidth = 6; }},
         }) {
        SCOPED_TRACE(c.what);
        LteNsftPlanDutRequest request = RequestOf(entries);
        c.spoil(request);
        std::memset(confirm_.get(), 0x5A, sizeof *confirm_);
        EXPECT_NE(platform::QUOR_ERf_Start_TrxNsft_r(0, &request, 20000, confirm_.get()), 0);
        EXPECT_EQ(confirm_->status, 0u);
        EXPECT_EQ(confirm_->bands[0].band, 0);
    }
    // Eight entries of eight steps on two Tx routes: 128 Tx steps, above the instrument's 100.
    std::vector<Entry> many(8, Entry{std::vector<double>(8, 15.0), {}, 2, 1});
    struct PlanCase {
        const char* what;
        LteNsftPlanInstRecord plan;
    };
    LteNsftPlanInstRecord noBand = PlanOf(entries);
    noBand.bandCount = 0;
    LteNsftPlanInstRecord nineSteps = PlanOf(entries);
    nineSteps.bands[0].frequencies[0].list.stepCount = 9;
    LteNsftPlanInstRecord silentRx = PlanOf(entries);
    silentRx.bands[0].frequencies[0].rxPowerDbm[0] = std::nanf("");
    for (const PlanCase& c :
         {PlanCase{"no band entry", noBand}, PlanCase{"nine Tx steps", nineSteps},
          PlanCase{"an Rx step without a power", silentRx},
          PlanCase{"128 Tx steps", PlanOf(many)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &c.plan), 0);
    }
    // With the instrument's limit raised to 128 Tx steps the plan is kept.
    quorsim::NsftInstrumentLimits limits;
    limits.maxTxSteps = 128;
    limits.maxTotalSteps = 200;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    const LteNsftPlanInstRecord manyPlan = PlanOf(many);
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &manyPlan), 0);
    limits.maxTotalSteps = 127;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &manyPlan), 0);
    // Eight entries of eight Tx steps 200 ms wide, one route each, no route gaps: 12,800 ms,
    // above the instrument's 10,000 ms, kept once 12,800 ms are allowed.
    LteNsftPlanInstRecord slow =
        PlanOf(std::vector<Entry>(8, Entry{std::vector<double>(8, 15.0), {}}));
    slow.fddStepWidthMs = 200;
    quorsim::nsft::SetInstrumentLimits(0, quorsim::NsftInstrumentLimits{});
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &slow), 0);
    limits = quorsim::NsftInstrumentLimits{};
    limits.maxTotalTimeMs = 12800;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &slow), 0);
    // A fetch of another plan than the one initiated measures nothing.
    const LteNsftPlanInstRecord other = PlanOf(entries);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_FetchResult_r(0, &other, results_.get()), 0);
    EXPECT_TRUE(std::isnan(Block(0, 0, 0).powerDbm[0]));
    // The presetting names a measured bandwidth and at least one duplex.
    const Q::LteNsftTrxPreSetting good{1, 0, 3, 1, 0};
    const Q::LteNsftTrxPreSetting badBandwidth{1, 0, 6, 1, 0};
    const Q::LteNsftTrxPreSetting noDuplex{1, 0, 3, 0, 0};
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_PreSetting_r(0, &good), 0);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_PreSetting_r(0, &badBandwidth), 0);
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_PreSetting_r(0, &noDuplex), 0);
}

// A plan whose entries carry their own route counts runs at the phone's pace: each route
// costs the route switch time the phone holds for the duplex mode, with no gap of the record.
// Entry A: 2 Tx steps on 3 routes, 1 Rx step on 2; entry B: 1 Tx step on 1 route, 2 Rx steps
// on 1; Tx step width 4 ms, Rx steps 10 ms: 4 x 6 + 10 x 2 + 5 S + 4 x 1 + 10 x 2 + 2 S =
// 68 + 7 S ms. The plan is kept at exactly that time and refused 1 ms below it.
TEST_F(LteLegacyTrxBenchTest, APlanOfEntryRouteCountsTakesThePhonesRouteSwitchTimePerRoute) {
    LteNsftPlanInstRecord plan = PlanOf({{{15.0, 10.0}, {-70.0}, 3, 2}, {{15.0}, {-70.0, -80.0}}});
    plan.fddStepWidthMs = plan.tddStepWidthMs = 4;
    plan.fddRouteGapMs = 5;
    plan.tddRouteGapMs = 10;
    for (Q::LteNsftListBand& band : plan.bands) {
        band.txRouteCount = band.rxRouteCount = Q::kLteNsftListStepRouteCounts;
    }
    plan.bands[0].frequencies[0].txRouteCount = 3;
    plan.bands[0].frequencies[0].rxRouteCount = 2;
    plan.bands[0].frequencies[1].txRouteCount = 1;
    plan.bands[0].frequencies[1].rxRouteCount = 1;
    const auto keptWithin = [&](const LteNsftPlanInstRecord& p, std::uint32_t timeMs) {
        quorsim::NsftInstrumentLimits limits;
        limits.maxTotalTimeMs = timeMs;
        quorsim::nsft::SetInstrumentLimits(0, limits);
        const bool kept = platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &p) == 0;
        limits.maxTotalTimeMs = timeMs - 1;
        quorsim::nsft::SetInstrumentLimits(0, limits);
        return kept && platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &p) != 0;
    };
    // A phone never given a switch time switches in 10 ms.
    EXPECT_TRUE(keptWithin(plan, 68 + 7 * 10));
    // One that takes them, given 3 ms for FDD and 7 ms for TDD.
    quorsim::capability::SetLteCalibrationItem(0, 55, 1);  // bit 0: the item is offered
    const unsigned char times[2] = {3, 7};
    ASSERT_EQ(platform::QUOR_ERf_SetListModeRouteSwitchTime_r(0, 5000, times), 0);
    EXPECT_TRUE(keptWithin(plan, 68 + 7 * 3));
    plan.bands[0].duplexMode = 0;
    EXPECT_TRUE(keptWithin(plan, 68 + 7 * 7));
}

// An instrument runs its own plan's steps, so at the fetch it finds where the phone's run left
// them: a step the phone ran with other Tx or Rx route counts than the plan gives it (whether
// its band entry or, where the band entry says 0xFFFF, the step carries them), a step of the
// plan the phone never ran, or one the phone ran that the plan does not hold. The fetch then
// measures nothing; with every step's counts agreeing it measures each. A fetch that names the
// initiated plan with another step's counts measures nothing either.
TEST_F(LteLegacyTrxBenchTest, AFetchFindsTheStepsThePhoneRanOutOfThePlan) {
    Calibrate();
    const Entry one{{15.0}, {-70.0}};
    const Entry twoTx{{15.0}, {-70.0}, 2, 1};
    const Entry twoRx{{15.0}, {-70.0}, 1, 2};
    // The plan of `entries` whose steps carry their own route counts.
    const auto perStep = [](const std::vector<Entry>& entries) {
        LteNsftPlanInstRecord plan = PlanOf(entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Q::LteNsftListBand& band = plan.bands[i / 8];
            band.txRouteCount = band.rxRouteCount = Q::kLteNsftListStepRouteCounts;
            band.frequencies[i % 8].txRouteCount = entries[i].txRoutes;
            band.frequencies[i % 8].rxRouteCount = entries[i].rxRoutes;
        }
        return plan;
    };
    struct Case {
        const char* what;
        std::vector<Entry> phone;
        LteNsftPlanInstRecord plan;
        bool measured;
    };
    const Case cases[] = {
        {"each step's counts agree", {one, twoTx}, perStep({one, twoTx}), true},
        {"the band entry's counts agree", {twoTx}, PlanOf({twoTx}), true},
        {"a step of two Tx routes the plan counts one", {one, twoTx}, perStep({one, one}), false},
        {"a step of two Rx routes the plan counts one", {twoRx}, perStep({one}), false},
        {"a step of two Tx routes its band entry counts one", {twoTx}, PlanOf({one}), false},
        {"a step of the plan the phone never ran", {one}, perStep({one, one}), false},
        {"a step the phone ran that the plan does not hold", {one, one}, perStep({one}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run run = RunBoth(RequestOf(c.phone), c.plan);
        ASSERT_EQ(run.initiate, 0);
        ASSERT_EQ(run.phone, 0);
        EXPECT_EQ(confirm_->status, 0u);
        if (c.measured) {
            EXPECT_EQ(run.fetch, 0);
            EXPECT_EQ(Block(0, 0, 0).stepCount, 1);
            EXPECT_FALSE(std::isnan(Block(0, 0, 0).powerDbm[0]));
            continue;
        }
        EXPECT_NE(run.fetch, 0);
        EXPECT_TRUE(std::isnan(Block(0, 0, 0).powerDbm[0]));
    }
    const LteNsftPlanInstRecord initiated = perStep({one, twoTx});
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Initiate_r(0, &initiated), 0);
    const LteNsftPlanDutRequest request = RequestOf({one, twoTx});
    ASSERT_EQ(platform::QUOR_ERf_Start_TrxNsft_r(0, &request, 20000, confirm_.get()), 0);
    const LteNsftPlanInstRecord other = perStep({one, one});
    EXPECT_NE(platform::VANTIX_LTE_NSFT_ListMode_FetchResult_r(0, &other, results_.get()), 0);
    EXPECT_TRUE(std::isnan(Block(0, 0, 0).powerDbm[0]));
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_FetchResult_r(0, &initiated, results_.get()), 0);
}

TEST_F(LteLegacyTrxBenchTest, ASweepEntrySendsAsManyStepsAsTheInstrumentsListTriggers) {
    Calibrate();
    const std::vector<Entry> entries = {{{}, {}}};
    LteNsftPlanDutRequest request = RequestOf(entries);
    Q::LteNsftTrxFrequency& f = request.slots[0].frequencies[0];
    f.sweep = 1;
    // From 23 dBm down 8 dB a step: 23 and 15 dBm, levels the table holds.
    f.sweepSteps.startQ8 = 23 * 256;
    f.sweepSteps.stepQ8 = -8 * 256;
    LteNsftPlanInstRecord plan = PlanOf(entries);
    Q::LteNsftListFrequency& planned = plan.bands[0].frequencies[0];
    planned.sweepFlag = 1;
    planned.sweep.stepCount = 2;
    planned.sweep.checks[0] = 1;
    planned.sweep.startDbm = 23.0f;
    planned.sweep.stepDb = -8.0f;
    planned.sweep.stopDbm = 15.0f;
    const Run run = RunBoth(request, plan);
    ASSERT_EQ(run.phone, 0);
    ASSERT_EQ(run.fetch, 0);
    const LteNsftTxResultBlock& block = Block(0, 0, 0);
    ASSERT_EQ(block.stepCount, 2);
    EXPECT_NEAR(block.powerDbm[0], 23.0, kStoredGainTolerance);
    EXPECT_NEAR(block.powerDbm[1], 15.0, kStoredGainTolerance);
    EXPECT_TRUE(std::isnan(block.modulation[0].evmPct)) << "the sweep asks the power only";
}

// A phone that reads the sweep's own count: it sends that many steps whatever the instrument's
// list holds, on RB allocation 1 before the change step and allocation 2 from it. The route is
// rated 23 dBm here; 10 MHz QPSK on more than 12 RBs takes 1 dB of MPR, so a 23 dBm step reads
// 23 on 12 RBs and 22 on 20 or 50. A count below the instrument's leaves a step it finds nowhere
// on air: the fetch fails and measures nothing.
TEST_F(LteLegacyTrxBenchTest, APhoneThatReadsTheSweepsCountSendsItOnBothAllocations) {
    Calibrate();
    quorsim::mmrf_power::PowerProfile power;
    power.maxPrfRoutes.push_back({kBand, 9, 1, {20000}, {23 * 32}});
    quorsim::mmrf_power::SetProfile(0, power);
    quorsim::lte_v5::SetSweepStepCount(0, true);
    struct Case {
        const char* what;
        std::uint8_t phoneSteps;
        std::uint8_t instrumentSteps;
        std::uint8_t rb1Length;
        std::uint8_t rb2Length;
        std::uint8_t changeStep;
        std::vector<double> expectedDbm;  // empty: the fetch fails
    };
    for (const Case& c : {
             Case{"narrow, then wide from step 1", 3, 3, 12, 20, 1, {23.0, 22.0, 22.0}},
             Case{"wide, then narrow from step 2", 3, 3, 50, 12, 2, {22.0, 22.0, 23.0}},
             Case{"the change step beyond the count", 2, 2, 12, 20, 5, {23.0, 23.0}},
             Case{"one step more than the instrument's", 3, 2, 12, 12, 1, {23.0, 23.0}},
             Case{"one step fewer than the instrument's", 1, 2, 12, 12, 1, {}},
         }) {
        SCOPED_TRACE(c.what);
        const std::vector<Entry> entries = {{{}, {}}};
        LteNsftPlanDutRequest request = RequestOf(entries);
        Q::LteNsftTrxFrequency& f = request.slots[0].frequencies[0];
        f.sweep = 1;
        // Every step at 23 dBm, a level the table holds.
        f.sweepCount.startQ8 = 23 * 256;
        f.sweepCount.stepQ8 = 0;
        f.sweepCount.stepCount = c.phoneSteps;
        f.sweepCount.rbOffset1 = 3;
        f.sweepCount.rbLength1 = c.rb1Length;
        f.sweepCount.rbOffset2 = 0;
        f.sweepCount.rbLength2 = c.rb2Length;
        f.sweepCount.rbChangeStep = c.changeStep;
        LteNsftPlanInstRecord plan = PlanOf(entries);
        Q::LteNsftListFrequency& planned = plan.bands[0].frequencies[0];
        planned.sweepFlag = 1;
        planned.sweep.stepCount = c.instrumentSteps;
        planned.sweep.checks[0] = 1;
        planned.sweep.startDbm = 23.0f;
        const Run run = RunBoth(request, plan);
        ASSERT_EQ(run.phone, 0);
        const LteNsftTxResultBlock& block = Block(0, 0, 0);
        if (c.expectedDbm.empty()) {
            EXPECT_NE(run.fetch, 0);
            EXPECT_TRUE(std::isnan(block.powerDbm[0]));
            continue;
        }
        ASSERT_EQ(run.fetch, 0);
        ASSERT_EQ(block.stepCount, c.instrumentSteps);
        for (std::size_t s = 0; s < c.expectedDbm.size() && s < c.instrumentSteps; ++s) {
            EXPECT_NEAR(block.powerDbm[s], c.expectedDbm[s], kStoredGainTolerance) << s;
        }
    }
}

// The SAW-path pass: after the path flag the phone's test steps go out on the band route's
// filter-mode path, by the record it holds for that path and through the path's own 1.8 dB
// insertion loss, until the LTE test mode stops.
class LteSawPathBenchTest : public LteLegacyTrxBenchTest {
  protected:
    static constexpr double kSawLossDb = 1.8;
    void SetUp() override {
        LteLegacyTrxBenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.mmrf.tx[{0, 9}].sawPathLossDb = kSawLossDb;
        quorsim::truth::Set(0, truth);
        Calibrate();
    }
    // The filter-mode record: what a calibration that measured the SAW path writes (its gains
    // the route's true gains less the path's loss), or the normal path's record.
    void HoldSawRecord(bool measuredOnTheSawPath) {
        const LteTpcRecord record = CalibratedRecord(measuredOnTheSawPath ? -kSawLossDb : 0.0);
        ASSERT_EQ(platform::QUOR_ERf_SetFilterModeTpcSetting_r(0, kBand, &record, 5000), 0);
    }
    // A pass of the plan at 20 and 5 dBm (the PA well below compression even on the lossier path):
    // each step's power.
    std::vector<double> Pass() {
        const Run run = RunPlan({{{20.0, 5.0}, {-70.0}}});
        EXPECT_EQ(run.phone, 0);
        EXPECT_EQ(run.fetch, 0);
        return {Block(0, 0, 0).powerDbm[0] + Offset(), Block(0, 0, 0).powerDbm[1] + Offset()};
    }
};

TEST_F(LteSawPathBenchTest, TheSecondPassMeasuresTheSawPathByWhatThePhoneHoldsForIt) {
    struct Case {
        const char* what;
        bool flag;
        bool sawCalibrated;
        bool stopAfterFlag;
        double belowDb;  // how far below each test power the pass reads
    };
    for (const Case& c :
         {Case{"first pass", false, true, false, 0.0},
          Case{"SAW pass, SAW-calibrated record", true, true, false, 0.0},
          Case{"SAW pass, the normal path's record", true, false, false, kSawLossDb},
          Case{"after the test mode stops", true, false, true, 0.0}}) {
        SCOPED_TRACE(c.what);
        HoldSawRecord(c.sawCalibrated);
        if (c.flag) {
            ASSERT_EQ(platform::QUOR_ERf_SetPathFlag_r(0, 5000), 0);
        }
        if (c.stopAfterFlag) {
            ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(0, 5000), 0);
        }
        const std::vector<double> powers = Pass();
        EXPECT_NEAR(powers[0], 20.0 - c.belowDb, kStoredGainTolerance);
        EXPECT_NEAR(powers[1], 5.0 - c.belowDb, kStoredGainTolerance);
        // A traditional step in the same state reads the same.
        EXPECT_NEAR(MeasureStep(20.0).powerDbm, powers[0], 1e-9);
        ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(0, 5000), 0);
    }
}

TEST_F(LteSawPathBenchTest, TheSawPassSeesTheCableAndTheNoiseLikeAnyOther) {
    HoldSawRecord(true);
    // A Tx cable 1.5 dB lossier than its compensation: the SAW pass reads 1.5 dB low.
    quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, kTxCableDb + 1.5}});
    ASSERT_EQ(platform::QUOR_ERf_SetPathFlag_r(0, 5000), 0);
    std::vector<double> powers = Pass();
    EXPECT_NEAR(powers[0], 20.0 - 1.5, kStoredGainTolerance);
    EXPECT_NEAR(powers[1], 5.0 - 1.5, kStoredGainTolerance);

    quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, kTxCableDb}});
    constexpr double kSigma = 0.1;
    quorsim::rf::SetNoise({kSigma, 0.0, 0.0, 0.0});
    constexpr int kRuns = 30;
    double mean = 0.0, spread = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        const double power = Pass()[0];
        mean += power / kRuns;
        spread += std::fabs(power - 20.0) / kRuns;
    }
    EXPECT_NEAR(mean, 20.0, 4 * kSigma / std::sqrt(kRuns) + 1.0 / 64);
    EXPECT_GT(spread, 0.03);
}

TEST_F(LteSawPathBenchTest, AFailedPathFlagLeavesThePhoneOnItsNormalPath) {
    HoldSawRecord(false);
    quorsim::failures::Inject({"QUOR_ERf_SetPathFlag_r", 1, 1, 0, 1, "", 0});
    EXPECT_NE(platform::QUOR_ERf_SetPathFlag_r(0, 5000), 0);
    const std::vector<double> powers = Pass();
    EXPECT_NEAR(powers[0], 20.0, kStoredGainTolerance) << "not the SAW path's 18.2 dBm";
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace quorsim_test
