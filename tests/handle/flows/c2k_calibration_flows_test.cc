// The C2K task functions and the NSFT and TAS steps on a handle of the simulated bench, on the
// bench's multi-mode and legacy C2K phones: the gates of each, the C2K UBIN mode entered and
// left on every way out, the tool-usage blocks, the self-calibration and DPD gates by the
// capabilities and the CFG's bypass bitmap, the legacy procedure with and without its
// self-calibration, the tests this library does not build refused by name, and every target
// command a step sends itself failed on its own. The sample's CFG and INI files give the items
// what they need.

#include "handle/flows/c2k_calibration_flows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "handle/flows/run_chain.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "quorsim/c2k_dpd.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_lines;
using driver_testing::g_statuses;
using quorsim::capability::Capable;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// Multi-mode RF capability items: the self-calibration (and its V2), the tool usage and the
// V7 TAS query; the C2K ratmap bit.
constexpr size_t kRfSelfCalItem = 2;
constexpr size_t kRfSelfCalV2Item = 3;
constexpr size_t kToolUsageItem = 9;
constexpr size_t kUtasQueryV7Item = 34;
constexpr uint32_t kC2kBit = 4;

using Flow = int32_t (*)(QUORCalibrationLibrary_HANDLE&);

class C2kFlowTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        UseCfg(testing_support::ReadFile(kExamples + "/c2k_production_run.cfg"));
        UseIni(testing_support::ReadFile(kExamples + "/c2k_initial_values.ini"));
        handle_->StartConfig().Assign(S_START_CONFIG{});
        UseProfile("C2kMultiMode");
    }

    // The bench's phone, with tool usage for C2K (the block modes included).
    void UseProfile(const char* name) {
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), name));
        SetMmrf(kToolUsageItem, Capable(kC2kBit) | 1u << 17);
    }
    void SetMmrf(size_t item, uint32_t word) {
        quorsim::capability::SetMmrfItem(Id(), item, word);
        handle_->ResetTargetInfo();
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    void UseBypassBitmap(int bitmap) {
        UseCfg(testing_support::ReadFile(kExamples + "/c2k_production_run.cfg") +
               "\r\n[Self Calibration]\r\nBypass Self Calibration Bitmap = " +
               std::to_string(bitmap) + "\r\n");
    }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }

    // The target commands of this DUT from the `n`-th last on.
    std::vector<std::string> LastTargetCommands(size_t n) const {
        std::vector<std::string> commands;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.rfind("QUOR_", 0) == 0) {
                commands.push_back(entry.function);
            }
        }
        commands.erase(commands.begin(), commands.end() - std::min(n, commands.size()));
        return commands;
    }

    // The error a flow throws: its code and detail, as reported.
    std::pair<int32_t, std::string> Thrown(Flow flow) {
        try {
            const int32_t result = flow(H());
            ADD_FAILURE() << "the flow returned " << result;
        } catch (const CQuorErrorStatus& status) {
            return {status.GetCode(), status.GetDetail()};
        }
        return {0, ""};
    }

    // The flows' marks in the order the log has them: the C2K items' banners, the C2K UBIN
    // mode, the C2K tool usages, the Rx calibration signal, the common item's opening and
    // closing, and the self-calibration run.
    static std::vector<std::string> Marks() {
        const std::pair<const char*, const char*> fixed[] = {
            {"Deinit C2K UBIN mode", "UBIN off"},
            {"Init C2K UBIN mode", "UBIN on"},
            {"Use modulation signal for RX cal", "modulated"},
            {"Use CW signal for RX cal", "CW"},
            {"CC2kCommonClass::CalPreProcess()", "pre-process"},
            {"CC2kCommonClass::CalPostProcess()", "post-process"},
            {"start run Class<CRfSelfCalClass>", "self-calibration"},
        };
        std::vector<std::string> marks;
        for (const std::string& line : g_lines) {
            const size_t banner = line.find("------------- C2K ");
            if (banner != std::string::npos) {
                const size_t from = banner + 14;
                marks.push_back(line.substr(from, line.find(" ---", from) - from));
                continue;
            }
            if (line.find("RAT index: 4, RunLteSetToolUsage: ") != std::string::npos) {
                marks.push_back("usage " + line.substr(line.rfind(' ') + 1));
                continue;
            }
            for (const auto& [text, mark] : fixed) {
                if (line.find(text) != std::string::npos) {
                    marks.emplace_back(mark);
                    break;
                }
            }
        }
        return marks;
    }

    // The legacy Rx gain item's sections of band class 0 for the phone of RF chip id 3 (with
    // wider loss limits) and the SHDR sections of the Quassa transceiver, beside the sample's.
    void UseLegacyRxFiles(bool chip3) {
        if (chip3) {
            UseCfg(testing_support::ReadFile(kExamples + "/c2k_production_run.cfg") +
                   "\r\n[C2K RSSI/LNA table]\r\nBC0_MAX_RX_LOSS = 10\r\nBC0_MIN_RX_LOSS = "
                   "-10\r\n");
        }
        std::string rx = "Subband max uarfcn = 100,384,700\r\n";
        for (int m = 0; m < 8; ++m) {
            rx += "Subband power offset dB, LNA mode " + std::to_string(m) + " = 0.5,0.5,0.5\r\n";
        }
        std::string ini = testing_support::ReadFile(kExamples + "/c2k_initial_values.ini") +
                          "\r\n[C2K BC0 RX]\r\n" + rx + "[C2K BC0 Div RX]\r\n" + rx;
        for (const char* mode : {" High Power", " Low Power"}) {
            ini += std::string("[C2K BC0 RX SHDR") + mode +
                   "]\r\nSubband max uarfcn = 200,400,600\r\n";
        }
        UseIni(ini);
    }

    // The DPD item's sections of band class 0 for both air interfaces.
    void UseDpdFiles() {
        std::string dpd;
        for (const char* mode : {"1xRTT", "EVDO"}) {
            dpd += std::string("\r\n[C2K BC0 DPD ") + mode +
                   "]\r\nPA OCTLEVEL Sections = 8\r\nPA OCTLEVEL PMU Level Prf = "
                   "-10,-3,2,6,10,14,18,22\r\nSubband max uarfcn = 100,250,400,550,700\r\n"
                   "Temperature celsius = -20,0,10,25,40,55,70,85\r\n";
            for (int level = 0; level < 8; ++level) {
                for (int t = 0; t < 8; ++t) {
                    dpd += "Tx compensation pa gain pa level " + std::to_string(level) +
                           " temperature " + std::to_string(t) +
                           " = 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
                }
            }
        }
        UseIni(testing_support::ReadFile(kExamples + "/c2k_initial_values.ini") + dpd);
    }
};

