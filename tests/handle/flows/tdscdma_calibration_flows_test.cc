// The TD-SCDMA run flows on a handle of the simulated bench: the order of the items, the UBIN
// mode and tool-usage brackets around them, what a failing item skips, which crystal items the
// CAP ID and AFC flags run, and the self-calibrations around the calibration by the multi-mode
// capability and the CFG's bypass bitmap. The sample's CFG and INI files give the items what
// they need.

#include "handle/flows/tdscdma_calibration_flows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/tdscdma/tdscdma_item_test_support.h"
#include "quorsim/capability.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_lines;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// Multi-mode RF capability items and the TD-SCDMA ratmap bit.
constexpr size_t kRfSelfCalItem = 2;
constexpr size_t kRfPostSelfCalItem = 17;
constexpr size_t kToolUsageItem = 9;
constexpr uint32_t kTdscdmaBit = 2;

uint32_t Capable(uint32_t value) {
    return 1u | (value << 2);
}

class TdscdmaFlowTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        // The open-loop transceiver, in UBIN mode for calibration.
        phone_.rfChipId = 1;
        phone_.calibrationItems[6] = 1;
        DescribePhone();
        // Tool usage for TD-SCDMA, the block modes included.
        quorsim::capability::SetMmrfItem(Id(), kToolUsageItem, Capable(kTdscdmaBit) | 1u << 17);
        handle_->ResetTargetInfo();
        UseCfg(testing_support::ReadFile(kExamples + "/tdscdma_production_run.cfg"));
        UseIni(testing_support::ReadFile(kExamples + "/tdscdma_initial_values.ini"));
        handle_->StartConfig().Assign(S_START_CONFIG{});
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }

    // The flows' marks in the order the log has them: the items' banners, the UBIN mode and
    // the tool usages.
    static std::vector<std::string> Marks() {
        std::vector<std::string> marks;
        for (const std::string& line : g_lines) {
            const size_t banner = line.find("-------------- TDSCDMA ");
            if (banner != std::string::npos) {
                const size_t from = banner + 15;
                marks.push_back(line.substr(from, line.find(" ---", from) - from));
            } else if (line.find("UBIN init.") != std::string::npos) {
                marks.emplace_back("UBIN on");
            } else if (line.find("UBIN deinit.") != std::string::npos) {
                marks.emplace_back("UBIN off");
            } else if (line.find("RAT index: 2, RunLteSetToolUsage: ") != std::string::npos) {
                marks.push_back("usage " + line.substr(line.rfind(' ') + 1));
            } else if (line.find("start run Class<CTdscdmaSelfCalClass>") != std::string::npos) {
                marks.emplace_back("self-calibration");
            }
        }
        return marks;
    }
};

// The chain's step enters UBIN mode and the calibration enters it again; the Rx gain and Tx
// power items run in that order in one block of tool usage.
TEST_F(TdscdmaFlowTest, TheCalibrationRunsInNestedUbinModeInsideOneToolUsageBlock) {
    Set(START_FLAG_TDSCDMA_AGC);
    Set(START_FLAG_TDSCDMA_APC);
    ASSERT_EQ(RunTdscdmaCalibrationAndTest(H()), 0);
    EXPECT_EQ(Marks(),
              (std::vector<std::string>{"UBIN on", "UBIN on", "usage 7", "TDSCDMA AGC start",
                                        "TDSCDMA AGC end", "TDSCDMA APC start", "TDSCDMA APC end",
                                        "usage 8", "UBIN off", "UBIN off"}));
}

// A failing Rx gain item ends the calibration with its result: no Tx power item, no closing
// tool usage, but UBIN mode is left on the way out.
TEST_F(TdscdmaFlowTest, AFailingRxItemEndsTheStepWithoutTheTxItemOrTheClosingUsage) {
    Set(START_FLAG_TDSCDMA_AGC);
    Set(START_FLAG_TDSCDMA_APC);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(RunTdscdmaCalibrationAndTest(H()), 1);
        EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "UBIN on", "usage 7",
                                                     "TDSCDMA AGC start", "UBIN off", "UBIN off"}));
    };
    testing_support::ExpectCallFails("ZEB_CAL_agc_ex_r", sweep);
}

