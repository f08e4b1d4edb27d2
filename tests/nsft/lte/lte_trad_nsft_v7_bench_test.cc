// The LTE traditional NSFT V7 test run through its driver on the Elva bench phone, Tx only:
// band 1 with Tx routes 3 and 5 whose PA gains err by +0.3 and -0.2 dB, two steps at 10 and
// 23 dBm. Every measured power is compared with the bench's truth (what the route sends, less
// what the cable loses beyond its compensation), every record with the CFG's step, and every
// phone and instrument call of a passing run, failed on its own, fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "nsft/lte/lte_trad_nsft_v7_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_trad_v7_bench;

TEST_F(LteTradNsftV7BenchTest, MeasuredPowersFollowTheTruthOnEveryBench) {
    for (const BenchCase& bench : kBenches) {
        SCOPED_TRACE(bench.what);
        Fresh();
        UseBench(bench);
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        ExpectReports(test, bench.withinDb);
    }
}

// A case measured at 10 MHz only, with 5 and 10 MHz measured: its one-entry list is logged at
// each bandwidth, and at 5 MHz (25 blocks) it is passed over.
TEST_F(LteTradNsftV7BenchTest, ACaseIsMeasuredOnlyAtTheBandwidthsItsListNames) {
    std::string cfg = Cfg();
    const std::string measured = "TX Measurement Bandwidth(MHz)=10\n";
    cfg.replace(cfg.find(measured), measured.size(), "TX Measurement Bandwidth(MHz)=5,10\n");
    UseCfg(cfg);
    CLteTradNsftV7Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText() << ErrorLines();
    EXPECT_GE(LogLinesWith("QUORCalibrationLibrary::CLteTradNsftV7Class::CheckTestcaseBandWidth : "
                           "bandwidthList size(1)"),
              2u);
    EXPECT_EQ(LogLinesWith("bandwidthList size(0)") + LogLinesWith("bandwidthList size(2)"), 0u);
    EXPECT_EQ(LogLinesWith("ExecuteTraditionalTxTest [Bypass] Skip test case with bandwidth(25)."),
              1u);
    EXPECT_EQ(LogLinesWith("Skip test case with bandwidth(50)."), 0u);
}

TEST_F(LteTradNsftV7BenchTest, SyncPhasesRunInOrderAroundTheTxPart) {
    CLteTradNsftV7Class test(handle_, id_);
    ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText() << ErrorLines();
    // (function kind, phase): S set, E enter, L leave, T the instrument's Tx test start.
    std::string order;
    for (const quorsim::JournalEntry& e :
         Entries({"VANTIX_Common_SetSyncPhase_r", "VANTIX_Common_EnterSyncPhase_r",
                  "VANTIX_Common_LeaveSyncPhase_r", "VANTIX_LTE_NSFT_StartTxTest_r"})) {
        if (e.function == "VANTIX_LTE_NSFT_StartTxTest_r") {
            order += "T ";
            continue;
        }
        const bool set = e.function == "VANTIX_Common_SetSyncPhase_r";
        // The LTE group is 2; the callers pass the group first.
        const unsigned group = set ? FieldOf(e.fields, "group") : FieldOf(e.fields, "phase");
        const unsigned phase = set ? FieldOf(e.fields, "phase") : FieldOf(e.fields, "group");
        if (group != 2) {
            continue;
        }
        order += std::string(set                                             ? "S"
                             : e.function.find("Enter") != std::string::npos ? "E"
                                                                             : "L") +
                 std::to_string(phase) + " ";
    }
    // Phase 4 before the Tx part (the bandwidth's presetting marks it twice more), 5 and 6
    // entered and left around the test case's routes, then 7, the Tx test start, 7 and 8.
    EXPECT_EQ(order, "S4 S4 S4 E5 E6 L5 L6 S7 T S7 S8 ") << order;
}

