// The WCDMA run flows on a handle of the simulated bench: the order of the items, the UBIN
// mode and tool-usage brackets around them, what a failing item skips (and what it does not),
// which crystal item the AFC flags run, the diversity-path item after the calibration, and
// the self-calibration and DPD slots by capability and CFG. The sample's CFG and INI files
// give the items what they need.

#include "handle/flows/wcdma_calibration_flows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_lines;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// Multi-mode RF capability items and the WCDMA ratmap bit.
constexpr size_t kRfSelfCalItem = 2;
constexpr size_t kRfPostSelfCalItem = 17;
constexpr size_t kToolUsageItem = 9;
constexpr uint32_t kWcdmaBit = 8;
// WCDMA calibration items: the UBIN mode switch and the DPD version word.
constexpr size_t kUbinSwitchItem = 7;
constexpr size_t kDpdWord = 18;

uint32_t Capable(uint32_t value) {
    return 1u | (value << 2);
}

class WcdmaFlowTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Wcdma"));
        // The five-band phone, in UBIN mode for calibration.
        phone_.capability |= 1u << 6;
        phone_.bandSupport = 0x9B;
        phone_.rxdBandSupport = 0x9B;
        phone_.calibrationItems[kUbinSwitchItem] = 1;
        DescribePhone();
        // Tool usage for WCDMA, the block modes included.
        quorsim::capability::SetMmrfItem(Id(), kToolUsageItem, Capable(kWcdmaBit) | 1u << 17);
        handle_->ResetTargetInfo();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        m_cfg = testing_support::ReadFile(kExamples + "/wcdma_production_run.cfg");
        UseCfg(m_cfg);
        handle_->SetIni(std::make_unique<TIniFile>(
            WriteFile("run.ini", testing_support::ReadFile(kExamples + "/wcdma_initial_values.ini"))
                .c_str()));
        handle_->StartConfig().Assign(S_START_CONFIG{});
    }
    void DescribePhone() {
        quorsim::capability::Describe(Id(), phone_);
        handle_->ResetTargetInfo();
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }

    // The flows' marks in the order the log has them: the items' banners, the UBIN mode and
    // the tool usages.
    static std::vector<std::string> Marks() {
        std::vector<std::string> marks;
        for (const std::string& line : g_lines) {
            const size_t banner = line.find("-------------- WCDMA ");
            if (banner != std::string::npos) {
                const size_t from = banner + 15;
                marks.push_back(line.substr(from, line.find(" ---", from) - from));
            } else if (line.find("UBIN init.") != std::string::npos) {
                marks.emplace_back("UBIN on");
            } else if (line.find("UBIN deinit.") != std::string::npos) {
                marks.emplace_back("UBIN off");
            } else if (line.find("RAT index: 8, RunLteSetToolUsage: ") != std::string::npos) {
                marks.push_back("usage " + line.substr(line.rfind(' ') + 1));
            } else if (const size_t refused = line.find(" is not built in this library");
                       refused != std::string::npos) {
                const size_t from = line.find_last_of("( ", refused - 1) + 1;
                marks.push_back(line.substr(from, refused - from));
            }
        }
        return marks;
    }

    quorsim::capability::WcdmaPhone phone_;
    std::string m_cfg;
};

const char kApc[] = "WCDMA APC (8-level DC2DC PA control)";
std::string Start(const std::string& item) {
    return item + " start";
}
std::string End(const std::string& item) {
    return item + " end";
}

// The chain's step enters UBIN mode and the calibration enters it again; the Rx gain and Tx
// power items run in that order in one block of tool usage, each followed by its
// configuration check.
TEST_F(WcdmaFlowTest, TheCalibrationRunsInNestedUbinModeInsideOneToolUsageBlock) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_APC);
    ASSERT_EQ(RunWcdmaCalibrationAndTest(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{
                           "UBIN on", "UBIN on", "usage 7", Start("WCDMA AGC"), End("WCDMA AGC"),
                           Start("WCDMA AGC"), End("WCDMA AGC"), Start(kApc), End(kApc),
                           Start(kApc), End(kApc), "usage 8", "UBIN off", "UBIN off"}));
}

