// The NR SRS test run on the bench: a phone with an n78 and an n1 Tx route, its TAS verify list
// and the TAS states' path errors set as truth, measured through lossy compensated cables.
// What the test must measure is foreseen from that truth (what the phone sends at the case's
// power, the held state's path error) and the limits of the CFG text, never from what the
// instrument read or the test logged.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nsft/nr/nr_srs_v7_test.h"
#include "platform/sibling_calls.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_srs.h"
#include "quorsim/tas.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

constexpr int kTdd = 78;
constexpr int kFdd = 1;
constexpr uint16_t kTddRoute = 21;
constexpr uint16_t kFddRoute = 22;
constexpr uint16_t kTddRxRoute = 31;
constexpr uint16_t kFddRxRoute = 32;
constexpr uint32_t kTddUlKhz = 3450000;
constexpr uint32_t kFddUlKhz = 1950000;
constexpr int kCarkit = 1;
constexpr double kCaseDbm = 21.0;
constexpr double kLowStateDb = -7.0;  // TAS state 2 on n1
constexpr int kLowState = 2;
constexpr size_t kNrSyncFreeWord = 10;  // the NR capability word of the sync-free test

NrTasVerifyEntry Entry(uint16_t band, uint16_t route, uint8_t txState, uint8_t rxState,
                       uint8_t rxm = kCarkit, uint8_t rxd = 0xFF) {
    NrTasVerifyEntry entry{};
    entry.band = band;
    entry.txRoute = route;
    entry.rxSyncRoute = band == kTdd ? kTddRxRoute : kFddRxRoute;
    entry.txTasState = txState;
    entry.rxTasState = rxState;
    entry.txCarkit = kCarkit;
    entry.rxmCarkit = rxm;
    entry.rxdCarkit = rxd;
    return entry;
}

std::string CaseSection(int n, const char* band, uint32_t ulKhz, int rbOffset = 10) {
    return "[NR SRS NSFT Test Case_" + std::to_string(n) + "]\nBAND Indicator=" + band +
           "\nUplink Frequency(1Khz)=" + std::to_string(ulKhz) +
           "\nUplink Bandwidth(MHz)=20\nUplink Power (dBm)=21\nUplink RB Offset=" +
           std::to_string(rbOffset) +
           "\nUplink RB Length=10\nUplink SCS (KHz)=30\nMax TX Power (dBm)=24\n"
           "Min TX Power (dBm)=18\n";
}