TEST_F(LteTradNsftV7BenchTest, TxReuseUpdatesTheRunningPuschAfterTheFirstStep) {
    struct Case {
        const char* what;
        const char* common;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        // EVM type 0: the phone keeps sending; later steps only update it (0x0F names the
        // route as well, for the next route's first step), and no stop comes between.
        {"reuse", "", {"stop", "pusch r3", "update 0e r3", "update 0f r5", "update 0e r5", "stop"}},
        // Any other type: each step a PUSCH of its own, stopped after its fetch.
        {"no reuse",
         "EVM_measurement_type=1\n",
         {"stop", "pusch r3", "stop", "pusch r3", "stop", "pusch r5", "stop", "pusch r5", "stop",
          "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseCfg(Cfg(c.common));
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        ExpectReports(test, 0.01);
        std::vector<std::string> sequence;
        for (const quorsim::JournalEntry& e : Entries({kPusch, kUpdate, kStop})) {
            if (e.function == kStop) {
                sequence.push_back("stop");
            } else if (e.function == kPusch) {
                sequence.push_back("pusch r" + std::to_string(FieldOf(e.fields, "route")));
            } else {
                const std::vector<uint8_t> b = BytesOf(e.fields);
                ASSERT_EQ(b.size(), 10u);
                char mask[8];
                std::snprintf(mask, sizeof mask, "%02x", b[0]);
                sequence.push_back(std::string("update ") + mask + " r" +
                                   std::to_string(U16At(b, 2)));
                // The first step's form (0x0F) carries 10 dBm, the second's 23 dBm, x 256.
                EXPECT_EQ(static_cast<int16_t>(U16At(b, 4)), b[0] == 0x0F ? 2560 : 5888);
                EXPECT_EQ(b[7], 12);  // the step's RB length
            }
        }
        // The run's first stop, the stop after the test case (and the driver's at the end).
        while (sequence.size() > c.sequence.size() && sequence.back() == "stop") {
            sequence.pop_back();
        }
        EXPECT_EQ(sequence, c.sequence);
    }
}

// "Uplink MCS" is written as modulation orders here: 16, 64 and 256 are 16QAM (code 1), 64QAM
// (2) and 256QAM (3), any other order QPSK (0), and a step past the list keeps both steps
// running at the case's "MCS Mode". Each step sends a PUSCH of its own (no reuse), whose
// byte 17 carries the step's code, and the step's log line names the modulation.
TEST_F(LteTradNsftV7BenchTest, UplinkMcsOrdersGiveEachStepItsModulation) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<unsigned> codes;  // steps 1 and 2
        const char* names[2];
    };
    const Case cases[] = {
        {"16 and 64", "Uplink MCS=16,64\n", {1, 2}, {"MCS:( 16QAM)", "MCS:( 64QAM)"}},
        {"one order, the case's 64 after it",
         "Uplink MCS=256\nMCS Mode=64\n",
         {3, 2},
         {"MCS:(256QAM)", "MCS:( 64QAM)"}},
        {"orders that name no modulation",
         "Uplink MCS=4,2\nMCS Mode=16\n",
         {0, 0},
         {"MCS:(  QPSK)", "MCS:(  QPSK)"}},
        {"no list: the case's own", "MCS Mode=256\n", {3, 3}, {"MCS:(256QAM)", "MCS:(256QAM)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::string cfg = Cfg("EVM_measurement_type=1\n");
        const std::string codes = "Uplink MCS=0,0\n";
        cfg.replace(cfg.find(codes), codes.size(), c.keys);
        // 18 dBm rather than 23: the modulation's back-off at full power is not what is shown.
        const std::string powers = "Uplink Power(dBm)=10,23\n";
        cfg.replace(cfg.find(powers), powers.size(), "Uplink Power(dBm)=10,18\n");
        UseCfg(cfg);
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        // Routes 3 and 5, each with steps 1 and 2.
        std::vector<unsigned> sent;
        for (const quorsim::JournalEntry& e : Entries({kPusch})) {
            const std::vector<uint8_t> b = BytesOf(e.fields);
            ASSERT_EQ(b.size(), 84u);
            sent.push_back(b[17]);
        }
        const std::vector<unsigned> both = {c.codes[0], c.codes[1], c.codes[0], c.codes[1]};
        EXPECT_EQ(sent, both);
        for (unsigned k = 0; k < 2; ++k) {
            const std::string step = "Step Idx:(" + std::to_string(k + 1) + ")";
            const auto named =
                std::count_if(target_testing::g_lines.begin(), target_testing::g_lines.end(),
                              [&](const std::string& line) {
                                  return line.find("[TX Path Test]") != std::string::npos &&
                                         line.find(c.names[k]) != std::string::npos &&
                                         line.find(step) != std::string::npos;
                              });
            EXPECT_EQ(named, 2) << step << " " << c.names[k];
        }
    }
}

TEST_F(LteTradNsftV7BenchTest, SyncFreeTxSendsTheSfftPuschOrMarksThePusch) {
    constexpr size_t kSyncFreeItem = 52, kTxSfftVersionItem = 59;
    for (const bool txSfft : {true, false}) {
        SCOPED_TRACE(txSfft ? "Tx SFFT capable" : "sync-free without Tx SFFT");
        Fresh();
        SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
        SetCapability(kTxSfftVersionItem, txSfft ? quorsim::capability::Capable(1) : 0u);
        UseCfg(Cfg("Enable SyncFree Tx=1\nEVM_measurement_type=1\n"));
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        EXPECT_TRUE(test.IsSyncFreeTx());
        ExpectReports(test, 0.01);
        // The instrument sends its downlink 600 kHz up.
        for (const quorsim::JournalEntry& e : Entries({kConfigTx})) {
            EXPECT_EQ(FieldOf(e.fields, "dl"), kDl + 6u) << e.fields;
        }
        const std::vector<quorsim::JournalEntry> sfft = Entries({kSfftPusch});
        const std::vector<quorsim::JournalEntry> pusch = Entries({kPusch});
        ASSERT_EQ(sfft.size(), txSfft ? 4u : 0u);
        ASSERT_EQ(pusch.size(), txSfft ? 0u : 4u);
        for (const quorsim::JournalEntry& e : txSfft ? sfft : pusch) {
            const std::vector<uint8_t> b = BytesOf(e.fields);
            if (txSfft) {
                ASSERT_EQ(b.size(), 92u);
                EXPECT_EQ(U16At(b, 6), kUl);
                EXPECT_EQ(U16At(b, 28), kDl);  // the phone's own downlink, not the shifted one
                EXPECT_EQ(b[30], 1);           // synchronised on the main path
            } else {
                ASSERT_EQ(b.size(), 84u);
                EXPECT_EQ(b[29], 2);
                EXPECT_EQ(U16At(b, 30), kDl);
            }
        }
    }
}

TEST_F(LteTradNsftV7BenchTest, ARouteThreeDbHighFailsTheCheckAndARetryReplacesAFirstTryError) {
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    EXPECT_EQ(Run(), 4000);

    // The error goes away after the first try: the retry of the failed steps replaces them.
    Fresh();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    UseCfg(Cfg("NSFT Retry Count By Step=1\n"));
    CLteTradNsftV7Class test(handle_, id_);
    test.ParseNsftConfig();
    test.StartTest();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, -0.2}});
    quorsim::journal::Clear();
    test.StartRetry();
    EXPECT_NO_THROW(test.StartCheck());
    const LteNsftTxRouteReport& r5 = test.TestCaseList()[0].txRouteReports[1];
    ASSERT_EQ(r5.txRoute, kRoute5);
    EXPECT_EQ(r5.stepRetryNo, (std::vector<int32_t>{1, 1}));
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(r5.stepReports[k].txPower, Expected(kRoute5, k), 0.01);
    }
    // Only route 5 ran again, inside sync phase 1.
    for (const quorsim::JournalEntry& e : Entries({kPusch})) {
        EXPECT_EQ(FieldOf(e.fields, "route"), kRoute5);
    }
    size_t retryPhases = 0;
    for (const quorsim::JournalEntry& e : Entries({"VANTIX_Common_EnterSyncPhase_r"})) {
        // The callers pass the LTE group (2) first, then the phase.
        retryPhases += FieldOf(e.fields, "phase") == 2 && FieldOf(e.fields, "group") == 1 ? 1 : 0;
    }
    EXPECT_EQ(retryPhases, 1u);

    // A persistent error stays failed after the retry.
    Fresh();
    SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
    UseCfg(Cfg("NSFT Retry Count By Step=1\n"));
    EXPECT_EQ(Run(), 4000);
}

