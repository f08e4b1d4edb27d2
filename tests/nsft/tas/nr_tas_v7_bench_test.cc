// The traditional NR FR1 TAS test on a multi-port bench: an n78 phone whose verify list has Tx
// car kit 1 in TAS state (0,0), Tx car kit 2 in states (1,0) and (1,1) (one Tx path, two Rx
// states) and a second route on car kit 1 in state (2,2) whose Rx-main path logic is 2 (the
// NR test ignores path logic). Each car kit has its own port. What each row must read comes
// from the bench truth (the phone's output at the requested power, the held state's path
// error or gain on the switched car kit, the true and the compensated cable) and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/nr_tas_v7_class.h"
#include "nsft/tas/tas_bench_phone.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_nr.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr uint16_t kBand = 78;
constexpr uint32_t kUlKhz = 3450000;
constexpr double kCellDbm = -70.0;

std::string NrCfg(const std::string& caseText = "Uplink Power(dBm)=20\n") {
    return "[NR TAS Common Settings]\nTX Toggle Bandwidth(MHz)=20\nRX Toggle Bandwidth(MHz)=20\n"
           "\n[NR TAS Test Case_1]\nBAND Indicator=n78\nUplink Frequency(1KHz)=3450000\n"
           "Downlink Frequency(1KHz)=3450000\nUplink Bandwidth(MHz)=20\n"
           "Downlink Bandwidth(MHz)=20\nMax TX Power(dBm)=22\nMin TX Power(dBm)=18\n"
           "Downlink Power(dBm)=-70\nMax RX RSSI(dBm)=-60\nMin RX RSSI(dBm)=-80\n" +
           caseText;
}

struct Path {
    int state, carkit;
    double db;
};
// Tx errors per (Tx state, Tx car kit); Rx gains per (Rx state) on car kits 3 (main) and 4.
constexpr Path kTxTruth[] = {{0, 1, 0.5}, {1, 2, -1.2}, {2, 1, 0.3}};
struct RxTruth {
    int state;
    double main, diversity;
};
constexpr RxTruth kRxTruth[] = {{0, 1.0, -2.0}, {1, -1.0, 2.0}, {2, 0.5, -0.5}};