class NrSrsV7BenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().nrTables.bands = {{kFdd, 0, 0}, {kTdd, 0, 0}};
        Phone().nrTables.rxType1Routes = {{kFdd, kFddRxRoute}, {kTdd, kTddRxRoute}};

        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth tdd;
        tdd.band = kTdd;
        tdd.lowKhz = 3300000;
        tdd.highKhz = 3800000;
        tdd.bandwidthsKhz = {20000};
        tdd.saturationDbm = 30.0;
        for (double& gain : tdd.paGainDb) {
            gain = 20.0;
        }
        tdd.nominalPaGainDb = 20.0;
        quorsim::MmrfTxRouteTruth fdd = tdd;
        fdd.band = kFdd;
        fdd.lowKhz = 1920000;
        fdd.highKhz = 1980000;
        truth.mmrf.tx[{1, kTddRoute}] = tdd;
        truth.mmrf.tx[{1, kFddRoute}] = fdd;
        quorsim::MmrfRxRouteTruth rx;
        rx.band = kTdd;
        rx.lowKhz = 3300000;
        rx.highKhz = 3800000;
        truth.mmrf.rx[{1, kTddRxRoute}] = rx;
        rx.band = kFdd;
        rx.lowKhz = 2110000;
        rx.highKhz = 2170000;
        truth.mmrf.rx[{1, kFddRxRoute}] = rx;
        quorsim::truth::Set(Id(), truth);

        int port = 4;
        for (const int band : {kTdd, kFdd}) {
            for (int type = 0; type < 3; ++type) {
                quorsim::ports::SetBandCarkit(SimRat::kNr, band, type, kCarkit);
                quorsim::ports::SetPort(SimRat::kNr, band, kCarkit, type, ++port);
            }
        }
        UseCables(3.0, 3.0);
        quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kFdd, kLowState, quorsim::ports::kEveryCarkit,
                                   {kLowStateDb, 0.0, 0.0});
        // Three entries, the second the first's path again under another state.
        quorsim::srs::SetVerifyList(Id(),
                                    {Entry(kTdd, kTddRoute, 0, 0), Entry(kTdd, kTddRoute, 1, 1),
                                     Entry(kFdd, kFddRoute, kLowState, 0)});
        UseCfg(CaseSection(1, "n78", kTddUlKhz) + CaseSection(2, "n1", kFddUlKhz));
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }

    // Every NR port loses `trueDb`; the instrument compensates `compensatedDb`.
    void UseCables(double trueDb, double compensatedDb) {
        for (const int band : {kTdd, kFdd}) {
            for (int type = 0; type < 2; ++type) {
                quorsim::ports::SetBandLoss(SimRat::kNr, band, type, quorsim::ports::kEveryCarkit,
                                            {{15000, compensatedDb}, {40000, compensatedDb}});
            }
        }
        for (int port = 5; port <= 10; ++port) {
            quorsim::rf::SetTrueLoss(Id(), port, port % 3 == 2 ? 0 : 1,
                                     {{15000, trueDb}, {40000, trueDb}});
        }
    }
    // What reaches the instrument of the case's power on a route: the phone without tables
    // sends entry 0 at its true gain over the nominal one, through the PA's compression; the
    // held TAS state adds its path error; the link adds what the compensation misses.
    double Foreseen(uint16_t route, uint32_t ulKhz, double stateDb, double linkDb = 0.0) {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, route});
        return quorsim::mmrf_truth::CompressedTxDbm(
                   tx, kCaseDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, ulKhz) -
                           tx.nominalPaGainDb) +
               stateDb + linkDb;
    }

    struct Outcome {
        uint32_t result = 0;
        int32_t code = 0;
        std::vector<NrSrsTestCase> cases;
        std::vector<NrTasVerifyEntry> list;
    };
    Outcome RunTest() {
        CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
        Outcome outcome;
        outcome.result = test.Run();
        outcome.code = test.ErrorStatus().GetCode();
        outcome.cases = test.TestCases();
        outcome.list = test.TasVerifyList();
        return outcome;
    }
};

// The duplicate is dropped, each case tests its band's entries, the n1 entry under the state
// that loses 7 dB fails its limits and the run ends 4000; the state is released afterwards.
TEST_F(NrSrsV7BenchTest, TheStateThatLosesSevenDbFailsItsRowAndIsReleased) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.0, 0.0});
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 1u);
    EXPECT_EQ(outcome.code, 4000);
    ASSERT_EQ(outcome.list.size(), 2u);
    EXPECT_EQ(outcome.list[0].txTasState, 0) << "the first of the repeated path is kept";
    EXPECT_EQ(outcome.list[1].band, kFdd);
    ASSERT_EQ(outcome.cases.size(), 2u);
    ASSERT_EQ(outcome.cases[0].results.size(), 1u);
    ASSERT_EQ(outcome.cases[1].results.size(), 1u);
    const double tdd = Foreseen(kTddRoute, kTddUlKhz, 0.0);
    const double fdd = Foreseen(kFddRoute, kFddUlKhz, kLowStateDb);
    ASSERT_GE(tdd, 18.0) << "the bench must let the n78 entry pass";
    ASSERT_LT(fdd, 18.0) << "the bench must make the n1 entry fail";
    EXPECT_NEAR(outcome.cases[0].results[0].txPowerDbm, tdd, 0.3);
    EXPECT_NEAR(outcome.cases[1].results[0].txPowerDbm, fdd, 0.3);
    EXPECT_EQ(mmrf_testing::LinesWith("Bypass duplicate TX route and carkit"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Tx Route, 22, CarKit, 1, Tx TAS State, 2, Rx TAS State, "
                                      "0, TX Power"),
              1u)
        << "the failing row names its entry";
    EXPECT_EQ(mmrf_testing::LinesWith("Tx Route, 21, CarKit, 1, Tx TAS State, 0, Rx TAS State, "
                                      "0, TX Power"),
              0u);
    const quorsim::TasState held = quorsim::tas::Held(Id(), SimRat::kNr);
    EXPECT_EQ(held.tx, 0);
    EXPECT_EQ(held.rx, 0);
}