// A failing Rx gain item does not keep the Tx power item from running, and the block's
// closing usage is still sent; the step ends with the Rx gain item's failure and the
// diversity path is not calibrated.
TEST_F(WcdmaFlowTest, AFailingRxItemFailsTheStepAfterTheTxItemRan) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_APC);
    Set(START_FLAG_WCDMA_RXD_CHECK);
    Set(START_FLAG_WCDMA_RXD_TWO_PORT);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(RunWcdmaCalibrationAndTest(H()), 1);
        EXPECT_EQ(Marks(),
                  (std::vector<std::string>{"UBIN on", "UBIN on", "usage 7", Start("WCDMA AGC"),
                                            Start(kApc), End(kApc), Start(kApc), End(kApc),
                                            "usage 8", "UBIN off", "UBIN off"}));
        EXPECT_EQ(driver_testing::LinesWith("RunWcdmaTradCal():816 failed!").size(), 1u);
    };
    testing_support::ExpectCallFails("VANTIX_WCDMA_AGC_PreSetting_r", sweep);
}

// AFC runs the AFC item in its own block of tool usage, outside UBIN mode; the DCXO flag,
// alone or with AFC, chooses the DCXO item in the same block instead; no flag, nothing.
TEST_F(WcdmaFlowTest, TheCrystalFlagsChooseTheCrystalItem) {
    Set(START_FLAG_WCDMA_AFC);
    ASSERT_EQ(RunWcdmaAfc(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"usage 7", Start("WCDMA AFC"), End("WCDMA AFC"),
                                                 "usage 8"}));
    for (bool afc : {true, false}) {
        SCOPED_TRACE(afc ? "DCXO AFC and AFC" : "DCXO AFC");
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(START_FLAG_WCDMA_DCXO_AFC);
        if (afc) {
            Set(START_FLAG_WCDMA_AFC);
        }
        g_lines.clear();
        // This CFG lacks the DCXO item's keys, so the item itself fails; which item ran is
        // what counts here.
        try {
            EXPECT_NE(RunWcdmaAfc(H()), 0);
        } catch (const CQuorErrorStatus& error) {
            EXPECT_NE(error.GetCode(), 0);
        }
        const std::vector<std::string> marks = Marks();
        ASSERT_GE(marks.size(), 2u);
        EXPECT_EQ(marks[0], "usage 7");
        EXPECT_EQ(marks[1], Start("WCDMA DCXO AFC"));
        EXPECT_EQ(std::count(marks.begin(), marks.end(), Start("WCDMA AFC")), 0);
    }
    handle_->StartConfig().Assign(S_START_CONFIG{});
    g_lines.clear();
    quorsim::journal::Clear();
    EXPECT_EQ(RunWcdmaAfc(H()), 0);
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

// With AGC, RXD Two Port and RXD Check the diversity path's item follows the traditional
// calibration, still in UBIN mode; without RXD Two Port it does not run.
TEST_F(WcdmaFlowTest, TheDiversityItemFollowsTheCalibrationWithBothRxdFlags) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_RXD_CHECK);
    ASSERT_EQ(RunWcdmaTrxCalibration(H()), 0);
    const std::vector<std::string> withoutRxd = Marks();
    EXPECT_EQ(withoutRxd, (std::vector<std::string>{"UBIN on", "usage 7", Start("WCDMA AGC"),
                                                    End("WCDMA AGC"), Start("WCDMA AGC"),
                                                    End("WCDMA AGC"), "usage 8", "UBIN off"}));
    Set(START_FLAG_WCDMA_RXD_TWO_PORT);
    g_lines.clear();
    ASSERT_EQ(RunWcdmaTrxCalibration(H()), 0);
    std::vector<std::string> expected(withoutRxd.begin(), withoutRxd.end() - 1);
    expected.insert(expected.end(), {Start("WCDMA AGC RXD"), End("WCDMA AGC RXD"), "UBIN off"});
    EXPECT_EQ(Marks(), expected);
}

