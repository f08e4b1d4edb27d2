// The chain's whole-phone self-calibration steps on the bench: which start flags, CFG bypass
// bits and capability words open the multi-mode pre and post self-calibration and their task
// forms, and the NR FR2 pre self-calibration and DPD steps; an open step runs its item once
// with the stage of the step, the phone's calibrated items land in the calibration-data file,
// and a failing item is the step's failure.

#include "handle/flows/self_cal_flows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "items/multirat/rf_self_cal_class.h"
#include "items/multirat/self_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using self_cal_testing::Hex;
using self_cal_testing::kItemV7;

using Step = std::function<int32_t(QUORCalibrationLibrary_HANDLE&)>;

class SelfCalFlowTest : public self_cal_testing::SelfCalTest {
  protected:
    void SetUp() override {
        SelfCalTest::SetUp();
        handle_->StartConfig().Assign(S_START_CONFIG{});
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    // support_RfSelf_cal_v7 with the stage bits of its parameter.
    void UseStages(uint32_t stages) { Phone().mmrf.items[kItemV7] = Capable(stages); }
    QUORCalibrationLibrary_HANDLE& H() { return *handle_; }
    // The stages the phone was started with, in order.
    std::vector<std::string> Starts() const {
        std::vector<std::string> stages;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_StartSelfCal_V7_r") {
                stages.push_back(entry.fields.substr(entry.fields.find("stage=")));
            }
        }
        return stages;
    }
};

// The chain's pre self-calibration runs for a crystal item of any RAT on a phone with the pre
// stage, once, as stage 0; the post one for an Rx gain or Tx power item of any RAT on a phone
// with the post stage, as stage 1.
TEST_F(SelfCalFlowTest, TheChainStepsRunForTheirItemsOnAPhoneWithTheirStage) {
    struct Case {
        const char* name;
        Step step;
        std::vector<E_START_CONFIG_FLAG> opening;
        uint32_t stage;
        const char* started;
    };
    const Case cases[] = {
        {"pre",
         &RunMmrfPreSelfCalibration,
         {START_FLAG_GGE_AFC, START_FLAG_WCDMA_AFC, START_FLAG_TDSCDMA_AFC, START_FLAG_LTE_AFC,
          START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC},
         0x1,
         "stage=0"},
        {"post",
         &RunMmrfPostSelfCalibration,
         {START_FLAG_GGE_AGC, START_FLAG_GGE_AGC_W_COEFFICIENT, START_FLAG_GSM_APC,
          START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_APC, START_FLAG_TDSCDMA_AGC,
          START_FLAG_TDSCDMA_APC, START_FLAG_LTE_AGC, START_FLAG_LTE_APC, START_FLAG_NR_AGC,
          START_FLAG_NR_APC, START_FLAG_C2K_AGC, START_FLAG_C2K_APC},
         0x2,
         "stage=1"},
    };
    for (const Case& c : cases) {
        for (const E_START_CONFIG_FLAG flag : c.opening) {
            SCOPED_TRACE(testing::Message() << c.name << " flag " << flag);
            handle_->StartConfig().Assign(S_START_CONFIG{});
            Set(flag);
            UseStages(c.stage);
            quorsim::journal::Clear();
            ASSERT_EQ(c.step(H()), 0) << handle_->GetLastQuorStatus()->extraMessage;
            EXPECT_EQ(Starts(), std::vector<std::string>{c.started});
        }
    }
    // The phone's items land under their keys as the phone holds them.
    const auto profile = quorsim::self_cal::Profile(Id());
    ASSERT_FALSE(profile.v7.empty());
    EXPECT_EQ(ResultValue(kRfSelfCalSection, profile.v7[0].key), Hex(StoredV7(profile.v7[0].id)));
}

