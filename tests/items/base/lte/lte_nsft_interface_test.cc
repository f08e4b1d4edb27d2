#include <gtest/gtest.h>

#include <string>

#include "items/base/driver_test_support.h"
#include "items/base/lte/lte_calibration_interface.h"
#include "items/base/lte/lte_nsft_interface.h"
#include "quorsim/lte_nr_modes.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::Step;
using driver_testing::ThrowCode;
using driver_testing::ThrowError;

class ProbeLteNsft : public ILteNsftInterface {
  public:
    using ILteNsftInterface::ILteNsftInterface;
    void GetAfcDac(uint32_t id) override {
        ++afcReads;
        if (phoneAfcDac) {
            ILteInterface::GetAfcDac(id);
        }
    }
    const char* GetClassName() const override { return "ProbeLteNsft"; }
    void ParseNsftConfig() override {}
    void StartTest() override { driver_testing::RunNext(tests, ICommonInterface::m_errorStatus); }
    void StartCheck() override {}
    std::deque<Step> tests;
    int afcReads = 0;
    bool phoneAfcDac = false;  // read the phone's AFC DAC as the item does
};

// A calibration item whose steps only count: what the entry does around them is under test.
class ProbeLteCalibration : public ILteCalibrationInterface {
  public:
    using ILteCalibrationInterface::ILteCalibrationInterface;
    const char* GetClassName() const override { return "ProbeLteCalibration"; }
    void ParseCalibrationConfig() override { ++steps; }
    void PopulateInitialValues() override { ++steps; }
    void StartCalibration() override { ++steps; }
    void StartCheck() override { ++steps; }
    void WriteCalibrationData() override { ++steps; }
    int steps = 0;
};

class LteNsftBase : public DriverTest {};

TEST_F(LteNsftBase, StepResultsKeepTheStatusInsideAndUbinSpansTheTest) {
    quorsim::capability::SetLteCalibrationItem(Id(), kLteItemUbinModeSetup,
                                               quorsim::capability::Capable(1));
    {
        ProbeLteNsft test(handle_, id_);
        EXPECT_TRUE(quorsim::lte_nr_modes::Modes(Id()).ubin);
        test.tests = {ThrowError(4005, RAT_INDEX_LTE), ThrowCode(2823)};
        EXPECT_EQ(test.StartTestWithTimeSpan(), 30u);
        EXPECT_EQ(test.ICommonInterface::ErrorStatus().GetCode(), 4005);
        EXPECT_EQ(test.StartTestWithTimeSpan(), 2823u);
        test.tests = {ThrowCode(2823)};
        EXPECT_EQ(test.Run(), 1u);
        EXPECT_EQ(test.afcReads, 1);
    }
    EXPECT_EQ(quorsim::lte_nr_modes::Modes(Id()).ubinCommands, (std::vector<uint32_t>{1, 0}));
}

// The AFC DAC is read from the phone before the test runs: a refused read is no status code,
// so the run logs it as an exception it does not handle and fails with 1; no test step runs
// and the run reports no status of its own.
TEST_F(LteNsftBase, AFailedAfcDacReadAtTheStartFailsTheRunAsAnUnhandledException) {
    ProbeLteNsft test(handle_, id_);
    test.phoneAfcDac = true;
    test.tests = {ThrowCode(2823)};
    driver_testing::g_statuses.clear();
    const size_t before = driver_testing::LinesWith("Not handled exceptions!").size();
    quorsim::failures::Inject({"QUOR_NVRAM_GetRecLen_r", 1, 0, Id(), 7, "refused"});
    EXPECT_EQ(test.Run(), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(driver_testing::LinesWith("Not handled exceptions!").size() - before, 1u);
    EXPECT_TRUE(driver_testing::g_statuses.empty());
    EXPECT_EQ(test.tests.size(), 1u) << "no test step ran";
}

// The calibration entry reads the AFC DAC before its driver, which reports only its own
// steps' failures: a refused read is reported as the item's status, the phone's 4001 naming
// the command, instead of escaping to the flow as an unexpected exception.
TEST_F(LteNsftBase, AFailedAfcDacReadBeforeACalibrationIsReportedWithItsCommand) {
    ProbeLteCalibration item(handle_, id_);
    driver_testing::g_statuses.clear();
    quorsim::failures::Inject({"QUOR_NVRAM_GetRecLen_r", 1, 0, Id(), 7, "refused"});
    EXPECT_EQ(item.RunCalibration(true), 1u);
    quorsim::failures::Clear();
    ASSERT_EQ(driver_testing::g_statuses.size(), 1u);
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail.rfind(
                  "Command:QUOR_NVRAM_GetRecLen_r(NVRAM_EF_L1_AFCDATA_LID)", 0),
              0u)
        << driver_testing::g_statuses.back().detail;
    EXPECT_EQ(item.steps, 0) << "no step ran";
}

TEST_F(LteNsftBase, MaskedLteCodePasses) {
    UseCfg("[ShareLibrary Settings]\r\nby_pass_all_NSFT_checking_failed = 0x10\r\n");
    ProbeLteNsft test(handle_, id_);
    test.tests = {ThrowCode(2823)};
    EXPECT_EQ(test.Run(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
