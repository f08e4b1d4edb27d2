// The LTE TAS test in list mode end to end on the bench: the phone's sequencer runs each
// command's steps on the phone model and the instrument's list measures what went on air. What
// each row must read comes from the bench truth (the held state's Tx path error, the Rx path
// gain, the true and the compensated cable) and the CFG text (targets, margins, the RSSI
// window), and the list-mode rows must be the rows the traditional flow reads on the same phone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "nsft/tas/tas_bench_phone.h"
#include "quorsim/nsft.h"
#include "support/journal_fields.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr double kDlPowerDbm = -70.0;
constexpr char kBroadcast[] = "Disable RX Port Broadcast=0\n";

// A row by what it is of (item, band, route, power step, TAS state, car kit): its value and
// verdict.
using RowKey = std::tuple<std::string, uint32_t, uint16_t, uint16_t, uint8_t, std::string>;
struct RowRead {
    double value;
    uint8_t result;
};
std::map<RowKey, RowRead> RowsByStep() {
    std::map<RowKey, RowRead> rows;
    for (const S_REPORT_ITEM_T& r : driver_testing::g_rows) {
        rows[RowKey{r.item, r.band, r.route, r.powerStep, r.tasState, r.carkit}] = {r.value,
                                                                                    r.result};
    }
    return rows;
}

class TasListRunBenchTest : public TasBenchTest {
  public:
    using TasBenchTest::listMode;
    using TasBenchTest::Run;

  protected:
    // Each Tx row: band, route, the Tx state and car kit it runs on, its target from the CFG
    // text, the truth's path error there.
    struct TxTruth {
        uint16_t band, route;
        int state, carkit;
        double targetDbm, errorDb;
    };
    static constexpr TxTruth kTx[] = {{1, 10, 0, 0, 20.0, 0.4},
                                      {1, 11, 1, 1, 15.0, -0.3},
                                      {3, 12, 0, 4, 21.0, 0.2},
                                      {3, 12, 0, 4, 8.0, 0.2}};
    // Each Rx entry: the Rx state and the main and diversity car kits it listens on, their gains.
    struct RxTruth {
        uint16_t band, route;
        int rxState, mainCarkit, diversityCarkit;
        double mainDb, diversityDb;
    };
    static constexpr RxTruth kRx[] = {{1, 20, 0, 2, 3, 1.5, -1.0},
                                      {1, 21, 0, 2, 3, 1.5, -1.0},
                                      {1, 21, 1, 2, 3, -2.0, 2.5},
                                      {3, 22, 0, 5, 6, 0.5, -0.5}};

    void SetUp() override {
        TasBenchTest::SetUp();
        for (const TxTruth& e : kTx) {
            SetTxError(e.band, e.state, e.carkit, e.errorDb);
        }
        for (const RxTruth& e : kRx) {
            SetRxGain(e.band, e.rxState, e.mainCarkit, e.mainDb, 0.0);
            SetRxGain(e.band, e.rxState, e.diversityCarkit, 0.0, e.diversityDb);
        }
        // The phone names its Tx routes and their car kits: an Rx step that opens its own
        // sync starts its dummy uplink on its band's first one.
        Phone().lteTables.txRoutes = {{1, 10, 0, 0, {}}, {1, 11, 0, 0, {}}, {3, 12, 0, 0, {}}};
        Phone().carkits.lteTx = {{10, 1, 0, 0}, {11, 1, 1, 0}, {12, 3, 4, 0}};
    }

