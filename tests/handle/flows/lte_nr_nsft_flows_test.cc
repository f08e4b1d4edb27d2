// The LTE and NR non-signalling test steps on a bench phone whose capability words the test
// writes: which form and which class each generation and flag reach, the 4004 of a class the
// library does not build, the capability and setting refusals with their details, the choice
// of the list-mode form by the CFG, the two passes of multi-DUT test mode 3 and the place of
// the steps in the run chain.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "handle/flows/lte_flow_test_support.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/flows/nr_nsft_flows.h"
#include "handle/flows/nr_nsft_item_registry.h"
#include "handle/flows/run_chain.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::LteFlowTest;
using mmrf_testing::Capable;

constexpr size_t kLteCaSupport = 12;
constexpr size_t kLteNsftExtension = 19;
constexpr size_t kLteListMode = 66;
constexpr size_t kNrListMode = 22;

std::string ChosenClass(const ItemRows<LteNsftRow>& rows, const LteNsftChoiceFacts& facts) {
    const LteNsftRow* row = ChooseItemRow(rows, StartConfigImage{}, facts);
    return row == nullptr ? "" : row->itemClass;
}

TEST(LteNsftRows, GenerationAndTwoPortChooseTheClass) {
    const struct {
        uint32_t generation;
        bool twoPort;
        const char* list;
        const char* traditional;
    } cases[] = {
        {2, false, "", ""},
        {3, false, "CLteNsftV3Class", ""},
        {3, true, "CLteNsftV3MultiPortClass", ""},
        {4, false, "CLteNsftV5Class", "CLteTradNsftV5Class"},
        {4, true, "CLteNsftV5MultiPortClass", "CLteTradNsftV5MultiPortClass"},
        {5, true, "CLteNsftV7MultiPortClass", "CLteTradNsftV7Class"},
        {6, false, "CLteNsftV7Class", "CLteTradNsftV7Class"},
        {7, true, "", "CLteTradNsftV7Class"},
    };
    for (const auto& c : cases) {
        LteNsftChoiceFacts facts;
        facts.generation = c.generation;
        facts.twoPort = c.twoPort;
        EXPECT_EQ(ChosenClass(LteListModeNsftRows(), facts), c.list) << c.generation << c.twoPort;
        EXPECT_EQ(ChosenClass(LteTradNsftRows(), facts), c.traditional)
            << c.generation << c.twoPort;
    }
}

TEST(LteNsftRows, EveryListClassIsBuilt) {
    for (const LteNsftRow& row : LteListModeNsftRows()) {
        EXPECT_NE(row.make, nullptr) << row.itemClass;
    }
}

TEST(LteNsftGeneration, FollowsTheExtensionBitOrCaSupport) {
    const struct {
        uint32_t extension, caSupport, generationWord, expected;
    } cases[] = {
        {0, 0, Capable(7), 0},
        {0, Capable(0), Capable(7), 1},
        {Capable(0x3), Capable(0), Capable(7), 1},  // bit 2 of the parameter clear
        {Capable(0x4), 0, Capable(1), 2},
        {Capable(0x4), 0, Capable(3), 3},
        {Capable(0x4), 0, Capable(4), 4},
        {Capable(0x4), 0, Capable(6), 5},
        {Capable(0x4), 0, 7u << 2, 5},         // the capable bit is not asked
        {Capable(0x4), 0, Capable(0x103), 3},  // the low byte only
    };
    for (const auto& c : cases) {
        S_LTE_UE_CAPABILITY capability{};
        capability.calibrationItems[kLteNsftExtension] = c.extension;
        capability.calibrationItems[kLteCaSupport] = c.caSupport;
        capability.calibrationItems[kLteItemGenerationVersion] = c.generationWord;
        EXPECT_EQ(GetLteNsftGeneration(capability), c.expected)
            << c.extension << " " << c.caSupport << " " << c.generationWord;
    }
}

