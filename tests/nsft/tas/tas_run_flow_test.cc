// The LTE and NR TAS steps of the run chain on the bench phone: what the start record's flags
// and the phone's generation and capability choose, from the flags and texts the start record,
// the capability record and the CFG give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/flows/lte_nr_tas_flows.h"
#include "nsft/tas/tas_bench_phone.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

using mmrf_testing::Capable;

class TasRunFlowTest : public TasBenchTest {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        driver_testing::g_statuses.clear();
        handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
    }
    // Info statuses (kind 1) of this code: 1 Start, 2 Success.
    size_t Infos(uint32_t code) const {
        size_t count = 0;
        for (const auto& status : driver_testing::g_statuses) {
            count += status.kind == 1 && status.code == code ? 1 : 0;
        }
        return count;
    }
    // Lines whose text (after the time stamp, when the line has one) is `text`.
    static size_t Lines(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            const bool stamped =
                line.size() > text.size() &&
                line.compare(line.size() - text.size() - 1, std::string::npos, " " + text) == 0;
            count += line == text || stamped ? 1 : 0;
        }
        return count;
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    void UseLteGeneration(uint32_t generation) {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] =
            mmrf_testing::Capable(generation);
    }
    // The step's thrown status ({0, ""} when it returned).
    std::pair<int32_t, std::string> Outcome(int32_t (*step)(QUORCalibrationLibrary_HANDLE&),
                                            int32_t* result = nullptr) {
        try {
            const int32_t r = step(*handle_);
            if (result != nullptr) {
                *result = r;
            }
            return {0, ""};
        } catch (const CQuorErrorStatus& thrown) {
            return {thrown.GetCode(), thrown.GetDetail()};
        }
    }
};

TEST_F(TasRunFlowTest, NoTasFlagRunsNothing) {
    UseCfg(LteCfg());
    int32_t result = -1;
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(Outcome(&RunNrTasTest).first, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

TEST_F(TasRunFlowTest, TraditionalFlagRunsTheFrameworkFromGenerationSeven) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    int32_t result = -1;
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    // Tx only: the four Tx steps of the verify list and the cases, no Rx step.
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 4u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u);

    // An older generation runs the class its TAS generation names (the capability word at
    // byte 0x90 with bit 4, the generation in the word at byte 0x9c from bit 2): each starts
    // its own test.
    UseLteGeneration(6);
    const struct {
        uint32_t generationWord;
        const char* cls;
        const char* banner;
    } older[] = {{3u << 2, "CLteTasV3Class", "-------------- LTE TAS V3 Test start"},
                 {4u << 2, "CLteTasV5Class", "-------------- LTE TAS V5 Test start"},
                 {5u << 2, "CLteTasV7Class", "-------------- LTE TAS V7 Test start"}};
    Phone().lte.capability.calibrationItems[(0x90 - 68) / 4] = 0x10;
    for (const auto& o : older) {
        SCOPED_TRACE(o.cls);
        Phone().lte.capability.calibrationItems[(0x9c - 68) / 4] = o.generationWord;
        mmrf_testing::g_lines.clear();
        const auto outcome = Outcome(&RunLteTasTest);
        EXPECT_NE(outcome.first, 4004) << outcome.second;
        EXPECT_EQ(mmrf_testing::LinesWith(o.banner), 1u);
    }
    // An NR phone below the framework's generation runs the NR V7 test.
    Set(START_FLAG_NR_TAS_TEST_TX);
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(2);
    handle_->ResetTargetInfo();
    mmrf_testing::g_lines.clear();
    const auto nr = Outcome(&RunNrTasTest);
    EXPECT_NE(nr.first, 4004) << nr.second;
    EXPECT_EQ(mmrf_testing::LinesWith("-------------- NR TAS V7 Test start"), 1u);
}