    // Every row of the list-mode run reads the truth within `toleranceDb`, shifted by what an
    // uncompensated cable takes (`shiftDb`, both ways).
    void ExpectListRowsReadTheTruth(double toleranceDb, double shiftDb = 0.0) {
        std::vector<S_REPORT_ITEM_T> tx = driver_testing::RowsNamed("TxPower");
        ASSERT_EQ(tx.size(), std::size(kTx));
        for (const TxTruth& e : kTx) {
            bool found = false;
            for (const S_REPORT_ITEM_T& r : tx) {
                if (r.band == e.band && r.route == e.route &&
                    std::fabs(r.value - (e.targetDbm + e.errorDb + shiftDb)) <= toleranceDb) {
                    found = true;
                }
            }
            EXPECT_TRUE(found) << e.band << "/" << e.route << "/" << e.targetDbm;
        }
        for (const char* item : {"PRxRSSI", "DRxRSSI"}) {
            std::vector<S_REPORT_ITEM_T> rx = driver_testing::RowsNamed(item);
            ASSERT_EQ(rx.size(), std::size(kRx)) << item;
            for (const RxTruth& e : kRx) {
                const double want = kDlPowerDbm + shiftDb +
                                    (std::string(item) == "PRxRSSI" ? e.mainDb : e.diversityDb);
                bool found = false;
                for (const S_REPORT_ITEM_T& r : rx) {
                    found = found || (r.band == e.band && r.route == e.route &&
                                      std::fabs(r.value - want) <= toleranceDb);
                }
                EXPECT_TRUE(found) << item << " " << e.band << "/" << e.route << "/" << e.rxState;
            }
        }
    }
    // Each step's Tx report (one per step, a retried step's replaced) reads the truth.
    void ExpectTxReportsReadTheTruth(double toleranceDb) const {
        size_t reports = 0;
        for (const TxTestcase& c : framework->Tx()) {
            for (const TasTxStepReport& r : framework->StepReports().TxOf(&c)) {
                ++reports;
                bool found = false;
                for (const TxTruth& e : kTx) {
                    found =
                        found ||
                        (e.band == c.bandNo && e.route == r.route && e.targetDbm == r.targetDbm &&
                         std::fabs(r.txPowerDbm - (e.targetDbm + e.errorDb)) <= toleranceDb);
                }
                EXPECT_TRUE(found) << c.bandNo << "/" << r.route << ": " << r.txPowerDbm;
            }
        }
        EXPECT_EQ(reports, std::size(kTx));
    }
    size_t Sent(const char* function) const {
        size_t n = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            n += entry.function == function ? 1 : 0;
        }
        return n;
    }
};

// The traditional flow's run, then the list mode's, on the same phone: the same rows with the
// same verdicts and values, and the run results of each (with the failed run's code).
void ExpectListRowsAsTraditional(TasListRunBenchTest& t, int expectedResult, int32_t expectedCode) {
    int32_t code = -1;
    t.listMode = false;
    ASSERT_EQ(t.Run(&code), expectedResult) << code;
    EXPECT_EQ(code, expectedCode);
    const std::map<RowKey, RowRead> traditional = RowsByStep();
    ASSERT_FALSE(traditional.empty());

    t.listMode = true;
    quorsim::journal::Clear();
    ASSERT_EQ(t.Run(&code), expectedResult) << code;
    EXPECT_EQ(code, expectedCode);
    const std::map<RowKey, RowRead> list = RowsByStep();
    ASSERT_EQ(list.size(), traditional.size());
    for (const auto& [key, read] : traditional) {
        const auto found = list.find(key);
        ASSERT_NE(found, list.end()) << std::get<0>(key) << " route " << std::get<2>(key);
        EXPECT_EQ(found->second.result, read.result) << std::get<0>(key);
        EXPECT_NEAR(found->second.value, read.value, 0.05) << std::get<0>(key);
    }
}

TEST_F(TasListRunBenchTest, ListModeReadsTheTruthWithTheTraditionalFlowsVerdicts) {
    UseCfg(LteCfg(kBroadcast));
    ExpectListRowsAsTraditional(*this, 0, 0);
    ExpectListRowsReadTheTruth(0.05);
    // The list ran on the sequencer, not step by step, one command at least per Tx car kit of
    // the verify list (0, 1 and 4), and gave the phone its state back.
    EXPECT_GE(Sent("QUOR_ERf_SfftListModeStart_V8_r"), 3u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kLte).tx, 0);
    EXPECT_EQ(quorsim::tas::Held(Id(), SimRat::kLte).rx, 0);
}

// Car kit 1 in Tx state 1 three dB weak: both flows fail exactly its row and end 4000.
TEST_F(TasListRunBenchTest, AWeakStateFailsTheSameRowInBothFlows) {
    SetTxError(1, 1, 1, -3.0);
    UseCfg(LteCfg(kBroadcast));
    ExpectListRowsAsTraditional(*this, 1, 4000);
    std::vector<S_REPORT_ITEM_T> failed;
    for (const S_REPORT_ITEM_T& r : driver_testing::g_rows) {
        if (r.result == 0) {
            failed.push_back(r);
        }
    }
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(std::string(failed[0].item), "TxPower");
    EXPECT_EQ(failed[0].route, 11);
    EXPECT_NEAR(failed[0].value, 15.0 - 3.0, 0.05);
}

