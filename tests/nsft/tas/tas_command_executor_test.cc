// The traditional TAS executor's refusals: an action it has no command for, a phone or
// instrument action type outside its flow, and a switch action each end the action with 3000
// and their detail, before any phone or instrument command is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "foundation/status/quor_status.h"
#include "nsft/tas/tas_command_executor.h"
#include "quorsim/control.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

struct Refusal {
    const char* what;
    uint32_t target;
    uint32_t type;
    uint32_t command;
    const char* detail;
};

TEST(TasCommandExecutor, ActionsOutsideTheFlowAreRefused) {
    TestFrameworkLogger logger(0, nullptr);
    CQuorErrorStatus strategyStatus;
    LteTasActionStrategy strategy(nullptr, &logger, &strategyStatus, 0);
    TasStepReports reports;
    LteNrFr1TasCommandExecutor executor(0, &logger, &strategy, &reports);
    TxTestcase testcase;
    testcase.bandNo = 1;
    testcase.txTestStepCfg.resize(1);
    ListModeCommands commands(1);
    ListModeStepInfo step;
    step.testcase = &testcase;
    commands[0].listModeStepInfoVec.push_back(step);

    const Refusal refusals[] = {
        {"a report fetch of the list mode", ACTION_TARGET_DUT, DUT_ACTION_TYPE_RX_FETCH, 0,
         "Invalid ENUM:E_DUT_ACTION"},
        {"a list command", ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, 0,
         "Invalid ENUM:E_DUT_ACTION"},
        {"a port switch without loss", ACTION_TARGET_INST, INST_ACTION_TYPE_SET_PORT, 0,
         "Invalid ENUM:E_INST_ACTION"},
        {"a list start", ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_START, 0,
         "Invalid ENUM:E_INST_ACTION"},
        {"a command that does not exist", ACTION_TARGET_DUT, DUT_ACTION_TYPE_STOP, 1,
         "Index out of range:listModeStepInfoIndex"},
        {"a switch action", ACTION_TARGET_SWITCH, 0, 0,
         "Unkonwn switch action, should not have switch action"},
    };
    for (const Refusal& r : refusals) {
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        CommonTestInfo info;
        TxTestcases tx;
        RxTestcases rx;
        TestAction action;
        action.actionTarget = r.target;
        action.actionType = r.type;
        action.listModeStepInfoIndex = r.command;
        quorsim::journal::Clear();
        const int result =
            r.target == ACTION_TARGET_DUT
                ? executor.ExecuteDutAction(info, settings, tx, rx, commands, action)
            : r.target == ACTION_TARGET_INST
                ? executor.ExecuteInstAction(info, settings, tx, rx, commands, action)
                : executor.ExecuteSwitchAction(info, settings, tx, rx, commands, action);
        EXPECT_EQ(result, 1) << r.what;
        EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000) << r.what;
        EXPECT_EQ(std::string(settings.nsftErrorStatus->GetDetail()), r.detail) << r.what;
        EXPECT_TRUE(quorsim::journal::Entries().empty()) << r.what;
    }
    // No refused action left a report behind.
    EXPECT_TRUE(reports.TxOf(&testcase).empty());
}