class LteNrNsftFlowTest : public LteFlowTest {
  protected:
    void SetNr(size_t item, uint32_t word) { Phone().nr.capability.calibrationItems[item] = word; }
    size_t StartInfos() const {
        size_t count = 0;
        for (const auto& status : driver_testing::g_statuses) {
            count += status.kind == 1 && status.code == 1 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(LteNrNsftFlowTest, WithoutTxOrRxFlagsNothingRuns) {
    Set(START_FLAG_LTE_NSFT_OPTION);
    Set(START_FLAG_NR_FR2_NSFT_TRADITIONAL);
    quorsim::journal::Clear();
    EXPECT_EQ(RunLteNsft(H()), 0);
    EXPECT_EQ(RunNrNsft(H()), 0);
    Set(START_FLAG_NR_NSFT_TX);  // FR1 flags do not start the FR2 step
    EXPECT_EQ(RunNrFr2Nsft(H()), 0);
    EXPECT_EQ(Sent("VANTIX_Common_EnableMultiPortFhc_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Common_GetMultiDutTestMode_r"), 0u);
}

// Each step's refusal: what the phone, the flags and the CFG give, the code and the detail.
TEST_F(LteNrNsftFlowTest, RefusalsNameTheCapabilityOrTheClass) {
    const struct {
        const char* name;
        std::vector<E_START_CONFIG_FLAG> flags;
        uint32_t lteGeneration, nrGeneration, lteList, nrList;
        const char* cfg;
        int32_t (*step)(QUORCalibrationLibrary_HANDLE&);
        int32_t code;
        std::string detail;
    } cases[] = {
        {"traditional on generation 3",
         {START_FLAG_LTE_NSFT_TX, START_FLAG_LTE_NSFT_OPTION},
         Capable(3),
         0,
         0,
         0,
         "",
         &RunLteNsft,
         4004,
         "LTE Traditional Mode, lte_generation_version, is_capable: 1, parameter: 3"},
        {"list mode on generation 7",
         {START_FLAG_LTE_NSFT_TX},
         Capable(7),
         0,
         0,
         0,
         "",
         &RunLteNsft,
         4004,
         "LTE List Mode, lte_generation_version, is_capable: 1, parameter: 7"},
        {"list mode, generation not capable",
         {START_FLAG_LTE_NSFT_TX},
         3u << 2,
         0,
         0,
         0,
         "",
         &RunLteNsft,
         4004,
         "LTE List Mode, lte_generation_version, is_capable: 0, parameter: 3"},
        {"BIFT with Tx and Rx",
         {START_FLAG_LTE_NSFT_TX, START_FLAG_LTE_NSFT_RX},
         Capable(7),
         0,
         Capable(0x8),
         0,
         "[LTE NSFT Common Settings]\nEnable BIFT=1\n",
         &RunLteNsft,
         6001,
         "LTE BIFT List Mode does not support Rx testing, please uncheck Rx testing on UI"},
        {"BIFT on generation 6",
         {START_FLAG_LTE_NSFT_TX},
         Capable(6),
         0,
         Capable(0x8),
         0,
         "[LTE NSFT Common Settings]\nEnable BIFT=1\n",
         &RunLteNsft,
         4004,
         "LTE BIFT List Mode, generation_version, is_capable: 1, parameter: 6"},
        {"BIFT without its list bit",
         {START_FLAG_LTE_NSFT_TX},
         Capable(7),
         0,
         Capable(0x2),
         0,
         "[LTE NSFT Common Settings]\nEnable BIFT=1\n",
         &RunLteNsft,
         4004,
         "LTE BIFT List Mode, lte_cmdline_list_mode_support, is_capable: 1, parameter: 2"},
        {"Rx trigger with Tx and Rx",
         {START_FLAG_LTE_NSFT_TX, START_FLAG_LTE_NSFT_RX},
         Capable(7),
         0,
         Capable(0x2),
         0,
         "[LTE NSFT Common Settings]\nList Mode Trigger Mode=RX\n",
         &RunLteNsft,
         6001,
         "LTE Rx Trigger List Mode does not support Tx testing, please uncheck Tx testing on UI"},
        // The trigger text is taken exactly: "rx" leaves the plain list mode.
        {"Rx trigger in lower case",
         {START_FLAG_LTE_NSFT_RX},
         Capable(7),
         0,
         0,
         0,
         "[LTE NSFT Common Settings]\nList Mode Trigger Mode=rx\n",
         &RunLteNsft,
         4004,
         "LTE List Mode, lte_generation_version, is_capable: 1, parameter: 7"},
        // BIFT needs the Tx flag: with Rx alone the Rx-trigger form follows.
        {"BIFT with Rx only",
         {START_FLAG_LTE_NSFT_RX},
         Capable(7),
         0,
         Capable(0x8),
         0,
         "[LTE NSFT Common Settings]\nEnable BIFT=1\nList Mode Trigger Mode=RX\n",
         &RunLteNsft,
         4004,
         "LTE Rx Trigger List Mode, lte_cmdline_list_mode_support, is_capable: 1, parameter: 8"},
        {"sync-free without list mode",
         {START_FLAG_LTE_NSFT_TX},
         Capable(7),
         0,
         0,
         0,
         "[LTE NSFT Common Settings]\nEnable Sync Free List Mode=1\n",
         &RunLteNsft,
         4004,
         "LTE Sync Free List Mode, lte_cmdline_list_mode_support, is_capable: 0"},
        {"NR traditional on generation 0",
         {START_FLAG_NR_NSFT_RX, START_FLAG_NR_NSFT_TRADITIONAL},
         0,
         Capable(0),
         0,
         0,
         "",
         &RunNrNsft,
         4004,
         "NR FR1 Traditional Mode, generation_version, is_capable: 1, parameter: 0"},
        {"NR list mode on generation 3",
         {START_FLAG_NR_NSFT_TX, START_FLAG_NR_NSFT_MULTIPORT},
         0,
         Capable(3),
         0,
         0,
         "",
         &RunNrNsft,
         4004,
         "NR FR1 List Mode, generation_version, is_capable: 1, parameter: 3"},
        {"NR list mode without multiport",
         {START_FLAG_NR_NSFT_TX},
         0,
         Capable(2),
         0,
         0,
         "",
         &RunNrNsft,
         6001,
         "NR FR1 List Mode does not handle divider flow, please enable instrument multiport "
         "setting on UI"},
        {"NR BIFT with Tx and Rx",
         {START_FLAG_NR_NSFT_TX, START_FLAG_NR_NSFT_RX},
         0,
         Capable(3),
         0,
         Capable(0x8),
         "[NR NSFT Common Settings]\nEnable BIFT=1\n",
         &RunNrNsft,
         6001,
         "NR FR1 BIFT List Mode does not support Rx testing, please uncheck Rx testing on UI"},
        {"NR Rx trigger on generation 2",
         {START_FLAG_NR_NSFT_RX},
         0,
         Capable(2),
         0,
         Capable(0x2),
         "[NR NSFT Common Settings]\nList Mode Trigger Mode=RX\n",
         &RunNrNsft,
         4004,
         "NR FR1 Rx Trigger List Mode, generation_version, is_capable: 1, parameter: 2"},
        {"NR sync-free on generation 1",
         {START_FLAG_NR_NSFT_RX},
         0,
         Capable(1),
         0,
         Capable(0),
         "[NR NSFT Common Settings]\nEnable Sync Free List Mode=1\n",
         &RunNrNsft,
         4004,
         "NR FR1 Sync Free List Mode, generation_version, is_capable: 1, parameter: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const E_START_CONFIG_FLAG flag : c.flags) {
            Set(flag);
        }
        SetLteItem(kLteItemGenerationVersion, c.lteGeneration);
        SetLteItem(kLteListMode, c.lteList);
        SetNr(kNrItemGenerationVersion, c.nrGeneration);
        SetNr(kNrListMode, c.nrList);
        UseCfg(c.cfg);
        const auto thrown = Thrown([&] { c.step(H()); });
        EXPECT_EQ(thrown.first, c.code);
        EXPECT_EQ(thrown.second, c.detail);
    }
}

// The switches that choose the list-mode form are boolean reads: any text is taken and only a
// leading number 1 selects, so "true" and "yes" leave the form unchosen and "1.9" chooses it.
// The refusal shows which form ran.
TEST_F(LteNrNsftFlowTest, ListModeSwitchesAreBooleanReads) {
    const struct {
        const char* cfg;
        bool nr;
        int32_t code;
        const char* detail;
    } cases[] = {
        {"[LTE NSFT Common Settings]\nEnable BIFT=true\n", false, 4004,
         "LTE List Mode, lte_generation_version, is_capable: 1, parameter: 7"},
        {"[LTE NSFT Common Settings]\nEnable BIFT=2\n", false, 4004,
         "LTE List Mode, lte_generation_version, is_capable: 1, parameter: 7"},
        {"[LTE NSFT Common Settings]\nEnable BIFT=1.9\n", false, 4004,
         "LTE BIFT List Mode, lte_cmdline_list_mode_support, is_capable: 0, parameter: 0"},
        {"[LTE NSFT Common Settings]\nEnable Sync Free List Mode=yes\n", false, 4004,
         "LTE List Mode, lte_generation_version, is_capable: 1, parameter: 7"},
        {"[LTE NSFT Common Settings]\nEnable Sync Free List Mode=01\n", false, 4004,
         "LTE Sync Free List Mode, lte_cmdline_list_mode_support, is_capable: 0"},
        {"[NR NSFT Common Settings]\nEnable BIFT=on\n", true, 4004,
         "NR FR1 List Mode, generation_version, is_capable: 1, parameter: 3"},
        {"[NR NSFT Common Settings]\nEnable Sync Free List Mode=1abc\n", true, 4004,
         "NR FR1 Sync Free List Mode, nr_cmdline_list_mode_support, is_capable: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        TearDown();
        SetUp();
        if (c.nr) {
            Set(START_FLAG_NR_NSFT_TX);
            Set(START_FLAG_NR_NSFT_MULTIPORT);
            SetNr(kNrItemGenerationVersion, Capable(3));
        } else {
            Set(START_FLAG_LTE_NSFT_TX);
            SetLteItem(kLteItemGenerationVersion, Capable(7));
        }
        UseCfg(c.cfg);
        const auto thrown = Thrown([&] { c.nr ? RunNrNsft(H()) : RunLteNsft(H()); });
        EXPECT_EQ(thrown.first, c.code);
        EXPECT_EQ(thrown.second, c.detail);
    }
}

// The plain NR list mode is not refused by the flow: its item runs, and a CFG without a test
// case fails the run instead of passing it.
TEST_F(LteNrNsftFlowTest, NrListModeRunsItsItemAndReturnsItsResult) {
    Set(START_FLAG_NR_NSFT_TX);
    Set(START_FLAG_NR_NSFT_MULTIPORT);
    SetNr(kNrItemGenerationVersion, Capable(1));
    UseCfg("[NR NSFT Common Settings]\nList Mode Trigger Mode=rx\nEnable BIFT=2\n");
    int32_t result = 0;
    EXPECT_EQ(Thrown([&] { result = RunNrNsft(H()); }).first, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mmrf_testing::LinesWith("CNrNsftV7ListModeClass::ParseNsftConfig() CFG - Missing "
                                      "section(Section:[NR NSFT Test Case_1])"),
              1u);
}

// The traditional step builds the V5 item on a generation-4 phone: it runs (its banner) and,
// with no test case in the CFG, fails its own parse instead of passing untested.
TEST_F(LteNrNsftFlowTest, TraditionalStepRunsTheV5ItemOnGenerationFour) {
    Set(START_FLAG_LTE_NSFT_TX);
    Set(START_FLAG_LTE_NSFT_OPTION);
    SetLteItem(kLteItemGenerationVersion, Capable(4));
    UseCfg("[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n");
    int32_t result = 0;
    const auto thrown = Thrown([&] { result = RunLteNsft(H()); });
    EXPECT_NE(thrown.first, 4004);
    EXPECT_TRUE(thrown.first != 0 || result != 0);
    EXPECT_EQ(mmrf_testing::LinesWith("-------------- LTE Traditional NSFT V5 start"), 1u);
}

// On generation 7 (also on a multi-port station) the traditional step builds the V7 item: it
// runs (its banner) and, with no test case in the CFG, fails instead of passing untested.
TEST_F(LteNrNsftFlowTest, TraditionalStepRunsTheV7ItemOnGenerationSeven) {
    for (const bool multiPort : {false, true}) {
        SCOPED_TRACE(multiPort ? "multi-port" : "single port");
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_NSFT_TX);
        Set(START_FLAG_LTE_NSFT_OPTION);
        if (multiPort) {
            Set(START_FLAG_LTE_TWO_PORT_NSFT);
        }
        SetLteItem(kLteItemGenerationVersion, Capable(7));
        UseCfg("[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n");
        int32_t result = 0;
        const auto thrown = Thrown([&] { result = RunLteNsft(H()); });
        EXPECT_NE(thrown.first, 4004);
        EXPECT_TRUE(thrown.first != 0 || result != 0);
        EXPECT_EQ(mmrf_testing::LinesWith("-------------- LTE Traditional NSFT V7 start"), 1u);
    }
}

// A framework form reports its Start info status before its checks, so a refused one has
// said "Start." and no "Success.".
TEST_F(LteNrNsftFlowTest, FrameworkFormsReportStartBeforeTheirChecks) {
    Set(START_FLAG_NR_NSFT_TX);
    Set(START_FLAG_NR_NSFT_RX);
    SetNr(kNrItemGenerationVersion, Capable(3));
    SetNr(kNrListMode, Capable(0x8));
    UseCfg("[NR NSFT Common Settings]\nEnable BIFT=1\n");
    EXPECT_EQ(Thrown([&] { RunNrNsft(H()); }).first, 6001);
    EXPECT_EQ(StartInfos(), 1u);
    for (const auto& status : driver_testing::g_statuses) {
        EXPECT_FALSE(status.kind == 1 && status.code == 2);
    }
    // The flow line and the error line under the qualified name; the run never started.
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft()"),
              2u);
    EXPECT_EQ(
        mmrf_testing::LinesWith(
            "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrBiftListModeNsft() "),
        1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[NR FR1 - BIFT List Mode] Start"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("RunNrBiftListModeNsft() Test Start"), 0u);
}

// Multi-DUT test mode 3: the Tx pass runs BIFT whatever the CFG says, inside the sync phase
// when "BIFT with instrument" is set; its closing calls are made when it throws, the error
// passes unchanged, the Rx pass does not start and the flags are as the caller set them.
TEST_F(LteNrNsftFlowTest, ModeThreeClosesTheTxPassWhenItThrows) {
    const std::set<std::string> sync = {
        "VANTIX_Common_EnterSyncPhase_r", "VANTIX_Common_SetSyncReady_r",
        "VANTIX_Common_LeaveSyncPhase_r", "VANTIX_Common_WaitOtherDuts_r"};
    const struct {
        bool nr;
        const char* cfg;
        std::vector<std::string> calls;
    } cases[] = {
        {false,
         "[LTE NSFT Common Settings]\nBIFT with instrument=1\n",
         {"Common_EnterSyncPhase_r phase=4 group=1 option=0", "Common_SetSyncReady_r ready=0",
          "Common_SetSyncReady_r ready=1", "Common_LeaveSyncPhase_r phase=4 group=1 option=0",
          "Common_WaitOtherDuts_r barrier=1"}},
        {true,
         "[NR NSFT Common Settings]\nBIFT with instrument=1\n",
         {"Common_EnterSyncPhase_r phase=4 group=1 option=0", "Common_SetSyncReady_r ready=0",
          "Common_SetSyncReady_r ready=1", "Common_LeaveSyncPhase_r phase=4 group=1 option=0",
          "Common_WaitOtherDuts_r barrier=1"}},
        {false,
         "[LTE NSFT Common Settings]\nEnable BIFT=0\nList Mode Trigger Mode=RX\n",
         {"Common_WaitOtherDuts_r barrier=1"}},
        // A boolean read: "yes" is off, "1.5" on.
        {false,
         "[LTE NSFT Common Settings]\nBIFT with instrument=yes\n",
         {"Common_WaitOtherDuts_r barrier=1"}},
        {true,
         "[NR NSFT Common Settings]\nBIFT with instrument=1.5\n",
         {"Common_EnterSyncPhase_r phase=4 group=1 option=0", "Common_SetSyncReady_r ready=0",
          "Common_SetSyncReady_r ready=1", "Common_LeaveSyncPhase_r phase=4 group=1 option=0",
          "Common_WaitOtherDuts_r barrier=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        TearDown();
        SetUp();
        const E_START_CONFIG_FLAG tx = c.nr ? START_FLAG_NR_NSFT_TX : START_FLAG_LTE_NSFT_TX;
        const E_START_CONFIG_FLAG rx = c.nr ? START_FLAG_NR_NSFT_RX : START_FLAG_LTE_NSFT_RX;
        Set(tx);
        Set(rx);
        // BIFT needs generation 7 (NR: 3); this phone is one short of it.
        SetGeneration(6);
        SetNr(kNrItemGenerationVersion, Capable(2));
        UseCfg(c.cfg);
        quorsim::instrument::SetMultiDutTestMode(3);
        quorsim::journal::Clear();
        const auto thrown = Thrown([&] { c.nr ? RunNrNsft(H()) : RunLteNsft(H()); });
        EXPECT_EQ(thrown.first, 4004);
        EXPECT_NE(thrown.second.find("BIFT List Mode, generation_version"), std::string::npos)
            << thrown.second;
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (sync.count(entry.function) != 0) {
                calls.push_back(entry.function.substr(entry.function.find('_') + 1) + " " +
                                entry.fields);
            }
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Sent("VANTIX_Common_EnableMultiPortFhc_r"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("Rx Trigger List Mode"), 0u);
        EXPECT_TRUE(FlagOf(tx));
        EXPECT_TRUE(FlagOf(rx));
    }
}

// The Rx pass alone (only the Rx flag set) waits for the other DUTs also when it throws.
TEST_F(LteNrNsftFlowTest, ModeThreeRxPassWaitsWhenItThrows) {
    Set(START_FLAG_LTE_NSFT_RX);
    SetGeneration(7);
    SetLteItem(kLteListMode, Capable(0x8));  // no Rx-trigger bit
    quorsim::instrument::SetMultiDutTestMode(3);
    quorsim::journal::Clear();
    const auto thrown = Thrown([&] { RunLteNsft(H()); });
    EXPECT_EQ(thrown.first, 4004);
    EXPECT_EQ(thrown.second,
              "LTE Rx Trigger List Mode, lte_cmdline_list_mode_support, is_capable: 1, "
              "parameter: 8");
    EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Common_EnterSyncPhase_r"), 0u);
    EXPECT_FALSE(FlagOf(START_FLAG_LTE_NSFT_TX));
    EXPECT_TRUE(FlagOf(START_FLAG_LTE_NSFT_RX));
}

TEST(LteNrNsftChain, TheTestStepsFollowTheLteCalibration) {
    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = steps[i].name;
        for (const char* wanted : {"RunLteCalibration", "RunLteNsft", "RunNrNsft", "RunNrFr2Nsft",
                                   "RunC2kCalibration"}) {
            if (name == std::string("QUORCalibrationLibrary_HANDLE::") + wanted) {
                names.push_back(wanted);
                EXPECT_TRUE(steps[i].resultCounts) << wanted;
            }
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"RunLteCalibration", "RunLteNsft", "RunNrNsft",
                                               "RunNrFr2Nsft", "RunC2kCalibration"}));
}

// A framework form on the bench: with nothing configured to test it passes (End line, Success
// reported); a case in a band the phone does not have fails it with the framework's own status
// (Fail line, no Success).
TEST_F(LteNrNsftFlowTest, AFrameworkFormPassesOrThrowsItsOwnStatus) {
    const char* kCase =
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nMCS Mode=4\nUplink Power (dBm)=20\nRB Length=12\n"
        "RB offset=0\nDownlink Power (dBm)=-60\n";
    for (const bool withCase : {false, true}) {
        SCOPED_TRACE(withCase);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_NSFT_TX);
        SetLteItem(kLteItemGenerationVersion, Capable(7));
        SetLteItem(kLteListMode, Capable(0));
        UseCfg(std::string("[LTE NSFT Common Settings]\nEnable Sync Free List Mode=1\n") +
               (withCase ? kCase : ""));
        const auto thrown = Thrown([&] { RunLteNsft(H()); });
        EXPECT_EQ(mmrf_testing::LinesWith("[LTE - Sync Free List Mode] Start"), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("[LTE - Sync Free List Mode] End"), withCase ? 0u : 1u);
        EXPECT_EQ(mmrf_testing::LinesWith("[LTE - Sync Free List Mode] Fail"), withCase ? 1u : 0u);
        EXPECT_EQ(StartInfos(), 1u);
        size_t successes = 0;
        for (const auto& status : driver_testing::g_statuses) {
            successes += status.kind == 1 && status.code == 2 ? 1 : 0;
        }
        EXPECT_EQ(successes, withCase ? 0u : 1u);
        if (withCase) {
            // The phone's band list is empty: the framework's own refusal reaches the caller.
            EXPECT_EQ(thrown.first, 4005);
            EXPECT_EQ(thrown.second, "Band 1 not support");
        } else {
            EXPECT_EQ(thrown.first, 0);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
