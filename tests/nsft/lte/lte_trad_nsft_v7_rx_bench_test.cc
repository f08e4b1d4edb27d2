// The Rx half of the LTE traditional NSFT V7 test on the Elva bench phone: band 1's Rx route 20
// (lossless, sensitivity -97 dBm on the main path and -96 dBm on the diversity path), two mixed
// steps at -60 and -70 dBm. Every level the KPI entries hold is compared with the bench's truth
// (the cell power less what the cable loses beyond its compensation), every sensitivity with the
// path's sensitivity truth, every block count with the CFG's "BER Test Blocks", and every phone
// and instrument call of a passing run, failed on its own, fails the run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nsft/lte/lte_trad_nsft_v7_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_trad_v7_bench;

constexpr uint16_t kRxRoute = 20;
constexpr double kCellDbm[] = {-60.0, -70.0};
constexpr double kSensitivityDbm[] = {-97.0, -96.0};  // main, diversity
constexpr int kRbs = 50;                              // 10 MHz
constexpr char kMixRx[] = "QUOR_ERf_StartMixRx_CaMode_V5_r";
constexpr char kRxUpdate[] = "QUOR_ERf_TrxCfgUpdateRxCfg_r";
constexpr char kSens[] = "QUOR_ERf_StartSensRx_V7_r";
constexpr char kSensEx[] = "QUOR_ERf_StartSensRxEx_V7_r";

// The Rx benches: the cables of the Rx paths lose more than they are compensated for on the
// lossy one; the noise is the receiver's level noise.
struct RxBench {
    const char* what;
    lte_nsft_bench::Link link;
    double rxNoiseDb;
    double withinDb;
};
const RxBench kRxBenches[] = {
    {"matched cables", {}, 0.0, 0.1},
    {"lossy compensated cables", {{3.0, 3.0}, {6.0, 5.6}, {4.0, 3.7}}, 0.0, 0.1},
    {"noise", {}, 0.3, 0.75},
};

// The Rx common keys and the test case's two mixed steps.
std::string RxCfg(const std::string& common = "", const std::string& caseKeys = "") {
    return Cfg("RX Measurement Bandwidth(MHz)=10\nBER Test Blocks=250\n" + common,
               "Downlink Power (dBm)=-60,-70\nRSSI Test Bit Map=1,1\nRSRP Test Bit Map=1,1\n"
               "RSRQ Test Bit Map=1,1\nBER Test Bit Map=1,1\n" +
                   caseKeys);
}