TEST_F(TasListRunBenchTest, NoiseAndALossyCompensatedCableStillReadTheTruth) {
    listMode = true;
    UseCables(9.0, 9.0);
    UseNoise(0.02);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectListRowsReadTheTruth(0.1);
}

TEST_F(TasListRunBenchTest, CableLossierThanCompensatedFailsTheTxRows) {
    listMode = true;
    UseCables(6.0, 4.0);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    // 2 dB lost each way that nobody compensates: every Tx row below its 1 dB margin, every
    // RSSI 2 dB low (still inside its window).
    ExpectListRowsReadTheTruth(0.05, -2.0);
    for (const S_REPORT_ITEM_T& r : driver_testing::RowsNamed("TxPower")) {
        EXPECT_EQ(r.result, 0) << r.band << "/" << r.route;
    }
}

// Broadcast off (the CFG default): each path of an Rx entry is its own step, the diversity one
// heard alone through its own car kit's port; each row still reads its own path's truth.
TEST_F(TasListRunBenchTest, WithoutBroadcastEachPathIsItsOwnStepAndReadsItsTruth) {
    listMode = true;
    UseCfg(LteCfg());
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectListRowsReadTheTruth(0.05);
}

// A list key the CFG gives without meaning ends the run before any list goes out, naming it.
TEST_F(TasListRunBenchTest, RefusedListKeyFailsTheRunWith1002BeforeAnyCommand) {
    listMode = true;
    UseCfg(LteCfg(std::string(kBroadcast) + "TAS List Mode Max Tx Step In One Sync=0\n"));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 1002);
    const std::string detail = framework->GetErrorStatus().GetDetail();
    EXPECT_NE(detail.find("Section:[LTE TAS Common Settings]"), std::string::npos) << detail;
    EXPECT_NE(detail.find("TAS List Mode Max Tx Step In One Sync"), std::string::npos) << detail;
    EXPECT_EQ(Sent("QUOR_ERf_SfftListModeStart_V8_r") + Sent("VANTIX_LTE_SFFT_List_Config_r"), 0u);
}

// An instrument shared per command: each instrument action runs as one shared command, the
// phone's list between them, and the rows still read the truth.
TEST_F(TasListRunBenchTest, InstrumentSharedPerCommandRunsEachInstrumentActionShared) {
    listMode = true;
    quorsim::instrument::SetMultiDutTestMode(3);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    const int result = Run(&code);
    quorsim::instrument::SetMultiDutTestMode(0);
    ASSERT_EQ(result, 0) << code;
    ExpectListRowsReadTheTruth(0.05);
    EXPECT_GT(Sent("VANTIX_Common_BeginSharedCommand_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Common_BeginSharedCommand_r"), Sent("VANTIX_Common_EndSharedCommand_r"));
}

// An instrument that holds only a few steps per list: the commands are cut to its limits from
// its specific settings, so it refuses none of them and every step still reads the truth.
TEST_F(TasListRunBenchTest, TightInstrumentListLimitsCutTheCommandsAndTheRunPasses) {
    listMode = true;
    std::string cfg = LteCfg(kBroadcast);
    const std::string rx =
        "Downlink Bandwidth(MHz)=10\nDownlink Power(dBm)=-70\nMax RX RSSI(dBm)=-66\n"
        "Min RX RSSI(dBm)=-74\n";
    for (size_t at = cfg.find(rx); at != std::string::npos; at = cfg.find(rx)) {
        cfg.erase(at, rx.size());
    }
    UseCfg(cfg);
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    const size_t roomy = Sent("VANTIX_LTE_SFFT_List_Config_r");

    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = 2;  // a Tx start and its stop
    limits.maxTxSteps = 0;
    quorsim::nsft::SetInstrumentLimits(Id(), limits);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectTxReportsReadTheTruth(0.05);
    EXPECT_GT(Sent("VANTIX_LTE_SFFT_List_Config_r"), roomy);
    // One phone command per instrument list.
    EXPECT_EQ(Sent("QUOR_ERf_SfftListModeStart_V8_r"), Sent("VANTIX_LTE_SFFT_List_Config_r"));
}