class NrTasV7BenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().nrTables.bands = {{kBand, 0, 0}};
        MMTST_TAS_VERIFY_INFO_T rxmOnly = Entry(kBand, 22, 32, 2, 2, 1, 3, 4);
        rxmOnly.rxGroup1[0] = 2;
        Phone().tasVerify.lists[5] = {Entry(kBand, 21, 31, 0, 0, 1, 3, 4),
                                      Entry(kBand, 21, 31, 1, 0, 2, 3, 4),
                                      Entry(kBand, 21, 31, 1, 1, 2, 3, 4), rxmOnly};
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        for (const uint16_t route : {21, 22}) {
            quorsim::MmrfTxRouteTruth tx;
            tx.band = kBand;
            tx.lowKhz = 3300000;
            tx.highKhz = 3800000;
            tx.bandwidthsKhz = {20000};
            tx.saturationDbm = 40.0;
            for (double& gain : tx.paGainDb) {
                gain = tx.nominalPaGainDb;
            }
            truth.mmrf.tx[{1, route}] = tx;
        }
        for (const uint16_t route : {31, 32}) {
            quorsim::MmrfRxRouteTruth rx;
            rx.band = kBand;
            rx.lowKhz = 3300000;
            rx.highKhz = 3800000;
            truth.mmrf.rx[{1, route}] = rx;
        }
        quorsim::truth::Set(Id(), truth);
        Cables(4.0, 4.0);
        for (const Path& p : kTxTruth) {
            quorsim::TasPathTruth t;
            t.txErrorDb = p.db;
            quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, p.state, p.carkit, t);
        }
        for (const RxTruth& r : kRxTruth) {
            quorsim::TasPathTruth main, diversity;
            main.mainGainDb = r.main;
            diversity.diversityGainDb = r.diversity;
            quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, r.state, 3, main);
            quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kBand, r.state, 4, diversity);
        }
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_MULTIPORT, 1);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        quorsim::nsft::SetNrFaults(Id(), {});
        test.reset();
        MmrfPhoneTest::TearDown();
    }
    // Car kits 1 and 2 are Tx ports 5 and 6, car kit 3 the Rx-main port 7, car kit 4 the
    // Rx-diversity port 8; each loses `trueDb`, the instrument compensates `compensatedDb`.
    void Cables(double trueDb, double compensatedDb) {
        struct Wire {
            int carkit, type, port;
        };
        for (const Wire& w : {Wire{1, 0, 5}, Wire{2, 0, 6}, Wire{3, 1, 7}, Wire{4, 2, 8}}) {
            quorsim::ports::SetPort(SimRat::kNr, kBand, w.carkit, w.type, w.port);
            quorsim::ports::SetBandLoss(SimRat::kNr, kBand, w.type, quorsim::ports::kEveryCarkit,
                                        {{15000, compensatedDb}, {40000, compensatedDb}});
            quorsim::rf::SetTrueLoss(Id(), w.port, w.type, {{15000, trueDb}, {40000, trueDb}});
        }
        // The instrument names the diversity car kit's port as an Rx port too.
        quorsim::ports::SetPort(SimRat::kNr, kBand, 4, 1, 8);
    }
    uint32_t RunNr(int32_t* code = nullptr, bool tx = true, bool rx = true) {
        test.reset();
        TasRunFlags flags;
        flags.tx = tx;
        flags.rx = rx;
        flags.multiPort = true;
        test = std::make_unique<CNrTasV7Class>(Handle(), static_cast<uint32_t>(Id()), flags);
        const uint32_t result = test->Run();
        if (code != nullptr) {
            *code = result == 0 ? 0 : static_cast<ITasInterface&>(*test).ErrorStatus().GetCode();
        }
        return result;
    }
    // What the phone sends when told `dbm` on route 21 (its PA and compression truth).
    double SentDbm(double dbm) const {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, 21});
        return quorsim::mmrf_truth::CompressedTxDbm(
            tx, dbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, kUlKhz) - tx.nominalPaGainDb);
    }
    std::vector<std::vector<int>> TxPaths() const {
        std::vector<std::vector<int>> paths;
        for (const nr_tas_v7::TxResult& r : test->TestCases()[0].txResults) {
            paths.push_back({r.route, r.carkit, r.txState, r.rxState});
        }
        return paths;
    }
    void ExpectTheTruth(double tolerance, double shiftDb = 0.0) {
        const auto& c = test->TestCases()[0];
        ASSERT_EQ(c.txResults.size(), 3u);
        const double txErrors[] = {0.5, -1.2, 0.3};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.txResults[i].power, SentDbm(20.0) + txErrors[i] + shiftDb, tolerance)
                << i;
        }
        ASSERT_EQ(c.rxResults.size(), 4u);
        const int rxStates[] = {0, 0, 1, 2};
        const uint16_t rxRoutes[] = {31, 31, 31, 32};
        for (size_t i = 0; i < 4; ++i) {
            const RxTruth& t = kRxTruth[rxStates[i]];
            // The phone reports the level behind its own front end, which loses its route's
            // loss on each path.
            const quorsim::MmrfRxRouteTruth rx =
                quorsim::truth::Of(Id()).mmrf.rx.at({1, rxRoutes[i]});
            const double* loss = rx.lossDb;
            EXPECT_NEAR(c.rxResults[i].main, kCellDbm + t.main - loss[0] + shiftDb, tolerance) << i;
            EXPECT_NEAR(c.rxResults[i].diversity, kCellDbm + t.diversity - loss[1] + shiftDb,
                        tolerance)
                << i;
        }
    }

    std::unique_ptr<CNrTasV7Class> test;
};

TEST_F(NrTasV7BenchTest, WalksTheVerifyListWithDedupeOnlyAndChecksAtTheEnd) {
    UseCfg(NrCfg());
    int32_t code = -1;
    ASSERT_EQ(RunNr(&code), 0u) << code;
    // The second entry of car kit 2 is not Tx-measured again; the Rx-main-only entry is.
    EXPECT_EQ(TxPaths(),
              (std::vector<std::vector<int>>{{21, 1, 0, 0}, {21, 2, 1, 0}, {22, 1, 2, 2}}));
    ExpectTheTruth(0.1);
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 3u);
    EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 4u);  // both antennas at once
    // Every row judged once, at the end, against the CFG's limits.
    size_t tx = 0, rx = 0;
    for (const LteTasCheckRow& r : test->CheckRows()) {
        EXPECT_FALSE(r.failed) << r.header << " " << r.name;
        const bool isTx = std::strcmp(r.name, "TX Power") == 0;
        (isTx ? tx : rx)++;
        EXPECT_EQ(r.max, isTx ? 22.0 : -60.0);
        EXPECT_EQ(r.min, isTx ? 18.0 : -80.0);
    }
    EXPECT_EQ(tx, 3u);
    EXPECT_EQ(rx, 8u);
}