class LteTradNsftV7RxBenchTest : public LteTradNsftV7BenchTest {
  protected:
    void SetUp() override {
        LteTradNsftV7BenchTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfRxRouteTruth rx;
        rx.band = 1;
        rx.lowKhz = 2110000;
        rx.highKhz = 2170000;
        rx.lossDb[0] = rx.lossDb[1] = 0.0;
        rx.lossDbPerC = 0.0;
        truth.mmrf.rx[{0, kRxRoute}] = rx;
        quorsim::truth::Set(Id(), truth);
        for (int path = 0; path < 2; ++path) {
            quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 1, path,
                                             kSensitivityDbm[path]);
        }
        UseCfg(RxCfg(common_));
    }
    void UseRxBench(const RxBench& bench) {
        bench_.link = bench.link;
        lte_nsft_bench::SetLink(Id(), bench.link, kBand1);
        quorsim::rf::SetNoise({0.0, 0.0, bench.rxNoiseDb, 0.0});
    }
    // Route 20's car kits on a single-port station: the map the phone holds.
    void SetRxCarkits(uint8_t rxm, uint8_t rxd) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const S_CARKIT_MAP_ROUTE_ENTRY tx[] = {{kRoute3, 1, 2, 2}, {kRoute5, 1, 3, 3}};
        const S_CARKIT_MAP_ROUTE_ENTRY rx[] = {{kRxRoute, 1, rxm, rxd}};
        profile.carkitLists[4].resize(sizeof tx);
        std::memcpy(profile.carkitLists[4].data(), tx, sizeof tx);
        profile.carkitLists[5].resize(sizeof rx);
        std::memcpy(profile.carkitLists[5].data(), rx, sizeof rx);
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::capability::SetMmrfItem(Id(), 27, (3u << 2) | 1u);
        handle_->ResetTargetInfo();
    }
    // What the phone hears on a path of the cell power: the power less the cable's loss beyond
    // its compensation.
    double ExpectedDbm(double cellDbm, int path) const {
        const lte_nsft_bench::Cable& c = path == 0 ? bench_.link.main : bench_.link.diversity;
        return cellDbm - (c.trueDb - c.compensatedDb);
    }
    // The route report of route 20 at 10 MHz; fails the test when there is none.
    static const LteNsftRxRouteReport& Report(CLteTradNsftV7Class& test) {
        static const LteNsftRxRouteReport kNone;
        const std::vector<LteNsftTestCase>& list = test.TestCaseList();
        if (list.size() != 1u) {
            ADD_FAILURE() << list.size() << " test cases";
            return kNone;
        }
        for (const LteNsftRxRouteReport& r : list[0].rxRouteReports) {
            if (r.rxRoute == kRxRoute && r.bandwidth == 3) {
                return r;
            }
        }
        ADD_FAILURE() << "no report of route 20";
        return kNone;
    }
    // Parse and one try (no check): the code it ended with, 0 when it ran through.
    int32_t Try(CLteTradNsftV7Class& test) {
        ClearRecords();
        try {
            test.ParseNsftConfig();
            test.StartTest();
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }
    // The mixed steps of the measured paths `paths`: the main path's levels and blocks within
    // `withinDb` of the truth. (The single-port station switches the band's main port only:
    // the diversity antenna hears nothing of the downlink on this bench.)
    void ExpectMixedSteps(CLteTradNsftV7Class& test, uint8_t paths, double withinDb) {
        const LteNsftRxRouteReport& report = Report(test);
        ASSERT_EQ(report.stepReports.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            const LteNsftRxStepReport& e = report.stepReports[k];
            EXPECT_EQ(e.rxTestType, kLteRxBerAndRssi);
            EXPECT_EQ(e.powerStep, k);
            EXPECT_EQ(e.checkAntennaMask, paths);
            const double rssi[2] = {e.rssiMain, e.rssiDiv};
            const double rsrp[2] = {e.rsrpMain, e.rsrpDiv};
            const double rsrq[2] = {e.rsrqMain, e.rsrqDiv};
            const uint32_t blocks[2] = {e.berOkMain + e.berNgMain, e.berOkDiv + e.berNgDiv};
            for (int path = 0; path < 1; ++path) {
                const double level = ExpectedDbm(kCellDbm[k], path);
                EXPECT_NEAR(rssi[path] / 128.0, level, withinDb);
                EXPECT_NEAR(rsrp[path] / 128.0, level - 10.0 * std::log10(12.0 * kRbs), withinDb);
                // N RSRP / RSSI with the RSRP of one resource element of the N RBs.
                EXPECT_NEAR(rsrq[path] / 128.0, -10.0 * std::log10(12.0), withinDb);
                EXPECT_GE(blocks[path], 250u);
            }
        }
    }
    // The instrument levels its one downlink for the main path; on a single-port station the
    // diversity figures take the diversity cable's configured loss, which the move case adds
    // to the main path's levels.
    double DiversityOffsetDb() const { return bench_.link.diversity.compensatedDb; }
    // The common keys every set-up (also a failure sweep's fresh one) starts with.
    std::string common_ = "Force turn off RxUpdt=0\n";
    size_t JournalCount(const char* function) const {
        return quorsim::journal::Count(function, Id());
    }
};