// The self-calibrations run only for an Rx or Tx calibration of a phone that has them, as the
// WCDMA self-calibration item.
TEST_F(WcdmaFlowTest, TheSelfCalibrationSlotsFollowTheCapabilityAndTheRxTxFlags) {
    Set(START_FLAG_WCDMA_AFC);
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(kWcdmaBit));
    handle_->ResetTargetInfo();
    EXPECT_EQ(RunWcdmaSelfCalibration(H(), true), 0) << "no AGC or APC flag";
    Set(START_FLAG_WCDMA_AGC);
    EXPECT_EQ(RunWcdmaSelfCalibration(H(), false), 0) << "no pre self-calibration";
    // The item runs the self-calibration generation the phone's V1 ratmap offers.
    quorsim::capability::SetMmrfItem(Id(), kRfSelfCalItem, Capable(kWcdmaBit));
    handle_->ResetTargetInfo();
    g_lines.clear();
    EXPECT_EQ(RunWcdmaSelfCalibration(H(), true), 0);
    const auto logged = [](const char* text) {
        return std::any_of(g_lines.begin(), g_lines.end(), [text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("[WCDMA self calibration]"));
    EXPECT_TRUE(logged("MMRF self calibration end"));
    // Another RAT's bit does not count.
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(2));
    quorsim::capability::SetMmrfItem(Id(), kRfSelfCalItem, Capable(2));
    handle_->ResetTargetInfo();
    EXPECT_EQ(RunWcdmaSelfCalibration(H(), true), 0);
    EXPECT_EQ(RunWcdmaSelfCalibration(H(), false), 0);
}

// The self-calibration tasks run in UBIN mode by their own flags, on a phone whose ratmap
// names WCDMA for the stage, whatever the Rx and Tx flags.
TEST_F(WcdmaFlowTest, TheSelfCalibrationTasksRunByTheirFlagsInUbinMode) {
    quorsim::capability::SetMmrfItem(Id(), kRfSelfCalItem, Capable(kWcdmaBit));
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(kWcdmaBit));
    handle_->ResetTargetInfo();
    EXPECT_EQ(RunWcdmaPreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunWcdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(Marks().empty()) << "no flag, no UBIN mode";
    const auto selfCals = [] {
        return std::count_if(g_lines.begin(), g_lines.end(), [](const std::string& line) {
            return line.find("start run Class<CWcdmaSelfCalClass>") != std::string::npos;
        });
    };
    Set(START_FLAG_WCDMA_PRE_SELF_CAL);
    ASSERT_EQ(RunWcdmaPreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(selfCals(), 1);
    Set(START_FLAG_WCDMA_POST_SELF_CAL);
    ASSERT_EQ(RunWcdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_EQ(selfCals(), 2);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "UBIN off", "UBIN on", "UBIN off"}));
    // Another RAT's stage: nothing.
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(2));
    handle_->ResetTargetInfo();
    EXPECT_EQ(RunWcdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_EQ(selfCals(), 2);
}

// The DPD task runs the item of the version the DPD word names, valid bit or not, in UBIN
// mode; a version without an item runs nothing.
TEST_F(WcdmaFlowTest, TheDpdTaskRunsTheItemOfTheWordsVersion) {
    const std::string dpdStart = Start("WCDMA DPD PA AND DPD calibration");
    EXPECT_EQ(RunWcdmaDpdCalibration(H()), 0);
    EXPECT_TRUE(Marks().empty()) << "no DPD flag";
    Set(START_FLAG_WCDMA_DPD);
    struct Case {
        uint32_t word;
        bool runs;
    };
    for (const Case& c : {Case{Capable(1), true}, Case{1u << 2, true}, Case{Capable(4), false}}) {
        SCOPED_TRACE(c.word);
        phone_.calibrationItems[kDpdWord] = c.word;
        DescribePhone();
        g_lines.clear();
        EXPECT_EQ(RunWcdmaDpdCalibration(H()), 0);
        const std::vector<std::string> marks = Marks();
        EXPECT_EQ(std::count(marks.begin(), marks.end(), dpdStart), c.runs ? 1 : 0);
        ASSERT_GE(marks.size(), 2u);
        EXPECT_EQ(marks.front(), "UBIN on");
        EXPECT_EQ(marks.back(), "UBIN off");
    }
}