// The step line before a TAS switch, by interface generation: the attributes come from the
// step's own direction; an unreadable path or an unknown generation is an error line.
TEST(TasCommandExecutor, TheStepLineFollowsTheInterfaceGeneration) {
    ListModeStepInfo step;
    step.testCaseNo = 12;
    step.bandwidth = 50;
    step.powerStepIndex = 3;
    step.fr1Param.route = 41;
    step.txState = 1;
    step.rxState = 2;
    struct Case {
        const char* rat;
        uint8_t generation;
        uint32_t actionType;
        bool readable;
        int32_t level;
        const char* line;
    };
    const Case cases[] = {
        {"LTE", 5, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true, 2,
         "TX TestCase(12), Route(41), Bandwidth(50) PowerStepIndex(3), TRxState(1,2)"},
        {"LTE", 6, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, true, 2,
         "RX TestCase(12), VerifyIndex(41), FE(4), SX(6), Bandwidth(50), PowerStepIndex(3), "
         "TRxState( 1, 2)"},
        {"LTE", 7, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true, 2,
         "TX TestCase(12), VerifyIndex(41), FE(3), FE_LGP(5), Bandwidth(50), PowerStepIndex(3), "
         "TRxState( 1, 2)"},
        {"NR", 7, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, true, 2,
         "RX TestCase(12), VerifyIndex(41), FE(4), FE_LGP(7), Bandwidth(50), PowerStepIndex(3), "
         "TRxState(1,2)"},
        {"LTE", 7, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, false, 5,
         "QUORCalibrationLibrary::LteTasActionStrategy::PrintStepInfo [Fail Cause] Illegal "
         "verify index cause get attribute fail"},
        {"LTE", 8, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true, 5,
         "QUORCalibrationLibrary::LteTasActionStrategy::PrintStepInfo [Fail Cause] Illegal "
         "generation cause check property fail"},
        {"NR", 4, DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, true, 5,
         "QUORCalibrationLibrary::NrTasActionStrategy::PrintStepInfo [Fail Cause] Illegal "
         "generation cause TX set check property fail"},
    };
    for (const Case& c : cases) {
        step.actionType = c.actionType;
        // Tx path 41: FE 3, SX 2, FE-LG 5; Rx path 41: FE 4, SX 6, FE-LG 7.
        const TasPathQuery query = [&c](bool tx, uint16_t route,
                                        const std::map<int32_t, uint32_t*>& asked) {
            if (!c.readable || route != 41)
                return false;
            const std::map<int32_t, uint32_t> values =
                tx ? std::map<int32_t, uint32_t>{{2, 3}, {3, 2}, {5, 5}}
                   : std::map<int32_t, uint32_t>{{2, 4}, {3, 6}, {5, 7}};
            for (const auto& [attribute, out] : asked)
                *out = values.at(attribute);
            return true;
        };
        const TasStepInfoLine line = TasStepInfoText(c.rat, c.generation, step, query);
        EXPECT_EQ(line.text, c.line) << c.rat << " " << int{c.generation};
        EXPECT_EQ(line.level, c.level) << c.line;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string>& StrategyLines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepStrategyLine(char* text) {
    StrategyLines().emplace_back(text);
}

// Both strategies on one logger and status; each case starts clean and makes one call fail.
class TasActionStrategies : public ::testing::Test {
  protected:
    TasActionStrategies() {
        logger.SetOutputMode(TestFrameworkLogger::kCallback);
        logger.SetCallback(&KeepStrategyLine);
    }
    // The next call of `call` answers `result`; the status and the lines are cleared.
    void Refuse(const char* call, int result) {
        status = CQuorErrorStatus();
        StrategyLines().clear();
        quorsim::FailureSpec failure;
        failure.function = call;
        failure.result = result;
        quorsim::failures::Inject(failure);
    }
    void TearDown() override { quorsim::failures::Clear(); }

    TestFrameworkLogger logger{0, nullptr};
    CQuorErrorStatus status;
    LteTasActionStrategy lte{nullptr, &logger, &status, 0};
    NrTasActionStrategy nr{nullptr, &logger, &status, 0};
};

// Each port switch is logged under its strategy by the sides it switches (a car kit in 0..13;
// -1 none).
TEST_F(TasActionStrategies, APortSwitchNamesTheSidesItSwitches) {
    const struct {
        int tx, rxm, rxd;
        const char* side;  // none: nothing logged
    } cases[] = {
        {3, -1, -1, "Switch Tx Port"},
        {-1, 4, -1, "Switch Rxm Port"},
        {-1, 4, 5, "Switch Rxm & Rxd Port"},
        {-1, -1, 5, "Switch Rxd Port"},
        {14, -1, -1, nullptr},
    };
    // The tester's ports of band 1's car kits: LTE by car kit, NR single-port on car kit 0.
    quorsim::ResetBench();
    for (const auto& [rat, band, carkits] :
         {std::tuple<quorsim::SimRat, int, std::vector<int>>{quorsim::SimRat::kLte, 0, {3, 4, 5}},
          {quorsim::SimRat::kNr, 1, {0}}}) {
        for (const int carkit : carkits) {
            for (int type = 0; type <= 2; ++type) {
                quorsim::ports::SetPort(rat, band, carkit, type, 10 + carkit);
            }
        }
    }
    for (const auto& c : cases) {
        for (TasActionStrategy* strategy :
             {static_cast<TasActionStrategy*>(&lte), static_cast<TasActionStrategy*>(&nr)}) {
            const std::string prefix =
                strategy == &lte ? "LteTasActionStrategy() " : "NrTasActionStrategy() ";
            SCOPED_TRACE(prefix + (c.side ? c.side : "none"));
            StrategyLines().clear();
            try {
                EXPECT_EQ(strategy->SwitchPort(1, c.tx, c.rxm, c.rxd), 0u);
            } catch (const CQuorErrorStatus& e) {
                ADD_FAILURE() << e.GetCode() << " " << e.GetDetail();
            }
            const std::vector<std::string> expected =
                c.side ? std::vector<std::string>{prefix + c.side} : std::vector<std::string>{};
            std::vector<std::string> switched;
            for (const std::string& line : StrategyLines()) {
                if (line.find(" Switch ") != std::string::npos) {
                    switched.push_back(line.substr(line.find(prefix.substr(0, 2))));
                }
            }
            EXPECT_EQ(switched, expected);
        }
    }
}

// The port action switches by the step: a Tx step its Tx car kit (and its sync car kits only
// when the phone syncs), an Rx step the car kits of its antenna mask and never the Tx one.
TEST_F(TasActionStrategies, ThePortActionSwitchesTheStepsSides) {
    const struct {
        const char* what;
        bool tx, sync;
        uint8_t mask;
        std::vector<std::string> sides;
    } cases[] = {
        {"Tx", true, false, 0, {"Switch Tx Port"}},
        {"Tx with sync", true, true, 0, {"Switch Rxm & Rxd Port", "Switch Tx Port"}},
        {"Rx main", false, false, 1, {"Switch Rxm Port"}},
        {"Rx diversity", false, false, 2, {"Switch Rxd Port"}},
        {"Rx both", false, true, 3, {"Switch Rxm & Rxd Port"}},
    };
    quorsim::ResetBench();
    for (const int carkit : {1, 2, 3}) {
        for (int type = 0; type <= 2; ++type) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, carkit, type, 10 + carkit);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TasRequestSettings request = lte.RequestSettings();
        request.isSync = c.sync;
        lte.SetRequestSettings(request);
        TasStepReports reports;
        LteNrFr1TasCommandExecutor executor(0, &logger, &lte, &reports);
        TxTestcase testcase;
        testcase.bandNo = 1;
        ListModeCommands commands(1);
        ListModeStepInfo step;
        step.testcase = &testcase;
        step.actionType =
            c.tx ? DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX : DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
        step.fr1Param.antennaMask = c.mask;
        step.fr1Param.txCarkit = 1;
        step.fr1Param.rxmCarkit = 2;
        step.fr1Param.rxdCarkit = 3;
        commands[0].listModeStepInfoVec.push_back(step);
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        CommonTestInfo info;
        TxTestcases tx;
        RxTestcases rx;
        TestAction action;
        action.actionTarget = ACTION_TARGET_INST;
        action.actionType = INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS;
        StrategyLines().clear();
        EXPECT_EQ(executor.ExecuteInstAction(info, settings, tx, rx, commands, action), 0);
        std::vector<std::string> sides;
        for (const std::string& line : StrategyLines()) {
            const size_t at = line.find("Switch ");
            if (line.find("LteTasActionStrategy() ") != std::string::npos &&
                at != std::string::npos) {
                sides.push_back(line.substr(at));
            }
        }
        std::sort(sides.begin(), sides.end());
        EXPECT_EQ(sides, c.sides);
    }
}

// A presetting the instrument refuses throws 5009 with the instrument call as detail, logged
// under the strategy's own operation; the next presetting is sent as usual.
TEST_F(TasActionStrategies, ARefusedPresettingIsThrownAndLoggedUnderTheStrategysOperation) {
    struct Case {
        TasActionStrategy* strategy;
        bool tx;
        const char* call;
        const char* method;
    };
    const Case cases[] = {
        {&lte, true, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
         "QUORCalibrationLibrary::LteTasActionStrategy::TxPresetting"},
        {&lte, false, "VANTIX_LTE_NSFT_PreSetting_r",
         "QUORCalibrationLibrary::LteTasActionStrategy::RxPresetting"},
        {&nr, true, "VANTIX_NR_TRAD_NSFT_PreSetting_r",
         "QUORCalibrationLibrary::NrTasActionStrategy::TxPresetting"},
        {&nr, false, "VANTIX_NR_TRAD_NSFT_PreSetting_r",
         "QUORCalibrationLibrary::NrTasActionStrategy::RxPresetting"},
    };
    const uint8_t bandwidth = 25;
    for (const Case& c : cases) {
        Refuse(c.call, -1);
        bool thrown = false;
        try {
            c.tx ? c.strategy->TxPresetting(bandwidth) : c.strategy->RxPresetting(bandwidth);
        } catch (const CQuorErrorStatus& e) {
            thrown = true;
            EXPECT_EQ(e.GetCode(), 5009) << c.method;
            EXPECT_EQ(std::string(e.GetDetail()), c.call) << c.method;
        }
        quorsim::failures::Clear();
        EXPECT_TRUE(thrown) << c.method;
        EXPECT_EQ(status.GetCode(), 5009) << c.method;
        const std::string start = std::string(c.method) + "() ";
        size_t named = 0;
        for (const std::string& line : StrategyLines())
            named += line.rfind(start, 0) == 0 ? 1 : 0;
        EXPECT_EQ(named, 1u) << c.method;
        const uint32_t next =
            c.tx ? c.strategy->TxPresetting(bandwidth) : c.strategy->RxPresetting(bandwidth);
        EXPECT_EQ(next, 0u) << c.method;
    }
}

// A fetch the instrument refuses fails its action with 7 and still leaves the step its report
// (route, power step, car kits and states of the step), with no power to judge.
TEST_F(TasActionStrategies, ARefusedTxFetchStillAppendsTheStepsReport) {
    for (TasActionStrategy* strategy :
         {static_cast<TasActionStrategy*>(&lte), static_cast<TasActionStrategy*>(&nr)}) {
        const bool isLte = strategy == &lte;
        SCOPED_TRACE(isLte ? "LTE" : "NR");
        TasStepReports reports;
        LteNrFr1TasCommandExecutor executor(0, &logger, strategy, &reports);
        TxTestcase testcase;
        testcase.bandNo = 1;
        testcase.txTestStepCfg.resize(2);
        ListModeCommands commands(1);
        ListModeStepInfo step;
        step.testcase = &testcase;
        step.actionType = DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
        step.powerStepIndex = 1;
        step.fr1Param.route = 21;
        step.fr1Param.txCarkit = 2;
        step.txState = 1;
        step.rxState = 0;
        commands[0].listModeStepInfoVec.push_back(step);
        TestSettings settings;
        settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
        CommonTestInfo info;
        TxTestcases tx;
        RxTestcases rx;
        TestAction action;
        action.actionTarget = ACTION_TARGET_INST;
        action.actionType = INST_ACTION_TYPE_TX_FETCH;
        action.listModeStepInfoIndex = 0;
        Refuse(isLte ? "VANTIX_LTE_NSFT_FetchTxResult_r" : "VANTIX_NR_TRAD_NSFT_FetchTxResult_r",
               -1);
        const int result = executor.ExecuteInstAction(info, settings, tx, rx, commands, action);
        quorsim::failures::Clear();
        EXPECT_EQ(result, 7);
        const std::vector<TasTxStepReport>& kept = reports.TxOf(&testcase);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].route, 21);
        EXPECT_EQ(kept[0].powerStepIndex, 1u);
        EXPECT_EQ(kept[0].txCarkit, 2);
        EXPECT_EQ(kept[0].txState, 1);
        EXPECT_TRUE(std::isnan(kept[0].txPowerDbm));
    }
}