// The retry's sync phase 1 is left with a checked call once its run returned: an instrument
// that refuses to let the phone out fails the retry; the sync is still made ready first.
TEST_F(LteTradNsftV7BenchTest, ARefusedLeaveOfTheRetrysPhaseFailsTheRetry) {
    // Route 5 fails its first try, then passes.
    const auto fresh = [&] {
        Fresh();
        SetGainErrors({{kRoute3, 0.3}, {kRoute5, 3.0}});
        UseCfg(Cfg("NSFT Retry Count By Step=1\n"));
    };
    const auto retryAfterAFirstTry = [&](CLteTradNsftV7Class& test) {
        test.ParseNsftConfig();
        test.StartTest();
        SetGainErrors({{kRoute3, 0.3}, {kRoute5, -0.2}});
        quorsim::journal::Clear();
    };
    // The retry's own leaves, the last of them phase 1's.
    size_t leaves = 0;
    {
        fresh();
        CLteTradNsftV7Class test(handle_, id_);
        retryAfterAFirstTry(test);
        test.StartRetry();
        const std::vector<quorsim::JournalEntry> left = Entries({"VANTIX_Common_LeaveSyncPhase_r"});
        ASSERT_FALSE(left.empty());
        // The callers pass the LTE group (2) first, then the phase.
        EXPECT_EQ(FieldOf(left.back().fields, "phase"), 2u);
        EXPECT_EQ(FieldOf(left.back().fields, "group"), 1u);
        leaves = left.size();
    }
    fresh();
    CLteTradNsftV7Class test(handle_, id_);
    retryAfterAFirstTry(test);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Common_LeaveSyncPhase_r";
    spec.handle = Id();
    spec.nthCall = static_cast<unsigned>(leaves);
    quorsim::failures::Inject(spec);
    EXPECT_THROW(test.StartRetry(), CQuorErrorStatus);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    const std::vector<quorsim::JournalEntry> ready = Entries({"VANTIX_Common_SetSyncReady_r"});
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(FieldOf(ready.back().fields, "ready"), 1u) << ready.back().fields;
    quorsim::failures::Clear();
}