TEST_F(NrTasV7BenchTest, NoiseOnALossyCompensatedCableStillReadsTheTruth) {
    Cables(9.0, 9.0);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);
    UseCfg(NrCfg());
    int32_t code = -1;
    ASSERT_EQ(RunNr(&code), 0u) << code;
    ExpectTheTruth(0.15);
}

// 3 dB more loss than compensated: every Tx row falls below 18 dBm, yet nothing stops during
// the test; every row is reported and the end check fails, also with "Check Result Per Test
// Case" off.
TEST_F(NrTasV7BenchTest, ALossyCableFailsAtTheEndOnly) {
    Cables(7.0, 4.0);
    for (const char* perCase : {"", "Check Result Per Test Case=0\n"}) {
        SCOPED_TRACE(perCase);
        UseCfg(NrCfg() + "\n[NR TAS Common Settings]\n" + perCase);
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        int32_t code = -1;
        EXPECT_EQ(RunNr(&code), 1u);
        EXPECT_EQ(code, 4000);
        // Judged at the end, the failure names the check.
        const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("QUORCalibrationLibrary::CNrTasV7Class::StartCheck() ") !=
                   std::string::npos;
        }));
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 3u);
        EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 4u);
        ExpectTheTruth(0.1, -3.0);
        for (const LteTasCheckRow& r : test->CheckRows()) {
            if (std::strcmp(r.name, "TX Power") == 0) {
                EXPECT_TRUE(r.failed) << r.header;
            }
        }
    }
}

// Car-kit power mode: each entry is measured once per slot of its Tx car kit on the TX index
// its Tx path logic names (0 here), at the slot's power, judged against the slot's limits.
TEST_F(NrTasV7BenchTest, CarkitPowerModeGivesEachResultItsSlotsPowerAndLimits) {
    UseCfg(
        NrCfg("Enable Carkit Power=1\nUplink Power(dBm) TX0 Carkit=18,16\n"
              "Uplink Power(dBm) TX0 Carkit_Index=1,2\nMax Tx Power(dBm) TX0 Carkit=1,1.5\n"
              "Min Tx Power(dBm) TX0 Carkit=-1,-1.5\n"));
    int32_t code = -1;
    ASSERT_EQ(RunNr(&code, true, false), 0u) << code;
    const auto& results = test->TestCases()[0].txResults;
    ASSERT_EQ(results.size(), 3u);
    const struct {
        double slot, error, max, min;
    } want[] = {{18.0, 0.5, 19.0, 17.0}, {16.0, -1.2, 17.5, 14.5}, {18.0, 0.3, 19.0, 17.0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(results[i].power, SentDbm(want[i].slot) + want[i].error, 0.1) << i;
        EXPECT_EQ(results[i].max, want[i].max) << i;
        EXPECT_EQ(results[i].min, want[i].min) << i;
    }
    for (const LteTasCheckRow& r : test->CheckRows()) {
        EXPECT_FALSE(r.failed) << r.header;
    }
}

TEST_F(NrTasV7BenchTest, AReportEmptyFiveTimesGives4012) {
    quorsim::NrNsftFaults faults;
    faults.mixRxReportEmpty = true;
    quorsim::nsft::SetNrFaults(Id(), faults);
    UseCfg(NrCfg());
    testing_support::CapturedLog log;
    int32_t code = -1;
    EXPECT_EQ(RunNr(&code, false, true), 1u);
    EXPECT_EQ(code, 4012);
    EXPECT_EQ(Sent("QUOR_NRf_GetMixRxReport_V7_r"), 5u);
    const std::string detail = static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail();
    EXPECT_NE(detail.find("Testcase:1, Band:78, TestPath:31"), std::string::npos) << detail;
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "QUORCalibrationLibrary::CNrTasV7Class::StartGetRxTestReport: wait timeout "
                        "- measurement count also zero."),
              lines.end());
}