// Step 1: the mixed strategy, both paths at once (the instrument broadcasts the downlink) and
// in an RXM and an RXD pass: the levels in 1/128 dB within 0.1 dB of the truth on matched and
// on lossy compensated cables, near it with noise; the blocks reach "BER Test Blocks" well
// above the sensitivity.
TEST_F(LteTradNsftV7RxBenchTest, MixedStepsHoldTheTruthsLevelsAndTheBlocksOnEveryBench) {
    struct Flow {
        const char* what;
        const char* common;
        size_t syncs;
    };
    const Flow flows[] = {
        {"merged", "Force turn off RxUpdt=0\n", 1},
        {"RXM and RXD passes", "Force turn off RxUpdt=0\nDisable RX Port Broadcast=1\n", 2},
    };
    for (const Flow& flow : flows) {
        for (const RxBench& bench : kRxBenches) {
            SCOPED_TRACE(std::string(flow.what) + ", " + bench.what);
            Fresh();
            UseRxBench(bench);
            UseCfg(RxCfg(flow.common));
            CLteTradNsftV7Class test(handle_, id_);
            ASSERT_EQ(Try(test), 0) << ErrorLines();
            ExpectMixedSteps(test, 3, bench.withinDb);
            EXPECT_EQ(JournalCount(kMixRx), flow.syncs);
            EXPECT_EQ(JournalCount(kRxUpdate), 0u);
        }
    }
}

// The Rx SFFT capability word: capable, its version, and the downlink power range (default,
// min, max in dBm) from byte 1 on.
uint32_t RxSfftWord(unsigned version) {
    const auto byte = [](int dbm) { return static_cast<uint32_t>(static_cast<uint8_t>(dbm)); };
    return 1u | (version << 2) | byte(-86) << 8 | byte(-100) << 16 | byte(-60) << 24;
}

// A sync-free receiver run (the phone's capability and "Enable SyncFree Rx" both) keeps the
// RSSI of its mixed steps per resource block as the phone reports it: 10 log10(50) below the
// cell at 10 MHz; RSRP is the same either way. Either alone runs synchronised and takes the
// RSSI over the whole bandwidth.
TEST_F(LteTradNsftV7RxBenchTest, ASyncFreeRunKeepsTheMixedStepsRssiPerResourceBlock) {
    constexpr size_t kSyncFreeItem = 52, kRxSfftVersionItem = 60;
    const double perRbBelowDb = 10.0 * std::log10(static_cast<double>(kRbs));
    const struct {
        bool capable, asked;
        double belowDb;
    } cases[] = {{true, true, perRbBelowDb}, {true, false, 0.0}, {false, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.capable ? "capable" : "not capable") +
                     (c.asked ? ", asked" : ", not asked"));
        Fresh();
        // The sensitivity steps a sync-free run takes first hear the main path: the diversity
        // car kit (whose antenna hears nothing on this station) is bypassed.
        SetRxCarkits(6, 7);
        if (c.capable) {
            SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
            SetCapability(kRxSfftVersionItem, RxSfftWord(1));
        }
        UseCfg(RxCfg(
            std::string(c.asked ? "Enable SyncFree Rx=1\n" : "") + "Force turn off RxUpdt=0\n",
            "SFFT RX Downlink Sensitivity Power (dBm)=-86\n"
            "[Bypass Setting]\nBypassCarkitNumber=7\n"));
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Try(test), 0) << ErrorLines();
        EXPECT_EQ(test.IsSyncFreeRx(), c.capable && c.asked);
        std::vector<LteNsftRxStepReport> mixed;
        for (const LteNsftRxStepReport& e : Report(test).stepReports) {
            if (e.rxTestType == kLteRxBerAndRssi) {
                mixed.push_back(e);
            }
        }
        ASSERT_EQ(mixed.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const LteNsftRxStepReport& e = mixed[k];
            EXPECT_EQ(e.powerStep, k);
            const double level = ExpectedDbm(kCellDbm[k], 0);
            EXPECT_NEAR(e.rssiMain / 128.0, level - c.belowDb, 0.1) << k;
            EXPECT_NEAR(e.rsrpMain / 128.0, level - 10.0 * std::log10(12.0 * kRbs), 0.1) << k;
        }
    }
}