// Without their flags the task functions and the NSFT and TAS steps send nothing on either
// command set; the ListMode flag alone opens no NSFT, and the TAS flags open nothing where
// the multi-mode RF capability lacks the V7 TAS query.
TEST_F(C2kFlowTest, WithoutTheirFlagsTheStepsSendNothing) {
    const struct {
        const char* name;
        Flow flow;
        std::vector<E_START_CONFIG_FLAG> flags;
    } cases[] = {
        {"pre self-calibration", &RunC2kPreSelfCalibration, {START_FLAG_C2K_AGC}},
        {"DPD", &RunC2kDpdCalibration, {START_FLAG_C2K_APC}},
        {"transceiver", &RunC2kTrxCalibration, {START_FLAG_C2K_AFC, START_FLAG_C2K_DPD}},
        {"NSFT", &RunC2kNsft, {START_FLAG_C2K_AGC}},
        {"NSFT ListMode alone", &RunC2kNsft, {START_FLAG_C2K_NSFT_LIST_MODE}},
        {"TAS", &RunC2kTasTest, {START_FLAG_C2K_APC}},
        {"TAS without the V7 query",
         &RunC2kTasTest,
         {START_FLAG_C2K_TAS_TEST_TX, START_FLAG_C2K_TAS_TEST_RX}},
    };
    for (const char* profile : {"C2kMultiMode", "C2kLegacyChip3"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(profile) + ": " + c.name);
            TearDown();
            SetUp();
            UseProfile(profile);
            for (E_START_CONFIG_FLAG flag : c.flags) {
                Set(flag);
            }
            // The handle's copy of the multi-mode RF capability is taken beforehand.
            S_MMRF_UE_CAPABILITY mmrf{};
            H().GetMmrfUeCapability(&mmrf);
            quorsim::journal::Clear();
            EXPECT_EQ(c.flow(H()), 0);
            EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
            EXPECT_TRUE(g_statuses.empty());
        }
    }
}