TEST_F(LteTradNsftV7BenchTest, ToleratedStepErrorsDeferTheFirstAndALaterTryPasses) {
    UseCfg(Cfg("Error Tolerant Mode=1\nEVM_measurement_type=1\n"));
    // The phone refuses route 5's first PUSCH, then its second one.
    quorsim::FailureSpec spec;
    spec.function = kPusch;
    spec.handle = Id();
    spec.nthCall = 3;
    spec.times = 2;
    CLteTradNsftV7Class test(handle_, id_);
    test.ParseNsftConfig();
    quorsim::failures::Inject(spec);
    try {
        test.StartTest();
        ADD_FAILURE() << "the tolerated error was not raised";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4008);
        EXPECT_NE(std::string(e.GetDetail()).find("Testcase:1"), std::string::npos)
            << e.GetDetail();
    }
    const std::vector<LteNsftTxRouteReport>& reports = test.TestCaseList()[0].txRouteReports;
    ASSERT_EQ(reports.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // Route 3 measured; route 5's steps marked not measured with the error's text.
        EXPECT_NEAR(reports[0].stepReports[k].txPower, Expected(kRoute3, k), 0.01);
        EXPECT_EQ(reports[1].stepReports[k].txPower, 999.0);
        EXPECT_EQ(reports[1].stepReports[k].modulation[0], 999.0);
        EXPECT_EQ(reports[1].stepReports[k].flatnessFlags[0], 127);
        EXPECT_NE(
            reports[1].stepReports[k].errorInfo.find("DUT - Sync failed before uplink measurement"),
            std::string::npos)
            << reports[1].stepReports[k].errorInfo;
    }
    // Every step was tried: route 5's two PUSCHs were sent (and refused).
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_EQ(test.DeferredError().GetCode(), 4008);
    // A later try measures cleanly and passes: the earlier try's error is not raised again.
    EXPECT_NO_THROW(test.StartTest());
    EXPECT_NO_THROW(test.StartRetry());
    EXPECT_NO_THROW(test.StartCheck());

    // Through the driver: two tries, the first failing on a tolerated step, the second passing.
    Fresh();
    UseCfg(Cfg("Error Tolerant Mode=1\n") + "[ShareLibrary Settings]\nNSFT Retry Count=1\n");
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(), 0);
}