// The DPD slot follows the Tx power calibration of a phone with a valid DPD version word,
// unless the CFG bypasses it: any value but 0 bypasses.
TEST_F(WcdmaFlowTest, TheDpdSlotFollowsTheApcFlagTheVersionWordAndTheBypass) {
    phone_.calibrationItems[kDpdWord] = Capable(1);
    DescribePhone();
    Set(START_FLAG_WCDMA_AFC);  // opens the calibration without an Rx or Tx item
    EXPECT_EQ(RunWcdmaCalibration(H()), 0) << "no APC flag";
    Set(START_FLAG_WCDMA_APC);
    const std::string dpdStart = Start("WCDMA DPD PA AND DPD calibration");
    struct Case {
        const char* bypass;
        bool dpdRuns;
        int32_t code;  // 0: the step passes
    };
    for (const Case& c :
         {Case{nullptr, true, 0}, Case{"0", true, 0}, Case{"1", false, 0}, Case{"2", false, 0}}) {
        SCOPED_TRACE(c.bypass != nullptr ? c.bypass : "no key");
        UseCfg(c.bypass == nullptr
                   ? m_cfg
                   : m_cfg + "\n[WCDMA DPD Common]\nBYPASS_DPD_CALIBRATION = " + c.bypass + "\n");
        g_lines.clear();
        int32_t result = 0;
        int32_t code = 0;
        try {
            result = RunWcdmaCalibration(H());
        } catch (const CQuorErrorStatus& error) {
            code = error.GetCode();
        }
        const std::vector<std::string> marks = Marks();
        EXPECT_EQ(std::count(marks.begin(), marks.end(), dpdStart), c.dpdRuns ? 1 : 0);
        if (c.code == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(code, 0);
        } else {
            EXPECT_EQ(code, c.code);
        }
    }
}

// With the fast-hopping flag the calibration of a phone of the first multi-mode generation
// runs its fast-hopping item, which drives the generation's Rx and Tx items, instead of their
// stepped calibrations.
TEST_F(WcdmaFlowTest, TheFastHoppingFlagRunsTheGenerationsFastHoppingItem) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_APC);
    Set(START_FLAG_WCDMA_FHC);
    constexpr size_t kMdGenerationItem = 17;
    phone_.calibrationItems[kMdGenerationItem] = Capable(1);
    DescribePhone();
    RunWcdmaCalibrationAndTest(H());
    const std::vector<std::string> marks = Marks();
    EXPECT_NE(std::find(marks.begin(), marks.end(), Start("WCDMA FHC V3")), marks.end());
    EXPECT_EQ(std::find(marks.begin(), marks.end(), Start("WCDMA AGC V3")), marks.end());
    EXPECT_GE(quorsim::journal::Count("QUOR_3Grf_GetCalInfoV3_r", Id()), 1u);
}

// A phone of the third multi-mode generation: the V7 fast-hopping item with the V7 Rx and Tx
// items, one V7 sweep command per band. The sample's initial values are not the phone's, so
// the result of the run is not this test's.
TEST_F(WcdmaFlowTest, TheThirdGenerationRunsTheV7FastHoppingItem) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_APC);
    Set(START_FLAG_WCDMA_FHC);
    constexpr size_t kMdGenerationItem = 17;
    phone_.calibrationItems[kMdGenerationItem] = Capable(3);
    DescribePhone();
    RunWcdmaCalibrationAndTest(H());
    const std::vector<std::string> marks = Marks();
    EXPECT_NE(std::find(marks.begin(), marks.end(), Start("WCDMA FHC V7")), marks.end());
    EXPECT_EQ(std::find(marks.begin(), marks.end(), Start("WCDMA AGC V7")), marks.end());
    EXPECT_GE(quorsim::journal::Count("QUOR_3Grf_GetCalInfoV7_r", Id()), 1u);
    for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
        EXPECT_NE(status.code, 4004u) << status.detail;
    }
}

// A phone without PA control levels and of the oldest interfaces: the fast-hopping item of
// the first generation with the one-gain-per-mode Tx item as its Tx part, whose plan sweeps
// each band in 20 power steps (three modes and the middle mode at the two switches, four
// points each) and whose evaluation takes the sweep. The sample's initial values are those of
// a phone with PA control levels, so the result of the run is not this test's.
TEST_F(WcdmaFlowTest, TheOneGainPerModeTxItemRunsInTheOldestFastHoppingItem) {
    Set(START_FLAG_WCDMA_AGC);
    Set(START_FLAG_WCDMA_APC);
    Set(START_FLAG_WCDMA_FHC);
    phone_.capability &= ~1u;
    DescribePhone();
    RunWcdmaCalibrationAndTest(H());
    const std::vector<std::string> marks = Marks();
    EXPECT_NE(std::find(marks.begin(), marks.end(), Start("WCDMA FHC")), marks.end());
    EXPECT_EQ(std::find(marks.begin(), marks.end(), Start("WCDMA APC (WCDMA only)")), marks.end());
    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
    const auto sweep = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.function == "QUOR_3Grf_FHC_NoWaitResult_r";
    });
    ASSERT_NE(sweep, entries.end());
    EXPECT_NE(sweep->fields.find("band=1 freq=7 power=20"), std::string::npos) << sweep->fields;
    EXPECT_NE(std::find_if(g_lines.begin(), g_lines.end(),
                           [](const std::string& line) {
                               return line.find(
                                          "CWcdmaApcKeltraClass::EvaluateCalibrationResult()"
                                          " band(0)") != std::string::npos;
                           }),
              g_lines.end());
}

