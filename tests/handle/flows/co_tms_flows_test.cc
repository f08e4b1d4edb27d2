#include "handle/flows/co_tms_flows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "handle/flows/run_chain.h"
#include "handle/start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

// The co-TMS word of the multi-mode RF block: bits 2 to 9 the co-TMS version.
constexpr size_t kCoTmsWordOffset = 112;

class CoTmsFlowsTest : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        Handle().StartConfig().Assign(files_.Record());
    }
    void UseCoTmsVersion(uint32_t version) {
        const uint32_t word = version << 2;
        std::memcpy(reinterpret_cast<uint8_t*>(&g_target.mmrf) + kCoTmsWordOffset, &word,
                    sizeof word);
    }
    int IndexOfStep(const char* name) {
        size_t count = 0;
        const RunChainStep* steps = DefaultRunChainSteps(&count);
        for (size_t i = 0; i < count; ++i) {
            if (std::string(steps[i].name) == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// LTE and NR co-TMS follow the AFC of every RAT; the GPS co-clock follows the C2K calibration.
TEST_F(CoTmsFlowsTest, TheChainRunsTheStepsAtTheirPlaces) {
    const int afc = IndexOfStep("QUORCalibrationLibrary_HANDLE::RunAfcCalibration");
    const int coTms = IndexOfStep("QUORCalibrationLibrary_HANDLE::RunLteNrCoTmsCalibration");
    const int c2k = IndexOfStep("QUORCalibrationLibrary_HANDLE::RunC2kCalibration");
    const int c2kNsft = IndexOfStep("QUORCalibrationLibrary_HANDLE::RunC2kNsft");
    const int gps = IndexOfStep("QUORCalibrationLibrary_HANDLE::RunCoTmsCalibration");
    const int download = IndexOfStep("QUORCalibrationLibrary_HANDLE::CheckCalDataDownload");
    ASSERT_GE(afc, 0);
    EXPECT_EQ(coTms, afc + 1);
    ASSERT_GE(c2k, 0);
    EXPECT_EQ(c2kNsft, c2k + 1);
    EXPECT_EQ(gps, c2kNsft + 1);
    EXPECT_LT(gps, download);
}

// Every enabled co-TMS step refuses a co-TMS version above 4 before it builds its item, and
// reaches nothing; a step whose flags are off, or the GPS co-clock with its solution flag
// set, does nothing at all.
TEST_F(CoTmsFlowsTest, ATooNewVersionIsRefusedByEveryEnabledStep) {
    struct Case {
        const char* name;
        std::vector<E_START_CONFIG_FLAG> flags;
        std::function<int32_t(QUORCalibrationLibrary_HANDLE&)> step;
        bool refused;
    };
    const Case cases[] = {
        {"LTE", {START_FLAG_LTE_CO_TMS}, &RunLteNrCoTmsCalibration, true},
        {"NR", {START_FLAG_NR_CO_TMS}, &RunLteNrCoTmsCalibration, true},
        {"GPS co-clock", {START_FLAG_CO_TMS}, &RunCoTmsCalibration, true},
        {"GSM", {START_FLAG_GSM_CO_TMS}, &RunGsmCoTmsCalibration, true},
        {"GSM measurement", {START_FLAG_GSM_CO_TMS}, &RunGgeCoTmsMeasurement, true},
        {"GSM off", {START_FLAG_CO_TMS}, &RunGsmCoTmsCalibration, false},
        {"GSM measurement off", {START_FLAG_CO_TMS}, &RunGgeCoTmsMeasurement, false},
        {"GPS co-clock with its solution",
         {START_FLAG_CO_TMS, START_FLAG_CO_TMS_SOLUTION},
         &RunCoTmsCalibration,
         false},
        {"LTE and NR off", {START_FLAG_CO_TMS}, &RunLteNrCoTmsCalibration, false},
        {"GPS co-clock off", {START_FLAG_LTE_CO_TMS}, &RunCoTmsCalibration, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCoTmsVersion(5);
        for (const E_START_CONFIG_FLAG flag : c.flags) {
            Handle().StartConfig().SetFlag(flag, 1);
        }
        quorsim::journal::Clear();
        if (c.refused) {
            try {
                c.step(Handle());
                ADD_FAILURE() << "not refused";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 4004);
                EXPECT_STREQ(status.GetDetail(), "support_mm_cotms_cal");
            }
        } else {
            EXPECT_EQ(c.step(Handle()), 0);
        }
        EXPECT_TRUE(quorsim::journal::EntriesOf(kId).empty());
    }
}

// At version 4 an enabled step builds and runs its item: the co-TMS item asks the instrument
// its multi-DUT mode first, the GPS co-clock item selects its band; on this bare bench the
// items fail, and the step's result is the failure, never a pass.
TEST_F(CoTmsFlowsTest, AnEnabledStepRunsItsItemAndKeepsItsResult) {
    struct Case {
        const char* name;
        E_START_CONFIG_FLAG flag;
        std::function<int32_t(QUORCalibrationLibrary_HANDLE&)> step;
        const char* firstCall;
    };
    const Case cases[] = {
        {"LTE", START_FLAG_LTE_CO_TMS, &RunLteNrCoTmsCalibration,
         "VANTIX_Common_GetMultiDutTestMode_r"},
        {"NR", START_FLAG_NR_CO_TMS, &RunLteNrCoTmsCalibration,
         "VANTIX_Common_GetMultiDutTestMode_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCoTmsVersion(4);
        Handle().StartConfig().SetFlag(c.flag, 1);
        quorsim::journal::Clear();
        int32_t result = 0;
        try {
            result = c.step(Handle());
        } catch (const CQuorErrorStatus& status) {
            result = status.GetCode();
        }
        EXPECT_NE(result, 0);
        EXPECT_GE(IndexOf(CallsOf(kId), c.firstCall), 0);
    }
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