// Without the low state both entries pass; the measured powers are the phone's output, with
// the cable's loss compensated, and a cable the instrument under-compensates by 2 dB moves
// the reading by those 2 dB.
TEST_F(NrSrsV7BenchTest, PassesOnTheCompensatedCableAndFollowsTheLinkOtherwise) {
    quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kFdd, kLowState, quorsim::ports::kEveryCarkit,
                               {0.0, 0.0, 0.0});
    Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u);
    ASSERT_EQ(outcome.cases.size(), 2u);
    ASSERT_EQ(outcome.cases[1].results.size(), 1u);
    EXPECT_NEAR(outcome.cases[0].results.at(0).txPowerDbm, Foreseen(kTddRoute, kTddUlKhz, 0.0),
                0.05);
    EXPECT_NEAR(outcome.cases[1].results[0].txPowerDbm, Foreseen(kFddRoute, kFddUlKhz, 0.0), 0.05);

    UseCables(5.0, 3.0);
    outcome = RunTest();
    ASSERT_EQ(outcome.cases.size(), 2u);
    ASSERT_EQ(outcome.cases[0].results.size(), 1u);
    EXPECT_NEAR(outcome.cases[0].results[0].txPowerDbm, Foreseen(kTddRoute, kTddUlKhz, 0.0, -2.0),
                0.05);
}

// One test object run twice (a driver's second attempt): the second attempt tests each entry
// once and judges only its own powers.
TEST_F(NrSrsV7BenchTest, ASecondAttemptDoublesNothing) {
    CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
    test.ParseNsftConfig();
    test.StartTest();
    // The phone's n1 state recovers before the second attempt.
    quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kFdd, kLowState, quorsim::ports::kEveryCarkit,
                               {0.0, 0.0, 0.0});
    test.StartTest();
    EXPECT_EQ(test.TasVerifyList().size(), 2u);
    ASSERT_EQ(test.TestCases().size(), 2u);
    for (const NrSrsTestCase& testCase : test.TestCases()) {
        EXPECT_EQ(testCase.verifyIndexes.size(), 1u);
        EXPECT_EQ(testCase.results.size(), 1u);
    }
    EXPECT_NO_THROW(test.StartCheck()) << "the first attempt's failing power is gone";
}

// The phone claims more entries than its record holds: refused, never read past the record;
// the state is released on that path too.
TEST_F(NrSrsV7BenchTest, AListLongerThanTheRecordIsRefused) {
    quorsim::srs::SetFaults(Id(), {601});
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 1u);
    EXPECT_EQ(outcome.code, 4005);
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasState_V7_r"), 1u) << "only the release";
}