// The multi-mode pre self-calibration task: in UBIN mode, the self-calibration where the
// multi-mode RF capability offers it (either form) and bit 2 of the bypass bitmap is clear,
// then the RF driver; otherwise UBIN mode alone.
TEST_F(C2kFlowTest, TheMultiModePreSelfCalibrationTaskFollowsCapabilityAndBypassBitmap) {
    const struct {
        const char* name;
        size_t item;  // the capable self-calibration item, 0 for none
        int bitmap;
        bool runs;
    } cases[] = {
        {"capable", kRfSelfCalItem, 0, true},
        {"capable in its V2 form", kRfSelfCalV2Item, 0, true},
        {"bypassed", kRfSelfCalItem, 4, false},
        {"other RATs bypassed", kRfSelfCalItem, 0xFB, true},
        {"not capable", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.item != 0) {
            SetMmrf(c.item, Capable(kC2kBit));
        }
        UseBypassBitmap(c.bitmap);
        Set(START_FLAG_C2K_PRE_SELF_CAL);
        quorsim::journal::Clear();

        ASSERT_EQ(RunC2kPreSelfCalibration(H()), 0);

        const std::vector<std::string> expected =
            c.runs ? std::vector<std::string>{"UBIN on", "self-calibration", "UBIN off"}
                   : std::vector<std::string>{"UBIN on", "UBIN off"};
        EXPECT_EQ(Marks(), expected);
        EXPECT_EQ(Sent("QUOR_MMC2K_InitRfDriver_r"), c.runs ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 0u);
        if (c.runs) {
            EXPECT_EQ(LastTargetCommands(2),
                      (std::vector<std::string>{"QUOR_MMC2K_InitRfDriver_r",
                                                "QUOR_MMC2K_UbinModeSetup_r"}));
        }
    }
}

// The legacy pre self-calibration task: inside the common item's session, the self-calibration
// of the base classes (legacy capability word 4 = 3) where the first form of the multi-mode RF
// capability offers it, whatever the bypass bitmap; the Quassa transceiver (word 4 = 5) makes
// none.
TEST_F(C2kFlowTest, TheLegacyPreSelfCalibrationTaskRunsInsideTheCommonSession) {
    const struct {
        const char* profile;
        size_t item;
        bool runs;
    } cases[] = {
        {"C2kLegacyChip3", kRfSelfCalItem, true},
        {"C2kLegacyChip3", kRfSelfCalV2Item, false},
        {"C2kLegacyQuassa", kRfSelfCalItem, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " item " + std::to_string(c.item));
        TearDown();
        SetUp();
        UseProfile(c.profile);
        SetMmrf(c.item, Capable(kC2kBit));
        UseBypassBitmap(4);
        Set(START_FLAG_C2K_PRE_SELF_CAL);
        quorsim::journal::Clear();

        ASSERT_EQ(RunC2kPreSelfCalibration(H()), 0);

        std::vector<std::string> expected = {"C2K COMMON start", "C2K COMMON end"};
        if (c.runs) {
            expected.emplace_back("self-calibration");
        }
        expected.emplace_back("post-process");
        EXPECT_EQ(Marks(), expected);
        EXPECT_EQ(Sent("QUOR_MMC2K_UbinModeSetup_r"), 0u);
    }
}

