// The round's log: the step form printed step by step with its Tx, Rx and switch totals, the
// printer's refusal of an inconsistent instruction, and the list-mode summary of a round.

#include "fhc/instruction_printout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calibration_plan_test_support.h"
#include "foundation/ports/captured_log.h"
#include "phone_request_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using plan_testing::RequestSources;
using plan_testing::TestConfig;
using plan_testing::UnitSet;
using testing_support::CapturedLog;

class PrintoutTest : public plan_testing::RoundTest {
  public:
    CTxArrangementUnit* AddTx(uint16_t number, uint16_t band, uint16_t calIndex, size_t freqs) {
        CTxCalibrationUnit* cal = units.Tx(number, band, 7, freqs);
        cal->MutableRouteKey().calIndex = calIndex;
        cal->m_midChannelIdx = 0xFF;  // the last frequency is the middle channel
        return Place(std::make_unique<CTxArrangementUnit>(), cal);
    }
    CRxArrangementUnit* AddRx(uint16_t number, uint16_t band, uint16_t calIndex, size_t freqs,
                              uint32_t type = CAL_DATA_RX_TYPE1) {
        CRxCalibrationUnit* cal = units.Rx(number, band, type, 5, 6, freqs);
        cal->MutableRouteKey().calIndex = calIndex;
        return Place(std::make_unique<CRxArrangementUnit>(), cal);
    }
    FhcInstruction Instruction(FhcStepForm& form) {
        return {form.ratIndex, 1, {}, static_cast<int32_t>(form.steps.size()), form.steps.data()};
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> lines = log.TextsOf(0);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    CapturedLog log;
    TestConfig config;
    RequestSources sources;
};

// One Tx unit of 3 frequencies (4 powers each) and one RX_Type1 unit of the same count (2 HPM,
// 1 LPM cell powers): 27 generation-6 steps; with Tx/Rx switch 2 ms, switch 1 ms and Tx step
// width 1 ms they take 12 ms of Tx, 9 of Rx and 9 of switch steps.
TEST_F(PrintoutTest, TheV8RoundOfTwentySevenStepsLastsThirtyMilliseconds) {
    static_cast<CTxCalibrationUnit*>(AddTx(1, 1, 101, 3)->m_pCalUnit)
        ->m_prfByFreq.assign(3, {736, 640, 320, 0});
    AddRx(2, 1, 201, 3);
    const FhcStepFormSettings settings{0, 1, 2, 1, 1, false, 0, 0};
    FhcStepForm form =
        CFhcStepFormComposer(0, config, sources, settings, &status).ComposeV8(round, false);
    ASSERT_EQ(form.steps.size(), 27u);
    const FhcStepDurations durations = PrintInstFhcCmd(0, Instruction(form), form.map, &status);
    EXPECT_EQ(durations.txMs, 12u);
    EXPECT_EQ(durations.rxMs, 9u);
    EXPECT_EQ(durations.switchMs, 9u);
    EXPECT_TRUE(Logged("[Param] tx step test duration sec:0.012000"));
    EXPECT_TRUE(Logged("[Param] rx step test duration sec:0.009000"));
    EXPECT_TRUE(Logged("[Param] switch step test duration sec:0.009000"));
    EXPECT_TRUE(Logged("[Param] all test duration sec:0.030000"));
    EXPECT_TRUE(Logged("ratIdx=0, isSwitchPortMode=1, pwrStepCount=27"));
    EXPECT_TRUE(Logged("stepIdx(  0)( 0, 0, 0   ) [TX]freqKhz=1920190,pwr=23.000,dur=1,port=8"));
    EXPECT_TRUE(Logged("stepIdx(  4) [--]dur=2"));
    EXPECT_TRUE(
        Logged("stepIdx(  5)( 1, 0, 0, 0) [RX]freqKhz=2110150,pwr=-50.000,dur=1,"
               "timeOffset=0.000,portCnt=2,port=(6,7)"));
}

TEST_F(PrintoutTest, AnInconsistentInstructionIsRefused) {
    AddTx(1, 1, 101, 1);
    const FhcStepFormSettings settings{0, 1, 2, 1, 1, false, 0, 0};
    FhcStepForm form =
        CFhcStepFormComposer(0, config, sources, settings, &status).ComposeV9(round, false);
    std::vector<FhcStepMapEntry> shortMap(form.map.begin(), form.map.end() - 1);
    EXPECT_THROW(PrintInstFhcCmd(0, Instruction(form), shortMap, &status), CQuorErrorStatus);
    EXPECT_EQ(status.GetCode(), 3000);
    status = CQuorErrorStatus{};
    form.steps[1].type = 7;
    EXPECT_THROW(PrintInstFhcCmd(0, Instruction(form), form.map, &status), CQuorErrorStatus);
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Overall stepIdx=1, unknown step type, failed"), 1u);
}

// A round without steps has a map without entries: the two agree, nothing is refused and
// nothing lasts.
TEST_F(PrintoutTest, AnInstructionWithoutStepsIsPrintedWithoutARefusal) {
    FhcStepForm form;
    FhcStepDurations durations;
    EXPECT_NO_THROW(durations = PrintInstFhcCmd(0, Instruction(form), form.map, &status));
    EXPECT_EQ(durations.txMs, 0u);
    EXPECT_EQ(durations.rxMs, 0u);
    EXPECT_EQ(durations.switchMs, 0u);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, ""), 0u);
    EXPECT_TRUE(Logged("[Param] all test duration sec:0.000000"));
}