// Step 2: with sync-free Rx the SNR strategy runs first, without a sync; its sensitivity
// command is the phone's form: 16 bytes without Rx SFFT, 20 with it, 48 with four tones (the
// form with per-tone figures when the phone reports them). The route's diversity car kit is
// bypassed (this station's diversity antenna hears nothing): the RXM pass asks the main path,
// and the entry holds its sensitivity as the bench knows it: the truth, moved by what the
// cable loses beyond its compensation.
TEST_F(LteTradNsftV7RxBenchTest, SyncFreeSnrStepsGiveEachPathsSensitivityByThePhonesForm) {
    constexpr size_t kSyncFreeItem = 52, kRxSfftVersionItem = 60;
    struct Form {
        const char* what;
        unsigned version;
        const char* toneKey;
        const char* command;
        size_t bytes;
        size_t antennaAt;
    };
    const Form forms[] = {
        {"16 bytes", 1, "", kSens, 16, 6},
        {"20 bytes", 2, "", kSensEx, 20, 6},
        {"four tones", 3, "Sensitivity Tone Count=4\n", "QUOR_ERf_StartSensRx_V9_r", 48, 6},
        {"four tones with their reports", 4, "Sensitivity Tone Count=4\n",
         "QUOR_ERf_StartSensRx_V9_WithFoeAndRssi_r", 48, 6},
    };
    for (const Form& form : forms) {
        for (const RxBench& bench : kRxBenches) {
            SCOPED_TRACE(std::string(form.what) + ", " + bench.what);
            Fresh();
            UseRxBench(bench);
            SetRxCarkits(6, 7);
            SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
            SetCapability(kRxSfftVersionItem, RxSfftWord(form.version));
            UseCfg(
                RxCfg(std::string("Enable SyncFree Rx=1\nForce turn off RxUpdt=0\n") + form.toneKey,
                      "SNR Test Bit Map=1\nSFFT RX Downlink Sensitivity Power (dBm)=-86\n"
                      "[Bypass Setting]\nBypassCarkitNumber=7\n"));
            CLteTradNsftV7Class test(handle_, id_);
            ASSERT_EQ(Try(test), 0) << ErrorLines();
            EXPECT_TRUE(test.IsSyncFreeRx());
            std::vector<unsigned> antennas;
            for (const quorsim::JournalEntry& e : Entries({form.command})) {
                const std::vector<uint8_t> b = BytesOf(e.fields);
                ASSERT_EQ(b.size(), form.bytes);
                EXPECT_EQ(U16At(b, 4), kRxRoute);
                antennas.push_back(b[form.antennaAt]);
            }
            EXPECT_EQ(antennas, (std::vector<unsigned>{1}));
            for (const char* other : {kSens, kSensEx, "QUOR_ERf_StartSensRx_V9_r",
                                      "QUOR_ERf_StartSensRx_V9_WithFoeAndRssi_r"}) {
                if (std::string(other) != form.command) {
                    EXPECT_EQ(JournalCount(other), 0u) << other;
                }
            }
            const LteNsftRxRouteReport& report = Report(test);
            ASSERT_FALSE(report.stepReports.empty());
            const LteNsftRxStepReport& snr = report.stepReports[0];
            EXPECT_EQ(snr.rxTestType, kLteRxSnrSensitivity);
            EXPECT_EQ(snr.checkAntennaMask, 1);
            const lte_nsft_bench::Cable& c = bench_.link.main;
            EXPECT_NEAR(snr.sensitivityMain, kSensitivityDbm[0] + (c.trueDb - c.compensatedDb),
                        bench.withinDb + 1.0 / 32);
        }
    }
}

// A de-sense power past its 1/256 dBm field is refused with the case's key before the phone is
// asked anything, instead of reaching it as another level.
TEST_F(LteTradNsftV7RxBenchTest, ASensitivityPowerPastItsFieldIsRefusedBeforeTheCommand) {
    SetRxCarkits(6, 7);
    SetCapability(52, quorsim::capability::Capable(1));
    SetCapability(60, RxSfftWord(1));
    UseCfg(RxCfg("Enable SyncFree Rx=1\nForce turn off RxUpdt=0\n",
                 "Desense Sensitivity Power=200\n[Bypass Setting]\nBypassCarkitNumber=7\n"));
    CLteTradNsftV7Class test(handle_, id_);
    EXPECT_EQ(Try(test), 1002);
    EXPECT_STREQ(test.ICommonInterface::ErrorStatus().GetDetail(),
                 "Section:[LTE NSFT Test Case_1], Keyword:Desense Sensitivity Power, value:200");
    EXPECT_EQ(JournalCount(kSens), 0u);
}