// Each gate closes its step without a command to the phone: another item's flag, a phone
// without the step's stage or without a valid capability word, and any RAT bit in the low
// 8 bits of the CFG's bypass bitmap.
TEST_F(SelfCalFlowTest, EachGateClosesItsStep) {
    struct Case {
        const char* name;
        Step step;
        E_START_CONFIG_FLAG flag;
        uint32_t word;
        const char* bypass;
    };
    const Case cases[] = {
        {"pre, Rx gain flag only", &RunMmrfPreSelfCalibration, START_FLAG_LTE_AGC, Capable(3), "0"},
        {"post, crystal flag only", &RunMmrfPostSelfCalibration, START_FLAG_LTE_AFC, Capable(3),
         "0"},
        {"pre, post stage only", &RunMmrfPreSelfCalibration, START_FLAG_LTE_AFC, Capable(2), "0"},
        {"post, pre stage only", &RunMmrfPostSelfCalibration, START_FLAG_LTE_AGC, Capable(1), "0"},
        {"pre, word not valid", &RunMmrfPreSelfCalibration, START_FLAG_LTE_AFC, 3u << 2, "0"},
        {"pre, GSM bypassed", &RunMmrfPreSelfCalibration, START_FLAG_LTE_AFC, Capable(3), "1"},
        {"post, TD-SCDMA bypassed", &RunMmrfPostSelfCalibration, START_FLAG_LTE_AGC, Capable(3),
         "2"},
        {"post, multi-mode bypassed", &RunMmrfPostSelfCalibration, START_FLAG_LTE_AGC, Capable(3),
         "64"},
        {"pre task, crystal flag only", &RunMmrfPreSelfCalibrationTask, START_FLAG_LTE_AFC,
         Capable(3), "0"},
        {"post task, Rx gain flag only", &RunMmrfPostSelfCalibrationTask, START_FLAG_LTE_AGC,
         Capable(3), "0"},
        {"pre task bypassed", &RunMmrfPreSelfCalibrationTask, START_FLAG_MMRF_FR1_PRE_SELF_CAL,
         Capable(3), "4"},
        {"post task, pre stage only", &RunMmrfPostSelfCalibrationTask,
         START_FLAG_MMRF_FR1_POST_SELF_CAL, Capable(1), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(c.flag);
        Phone().mmrf.items[kItemV7] = c.word;
        UseCfg(std::string("[Self Calibration]\nBypass Self Calibration Bitmap = ") + c.bypass +
               "\n");
        quorsim::journal::Clear();
        EXPECT_EQ(c.step(H()), 0);
        EXPECT_TRUE(Starts().empty());
        EXPECT_EQ(mmrf_testing::LinesWith("start run Class<CRfSelfCalClass>"), 0u);
    }
}

// Only the low 8 bits of the bypass bitmap count: 256 bypasses nothing, 257 bypasses.
TEST_F(SelfCalFlowTest, OnlyTheLowByteOfTheBypassBitmapCounts) {
    UseStages(0x1);
    UseV2(self_cal_testing::kMultiModeBit);
    Set(START_FLAG_LTE_AFC);
    for (const auto& [bypass, starts] : {std::pair<const char*, size_t>{"256", 1u}, {"257", 0u}}) {
        SCOPED_TRACE(bypass);
        UseCfg(std::string("[Self Calibration]\nBypass Self Calibration Bitmap = ") + bypass +
               "\n");
        quorsim::journal::Clear();
        EXPECT_EQ(RunMmrfPreSelfCalibration(H()), 0) << handle_->GetLastQuorStatus()->extraMessage;
        EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V2_r"), starts);
    }
}

// The task forms run on their own flags instead of the items': the pre task as stage 0, the
// post task as stage 1.
TEST_F(SelfCalFlowTest, TheTasksRunOnTheirOwnFlags) {
    UseStages(0x3);
    Set(START_FLAG_MMRF_FR1_PRE_SELF_CAL);
    ASSERT_EQ(RunMmrfPreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunMmrfPostSelfCalibrationTask(H()), 0) << "its flag is clear";
    Set(START_FLAG_MMRF_FR1_POST_SELF_CAL);
    ASSERT_EQ(RunMmrfPostSelfCalibrationTask(H()), 0);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"stage=0", "stage=1"}));
}

