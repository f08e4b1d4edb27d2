#include "handle/flows/run_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

std::vector<std::string> g_ran;

int32_t Passes(QUORCalibrationLibrary_HANDLE&) {
    g_ran.push_back("passes");
    return 0;
}
int32_t ReturnsSeven(QUORCalibrationLibrary_HANDLE&) {
    g_ran.push_back("seven");
    return 7;
}
int32_t ReturnsTwo(QUORCalibrationLibrary_HANDLE&) {
    g_ran.push_back("two");
    return 2;
}
int32_t Throws(QUORCalibrationLibrary_HANDLE&) {
    g_ran.push_back("throws");
    throw CQuorErrorStatus(4004, "support_mm_cotms_cal");
}

class RunChainTest : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        g_ran.clear();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        Handle().StartConfig().Assign(files_.Record());
    }
};

TEST_F(RunChainTest, TheFirstCountedFailureEndsTheChain) {
    const RunChainStep steps[] = {
        {"first", &Passes, true},
        {"ignored", &ReturnsTwo, false},
        {"fails", &ReturnsSeven, true},
        {"never", &Passes, true},
    };
    EXPECT_EQ(RunChain(Handle(), steps, 4), 7);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"passes", "two", "seven"}));
}

TEST_F(RunChainTest, AChainOfPassingOrIgnoredStepsPasses) {
    const RunChainStep steps[] = {{"a", &Passes, true}, {"b", &ReturnsTwo, false}};
    EXPECT_EQ(RunChain(Handle(), steps, 2), 0);
    EXPECT_EQ(RunChain(Handle(), nullptr, 3), 0);
    EXPECT_EQ(g_ran.size(), 2u);
}

TEST_F(RunChainTest, AnExceptionOfAStepEndsTheChainAndPassesOn) {
    const RunChainStep steps[] = {{"throws", &Throws, false}, {"never", &Passes, true}};
    EXPECT_THROW(RunChain(Handle(), steps, 2), CQuorErrorStatus);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"throws"}));
}

// The transceiver power tests run last, after the download check, whose failure ends the
// chain before them.
TEST_F(RunChainTest, TheDefaultChainEndsWithTheDownloadCheckAndTheTransceiverPowerTests) {
    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    ASSERT_GE(count, 2u);
    EXPECT_STREQ(steps[count - 2].name, "QUORCalibrationLibrary_HANDLE::CheckCalDataDownload");
    EXPECT_TRUE(steps[count - 2].resultCounts);
    EXPECT_STREQ(steps[count - 1].name, "QUORCalibrationLibrary_HANDLE::RunTransceiverPowerTest");
    EXPECT_TRUE(steps[count - 1].resultCounts);

    // Every flag off: nothing reaches the phone and the chain passes.
    EXPECT_EQ(RunDefaultCalibrationChain(Handle()), 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(kId).empty());

    // With the check asked for and incomplete data on the phone, the check ends the run.
    Handle().StartConfig().SetByte(START_FLAG_CAL_DATA_DOWNLOAD_CHECK, 1);
    SetMmrfByte(292, 0x01);
    quorsim::PhoneProfile profile;
    profile.incompleteCalibrationData = {{CDDC_RAT_WCDMA, CDDC_KIND_AFC_COTMS}};
    quorsim::phone::SetProfile(kId, profile);
    try {
        RunDefaultCalibrationChain(Handle());
        ADD_FAILURE() << "the download check did not fail";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
    }
}

// The twenty-nine steps in their order; only the checksum and the common information go on
// whatever they give.
TEST_F(RunChainTest, TheDefaultChainHoldsEveryStepInItsOrder) {
    const std::vector<std::string> expected = {"RunMmrfPreSelfCalibration",
                                               "RunNrFr2PreSelfCalibration",
                                               "RunNrFr2DpdCalibration",
                                               "RunTemperatureSensorCalibration",
                                               "RunAfcCalibration",
                                               "RunLteNrCoTmsCalibration",
                                               "RunGgeCalibration",
                                               "RunGgeNsft",
                                               "RunWcdmaCalibrationAndTest",
                                               "RunTdscdmaCalibrationAndTest",
                                               "RunLteCalibration",
                                               "RunLteNsft",
                                               "RunNrCalibration",
                                               "RunNrNsft",
                                               "RunNrFr2Nsft",
                                               "RunC2kCalibration",
                                               "RunC2kNsft",
                                               "RunCoTmsCalibration",
                                               "RunMmrfPostSelfCalibration",
                                               "RunTasTest",
                                               "RunWIFI_CrystalTrim",
                                               "RunWIFI_PowerCal",
                                               "RunBT_CrystalTrim",
                                               "RunBT_PowerCal",
                                               "RunWcnTest",
                                               "RunCalItemsCheckSum",
                                               "OutputCommonInformation",
                                               "CheckCalDataDownload",
                                               "RunTransceiverPowerTest"};
    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    std::vector<std::string> names;
    std::vector<std::string> ignored;
    for (size_t i = 0; i < count; ++i) {
        names.push_back(
            std::string(steps[i].name).substr(sizeof "QUORCalibrationLibrary_HANDLE::" - 1));
        if (!steps[i].resultCounts) {
            ignored.push_back(names.back());
        }
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ignored,
              (std::vector<std::string>{"RunCalItemsCheckSum", "OutputCommonInformation"}));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