// A case whose band the phone lacks is dropped; an RB allocation past the channel is held to
// it; an uplink outside the band is refused with its section and key.
TEST_F(NrSrsV7BenchTest, CasesAreHeldToWhatThePhoneAndTheChannelHold) {
    UseCfg(CaseSection(1, "n41", 2600000) + CaseSection(2, "n78", kTddUlKhz, 60));
    {
        CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
        test.ParseNsftConfig();
        ASSERT_EQ(test.TestCases().size(), 1u);
        // 20 MHz at 30 kHz holds 51 blocks.
        EXPECT_EQ(test.TestCases()[0].rbOffset, 50);
        EXPECT_EQ(test.TestCases()[0].rbLength, 1);
        EXPECT_EQ(mmrf_testing::LinesWith("Band[41] is not supported, skip this case"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("Uplink RB Offset(60) changed to be 50(0 ~ 50)"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("Uplink RB Length(10) changed to be 1(0 ~ 1)"), 1u);
    }
    UseCfg(CaseSection(1, "n78", 1950000));
    CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
    try {
        test.ParseNsftConfig();
        ADD_FAILURE() << "an uplink outside n78 was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_NE(std::string(status.GetDetail()).find("Uplink Frequency(1Khz)"),
                  std::string::npos);
    }
}

// The MCS and the spacing are bytes of the case: any value a byte holds is taken as written,
// one past it is refused naming its key.
TEST_F(NrSrsV7BenchTest, AnMcsOrSpacingIsAnyByte) {
    const std::string section =
        "[NR SRS NSFT Test Case_1]\nBAND Indicator=n78\n"
        "Uplink Frequency(1Khz)=" +
        std::to_string(kTddUlKhz) + "\n";
    UseCfg(section + "Uplink MCS=255\nUplink SCS (KHz)=240\nUplink Bandwidth(MHz)=0\n");
    {
        CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
        test.ParseNsftConfig();
        ASSERT_EQ(test.TestCases().size(), 1u);
        EXPECT_EQ(test.TestCases()[0].mcs, 255);
        EXPECT_EQ(test.TestCases()[0].scsKhz, 240);
        EXPECT_EQ(test.TestCases()[0].bandwidthMhz, 0) << "a bandwidth byte of 0 is still a byte";
    }
    for (const char* line : {"Uplink MCS=256", "Uplink SCS (KHz)=256"}) {
        SCOPED_TRACE(line);
        UseCfg(section + line + "\n");
        CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
        try {
            test.ParseNsftConfig();
            ADD_FAILURE() << "a value past its byte was taken";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            const std::string key(line, std::string(line).find('='));
            EXPECT_EQ(std::string(status.GetDetail()),
                      "Section:[NR SRS NSFT Test Case_1], Keyword:" + key + ", value:256");
        }
    }
}

// Without a case nothing is sent and nothing fails; the forced state is still released.
TEST_F(NrSrsV7BenchTest, WithoutCasesTheRunPassesAndSendsNothing) {
    UseCfg("[NR NSFT Common Settings]\nDownlink Sync Power (dBm)=-60\n");
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u);
    EXPECT_TRUE(outcome.cases.empty());
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasState_V7_r"), 1u) << "the release";
}

// Sync-free: the phone names the downlink per band, leaving out the bands whose Rx route sits
// on a bypassed car kit; n78 runs on its own downlink, and n1, left out, cannot find one.
TEST_F(NrSrsV7BenchTest, SyncFreeLeavesOutTheBandsOfBypassedRxCarkits) {
    Phone().nr.capability.calibrationItems[kNrSyncFreeWord] = mmrf_testing::Capable(0);
    Phone().carkits.nrRx = {{kFddRxRoute, kFdd, 4, 0xFF}, {kTddRxRoute, kTdd, kCarkit, 0xFF}};
    quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kFdd, kLowState, quorsim::ports::kEveryCarkit,
                               {0.0, 0.0, 0.0});
    const std::string common =
        "[NR NSFT Common Settings]\nEnable SyncFree PUSCH=1\n[Bypass Setting]\n"
        "BypassCarkitNumber=4\n";
    UseCfg(common + CaseSection(1, "n78", kTddUlKhz) + CaseSection(2, "n1", kFddUlKhz));
    {
        CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
        test.ParseNsftConfig();
        ASSERT_TRUE(test.IsSyncFreePusch());
        ASSERT_EQ(test.SfftSyncMap().size(), 1u);
        EXPECT_EQ(test.SfftSyncMap().begin()->first, kTdd);
        // The phone syncs in the middle of its n78 route's range (TDD: on the uplink band).
        EXPECT_EQ(test.SfftSyncMap().begin()->second.dlFrequencyKhz, (3300000u + 3800000u) / 2);
        try {
            test.StartTest();
            ADD_FAILURE() << "n1 ran without a downlink";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4005) << status.GetDetail();
            EXPECT_NE(std::string(status.GetDetail()).find("band: 1"), std::string::npos);
        }
        EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).tx, 0);
        ASSERT_EQ(test.TestCases()[0].results.size(), 1u);
        EXPECT_NEAR(test.TestCases()[0].results[0].txPowerDbm, Foreseen(kTddRoute, kTddUlKhz, 0.0),
                    0.05);
    }
    EXPECT_EQ(mmrf_testing::LinesWith("bypass band:1 on carkit:4."), 1u);
    // Without the sync-free capability the switch is dropped with its reason.
    Phone().nr.capability.calibrationItems[kNrSyncFreeWord] = 0;
    CNrSrsTestV7Class test(Handle(), static_cast<uint32_t>(Id()));
    test.ParseNsftConfig();
    EXPECT_FALSE(test.IsSyncFreePusch());
    EXPECT_EQ(mmrf_testing::LinesWith("DUT doesn't support sync free test"), 1u);
}