// Cut that short, an Rx step opens its own sync on a dummy uplink; a phone that names no Tx
// route to trigger it on fails the run rather than skip the step.
TEST_F(TasListRunBenchTest, RxSyncWithoutATxTriggerRouteFailsTheRun) {
    listMode = true;
    Phone().lteTables.txRoutes.clear();
    Phone().carkits.lteTx.clear();
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = 3;
    limits.maxTxSteps = 1;
    limits.maxRxSteps = 1;
    quorsim::nsft::SetInstrumentLimits(Id(), limits);
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4005);
    EXPECT_EQ(Sent("QUOR_ERf_SfftListModeStart_V8_r"), 0u);
}

// 19 cases of 8 power steps each, every case on its own band 3 channel, all on the band's one
// Tx car kit: more Tx steps than one
// synchronisation (60) and than the instrument's list (100) holds. The run is cut into syncs and
// commands the phone and the instrument take (either refuses a request or list over its
// limits), and every step reads its target plus the path error.
TEST_F(TasListRunBenchTest, ManyPowerStepsAreCutIntoSyncsAndListsTheirPeersHold) {
    listMode = true;
    constexpr int kCases = 19;
    const double targets[] = {5, 7, 9, 11, 13, 15, 17, 19};
    std::string cfg =
        "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
        "RX Measurement Bandwidth(MHz)=10\n";
    for (int c = 0; c < kCases; ++c) {
        cfg += "\n[LTE TAS Test Case_" + std::to_string(c) +
               "]\nBAND Indicator=BAND3\nUplink Frequency(1KHz)=" +
               std::to_string(1730000 + 1000 * c) +
               "\nDownlink Frequency(1KHz)=" + std::to_string(1825000 + 1000 * c) +
               "\nUplink Bandwidth(MHz)=10\n"
               "Uplink Power(dBm)=5,7,9,11,13,15,17,19\nUplink Carkit Index=4,4,4,4,4,4,4,4\n"
               "Uplink Power Upper Margin(dB)=1,1,1,1,1,1,1,1\n"
               "Uplink Power Lower Margin(dB)=1,1,1,1,1,1,1,1\n";
    }
    UseCfg(cfg);
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code << " " << framework->GetErrorStatus().GetStatusText();
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed("TxPower");
    ASSERT_EQ(rows.size(), kCases * std::size(targets));
    std::multiset<long> read, want;
    for (const S_REPORT_ITEM_T& r : rows) {
        EXPECT_EQ(r.result, 1);
        read.insert(std::lround(10 * r.value));
    }
    for (int c = 0; c < kCases; ++c) {
        for (const double t : targets) {
            want.insert(std::lround(10 * (t + 0.2)));
        }
    }
    EXPECT_EQ(read, want);
    EXPECT_GE(Sent("VANTIX_LTE_SFFT_List_Config_r"), 2u) << "100 Tx steps at most per list";
}

// One Tx step on band 3, no Rx step: one command of four sequencer steps (state switch, Tx
// start, stop, state reset). Its request is 4 units of 8 B, the switch's 8 B, the Tx start's
// 84 B, nothing for the stop and the reset's 8 B; its time-out 5000 ms plus each step's time
// from the CFG text, the Tx start with the OTFC offset when the phone runs OTFC.
std::string OneTxStepCfg() {
    return "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\n"
           "TAS List Mode Timing Info Sub Action Switch Tas State=5\n"
           "TAS List Mode Timing Info Sub Action Tx Start=20\n"
           "TAS List Mode Timing Info Sub Action Stop=15\n"
           "Otfc Tx Step Offset=20\n"
           "\n[LTE TAS Test Case_0]\nBAND Indicator=BAND3\nUplink Frequency(1KHz)=1747500\n"
           "Downlink Frequency(1KHz)=1842500\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power(dBm)=21\nUplink Carkit Index=4\n"
           "Uplink Power Upper Margin(dB)=1\nUplink Power Lower Margin(dB)=1\n";
}