// TAS generations 0-2 run the traditional LTE TAS test over its own case sections.
TEST_F(TasRunFlowTest, OlderTasGenerationsRunTheTraditionalLteTasTest) {
    UseCfg(
        "[LTE TAS Common Settings]\n[LTE TAS Test Case_1]\nBAND Indicator=BAND1\n"
        "Uplink Frequency(100Khz)=19500\nDownlink Frequency(100Khz)=21400\n"
        "Uplink Power (dBm)=20\n");
    Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2);
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 0, 0);  // band 1: Tx car kit 0, Rx 2
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 1, 2);
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    int32_t result = -1;
    // A phone of no modem generation; it tells no TAS 2.0 states: the TAS 1.0 states 0 and 1, each
    // forced and measured once, within the default 18..28 dBm.
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasSwitch_r"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
}

TEST_F(TasRunFlowTest, ListModeNeedsTheCapabilityAndGenerationAndRunsOnTheSequencer) {
    UseCfg(LteCfg());
    Set(START_FLAG_LTE_TAS_TEST_RX);
    UseLteGeneration(8);
    const auto incapable = Outcome(&RunLteTasTest);
    EXPECT_EQ(incapable.first, 4004);
    EXPECT_NE(incapable.second.find(
                  "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: 0, parameter: 0"),
              std::string::npos)
        << incapable.second;

    // Capable (bits 0 and 4), but generation 8 is none of the list mode's.
    Phone().lte.capability.calibrationItems[66] = Capable(0x4);
    const auto generation = Outcome(&RunLteTasTest);
    EXPECT_EQ(generation.first, 4004);
    EXPECT_NE(generation.second.find("LTE TAS List Mode, generation_version, parameter: 8"),
              std::string::npos)
        << generation.second;

    // Generations 6 and 7 run the list on the phone's sequencer, never step by step.
    Set(START_FLAG_LTE_TAS_TEST_TX);
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    for (const uint32_t g : {6u, 7u}) {
        quorsim::journal::Clear();
        UseLteGeneration(g);
        int32_t result = -1;
        const auto outcome = Outcome(&RunLteTasTest, &result);
        EXPECT_EQ(outcome.first, 0) << g << " " << outcome.second;
        EXPECT_EQ(result, 0) << g;
        EXPECT_GT(Sent("QUOR_ERf_SfftListModeStart_V8_r"), 0u) << g;
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r") + Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u) << g;
    }

    // The NR list stages run on the framework: no refusal (this CFG holds no NR case, so no
    // list is sent; the NR bench test runs one).
    quorsim::journal::Clear();
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TAS_TEST_RX, 0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TAS_TEST_TX, 0);
    Set(START_FLAG_NR_TAS_TEST_RX);
    Phone().nr.capability.calibrationItems[22] = Capable(0x4);
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(3);
    const auto nr = Outcome(&RunNrTasTest);
    EXPECT_EQ(nr.first, 0) << nr.second;
}

TEST_F(TasRunFlowTest, FailedRunThrowsTheFrameworksStatus) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    SetTxError(1, 0, 0, -5.0);  // car kit 0 in state 0 five dB low
    EXPECT_EQ(Outcome(&RunLteTasTest).first, 4000);
    // The traditional test on the framework writes its own tag lines and logs the RunTas()
    // lines; the error line names the step.
    EXPECT_EQ(mmrf_testing::LinesWith("[LTE - TAS Traditional] Start"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[LTE - TAS Traditional] Fail"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[LTE - TAS Traditional] End"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary_HANDLE::RunTas() Test Start"), 1u);
    EXPECT_EQ(
        mmrf_testing::LinesWith("QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Fail"),
        1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                                      "RunLteTasTest() "),
              1u);
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 0u);
}

// The traditional test on the framework, passing: Start and Success reported around it, the
// End and pass lines, no line of the list mode.
TEST_F(TasRunFlowTest, APassingTraditionalFrameworkRunWritesItsLinesAndReportsSuccess) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    mmrf_testing::g_lines.clear();
    int32_t result = -1;
    ASSERT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    for (const char* line : {"[LTE - TAS Traditional] Start", "[LTE - TAS Traditional] End",
                             "QUORCalibrationLibrary_HANDLE::RunTas() Test Start",
                             "QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Pass"}) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(mmrf_testing::LinesWith("List Mode"), 0u);
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 1u);
}

