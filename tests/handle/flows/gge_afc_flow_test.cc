// The GSM/EDGE crystal step with real crystal items on the simulated bench: which items each
// path builds from the flags and the capability, in which order, that the calibrated values
// reach the phone, and that a failing item ends the step before the Tx/Rx offset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/gge_flow_test_support.h"
#include "items/gsm/crystal_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using flow_testing::ItemsStarted;

using driver_testing::LinesWith;
using gsm_testing::g_gge;

constexpr uint32_t kCalibration33Steps = 1u << 6;

class GgeAfcFlowTest : public crystal_testing::CrystalItemTest {
  protected:
    void SetUp() override {
        CrystalItemTest::SetUp();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        // The bench crystal pulls about 5 Hz per DAC step at the AFC carrier.
        UseCfg("[Crystal AFC Calibration]\n[AFC table]\nMAX_AFC_SLOPE=8.0\n");
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
};

TEST_F(GgeAfcFlowTest, TheTraditionalPathCalibratesCapIdThenTheAfcDacOfTheBenchCrystal) {
    Set(START_FLAG_GGE_CAP_ID);
    Set(START_FLAG_GGE_AFC);
    ASSERT_EQ(RunGgeAfc(*handle_), 0) << driver_testing::g_statuses.back().item;
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CGsmCapIdClass", "CGsmAfcClass"}));
    EXPECT_EQ(quorsim::phone::CapId(Id()), BestCapId(4100, 63));
    // The AFC DAC that zeroes the crystal at the chosen CAP ID, within a step's worth of error.
    const int dac = gsm_testing::g_afcDac;
    EXPECT_LT(std::abs(crystal_testing::ErrorPpb(crystal_, dac, quorsim::phone::CapId(Id()))),
              crystal_.ppbPerDacStep);
}

TEST_F(GgeAfcFlowTest, FlagsAndCapabilityChooseTheCrystalItems) {
    struct Case {
        const char* what;
        std::vector<E_START_CONFIG_FLAG> flags;
        bool steps33;
        bool remove32k;
        std::vector<std::string> started;
    };
    const std::vector<Case> cases = {
        {"33-step AFC replaces the AFC item",
         {START_FLAG_GGE_AFC},
         true,
         false,
         {"CGsmAfcKvrsoc1Class"}},
        {"32 kHz removal after CAP ID, with a CAP ID and an AFC item that do not run",
         {START_FLAG_GGE_CAP_ID},
         false,
         true,
         {"CGsmCapIdClass", "CGsmAfcRemove32kClass"}},
        {"fast hopping with 33 steps: CAP ID, then the 33-step AFC",
         {START_FLAG_GGE_FHC, START_FLAG_GGE_CAP_ID, START_FLAG_GGE_AFC},
         true,
         false,
         {"CGsmCapIdClass", "CGsmAfcKvrsoc1Class"}},
        // The fixture defines no Rx port for the downlink sequence: it fails, and the RSSI
        // detection follows it.
        {"fast hopping with 33 steps and CAP ID alone: the downlink item alone, without CAP ID",
         {START_FLAG_GGE_FHC, START_FLAG_GGE_CAP_ID},
         true,
         false,
         {"CGgeFhcDtsClass", "CGsmAgcRssiDetectClass"}},
    };
    for (const Case& c : cases) {
        driver_testing::g_lines.clear();
        handle_->StartConfig().Assign(S_START_CONFIG{});
        for (E_START_CONFIG_FLAG flag : c.flags) {
            Set(flag);
        }
        g_gge.capability = c.steps33 ? kCalibration33Steps : 0;
        g_gge.calibrationItems[kGgeItemRemove32kXo] = c.remove32k ? 0x3 : 0x0;
        handle_->ResetTargetInfo();
        RunGgeAfc(*handle_);
        EXPECT_EQ(ItemsStarted(), c.started) << c.what;
    }
}

// With co-TMS (and its solution clear) the crystal step clears the run's co-clock points,
// measures point 0 after the AFC and marks it measured; the GSM/EDGE calibration then takes no
// second point 0. With the solution set neither happens.
TEST_F(GgeAfcFlowTest, CoTmsMeasuresTheGpsCoClockPointAfterTheAfcOnce) {
    UseCfg(
        "[Crystal AFC Calibration]\n[AFC table]\nMAX_AFC_SLOPE=8.0\n"
        "[GPS COClock calibration]\nMeasure after 2G AFC=Y\nTX_ON_DURATION0(MS)=100\n");
    for (const bool solution : {false, true}) {
        SCOPED_TRACE(solution ? "solution set" : "solution clear");
        handle_->StartConfig().Assign(S_START_CONFIG{});
        handle_->SetGpsCoClockMeasured(false);
        handle_->SetCoClockPointCount(5);
        Set(START_FLAG_GGE_AFC);
        Set(START_FLAG_CO_TMS);
        if (solution) {
            Set(START_FLAG_CO_TMS_SOLUTION);
        }
        quorsim::journal::Clear();
        ASSERT_EQ(RunGgeAfc(*handle_), 0);
        EXPECT_EQ(handle_->IsGpsCoClockMeasured(), !solution);
        EXPECT_EQ(handle_->GetCoClockPointCount(), solution ? 5u : 1u);
        const size_t measured = quorsim::journal::Count("VANTIX_GGE_CrystalAFC_Iteration_r", Id());
        ASSERT_EQ(RunGgeTradCal(*handle_), 0);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_GGE_CrystalAFC_Iteration_r", Id()), measured)
            << "no second measurement";
        EXPECT_EQ(handle_->GetCoClockPointCount(), solution ? 5u : 1u);
    }
    // Without the crystal step's measurement the calibration flow takes point 0 itself.
    handle_->StartConfig().Assign(S_START_CONFIG{});
    handle_->SetGpsCoClockMeasured(false);
    handle_->SetCoClockPointCount(0);
    Set(START_FLAG_CO_TMS);
    ASSERT_EQ(RunGgeTradCal(*handle_), 0);
    EXPECT_EQ(handle_->GetCoClockPointCount(), 1u);
}

TEST_F(GgeAfcFlowTest, AFailingAfcItemEndsTheStepBeforeTheTrxOffset) {
    Set(START_FLAG_GGE_AFC);
    Set(START_FLAG_GGE_TRX_OFFSET);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_NE(RunGgeAfc(*handle_), 0);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CGsmAfcClass"});
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().item, "GSM AFC");
    };
    testing_support::ExpectCallFails("QUOR_Rf_AFC_Ex_r", sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