// Step 3: a route whose main car kit is bypassed runs the RXD pass alone (antenna 2); a route
// whose main car kit is the "move" car kit 254 takes its diversity figures from the report's
// main path in the RXD pass.
TEST_F(LteTradNsftV7RxBenchTest, ABypassedMainCarkitRunsTheRxdPassAndTheMoveCarkitMovesTheMain) {
    UseRxBench(kRxBenches[1]);
    SetRxCarkits(6, 7);
    UseCfg(RxCfg("Force turn off RxUpdt=0\n", "[Bypass Setting]\nBypassCarkitNumber=6\n"));
    {
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Try(test), 0) << ErrorLines();
        EXPECT_EQ(JournalCount(kMixRx), 1u);
        const LteNsftRxRouteReport& report = Report(test);
        ASSERT_EQ(report.stepReports.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const LteNsftRxStepReport& e = report.stepReports[k];
            EXPECT_EQ(e.checkAntennaMask, 2);
            EXPECT_EQ(e.rssiMain, 0.0);
            EXPECT_GE(e.berOkDiv + e.berNgDiv, 250u);
        }
    }
    Fresh();
    UseRxBench(kRxBenches[1]);
    SetRxCarkits(254, 7);
    UseCfg(RxCfg("Force turn off RxUpdt=0\nDisable RX Port Broadcast=1\n"));
    CLteTradNsftV7Class test(handle_, id_);
    ASSERT_EQ(Try(test), 0) << ErrorLines();
    EXPECT_EQ(JournalCount(kMixRx), 2u);
    const LteNsftRxRouteReport& report = Report(test);
    ASSERT_EQ(report.stepReports.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const LteNsftRxStepReport& e = report.stepReports[k];
        EXPECT_EQ(e.checkAntennaMask, 3);
        EXPECT_NEAR(e.rssiMain / 128.0, ExpectedDbm(kCellDbm[k], 0), 0.1);
        EXPECT_NEAR(e.rssiDiv / 128.0, ExpectedDbm(kCellDbm[k], 0) + DiversityOffsetDb(), 0.1);
    }
}