// A car-kit station: route 3 on Tx car kit 2 (instrument port 12, its cable 0.2 dB beyond its
// compensation), route 5 on car kit 3 (port 13, 0.5 dB beyond); the sync route 20 listens on
// RXM car kit 6 (port 26) and RXD car kit 7 (port 27). Each route's power follows its own
// car kit's cable, the sync route's Rx port opens with mask 1 (RXD's port with the RXM car
// kit bypassed) and is closed again after the route.
TEST_F(LteTradNsftV7BenchTest, CarkitModeSwitchesEachRoutesCarkitAndTheSyncRoutesRxPort) {
    struct Case {
        const char* what;
        const char* bypass;
        unsigned rxPort;
        unsigned antType;
    };
    const Case cases[] = {{"RXM car kit", "", 26, 1}, {"RXM car kit bypassed", "6", 27, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseCarkitStation();
        UseCfg(Cfg() + "[Bypass Setting]\nBypassCarkitNumber=" + c.bypass + "\n");
        g_rxSwitches.clear();
        handle_->RegisterCarkitSwitchHandler(nullptr, &KeepRxSwitch);
        CLteTradNsftV7Class test(handle_, id_, true);
        ASSERT_EQ(Run(test), 0) << test.ICommonInterface::ErrorStatus().GetStatusText()
                                << ErrorLines();
        EXPECT_TRUE(test.IsCarkitMode());
        const std::vector<LteNsftTxRouteReport>& reports = test.TestCaseList()[0].txRouteReports;
        ASSERT_EQ(reports.size(), 2u);
        const double missDb[] = {0.2, 0.5};
        for (size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(reports[r].carkit, r == 0 ? 2 : 3);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_NEAR(reports[r].stepReports[k].txPower,
                            Expected(reports[r].txRoute, k) - missDb[r], 0.01);
            }
        }
        // One open and one close per route, each naming the one port.
        const std::vector<quorsim::JournalEntry> opens = Entries({"VANTIX_LTE_OpenRxPort_r"});
        const std::vector<quorsim::JournalEntry> closes = Entries({"VANTIX_LTE_CloseRxPort_r"});
        ASSERT_EQ(opens.size(), 2u);
        ASSERT_EQ(closes.size(), 2u);
        const std::string ports = "count=1 ports=" + std::to_string(c.rxPort);
        for (const auto* list : {&opens, &closes}) {
            for (const quorsim::JournalEntry& e : *list) {
                EXPECT_EQ(e.fields, ports);
            }
        }
        EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
        const std::string entry = std::to_string(c.antType == 1 ? 6 : 7) + "/" +
                                  std::to_string(c.antType) + "/" + std::to_string(c.rxPort);
        EXPECT_EQ(g_rxSwitches, (std::vector<std::string>{entry, entry}));
        handle_->RegisterCarkitSwitchHandler(nullptr, nullptr);
    }
}