TEST_F(PrintoutTest, TheSummaryCollectsEachValueOnce) {
    AddRx(1, 3, 1, 2);
    AddRx(2, 3, 2, 3);
    AddRx(3, 5, 1, 1, CAL_DATA_RX_TYPE2);  // no part in the summary
    FhcSummarySets tx;
    FhcSummarySets rx;
    CollectLogSummary(0, round, sources, &tx, &rx, &status);
    EXPECT_TRUE(tx.bandCalIndexes.empty());
    ASSERT_EQ(rx.bandCalIndexes.size(), 1u);
    EXPECT_EQ(rx.bandCalIndexes.at(3), (std::set<uint32_t>{1, 2}));
    EXPECT_EQ(rx.carkits, (std::set<uint8_t>{5, 6}));
    EXPECT_EQ(rx.frequencies, (std::set<uint32_t>{2110000, 2111000, 2112000}));
    EXPECT_EQ(rx.powers, (std::set<int16_t>{-2560, -1920, -1600}));
    EXPECT_EQ(JoinUniqueToString(std::vector<uint32_t>{5, 7, 5}, 0, ", "), "5, 7");
    EXPECT_EQ(JoinUniqueToString(std::set<int16_t>{-3, 4}, 1, ";"), "   -3;4");
}

// Round 3 of 12 of an LTE plan without Tx units: a band with calibration indexes 2 and 0 is
// listed once with them in ascending order.
TEST_F(PrintoutTest, TheListModeSummaryHasThirteenLines) {
    AddRx(1, 3, 2, 1);
    AddRx(2, 3, 0, 1, CAL_DATA_TAS_RX);
    const FhcStepFormSettings settings{0, 1, 2, 1, 1, false, 0, 0};
    FhcStepForm form =
        CFhcStepFormComposer(0, config, sources, settings, &status).ComposeV9(round, true);
    log.Clear();
    PrintListModeSummary(0, 0, round, Instruction(form), 3, 12, sources, &status);
    const std::vector<std::string> expected = {
        "LTE Calibraiton List Mode (3/12)",
        "   TX Band (CID): ",
        "   RX Band (CID): 3(0, 2)",
        "   Summary of the TX Steps: ",
        "      Number of Tx Steps: 16",  // the reserved Tx triggers
        "      Carkit: ",
        "      Power: ",
        "      Frequency: ",
        "   Summary of the RX Steps: ",
        "      Number of Rx Steps: 4",
        "      Carkit: 5, 6",
        "      Power: -2560, -1920, -1600",
        "      Frequency: 2110000",
    };
    EXPECT_EQ(log.TextsOf(0), expected);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