// The run prints the phone's verify list: a Tx row per entry with its Tx car kit and antenna,
// then an Rx row per entry with both Rx car kits and both Rx antennas (main, then diversity).
TEST_F(TasRunFlowTest, TheVerifyListPrintsEachEntrysCarkitsAndAntennas) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    mmrf_testing::g_lines.clear();
    ASSERT_EQ(Outcome(&RunLteTasTest).first, 0);
    for (const char* line : {"  No, Type, Band, VerifyIndex, TRxState, Carkit, Antenna",
                             "   1,   Tx,    1,          10,     0/ 0,      0,       1",
                             "   2,   Tx,    1,          11,     1/ 0,      1,       1",
                             "   3,   Tx,    1,          11,     1/ 1,      1,       1",
                             "   4,   Tx,    3,          12,     0/ 0,      4,       1",
                             "   1,   Rx,    1,          20,     0/ 0,   2/ 3,    1/ 2",
                             "   2,   Rx,    1,          21,     1/ 0,   2/ 3,    1/ 2",
                             "   3,   Rx,    1,          21,     1/ 1,   2/ 3,    1/ 2",
                             "   4,   Rx,    3,          22,     0/ 0,   5/ 6,    1/ 2"}) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), line[2] == 'N' ? 2u : 1u) << line;
    }
}

// An older test that fails reports its own failure and returns 1: the step hands that on and
// throws nothing, and writes none of the framework's lines.
TEST_F(TasRunFlowTest, AFailingOlderTestIsTheStepsResultNotAThrow) {
    UseCfg(
        "[LTE TAS Common Settings]\n[LTE TAS Test Case_1]\nBAND Indicator=BAND1\n"
        "Uplink Frequency(100Khz)=19500\nDownlink Frequency(100Khz)=21400\n"
        "Uplink Power (dBm)=20\n");
    Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2);
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 0, 0);
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 1, 2);
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    // Every Tx path 15 dB low: far under the default 18 dBm of the states' window.
    UseCables(19.0, 4.0);
    mmrf_testing::g_lines.clear();
    int32_t result = -1;
    const auto outcome = Outcome(&RunLteTasTest, &result);
    EXPECT_EQ(outcome.first, 0) << outcome.second;
    EXPECT_EQ(result, 1);
    EXPECT_GT(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u);
    std::vector<uint32_t> errors;
    for (const auto& status : driver_testing::g_statuses) {
        if (status.kind != 1) {
            errors.push_back(status.code);
        }
    }
    EXPECT_EQ(errors, std::vector<uint32_t>{4000}) << "the test's own report, once";
    EXPECT_EQ(mmrf_testing::LinesWith("RunTas()"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("[LTE - TAS"), 0u);
}