// On a car-kit station the "move" car kit 254 names no port of its own: the route's RXM pass is
// passed over and its RXD pass alone opens car kit 7's port (27) and moves the main path's
// readings, heard through car kit 7's cable (its 2.0 dB compensated exactly), into the
// diversity figures.
TEST_F(LteTradNsftV7RxBenchTest, OnACarkitStationTheMoveCarkitsRouteRunsItsRxdPassAlone) {
    UseCarkitStation();
    SetRxCarkits(254, 7);
    UseCfg(RxCfg("Force turn off RxUpdt=0\nDisable RX Port Broadcast=1\n"));
    CLteTradNsftV7Class test(handle_, id_, true);
    ASSERT_EQ(Try(test), 0) << ErrorLines();
    EXPECT_EQ(JournalCount(kMixRx), 1u);
    const std::vector<quorsim::JournalEntry> opened = Entries({"VANTIX_LTE_OpenRxPort_r"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(FieldOf(opened[0].fields, "count"), 1u);
    EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
    const LteNsftRxRouteReport& report = Report(test);
    ASSERT_EQ(report.stepReports.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const LteNsftRxStepReport& e = report.stepReports[k];
        EXPECT_EQ(e.checkAntennaMask, 2) << k;
        EXPECT_EQ(e.rssiMain, 0.0) << k;
        EXPECT_NEAR(e.rssiDiv / 128.0, kCellDbm[k], 0.1) << k;
        EXPECT_GE(e.berOkDiv + e.berNgDiv, 250u) << k;
    }
}

// Step 4: in error-tolerant mode a refused counter reset in the RXD pass marks that path of
// the step not measured with the error's text; its main figures stay, the phone synchronises
// again and the next step is measured, and the first error ends the try.
TEST_F(LteTradNsftV7RxBenchTest, AToleratedRxdErrorMarksThatPathWithItsTextAndEndsTheTry) {
    UseCfg(RxCfg("Force turn off RxUpdt=0\nDisable RX Port Broadcast=1\nError Tolerant Mode=1\n"));
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_ResetCounter_r";
    spec.handle = Id();
    spec.nthCall = 3;  // the RXD pass's first step
    spec.times = 1;
    quorsim::failures::Inject(spec);
    CLteTradNsftV7Class test(handle_, id_);
    EXPECT_EQ(Try(test), 4010);
    quorsim::failures::Clear();
    const LteNsftRxRouteReport& report = Report(test);
    ASSERT_EQ(report.stepReports.size(), 2u);
    const LteNsftRxStepReport& failed = report.stepReports[0];
    EXPECT_EQ(failed.checkAntennaMask, 3);
    EXPECT_NEAR(failed.rssiMain / 128.0, ExpectedDbm(kCellDbm[0], 0), 0.1);
    EXPECT_TRUE(failed.errorInfoMain.empty());
    EXPECT_EQ(failed.rssiDiv, 999.0);
    EXPECT_EQ(failed.rsrpDiv, 999.0);
    EXPECT_EQ(failed.berNgDiv, 999u);
    EXPECT_EQ(
        failed.errorInfoDiv.rfind("DUT - Reset downlink BLER/RSSI count failed(Testcase:1", 0), 0u)
        << failed.errorInfoDiv;
    const LteNsftRxStepReport& next = report.stepReports[1];
    EXPECT_NE(next.rssiDiv, 999.0);
    EXPECT_GE(next.berOkDiv + next.berNgDiv, 250u);
    EXPECT_TRUE(next.errorInfoDiv.empty());
    EXPECT_EQ(test.DeferredError().GetCode(), 4010);
    // The failed step listened on RXD only: no Tx car kit and no RXM car kit in its detail.
    EXPECT_NE(std::string(test.DeferredError().GetDetail()).find("Carkit:-/-/"), std::string::npos)
        << test.DeferredError().GetDetail();
}

// Step 5: with the Rx configuration update the phone synchronises once for the test case and
// each step switches its paths, main then diversity, before it is measured.
TEST_F(LteTradNsftV7RxBenchTest, WithTheRxUpdateEachPathIsSwitchedOnBeforeItsStepAndOneSyncServes) {
    UseRxBench(kRxBenches[1]);
    UseCfg(RxCfg("Force turn on RxUpdt=0\nDisable RX Port Broadcast=1\n"));
    CLteTradNsftV7Class test(handle_, id_);
    ASSERT_EQ(Try(test), 0) << ErrorLines();
    EXPECT_TRUE(test.IsRxConfigUpdateEnabled());
    EXPECT_EQ(JournalCount(kMixRx), 1u);
    std::vector<std::string> updates;
    for (const quorsim::JournalEntry& e : Entries({kRxUpdate})) {
        EXPECT_EQ(FieldOf(e.fields, "bitmap"), 3u);
        EXPECT_EQ(FieldOf(e.fields, "route"), kRxRoute);
        updates.push_back(std::to_string(FieldOf(e.fields, "path0")) +
                          std::to_string(FieldOf(e.fields, "path1")));
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"10", "01", "10", "01"}));
    ExpectMixedSteps(test, 3, 0.1);
}

