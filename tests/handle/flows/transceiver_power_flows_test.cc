#include "handle/flows/transceiver_power_flows.h"

#include <gtest/gtest.h>

#include <memory>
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

// The WCDMA flag builds and runs the WCDMA test on the CFG: a case it cannot run (a band
// index no WCDMA band has) fails the step with the item's refusal; a case of a band this phone
// does not support is skipped and the step passes.
TEST_F(TransceiverPowerFlowsTest, TheWcdmaFlagRunsTheWcdmaTest) {
    SetMmrfByte(kFetchTpcInfoByte, 0x01);
    Handle().StartConfig().SetByte(START_FLAG_WCDMA_TRANSCEIVER_POWER_TEST, 1);
    struct Case {
        const char* bandIndicator;
        bool fails;
    };
    for (const Case& c : {Case{"19", true}, Case{"0", false}}) {
        SCOPED_TRACE(c.bandIndicator);
        files_.Write("wcdma.cfg", std::string("[WCDMA Transceiver Power Test Case_1]\n"
                                              "Band Indicator=") +
                                      c.bandIndicator + "\nUplink Channel=9750\n");
        Handle().SetCfg(std::make_unique<TIniFile>(files_.File("wcdma.cfg").c_str()));
        ASSERT_EQ(Handle().GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
        EXPECT_EQ(RunTransceiverPowerTest(Handle()) != 0, c.fails);
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_TxDpchV7_r", kId), 0u);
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