TEST_F(TasListRunBenchTest, OneTxStepIsOneCommandOfItsExactSizeAndTimeOut) {
    listMode = true;
    for (const bool otfc : {false, true}) {
        Phone().lte.capability.calibrationItems[64] = otfc ? 1u : 0u;
        UseCfg(OneTxStepCfg());
        quorsim::journal::Clear();
        int32_t code = -1;
        ASSERT_EQ(Run(&code), 0) << code;
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_ERf_SfftListModeStart_V8_r") {
                calls.push_back(e.fields);
            }
        }
        ASSERT_EQ(calls.size(), 1u) << otfc;
        // Four sequencer steps (the state switch, the sync, the stop, the reset); the sync and
        // the stop make the instrument's two.
        EXPECT_EQ(mmrf_testing::LinesWith("Action Count = 4, Inst Step Count = 2, "),
                  otfc ? 2u : 1u);
        const std::string timeout = otfc ? "timeout=5065" : "timeout=5045";
        EXPECT_NE(calls[0].find(timeout + " size=132 "), std::string::npos) << calls[0];
        EXPECT_NE(calls[0].find("mode=2 count=4"), std::string::npos) << calls[0];
        // Its one row: 21 dBm plus band 3's path error on car kit 4.
        const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed("TxPower");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].value, 21.2, 0.05);
    }
}

// A Tx-only command on an entry without Rx car kits: the command's steps name none (255), so
// no Rx port is switched and no Rx car kit's loss is set; its Tx row reads the truth.
TEST_F(TasListRunBenchTest, AnAllTxCommandWithoutRxCarkitsSwitchesNoRxPort) {
    listMode = true;
    Phone().tasVerify.lists[4] = {Entry(3, 12, 22, 0, 0, 4, 255, 255)};
    UseCfg(OneTxStepCfg());
    quorsim::journal::Clear();
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    std::vector<std::string> switches, losses;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_LTE_SwitchRfPort_r") {
            switches.push_back(e.fields);
        } else if (e.function == "VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r") {
            losses.push_back(e.fields);
        }
    }
    // Car kit 4's Tx port (15) alone; the loss set holds car kit 4 and no Rx car kit.
    EXPECT_EQ(switches, std::vector<std::string>{"portType=0 port=15"});
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_NE(losses[0].find("txCount=1 txCarkits=4 rxCount=0 rxCarkits= "), std::string::npos)
        << losses[0];
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed("TxPower");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value, 21.2, 0.05);
}

// Tx state 1's antenna drops out 3 dB for a step: its row fails unless a retry measures it
// again.
class TasListRetryBenchTest : public TasListRunBenchTest {
  protected:
    void SetUp() override {
        TasListRunBenchTest::SetUp();
        listMode = true;
    }
    void DropOut(int steps) {
        quorsim::TasFaults faults;
        faults.txDropouts = steps;
        faults.txDropoutState = 1;
        faults.txDropoutDb = 3.0;
        quorsim::tas::SetFaults(Id(), faults);
    }
};

TEST_F(TasListRetryBenchTest, OneDropoutIsRetriedAndTheRunPasses) {
    UseCfg(LteCfg(std::string(kBroadcast) + "TAS Retry Count By Step=1\n"));
    DropOut(1);
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    // The dropped step was measured again; its second report, at the truth, stands.
    ExpectTxReportsReadTheTruth(0.05);
    EXPECT_EQ(quorsim::tas::Faults(Id()).txDropouts, 0);
}

TEST_F(TasListRetryBenchTest, AntennaThatAlwaysDropsOutFailsTheRunWith4000) {
    UseCfg(LteCfg(std::string(kBroadcast) + "TAS Retry Count By Step=1\n"));
    DropOut(-1);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
}

TEST_F(TasListRetryBenchTest, WithoutRetryOneDropoutFailsTheRun) {
    UseCfg(LteCfg(kBroadcast));
    DropOut(1);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(quorsim::tas::Faults(Id()).txDropouts, 0);
}