// The item is the multi-mode one: on a phone whose second-generation ratmap names the
// multi-mode RAT it calibrates through that generation into the multi-mode section.
TEST_F(SelfCalFlowTest, TheChainRunsTheMultiModeItem) {
    UseStages(0x1);
    UseV2(self_cal_testing::kMultiModeBit);
    Set(START_FLAG_LTE_AFC);
    ASSERT_EQ(RunMmrfPreSelfCalibration(H()), 0) << handle_->GetLastQuorStatus()->extraMessage;
    EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V2_r"), 1u);
    EXPECT_TRUE(Starts().empty());
    const auto profile = quorsim::self_cal::Profile(Id());
    ASSERT_FALSE(profile.v2.empty());
    EXPECT_EQ(ResultValue("Multi-Mode RF SELF CAIBRATION", profile.v2[0].key),
              Hex(quorsim::self_cal::Stored(Id(), quorsim::self_cal::Generation::kV2,
                                            self_cal_testing::kMultiModeBit, 0, 0)));
}

// A phone that refuses the start fails the step with the item's phone-command error.
TEST_F(SelfCalFlowTest, ARefusedSelfCalibrationFailsTheStepWith4001) {
    UseStages(0x3);
    Set(START_FLAG_LTE_AFC);
    Set(START_FLAG_LTE_AGC);
    for (const Step& step : {Step(&RunMmrfPreSelfCalibration), Step(&RunMmrfPostSelfCalibration)}) {
        quorsim::failures::Inject({"QUOR_MMRf_StartSelfCal_V7_r", 1, 1, Id(), 3, "busy"});
        EXPECT_EQ(step(H()), 1);
        EXPECT_EQ(handle_->GetLastQuorStatus()->code, 4001u);
        quorsim::failures::Clear();
    }
}

// The NR FR2 steps: each needs its start flag and its NR capability item (DPD with parameter
// 2 exactly); an open step runs its item once and its result is the step's.
TEST_F(SelfCalFlowTest, TheFr2StepsFollowTheirFlagsAndTheNrCapability) {
    struct Case {
        const char* name;
        Step step;
        E_START_CONFIG_FLAG flag;
        size_t nrItem;
        uint32_t word;
        const char* itemClass;
        bool runs;
    };
    const Case cases[] = {
        {"self-cal", &RunNrFr2PreSelfCalibration, START_FLAG_FR2_PRE_SELF_CAL, 13, 1,
         "CRfFR2SelfCalClass", true},
        {"self-cal not capable", &RunNrFr2PreSelfCalibration, START_FLAG_FR2_PRE_SELF_CAL, 13, 4,
         "CRfFR2SelfCalClass", false},
        {"self-cal without flag", &RunNrFr2PreSelfCalibration, START_FLAG_NR_FR2_DPD, 13, 1,
         "CRfFR2SelfCalClass", false},
        {"DPD parameter 2", &RunNrFr2DpdCalibration, START_FLAG_NR_FR2_DPD, 15, Capable(2),
         "CNrFr2DpdClass", true},
        {"DPD parameter 2, bit 1 set", &RunNrFr2DpdCalibration, START_FLAG_NR_FR2_DPD, 15,
         Capable(2) | 2u, "CNrFr2DpdClass", true},
        {"DPD parameter 1", &RunNrFr2DpdCalibration, START_FLAG_NR_FR2_DPD, 15, Capable(1),
         "CNrFr2DpdClass", false},
        {"DPD parameter 3", &RunNrFr2DpdCalibration, START_FLAG_NR_FR2_DPD, 15, Capable(3),
         "CNrFr2DpdClass", false},
        {"DPD not capable", &RunNrFr2DpdCalibration, START_FLAG_NR_FR2_DPD, 15, 2u << 2,
         "CNrFr2DpdClass", false},
        {"DPD without flag", &RunNrFr2DpdCalibration, START_FLAG_FR2_PRE_SELF_CAL, 15, Capable(2),
         "CNrFr2DpdClass", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Phone().nr = S_NR_UE_CAPABILITY_RECORD{};
        Phone().nr.capability.calibrationItems[c.nrItem] = c.word;
        Set(c.flag);
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        const int32_t result = c.step(H());
        const std::string start = std::string("start run Class<") + c.itemClass + ">";
        EXPECT_EQ(mmrf_testing::LinesWith(start), c.runs ? 1u : 0u);
        if (c.runs) {
            // This phone has no FR2 front end to calibrate: the item fails, and so does the
            // step.
            EXPECT_EQ(result, 1);
            EXPECT_NE(handle_->GetLastQuorStatus()->code, 0u);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