// The DPD task: in UBIN mode, where capability word 4 offers DPD, the flag cleared by word 7
// bit 2, the DPD item (which sets it again) and the RF driver; word 4 = 0 returns before the
// flag; a legacy target is asked only its command set.
TEST_F(C2kFlowTest, TheDpdTaskRunsTheDpdItemWhereWordFourOffersIt) {
    UseDpdFiles();
    UseCapabilityWord(4, 1);
    UseCapabilityWord(7, 4);
    Set(START_FLAG_C2K_DPD);
    quorsim::journal::Clear();

    ASSERT_EQ(RunC2kDpdCalibration(H()), 0) << (g_statuses.empty() ? "" : g_statuses[0].detail);

    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "C2K DPD PA calibration start",
                                                 "C2K DPD PA calibration end", "UBIN off"}));
    const std::vector<std::string> flags = JournalledFields("QUOR_MMC2K_SetDpdCalibrationFlag_r");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_NE(flags[0].find("value=0"), std::string::npos) << flags[0];
    EXPECT_NE(flags[1].find("value=1"), std::string::npos) << flags[1];
    EXPECT_TRUE(quorsim::c2k_dpd::CalibrationFlag(Id()));
    EXPECT_EQ(LastTargetCommands(2), (std::vector<std::string>{"QUOR_MMC2K_InitRfDriver_r",
                                                               "QUOR_MMC2K_UbinModeSetup_r"}));

    // Word 4 = 0: no DPD on this target, so no flag either.
    g_lines.clear();
    UseCapabilityWord(4, 0);
    quorsim::journal::Clear();
    ASSERT_EQ(RunC2kDpdCalibration(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "UBIN off"}));
    EXPECT_EQ(Sent("QUOR_MMC2K_SetDpdCalibrationFlag_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMC2K_InitRfDriver_r"), 0u);

    // A legacy target: 0 after the command-set query alone.
    UseProfile("C2kLegacyChip3");
    quorsim::journal::Clear();
    ASSERT_EQ(RunC2kDpdCalibration(H()), 0);
    std::vector<std::string> sent;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        sent.push_back(entry.function);
    }
    EXPECT_EQ(sent, std::vector<std::string>{"QUOR_C2K_GetCapabilityFormat"});
}

// The multi-mode transceiver task is the calibration step without its self-calibration and
// DPD: the Rx gain item between tool usages 7 and 8 in UBIN mode, then the RF driver, though
// the capabilities offer both and word 7 asks for the DPD flag.
TEST_F(C2kFlowTest, TheMultiModeTransceiverTaskLeavesOutSelfCalibrationAndDpd) {
    SetMmrf(kRfSelfCalItem, Capable(kC2kBit));
    UseCapabilityWord(4, 1);
    UseCapabilityWord(7, 5);
    Set(START_FLAG_C2K_AGC);
    quorsim::journal::Clear();

    ASSERT_EQ(RunC2kTrxCalibration(H()), 0);

    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "CW", "usage 7", "C2K AGC start",
                                                 "C2K AGC end", "usage 8", "UBIN off"}));
    EXPECT_EQ(Sent("QUOR_MMC2K_SetDpdCalibrationFlag_r"), 0u);
    EXPECT_EQ(LastTargetCommands(2), (std::vector<std::string>{"QUOR_MMC2K_InitRfDriver_r",
                                                               "QUOR_MMC2K_UbinModeSetup_r"}));
}

