#include "handle/flows/transceiver_power_flows.h"

#include <gtest/gtest.h>

#include <string>

#include "handle/start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

// support_fetch_tpc_info: the multi-mode RF word at byte 280, capable in bit 0.
constexpr size_t kFetchTpcInfoByte = 280;

class TransceiverPowerFlowsTest : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        Handle().StartConfig().Assign(files_.Record());
    }
};

// No flag, or a phone that cannot report its transceiver power: nothing runs and the step
// passes without a command.
TEST_F(TransceiverPowerFlowsTest, NothingRunsWithoutFlagOrCapability) {
    EXPECT_EQ(RunTransceiverPowerTest(Handle()), 0);
    for (const E_START_CONFIG_FLAG flag :
         {START_FLAG_LTE_TRANSCEIVER_POWER_TEST, START_FLAG_NR_TRANSCEIVER_POWER_TEST,
          START_FLAG_WCDMA_TRANSCEIVER_POWER_TEST}) {
        Handle().StartConfig().SetByte(flag, 1);
    }
    EXPECT_EQ(RunTransceiverPowerTest(Handle()), 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(kId).empty());
}

// The WCDMA test's item is not built: their flag refuses the run with 4004 naming
// the class, never passing without running.
TEST_F(TransceiverPowerFlowsTest, AFlagWithoutItsItemRefusesTheRun) {
    SetMmrfByte(kFetchTpcInfoByte, 0x01);
    struct Case {
        E_START_CONFIG_FLAG flag;
        const char* itemClass;
    };
    for (const Case& c :
         {Case{START_FLAG_WCDMA_TRANSCEIVER_POWER_TEST, "CWcdmaTransceiverPowerTestV8Class"}}) {
        SCOPED_TRACE(c.itemClass);
        Handle().StartConfig().Assign(files_.Record());
        Handle().StartConfig().SetByte(c.flag, 1);
        try {
            RunTransceiverPowerTest(Handle());
            ADD_FAILURE() << "the flag ran nothing and passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4004);
            EXPECT_NE(std::string(status.GetDetail()).find(c.itemClass), std::string::npos)
                << status.GetDetail();
        }
    }
}

// The LTE flag builds and runs the LTE test: this phone answers no generation the test
// knows, so the item fails and the step returns its failure.
TEST_F(TransceiverPowerFlowsTest, TheLteFlagRunsTheLteTest) {
    SetMmrfByte(kFetchTpcInfoByte, 0x01);
    Handle().StartConfig().SetByte(START_FLAG_LTE_TRANSCEIVER_POWER_TEST, 1);
    EXPECT_NE(RunTransceiverPowerTest(Handle()), 0);
}

// The NR flag builds and runs the NR test: this phone answers no NR generation the test
// knows, so the item fails and the step returns its failure (the bench runs show it passing).
TEST_F(TransceiverPowerFlowsTest, TheNrFlagRunsTheNrTest) {
    SetMmrfByte(kFetchTpcInfoByte, 0x01);
    Handle().StartConfig().SetByte(START_FLAG_NR_TRANSCEIVER_POWER_TEST, 1);
    EXPECT_NE(RunTransceiverPowerTest(Handle()), 0);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