// The list mode of both RATs: Start reported before the checks; the list-mode word must be
// capable with parameter bit 2, then the modem generation must be one the list runs on (its
// own Fail line first); a pass writes the list's lines and reports Success.
TEST_F(TasRunFlowTest, ListModeChecksAndLinesOfBothRats) {
    struct Case {
        bool nr;
        uint32_t listWord;
        uint32_t generation;
        int32_t code;
        const char* detail;
        const char* failLine;  // written before the refusal, or null
    };
    const Case cases[] = {
        {false, 0, 7, 4004,
         "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: 0, parameter: 0", nullptr},
        {false, Capable(0x3), 7, 4004,
         "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: 1, parameter: 3", nullptr},
        {false, 0x4u << 2, 7, 4004,
         "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: 0, parameter: 4", nullptr},
        {false, Capable(0x4), 5, 4004, "LTE TAS List Mode, generation_version, parameter: 5",
         "[LTE - Tas Test List Mode] Fail"},
        {false, Capable(0x4), 8, 4004, "LTE TAS List Mode, generation_version, parameter: 8",
         "[LTE - Tas Test List Mode] Fail"},
        {true, Capable(0xB), 3, 4004,
         "NR FR1 TAS List Mode, nr_cmdline_list_mode_support, is_capable: 1, parameter: 11",
         nullptr},
        {true, Capable(0x4), 1, 4004, "NR FR1 TAS List Mode, generation_version, parameter: 1",
         "[NR FR1 - TAS List Mode] Fail"},
        {true, Capable(0x4), 4, 4004, "NR FR1 TAS List Mode, generation_version, parameter: 4",
         "[NR FR1 - TAS List Mode] Fail"},
    };
    UseCfg(LteCfg());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(c.nr ? START_FLAG_NR_TAS_TEST_RX : START_FLAG_LTE_TAS_TEST_RX);
        if (c.nr) {
            Phone().nr.capability.calibrationItems[22] = c.listWord;
            Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] =
                Capable(c.generation);
        } else {
            Phone().lte.capability.calibrationItems[66] = c.listWord;
            UseLteGeneration(c.generation);
        }
        handle_->ResetTargetInfo();
        mmrf_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        const auto outcome = Outcome(c.nr ? &RunNrTasTest : &RunLteTasTest);
        EXPECT_EQ(outcome.first, c.code);
        EXPECT_EQ(outcome.second, c.detail);
        EXPECT_EQ(Infos(1), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith(c.nr ? "QUORCalibrationLibrary_HANDLE::"
                                                 "RunNrListModeTasTest()"
                                               : "QUORCalibrationLibrary_HANDLE::"
                                                 "RunLteListModeTasTest()"),
                  2u)
            << "the entry line and the error line";
        EXPECT_EQ(
            mmrf_testing::LinesWith(c.nr ? "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                                           "RunNrListModeTasTest() "
                                         : "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                                           "RunLteListModeTasTest() "),
            1u);
        EXPECT_EQ(mmrf_testing::LinesWith(c.nr ? "[NR FR1 - TAS List Mode] Fail"
                                               : "[LTE - Tas Test List Mode] Fail"),
                  c.failLine != nullptr ? 1u : 0u);
        EXPECT_EQ(mmrf_testing::LinesWith("Test Start"), 0u);
    }

    // A pass on generation 6: the list's own lines and Success.
    handle_->StartConfig().Assign(S_START_CONFIG{});
    Set(START_FLAG_LTE_TAS_TEST_TX);
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Phone().lte.capability.calibrationItems[66] = Capable(0x4);
    UseLteGeneration(6);
    handle_->ResetTargetInfo();
    mmrf_testing::g_lines.clear();
    driver_testing::g_statuses.clear();
    int32_t result = -1;
    ASSERT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    for (const char* line :
         {"[LTE - TAS List Mode] Start", "[LTE - TAS List Mode] End",
          "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() Test Start",
          "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() Test Done, Result Pass"}) {
        EXPECT_EQ(mmrf_testing::LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(mmrf_testing::LinesWith("RunTas()"), 0u);
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 1u);
}