// A refused step names the Tx car kit and the sync route's car kit on the antenna it listens
// on; the other antenna's car kit reads "-".
TEST_F(LteTradNsftV7BenchTest, ARefusedStepNamesTheCarkitsOfItsSyncAntenna) {
    const std::pair<const char*, const char*> cases[] = {{"", "Carkit:2/6/-"},
                                                         {"6", "Carkit:2/-/7"}};
    for (const auto& [bypass, carkits] : cases) {
        SCOPED_TRACE(carkits);
        Fresh();
        UseCarkitStation();
        UseCfg(Cfg() + "[Bypass Setting]\nBypassCarkitNumber=" + bypass + "\n");
        CLteTradNsftV7Class test(handle_, id_, true);
        test.ParseNsftConfig();
        quorsim::FailureSpec spec;
        spec.function = kPusch;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        try {
            test.StartTest();
            ADD_FAILURE() << "the refused step passed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 4008);
            EXPECT_NE(std::string(e.GetDetail()).find(carkits), std::string::npos) << e.GetDetail();
        }
        quorsim::failures::Clear();
    }
}

TEST_F(LteTradNsftV7BenchTest, ConfigurationSwitchesAndSummaryFollowTheCfgAndThePhone) {
    // Both forcing keys present: the second wins, whatever their values. Sync-free Tx asked of
    // a phone without the sync-free capability: left off, with one error line.
    UseCfg(Cfg("Force turn on RxUpdt=0\nForce turn off RxUpdt=0\nEnable SyncFree Tx=1\n"));
    {
        CLteTradNsftV7Class test(handle_, id_);
        target_testing::g_lines.clear();
        ASSERT_NO_THROW(test.ParseNsftConfig());
        EXPECT_FALSE(test.IsRxConfigUpdateEnabled());
        EXPECT_FALSE(test.IsSyncFreeTx());
        EXPECT_EQ(LogLinesWith("DUT doesn't support sync free test. this setting: "
                               "'Enable SyncFree Tx', will be disabled."),
                  1u);
        EXPECT_TRUE(test.IsTxReuse());  // EVM type 0
        EXPECT_EQ(test.TxMeasurementBandwidths(), (std::vector<uint8_t>{3}));
        // The summary: the parts that run and each test case once.
        EXPECT_EQ(LogLinesWith("   Test Mode: Tx Trad."), 1u);
        EXPECT_EQ(LogLinesWith("   Test Case: 1"), 1u);
        CLteTradNsftV7Class::FlowFlags flags;
        test.GetFlowFlags(flags);
        EXPECT_EQ(flags.isDivideFlow, 1);  // a single-port station
        EXPECT_EQ(flags.txReuse, 1);
        EXPECT_EQ(flags.isSyncFreeTx, 0);
    }
    UseCfg(Cfg("Force turn on RxUpdt=0\n"));
    {
        CLteTradNsftV7Class test(handle_, id_);
        ASSERT_NO_THROW(test.ParseNsftConfig());
        EXPECT_TRUE(test.IsRxConfigUpdateEnabled());
    }
    // With the Rx flag the parse takes the Rx half's settings too, and sends the phone nothing.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
    UseCfg(Cfg("RX Measurement Bandwidth(MHz)=10\n"));
    CLteTradNsftV7Class test(handle_, id_);
    quorsim::journal::Clear();
    ASSERT_NO_THROW(test.ParseNsftConfig());
    EXPECT_EQ(test.RxMeasurementBandwidths(), (std::vector<uint8_t>{3}));
    EXPECT_EQ(quorsim::journal::Count(kPusch, Id()), 0u);
}