// A report the phone refuses is a failed phone command (8, 4001) logged by its own line, once.
TEST_F(TasActionStrategies, ARefusedRssiReportIsLoggedByItsOwnLine) {
    const struct {
        TasActionStrategy* strategy;
        const char* call;
        const char* line;
    } cases[] = {
        {&lte, "QUOR_ERf_GetMixRxReport_CaMode_V5_r",
         "CLteTasV7Class::ExecuteDutStartMixRxCmd() "
         "g_quorApi->API_QUOR_ERf_GetMixRxReport_CaMode_V5_r(5) "},
        {&nr, "QUOR_NRf_GetMixRxReport_V7_r",
         "CNrTasV7Class::ExecuteDutStartMixRxCmd() QUOR_NRf_GetMixRxReport_V7_r(5) "},
    };
    for (const auto& c : cases) {
        Refuse(c.call, 5);
        double main = 0.0, diversity = 0.0;
        const uint32_t result = c.strategy->FetchRxRssi(&main, &diversity);
        quorsim::failures::Clear();
        EXPECT_EQ(result, 8u) << c.call;
        EXPECT_EQ(status.GetCode(), 4001) << c.call;
        size_t own = 0, generic = 0;
        for (const std::string& line : StrategyLines()) {
            own += line.rfind(c.line, 0) == 0 ? 1 : 0;
            generic += line.rfind(std::string(c.call) + " (", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(own, 1u) << c.call;
        EXPECT_EQ(generic, 0u) << c.call;
    }
}

// A refused RF stop is a failed phone command (8, 4001) with one line of its own: the LTE
// strategy's in the test log, the NR strategy's in the handle's log as a fatal line, after its
// call line there.
TEST_F(TasActionStrategies, ARefusedRfStopSaysSoOnce) {
    for (const bool isLte : {true, false}) {
        const char* call = isLte ? "QUOR_ERf_StopTestMode_r" : "QUOR_NRf_TestStop_V7_r";
        Refuse(call, 3);
        testing_support::CapturedLog handleLog;
        const uint32_t result = isLte ? lte.StopRf() : nr.StopRf();
        quorsim::failures::Clear();
        EXPECT_EQ(result, 8u) << call;
        EXPECT_EQ(status.GetCode(), 4001) << call;
        const std::vector<std::string>& lines = StrategyLines();
        const auto count = [&lines](const std::string& text) {
            return std::count(lines.begin(), lines.end(), text);
        };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [call](const std::string& l) {
                                    return l.rfind(std::string(call) + " (", 0) == 0;
                                }),
                  0)
            << call;
        if (isLte) {
            EXPECT_EQ(count("QUOR_ERf_StopTestMode_r()"), 1);
            EXPECT_EQ(count("RF Stop Failed: (Possibly non-recoverable error occurred)"), 1);
        } else {
            EXPECT_EQ(handleLog.Count(LOG_LEVEL_FATAL,
                                      "RF Stop failed: (Possibly non-recoverable error occurred)"),
                      1u);
            const std::vector<std::string> handleLines = handleLog.TextsOf(0);
            EXPECT_EQ(
                std::count(handleLines.begin(), handleLines.end(), "QUOR_NRf_TestStop_V7_r()"), 1);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