// The framework forms of the LTE step: each reports Start, writes its tag lines around the run
// and logs its flow line's start and done lines; a pass reports Success, a failure or a refusal
// is logged under the form's own qualified name and thrown. Below generation 7 the traditional
// flow's older class returns its failure (it reported it itself): nothing thrown, no tag lines.
TEST_F(TasRunFlowTest, FrameworkFormsWriteTheirLinesAndStatuses) {
    const std::string trad = "[LTE - TAS Traditional]";
    const std::string list = "[LTE - TAS List Mode]";
    const std::string tradFlow = "QUORCalibrationLibrary_HANDLE::RunTas()";
    const std::string listFlow = "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest()";
    const std::string tradError =
        "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTasTest() ";
    const std::string listError =
        "[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() ";
    const struct {
        const char* name;
        bool traditional;
        uint32_t generation;
        double txErrorDb;  // car kit 0 in state 0 off by this much (the window is 1 dB)
        int32_t thrown;
        const char* tag;  // the tag whose Start, End and Fail lines are written, or none
        bool passed;
    } cases[] = {
        {"traditional pass", true, 7, 0.3, 0, "trad", true},
        {"traditional fail", true, 7, -5.0, 4000, "trad", false},
        {"list pass", false, 7, 0.3, 0, "list", true},
        {"list fail", false, 6, 5.0, 4000, "list", false},
        {"list generation refused", false, 5, 0.0, 4004, nullptr, false},
        {"older class fail", true, 5, -5.0, 0, nullptr, false},
    };
    handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
        UseCables(6.0, 5.7);  // a lossy cable, compensated 0.3 dB short
        UseNoise(0.05);
        UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
        Set(START_FLAG_LTE_TAS_TEST_TX);
        if (c.traditional) {
            Set(START_FLAG_TAS_TEST_OPTION);
        }
        UseLteGeneration(c.generation);
        Phone().lte.capability.calibrationItems[66] = 0x11;
        // Below generation 7 the TAS generation follows the generation word (bit 4 of the word
        // at byte 0x90): generation 5 runs the V7 test.
        Phone().lte.capability.calibrationItems[(0x90 - 68) / 4] = 0x10;
        SetTxError(1, 0, 0, c.txErrorDb);
        mmrf_testing::g_lines.clear();
        driver_testing::g_statuses.clear();
        int32_t result = -1;
        const auto outcome = Outcome(&RunLteTasTest, &result);
        EXPECT_EQ(outcome.first, c.thrown) << outcome.second;
        const bool framework = c.tag != nullptr;
        const std::string tag = framework && std::string(c.tag) == "trad" ? trad : list;
        const std::string flow = c.traditional ? tradFlow : listFlow;
        for (const std::string& t : {trad, list}) {
            const bool written = framework && t == tag;
            EXPECT_EQ(Lines(t + " Start"), written ? 1u : 0u) << t;
            EXPECT_EQ(Lines(t + " End"), written && c.passed ? 1u : 0u) << t;
            EXPECT_EQ(Lines(t + " Fail"), written && !c.passed ? 1u : 0u) << t;
        }
        EXPECT_EQ(Lines(flow + " Test Start"), framework ? 1u : 0u);
        EXPECT_EQ(Lines(flow + " Test Done, Result Pass"), framework && c.passed ? 1u : 0u);
        EXPECT_EQ(Lines(flow + " Test Done, Result Fail"), framework && !c.passed ? 1u : 0u);
        // The list form logs its flow line first; the traditional one logs none.
        EXPECT_EQ(Lines(listFlow), c.traditional ? 0u : 1u);
        EXPECT_EQ(Lines(tradFlow), 0u);
        // The refused generation writes the list mode's own fail line, then throws.
        EXPECT_EQ(Lines("[LTE - Tas Test List Mode] Fail"), c.thrown == 4004 ? 1u : 0u);
        if (c.thrown == 4004) {
            EXPECT_EQ(outcome.second, "LTE TAS List Mode, generation_version, parameter: 5");
        }
        EXPECT_EQ(mmrf_testing::LinesWith(tradError), c.traditional && c.thrown != 0 ? 1u : 0u);
        EXPECT_EQ(mmrf_testing::LinesWith(listError), !c.traditional && c.thrown != 0 ? 1u : 0u);
        if (framework || c.thrown != 0) {
            // The step's own statuses: Start before the checks, Success after a pass only.
            EXPECT_EQ(Infos(1), 1u);
            EXPECT_EQ(Infos(2), c.passed ? 1u : 0u);
        } else {
            // The older class failed and reported it; its 1 is the step's result.
            EXPECT_EQ(result, 1);
            EXPECT_EQ(mmrf_testing::LinesWith("-------------- LTE TAS V7 Test start"), 1u);
        }
    }
}

// The NR step's list mode names its own flow: its flow line, its fail line before the
// generation refusal and its qualified name in the error line.
TEST_F(TasRunFlowTest, NrListModeRefusalCarriesItsOwnLines) {
    UseCfg(LteCfg());
    handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
    driver_testing::g_statuses.clear();
    Set(START_FLAG_NR_TAS_TEST_RX);
    Phone().nr.capability.calibrationItems[22] = 0x11;
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(5);
    handle_->ResetTargetInfo();
    mmrf_testing::g_lines.clear();
    const auto outcome = Outcome(&RunNrTasTest);
    EXPECT_EQ(outcome.first, 4004);
    EXPECT_EQ(outcome.second, "NR FR1 TAS List Mode, generation_version, parameter: 5");
    EXPECT_EQ(Lines("QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest()"), 1u);
    EXPECT_EQ(Lines("[NR FR1 - TAS List Mode] Fail"), 1u);
    EXPECT_EQ(Lines("[NR FR1 - TAS List Mode] Start"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "[*Error*] "
                  "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() "),
              1u);
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 0u);
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