// The legacy procedure of both calibration forms: the modulated Rx signal, the common item,
// the Rx gain item of the capability's classes and the common item's closing. The calibration
// step adds the self-calibration of the base classes (RF chip id 3) where the target has the
// multi-mode RF capability; the task never makes it, and the Quassa classes (word 4 = 5) run
// without it in both.
TEST_F(C2kFlowTest, TheLegacyProcedureAddsTheSelfCalibrationOnlyInTheCalibrationStep) {
    const struct {
        const char* profile;
        Flow flow;
        const char* name;
        bool selfCal;
        const char* rxClass;
    } cases[] = {
        {"C2kLegacyChip3", &RunC2kCalibration, "calibration", true, "CC2kAgcClass::"},
        {"C2kLegacyChip3", &RunC2kTrxCalibration, "task", false, "CC2kAgcClass::"},
        {"C2kLegacyQuassa", &RunC2kCalibration, "calibration", false, "CC2kAgcClassQuassa::"},
        {"C2kLegacyQuassa", &RunC2kTrxCalibration, "task", false, "CC2kAgcClassQuassa::"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.name);
        TearDown();
        SetUp();
        UseProfile(c.profile);
        SetMmrf(kRfSelfCalItem, Capable(kC2kBit));
        UseLegacyRxFiles(c.profile == std::string("C2kLegacyChip3"));
        Set(START_FLAG_C2K_AGC);

        ASSERT_EQ(c.flow(H()), 0) << (g_statuses.empty() ? "" : g_statuses[0].detail);

        std::vector<std::string> expected = {"modulated", "C2K COMMON start", "C2K COMMON end"};
        if (c.selfCal) {
            expected.emplace_back("self-calibration");
        }
        expected.insert(expected.end(), {"C2K AGC start", "C2K AGC end", "post-process"});
        EXPECT_EQ(Marks(), expected);
        EXPECT_FALSE(driver_testing::LinesWith(c.rxClass).empty());
        EXPECT_EQ(Sent("QUOR_MMC2K_UbinModeSetup_r"), 0u);
    }
}

// A legacy target with the TADC flag alone: the crystal step opens the calibration with the
// common item's pre-processing though no crystal flag is set, and asks no capability.
TEST_F(C2kFlowTest, TheLegacyCrystalStepOpensTheCalibrationForTheTemperatureSensorAlone) {
    UseProfile("C2kLegacyChip3");
    Set(START_FLAG_C2K_TADC);
    quorsim::journal::Clear();
    ASSERT_EQ(RunC2kAfc(H()), 0);
    EXPECT_EQ(Marks(), std::vector<std::string>{"pre-process"});
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 0u);
    EXPECT_EQ(Sent("QUOR_C2K_PsPower_r"), 1u);
}