// Multi-port: an entry whose Tx car kit is bypassed is not tested; one whose main Rx car kit
// is bypassed synchronises through its diversity car kit.
TEST_F(NrSrsV7BenchTest, AMultiPortBenchSkipsBypassedCarkitsAndSyncsThroughTheOtherPath) {
    handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_MULTIPORT, 1);
    constexpr int kBypassed = 5, kDiversityCarkit = 3, kDiversityPort = 11;
    quorsim::ports::SetPort(SimRat::kNr, kTdd, kDiversityCarkit, 1, kDiversityPort);
    quorsim::rf::SetTrueLoss(Id(), kDiversityPort, 1, {{15000, 3.0}, {40000, 3.0}});
    NrTasVerifyEntry fdd = Entry(kFdd, kFddRoute, 0, 0);
    fdd.txCarkit = kBypassed;
    quorsim::srs::SetVerifyList(Id(),
                                {Entry(kTdd, kTddRoute, 0, 0, kBypassed, kDiversityCarkit), fdd});
    UseCfg("[Bypass Setting]\nBypassCarkitNumber=5\n" + CaseSection(1, "n78", kTddUlKhz) +
           CaseSection(2, "n1", kFddUlKhz));
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u);
    ASSERT_EQ(outcome.cases.size(), 2u);
    ASSERT_EQ(outcome.cases[0].results.size(), 1u);
    EXPECT_NEAR(outcome.cases[0].results[0].txPowerDbm, Foreseen(kTddRoute, kTddUlKhz, 0.0), 0.05);
    EXPECT_TRUE(outcome.cases[1].results.empty()) << "its Tx car kit is bypassed";
    EXPECT_EQ(mmrf_testing::LinesWith("Bypass SRS TX route bandNo: 1, TX CompRoute: 22, TX "
                                      "Carkit: 5"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("rxSyncCarkit:(3)"), 1u);
}

// Each phone or instrument call of a passing run, failed on its own, ends the run failed and
// leaves no forced state behind.
TEST_F(NrSrsV7BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    quorsim::tas::SetPathTruth(Id(), SimRat::kNr, kFdd, kLowState, quorsim::ports::kEveryCarkit,
                               {0.0, 0.0, 0.0});
    quorsim::journal::Clear();
    ASSERT_EQ(RunTest().result, 0u);
    // The stop after each entry and the driver's phase marks, unlock and wait are cleanup
    // whose failure is only logged.
    const auto calls = testing_support::JournalCalls(
        Id(),
        {"QUOR_NRf_TestStop_V7_r", "VANTIX_Common_IsCarkitMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "VANTIX_Instrument_UNLOCK_r", "VANTIX_Common_WaitOtherDuts_r"});
    for (const char* call :
         {"QUOR_MMRf_QueryTasVerifyList_V7_r", "QUOR_MMRf_ForceTasState_V7_r",
          "QUOR_NRf_GetPuschTxDLFreq_V7_r", "QUOR_NRf_TxPusch_V7_r",
          "VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r", "VANTIX_NR_TRAD_NSFT_FetchTxResult_r",
          "VANTIX_NR_TRAD_NSFT_PreSetting_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_NE(outcome.code, 0);
        if (call.function != "QUOR_MMRf_ForceTasState_V7_r") {
            EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kNr).tx, 0) << "the state is released";
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
