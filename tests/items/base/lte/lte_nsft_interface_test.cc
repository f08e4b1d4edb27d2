#include <gtest/gtest.h>

#include <string>

#include "items/base/driver_test_support.h"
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
    void GetAfcDac(uint32_t) override { ++afcReads; }
    const char* GetClassName() const override { return "ProbeLteNsft"; }
    void ParseNsftConfig() override {}
    void StartTest() override { driver_testing::RunNext(tests, ICommonInterface::m_errorStatus); }
    void StartCheck() override {}
    std::deque<Step> tests;
    int afcReads = 0;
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

TEST_F(LteNsftBase, MaskedLteCodePasses) {
    UseCfg("[ShareLibrary Settings]\r\nby_pass_all_NSFT_checking_failed = 0x10\r\n");
    ProbeLteNsft test(handle_, id_);
    test.tests = {ThrowCode(2823)};
    EXPECT_EQ(test.Run(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
