// The GSM/EDGE crystal step with real crystal items on the simulated bench: the traditional
// path calibrates the crystal the bench holds, and a failing item ends the step before the
// Tx/Rx offset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/flows/gge_calibration_flows.h"
#include "items/gsm/afc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::kAfcLid;
using driver_testing::LinesWith;

class GgeAfcFlowTest : public afc_testing::CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    std::vector<std::string> ItemsStarted() {
        static const std::string kStart = "start run Class<";
        std::vector<std::string> classes;
        for (const std::string& line : LinesWith(kStart)) {
            const size_t from = line.find(kStart) + kStart.size();
            classes.push_back(line.substr(from, line.find('>', from) - from));
        }
        return classes;
    }
};

TEST_F(GgeAfcFlowTest, TheTraditionalPathCalibratesTheBenchCrystal) {
    Set(START_FLAG_GGE_AFC);
    ASSERT_EQ(RunGgeAfc(*handle_), 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGsmAfcClass"});
    EXPECT_NEAR(RecordField(kAfcLid, 0, 2, false), 4400, 1);
    EXPECT_NEAR(gsm_testing::g_afcDac, 4400, 1);
}

TEST_F(GgeAfcFlowTest, AFailingAfcItemEndsTheStepBeforeTheTrxOffset) {
    Set(START_FLAG_GGE_AFC);
    Set(START_FLAG_GGE_TRX_OFFSET);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_Rf_AFC_Ex_r";
    spec.handle = Id();
    spec.times = 0;
    quorsim::failures::Inject(spec);

    EXPECT_NE(RunGgeAfc(*handle_), 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGsmAfcClass"});
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().item, "GSM AFC");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