// The test flags run the step test inside one test tool-usage block, then the HSDPA test;
// an HSDPA test without a case fails the step (1000) before the HSUPA test, without its end
// banner and without the closing usage.
TEST_F(WcdmaFlowTest, TheTestFlagsRunTheStepTestThenTheHspaTests) {
    // The sample's step-test cases need a calibrated phone; this phone is not, and the step
    // test without a case passes, so the HSDPA test is the step's failure.
    std::string cfg = m_cfg;
    for (size_t at = cfg.find("[WCDMA NSFT Test Case_"); at != std::string::npos;
         at = cfg.find("[WCDMA NSFT Test Case_")) {
        const size_t next = cfg.find("\n[", at + 1);
        cfg.erase(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    }
    UseCfg(cfg);
    Set(START_FLAG_WCDMA_NSFT_TPC);
    Set(START_FLAG_WCDMA_NSFT_HSDPA);
    Set(START_FLAG_WCDMA_NSFT_HSUPA);
    EXPECT_NE(RunWcdmaCalibrationAndTest(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "usage 5", Start("WCDMA R99 NSFT"),
                                                 End("WCDMA R99 NSFT"), "usage 6", "usage 5",
                                                 Start("WCDMA HSDPA NSFT"), "UBIN off"}));
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 1000u);
    EXPECT_NE(driver_testing::g_statuses.back().detail.find("UMTS FDD HSDPA NSFT Test Case 1"),
              std::string::npos);
}

// The step test's generation follows the phone: the external LNA and the three multi-mode
// generations build their own step tests; the list-mode flag builds the list test of the
// generation (the plain one first, on the phone of no generation: the words stay set from
// one case to the next).
TEST_F(WcdmaFlowTest, TheStepTestOfThePhonesGenerationRuns) {
    struct Case {
        size_t item;
        uint32_t word;
        const char* banner;
        E_START_CONFIG_FLAG flag;
    };
    for (const Case& c :
         {Case{17, 0, "WCDMA R99 List Mode NSFT", START_FLAG_WCDMA_NSFT_LIST_MODE},
          Case{13, Capable(1), "WCDMA NSFT V2", START_FLAG_WCDMA_NSFT_TPC},
          Case{13, Capable(1), "WCDMA R99 List Mode NSFT V2", START_FLAG_WCDMA_NSFT_LIST_MODE},
          Case{17, Capable(1), "WCDMA NSFT V3", START_FLAG_WCDMA_NSFT_TPC},
          Case{17, Capable(1), "WCDMA R99 List Mode NSFT V3", START_FLAG_WCDMA_NSFT_LIST_MODE},
          Case{17, Capable(2), "WCDMA NSFT V5", START_FLAG_WCDMA_NSFT_TPC},
          Case{17, Capable(2), "WCDMA R99 List Mode NSFT V5", START_FLAG_WCDMA_NSFT_LIST_MODE},
          Case{17, Capable(3), "WCDMA NSFT V7", START_FLAG_WCDMA_NSFT_TPC},
          Case{17, Capable(3), "WCDMA R99 List Mode NSFT V7", START_FLAG_WCDMA_NSFT_LIST_MODE}}) {
        SCOPED_TRACE(c.banner);
        TearDown();
        SetUp();
        Set(c.flag);
        phone_.calibrationItems[c.item] = c.word;
        DescribePhone();
        try {
            RunWcdmaCalibrationAndTest(H());
        } catch (const CQuorErrorStatus&) {
        }
        const std::vector<std::string> marks = Marks();
        EXPECT_NE(std::find(marks.begin(), marks.end(), Start(c.banner)), marks.end());
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            EXPECT_NE(status.code, 4004u) << status.detail;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