// The C2K TAS test is a shell: the step and the chain that come to it run it once, pass and
// send no C2K command; its statuses are a C2K TAS test's.
TEST_F(C2kFlowTest, TheTasShellRunsAndPassesWithoutACommand) {
    const struct {
        const char* name;
        Flow flow;
        E_START_CONFIG_FLAG flag;
    } cases[] = {
        {"TAS step", &RunC2kTasTest, START_FLAG_C2K_TAS_TEST_RX},
        {"chain", &RunDefaultCalibrationChain, START_FLAG_C2K_TAS_TEST_TX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseProfile("C2kMultiMode");
        SetMmrf(kUtasQueryV7Item, Capable(0));
        Set(c.flag);
        quorsim::journal::Clear();

        EXPECT_EQ(c.flow(H()), 0);

        EXPECT_TRUE(Marks().empty());
        EXPECT_EQ(Sent("QUOR_C2K_GetCapabilityFormat"), 0u);
        ASSERT_EQ(g_statuses.size(), 2u);
        for (const auto& status : g_statuses) {
            EXPECT_EQ(status.item, "C2K TAS NSFT Traditional");
        }
    }
}

// The NSFT step runs the multi-mode step test inside the phone's UBIN mode and the NSFT tool
// usage (5, 6), the test's banners between them; the legacy phone's step test needs neither.
TEST_F(C2kFlowTest, TheNsftTestsRunInsideTheirBrackets) {
    const struct {
        const char* profile;
        std::vector<std::string> marks;
    } cases[] = {
        {"C2kMultiMode",
         {"UBIN on", "usage 5", "C2K CS0011 NSFT start", "C2K CS0011 NSFT end", "usage 6",
          "UBIN off"}},
        {"C2kLegacyChip3", {"C2K CS0011 NSFT start", "C2K CS0011 NSFT end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        TearDown();
        SetUp();
        UseProfile(c.profile);
        Set(START_FLAG_C2K_NSFT_FER);
        // No case configured: the test enters and leaves its test mode and passes.
        UseCfg("[C2K Common]\nC2K_BAND=0x01\n");
        EXPECT_EQ(RunC2kNsft(H()), 0);
        EXPECT_EQ(Marks(), c.marks);
    }
}

// Every target command a task function or the NSFT step sends itself, failed on its own,
// ends the step with 4001 naming it; C2K UBIN mode, once entered, is left.
TEST_F(C2kFlowTest, EachCommandOfTheStepsFailedOnItsOwnIs4001NamingIt) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Flow flow;
        const char* command;
        unsigned int nth = 1;  // the items before the step's own call send it too
    };
    const auto multiModeSelfCal = [this] {
        SetMmrf(kRfSelfCalItem, Capable(kC2kBit));
        Set(START_FLAG_C2K_PRE_SELF_CAL);
    };
    const auto legacySelfCal = [this] {
        UseProfile("C2kLegacyChip3");
        Set(START_FLAG_C2K_PRE_SELF_CAL);
    };
    const auto dpd = [this] {
        UseDpdFiles();
        UseCapabilityWord(4, 1);
        UseCapabilityWord(7, 4);
        Set(START_FLAG_C2K_DPD);
    };
    const auto transceiver = [this] { Set(START_FLAG_C2K_AGC); };
    const auto nsft = [this] { Set(START_FLAG_C2K_NSFT_TPC); };
    const Case cases[] = {
        {"pre self-calibration", multiModeSelfCal, &RunC2kPreSelfCalibration,
         "QUOR_C2K_GetCapabilityFormat"},
        {"pre self-calibration", multiModeSelfCal, &RunC2kPreSelfCalibration,
         "QUOR_MMC2K_UbinModeSetup_r"},
        {"pre self-calibration", multiModeSelfCal, &RunC2kPreSelfCalibration,
         "QUOR_MMC2K_InitRfDriver_r"},
        {"legacy pre self-calibration", legacySelfCal, &RunC2kPreSelfCalibration,
         "QUOR_C2K_QueryTargetCapability_r", 2},
        {"DPD", dpd, &RunC2kDpdCalibration, "QUOR_C2K_GetCapabilityFormat"},
        {"DPD", dpd, &RunC2kDpdCalibration, "QUOR_MMC2K_UbinModeSetup_r"},
        {"DPD", dpd, &RunC2kDpdCalibration, "QUOR_MMC2K_QueryTargetCapability_r"},
        {"DPD", dpd, &RunC2kDpdCalibration, "QUOR_MMC2K_SetDpdCalibrationFlag_r"},
        {"DPD", dpd, &RunC2kDpdCalibration, "QUOR_MMC2K_InitRfDriver_r", 2},
        {"transceiver", transceiver, &RunC2kTrxCalibration, "QUOR_C2K_GetCapabilityFormat"},
        {"transceiver", transceiver, &RunC2kTrxCalibration, "QUOR_MMC2K_UbinModeSetup_r"},
        {"transceiver", transceiver, &RunC2kTrxCalibration, "QUOR_MMC2K_QueryTargetCapability_r"},
        {"transceiver", transceiver, &RunC2kTrxCalibration, "QUOR_MMC2K_InitRfDriver_r", 2},
        {"NSFT", nsft, &RunC2kNsft, "QUOR_C2K_GetCapabilityFormat"},
        {"NSFT", nsft, &RunC2kNsft, "QUOR_MMC2K_UbinModeSetup_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.command);
        TearDown();
        SetUp();
        c.prepare();
        Fail(c.command, c.nth);

        const std::pair<int32_t, std::string> thrown = Thrown(c.flow);

        EXPECT_EQ(thrown.first, 4001);
        EXPECT_NE(thrown.second.find(c.command), std::string::npos) << thrown.second;
        const std::vector<std::string> marks = Marks();
        const auto count = [&marks](const char* mark) {
            return std::count(marks.begin(), marks.end(), std::string(mark));
        };
        const bool entryFailed = c.command == std::string("QUOR_MMC2K_UbinModeSetup_r");
        EXPECT_EQ(count("UBIN on") - (entryFailed ? 1 : 0), count("UBIN off"));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