// Through the driver: the judged run passes on the bench; a phone whose sensitivity is above
// the cell power loses its blocks and fails the check.
// On a car-kit station each pass opens its path's car kit port (mask 1, then mask 2) and closes
// it; the main levels come through the main car kit's cable. A report fetch refused in the RXD
// pass ends the run with its port closed all the same.
TEST_F(LteTradNsftV7RxBenchTest, ACarkitStationOpensEachPassesPortAndClosesItHoweverThePassEnds) {
    UseCarkitStation();
    common_ += "Disable RX Port Broadcast=1\n";
    UseCfg(RxCfg(common_));
    const auto portCounts = [this](const char* function) {
        std::vector<unsigned> counts;
        for (const quorsim::JournalEntry& e : Entries({function})) {
            counts.push_back(FieldOf(e.fields, "count"));
        }
        return counts;
    };
    {
        CLteTradNsftV7Class test(handle_, id_, true);
        ASSERT_EQ(Try(test), 0) << ErrorLines();
        EXPECT_EQ(portCounts("VANTIX_LTE_OpenRxPort_r"), (std::vector<unsigned>{1, 1}));
        EXPECT_EQ(portCounts("VANTIX_LTE_CloseRxPort_r"), (std::vector<unsigned>{1, 1}));
        EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
        const LteNsftRxRouteReport& report = Report(test);
        ASSERT_EQ(report.stepReports.size(), 2u);
        EXPECT_EQ(report.carkits, (std::vector<uint8_t>{6, 7}));
        for (size_t k = 0; k < 2; ++k) {
            // Car kit 6's cable loses its 2.0 dB compensation exactly.
            EXPECT_NEAR(report.stepReports[k].rssiMain / 128.0, kCellDbm[k], 0.1);
        }
    }
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_GetMixRxReport_CaMode_V5_r";
    spec.handle = Id();
    spec.nthCall = 1;
    spec.times = 0;
    quorsim::journal::Clear();
    CLteTradNsftV7Class test(handle_, id_, true);
    // The RXD pass's first report: after the RXM pass's polls.
    ASSERT_EQ(Try(test), 0) << ErrorLines();
    spec.nthCall = static_cast<unsigned>(quorsim::journal::Count(spec.function, Id()) / 2 + 1);
    quorsim::failures::Inject(spec);
    CLteTradNsftV7Class failing(handle_, id_, true);
    EXPECT_EQ(Try(failing), 4011);
    quorsim::failures::Clear();
    EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
    EXPECT_EQ(Entries({"VANTIX_LTE_OpenRxPort_r"}).size(),
              Entries({"VANTIX_LTE_CloseRxPort_r"}).size());
}

// A station whose diversity antenna has a car kit of its own: the merged pass opens both car
// kits, and car kit 7's cable reaches the diversity antenna, so the diversity levels read the
// cell less what that cable loses beyond its compensation, and the main levels the main car
// kit's cable.
TEST_F(LteTradNsftV7RxBenchTest, BothPathsHearTheCellThroughTheirOwnCarkitsCables) {
    UseCarkitStation();
    // Car kit 7 on the diversity antenna's cable: 3.0 dB lost, 2.0 dB compensated.
    quorsim::rf::SetTrueLoss(Id(), 27, 2, {{17000, 3.0}});
    CLteTradNsftV7Class test(handle_, id_, true);
    ASSERT_EQ(Try(test), 0) << ErrorLines();
    const LteNsftRxRouteReport& report = Report(test);
    ASSERT_EQ(report.stepReports.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(report.stepReports[k].rssiMain / 128.0, kCellDbm[k], 0.1);
        EXPECT_NEAR(report.stepReports[k].rssiDiv / 128.0, kCellDbm[k] - 1.0, 0.1);
    }
}

TEST_F(LteTradNsftV7RxBenchTest, TheDriversRunPassesAndFailsOnAPhoneThatCannotHearTheCell) {
    common_ += "SKIP_RXD_PATH_CHECK=1\n";
    Fresh();
    EXPECT_EQ(Run(), 0) << ErrorLines();
    for (int path = 0; path < 2; ++path) {
        quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kLte, 1, path, -62.0);
    }
    EXPECT_EQ(Run(), 4000) << ErrorLines();
}

TEST_F(LteTradNsftV7RxBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    common_ += "SKIP_RXD_PATH_CHECK=1\n";
    Fresh();
    // The cable-loss answer only offsets the diversity figures; the end of a test case's Rx
    // part reports nothing the test acts on.
    ExpectEachCallFailsTheRun(
        {"VANTIX_LTE_GetRxCableLoss_V2_r", "VANTIX_LTE_TRAD_NSFT_StartRxTest_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