// The instrument's list not stopped after the last action: the post action's failure is
// named in the log, and the run, whose measurements all passed, still fails.
// The run prints its arrangement: "Switch Port In One Sequence" on shows no need of one port
// per sequence. The plan keeps to one port per sequence whatever the switch says, and the run
// still reads the truth.
TEST_F(TasListRunBenchTest, TheArrangementPrintShowsTheInSequenceSwitches) {
    listMode = true;
    UseCfg(LteCfg(std::string(kBroadcast) + "Switch Port In One Sequence=1\n"));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    EXPECT_EQ(mmrf_testing::LinesWith("----- Arrangement & Timing Info -----"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("isNeedSamePort = 0"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("isNeedSameWaveform = 1"), 1u);
    ExpectListRowsReadTheTruth(0.05);
}

TEST_F(TasListRunBenchTest, AListLeftRunningIsNamedAndFailsTheRun) {
    listMode = true;
    UseCfg(LteCfg(kBroadcast));
    quorsim::FailureSpec failure;
    failure.function = "VANTIX_LTE_NSFT_ListMode_Stop_r";
    failure.errorText = "list busy";
    quorsim::failures::Inject(failure);
    int32_t code = -1;
    EXPECT_EQ(Run(&code), 1);
    EXPECT_EQ(code, 5015);
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::GeneralTestFramework::"
                                      "ExecutePostAction(): Execute Inst Post Setting fail(1)"),
              1u);
}

class TasListEachCallTest : public TasListRunBenchTest,
                            public ::testing::WithParamInterface<size_t> {};

TEST_P(TasListEachCallTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    listMode = true;
    UseCfg(LteCfg(kBroadcast));
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    // The list's stop after the last action is the run's too: an instrument left in list
    // mode fails it.
    const auto calls = testing_support::JournalCalls(Id(), {});
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls.back().function, "VANTIX_LTE_NSFT_ListMode_Stop_r");
    ExpectEachCallFailsARun(calls, GetParam(), 4);
}
INSTANTIATE_TEST_SUITE_P(Shards, TasListEachCallTest, testing_support::SweepShards(4));

// "Debug Log Path" names the run's command log: one JSON text, `{"cmds":[` with an entry per
// command sent and `{"PrintEnd":1}]}` at the end; without the key no file is written.
TEST_F(TasListRunBenchTest, TheRunWritesItsCommandLogWhereDebugLogPathPoints) {
    const std::string path =
        ::testing::TempDir() + "tas_debug_" + std::to_string(::getpid()) + ".json";
    std::remove(path.c_str());
    UseCfg(LteCfg(std::string(kBroadcast) + "Debug Log Path=" + path + "\n"));
    listMode = true;
    int32_t code = -1;
    ASSERT_EQ(Run(&code), 0) << code;
    ExpectListRowsReadTheTruth(0.05);
    // The framework closes the log when it goes.
    framework.reset();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string log;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        log.append(chunk, n);
    }
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(log.rfind("{\"cmds\":[", 0), 0u) << log;
    const std::string end = "{\"PrintEnd\":1}]}";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    // The instrument's presetting is logged with its request, at the CFG's 10 MHz (code 2).
    EXPECT_NE(log.find("{\"funcName\":\"VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r\",\"localBuf\":{"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"nsft_v2_presetting.ucBandWidth\":2"), std::string::npos) << log;
    // A TAS run names no duplex kind in its presetting (both flags 0, though its cases are FDD
    // bands), and the instrument takes it: the list's own steps carry the cells.
    EXPECT_NE(log.find("\"nsft_v2_presetting.bLteFddBandsInTestCases\":0,"
                       "\"nsft_v2_presetting.bLteTddBandsInTestCases\":0"),
              std::string::npos)
        << log;
    EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", Id()),
              (std::vector<std::string>{"mode=1 fdd=0 tdd=0"}));
    // The list is stopped once after the last action, as a sync-free list.
    EXPECT_NE(log.find("{\"funcName\":\"VANTIX_LTE_NSFT_ListMode_Stop_r\",\"localBuf\":"
                       "{\"isSyncFree\":1}"),
              std::string::npos)
        << log;
    EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_LTE_NSFT_ListMode_Stop_r", Id()),
              (std::vector<std::string>{"isSyncFree=1"}));
    // Without the key, no file.
    UseCfg(LteCfg(kBroadcast));
    ASSERT_EQ(Run(&code), 0) << code;
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