// Sync-free Rx on a phone whose capability gives the Rx sensitivity downlink range -100 to
// -60 dBm (default -90): the common and each case's power are checked inclusively at both
// ends, a case's value falls back to the common one and is kept in single precision; a value
// outside fails 1002 naming its own section, key and value.
TEST_F(LteTradNsftV7BenchTest, SyncFreeRxPowersAreCheckedAgainstThePhonesRange) {
    constexpr size_t kSyncFreeItem = 52, kRxSfftVersionItem = 60;
    constexpr char kKey[] = "SFFT RX Downlink Sensitivity Power (dBm)";
    struct Case {
        const char* name;
        std::string common, caseKey;
        int32_t code;
        double stored;  // the case's power once checked
        const char* line;
    };
    const Case cases[] = {
        {"no key: the phone's default", "", "", 0, -90.0,
         "--> RX SFFT downlink sensitivity power for LTE NSFT Test Case_1 = -90.000"},
        {"the minimum and the maximum pass", std::string(kKey) + "=-100\n",
         std::string(kKey) + "=-60\n", 0, -60.0,
         "--> RX SFFT downlink sensitivity power for LTE NSFT Common Settings = -100.000"},
        {"the case's value in single precision", "", std::string(kKey) + "=-86.12345\n", 0,
         static_cast<double>(-86.12345f),
         "--> RX SFFT downlink sensitivity power for LTE NSFT Test Case_1 = -86.123"},
        {"the common value above the maximum", std::string(kKey) + "=-59.5\n", "", 1002, 0,
         "Invalid RX SFFT downlink sensitivity power for LTE NSFT Common Settings = -59.500 "
         "(should be in the range -100 ~ -60)"},
        {"the case's value below the minimum", "", std::string(kKey) + "=-101\n", 1002, 0,
         "Invalid RX SFFT downlink sensitivity power for LTE NSFT Test Case_1 = -101.000 "
         "(should be in the range -100 ~ -60)"},
    };
    const std::map<std::string, std::string> details = {
        {"the common value above the maximum",
         "Section:[LTE NSFT Common Settings], Keyword:SFFT RX Downlink Sensitivity Power (dBm), "
         "value:-59.5"},
        {"the case's value below the minimum",
         "Section:[LTE NSFT Test Case_1], Keyword:SFFT RX Downlink Sensitivity Power (dBm), "
         "value:-101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
        // Version 2; default, minimum and maximum in the bytes above, as signed dBm.
        SetCapability(kRxSfftVersionItem, quorsim::capability::Capable(2) |
                                              (uint32_t{static_cast<uint8_t>(-90)} << 8) |
                                              (uint32_t{static_cast<uint8_t>(-100)} << 16) |
                                              (uint32_t{static_cast<uint8_t>(-60)} << 24));
        UseCfg(
            Cfg("RX Measurement Bandwidth(MHz)=10\nEnable SyncFree Rx=1\n" + c.common, c.caseKey));
        CLteTradNsftV7Class test(handle_, id_);
        target_testing::g_lines.clear();
        if (c.code == 0) {
            ASSERT_NO_THROW(test.ParseNsftConfig()) << ErrorLines();
            ASSERT_EQ(test.TestCaseList().size(), 1u);
            EXPECT_EQ(test.TestCaseList()[0].rx.sensitivity[4], c.stored);
        } else {
            try {
                test.ParseNsftConfig();
                ADD_FAILURE() << "the power is outside the phone's range";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), c.code);
                EXPECT_EQ(std::string(status.GetDetail()), details.at(c.name));
            }
        }
        EXPECT_EQ(LogLinesWith("RX SFFT downlink sensitivity power capability: default(-90), "
                               "min(-100), max(-60)"),
                  1u);
        EXPECT_EQ(LogLinesWith(c.line), 1u);
    }
}

