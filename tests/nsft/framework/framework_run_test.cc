// The framework spine on the simulated bench: two DUTs share one instrument locked per command
// and run the test-double stages of framework_doubles.h, each in its own thread as on a line.
// DUT 1 sits behind a compensated lossy cable. The bench's journal is the truth of what was
// sent; the phones' Tx routes are the truth of what was measured.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "framework_doubles.h"
#include "handle/handle_array.h"
#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "json_check.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_afc.h"
#include "quorsim/nsft_framework.h"
#include "sim/sim_test_support.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace framework_testing;
using quorsim::journal::Count;
using testing_support::ReadFile;

// Each phone's band 3 route misses its nominal PA gain by this much: it sends the requested
// power plus this.
const double kGainErrorDb[2] = {0.4, -0.3};
constexpr int kCommands = 2;
constexpr int kBandIndex = 2;  // band 3
constexpr int kTxPort = 3;
constexpr double kCableDb = 3.0;
constexpr int kActions = 3 * kCommands;

struct Outcome {
    int result = -1;
    int32_t code = 0;
    bool threw = false;
    std::string detail;
    std::map<uint16_t, StepVerdict> verdicts;
};

class FrameworkRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        factory_.emplace(&target_testing::BuildProfileTargetInformation);
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::mmrf_afc::SetSharedCommandTimeoutMs(3000);
        quorsim::instrument::SetBarrierTimeoutMs(3000);
        for (int id = 0; id < 2; ++id) {
            ASSERT_EQ(QUORCalibrationLibrary_Init(static_cast<uint32_t>(id)), 0);
            handles_[id] = QUORCalibrationLibrary_Handle_Array::Instance().Get(id);
            ASSERT_NE(handles_[id], nullptr);
            ASSERT_EQ(quorsim_test::ConnectInstrument(id), 0);
            quorsim::PhoneTruth truth = quorsim::truth::Of(id);
            quorsim::MmrfTxRouteTruth route;
            route.band = kBand;
            route.lowKhz = 1710000;
            route.highKhz = 1785000;
            route.nominalPaGainDb = 20.0;
            for (double& gain : route.paGainDb) {
                gain = 20.0 + kGainErrorDb[id];
            }
            route.saturationDbm = 28.0;
            truth.mmrf.tx[{0, 9}] = route;
            quorsim::truth::Set(id, truth);
        }
        // DUT 1 reaches the instrument over a 3 dB cable that the instrument compensates; DUT
        // 0 over a direct connection.
        namespace ports = quorsim::ports;
        ports::SetBandCarkit(quorsim::SimRat::kLte, kBandIndex, 0, 1);
        ports::SetPort(quorsim::SimRat::kLte, kBandIndex, 1, 0, kTxPort);
        ports::SetBandLoss(quorsim::SimRat::kLte, kBandIndex, 0, ports::kEveryCarkit,
                           {{17000, kCableDb}});
        quorsim::rf::SetTrueLoss(1, kTxPort, 0, {{17000, kCableDb}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(1, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(1, kBandIndex, 0, 0, 1), 0);
        board_.group = {0, 1};
    }
    void TearDown() override {
        for (int id = 0; id < 2; ++id) {
            handles_[id]->SetStopFlag(nullptr);
            EXPECT_EQ(QUORCalibrationLibrary_DeInit(static_cast<uint32_t>(id)), 0);
        }
        factory_.reset();
        quorsim::ResetBench();
    }

    void UseCfg(int id, const std::string& settings) {
        const std::string path = folder_.File("run" + std::to_string(id) + ".cfg");
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "[%s]\nDebug Log Path=%s\n%s\n", kSection, LogPath(id).c_str(),
                     settings.c_str());
        std::fclose(file);
        handles_[id]->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    }
    std::string LogPath(int id) const {
        return folder_.File("cmds" + std::to_string(id) + ".json");
    }

    static Outcome RunOne(QUORCalibrationLibrary_HANDLE* handle, Board* board,
                          const RunShape& shape) {
        Outcome outcome;
        try {
            Framework framework(handle, board, shape);
            outcome.result = framework.Run();
            outcome.code = framework.GetErrorStatus().GetCode();
            outcome.detail = framework.GetErrorStatus().GetDetail();
            outcome.verdicts = framework.Verdicts();
        } catch (const CQuorErrorStatus& status) {
            outcome.threw = true;
            outcome.code = status.GetCode();
        }
        return outcome;
    }

    // Both DUTs at once, each on its own thread.
    void RunBoth(const RunShape shapes[2]) {
        std::vector<std::thread> threads;
        for (int id = 0; id < 2; ++id) {
            threads.emplace_back(
                [this, id, shapes] { outcomes_[id] = RunOne(handles_[id], &board_, shapes[id]); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    // DUT 0 alone in the shared mode: DUT 1 leaves the instrument first.
    void RunFirstAlone(const RunShape& shape) {
        ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(1), 0);
        board_.group = {0};
        outcomes_[0] = RunOne(handles_[0], &board_, shape);
    }

    static std::size_t Marks(int id) {
        std::size_t marks = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(id)) {
            if (entry.function == "VANTIX_Common_SetSyncPhase_r" &&
                entry.fields == "group=4 phase=15 option=0") {
                ++marks;
            }
        }
        return marks;
    }

    std::vector<double> History(int id, uint16_t testCase) {
        std::lock_guard<std::mutex> lock(board_.mutex);
        return board_.history[std::make_pair(id, testCase)];
    }

    QUORCalibrationLibrary_HANDLE* handles_[2] = {};
    Board board_;
    Outcome outcomes_[2];
    testing_support::TemporaryFolder folder_;

  private:
    std::optional<ScopedTargetInformationFactory> factory_;
};

TEST_F(FrameworkRunTest, SharedActionsRunOnceAndEveryActionIsMarkedTwicePerDut) {
    for (int id = 0; id < 2; ++id) {
        UseCfg(id, "NSFT Retry Count By Step=3\nPower Window (dB)=1.0\n");
    }
    const RunShape shapes[2] = {};
    RunBoth(shapes);
    for (int id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(outcomes_[id].result, 0);
        EXPECT_EQ(Marks(id), 2u * kActions);
        // The retry phase after every action that succeeded, left every time.
        EXPECT_EQ(Count("VANTIX_Common_EnterSyncPhase_r", id), static_cast<size_t>(kActions));
        EXPECT_EQ(Count("VANTIX_Common_WaitOtherDuts_r", id), static_cast<size_t>(kActions));
        EXPECT_FALSE(quorsim::instrument::Sync(id).inPhase);
        // Each phone sends what its route truth makes of the request.
        for (uint16_t testCase = 1; testCase <= kCommands; ++testCase) {
            ASSERT_EQ(History(id, testCase).size(), 1u);
            EXPECT_NEAR(History(id, testCase)[0], RequestedPower(testCase) + kGainErrorDb[id], 0.2);
        }
        EXPECT_EQ(Count("QUOR_ERf_StartTraditionalTxNSFT_r", id), static_cast<size_t>(kCommands));
    }
    // One measurement set-up per shared action for both DUTs together.
    EXPECT_EQ(Count("VANTIX_LTE_NSFT_ConfigTxMeasure_r"), static_cast<size_t>(kCommands));
    EXPECT_EQ(Count("VANTIX_Common_BeginSharedCommand_r"), 2u * 2 * kCommands);
}

TEST_F(FrameworkRunTest, DebugLogIsJsonWithOneEntryPerCommandTheDutSent) {
    for (int id = 0; id < 2; ++id) {
        UseCfg(id, "NSFT Retry Count By Step=1\n");
    }
    const RunShape shapes[2] = {};
    RunBoth(shapes);
    for (int id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        ASSERT_EQ(outcomes_[id].result, 0);
        const std::string text = ReadFile(LogPath(id));
        ASSERT_TRUE(json_check::IsValid(text)) << text;
        const std::string end = "{\"PrintEnd\":1}]}";
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
        // The configurations and fetches this DUT performed (for both DUTs) and its own phone
        // commands, as the bench received them from this DUT's thread.
        const size_t sent = testing_support::CountOf(text, "\"funcName\":");
        const size_t performedConfigs =
            testing_support::CountOf(text, "\"funcName\":\"VANTIX_LTE_NSFT_ConfigTxMeasure_r\"");
        const size_t performedFetches =
            testing_support::CountOf(text, "\"funcName\":\"VANTIX_LTE_NSFT_FetchTxResult_r\"");
        EXPECT_EQ(sent, performedConfigs + performedFetches +
                            Count("QUOR_ERf_StartTraditionalTxNSFT_r", id));
        EXPECT_EQ(performedFetches,
                  2 * quorsim::mmrf_afc::SharedCommandsPerformed(id, 1) - 2 * performedConfigs);
    }
    EXPECT_EQ(Count("VANTIX_LTE_NSFT_FetchTxResult_r"), 2u * kCommands);
}

TEST_F(FrameworkRunTest, AStepThatFailsItsFirstMeasurementIsRetriedAndPasses) {
    for (int id = 0; id < 2; ++id) {
        UseCfg(id, "NSFT Retry Count By Step=3\nPower Window (dB)=1.0\n");
    }
    quorsim::nsft_framework::SetTxPowerOffsetFirstMeasurements(0, 3.0, 1);
    const RunShape shapes[2] = {};
    RunBoth(shapes);
    EXPECT_EQ(outcomes_[0].result, 0);
    EXPECT_EQ(outcomes_[1].result, 0);
    const std::vector<double> first = History(0, 1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NEAR(first[0], RequestedPower(1) + kGainErrorDb[0] + 3.0, 0.2);
    EXPECT_NEAR(first[1], RequestedPower(1) + kGainErrorDb[0], 0.2);
    // The retry ran unshared: DUT 0 set up its own measurement once more.
    EXPECT_EQ(Count("QUOR_ERf_StartTraditionalTxNSFT_r", 0), 3u);
    EXPECT_EQ(Count("QUOR_ERf_StartTraditionalTxNSFT_r", 1), 2u);
    EXPECT_EQ(Count("VANTIX_LTE_NSFT_ConfigTxMeasure_r"), static_cast<size_t>(kCommands) + 1);
    EXPECT_EQ(quorsim::nsft_framework::PendingTxPowerOffsets(0), 0u);
    EXPECT_FALSE(quorsim::instrument::Sync(0).inPhase);
}

// A log path that cannot be opened, or none, leaves the run without a log and without effect
// on its result.
TEST_F(FrameworkRunTest, WithoutAnOpenableLogPathTheRunGoesOnWithoutALog) {
    const std::string missing = folder_.File("no such folder/cmds.json");
    for (const std::string& path : {missing, std::string()}) {
        SCOPED_TRACE(path);
        const std::string cfg = folder_.File("nolog.cfg");
        std::FILE* file = std::fopen(cfg.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "[%s]\nDebug Log Path=%s\n", kSection, path.c_str());
        std::fclose(file);
        handles_[0]->SetCfg(std::make_unique<TIniFile>(cfg.c_str()));
        board_.group = {0, 1};
        const RunShape shapes[2] = {};
        UseCfg(1, "");
        RunBoth(shapes);
        EXPECT_EQ(outcomes_[0].result, 0);
        EXPECT_EQ(outcomes_[1].result, 0);
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

// The report summary's timing table: a header, one row per stage that ran (a failing stage's
// row too), and the end line when the framework goes.
class TimingTable : public FrameworkRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TimingTable, HasARowPerStageThatRan) {
    const bool fetchFails = GetParam();
    handles_[0]->OpenReportFiles(folder_.WideFile("result.txt").c_str(), nullptr);
    UseCfg(0, "NSFT Retry Count By Step=0\n");
    if (fetchFails) {
        quorsim::failures::Inject({"VANTIX_LTE_NSFT_FetchTxResult_r", 1, 1, 0, 1, "no signal"});
    }
    RunFirstAlone(RunShape{});
    EXPECT_EQ(outcomes_[0].result == 0, !fetchFails);
    handles_[0]->FlushReports(true);
    const std::vector<std::string> lines =
        testing_support::SplitLines(ReadFile(folder_.File("result.csv")));
    std::vector<std::string> rows;
    bool started = false;
    bool ended = false;
    for (const std::string& line : lines) {
        if (line.find("Start=========================") != std::string::npos) {
            // The handle's summary may still hold the tables of earlier runs: the last counts.
            started = true;
            ended = false;
            rows.clear();
        } else if (line.find("End=========================") != std::string::npos) {
            ended = true;
        } else if (started && !ended && line.rfind("Item", 0) != 0 && line.size() > 30) {
            const std::string label = line.substr(0, line.find_last_not_of(' ', 29) + 1);
            EXPECT_GE(std::stod(line.substr(30)), 0.0) << line;
            rows.push_back(label);
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(ended);
    std::vector<std::string> expected = {"Load Setting", "Generate Step", "Optimize Step Sequence",
                                         "Generate Action", "Execute Action"};
    if (!fetchFails) {
        expected.push_back("Check And Print Report");
    }
    EXPECT_EQ(rows, expected) << ReadFile(folder_.File("result.csv"));
}

INSTANTIATE_TEST_SUITE_P(Runs, TimingTable, ::testing::Bool());

// A step's reading corrected by the loss the instrument holds for its port: a sensitivity loses
// it, every other reading gains it; NR FR1 frequencies are looked up in 100 kHz.
TEST_F(FrameworkRunTest, CableLossOffsetsComeFromThePortOfTheStep) {
    namespace ports = quorsim::ports;
    struct Case {
        E_RAT_INDEX_T rat;
        quorsim::SimRat sim;
        int32_t stepRat;
        uint32_t portKind;
        uint32_t action;
        uint32_t ul, dl;  // the step's frequencies
        uint32_t lookup;  // where the bench's table is read (100 kHz)
        double sign;
    };
    const Case cases[] = {
        {RAT_INDEX_LTE, quorsim::SimRat::kLte, kStepRatLte, 0, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX,
         17475, 18425, 17475, 1},
        {RAT_INDEX_LTE, quorsim::SimRat::kLte, kStepRatLte, 1, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
         17475, 18425, 18425, 1},
        {RAT_INDEX_LTE, quorsim::SimRat::kLte, kStepRatLte, 1, DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
         17475, 18425, 18425, -1},
        {RAT_INDEX_NR, quorsim::SimRat::kNr, kStepRatNrFr1, 0, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX,
         3500000, 3500000, 35000, 1},
    };
    TestFrameworkLogger logger(0, handles_[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::vector<ports::LossPoint> table = {{17000, 0.8}, {19000, 1.6}, {36000, 2.4}};
        const int portType = c.portKind == 0 ? 0 : 1;
        ports::SetPort(c.sim, kBand, 2, portType, 10 + portType);
        ports::SetBandLoss(c.sim, kBand, portType, 2, table);
        CQuorErrorStatus status;
        CRfPortHandleClass port(0, c.rat, &status);
        if (portType == 0) {
            port.SwitchTxPortAndConfigCableLoss(kBand, 2, 0, 1);
        } else {
            port.SwitchRxPortAndConfigCableLoss(kBand, 2, 0, 1, false);
        }
        TxTestcase testcase;
        testcase.bandNo = kBand;
        ListModeStepInfo step;
        step.rat = c.stepRat;
        step.testcase = &testcase;
        step.actionType = c.action;
        step.fr1Param.ulFrequency = c.ul;
        step.fr1Param.dlFrequency = static_cast<int32_t>(c.dl);
        step.fr1Param.txCarkit = 2;
        step.fr1Param.rxmCarkit = 2;
        double value = -90.0;
        ASSERT_TRUE(AddCableLossOffset(logger, step, c.portKind, &port, &value));
        const double loss = ports::BandLossDb(c.sim, kBand, portType, 2, c.lookup);
        EXPECT_NE(loss, 0.0);
        EXPECT_DOUBLE_EQ(value, -90.0 + c.sign * loss);
    }
    ListModeStepInfo orphan;
    double value = 1.0;
    CQuorErrorStatus status;
    CRfPortHandleClass port(0, RAT_INDEX_LTE, &status);
    EXPECT_FALSE(AddCableLossOffset(logger, orphan, 0, &port, &value));
    EXPECT_EQ(value, 1.0);
}

// Without retries no action is followed by a retry phase.
class NoRetries : public FrameworkRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoRetries, EnterNoRetryPhase) {
    UseCfg(0, "NSFT Retry Count By Step=" + std::to_string(GetParam()) + "\n");
    RunFirstAlone(RunShape{});
    EXPECT_EQ(outcomes_[0].result, 0);
    EXPECT_EQ(Count("VANTIX_Common_EnterSyncPhase_r", 0), 0u);
    EXPECT_EQ(Marks(0), 2u * kActions);
}

INSTANTIATE_TEST_SUITE_P(Counts, NoRetries, ::testing::Values(0, -1));

TEST_F(FrameworkRunTest, AnActionForNoTargetFailsWithTheEnumerationsDetail) {
    UseCfg(0, "NSFT Retry Count By Step=1\n");
    RunShape shape;
    shape.invalidTargetFirst = true;
    RunFirstAlone(shape);
    EXPECT_EQ(outcomes_[0].result, 1);
    EXPECT_EQ(outcomes_[0].code, 3000);
    EXPECT_EQ(outcomes_[0].detail, "Invalid ENUM:E_ACTION_TARGET");
    // Marked twice like any action, and nothing sent after it.
    EXPECT_EQ(Marks(0), 2u);
    EXPECT_EQ(Count("VANTIX_LTE_NSFT_ConfigTxMeasure_r"), 0u);
}

// Four bad measurements with three retries: the run fails unless the mask tolerates the
// step's RAT.
struct BypassCase {
    uint32_t rat;
    const char* mask;
    bool passes;
};
class RetriesUsedUp : public FrameworkRunTest, public ::testing::WithParamInterface<BypassCase> {};

TEST_P(RetriesUsedUp, FailTheRunUnlessTheBypassMaskToleratesTheRat) {
    const BypassCase& c = GetParam();
    UseCfg(0, std::string("NSFT Retry Count By Step=3\nPower Window (dB)=1.0\n") +
                  "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=" + c.mask + "\n");
    quorsim::nsft_framework::SetTxPowerOffsetFirstMeasurements(0, 3.0, 4);
    RunShape shape;
    shape.stepRat = c.rat;
    RunFirstAlone(shape);
    ASSERT_FALSE(outcomes_[0].threw);
    EXPECT_EQ(outcomes_[0].result == 0, c.passes);
    if (!c.passes) {
        EXPECT_EQ(outcomes_[0].code, 4000);
    }
    // Measured four times: the first run and three retries, all read 3 dB high.
    const std::vector<double> first = History(0, 1);
    ASSERT_EQ(first.size(), 4u);
    for (double power : first) {
        EXPECT_NEAR(power, RequestedPower(1) + kGainErrorDb[0] + 3.0, 0.2);
    }
    EXPECT_EQ(quorsim::nsft_framework::PendingTxPowerOffsets(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Masks, RetriesUsedUp,
                         ::testing::Values(BypassCase{kStepRatLte, "0x0", false},
                                           BypassCase{kStepRatLte, "0x10", true},
                                           BypassCase{kStepRatLte, "0x20", false},
                                           BypassCase{kStepRatNrFr1, "0x10", false},
                                           BypassCase{kStepRatNrFr1, "0x20", true}));

// With the list triggered from the Tx side a failed phone command still lets the fetch of its
// round run, then ends the run with the phone's code; on the last action it is not lost.
struct PhoneFailureCase {
    bool dutActionLast;
    unsigned int failingStep;
    size_t fetches;  // all fetches of the run
};
class PhoneFailure : public FrameworkRunTest,
                     public ::testing::WithParamInterface<PhoneFailureCase> {};

TEST_P(PhoneFailure, IsReturnedAfterTheFetchOfItsRoundAndAlsoOnTheLastAction) {
    const PhoneFailureCase& c = GetParam();
    UseCfg(0, "NSFT Retry Count By Step=0\n");
    quorsim::failures::Inject(
        {"QUOR_ERf_StartTraditionalTxNSFT_r", c.failingStep, 1, 0, 1, "Tx failed"});
    RunShape shape;
    shape.txTriggerListMode = true;
    shape.dutActionLast = c.dutActionLast;
    RunFirstAlone(shape);
    EXPECT_EQ(outcomes_[0].result, 4001);
    EXPECT_EQ(outcomes_[0].code, 4001);
    EXPECT_EQ(Count("VANTIX_LTE_NSFT_FetchTxResult_r", 0), c.fetches);
}

INSTANTIATE_TEST_SUITE_P(Rounds, PhoneFailure,
                         ::testing::Values(PhoneFailureCase{false, 1, 1},
                                           PhoneFailureCase{true, 2, 1}));

// The user stops while the phone works on the first action, or on the retry of the first step.
class UserStop : public FrameworkRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(UserStop, EndsTheRunWith6002AfterLeavingThePhases) {
    int32_t stop = 0;
    handles_[0]->SetStopFlag(&stop);
    UseCfg(0, "NSFT Retry Count By Step=3\nPower Window (dB)=1.0\n");
    quorsim::nsft_framework::SetTxPowerOffsetFirstMeasurements(0, 3.0, 1);
    RunShape shape;
    shape.stopAtDutAction = GetParam();
    shape.stopFlag = &stop;
    RunFirstAlone(shape);
    EXPECT_TRUE(outcomes_[0].threw);
    EXPECT_EQ(outcomes_[0].code, 6002);
    const quorsim::SyncState sync = quorsim::instrument::Sync(0);
    EXPECT_FALSE(sync.inPhase);
    EXPECT_EQ(sync.enterCount, sync.leaveCount);
    // The retry phases of the actions that went through before the stop: the set-up, and in
    // the retry case also the phone action and the fetch whose result failed.
    EXPECT_EQ(Count("VANTIX_Common_EnterSyncPhase_r", 0), GetParam() == 1 ? 1u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Where, UserStop, ::testing::Values(1, 2));

// A shared command that failed for the group ends its action at once: the action is not
// marked a second time and its failure line is not logged; the status says why.
TEST_F(FrameworkRunTest, AGroupFailureEndsTheActionWithoutTheSecondMark) {
    UseCfg(0, "NSFT Retry Count By Step=1\n");
    quorsim::failures::Inject(
        {"VANTIX_Common_EndSharedCommand_r", 1, 1, 0, 1, "group failed", 5011});
    RunFirstAlone(RunShape{});
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_TRUE(outcomes_[0].threw || outcomes_[0].result != 0);
    EXPECT_EQ(outcomes_[0].code, 5011);
    // Every action before the failed one was marked twice, the failed one once.
    EXPECT_EQ(Marks(0) % 2, 1u);
    bool failed = false;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(0)) {
        failed = failed || entry.function == "VANTIX_Common_EndSharedCommand_r";
        if (failed) {
            EXPECT_NE(entry.function, "VANTIX_Common_SetSyncPhase_r");
        }
    }
    EXPECT_TRUE(failed);
}

// A shared measurement set-up that fails at the DUT sending it fails the group: both DUTs end
// with a failure code, the one that only waited for the outcome too.
TEST_F(FrameworkRunTest, AGroupFailureFailsTheDutThatOnlyWaitedToo) {
    for (int id = 0; id < 2; ++id) {
        UseCfg(id, "NSFT Retry Count By Step=0\n");
    }
    quorsim::failures::Inject(
        {"VANTIX_LTE_NSFT_ConfigTxMeasure_r", 1, 1, quorsim::kAnyHandle, 1, "refused", 5011});
    const RunShape shapes[2] = {};
    RunBoth(shapes);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    for (int id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(outcomes_[id].threw || outcomes_[id].result != 0);
        EXPECT_GE(outcomes_[id].code, 1000);
    }
}

// Every phone and instrument call of a run with a retry, failed once on its own, fails the run.
class FailedCall : public FrameworkRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedCall, EndsTheRunWithAFailureStatus) {
    UseCfg(0, "NSFT Retry Count By Step=1\nPower Window (dB)=1.0\n");
    quorsim::failures::Inject({GetParam(), 1, 1, 0, 1, "failed on the bench"});
    RunFirstAlone(RunShape{});
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_TRUE(outcomes_[0].threw || outcomes_[0].result != 0);
    EXPECT_GE(outcomes_[0].code, 1000);
    // A phase the bench never let the DUT leave stays entered; every other one is left.
    if (std::string(GetParam()) != "VANTIX_Common_LeaveSyncPhase_r") {
        EXPECT_FALSE(quorsim::instrument::Sync(0).inPhase);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailedCall,
    ::testing::Values("VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_SetSyncPhase_r",
                      "VANTIX_Common_SharedCommandDone_r", "VANTIX_Common_EndSharedCommand_r",
                      "VANTIX_Common_EnterSyncPhase_r", "VANTIX_Common_SetSyncReady_r",
                      "VANTIX_Common_LeaveSyncPhase_r", "VANTIX_Common_WaitOtherDuts_r",
                      "VANTIX_LTE_NSFT_ConfigTxMeasure_r", "QUOR_ERf_StartTraditionalTxNSFT_r",
                      "VANTIX_LTE_NSFT_FetchTxResult_r"));

}  // namespace
}  // namespace QUORCalibrationLibrary