// A counter reset the phone refuses is 4010: named first by the reset step with the command and
// its code, then thrown with the test case's detail by the Rx step.
TEST_F(NrTasV7BenchTest, ARefusedCounterResetIs4010NamedByItsStep) {
    UseCfg(NrCfg());
    quorsim::FailureSpec failure;
    failure.function = "QUOR_NRf_ResetCounter_r";
    failure.handle = Id();
    failure.result = 7;
    quorsim::failures::Inject(failure);
    testing_support::CapturedLog log;
    int32_t code = -1;
    EXPECT_EQ(RunNr(&code, false, true), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(code, 4010);
    const std::string detail = static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail();
    EXPECT_NE(detail.find("Testcase:1, Band:78, TestPath:31"), std::string::npos) << detail;
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
    const auto named = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(named("QUORCalibrationLibrary::CNrTasV7Class::ResetCounter() "), 1);
    EXPECT_EQ(named("QUORCalibrationLibrary::CNrTasV7Class::TasRxTestByStep() "), 1);
    EXPECT_EQ(Sent("QUOR_NRf_GetMixRxReport_V7_r"), 0u);
}

// A refused Tx or Rx presetting ends the test with 5009, named by the test's own presetting
// step in its error line; nothing of that direction is measured.
TEST_F(NrTasV7BenchTest, ARefusedPresettingEndsTheTestWith5009UnderItsOwnStep) {
    const struct {
        unsigned int nth;  // the first presetting is the Tx one, the second the Rx one
        const char* step;
        const char* notSent;
    } cases[] = {
        {1, "QUORCalibrationLibrary::CNrTasV7Class::TesterTxPreSetting() ",
         "VANTIX_NR_TRAD_NSFT_FetchTxResult_r"},
        {2, "QUORCalibrationLibrary::CNrTasV7Class::TesterRxPreSetting() ",
         "QUOR_NRf_GetMixRxReport_V7_r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        test.reset();
        UseCfg(NrCfg());
        quorsim::FailureSpec failure;
        failure.function = "VANTIX_NR_TRAD_NSFT_PreSetting_r";
        failure.handle = Id();
        failure.nthCall = c.nth;
        failure.result = -1;
        quorsim::failures::Inject(failure);
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        int32_t code = -1;
        EXPECT_EQ(RunNr(&code), 1u);
        quorsim::failures::Clear();
        EXPECT_EQ(code, 5009);
        const std::string detail = static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail();
        EXPECT_EQ(detail, "VANTIX_NR_TRAD_NSFT_PreSetting_r");
        const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.step) != std::string::npos;
        }));
        EXPECT_EQ(Sent(c.notSent), 0u);
    }
}

// A case without frequencies tests at its band's centres (n78: 3300-3800 MHz both ways); a band
// the NR tables do not know has none and is refused before anything is sent.
TEST_F(NrTasV7BenchTest, MissingFrequenciesAreTheBandCentreAnUnknownBandIsRefused) {
    UseCfg(
        "[NR TAS Common Settings]\nTX Toggle Bandwidth(MHz)=20\n"
        "[NR TAS Test Case_1]\nBAND Indicator=n78\nUplink Bandwidth(MHz)=20\n");
    int32_t code = -1;
    RunNr(&code, true, false);
    ASSERT_EQ(test->TestCases().size(), 1u);
    EXPECT_EQ(test->TestCases()[0].uplinkKhz, 3550000u);
    EXPECT_EQ(test->TestCases()[0].downlinkKhz, 3550000u);
    EXPECT_FALSE(test->TestCases()[0].fdd);

    UseCfg("[NR TAS Test Case_1]\nBAND Indicator=n999\n");
    quorsim::journal::Clear();
    EXPECT_EQ(RunNr(&code), 1u);
    EXPECT_EQ(code, 2002);
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
}

// The cell level is held as a float: one that is no number or that a float cannot hold is
// refused naming the case's section and key before anything is sent.
TEST_F(NrTasV7BenchTest, ACellLevelAFloatCannotHoldIsRefusedBeforeAnythingIsSent) {
    const std::string base = NrCfg();
    const std::string line = "Downlink Power(dBm)=-70";
    ASSERT_NE(base.find(line), std::string::npos);
    for (const char* value : {"1e300", "nan", "-3.5e38"}) {
        SCOPED_TRACE(value);
        std::string cfg = base;
        cfg.replace(cfg.find(line), line.size(), std::string("Downlink Power(dBm)=") + value);
        UseCfg(cfg);
        quorsim::journal::Clear();
        int32_t code = -1;
        EXPECT_EQ(RunNr(&code), 1u);
        EXPECT_EQ(code, 1002);
        EXPECT_EQ(std::string(static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail()),
                  std::string("Section:[NR TAS Test Case_1], Keyword:Downlink Power(dBm), value:") +
                      value);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
    }
    // Any level a float holds is read as written.
    for (const char* value : {"-140.5", "10.5", "-170"}) {
        SCOPED_TRACE(value);
        std::string cfg = base;
        cfg.replace(cfg.find(line), line.size(), std::string("Downlink Power(dBm)=") + value);
        UseCfg(cfg);
        int32_t code = -1;
        RunNr(&code);
        EXPECT_NE(code, 1002) << static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail();
    }
}

TEST_F(NrTasV7BenchTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseCfg(NrCfg());
    ExpectEachCallFailsTheTest(
        Id(), [&] { test.reset(); }, [&](int32_t* code) { return RunNr(code); },
        "QUOR_NRf_TestStop_V7_r");
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