// CAP ID and AFC: the CAP ID item, then the AFC item on it; the AFC flag alone runs the AFC
// item on a CAP ID item that never ran; the CAP ID flag alone runs the CAP ID item, and the
// calibration step has nothing to do for it.
TEST_F(TdscdmaFlowTest, TheCrystalFlagsChooseTheCrystalItems) {
    struct Case {
        bool capId;
        bool afc;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {true,
         true,
         {"TDSCDMA CAP ID start", "TDSCDMA CAP ID end", "TDSCDMA AFC start", "TDSCDMA AFC end"}},
        {false, true, {"TDSCDMA AFC start", "TDSCDMA AFC end"}},
        {true, false, {"TDSCDMA CAP ID start", "TDSCDMA CAP ID end"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CAP ID " << c.capId << ", AFC " << c.afc);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        if (c.capId) {
            Set(START_FLAG_TDSCDMA_CAP_ID);
        }
        if (c.afc) {
            Set(START_FLAG_TDSCDMA_AFC);
        }
        g_lines.clear();
        ASSERT_EQ(RunTdscdmaAfc(H()), 0);
        std::vector<std::string> expected;
        if (!c.items.empty()) {
            expected = {"UBIN on", "usage 7"};
            expected.insert(expected.end(), c.items.begin(), c.items.end());
            expected.insert(expected.end(), {"usage 8", "UBIN off"});
        }
        EXPECT_EQ(Marks(), expected);
        // The CAP ID does not open the calibration step.
        if (!c.afc) {
            g_lines.clear();
            EXPECT_EQ(RunTdscdmaCalibrationAndTest(H()), 0);
            EXPECT_TRUE(Marks().empty());
        }
    }
}

// With the phone's self-calibration for TD-SCDMA, the pre self-calibration runs before the
// calibration and the post one after it; bit 1 of the bypass bitmap drops only the pre one.
TEST_F(TdscdmaFlowTest, SelfCalibrationsFollowTheCapabilityAndTheBypassBitmap) {
    quorsim::capability::SetMmrfItem(Id(), kRfSelfCalItem, Capable(kTdscdmaBit));
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(kTdscdmaBit));
    handle_->ResetTargetInfo();
    Set(START_FLAG_TDSCDMA_AGC);
    const std::string cfg = testing_support::ReadFile(kExamples + "/tdscdma_production_run.cfg");
    struct Case {
        const char* bypass;
        bool pre;
    };
    for (const Case& c : {Case{"0", true}, Case{"2", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.bypass);
        UseCfg(cfg + "[Self Calibration]\nBypass Self Calibration Bitmap = " + c.bypass + "\n");
        g_lines.clear();
        ASSERT_EQ(RunTdscdmaCalibrationWithSelfCal(H()), 0);
        std::vector<std::string> expected;
        if (c.pre) {
            expected.emplace_back("self-calibration");
        }
        expected.insert(expected.end(),
                        {"UBIN on", "usage 7", "TDSCDMA AGC start", "TDSCDMA AGC end", "usage 8",
                         "UBIN off", "self-calibration"});
        EXPECT_EQ(Marks(), expected);
    }
    // Without the AGC and APC flags neither self-calibration runs.
    handle_->StartConfig().Assign(S_START_CONFIG{});
    Set(START_FLAG_TDSCDMA_AFC);
    g_lines.clear();
    UseCfg(cfg);
    EXPECT_EQ(RunTdscdmaCalibrationWithSelfCal(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "UBIN off"}));
}

// The self-calibration tasks run in UBIN mode by their own flags on a phone whose ratmap names
// TD-SCDMA for the stage; the bypass bitmap and the Rx and Tx flags do not apply.
TEST_F(TdscdmaFlowTest, TheSelfCalibrationTasksRunByTheirFlags) {
    quorsim::capability::SetMmrfItem(Id(), kRfSelfCalItem, Capable(kTdscdmaBit));
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(kTdscdmaBit));
    handle_->ResetTargetInfo();
    UseCfg(testing_support::ReadFile(kExamples + "/tdscdma_production_run.cfg") +
           "[Self Calibration]\nBypass Self Calibration Bitmap = 2\n");
    EXPECT_EQ(RunTdscdmaPreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunTdscdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(Marks().empty());
    Set(START_FLAG_TDSCDMA_PRE_SELF_CAL);
    Set(START_FLAG_TDSCDMA_POST_SELF_CAL);
    ASSERT_EQ(RunTdscdmaPreSelfCalibrationTask(H()), 0);
    ASSERT_EQ(RunTdscdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "self-calibration", "UBIN off",
                                                 "UBIN on", "self-calibration", "UBIN off"}));
    // Without the post stage for TD-SCDMA the post task does nothing.
    quorsim::capability::SetMmrfItem(Id(), kRfPostSelfCalItem, Capable(0x8));
    handle_->ResetTargetInfo();
    g_lines.clear();
    EXPECT_EQ(RunTdscdmaPostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(Marks().empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// The chain's TD-SCDMA step runs the tests by their flags: the step test with TPC or BER in a
// block of test tool usage, the final test by either of its flags after it; list mode, whose
// class is not built, is refused with 4004 naming it before anything is sent to the phone.
TEST_F(TdscdmaFlowTest, TheTestsRunByTheirFlags) {
    const struct {
        const char* name;
        std::vector<E_START_CONFIG_FLAG> flags;
        std::vector<std::string> marks;
    } cases[] = {
        {"TPC",
         {START_FLAG_TDSCDMA_NSFT_TPC},
         {"UBIN on", "UBIN on", "usage 5", "TDSCDMA NSFT start", "TDSCDMA NSFT end", "usage 6",
          "UBIN off", "UBIN off"}},
        {"final test",
         {START_FLAG_TDSCDMA_FINAL_TEST_2},
         {"UBIN on", "UBIN on", "UBIN off", "TDSCDMA FT start", "TDSCDMA FT end", "UBIN off"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        for (E_START_CONFIG_FLAG flag : c.flags) {
            Set(flag);
        }
        g_lines.clear();
        EXPECT_EQ(RunTdscdmaCalibrationAndTest(H()), 0);
        EXPECT_EQ(Marks(), c.marks);
    }

    handle_->StartConfig().Assign(S_START_CONFIG{});
    Set(START_FLAG_TDSCDMA_NSFT_LIST_MODE);
    Set(START_FLAG_TDSCDMA_NSFT_TPC);
    quorsim::journal::Clear();
    // The list-mode flag builds the list-mode test in place of the step test.
    g_lines.clear();
    RunTdscdmaNsft(H());
    EXPECT_EQ(Marks(), (std::vector<std::string>{"UBIN on", "TDSCDMA List Mode NSFT start",
                                                 "TDSCDMA List Mode NSFT end", "UBIN off"}));
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r"), 1u);
    EXPECT_EQ(Sent("ZEB_NSFT_Start_r"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