// Sync-free Tx on a phone whose Tx sync downlink range is -90 to -70 dBm (default -80): the
// common power is checked inclusively; a phone without the range leaves the read value
// unchecked (-76 dBm without the key).
TEST_F(LteTradNsftV7BenchTest, SyncFreeTxPowerIsCheckedAgainstThePhonesRange) {
    constexpr size_t kSyncFreeItem = 52, kTxSfftVersionItem = 59;
    struct Case {
        const char* name;
        bool ranged;
        const char* key;  // the common line, or none
        int32_t code;
        double stored;
        const char* line;  // logged once the range is known
    };
    const Case cases[] = {
        {"no key: the phone's default", true, "", 0, -80.0,
         "--> TX SFFT downlink sync power for all LTE NSFT Test Case = -80.000"},
        {"the maximum passes", true, "SFFT TX Downlink Sync Power (dBm)=-70\n", 0, -70.0,
         "--> TX SFFT downlink sync power for all LTE NSFT Test Case = -70.000"},
        {"below the minimum", true, "SFFT TX Downlink Sync Power (dBm)=-90.25\n", 1002, 0,
         "Invalid TX SFFT downlink sync power = -90.250 (should be in the range -90 ~ -70)"},
        {"a phone without the range", false, "SFFT TX Downlink Sync Power (dBm)=-20\n", 0, -20.0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SetCapability(kSyncFreeItem, quorsim::capability::Capable(1));
        SetCapability(kTxSfftVersionItem, c.ranged
                                              ? quorsim::capability::Capable(1) |
                                                    (uint32_t{static_cast<uint8_t>(-80)} << 8) |
                                                    (uint32_t{static_cast<uint8_t>(-90)} << 16) |
                                                    (uint32_t{static_cast<uint8_t>(-70)} << 24)
                                              : 0u);
        UseCfg(Cfg(std::string("Enable SyncFree Tx=1\n") + c.key));
        CLteTradNsftV7Class test(handle_, id_);
        target_testing::g_lines.clear();
        if (c.code == 0) {
            ASSERT_NO_THROW(test.ParseNsftConfig()) << ErrorLines();
            EXPECT_EQ(test.SfftTxDownlinkSyncPowerDbm(), c.stored);
        } else {
            try {
                test.ParseNsftConfig();
                ADD_FAILURE() << "the power is outside the phone's range";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), c.code);
                EXPECT_STREQ(status.GetDetail(),
                             "Section:[LTE NSFT Common Settings], Keyword:SFFT TX Downlink Sync "
                             "Power (dBm), value:-90.25");
            }
        }
        EXPECT_EQ(LogLinesWith("TX SFFT downlink sync power capability: default(-80), min(-90), "
                               "max(-70)"),
                  c.ranged ? 1u : 0u);
        if (c.ranged) {
            EXPECT_EQ(LogLinesWith(c.line), 1u);
        } else {
            EXPECT_EQ(LogLinesWith("TX SFFT downlink sync power for all"), 0u);
        }
    }
}

// A route that fails on a car-kit station leaves nothing behind: its Rx port is closed, the
// phone's RF stopped and phases 5 and 6 left, so DUTs sharing the instrument go on.
TEST_F(LteTradNsftV7BenchTest, AFailedRouteClosesItsPortAndLeavesItsPhases) {
    UseCarkitStation();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_FetchTxResult_r";
    spec.handle = Id();
    spec.nthCall = 3;  // route 5's first step
    spec.times = 0;
    quorsim::failures::Inject(spec);
    CLteTradNsftV7Class test(handle_, id_, true);
    EXPECT_NE(Run(test), 0);
    EXPECT_TRUE(quorsim::nsft::OpenLteRxPorts(Id()).empty());
    EXPECT_EQ(Entries({"VANTIX_LTE_OpenRxPort_r"}).size(),
              Entries({"VANTIX_LTE_CloseRxPort_r"}).size());
    std::vector<unsigned> left;
    for (const quorsim::JournalEntry& e : Entries({"VANTIX_Common_LeaveSyncPhase_r"})) {
        // The callers pass the LTE group (2) first, then the phase.
        if (FieldOf(e.fields, "phase") == 2) {
            left.push_back(FieldOf(e.fields, "group"));
        }
    }
    EXPECT_EQ(left, (std::vector<unsigned>{5, 6}));
    quorsim::failures::Clear();
}

TEST_F(LteTradNsftV7BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailsTheRun();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
